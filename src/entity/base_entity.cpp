#include "entity/base_entity.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "entity/global_state.h"
#include "entity/graph_links.h"
#include "entity/saturating_int.h"
#include "entity/util.h"

Vec3 LastAttackDirection;

namespace {

constexpr float kWorldLimit = 4096;
constexpr float kSpeedLimit = 2000;
constexpr float kMaxPush = 1000;
constexpr int kMaxFiringDepth = 64;  // targets firing targets, nested
constexpr int kMaxChainUses = 4096;  // entities used by one firing and all it sets off

}  // namespace

void EntityHandle::Set(CBaseEntity* entity) {
  Set(entity ? SlotOf(entity->m_pVars) : static_cast<EntitySlot*>(nullptr));
}

int CBaseEntity::Save(CSave& save) {
  if (!save.WriteEntityVars("ENTVARS", m_pVars)) return 0;
  return save.WriteFields("BASE", this, SaveTable());
}

int CBaseEntity::Restore(CSaveReader& reader) {
  int status = reader.ReadEntityVars("ENTVARS", m_pVars);
  // A game is saved between frames, after the engine has freed every entity marked for removal,
  // so a mark in save data is damage. Kept, it would have the engine free this entity behind the
  // game's back while others still point to it.
  m_pVars->flags &= ~kFlagKillMe;
  if (status) status = reader.ReadFields("BASE", this, SaveTable());

  // The model index of a save is the old level's: precache and set the model again, keeping the
  // box the entity had. A damaged save's backwards box is no box: the model's own stays.
  if (m_pVars->modelindex && m_pVars->model) {
    Vec3 mins = m_pVars->mins;
    Vec3 maxs = m_pVars->maxs;
    g_engine.PrecacheModel(Text(m_pVars->model));
    g_engine.SetModel(Slot(), Text(m_pVars->model));
    if (!(mins.x > maxs.x || mins.y > maxs.y || mins.z > maxs.z)) UTIL_SetSize(m_pVars, mins, maxs);
  }
  return status;
}

void SetAbsBoxOf(EntityVars* vars) {
  bool rotated = vars->angles.x != 0 || vars->angles.y != 0 || vars->angles.z != 0;
  if (vars->solid == SOLID_BSP && rotated) {
    float radius = 0;
    for (int i = 0; i < 3; ++i) {
      radius = std::fmax(radius, std::fabs(vars->mins[i]));
      radius = std::fmax(radius, std::fabs(vars->maxs[i]));
    }
    for (int i = 0; i < 3; ++i) {
      vars->absmin[i] = vars->origin[i] - radius;
      vars->absmax[i] = vars->origin[i] + radius;
    }
  } else {
    vars->absmin = vars->origin + vars->mins;
    vars->absmax = vars->origin + vars->maxs;
  }
  vars->absmin -= Vec3{1, 1, 1};
  vars->absmax += Vec3{1, 1, 1};
}

void CBaseEntity::SetAbsBox() { SetAbsBoxOf(m_pVars); }

int CBaseEntity::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                            int /*damage_type*/) {
  if (m_pVars->takedamage == DAMAGE_NO) return 0;

  Vec3 centre = m_pVars->absmin + m_pVars->size * 0.5f;
  if (inflictor) {
    Vec3 toward = inflictor->origin - centre;
    LastAttackDirection = toward.IsZero() ? Vec3{0, 0, 1} : toward.Normalize();
  }

  // Damage pushes walking and stepping entities away from the inflictor, unless the attacker is
  // a trigger. Without an inflictor there is nothing to push from.
  bool pushable = m_pVars->movetype == MOVETYPE_WALK || m_pVars->movetype == MOVETYPE_STEP;
  bool from_world = inflictor && SlotOf(inflictor) == g_engine.EntityOfIndex(0);
  if (inflictor && !from_world && pushable && (!attacker || attacker->solid != SOLID_TRIGGER)) {
    Vec3 direction = (m_pVars->origin - (inflictor->absmin + inflictor->absmax) * 0.5f).Normalize();
    float volume = m_pVars->size.x * m_pVars->size.y * m_pVars->size.z;
    float force = 0;
    if (volume != 0) {
      force = damage * (73728.0f / volume) * 5.0f;
    } else if (damage > 0) {
      force = kMaxPush;
    }
    if (force > kMaxPush) force = kMaxPush;
    m_pVars->velocity += direction * force;
  }

  m_pVars->health -= damage;
  if (m_pVars->health <= 0) {
    Killed(attacker, 0);
    return 0;
  }
  return 1;
}

int CBaseEntity::TakeHealth(float amount, int /*damage_type*/) {
  if (m_pVars->takedamage == DAMAGE_NO || m_pVars->health >= m_pVars->max_health) return 0;
  m_pVars->health += amount;
  if (m_pVars->health > m_pVars->max_health) m_pVars->health = m_pVars->max_health;
  return 1;
}

void CBaseEntity::Killed(EntityVars* /*attacker*/, int /*gib_mode*/) {
  m_pVars->takedamage = DAMAGE_NO;
  m_pVars->deadflag = DEAD_DEAD;
  UTIL_MarkForRemoval(this);
}

int CBaseEntity::DecalForDamage(int /*damage_type*/) {
  constexpr int kDecalGlassBreak = 35;
  if (m_pVars->rendermode == kRenderTransAlpha) return -1;
  if (m_pVars->rendermode != 0) return kDecalGlassBreak;
  return g_engine.RandomInt(0, 4);
}

int CBaseEntity::HasTargetName(StringHandle name) {
  return std::strcmp(Text(name), Text(m_pVars->targetname)) == 0;
}

