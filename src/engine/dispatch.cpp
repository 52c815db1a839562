// Turning the engine's entity events into calls on the module's entity objects.
#include <cstdlib>
#include <cstring>
#include <span>

#include "engine/entries.h"
#include "entity/base_entity.h"
#include "entity/global_state.h"
#include "entity/rules_hooks.h"
#include "entity/saturating_int.h"
#include "entity/text_compare.h"
#include "entity/util.h"
#include "entity/world.h"

// Receives the engine's events for an entity slot, finds the object behind it and passes the event
// on, adding the bookkeeping around the call. Spawning and restoring share the global-state table,
// which decides whether an entity with a global name is live, dormant or refused in this level.
// Saving records where an entity's data lies, and restoring a global entity goes back to that
// place to read it twice. Spawn and Precache can destroy the object, so it is looked up again from
// its slot before further use.
bool g_touchDisabled = false;

namespace {

CBaseEntity* ObjectOf(EntitySlot* slot) { return slot ? CBaseEntity::Instance(slot) : nullptr; }

bool MarkedForRemoval(const CBaseEntity* entity) {
  return (entity->m_pVars->flags & kFlagKillMe) != 0;
}

// The entity of this level that carries the global name, if it is of the class.
CBaseEntity* FindGlobalEntity(StringHandle class_name, StringHandle global_name) {
  // Null and the world's slot both count as a miss. The world is then what gets compared, so a
  // miss normally ends in the wrong-class message and null.
  EntitySlot* slot = g_engine.FindEntityByField(nullptr, "globalname", Text(global_name));
  if (!slot || g_engine.OffsetOfEntity(slot) == 0) slot = g_engine.EntityOfIndex(0);
  if (!slot) return nullptr;
  if (std::strcmp(Text(slot->vars.classname), Text(class_name)) != 0) {
    g_engine.ConsoleMessage(kConsoleNotice, "Global entity found %s, wrong class %s\n",
                            Text(global_name), Text(slot->vars.classname));
    return nullptr;
  }
  return CBaseEntity::Instance(slot);
}

void EntityVarsKeyValue(EntityVars* vars, KeyValueRecord* key) {
  // The first field whose name matches, ignoring case, takes the value. A name that matches none
  // leaves key->handled alone, so HandleKeyValue can offer it to the entity's class.
  for (const FieldDescription& field : EntityVarsFields()) {
    if (!EqualsIgnoringCase(field.name, key->key)) continue;
    auto* at = reinterpret_cast<std::uint8_t*>(vars) + field.offset;
    switch (field.type) {
      case FIELD_FLOAT:
      case FIELD_TIME: {
        // flags is a bit set in a float field: the number is stored as float bits, as saved.
        float value = UTIL_ParseFloat(key->value);
        std::memcpy(at, &value, sizeof(value));
        break;
      }
      case FIELD_STRING:
      case FIELD_MODEL_NAME:
      case FIELD_SOUND_NAME: {
        StringHandle handle = AllocString(key->value);
        std::memcpy(at, &handle, sizeof(handle));
        break;
      }
      case FIELD_VECTOR:
      case FIELD_POSITION_VECTOR: {
        Vec3 value;
        UTIL_ParseVector(value, key->value);
        std::memcpy(at, &value, sizeof(value));
        break;
      }
      case FIELD_INTEGER: {
        int value = ParseSaturatingInt(key->value);
        std::memcpy(at, &value, sizeof(value));
        break;
      }
      default:
        g_engine.ConsoleMessage(kConsoleLevelData, "Bad field in entity!!\n");
        break;
    }
    // Set even for a type the switch cannot store, so the class is not offered that key.
    key->handled = 1;
    return;
  }
}

}  // namespace

int HandleSpawn(EntitySlot* slot) {
  CBaseEntity* entity = ObjectOf(slot);
  if (!entity) return 0;
  EntityVars* vars = &slot->vars;
  // A provisional box, in place before Spawn runs: an origin of (10, 20, 30) gives (9, 19, 29) to
  // (11, 21, 31).
  vars->absmin = vars->origin - Vec3{1, 1, 1};
  vars->absmax = vars->origin + Vec3{1, 1, 1};

  entity->Spawn();
  // Spawn may have removed the entity at once.
  entity = ObjectOf(slot);
  if (!entity) return 0;

  if (!RulesAllowSpawn(entity)) return -1;
  if (vars->flags & kFlagKillMe) return -1;

  // The first map to spawn a global name owns it. If a second map spawns the same name while the
  // table still gives the first, its copy goes dormant; a dead entry refuses the entity with -1.
  if (vars->globalname) {
    const GlobalEntityEntry* global = g_globalEntityStates.Find(vars->globalname);
    if (!global) {
      g_globalEntityStates.Add(vars->globalname, g_globals->map_name, GLOBALSTATE_ON);
    } else if (global->state == GLOBALSTATE_DEAD) {
      return -1;
    } else if (std::strcmp(global->levelName, Text(g_globals->map_name)) != 0) {
      entity->MakeDormant();
    }
  }
  return 0;
}

