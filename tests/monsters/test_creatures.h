// Generic creatures for monster tests: a soldier-like monster with a small model of every
// sequence that the base behaviours ask for, a talker, and a stand-in player in client slot 1.
#pragma once

#include <string>
#include <vector>

#include "monsters/base_monster.h"
#include "monsters/talk_monster.h"
#include "tests/support/host_fixture.h"

namespace monsters_test {

// One sequence of a made-up model: fps 10, the given frames, a 32 x 32 x 72 box.
host::ModelSequence Sequence(const char* label, int activity, bool loops, int frames = 11,
                             Vec3 movement = {}, std::vector<host::ModelEvent> events = {});

// The generic monster's model: idle, walk (100 u/s), run (200 u/s), attacks, flinch and deaths,
// and a head that turns 90 degrees either way.
host::ModelDescription GruntModel();

// "monster_test_grunt": relationship class 4 (hates the player), 50 health unless "health" is
// given, a 0.5 view cone, human gibs and red blood.
class CTestGrunt : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int RelationshipClass() override { return m_iClass; }
  void UpdateYawSpeed() override { m_pVars->yaw_speed = 360; }

  int m_iClass = 4;

  SAVE_TABLE(CTestGrunt, CBaseMonster, FIELD(m_iClass));
};

// "monster_test_talker": a friend of the player whose talk groups are "TT_<ROLE>" names.
class CTestTalker : public CTalkMonster {
 public:
  void Spawn() override;
  void Precache() override;
  int RelationshipClass() override { return 11; }
  void UpdateYawSpeed() override { m_pVars->yaw_speed = 360; }
};

class MonsterFixture : public wf_test::HostFixture {
 protected:
  void SetUp() override;

  // A player who joined through the client entries, standing at the point, looking along the yaw.
  EntityVars& AddPlayer(Vec3 origin, float yaw = 0);
  EntityVars& SpawnGrunt(Vec3 origin, float yaw = 0, const wf_test::Keys& extra = {});
  // A creature of the class at the point, facing along the yaw, with more keys.
  EntityVars& SpawnAt(const std::string& class_name, Vec3 origin, float yaw = 0,
                      const wf_test::Keys& extra = {});
  CBaseMonster& MonsterOf(EntityVars& vars);
  // Runs the frames until the monster has started thinking on its own.
  void LetThink(double seconds) { RunFor(seconds); }
  const char* ScheduleName(EntityVars& vars);
};

}  // namespace monsters_test