int CBaseEntity::InsideWorldBounds() {
  for (int i = 0; i < 3; ++i) {
    if (!(m_pVars->origin[i] > -kWorldLimit && m_pVars->origin[i] < kWorldLimit)) return 0;
    if (!(m_pVars->velocity[i] > -kSpeedLimit && m_pVars->velocity[i] < kSpeedLimit)) return 0;
  }
  return 1;
}

CBaseEntity* CBaseEntity::FindTargetEntity() {
  if (!m_pVars->target) return nullptr;
  EntitySlot* slot = g_engine.FindEntityByField(nullptr, "targetname", Text(m_pVars->target));
  if (!slot || g_engine.OffsetOfEntity(slot) == 0) return nullptr;
  return Instance(slot);
}

int CBaseEntity::IsPointVisible(Vec3 position) {
  TraceResult trace;
  Vec3 eye = EyePosition();
  UTIL_TraceLineGlass(eye, position, kTraceIgnoreMonsters, kTraceIgnoreGlass, Slot(), &trace);
  return trace.fraction == 1.0f;
}

void CBaseEntity::SUB_Remove() {
  RemovalCleanup();
  if (m_pVars->health > 0) {
    m_pVars->health = 0;
    g_engine.ConsoleMessage(kConsoleDeveloper, "SUB_Remove called on entity with health > 0\n");
  }
  g_engine.RemoveEntity(Slot());
}

int CBaseEntity::Intersects(CBaseEntity* other) const {
  const EntityVars& a = *m_pVars;
  const EntityVars& b = *other->m_pVars;
  for (int i = 0; i < 3; ++i) {
    if (b.absmin[i] > a.absmax[i] || b.absmax[i] < a.absmin[i]) return 0;
  }
  return 1;
}

void CBaseEntity::MakeDormant() {
  m_pVars->flags |= kFlagDormant;
  m_pVars->solid = SOLID_NOT;
  m_pVars->movetype = MOVETYPE_NONE;
  m_pVars->effects |= kEffectNoDraw;
  m_pVars->nextthink = 0;
  UTIL_SetOrigin(m_pVars, m_pVars->origin);
}

int CBaseEntity::UseChangesState(USE_TYPE use_type, bool currently_on) {
  switch (use_type) {
    case USE_TYPE_TOGGLE:
    case USE_TYPE_SET:
      return 1;
    case USE_TYPE_ON:
      return !currently_on;
    case USE_TYPE_OFF:
      return currently_on;
  }
  return 0;
}

void CBaseEntity::UseTargets(CBaseEntity* activator, USE_TYPE use_type, float value) {
  if (m_pVars->target) FireNamedTargets(Text(m_pVars->target), activator, this, use_type, value);
}

void CBaseEntity::RemovalCleanup() {
  BeforeRemoval();
  if (m_pVars->flags & kFlagOnGraphLinks) ForgetGraphLinksTo(this);
  if (m_pVars->globalname) g_globalEntityStates.SetState(m_pVars->globalname, GLOBALSTATE_DEAD);
}

void FireNamedTargets(const char* target, CBaseEntity* activator, CBaseEntity* caller,
                      USE_TYPE use_type, float value) {
  // An empty name names nothing: searched for, it would find every entity without a name.
  if (!target || !*target) return;
  // Targets that fire one another in a ring (or an entity that targets itself) would recurse
  // until the stack ran out, or, firing several targets each time, for ever; a firing and all
  // that it sets off in turn is cut at a depth and a count that no sane chain reaches.
  static int depth = 0;
  static int uses_left = 0;
  static bool reported = false;
  if (depth == 0) {
    uses_left = kMaxChainUses;
    reported = false;
  }
  if (depth >= kMaxFiringDepth || uses_left <= 0) {
    if (!reported) {
      g_engine.ConsoleMessage(kConsoleNotice, "Targets of %s fire one another in a ring; stopped\n",
                              target);
    }
    reported = true;
    return;
  }
  ++depth;
  g_engine.ConsoleMessage(kConsoleDeveloper, "Firing: (%s)\n", target);
  EntitySlot* slot = nullptr;
  while ((slot = g_engine.FindEntityByField(slot, "targetname", target)) != nullptr &&
         g_engine.OffsetOfEntity(slot) != 0) {
    CBaseEntity* entity = CBaseEntity::Instance(slot);
    if (!entity || (entity->m_pVars->flags & kFlagKillMe)) continue;
    g_engine.ConsoleMessage(kConsoleDeveloper, "Found: %s, firing (%s)\n", entity->ClassName(),
                            target);
    if (uses_left-- <= 0) break;
    entity->Use(activator, caller, use_type, value);
  }
  --depth;
}

bool CBaseEntity::TakeKey(KeyValueRecord& key, const char* name, float& member) {
  if (std::strcmp(key.key, name) != 0) return false;
  member = UTIL_ParseFloat(key.value);
  key.handled = 1;
  return true;
}

bool CBaseEntity::TakeKey(KeyValueRecord& key, const char* name, int& member) {
  if (std::strcmp(key.key, name) != 0) return false;
  member = ParseSaturatingInt(key.value);
  key.handled = 1;
  return true;
}

bool CBaseEntity::TakeKey(KeyValueRecord& key, const char* name, StringHandle& member) {
  if (std::strcmp(key.key, name) != 0) return false;
  member = AllocString(key.value);
  key.handled = 1;
  return true;
}

bool CBaseEntity::TakeKey(KeyValueRecord& key, const char* name, Vec3& member) {
  if (std::strcmp(key.key, name) != 0) return false;
  UTIL_ParseVector(member, key.value);
  key.handled = 1;
  return true;
}

EXPORT_THINK(CBaseEntity, SUB_Remove)
EXPORT_THINK(CBaseEntity, SUB_DoNothing)
EXPORT_THINK(CBaseEntity, SUB_CallUseToggle)
