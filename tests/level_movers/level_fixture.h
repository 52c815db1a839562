// A test fixture for the level's movers: the player fixture's floor and clients, a sentence
// table for the lock feedback, and helpers that reach the movers' objects and count what they
// played and fired.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "entity/base_entity.h"
#include "tests/player/player_fixture.h"
#include "tests/support/vec_near.h"

namespace level_test {

using host::Box;
using wf_test::Keys;

// A recorder of uses: a point entity that counts the uses it is given and keeps the last.
constexpr const char* kCounterClass = "test_use_counter";

struct UseLog {
  int count = 0;
  USE_TYPE last_type = USE_TYPE_OFF;
  float last_value = 0;
  EntitySlot* last_activator = nullptr;
};

class LevelFixture : public player_test::PlayerFixture {
 protected:
  void StartMap() override;

  static CBaseEntity& Object(EntityVars& vars) { return *CBaseEntity::Instance(&vars); }
  template <typename T>
  static T& As(EntityVars& vars) {
    return *static_cast<T*>(CBaseEntity::Instance(&vars));
  }
  void ActivateServer() { Host().ActivateServer(); }
  void UseAs(EntityVars& used, USE_TYPE type, float value = 0, EntityVars* activator = nullptr) {
    CBaseEntity* by = activator ? &Object(*activator) : nullptr;
    Object(used).Use(by, by, type, value);
  }

  // A counter named so that a target of that name reaches it.
  EntityVars& Counter(const std::string& name);
  UseLog& Log(EntityVars& counter);

  int CountSounds(const std::string& sample, int flags = -1);
  static bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  }
};

}  // namespace level_test
