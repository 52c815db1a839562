// What the player carries: items in six lists, one per HUD slot, and 32 ammunition counts.
#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "engine/entries.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/hud_messages.h"
#include "player/inventory_links.h"
#include "player/items/slot_list.h"
#include "player/player.h"
#include "player/world_links.h"

// Keeps the player's items in lists chained through m_pNext, with one head per HUD slot in
// m_rgpPlayerItems. Pickups enter through AddPlayerItem; RemovePlayerItem takes a single item out
// and StripAllItems empties everything. The active, last and last-sent pointers lie outside the
// lists, so both removals clear them as well. They are read through HeldItem, which hides an item
// whose m_pPlayer names someone else. While g_givingAll is true, AddPlayerItem also kills an item
// that it can neither merge nor hand over.
bool g_givingAll = false;

namespace {

constexpr float kDropForwardSpeed = 400;  // units per second
constexpr float kDropDistance = 10;

bool SameClass(const CBaseEntity* a, const char* class_name) {
  return std::strcmp(a->ClassName(), class_name) == 0;
}

}  // namespace

CWeaponBox* CreateWeaponBox(Vec3 origin, Vec3 angles, CBasePlayer* owner) {
  CBaseEntity* box = CBaseEntity::Create("weaponbox", origin, angles, owner->Slot());
  return box ? static_cast<CWeaponBox*>(box) : nullptr;
}

int CBasePlayer::AmmoCountByIndex(int index) const {
  if (index < 0 || index >= MAX_AMMO_SLOTS) return -1;
  return m_rgAmmo[index];
}

CBasePlayerItem* CBasePlayer::HeldItem(CBasePlayerItem* item) const {
  return item && item->m_pPlayer.Handle().Get() == this ? item : nullptr;
}

CBasePlayerItem* CBasePlayer::ActiveItem() const { return HeldItem(m_pActiveItem); }
CBasePlayerItem* CBasePlayer::LastItem() const { return HeldItem(m_pLastItem); }
CBasePlayerItem* CBasePlayer::LastSentItem() const { return HeldItem(m_pLastSentItem); }

// A slot out of range gives an empty list, so callers such as HasSameItem can pass an unchecked
// HudSlot() and simply find nothing.
SlotList CBasePlayer::ItemsInSlot(int slot) const {
  if (slot < 0 || slot >= MAX_ITEM_TYPES) return SlotList(nullptr, this);
  return SlotList(m_rgpPlayerItems[slot], this);
}

CBasePlayerItem* CBasePlayer::FindItemNamed(const char* class_name) const {
  for (int slot = 0; slot < MAX_ITEM_TYPES; ++slot) {
    for (CBasePlayerItem* item : ItemsInSlot(slot)) {
      if (SameClass(item, class_name)) return item;
    }
  }
  return nullptr;
}

int CBasePlayer::HasSameItem(CBasePlayerItem* item) const {
  for (CBasePlayerItem* held : ItemsInSlot(item->HudSlot())) {
    if (SameClass(held, item->ClassName())) return 1;
  }
  return 0;
}

int CBasePlayer::HasItemNamed(const char* class_name) const {
  return FindItemNamed(class_name) ? 1 : 0;
}

int CBasePlayer::HasAnyItems() const {
  for (int slot = 0; slot < MAX_ITEM_TYPES; ++slot) {
    if (HeldItem(m_rgpPlayerItems[slot])) return 1;
  }
  return 0;
}

// Returns 1 only when the item was linked in; a merge into a held duplicate also returns 0.
int CBasePlayer::AddPlayerItem(CBasePlayerItem* item) {
  const int slot = item->HudSlot();
  if (slot < 0 || slot >= MAX_ITEM_TYPES) return 0;
  for (CBasePlayerItem* held : ItemsInSlot(slot)) {
    if (!SameClass(held, item->ClassName())) continue;
    if (item->MergeDuplicate(held)) {
      // Kill comes last in this block, since the rules and the respawn step still use the item.
      if (g_pGameRules) g_pGameRules->WeaponPickedUp(this, item);
      item->RespawnPickupByPolicy();
      held->RefreshItemInfo();
      if (CBasePlayerItem* active = ActiveItem()) active->RefreshItemInfo();
      item->Kill();
    } else if (g_givingAll) {
      item->Kill();
    }
    return 0;
  }

  if (!item->GiveToPlayer(this)) {
    if (g_givingAll) item->Kill();
    return 0;
  }
  if (g_pGameRules) g_pGameRules->WeaponPickedUp(this, item);
  item->RespawnPickupByPolicy();
  // New items go to the front: adding C to A, B gives C, A, B. Linking follows GiveToPlayer, so a
  // refusal leaves the list untouched.
  item->m_pNext = m_rgpPlayerItems[slot];
  m_rgpPlayerItems[slot] = item;
  // SwitchToWeapon turns down an item whose m_pPlayer is not this player, so this has to follow
  // GiveToPlayer.
  if (g_pGameRules && g_pGameRules->ShouldSwitchToWeapon(this, item)) SwitchToWeapon(item);
  return 1;
}

