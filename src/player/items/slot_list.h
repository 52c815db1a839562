// The walk over one slot list of a player or a weapon box. Save data can link an item back to
// itself, into a ring or into another list, and an item taken in or given away relinks what it
// touches, so no walk follows the links by itself: each takes the list's items once, in order and
// at most one for each item type, when it starts, and so ends whatever the links hold. A player's
// list ends too before an item that does not name that player as its holder: such an item acts
// through another holder or none, and what follows it is not the player's.
#pragma once

#include <array>
#include <cstddef>

#include "player/items/item_info.h"
#include "player/items/player_item.h"

class SlotList {
 public:
  // A weapon box's list, whose items have no holder.
  explicit SlotList(CBasePlayerItem* head) : SlotList(head, nullptr, false) {}
  // A player's list; the holder is that player.
  SlotList(CBasePlayerItem* head, const CBaseEntity* holder) : SlotList(head, holder, true) {}

  // Steps over the items that have gone since the walk began; an item removed during the walk is
  // not reached.
  class iterator {
   public:
    iterator(const SlotList* list, std::size_t index) : m_list(list), m_index(index) { Skip(); }
    CBasePlayerItem* operator*() const { return m_list->m_items[m_index]; }
    iterator& operator++() {
      ++m_index;
      Skip();
      return *this;
    }
    bool operator==(const iterator& other) const { return m_index == other.m_index; }

   private:
    void Skip() {
      while (m_index < m_list->m_count && !m_list->m_items[m_index]) ++m_index;
    }
    const SlotList* m_list;
    std::size_t m_index;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, m_count}; }

 private:
  SlotList(CBasePlayerItem* head, const CBaseEntity* holder, bool held) {
    for (CBasePlayerItem* item = head; item && m_count < m_items.size(); item = item->m_pNext) {
      if (held && item->m_pPlayer.Handle().Get() != holder) return;
      for (std::size_t i = 0; i < m_count; ++i)
        if (m_items[i] == item) return;  // the links turn back: the list ends before the repeat
      m_items[m_count++] = item;
    }
  }

  std::array<EntityHandleOf<CBasePlayerItem>, kMaxWeapons> m_items{};
  std::size_t m_count = 0;
};
