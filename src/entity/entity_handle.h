// A reference to an entity that may die: its slot and the slot's serial number when it was set.
// It reads as empty as soon as the engine has freed and reused the slot.
#pragma once

#include <type_traits>

#include "engine/records.h"

class CBaseEntity;

class EntityHandle {
 public:
  EntityHandle() = default;  // zero-filled memory is an empty handle
  explicit EntityHandle(EntitySlot* slot) { Set(slot); }
  explicit EntityHandle(CBaseEntity* entity) { Set(entity); }

  void Set(EntitySlot* slot) {
    m_pSlot = slot;
    m_serialNumber = slot ? slot->serial_number : 0;
  }
  void Set(CBaseEntity* entity);
  EntityHandle& operator=(CBaseEntity* entity) {
    Set(entity);
    return *this;
  }
  void Clear() { Set(static_cast<EntitySlot*>(nullptr)); }

  // The slot while it still holds the entity that was set, else null.
  EntitySlot* Slot() const {
    return m_pSlot && m_pSlot->serial_number == m_serialNumber ? m_pSlot : nullptr;
  }
  CBaseEntity* Get() const {
    EntitySlot* slot = Slot();
    return slot ? static_cast<CBaseEntity*>(slot->private_data) : nullptr;
  }
  // The entity when it is a T, else null: save data can set a handle to an entity of any class.
  template <typename T>
  T* As() const {
    return dynamic_cast<T*>(Get());
  }
  CBaseEntity* operator->() const { return Get(); }
  explicit operator bool() const { return Slot() != nullptr; }
  bool operator==(const CBaseEntity* entity) const { return Get() == entity; }

 private:
  EntitySlot* m_pSlot = nullptr;
  int m_serialNumber = 0;
};

static_assert(sizeof(void*) != 4 || sizeof(EntityHandle) == 8);

// A handle that yields its entity only as a T: an entity freed, a slot reused or save data that
// names an entity of another class all read as null. It reads and converts like a T*, so members
// that refer to another entity beyond one call hold one of these instead of a pointer. Its layout
// is an EntityHandle's, and it is saved as one.
template <typename T>
class EntityHandleOf {
 public:
  EntityHandleOf() = default;
  EntityHandleOf(T* entity) { Set(entity); }  // NOLINT(google-explicit-constructor): reads as a T*
  EntityHandleOf& operator=(T* entity) {
    Set(entity);
    return *this;
  }
  void Set(T* entity) { m_handle.Set(static_cast<CBaseEntity*>(entity)); }
  void Clear() { m_handle.Clear(); }

  T* Get() const {
    if constexpr (std::is_same_v<T, CBaseEntity>)
      return m_handle.Get();
    else
      return m_handle.template As<T>();
  }
  T* operator->() const { return Get(); }
  operator T*() const { return Get(); }  // NOLINT(google-explicit-constructor)
  const EntityHandle& Handle() const { return m_handle; }

 private:
  EntityHandle m_handle;
};
