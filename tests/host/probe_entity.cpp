/*
 * Writes one line to a shared log whenever the host makes the probe think, touch, be used or be
 * blocked. Key values set how it behaves, and Spawn applies the solid type, so keys must come
 * before the spawn. The log outlives the entities and is never emptied here.
 */
#include "tests/host/probe_entity.h"

#include <cstdio>

#include "entity/factory.h"

namespace host_test {

std::vector<std::string>& ProbeLog() {
  static std::vector<std::string> log;
  return log;
}

namespace {

// Without another entity the line ends after the probe's own index.
std::string Line(const char* what, CBaseEntity* self, CBaseEntity* other = nullptr) {
  char line[64];
  if (other) {
    std::snprintf(line, sizeof(line), "%s %d %d", what, self->EntityIndex(), other->EntityIndex());
  } else {
    std::snprintf(line, sizeof(line), "%s %d", what, self->EntityIndex());
  }
  return line;
}

}  // namespace

void CProbe::Spawn() {
  m_pVars->solid = m_iSolid;
  Vec3 mins{-8, -8, -8};
  Vec3 maxs{8, 8, 8};
  g_engine.SetSize(Slot(), &mins, &maxs);
  g_engine.SetOrigin(Slot(), &m_pVars->origin);
}

void CProbe::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "repeat", m_flRepeat)) return;
  if (TakeKey(key, "removeontouch", m_iRemoveOnTouch)) return;
  if (TakeKey(key, "solidtype", m_iSolid)) return;
  CBaseEntity::KeyValue(key);
}

void CProbe::Think() {
  char line[96];
  // Logs nextthink as the module finds it on entry, before a repeat sets it again.
  std::snprintf(line, sizeof(line), "think %d @%g next %g", EntityIndex(), double(g_globals->time),
                double(m_pVars->nextthink));
  ProbeLog().push_back(line);
  if (m_flRepeat > 0) m_pVars->nextthink = g_globals->time + m_flRepeat;
}

void CProbe::Touch(CBaseEntity* other) {
  // The line is made before the removal, while the entity still has its index.
  ProbeLog().push_back(Line("touch", this, other));
  if (m_iRemoveOnTouch) g_engine.RemoveEntity(Slot());
}

void CProbe::Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) {
  ProbeLog().push_back(Line("use", this, activator));
}

void CProbe::Blocked(CBaseEntity* other) { ProbeLog().push_back(Line("blocked", this, other)); }

}  // namespace host_test

using host_test::CProbe;
ENTITY_FACTORY(host_probe, CProbe)