int CBasePlayer::RemovePlayerItem(CBasePlayerItem* item) {
  if (!item) return 0;
  // Compares the raw pointer rather than ActiveItem(), so the reference goes even if the item now
  // names another holder; only Holster needs it to be held.
  if (m_pActiveItem == item) {
    ClearAutoaim();
    if (HeldItem(item)) item->Holster(0);
    item->m_pVars->nextthink = 0;
    item->ClearThink();
    m_pActiveItem = nullptr;
    m_pVars->viewmodel = StringHandle{};
    m_pVars->weaponmodel = StringHandle{};
  }
  // Every reference to the item goes, so that it is not used again once it is out of the lists.
  if (m_pLastItem == item) m_pLastItem = nullptr;
  if (m_pLastSentItem == item) m_pLastSentItem = nullptr;

  // The list is walked from its head only as far as a walk of it reaches, so that links turned
  // back into a ring end the search too; an item that names another holder is taken out as well.
  const int slot = item->HudSlot();
  if (slot < 0 || slot >= MAX_ITEM_TYPES) return 0;
  // link is the handle that leads to the item under test: first the list head, then the previous
  // item's m_pNext. One assignment thus serves every position: taking B out of A, B, C writes C
  // into A's m_pNext.
  EntityHandleOf<CBasePlayerItem>* link = &m_rgpPlayerItems[slot];
  for (CBasePlayerItem* linked : SlotList(*link)) {
    if (linked == item) {
      *link = item->m_pNext;
      item->m_pNext.Clear();
      return 1;
    }
    link = &linked->m_pNext;
  }
  return 0;
}

// Returns the ammunition index even when nothing fits; -1 means a missing or unknown name, no
// rules object or a refusal by the rules.
int CBasePlayer::GiveAmmo(int amount, const char* name, int maximum) {
  if (!name || !g_pGameRules || !g_pGameRules->MayTakeAmmo(this, name, maximum)) return -1;
  const int index = AmmoIndexByName(name);
  if (index < 0 || index >= MAX_AMMO_SLOTS) return -1;
  // A restored stock below nothing counts as none.
  const int held = std::max(m_rgAmmo[index], 0);
  // With 90 held, a maximum of 100 and 30 offered, add is 10. The subtraction is done in 64 bits
  // so that a hugely negative maximum cannot overflow. A stock at or above the maximum gives add
  // <= 0 and stays as it is.
  const int add = std::min(amount, SaturatingNarrow(std::int64_t(maximum) - held));
  if (add <= 0) return index;
  m_rgAmmo[index] = held + add;
  hud::AmmoPickup(MessageTo::One(this), index, add);
  return index;
}

void CBasePlayer::HolsterActive() {
  ClearAutoaim();
  if (CBasePlayerItem* active = ActiveItem()) active->Holster(0);
}

void CBasePlayer::SelectHeldItem(const char* class_name) {
  if (!class_name) return;
  CBasePlayerItem* chosen = FindItemNamed(class_name);
  if (!chosen || chosen == ActiveItem()) return;
  HolsterActive();
  // HolsterActive leaves m_pActiveItem alone, so the old item can still be read here; it must be
  // saved before the next line replaces it.
  m_pLastItem = ActiveItem();
  m_pActiveItem = chosen;
  chosen->Deploy();
  chosen->RefreshItemInfo();
}

