// The ammunition lying in the world: ten pickup classes that differ only in their row of the
// table below. A player touching one takes its rounds up to the carry maximum.
#include "entity/factory.h"
#include "entity/sound.h"
#include "player/items/player_ammo.h"
#include "player/weapons/weapon_common.h"

namespace {

// Each class built from the CAmmoPickup template reads one table row, chosen at compile time, for
// its model, ammo name, amounts and carry maximum. Spawn precaches, sets the model and leaves the
// rest to InitAmmoPickup; GrantAmmo later hands over the rounds and plays the sound. Several map
// names can share a row, so editing a row changes every entity bound to it.
struct AmmoPickupSpec {
  const char* model;
  const char* ammo;
  int amount;
  int amount_multiplayer;
  int maximum;
};

// The enumerators index kAmmoPickups, so both lists must keep the same order; an entry inserted in
// just one shifts the later pickups onto the wrong row.
enum AmmoPickupRow : int {
  kPistolClip,
  kRifleClip,
  kChainBox,
  kRifleGrenades,
  kRevolverRounds,
  kBuckshot,
  kBolts,
  kRockets,
  kGaussCells,
  kEgonCells,
};

// Only the rocket row has two different amounts: 1 in single player, 2 in multiplayer.
constexpr AmmoPickupSpec kAmmoPickups[] = {
    {"models/w_9mmclip.mdl", "9mm", 17, 17, 250},
    {"models/w_9mmARclip.mdl", "9mm", 50, 50, 250},
    {"models/w_chainammo.mdl", "9mm", 200, 200, 250},
    {"models/w_ARgrenade.mdl", "ARgrenades", 2, 2, 10},
    {"models/w_357ammobox.mdl", "357", 6, 6, 36},
    {"models/w_shotbox.mdl", "buckshot", 12, 12, 125},
    {"models/w_crossbow_clip.mdl", "bolts", 5, 5, 50},
    {"models/w_rpgammo.mdl", "rockets", 1, 2, 5},
    {"models/w_gaussammo.mdl", "uranium", 20, 20, 100},
    {"models/w_chainammo.mdl", "uranium", 20, 20, 100},
};

}  // namespace

template <AmmoPickupRow kRow>
class CAmmoPickup : public CBasePlayerAmmo {
 public:
  void Spawn() override {
    Precache();
    g_engine.SetModel(Slot(), kSpec.model);
    InitAmmoPickup();
  }
  void Precache() override {
    g_engine.PrecacheModel(kSpec.model);
    g_engine.PrecacheSound("items/9mmclip1.wav");
  }
  int GrantAmmo(CBaseEntity* toucher) override {
    const int amount = weapons::IsMultiplayer() ? kSpec.amount_multiplayer : kSpec.amount;
    // A -1 counts as nothing given, so the method returns 0 without the sound.
    if (toucher->GiveAmmo(amount, kSpec.ammo, kSpec.maximum) == -1) return 0;
    EmitEntitySound(this, CHAN_ITEM, "items/9mmclip1.wav", 1.0f, ATTN_NORM, 0, 100);
    return 1;
  }

 private:
  // The index is a constant, so an enumerator past the end of the table fails to compile.
  static constexpr const AmmoPickupSpec& kSpec = kAmmoPickups[kRow];
};

ENTITY_FACTORY(ammo_glockclip, CAmmoPickup<kPistolClip>)
ENTITY_FACTORY(ammo_9mmclip, CAmmoPickup<kPistolClip>)
ENTITY_FACTORY(ammo_mp5clip, CAmmoPickup<kRifleClip>)
ENTITY_FACTORY(ammo_9mmAR, CAmmoPickup<kRifleClip>)
ENTITY_FACTORY(ammo_9mmbox, CAmmoPickup<kChainBox>)
ENTITY_FACTORY(ammo_mp5grenades, CAmmoPickup<kRifleGrenades>)
ENTITY_FACTORY(ammo_ARgrenades, CAmmoPickup<kRifleGrenades>)
ENTITY_FACTORY(ammo_357, CAmmoPickup<kRevolverRounds>)
ENTITY_FACTORY(ammo_buckshot, CAmmoPickup<kBuckshot>)
ENTITY_FACTORY(ammo_crossbow, CAmmoPickup<kBolts>)
ENTITY_FACTORY(ammo_rpgclip, CAmmoPickup<kRockets>)
ENTITY_FACTORY(ammo_gaussclip, CAmmoPickup<kGaussCells>)
ENTITY_FACTORY(ammo_egonclip, CAmmoPickup<kEgonCells>)
