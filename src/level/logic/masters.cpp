// Masters: the multisource, an AND gate over the entities that target it, and the entity that
// sets, clears or toggles a global state.
#include <algorithm>
#include <cstring>

#include "entity/base_entity.h"
#include "entity/factory.h"
#include "entity/global_state.h"
#include "entity/util.h"

namespace {

// A multisource collects its inputs shortly after spawn, flips one flag per input when that input
// uses it, and fires its targets when a use leaves the gate open. PassesMaster answers whether the
// gate is open, both for Use and for entities that ask it as their master. The global entity
// writes named entries in g_globalEntityStates, and a multisource with a global state reads its
// entry at the moment it is asked, so a change of the entry does not by itself fire the
// multisource.
constexpr int SF_MULTI_INIT = 0x1;  // still collecting its inputs
constexpr int SF_GLOBAL_SET = 0x1;  // create the entry at spawn
constexpr int kMaxInputs = 32;
constexpr float kRegisterDelay = 0.1f;  // seconds: after every entity of the map exists

enum GlobalTriggerMode : int { GLOBAL_OFF = 0, GLOBAL_ON = 1, GLOBAL_DEAD = 2, GLOBAL_TOGGLE = 3 };

// Marks a known but unused key as handled, so that the caller does not go on to report it as
// unhandled.
bool IgnoredKey(KeyValueRecord& key) {
  for (const char* ignored : {"style", "height", "killtarget", "value1", "value2", "value3"}) {
    if (std::strcmp(key.key, ignored) == 0) {
      key.handled = 1;
      return true;
    }
  }
  return false;
}

}  // namespace

// m_rgTriggered[i] is the flag of the input in m_rgEntities[i]; the first m_iTotal slots of both
// are in use.
class CMultiSource : public CPointEntity {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return CAP_MASTER; }
  int PassesMaster(CBaseEntity* activator) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  void Register();

  EntityHandle m_rgEntities[kMaxInputs];
  int m_rgTriggered[kMaxInputs] = {};
  int m_iTotal = 0;
  StringHandle m_globalstate;

 private:
  // The count as save data may hold it, kept inside the arrays.
  int InputCount() const { return std::clamp(m_iTotal, 0, kMaxInputs); }
  void AddInput(CBaseEntity* entity) {
    // Inputs past the 32nd are dropped and then count as non-members in Use.
    if (m_iTotal < kMaxInputs) m_rgEntities[m_iTotal++] = entity;
  }

  SAVE_TABLE(CMultiSource, CPointEntity, FIELD(m_rgEntities), FIELD(m_rgTriggered), FIELD(m_iTotal),
             FIELD(m_globalstate));
};

// The trigger mode, not the use type, decides what a use does to the named entry.
class CEnvGlobal : public CPointEntity {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  StringHandle m_globalstate;
  int m_triggermode = 0;
  int m_initialstate = 0;

  SAVE_TABLE(CEnvGlobal, CPointEntity, FIELD(m_globalstate), FIELD(m_triggermode),
             FIELD(m_initialstate));
};

void CMultiSource::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "globalstate", m_globalstate) || IgnoredKey(key)) return;
  key.handled = 0;
}

void CMultiSource::Spawn() {
  m_pVars->solid = SOLID_NOT;
  m_pVars->movetype = MOVETYPE_NONE;
  // The flag keeps PassesMaster at 0 until Register has run; with no inputs collected yet, the
  // empty loop there would otherwise let the gate pass.
  m_pVars->spawnflags |= SF_MULTI_INIT;
  SetThink<&CMultiSource::Register>();
  m_pVars->nextthink = g_globals->time + kRegisterDelay;
}

void CMultiSource::Register() {
  m_iTotal = 0;
  for (EntityHandle& input : m_rgEntities) input.Clear();
  SetThink<&CBaseEntity::SUB_DoNothing>();
  // Without a name nothing can target it: an empty name would match every entity without one.
  if (m_pVars->targetname) {
    const char* name = Text(m_pVars->targetname);
    // The inputs are the entities whose "target" is this name.
    for (CBaseEntity* entity = UTIL_NextEntityByKey(nullptr, "target", name);
         entity && m_iTotal < kMaxInputs; entity = UTIL_NextEntityByKey(entity, "target", name)) {
      AddInput(entity);
    }
    // A multi_manager can have many targets, so each one is asked whether this name is among them.
    for (CBaseEntity* entity = UTIL_NextEntityByClass(nullptr, "multi_manager");
         entity && m_iTotal < kMaxInputs;
         entity = UTIL_NextEntityByClass(entity, "multi_manager")) {
      if (entity->HasTargetName(m_pVars->targetname)) AddInput(entity);
    }
  }
  m_pVars->spawnflags &= ~SF_MULTI_INIT;
}