void CBasePlayer::SelectPreviousItem() {
  CBasePlayerItem* previous = LastItem();
  if (!previous) return;
  CBasePlayerItem* active = ActiveItem();
  if (active && !active->MayHolster()) return;
  HolsterActive();
  // If an item was in hand, the two trade places, so a second call goes back to it.
  m_pLastItem = active;
  m_pActiveItem = previous;
  previous->Deploy();
  previous->RefreshItemInfo();
}

// Leaves m_pLastItem as it was, unlike the two Select methods.
int CBasePlayer::SwitchToWeapon(CBasePlayerItem* weapon) {
  if (!HeldItem(weapon) || !weapon->MayDeploy()) return 0;
  HolsterActive();
  m_pActiveItem = weapon;
  weapon->Deploy();
  return 1;
}

bool CBasePlayer::GiveNamedItem(const char* class_name) {
  EntitySlot* slot = g_engine.CreateNamedEntity(LiteralHandle(class_name));
  CBaseEntity* entity = CBaseEntity::Instance(slot);
  if (!entity) {
    g_engine.ConsoleMessage(kConsoleNotice, "NULL Ent in GiveNamedItem!\n");
    return false;
  }
  entity->m_pVars->origin = m_pVars->origin;
  entity->m_pVars->spawnflags |= kSpawnFlagNoRespawn;
  // An entity that refuses to spawn is freed, as the engine frees a refused map entity.
  if (HandleSpawn(slot) < 0) {
    g_engine.RemoveEntity(slot);
    return true;
  }
  HandleTouch(slot, Slot());
  return true;
}

void CBasePlayer::DropWeapon(const char* class_name) {
  if (!g_pGameRules || !g_pGameRules->IsMultiplayer()) return;
  if (g_engine.CvarFloat("mp_weaponstay") > 0) return;

  CBasePlayerItem* item = class_name && *class_name ? FindItemNamed(class_name) : ActiveItem();
  if (!item) return;

  g_pGameRules->SwitchToBestWeapon(this, item);
  UTIL_ComputeBasisVectors(m_pVars->angles);
  // Copied out at once, because the globals are shared and the next basis computation overwrites
  // them.
  const Vec3 forward = g_globals->forward;
  // The mask keeps the shift within 0 to 31: an m_iId of 35 clears bit 3.
  m_pVars->weapons &= ~(1 << (item->m_iId & 31));

  Vec3 angles = m_pVars->angles;
  angles.x = 0;
  angles.z = 0;
  CWeaponBox* box = CreateWeaponBox(m_pVars->origin + forward * kDropDistance, angles, this);
  if (!box) return;
  box->PackWeapon(item);
  box->m_pVars->velocity = forward * kDropForwardSpeed;

  const ItemInfo& info = item->Info();
  const int ammo = AmmoIndexByName(info.ammo1);
  // A weapon without ammunition has no stock to share.
  if (ammo < 0) return;
  if (info.flags & kItemFlagExhaustible) {
    box->PackAmmo(LiteralHandle(info.ammo1), m_rgAmmo[ammo]);
    m_rgAmmo[ammo] = 0;
  } else {
    const int half = m_rgAmmo[ammo] / 2;
    box->PackAmmo(LiteralHandle(info.ammo1), half);
    m_rgAmmo[ammo] = half;
  }
}

void CBasePlayer::StripAllItems(bool remove_suit) {
  if (CBasePlayerItem* active = ActiveItem()) {
    ClearAutoaim();
    active->Holster(0);
  }
  m_pActiveItem = nullptr;
  m_pLastItem = nullptr;
  m_pLastSentItem = nullptr;
  for (int slot = 0; slot < MAX_ITEM_TYPES; ++slot) {
    // Taken before the head is cleared, as the walk below starts from it.
    const SlotList items = ItemsInSlot(slot);
    m_rgpPlayerItems[slot].Clear();
    for (CBasePlayerItem* item : items) item->Drop();
  }
  m_pVars->viewmodel = StringHandle{};
  m_pVars->weaponmodel = StringHandle{};
  m_pVars->weapons = remove_suit ? 0 : (m_pVars->weapons & kWeaponSuit);
  std::fill(std::begin(m_rgAmmo), std::end(m_rgAmmo), 0);
  SendHudUpdates();
  hud::CurWeapon(MessageTo::One(this), 0, 0, 0);
}
