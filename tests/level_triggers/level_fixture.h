// A test fixture for the level's triggers and brushes: the player's floor and start spot, with
// helpers that place entities, and a target class of the tests' own, "test_target", that
// records every use it gets.
#pragma once

#include <string>
#include <vector>

#include "entity/factory.h"
#include "entity/temp_entity.h"
#include "tests/player/player_fixture.h"

namespace level_test {

// A box of the given half size around a point.
inline host::Box Cube(Vec3 centre, float half) {
  return host::Box{centre - Vec3{half, half, half}, centre + Vec3{half, half, half}, ""};
}

struct UseRecord {
  std::string target;  // the targetname of the entity used
  int activator = -1;  // entity index; -1 for none
  USE_TYPE type = USE_TYPE_OFF;
  float value = 0;
  double time = 0;
};

// Every use of a recorder since the test began.
inline std::vector<UseRecord>& Uses() {
  static std::vector<UseRecord> uses;
  return uses;
}

// Records its uses by its targetname, and keeps an "iMagnitude" key in impulse.
class CUseRecorder : public CPointEntity {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (!TakeKey(key, "iMagnitude", m_pVars->impulse)) key.handled = 0;
  }
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE type, float value) override {
    Uses().push_back(UseRecord{::Text(m_pVars->targetname),
                               activator ? activator->EntityIndex() : -1, type, value,
                               g_globals->time});
  }
};

class LevelFixture : public player_test::PlayerFixture {
 protected:
  void SetUp() override {
    Uses().clear();
    PlayerFixture::SetUp();
  }
  void BeforeMap() override {
    Host().stand_in_factories["test_target"] = [](EntityVars* vars) {
      ConstructEntity<CUseRecorder>(vars);
    };
  }

  // The temporary-effect messages of explosions, in order.
  std::vector<host::MessageRecord> Explosions() {
    constexpr int kTempEntity = 23;
    std::vector<host::MessageRecord> found;
    for (const host::MessageRecord& message : MessagesOfType(kTempEntity)) {
      if (!message.Integers().empty() && message.Integers()[0] == kTeExplosion) {
        found.push_back(message);
      }
    }
    return found;
  }

  // Moves the entity there and runs the touches of the triggers it then overlaps.
  void MoveTo(EntityVars& vars, Vec3 position) {
    vars.origin = position;
    Host().Link(vars.containing_slot, true);
  }
  EntityVars& Target(const std::string& name) {
    return Spawn("test_target", {{"targetname", name}});
  }
  // The uses that the named target had, in order.
  static std::vector<UseRecord> UsesOf(const std::string& name) {
    std::vector<UseRecord> found;
    for (const UseRecord& use : Uses()) {
      if (use.target == name) found.push_back(use);
    }
    return found;
  }
};

}  // namespace level_test
