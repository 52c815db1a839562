// A test fixture for the level's effects: the player fixture's floor and clients, sprites and
// models for the effects to precache, and stand-in entities that count the uses and the damage
// they receive, with helpers that read the temporary effects the clients were sent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity/base_entity.h"
#include "tests/player/player_fixture.h"
#include "tests/support/vec_near.h"

namespace effects_test {

using host::Box;
using wf_test::Keys;

// A box that takes damage and counts it, and counts its uses: "test_target".
constexpr const char* kTargetClass = "test_target";
constexpr Vec3 kTargetMins{-16, -16, 0};
constexpr Vec3 kTargetMaxs{16, 16, 72};

struct TargetLog {
  int uses = 0;
  int hits = 0;
  float damage = 0;  // in total
  float last_damage = 0;
  int damage_bits = 0;
  EntitySlot* last_inflictor = nullptr;
  EntitySlot* last_activator = nullptr;
};

constexpr int kTempEntity = 23;

class EffectsFixture : public player_test::PlayerFixture {
 protected:
  void StartMap() override;

  template <typename T>
  static T& As(EntityVars& vars) {
    return *static_cast<T*>(CBaseEntity::Instance(&vars));
  }
  static CBaseEntity& Object(EntityVars& vars) { return *CBaseEntity::Instance(&vars); }
  void UseAs(EntityVars& used, USE_TYPE type, float value = 0, EntityVars* activator = nullptr) {
    CBaseEntity* by = activator ? &Object(*activator) : nullptr;
    Object(used).Use(by, by, type, value);
  }

  EntityVars& Target(const std::string& name, Vec3 origin);
  TargetLog& Log(EntityVars& target);

  // Temporary effects of one code, each as its writes in order (numbers and integers alike),
  // the code first.
  std::vector<std::vector<float>> TempEffects(int code);
  // Every entity of a class that is still in the game.
  std::vector<EntityVars*> AllOfClass(const std::string& class_name);
  int ModelIndex(const std::string& name) { return Host().ModelIndexOf(name); }
  // Ambient sounds of the sample, in order.
  std::vector<host::SoundRecord> AmbientSounds(const std::string& sample);
};

}  // namespace effects_test
