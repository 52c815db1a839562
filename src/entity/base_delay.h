// CBaseDelay: an entity that fires its targets after a delay and removes a kill target.
#pragma once

#include "entity/base_entity.h"

class CBaseDelay : public CBaseEntity {
 public:
  void KeyValue(KeyValueRecord& key) override;
  // Fires the targets now, or through a relay entity after m_flDelay seconds.
  void UseTargets(CBaseEntity* activator, USE_TYPE use_type, float value);
  void DelayThink();

  float m_flDelay = 0;  // seconds
  StringHandle m_iszKillTarget;

  SAVE_TABLE(CBaseDelay, CBaseEntity, FIELD(m_flDelay), FIELD(m_iszKillTarget));
};