void HandleThink(EntitySlot* slot) {
  CBaseEntity* entity = ObjectOf(slot);
  if (!entity) return;
  if (entity->m_pVars->flags & kFlagDormant) {
    g_engine.ConsoleMessage(kConsoleLevelData, "Dormant entity %s is thinking!!\n",
                            entity->ClassName());
  }
  entity->Think();
}

void HandleUse(EntitySlot* used, EntitySlot* other) {
  CBaseEntity* entity = ObjectOf(used);
  if (!entity || MarkedForRemoval(entity)) return;
  CBaseEntity* activator = ObjectOf(other);
  entity->Use(activator, activator, USE_TYPE_TOGGLE, 0);
}

void HandleTouch(EntitySlot* touched, EntitySlot* other) {
  if (g_touchDisabled) return;
  CBaseEntity* entity = ObjectOf(touched);
  CBaseEntity* toucher = ObjectOf(other);
  // Touch is promised a toucher that exists and is not marked for removal; Blocked below may get
  // null.
  if (!entity || !toucher || MarkedForRemoval(entity) || MarkedForRemoval(toucher)) return;
  entity->Touch(toucher);
}

void HandleBlocked(EntitySlot* blocked, EntitySlot* other) {
  CBaseEntity* entity = ObjectOf(blocked);
  if (entity) entity->Blocked(ObjectOf(other));
}

void HandleKeyValue(EntitySlot* slot, KeyValueRecord* key) {
  if (!slot || !key || !key->key || !key->value) return;
  EntityVarsKeyValue(&slot->vars, key);
  if (key->handled || !key->class_name) return;
  if (CBaseEntity* entity = ObjectOf(slot)) entity->KeyValue(*key);
}

void HandleSave(EntitySlot* slot, SaveRestoreData* data) {
  CBaseEntity* entity = ObjectOf(slot);
  if (!entity || !data) return;
  EntityTableEntry* entry = nullptr;
  if (data->entities && data->current_entity >= 0 && data->current_entity < data->entity_count) {
    entry = &data->entities[data->current_entity];
  }
  if (!entry || entry->slot != slot) {
    g_engine.ConsoleMessage(kConsoleLevelData, "ENTITY TABLE OR INDEX IS WRONG!!!!\n");
  }
  if (entity->Capabilities() & CAP_DONT_SAVE) return;

  EntityVars* vars = &slot->vars;
  // Movers of this type keep nextthink on their own clock, ltime. With ltime 5, nextthink 7 and a
  // global time of 100 the pair becomes 100 and 102, so the two seconds left survive the save.
  if (vars->movetype == MOVETYPE_PUSH) {
    vars->nextthink = vars->nextthink - vars->ltime + g_globals->time;
    vars->ltime = g_globals->time;
  }
  CSave save(data);
  if (entry) {
    // Where the data begins; the size is the growth of data->used across Save, so 400 before and
    // 460 after gives 60.
    entry->location = data->used;
    entry->classname = vars->classname;
  }
  entity->Save(save);
  if (entry) entry->size = data->used - entry->location;
}

