// The monster maker: its timer, its uses, its limits and its children's corpses.
#include <cstring>
#include <string>

#include "tests/monsters/test_creatures.h"

namespace {

using wf_test::Keys;

class MonsterMakerTest : public monsters_test::MonsterFixture {
 protected:
  EntityVars& Maker(const Keys& extra) {
    Keys keys{{"origin", "0 0 0"}, {"monstertype", "monster_test_grunt"}, {"delay", "1"}};
    keys.insert(keys.end(), extra.begin(), extra.end());
    return Spawn("monstermaker", keys);
  }
  std::vector<EntityVars*> Children() {
    std::vector<EntityVars*> children;
    for (EntitySlot* slot : Host().UsedSlots()) {
      if (std::strcmp(Text(slot->vars.classname), "monster_test_grunt") == 0) {
        children.push_back(&slot->vars);
      }
    }
    return children;
  }
  // Moves every child off the maker's spot so that the next one has room.
  void ClearTheSpot() {
    float y = 100;
    for (EntityVars* child : Children()) {
      if (child->origin.y < 50) UTIL_SetOrigin(child, {0, y += 100, 0});
    }
  }
  void Kill(EntityVars& child) { CBaseEntity::Instance(&child)->Killed(nullptr, 0); }
};

TEST_F(MonsterMakerTest, LiveChildrenAndTheTotalAreLimited) {
  auto& maker = Maker({{"monstercount", "3"}, {"m_imaxlivechildren", "2"}});
  RunFor(1.05);
  ASSERT_EQ(Children().size(), 1u);
  EntityVars& first = *Children()[0];
  EXPECT_EQ(first.owner, maker.containing_slot);
  EXPECT_NE(first.spawnflags & int(0x80000000), 0);
  ClearTheSpot();
  RunFor(1);
  EXPECT_EQ(Children().size(), 2u);
  ClearTheSpot();
  RunFor(2);
  EXPECT_EQ(Children().size(), 2u);  // two alive at most

  Kill(first);
  EXPECT_EQ(first.owner, maker.containing_slot);  // corpses of a maker of many fade
  RunFor(1);
  EXPECT_EQ(Children().size(), 3u);
  ClearTheSpot();
  Kill(*Children()[1]);
  RunFor(3);
  EXPECT_EQ(Children().size(), 3u);  // all three made
}

TEST_F(MonsterMakerTest, AnOccupiedSpotSkipsATurnWithoutUsingItUp) {
  Maker({{"monstercount", "2"}});
  RunFor(1.05);
  ASSERT_EQ(Children().size(), 1u);
  RunFor(3);
  EXPECT_EQ(Children().size(), 1u);  // the first still stands there
  ClearTheSpot();
  RunFor(1);
  EXPECT_EQ(Children().size(), 2u);
}

TEST_F(MonsterMakerTest, AMakerOfOneLeavesItsChildsCorpse) {
  Maker({{"monstercount", "1"}});
  RunFor(1.05);
  ASSERT_EQ(Children().size(), 1u);
  EntityVars& child = *Children()[0];
  Kill(child);
  EXPECT_EQ(child.owner, nullptr);
}

TEST_F(MonsterMakerTest, WithoutACountItNeverStops) {
  Maker({{"monstercount", "-1"}});
  for (int turn = 1; turn <= 5; ++turn) {
    RunFor(1);
    ClearTheSpot();
  }
  EXPECT_EQ(Children().size(), 5u);
}

TEST_F(MonsterMakerTest, UsesSwitchAToggleMakerAndEachUseOfACyclicOneMakesOne) {
  auto& toggle = Maker({{"targetname", "spawner"}, {"monstercount", "-1"}});
  RunFor(2);
  EXPECT_TRUE(Children().empty());
  CBaseEntity::Instance(&toggle)->Use(nullptr, nullptr, USE_TYPE_OFF, 0);
  RunFor(2);
  EXPECT_TRUE(Children().empty());  // off while off changes nothing
  Use(toggle);
  RunFor(0.15);
  EXPECT_EQ(Children().size(), 1u);
  Use(toggle);
  ClearTheSpot();
  RunFor(2);
  EXPECT_EQ(Children().size(), 1u);

  auto& cyclic = Spawn("monstermaker", {{"origin", "500 500 0"},
                                        {"monstertype", "monster_test_grunt"},
                                        {"targetname", "cycle"},
                                        {"spawnflags", "4"},
                                        {"netname", "made"}});
  Use(cyclic);
  ASSERT_EQ(Children().size(), 2u);
  EXPECT_NE(Find("made"), nullptr);
  RunFor(2);
  EXPECT_EQ(Children().size(), 2u);  // no timer
}

TEST_F(MonsterMakerTest, ARestoredMakerGoesOnWhereItWas) {
  Maker({{"monstercount", "2"}, {"m_imaxlivechildren", "1"}});
  RunFor(1.05);
  ASSERT_EQ(Children().size(), 1u);
  ClearTheSpot();
  SaveAndRestore();
  RunFor(2);
  EXPECT_EQ(Children().size(), 1u);  // still one alive at most
  Kill(*Children()[0]);
  RunFor(1);
  EXPECT_EQ(Children().size(), 2u);
  ClearTheSpot();
  Kill(*Children()[1]);
  RunFor(2);
  EXPECT_EQ(Children().size(), 2u);  // both made: it has stopped
}

// A child that frees itself during its spawn still uses up its make, but is never a live child:
// a limit of one live child does not hold the next make back. The maker's target is fired at
// every make, so a counter shows how many there were.
TEST_F(MonsterMakerTest, AChildThatRemovesItselfAtSpawnIsNotTouchedButCounts) {
  for (const char* child_class : {"info_null", "monster_flyer_flock"}) {
    SCOPED_TRACE(child_class);
    std::string counter = std::string("made ") + child_class;
    EntityVars& made = Spawn("game_counter", {{"targetname", counter}, {"health", "100"}});
    EntityVars& maker = Spawn("monstermaker", {{"origin", "0 0 0"},
                                               {"monstertype", child_class},
                                               {"delay", "0.5"},
                                               {"monstercount", "3"},
                                               {"m_imaxlivechildren", "1"},
                                               {"netname", "child"},
                                               {"target", counter}});
    RunFor(4);
    EXPECT_EQ(FindClass(child_class), nullptr);
    EXPECT_EQ(Find("child"), nullptr);
    EXPECT_TRUE(Exists(maker));
    EXPECT_FLOAT_EQ(made.frags, 3);
  }
}

}  // namespace
