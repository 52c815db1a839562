// A small entity for the host's own tests: it logs its thinks, touches, uses and blocks, so that
// the order in which the host calls the module shows.
#pragma once

#include <string>
#include <vector>

#include "entity/base_entity.h"

namespace host_test {

// One line per call: "think 5 @1.5", "touch 5 6", "use 5", "blocked 5 6".
std::vector<std::string>& ProbeLog();

class CProbe : public CBaseEntity {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  void Think() override;
  void Touch(CBaseEntity* other) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void Blocked(CBaseEntity* other) override;

  float m_flRepeat = 0;      // seconds between thinks; 0 thinks once
  int m_iRemoveOnTouch = 0;  // removes itself at once when touched
  int m_iSolid = SOLID_BBOX;
};

}  // namespace host_test
