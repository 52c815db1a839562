/*
 * Keeps the tables of weapons and ammo types that the rest of the game looks up. Weapons are
 * stored at their own id, while ammo types are numbered as their names are registered. Ammo must
 * be registered before AmmoIndexByName can find it, and ClearItemRegistry empties both tables
 * together.
 */
#include "player/items/item_info.h"

#include <array>
#include <cstring>

#include "engine/engine.h"
#include "entity/text_compare.h"

namespace {

// Filled by the weapon precache of each map, emptied before it.
struct ItemRegistry {
  std::array<ItemInfo, kMaxWeapons> items{};
  std::array<AmmoInfo, kMaxAmmoSlots> ammo{};
  int last_ammo_index = 0;
};

ItemRegistry g_registry;

// Lets ItemInfoOf return a valid reference for an id out of range.
const ItemInfo kNoItem{};

}  // namespace

const ItemInfo& ItemInfoOf(int id) {
  return id >= 0 && id < kMaxWeapons ? g_registry.items[std::size_t(id)] : kNoItem;
}

std::span<const ItemInfo> ItemInfoTable() { return g_registry.items; }

void StoreItemInfo(const ItemInfo& info) {
  if (info.id < 0 || info.id >= kMaxWeapons) return;
  g_registry.items[std::size_t(info.id)] = info;
}

void RegisterAmmoName(const char* name) {
  if (!name) return;
  for (const AmmoInfo& entry : g_registry.ammo) {
    if (entry.name && EqualsIgnoringCase(entry.name, name)) return;
  }
  // Numbering starts at 1 and returns to 0 after the last slot. A name already present, in
  // whatever case, keeps its index.
  int index = g_registry.last_ammo_index + 1;
  if (index >= kMaxAmmoSlots) index = 0;
  g_registry.last_ammo_index = index;
  g_registry.ammo[std::size_t(index)] = AmmoInfo{name, index};
}

std::span<const AmmoInfo> AmmoRegistry() { return g_registry.ammo; }

void ClearItemRegistry() { g_registry = ItemRegistry{}; }

int AmmoIndexByName(const char* name) {
  if (!name) return -1;
  for (const AmmoInfo& entry : g_registry.ammo) {
    if (entry.name && EqualsIgnoringCase(entry.name, name)) return entry.index;
  }
  return -1;
}

// Compares with exact case, unlike AmmoIndexByName. If several weapons share an ammo type, the one
// with the lowest id decides the limit.
int MaxAmmoCarry(const char* name) {
  if (name) {
    for (const ItemInfo& info : g_registry.items) {
      if (info.ammo1 && std::strcmp(info.ammo1, name) == 0) return info.max_ammo1;
      if (info.ammo2 && std::strcmp(info.ammo2, name) == 0) return info.max_ammo2;
    }
  }
  g_engine.ConsoleMessage(kConsoleNotice, "MaxAmmoCarry() doesn't recognize '%s'!\n",
                          name ? name : "");
  return -1;
}
