// Small entities that wire a map's logic together: a relay, a trigger that fires as the level
// starts, a render setter, a target changer, a friction volume, and the fire-and-remove entity
// that carries a level change's target into the next level.
#include <cstdlib>
#include <string_view>

#include "engine/entries.h"
#include "entity/base_delay.h"
#include "entity/factory.h"
#include "entity/global_state.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "level/triggers/fire_and_remove.h"
#include "monsters/base_monster.h"

namespace {

constexpr int SF_AUTO_FIRE_ONCE = 0x1;
constexpr int SF_RELAY_FIRE_ONCE = 0x1;
constexpr int SF_RENDER_MASK_FX = 0x1;
constexpr int SF_RENDER_MASK_AMOUNT = 0x2;
constexpr int SF_RENDER_MASK_MODE = 0x4;
constexpr int SF_RENDER_MASK_COLOR = 0x8;

constexpr float kAutoTriggerDelay = 0.1f;  // seconds after the level starts
constexpr float kPercent = 0.01f;

// The use type of a "triggerstate" key.
USE_TYPE TriggerStateUseType(const char* value) {
  switch (ParseSaturatingInt(value)) {
    case 0:
      return USE_TYPE_OFF;
    case 2:
      return USE_TYPE_TOGGLE;
    default:
      return USE_TYPE_ON;
  }
}

bool TakeTriggerState(KeyValueRecord& key, int& member) {
  if (std::string_view(key.key) != "triggerstate") return false;
  member = TriggerStateUseType(key.value);
  key.handled = 1;
  return true;
}

}  // namespace

class CFrictionModifier : public CBaseEntity {
 public:
  void Spawn() override {
    m_pVars->solid = SOLID_TRIGGER;
    g_engine.SetModel(Slot(), Text(m_pVars->model));
    m_pVars->movetype = MOVETYPE_NONE;
    SetTouch<&CFrictionModifier::ChangeFriction>();
  }
  void KeyValue(KeyValueRecord& key) override {
    float percent = 0;
    if (TakeKey(key, "modifier", percent)) {
      m_frictionFraction = percent * kPercent;
    } else {
      key.handled = 0;
    }
  }
  int Capabilities() override { return 0; }
  void ChangeFriction(CBaseEntity* other) {
    if (!other) return;
    const int move = other->m_pVars->movetype;
    if (move != MOVETYPE_BOUNCE && move != MOVETYPE_BOUNCEMISSILE)
      other->m_pVars->friction = m_frictionFraction;
  }

  float m_frictionFraction = 0;

  SAVE_TABLE(CFrictionModifier, CBaseEntity, FIELD(m_frictionFraction));
};

class CAutoTrigger : public CBaseDelay {
 public:
  void Spawn() override { Precache(); }
  // Also runs after a restore, so that the trigger fires again in a restored level.
  void Precache() override { m_pVars->nextthink = g_globals->time + kAutoTriggerDelay; }
  void KeyValue(KeyValueRecord& key) override {
    if (TakeKey(key, "globalstate", m_globalstate)) return;
    if (TakeTriggerState(key, triggerType)) return;
    CBaseDelay::KeyValue(key);
  }
  int Capabilities() override { return 0; }
  void Think() override {
    if (m_globalstate && g_globalEntityStates.GetState(m_globalstate) != GLOBALSTATE_ON) return;
    UseTargets(this, USE_TYPE(triggerType), 0);
    if (HasSpawnFlag(SF_AUTO_FIRE_ONCE)) UTIL_MarkForRemoval(this);
  }

  StringHandle m_globalstate;
  int triggerType = USE_TYPE_OFF;

  SAVE_TABLE(CAutoTrigger, CBaseDelay, FIELD(m_globalstate), FIELD(triggerType));
};

