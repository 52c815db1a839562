/*
 * Fills and empties a box of weapons and ammunition. Map keys reach it through KeyValue and
 * PackAmmo, and weapons taken from a player through PackWeapon, which keeps one list for each HUD
 * slot. Ammunition sits in two parallel arrays where a non-null name marks a used slot. Touch
 * hands everything to one living player and removes the box, while Kill discards the box with its
 * weapons.
 */
#include "player/items/weapon_box.h"

#include <cstdlib>
#include <cstring>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/text_compare.h"
#include "entity/util.h"
#include "player/items/player_item.h"
#include "player/items/slot_list.h"
#include "player/player.h"

namespace {

constexpr const char* kBoxModel = "models/w_weaponbox.mdl";
constexpr Vec3 kBoxMins{-16, -16, 0};
constexpr Vec3 kBoxMaxs{16, 16, 16};
constexpr float kRemovalDelay = 0.1f;  // seconds

}  // namespace

void CWeaponBox::Precache() { g_engine.PrecacheModel(kBoxModel); }

void CWeaponBox::Spawn() {
  Precache();
  m_pVars->movetype = MOVETYPE_TOSS;
  m_pVars->solid = SOLID_TRIGGER;
  UTIL_SetSize(m_pVars, Vec3{}, Vec3{});
  g_engine.SetModel(Slot(), kBoxModel);
}

// A key such as "buckshot" with value "12" becomes a PackAmmo call, and the key counts towards the
// limit even when PackAmmo refuses it.
void CWeaponBox::KeyValue(KeyValueRecord& key) {
  if (m_cAmmoTypes >= kMaxAmmoSlots) {
    g_engine.ConsoleMessage(kConsoleNotice, "WeaponBox too full! only %d ammotypes allowed\n",
                            kMaxAmmoSlots);
    key.handled = 0;
    return;
  }
  PackAmmo(AllocString(key.key), ParseSaturatingInt(key.value));
  ++m_cAmmoTypes;
  key.handled = 1;
}

// The extent comes from the origin alone, 32 by 32 by 16 units: a box at x 100 reaches from 84 to
// 116.
void CWeaponBox::SetAbsBox() {
  m_pVars->absmin = m_pVars->origin + kBoxMins;
  m_pVars->absmax = m_pVars->origin + kBoxMaxs;
}

// A box still in the air gives nothing. Names and list heads are cleared as they are handed out,
// so a second contact before the removal finds nothing to give.
void CWeaponBox::Touch(CBaseEntity* other) {
  if (!(m_pVars->flags & kFlagOnGround)) return;
  if (!other || !other->IsPlayer() || !other->IsAlive()) return;
  auto* player = static_cast<CBasePlayer*>(other);

  for (int i = 0; i < kMaxAmmoSlots; ++i) {
    if (!m_rgiszAmmo[i]) continue;
    const char* name = Text(m_rgiszAmmo[i]);
    player->GiveAmmo(m_rgAmmo[i], name, MaxAmmoCarry(name));
    m_rgiszAmmo[i] = StringHandle{};
    m_rgAmmo[i] = 0;
  }
  for (EntityHandleOf<CBasePlayerItem>& head : m_rgpPlayerItems) {
    // The list is copied and its head cleared before any item moves, because AddPlayerItem may
    // relink m_pNext under the walk.
    const SlotList items(head);
    head.Clear();
    for (CBasePlayerItem* item : items) {
      if (player->AddPlayerItem(item)) item->AttachToOwner(player);
    }
  }
  EmitEntitySound(other, CHAN_ITEM, "items/gunpickup2.wav", 1.0f, ATTN_NORM, 0, 100);
  ClearTouch();
  UTIL_MarkForRemoval(this);
}

void CWeaponBox::Kill() {
  for (CBasePlayerItem* head : m_rgpPlayerItems) {
    for (CBasePlayerItem* item : SlotList(head)) {
      // PackWeapon cleared each weapon's think, so it needs a new one to remove itself, 0.1
      // seconds after the box is marked.
      item->SetThink<&CBaseEntity::SUB_Remove>();
      item->m_pVars->nextthink = g_globals->time + kRemovalDelay;
    }
  }
  UTIL_MarkForRemoval(this);
}

