// The precache of every weapon, ammunition and item, which also builds the item-info table and
// the ammunition registry in a fixed order: the order of the names below is the order of the
// ammunition indexes.
#include "entity/weapon_precache.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/items/player_item.h"

// Every index is 0 until PrecacheWeaponsAndItems has run.
WeaponEffectSprites g_weaponSprites;

namespace {

// A kWeapon entry is cast to CBasePlayerItem without a check, so only classes derived from it may
// carry that kind.
enum class Precache { kItem, kWeapon };

struct PrecacheEntry {
  const char* class_name;
  Precache kind;
};

// Weapons save their ammunition index, so moving or inserting a weapon here can make an existing
// save refer to other ammunition.
constexpr PrecacheEntry kPrecacheOrder[] = {
    {"item_suit", Precache::kItem},
    {"item_battery", Precache::kItem},
    {"item_antidote", Precache::kItem},
    {"item_security", Precache::kItem},
    {"item_longjump", Precache::kItem},
    {"weapon_shotgun", Precache::kWeapon},
    {"ammo_buckshot", Precache::kItem},
    {"weapon_crowbar", Precache::kWeapon},
    {"weapon_9mmhandgun", Precache::kWeapon},
    {"ammo_9mmclip", Precache::kItem},
    {"weapon_9mmAR", Precache::kWeapon},
    {"ammo_9mmAR", Precache::kItem},
    {"ammo_ARgrenades", Precache::kItem},
    {"weapon_357", Precache::kWeapon},
    {"ammo_357", Precache::kItem},
    {"weapon_gauss", Precache::kWeapon},
    {"ammo_gaussclip", Precache::kItem},
    {"weapon_rpg", Precache::kWeapon},
    {"ammo_rpgclip", Precache::kItem},
    {"weapon_crossbow", Precache::kWeapon},
    {"ammo_crossbow", Precache::kItem},
    {"weapon_egon", Precache::kWeapon},
    {"weapon_tripmine", Precache::kWeapon},
    {"weapon_satchel", Precache::kWeapon},
    {"weapon_handgrenade", Precache::kWeapon},
    {"weapon_snark", Precache::kWeapon},
    {"weapon_short", Precache::kWeapon},
    {"weapon_expand", Precache::kWeapon},
    {"weapon_hornetgun", Precache::kWeapon},
};

constexpr const char* kSharedSounds[] = {
    "weapons/debris1.wav",      "weapons/debris2.wav",      "weapons/debris3.wav",
    "weapons/grenade_hit1.wav", "weapons/grenade_hit2.wav", "weapons/grenade_hit3.wav",
    "weapons/bullet_hit1.wav",  "weapons/bullet_hit2.wav",  "items/weapondrop1.wav",
};

}  // namespace

// Needs a live entity because only the class itself can fill its record through the virtual
// FillItemInfo. The entity is precached, asked for its record and removed again without a Spawn
// call here.
void UTIL_PrecacheOtherWeapon(const char* class_name) {
  EntitySlot* slot = g_engine.CreateNamedEntity(LiteralHandle(class_name));
  // Offset 0 is the world's own entity, so it counts as a failed creation.
  CBaseEntity* entity =
      slot && g_engine.OffsetOfEntity(slot) != 0 ? CBaseEntity::Instance(slot) : nullptr;
  if (!entity) {
    g_engine.ConsoleMessage(kConsoleNotice, "NULL Ent in UTIL_PrecacheOtherWeapon\n");
    return;
  }
  entity->Precache();
  ItemInfo info{};
  auto* item = static_cast<CBasePlayerItem*>(entity);
  // An item that returns 0 has been precached but leaves no record and registers no ammunition.
  if (item->FillItemInfo(&info)) {
    StoreItemInfo(info);
    // A null or empty name means the weapon lacks that ammunition and takes no index. The primary
    // name goes first, so a new primary type is registered ahead of a new secondary one.
    if (info.ammo1 && *info.ammo1) RegisterAmmoName(info.ammo1);
    if (info.ammo2 && *info.ammo2) RegisterAmmoName(info.ammo2);
  }
  g_engine.RemoveEntity(slot);
}

void PrecacheWeaponsAndItems() {
  // Starting from an empty registry makes a repeated call build the same order again instead of
  // adding to the previous entries.
  ClearItemRegistry();
  for (const PrecacheEntry& entry : kPrecacheOrder) {
    if (entry.kind == Precache::kWeapon) {
      UTIL_PrecacheOtherWeapon(entry.class_name);
    } else {
      UTIL_PrecacheOther(entry.class_name);
    }
  }
  // The rules pointer may be null here, in which case the box is not precached in advance; its own
  // Spawn also calls Precache.
  if (g_pGameRules && g_pGameRules->IsDeathmatch()) UTIL_PrecacheOther("weaponbox");

  // The engine's model indexes are kept for effects that name a sprite by number. The two models
  // after these are only loaded, and their indexes are dropped.
  g_weaponSprites.explosion = g_engine.PrecacheModel("sprites/zerogxplode.spr");
  g_weaponSprites.water_explosion = g_engine.PrecacheModel("sprites/WXplo1.spr");
  g_weaponSprites.smoke = g_engine.PrecacheModel("sprites/steam1.spr");
  g_weaponSprites.bubble = g_engine.PrecacheModel("sprites/bubble.spr");
  g_weaponSprites.blood_spray = g_engine.PrecacheModel("sprites/bloodspray.spr");
  g_weaponSprites.blood_drop = g_engine.PrecacheModel("sprites/blood.spr");
  g_weaponSprites.laser = g_engine.PrecacheModel("sprites/laserbeam.spr");
  g_weaponSprites.laser_dot = g_engine.PrecacheModel("sprites/laserdot.spr");
  g_engine.PrecacheModel("models/grenade.mdl");
  g_engine.PrecacheModel("sprites/explode1.spr");
  for (const char* sound : kSharedSounds) g_engine.PrecacheSound(sound);
}