class CTriggerRelay : public CBaseDelay {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (TakeTriggerState(key, triggerType)) return;
    CBaseDelay::KeyValue(key);
  }
  int Capabilities() override { return 0; }
  void Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) override {
    UseTargets(this, USE_TYPE(triggerType), 0);
    if (HasSpawnFlag(SF_RELAY_FIRE_ONCE)) UTIL_MarkForRemoval(this);
  }

  int triggerType = USE_TYPE_OFF;

  SAVE_TABLE(CTriggerRelay, CBaseDelay, FIELD(triggerType));
};

// Copies its rendering settings onto its targets, but for those its spawn flags mask. It keeps
// the base entity's capability of crossing level changes.
class CRenderSetter : public CPointEntity {
 public:
  int Capabilities() override { return CAP_ACROSS_TRANSITION; }
  void Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) override {
    if (!m_pVars->target) return;
    const EntityVars& mine = *m_pVars;
    for (CBaseEntity* target = UTIL_NextEntityByName(nullptr, Text(mine.target)); target;
         target = UTIL_NextEntityByName(target, Text(mine.target))) {
      EntityVars& theirs = *target->m_pVars;
      if (!HasSpawnFlag(SF_RENDER_MASK_FX)) theirs.renderfx = mine.renderfx;
      if (!HasSpawnFlag(SF_RENDER_MASK_AMOUNT)) theirs.renderamt = mine.renderamt;
      if (!HasSpawnFlag(SF_RENDER_MASK_MODE)) theirs.rendermode = mine.rendermode;
      if (!HasSpawnFlag(SF_RENDER_MASK_COLOR)) theirs.rendercolor = mine.rendercolor;
    }
  }
};

// Made by a level change; travels to the next level and fires its target there.
class CFireAndRemove : public CBaseDelay {
 public:
  // Without a precache here the entity waits for the next level, whose restore runs Precache.
  void Spawn() override { m_pVars->classname = LiteralHandle("fireanddie"); }
  void Precache() override { m_pVars->nextthink = g_globals->time + m_flDelay; }
  int Capabilities() override { return CAP_ACROSS_TRANSITION | CAP_MASTER; }
  void Think() override {
    UseTargets(this, USE_TYPE_TOGGLE, 0);
    UTIL_MarkForRemoval(this);
  }
};

class CTriggerChangeTarget : public CBaseDelay {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (TakeKey(key, "m_iszNewTarget", m_iszNewTarget)) return;
    CBaseDelay::KeyValue(key);
  }
  int Capabilities() override { return 0; }
  void Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) override {
    if (!m_pVars->target) return;
    CBaseEntity* target = UTIL_NextEntityByName(nullptr, Text(m_pVars->target));
    if (!target) return;
    target->m_pVars->target = m_iszNewTarget;
    // A monster picks the new target up once it has lost its goal.
    if (target->GetMonsterPointer()) target->m_pGoalEnt = nullptr;
  }

  StringHandle m_iszNewTarget;

  SAVE_TABLE(CTriggerChangeTarget, CBaseDelay, FIELD(m_iszNewTarget));
};

CBaseEntity* CreateFireAndRemove(StringHandle target, float delay, Vec3 origin) {
  EntitySlot* slot = g_engine.CreateNamedEntity(LiteralHandle("fireanddie"));
  if (!slot || g_engine.OffsetOfEntity(slot) == 0) return nullptr;
  auto* entity = static_cast<CFireAndRemove*>(CBaseEntity::Instance(slot));
  if (!entity) return nullptr;
  entity->m_pVars->target = target;
  entity->m_flDelay = delay;
  entity->m_pVars->origin = origin;
  HandleSpawn(slot);
  return CBaseEntity::Instance(slot);
}

ENTITY_FACTORY(func_friction, CFrictionModifier)
ENTITY_FACTORY(trigger_auto, CAutoTrigger)
ENTITY_FACTORY(trigger_relay, CTriggerRelay)
ENTITY_FACTORY(env_render, CRenderSetter)
ENTITY_FACTORY(fireanddie, CFireAndRemove)
ENTITY_FACTORY(trigger_changetarget, CTriggerChangeTarget)
EXPORT_TOUCH(CFrictionModifier, ChangeFriction)