int CMultiSource::PassesMaster(CBaseEntity*) {
  if (HasSpawnFlag(SF_MULTI_INIT)) return 0;
  // Flags 1, 1, 0 keep the gate closed. With no inputs the loop proves nothing false, and the
  // global state alone decides.
  for (int i = 0; i < InputCount(); ++i) {
    if (m_rgTriggered[i] != 1) return 0;
  }
  if (!m_globalstate) return 1;
  // An entry that is off or dead closes the gate just the same.
  return g_globalEntityStates.GetState(m_globalstate) == GLOBALSTATE_ON ? 1 : 0;
}

void CMultiSource::Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE, float) {
  int input = -1;
  // The caller, not the activator, identifies the input. Without a caller the loop does not run
  // and the use is turned down below.
  for (int i = 0; caller && i < InputCount(); ++i) {
    if (m_rgEntities[i] == caller) {
      input = i;
      break;
    }
  }
  if (input < 0) {
    g_engine.ConsoleMessage(kConsoleNotice, "MultiSrc:Used by non member %s.\n",
                            caller ? caller->ClassName() : "");
    return;
  }
  // The use type is ignored: every use flips the flag, so an input must use the gate a second time
  // to go off again.
  m_rgTriggered[input] = m_rgTriggered[input] ? 0 : 1;
  // Switching an input off leaves its flag at 0, which closes the gate, so the targets hear
  // nothing of it.
  if (PassesMaster(activator)) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Multisource %s enabled (%d inputs)\n",
                            Text(m_pVars->targetname), InputCount());
    UseTargets(nullptr, m_globalstate ? USE_TYPE_ON : USE_TYPE_TOGGLE, 0);
  }
}

void CEnvGlobal::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "globalstate", m_globalstate) || TakeKey(key, "triggermode", m_triggermode) ||
      TakeKey(key, "initialstate", m_initialstate)) {
    return;
  }
  key.handled = 0;
}

void CEnvGlobal::Spawn() {
  if (!m_globalstate) {
    // Removed at once: nothing of this object may be touched afterwards.
    g_engine.RemoveEntity(Slot());
    return;
  }
  // An entry that already exists is kept, so a state set earlier is not reset when this entity
  // spawns.
  if (HasSpawnFlag(SF_GLOBAL_SET) && !g_globalEntityStates.Find(m_globalstate)) {
    g_globalEntityStates.Add(m_globalstate, g_globals->map_name, GLOBALESTATE(m_initialstate));
  }
}

void CEnvGlobal::Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  const GLOBALESTATE old_state = g_globalEntityStates.GetState(m_globalstate);
  GLOBALESTATE new_state = old_state;
  switch (m_triggermode) {
    case GLOBAL_OFF:
      new_state = GLOBALSTATE_OFF;
      break;
    case GLOBAL_ON:
      new_state = GLOBALSTATE_ON;
      break;
    case GLOBAL_DEAD:
      new_state = GLOBALSTATE_DEAD;
      break;
    // Toggle mode, and any number outside the list, ends here. Only on and off swap; a dead state
    // stays dead.
    default:
      if (old_state == GLOBALSTATE_ON)
        new_state = GLOBALSTATE_OFF;
      else if (old_state == GLOBALSTATE_OFF)
        new_state = GLOBALSTATE_ON;
      break;
  }
  // SetState is used only for an entry that exists; otherwise one is added with the new state and
  // the current map's name.
  if (g_globalEntityStates.Find(m_globalstate))
    g_globalEntityStates.SetState(m_globalstate, new_state);
  else
    g_globalEntityStates.Add(m_globalstate, g_globals->map_name, new_state);
}

ENTITY_FACTORY(multisource, CMultiSource)
ENTITY_FACTORY(env_global, CEnvGlobal)
EXPORT_THINK(CMultiSource, Register)