int HandleRestore(EntitySlot* slot, SaveRestoreData* data, int global) {
  CBaseEntity* entity = ObjectOf(slot);
  if (!entity || !data) return 0;
  // An entity is restored only into a level that has its world, whose precache sets up what the
  // entity relies on.
  if (g_engine.OffsetOfEntity(slot) != 0 && !LevelHasItsWorld()) {
    g_engine.ConsoleMessage(kConsoleNotice, "The saved level has no world: %s is left out\n",
                            entity->ClassName());
    return -1;
  }
  CSaveReader reader(data, false, true);
  // The offset is shared through data, so the change made for a global entity has to be undone on
  // each way out that follows it.
  Vec3 kept_offset = data->landmark_offset;

  if (global) {
    EntityVars scratch;
    // A trial read, to learn the saved name and class. The position is then wound back to the
    // entry's start so that the real Restore reads the same bytes.
    CSaveReader scratch_reader(data, false, false);
    scratch_reader.ReadEntityVars("ENTVARS", &scratch);
    if (data->entities && data->current_entity >= 0 && data->current_entity < data->entity_count) {
      const EntityTableEntry& entry = data->entities[data->current_entity];
      data->current = data->base + entry.location;
      data->used = entry.location;
    }
    const GlobalEntityEntry* state = g_globalEntityStates.Find(scratch.globalname);
    // The global is carried over only if the table still gives it to the map the data came from;
    // otherwise this level's copy stays as it is.
    if (!state || std::strcmp(state->levelName, data->current_map_name) != 0) return 0;
    CBaseEntity* found = FindGlobalEntity(scratch.classname, scratch.globalname);
    if (!found) return 0;
    reader.SetGlobalMode(true);
    // Allows for the two copies having different mins: on one axis an offset of 100, with mins of
    // -16 here and -8 in the save, becomes 108.
    data->landmark_offset = data->landmark_offset - found->m_pVars->mins + scratch.mins;
    entity = found;
    // From here on the work is on the entity already in this level, so the later lookup must use
    // its slot too.
    slot = found->Slot();
    g_globalEntityStates.UpdateLevel(found->m_pVars->globalname, g_globals->map_name);
  }

  entity->Restore(reader);
  // Without CAP_MUST_SPAWN only Precache runs, as Spawn could reset what Restore has just read.
  if (entity->Capabilities() & CAP_MUST_SPAWN) {
    entity->Spawn();
  } else {
    entity->Precache();
  }
  // Spawn or Precache may have removed the entity at once.
  entity = ObjectOf(slot);
  if (!entity) {
    if (global) data->landmark_offset = kept_offset;
    return 0;
  }

  if (global) {
    data->landmark_offset = kept_offset;
    UTIL_SetOrigin(entity->m_pVars, entity->m_pVars->origin);
    entity->ResetAfterTransition();
    return 0;
  }

  if (entity->m_pVars->globalname) {
    const GlobalEntityEntry* state = g_globalEntityStates.Find(entity->m_pVars->globalname);
    if (state) {
      if (state->state == GLOBALSTATE_DEAD) return -1;
      if (std::strcmp(state->levelName, Text(g_globals->map_name)) != 0) entity->MakeDormant();
    } else {
      g_engine.ConsoleMessage(kConsoleLevelData, "Global Entity %s (%s) not in table!!!\n",
                              Text(entity->m_pVars->globalname), entity->ClassName());
      g_globalEntityStates.Add(entity->m_pVars->globalname, g_globals->map_name, GLOBALSTATE_ON);
    }
  }
  return 0;
}

void HandleSetAbsBox(EntitySlot* slot) {
  if (!slot) return;
  if (CBaseEntity* entity = ObjectOf(slot)) {
    entity->SetAbsBox();
  } else {
    SetAbsBoxOf(&slot->vars);
  }
}

namespace {

// The engine's own field table; a missing table or a negative count describes no fields.
std::span<const FieldDescription> EngineFields(const FieldDescription* fields, int count) {
  // Negative counts must stop here, because the conversion to size_t would make them huge.
  if (!fields || count <= 0) return {};
  return {fields, std::size_t(count)};
}

}  // namespace

void HandleSaveFields(SaveRestoreData* data, const char* name, void* base, FieldDescription* fields,
                      int count) {
  CSave save(data);
  save.WriteFields(name, base, EngineFields(fields, count));
}

int HandleRestoreFields(SaveRestoreData* data, const char* name, void* base,
                        FieldDescription* fields, int count) {
  CSaveReader reader(data, false, true);
  return reader.ReadFields(name, base, EngineFields(fields, count));
}

CBaseEntity* CBaseEntity::Create(const char* class_name, Vec3 origin, Vec3 angles,
                                 EntitySlot* owner) {
  // The handle points at class_name itself, with no copy, so the text must live as long as the
  // module.
  EntitySlot* slot = g_engine.CreateNamedEntity(LiteralHandle(class_name));
  if (!slot || g_engine.OffsetOfEntity(slot) == 0) {
    g_engine.ConsoleMessage(kConsoleNotice, "NULL Ent in Create!\n");
    return nullptr;
  }
  CBaseEntity* entity = Instance(slot);
  if (!entity) return nullptr;
  // Set before HandleSpawn, which builds its first box from the origin, and so that Spawn can read
  // all three.
  entity->m_pVars->owner = owner;
  entity->m_pVars->origin = origin;
  entity->m_pVars->angles = angles;
  HandleSpawn(slot);
  // The rules may have refused the entity; the caller still completes it. Spawn may also have
  // removed it at once.
  return Instance(slot);
}
