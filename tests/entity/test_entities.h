// Entities made for the framework's tests: a counter that counts its uses and relays them to
// its targets, with a saved think, a handle and a time.
#pragma once

#include "entity/base_delay.h"

class CTestCounter : public CBaseDelay {
 public:
  void KeyValue(KeyValueRecord& key) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void Touch(CBaseEntity* other) override;
  void CountThink();

  int m_iUses = 0;
  int m_iTouches = 0;
  float m_flWhen = 0;  // a game time
  EntityHandle m_hOther;
  EntityHandle m_hFriends[4];

  SAVE_TABLE(CTestCounter, CBaseDelay, FIELD(m_iUses), TIME_FIELD(m_flWhen), FIELD(m_hOther),
             FIELD(m_hFriends));
};