int CWeaponBox::PackWeapon(CBasePlayerItem* weapon) {
  int slot = weapon->HudSlot();
  if (slot < 0 || slot >= kHudSlots) return 0;
  if (HoldsWeaponOfClass(weapon)) return 0;
  // Both refusals above come before this call, so a refused weapon stays with its player. The
  // removal must precede the relinking below, which would otherwise cut off the rest of the
  // player's list.
  if (CBasePlayer* holder = weapon->m_pPlayer; holder && !holder->RemovePlayerItem(weapon))
    return 0;

  weapon->m_pNext = m_rgpPlayerItems[slot];
  m_rgpPlayerItems[slot] = weapon;

  EntityVars* vars = weapon->m_pVars;
  vars->spawnflags |= kSpawnFlagNoRespawn;
  vars->movetype = MOVETYPE_NONE;
  vars->solid = SOLID_NOT;
  vars->effects = kEffectNoDraw;
  vars->modelindex = 0;
  vars->model = StringHandle{};
  vars->owner = Slot();
  weapon->ClearThink();
  weapon->ClearTouch();
  weapon->m_pPlayer = nullptr;
  return 1;
}

int CWeaponBox::PackAmmo(StringHandle name, int count) {
  if (!name) {
    g_engine.ConsoleMessage(kConsoleNotice, "NULL String in PackAmmo!\n");
    return 0;
  }
  // A maximum of -1 means the name has no carry limit on record, and such ammunition is refused.
  int maximum = MaxAmmoCarry(Text(name));
  if (maximum == -1 || count <= 0) return 0;
  StoreNamedAmmo(count, name, maximum);
  return 1;
}

int CWeaponBox::StoreNamedAmmo(int count, StringHandle name, int maximum, int* index_out) {
  // All slots are searched for the name before a free one is taken, so a name stored behind a gap
  // is not stored twice.
  for (int i = 1; i < kMaxAmmoSlots; ++i) {
    if (m_rgiszAmmo[i] && EqualsIgnoringCase(Text(m_rgiszAmmo[i]), Text(name))) {
      if (index_out) *index_out = i;
      const int held = std::max(m_rgAmmo[i], 0);  // a restored stock below nothing is none
      // With a maximum of 100 and 90 held, a count of 30 adds 10; at 100 held it adds 0 and the
      // call returns -1, with index_out already set. The 64-bit subtraction cannot overflow.
      int added = std::min(count, SaturatingNarrow(std::int64_t(maximum) - held));
      if (count != 0 && added <= 0) return -1;
      m_rgAmmo[i] = held + added;
      return i;
    }
  }
  for (int i = 1; i < kMaxAmmoSlots; ++i) {
    if (!m_rgiszAmmo[i]) {
      if (index_out) *index_out = i;
      m_rgiszAmmo[i] = name;
      m_rgAmmo[i] = count;
      return i;
    }
  }
  g_engine.ConsoleMessage(kConsoleNotice, "out of named ammo slots\n");
  return kMaxAmmoSlots;
}

int CWeaponBox::HoldsWeaponOfClass(CBasePlayerItem* weapon) {
  int slot = weapon->HudSlot();
  if (slot < 0 || slot >= kHudSlots) return 0;
  for (CBasePlayerItem* item : SlotList(m_rgpPlayerItems[slot])) {
    if (std::strcmp(item->ClassName(), weapon->ClassName()) == 0) return 1;
  }
  return 0;
}

// Names decide, not counts: a slot with a name and 0 rounds still makes the box non-empty.
int CWeaponBox::IsEmptyBox() {
  for (CBasePlayerItem* item : m_rgpPlayerItems) {
    if (item) return 0;
  }
  for (StringHandle name : m_rgiszAmmo) {
    if (name) return 0;
  }
  return 1;
}

ENTITY_FACTORY(weaponbox, CWeaponBox)
EXPORT_THINK(CWeaponBox, Kill)
