// The two beam weapons with which players act on the depot tree. weapon_short fires the short
// beam and, as its secondary, the long beam; weapon_expand fires the expand beam and, as its
// secondary, lifts the player. Neither uses ammunition.
#include "depot_world/beam_projectiles.h"
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "player/items/player_item.h"
#include "player/player.h"

namespace {

constexpr const char* kViewModel = "models/v_9mmhandgun.mdl";
constexpr const char* kPlayerModel = "models/p_9mmhandgun.mdl";
constexpr const char* kWorldModel = "models/w_battery.mdl";
constexpr const char* kFireSound = "weapons/electro5.wav";
constexpr const char* kSprite = "sprites/smoke.spr";

constexpr float kFireInterval = 0.5f;  // seconds between two beams
constexpr float kLiftInterval = 10;    // seconds between two lifts
constexpr float kLiftHeight = 100;
constexpr int kFirePitch = 150;
constexpr int kDrawAnimation = 7;
constexpr int kWeight = 20;

struct BeamWeaponInfo {
  int id;
  int slot;
  int hud_slot;
};
constexpr BeamWeaponInfo kShortInfo = {WEAPON_SHORT_BEAM, 1, 2};
constexpr BeamWeaponInfo kExpandInfo = {WEAPON_EXPAND_BEAM, 2, 3};

class CBeamWeapon : public CBasePlayerWeapon {
 public:
  void Precache() override {
    g_engine.PrecacheModel(kViewModel);
    g_engine.PrecacheModel(kPlayerModel);
    g_engine.PrecacheModel(kWorldModel);
    g_engine.PrecacheSound(kFireSound);
    g_engine.PrecacheModel(kSprite);
  }
  int Deploy() override { return DeployWithModels("", "", kDrawAnimation, "", 0); }
  void Idle() override {}

 protected:
  void SpawnAs(const char* classname, const BeamWeaponInfo& info) {
    m_pVars->classname = LiteralHandle(classname);
    Precache();
    m_iId = info.id;
    // No primary ammunition, so nothing ever sets a clip: m_iClip stays 0.
    g_engine.SetModel(Slot(), kWorldModel);
    StartFalling();
  }

  int FillInfo(ItemInfo* item, const BeamWeaponInfo& info) {
    *item = ItemInfo{};
    item->slot = info.slot;
    item->position = 0;
    item->ammo1 = nullptr;
    item->max_ammo1 = -1;
    item->ammo2 = nullptr;
    item->max_ammo2 = -1;
    item->name = ClassName();
    item->max_clip = -1;
    item->flags = 0;
    item->weight = kWeight;
    item->id = m_iId = info.id;
    return 1;
  }

  // The sound, the half-second wait of every timer, and the beam from the player's gun.
  template <typename Beam>
  void Fire(float volume) {
    CBasePlayer* player = m_pPlayer;
    EmitEntitySound(player, CHAN_WEAPON, kFireSound, volume, ATTN_NORM, 0, kFirePitch);
    float now = UTIL_CurrentTime();
    m_flNextPrimaryAttack = m_flNextSecondaryAttack = m_flTimeWeaponIdle = now + kFireInterval;
    EntityVars* vars = player->m_pVars;
    UTIL_ComputeBasisVectors(vars->v_angle + vars->punchangle);
    Beam::Shoot(player->GunPosition(), vars->v_angle, player);
  }
};

class CWeaponShort : public CBeamWeapon {
 public:
  void Spawn() override { SpawnAs("weapon_short", kShortInfo); }
  int FillItemInfo(ItemInfo* info) override { return FillInfo(info, kShortInfo); }
  int HudSlot() override { return kShortInfo.hud_slot; }
  void PrimaryFire() override { Fire<CShortBeam>(0.25f); }
  void SecondaryFire() override { Fire<CLongBeam>(0.3f); }
};

class CWeaponExpand : public CBeamWeapon {
 public:
  void Spawn() override { SpawnAs("weapon_expand", kExpandInfo); }
  int FillItemInfo(ItemInfo* info) override { return FillInfo(info, kExpandInfo); }
  int HudSlot() override { return kExpandInfo.hud_slot; }
  void PrimaryFire() override { Fire<CExpandBeam>(0.4f); }
  // Lifts the player without a trace; the other timers stay as they are.
  void SecondaryFire() override {
    m_pPlayer->m_pVars->origin.z += kLiftHeight;
    m_flNextSecondaryAttack = UTIL_CurrentTime() + kLiftInterval;
  }
};

}  // namespace

ENTITY_FACTORY(weapon_short, CWeaponShort)
ENTITY_FACTORY(weapon_expand, CWeaponExpand)
