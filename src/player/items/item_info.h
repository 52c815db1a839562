// What the game knows about each weapon by id (its HUD place, ammunition, clip and flags), and the
// registry that numbers ammunition names. Both are filled once per map by the weapon precache,
// and players, rules and the HUD read them.
#pragma once

#include <span>

constexpr int kMaxWeapons = 32;    // weapon ids 0..31
constexpr int kMaxAmmoSlots = 32;  // ammo indexes 0..31; the first name gets index 1
constexpr int kHudSlots = 6;       // slot lists a player carries items in

// Bits of ItemInfo::flags.
constexpr int kItemFlagNoAutoReload = 0x2;
constexpr int kItemFlagNoAutoSwitchEmpty = 0x4;
constexpr int kItemFlagLimitInWorld = 0x8;
constexpr int kItemFlagExhaustible = 0x10;  // dropping it hands over the whole stock

// Weapon ids.
enum WeaponId : int {
  WEAPON_NONE = 0,
  WEAPON_CROWBAR = 1,
  WEAPON_PISTOL = 2,
  WEAPON_REVOLVER = 3,
  WEAPON_ASSAULT_RIFLE = 4,
  WEAPON_CROSSBOW = 6,
  WEAPON_SHOTGUN = 7,
  WEAPON_ROCKET_LAUNCHER = 8,
  WEAPON_GAUSS = 9,
  WEAPON_EGON = 10,
  WEAPON_HORNETGUN = 11,
  WEAPON_HANDGRENADE = 12,
  WEAPON_TRIPMINE = 13,
  WEAPON_SATCHEL = 14,
  WEAPON_SNARK = 15,
  WEAPON_SHORT_BEAM = 16,
  WEAPON_EXPAND_BEAM = 17,
};

struct ItemInfo {
  int slot = 0;                 // HUD slot column, 0..5
  int position = 0;             // position within the slot
  const char* ammo1 = nullptr;  // primary ammunition name, null when none
  int max_ammo1 = 0;            // -1 when the weapon needs none
  const char* ammo2 = nullptr;  // secondary ammunition name, null when none
  int max_ammo2 = 0;
  const char* name = nullptr;  // the weapon's class name
  int max_clip = 0;            // -1 when the weapon has no clip
  int id = 0;
  int flags = 0;
  int weight = 0;  // preference when the rules pick a weapon
};
static_assert(sizeof(void*) != 4 || sizeof(ItemInfo) == 44);

struct AmmoInfo {
  const char* name = nullptr;
  int index = 0;
};

// The record of a weapon id; an all-zero record for an id outside 0..31.
const ItemInfo& ItemInfoOf(int id);
// All 32 records, by id.
std::span<const ItemInfo> ItemInfoTable();
// Stores a filled record at its id; ignored for an id outside 0..31.
void StoreItemInfo(const ItemInfo& info);

// Numbers a new ammunition name (compared without regard to case); a known name is left alone.
void RegisterAmmoName(const char* name);
// All 32 registry entries by index; unused ones have a null name.
std::span<const AmmoInfo> AmmoRegistry();

// Empties the item-info table and the ammunition registry.
void ClearItemRegistry();

// The registry index of an ammunition name (compared without regard to case); -1 for a null or
// unknown name.
int AmmoIndexByName(const char* name);

// The most of a named ammunition a player carries, from the first record naming it as ammo 1 or
// ammo 2 (exact compare); -1 with a console notice for a name no weapon uses.
int MaxAmmoCarry(const char* name);
