/*
 * Uses and thinks share one counter: both Use and CountThink raise m_iUses, while touches are
 * counted apart. Each use is relayed to the targets, and untaken keys go to CBaseDelay.
 */
#include "tests/entity/test_entities.h"

#include "entity/factory.h"

void CTestCounter::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "uses", m_iUses)) return;
  if (TakeKey(key, "when", m_flWhen)) return;
  CBaseDelay::KeyValue(key);
}

void CTestCounter::Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE use_type, float value) {
  ++m_iUses;
  UseTargets(activator, use_type, value);
}

void CTestCounter::Touch(CBaseEntity* other) {
  ++m_iTouches;
  m_hOther = other;
}

void CTestCounter::CountThink() { ++m_iUses; }

ENTITY_FACTORY(test_counter, CTestCounter)
EXPORT_THINK(CTestCounter, CountThink)
