// Entity factories: one exported function per map class name, which the engine calls with the
// variables of the slot it made for the entity (or null, to have a new slot made).
//
//   ENTITY_FACTORY(func_door, CBaseDoor)
#pragma once

#include <new>

#include "engine/engine.h"
#include "engine/module_table.h"
#include "entity/base_entity.h"

template <typename T>
T* ConstructEntity(EntityVars* vars) {
  if (!vars) {
    EntitySlot* slot = g_engine.CreateEntity();
    if (!slot) return nullptr;
    vars = &slot->vars;
  }
  EntitySlot* slot = vars->containing_slot;
  // A slot that holds an object already keeps it: of another class (a damaged save can name
  // one for the world's slot), it is not this class's, and null says so.
  if (slot->private_data) return dynamic_cast<T*>(static_cast<CBaseEntity*>(slot->private_data));
  void* memory = g_engine.AllocEntityObject(slot, std::int32_t(sizeof(T)));
  if (!memory) return nullptr;
  // The engine's memory holds the object; it is freed with the slot, never destroyed.
  T* entity = ::new (memory) T;
  entity->m_pVars = vars;
  slot->private_data = static_cast<CBaseEntity*>(entity);
  return entity;
}

#define ENTITY_FACTORY(map_class, Class) \
  WF_EXPORT void map_class(EntityVars* vars) { ConstructEntity<Class>(vars); }
