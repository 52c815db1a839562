// The fixture of creature tests: the monster fixture's floor, player and generic creatures, the
// skill settings that creatures read, and small builders of made-up model data.
#pragma once

#include <string>
#include <vector>

#include "monsters/base_monster.h"
#include "tests/monsters/test_creatures.h"

namespace creatures_test {

using monsters_test::Sequence;

class CreatureFixture : public monsters_test::MonsterFixture {
 protected:
  void BeforeMap() override;

  // A player who joined, standing at the point and looking along the yaw; the look is the
  // client's, so that the player's own think keeps it.
  EntityVars& AddPlayer(Vec3 origin, float yaw = 0);
  CBaseEntity& EntityOf(EntityVars& vars) { return *CBaseEntity::Instance(&vars); }
  // The exported name of the entity's think, or "" without one.
  std::string ThinkName(EntityVars& vars);
  int CountPlayed(const std::string& sample);
  // Temporary effects of the code sent since the records were cleared.
  int TempEffects(int code);
  // A member of the sentence group was spoken.
  bool Said(const std::string& group);
  // Damage from one entity to another, as a weapon or a claw deals it.
  int Hurt(EntityVars& victim, EntityVars& from, float damage, int type);
};

}  // namespace creatures_test
