/*
 * Flies flocks and single birds and checks who leads, who follows and where they go. A bird's role
 * is read from the name of its current think function, so the tests sort birds into leaders and
 * followers by comparing strings. SpawnFlock returns only the birds of its own call, which lets
 * several flocks share one map. Roles settle only as time runs, so a test lets the birds think
 * before it asks for the leader, and again after a kill before it asks for the heir.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/level_creatures/creature_fixture.h"

namespace creatures_test {
namespace {

// These must match the exported function names exactly, since they are compared with what
// ThinkName returns.
constexpr const char* kLeaderThink = "CFlockingFlyer::FlockLeaderThink";
constexpr const char* kFollowerThink = "CFlockingFlyer::FlockFollowerThink";
constexpr const char* kAlertSounds[] = {"boid/boid_alert1.wav", "boid/boid_alert2.wav"};
constexpr const char* kIdleSounds[] = {"boid/boid_idle1.wav", "boid/boid_idle2.wav"};

host::ModelDescription BoidModel() {
  host::ModelDescription model;
  model.name = "models/boid.mdl";
  model.mins = {-5, -5, 0};
  model.maxs = {5, 5, 2};
  model.sequences = {Sequence("fly", ACT_FLY, true)};
  return model;
}

class FlyerTest : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    AddModel(BoidModel());
    // The player is here from the start because birds wait until a client can see them.
    AddPlayer({-600, 0, 36});
  }
  // The flock's birds, in the order they were made; the spawner itself never outlives its spawn.
  std::vector<EntityVars*> SpawnFlock(int size, Vec3 origin = {0, 0, 200}) {
    // The birds already in the map are noted first, so that the new ones can be told apart
    // afterwards.
    std::vector<EntityVars*> before = Birds();
    char where[64];
    std::snprintf(where, sizeof where, "%g %g %g", double(origin.x), double(origin.y),
                  double(origin.z));
    // A null result is the expected one: the spawner makes its birds and is gone by the time the
    // call returns.
    EXPECT_EQ(TrySpawn("monster_flyer_flock", {{"origin", where},
                                               {"iFlockSize", std::to_string(size)},
                                               {"flFlockRadius", "32"}}),
              nullptr);
    std::vector<EntityVars*> made;
    for (EntityVars* bird : Birds()) {
      // Comparing pointers leaves out birds of earlier flocks and keeps the slot order of Birds().
      if (std::find(before.begin(), before.end(), bird) == before.end()) made.push_back(bird);
    }
    return made;
  }
  std::vector<EntityVars*> Birds() {
    std::vector<EntityVars*> birds;
    // Slot 0 belongs to the world, so the search starts at 1.
    for (int i = 1; i < Globals().max_entities; ++i) {
      EntitySlot* slot = Host().SlotAt(i);
      // A free slot or one without an object is passed over before its class name is read. The
      // std::string makes this a comparison of text and not of pointers.
      if (!slot->free && slot->private_data &&
          Text(slot->vars.classname) == std::string("monster_flyer")) {
        birds.push_back(&slot->vars);
      }
    }
    return birds;
  }
  int CountThinking(const std::vector<EntityVars*>& birds, const std::string& think) {
    int count = 0;
    for (EntityVars* bird : birds) count += ThinkName(*bird) == think;
    return count;
  }
  EntityVars* Leader(const std::vector<EntityVars*>& birds) {
    // Gives the first bird that leads, or null when none does, so callers assert the result before
    // they use it.
    for (EntityVars* bird : birds) {
      if (ThinkName(*bird) == kLeaderThink) return bird;
    }
    return nullptr;
  }
  // Calls Killed directly, with no attacker, so the death does not depend on the bird's health or
  // on whether it takes damage.
  void Kill(EntityVars& bird) { EntityOf(bird).Killed(nullptr, 0); }
  // The two counts are added because either sample of a pair may be the one that was played.
  int PlayedEither(const char* const (&pair)[2]) {
    return CountPlayed(pair[0]) + CountPlayed(pair[1]);
  }
};

TEST_F(FlyerTest, AFlockWaitsToBeSeenThenFollowsItsLeader) {
  // Sight is switched off before the spawn, so no bird gets a chance to leave its waiting state
  // early.
  Host().clients_visible = false;
  std::vector<EntityVars*> birds = SpawnFlock(4);
  ASSERT_EQ(birds.size(), 4u);
  for (EntityVars* bird : birds) {
    // The flock was made with radius 32 around (0, 0, 200): birds may lie up to 32 to each side
    // and up to 16 above, but not below.
    EXPECT_LE(std::abs(bird->origin.x), 32);
    EXPECT_LE(std::abs(bird->origin.y), 32);
    EXPECT_GE(bird->origin.z, 200);
    EXPECT_LE(bird->origin.z, 216);
    EXPECT_EQ(bird->takedamage, 0);
    EXPECT_EQ(bird->movetype, 5);
    EXPECT_EQ(bird->maxs, (Vec3{5, 5, 2}));
  }
  RunFor(2);
  for (EntityVars* bird : birds) {
    EXPECT_EQ(ThinkName(*bird), "CFlockingFlyer::IdleThink") << "nobody can see them yet";
    EXPECT_TRUE(bird->velocity.IsZero());
  }

  Host().clients_visible = true;
  RunFor(1);
  EXPECT_EQ(CountThinking(birds, kFollowerThink), 3);
  EntityVars* leader = Leader(birds);
  ASSERT_NE(leader, nullptr);
  Vec3 leader_start = leader->origin;
  RunFor(10);
  // Ten seconds at 125 make a path of 1250 units. The straight distance is shorter when the leader
  // turns, so 600 is enough.
  EXPECT_GT((leader->origin - leader_start).Length(), 600) << "it flies at about 125 u/s";
  for (EntityVars* bird : birds) {
    if (bird == leader) continue;
    EXPECT_LT((bird->origin - leader->origin).Length(), 2 * 256) << "it keeps up";
    // It takes the leader's heading each think; the leader turns at most 7.5 degrees between.
    EXPECT_NEAR(bird->angles.y, leader->angles.y, 7.5) << "it keeps the leader's heading";
    EXPECT_GT(bird->velocity.Length(), 0);
  }
}

TEST_F(FlyerTest, EveryFlockHasOneLeaderAndABirdAloneLeadsItself) {
  struct Case {
    const char* what;
    int size;  // 0: one bird placed alone
  };
  for (Case c : {Case{"a flock of one", 1}, Case{"a flock of three", 3}, Case{"a lone bird", 0}}) {
    // Size 0 bypasses the spawner and places one bird directly, which has to find out by itself
    // that it leads.
    std::vector<EntityVars*> birds =
        c.size ? SpawnFlock(c.size)
               : std::vector<EntityVars*>{&SpawnAt("monster_flyer", {0, 0, 200})};
    RunFor(1);
    EXPECT_EQ(CountThinking(birds, kLeaderThink), 1) << c.what;
    // All birds but the leader must follow: none in a flock of one, two in a flock of three, none
    // for the lone bird.
    EXPECT_EQ(CountThinking(birds, kFollowerThink), int(birds.size()) - 1) << c.what;
    ASSERT_NE(Leader(birds), nullptr);
    EXPECT_GT(Leader(birds)->velocity.Length(), 100) << c.what;
  }
}

TEST_F(FlyerTest, ALeaderKilledPassesTheLeadOnAndTheFlockCriesAlarm) {
  std::vector<EntityVars*> birds = SpawnFlock(3);
  RunFor(7);
  EntityVars* leader = Leader(birds);
  ASSERT_NE(leader, nullptr);
  // The last bird is expected to inherit the lead, so it must not be the one that dies.
  ASSERT_NE(leader, birds.back());
  Kill(*leader);
  ClearRecords();
  // The gap is kept short so that the handover is seen as soon as the remaining birds have had
  // time to think.
  RunFor(0.3);
  EXPECT_EQ(ThinkName(*birds.back()), kLeaderThink) << "the bird next to the leader leads";
  EXPECT_EQ(ThinkName(*birds[1]), kFollowerThink) << "and the other follows it";
  RunFor(3);
  EXPECT_GT(PlayedEither(kAlertSounds), 0);
  EXPECT_EQ(PlayedEither(kIdleSounds), 0);
  EXPECT_LT((birds[1]->origin - birds.back()->origin).Length(), 2 * 256);

  EXPECT_EQ(leader->deadflag, 2);
  EXPECT_NEAR(leader->origin.z, 0, 1) << "the dead bird fell to the floor";
  EXPECT_TRUE(leader->velocity.IsZero());
  EXPECT_EQ(ThinkName(*leader), "");

  // With the 0.3 s and 3 s already run this makes 15.3 s since the death, just past the end of the
  // alarm. The records are cleared only then, so that cries from the alarm do not count against
  // the calm period.
  RunFor(12);  // the alarm lasts 15 s
  ClearRecords();
  RunFor(12);
  EXPECT_GT(PlayedEither(kIdleSounds), 0);
  EXPECT_EQ(PlayedEither(kAlertSounds), 0);
}

TEST_F(FlyerTest, KillingOneOfTwoDisbandsTheFlock) {
  struct Case {
    const char* what;
    bool kill_leader;
  };
  for (Case c : {Case{"the leader dies", true}, Case{"the follower dies", false}}) {
    // The second flock starts 1000 units along y, away from the survivor of the first case.
    std::vector<EntityVars*> birds = SpawnFlock(2, {0, c.kill_leader ? 0.f : 1000.f, 200});
    RunFor(1);
    EntityVars* leader = Leader(birds);
    ASSERT_NE(leader, nullptr) << c.what;
    EntityVars* follower = leader == birds[0] ? birds[1] : birds[0];
    EntityVars* survivor = c.kill_leader ? follower : leader;
    Kill(c.kill_leader ? *leader : *follower);
    RunFor(0.3);
    // The expectation is the same in both cases: a follower left alone is promoted, and a leader
    // left alone keeps the lead.
    EXPECT_EQ(ThinkName(*survivor), kLeaderThink) << c.what;
    Vec3 before = survivor->origin;
    RunFor(2);
    EXPECT_GT((survivor->origin - before).Length(), 50) << c.what << ": it flies on alone";
  }
}

TEST_F(FlyerTest, ALeaderTurnsTowardTheSideWithMoreRoom) {
  struct Case {
    const char* what;
    float y;          // where the bird starts, facing along x
    float wall_side;  // a wall along one side, this far along y
    float yaw_speed;  // degrees per second
  };
  // Facing along x, the left side is positive y, and a negative yaw speed turns right. A wall at y
  // + 100 therefore calls for -75, and one at y - 100 for 75.
  for (Case c :
       {Case{"a wall on the left", 0, 100, -75}, Case{"a wall on the right", 2500, -100, 75}}) {
    // This wall stands across the path, 150 units ahead, and forces a turn. It reaches 1000 to
    // each side, so the second case at y 2500 is clear of the first one's walls.
    AddBox({150, c.y - 1000, 0}, {170, c.y + 1000, 1000});
    // The side wall is 20 thick and runs back from the front wall. In the first case it fills y 90
    // to 110, in the second 2390 to 2410.
    AddBox({-1000, c.y + c.wall_side - 10, 0}, {150, c.y + c.wall_side + 10, 1000});
    EntityVars& bird = SpawnAt("monster_flyer", {0, c.y, 200});
    RunFor(0.6);
    EXPECT_EQ(bird.avelocity.y, c.yaw_speed) << c.what;
    RunFor(3);
    EXPECT_LT(bird.origin.x, 150) << c.what << ": it never reached the wall ahead";
    EXPECT_GT(std::abs(bird.angles.y), 45) << c.what;
    EXPECT_EQ(bird.angles.y > 0, c.yaw_speed > 0) << c.what;
  }
}

TEST_F(FlyerTest, ALeaderInOpenSkyTurnsAtRandomAfterSixSeconds) {
  EntityVars& bird = SpawnAt("monster_flyer", {0, 0, 200});
  double first_turn = 0;
  double straight_again = 0;
  while (Time() < 12) {
    // Stepping one frame at a time catches the moments when the turn starts and ends. A longer run
    // could skip over both.
    RunFrames(1);
    if (bird.avelocity.y != 0 && first_turn == 0) {
      first_turn = Time();
      EXPECT_EQ(std::abs(bird.avelocity.y), 75);
    }
    // Zero means not seen yet in both variables, so only the first return to straight flight is
    // kept.
    if (first_turn != 0 && bird.avelocity.y == 0 && straight_again == 0) straight_again = Time();
  }
  EXPECT_GT(first_turn, 6);
  EXPECT_LT(first_turn, 6.5);
  // The limits are a little wider than 1 to 3 s because both moments are known only to the frame.
  EXPECT_GT(straight_again - first_turn, 0.9) << "it pretends for 1 to 3 s";
  EXPECT_LT(straight_again - first_turn, 3.3);
}

TEST_F(FlyerTest, AFlockGoesOnAfterSaveAndRestore) {
  SpawnFlock(3);
  RunFor(2);
  SaveAndRestore();
  // The birds are gathered anew after the restore instead of through pointers taken before it.
  std::vector<EntityVars*> birds = Birds();
  ASSERT_EQ(birds.size(), 3u);
  EXPECT_EQ(CountThinking(birds, kLeaderThink), 1);
  EXPECT_EQ(CountThinking(birds, kFollowerThink), 2);
  EntityVars* leader = Leader(birds);
  ASSERT_NE(leader, nullptr);
  Vec3 leader_before = leader->origin;
  RunFor(5);
  EXPECT_GT((leader->origin - leader_before).Length(), 300);
  for (EntityVars* bird : birds) {
    EXPECT_LT((bird->origin - leader->origin).Length(), 2 * 256);
  }
  Kill(*leader);
  RunFor(0.3);
  // Of three birds one is dead and has neither think, which leaves one leader and one follower.
  EXPECT_EQ(CountThinking(birds, kLeaderThink), 1) << "the restored list still passes the lead on";
  EXPECT_EQ(CountThinking(birds, kFollowerThink), 1);
}

}  // namespace
}  // namespace creatures_test
