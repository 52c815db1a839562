// CWeaponBox ("weaponbox"): a box of weapons and named ammunition, dropped by dead players and by
// the "drop" command in multiplayer or placed in a map with ammunition keys. A living player
// that touches it on the ground takes everything it can.
#pragma once

#include "entity/base_entity.h"
#include "player/items/item_info.h"

class CBasePlayerItem;
class CBasePlayerWeapon;

class CWeaponBox : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override;
  // Any key is an ammunition name with its count.
  void KeyValue(KeyValueRecord& key) override;
  void SetAbsBox() override;
  void Touch(CBaseEntity* other) override;

  // Saved behaviour: removes the box and every weapon left in it.
  void Kill();

  // Takes a weapon out of its player's hands into the box; 0 when the box holds one of that class
  // already or the player will not let go of it.
  int PackWeapon(CBasePlayerItem* weapon);
  // Adds rounds of a named ammunition, limited by what a player may carry; 0 when none were added.
  int PackAmmo(StringHandle name, int count);
  // Stores rounds under a name in the first slot of that name or the first free one; the slot
  // index, -1 when that slot is full, kMaxAmmoSlots when every slot holds another name.
  int StoreNamedAmmo(int count, StringHandle name, int maximum, int* index_out = nullptr);
  int HoldsWeaponOfClass(CBasePlayerItem* weapon);
  int IsEmptyBox();

  EntityHandleOf<CBasePlayerItem> m_rgpPlayerItems[kHudSlots];
  StringHandle m_rgiszAmmo[kMaxAmmoSlots] = {};  // slot 0 is never filled
  int m_rgAmmo[kMaxAmmoSlots] = {};
  int m_cAmmoTypes = 0;  // ammunition keys taken from the map

  SAVE_TABLE(CWeaponBox, CBaseEntity, FIELD(m_rgpPlayerItems), FIELD(m_rgiszAmmo), FIELD(m_rgAmmo),
             FIELD(m_cAmmoTypes));
};
