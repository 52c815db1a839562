// Path corners and tracks, plats, trains and the gun target.
#include <string>

#include "level/movers/paths.h"
#include "level/movers/plats.h"
#include "tests/level_movers/level_fixture.h"

namespace level_test {
namespace {

// 128 x 128 x 72 units: an unnamed plat travels 64 units.
const Box kPlatBrush{{-64, -64, -72}, {64, 64, 0}, ""};
const Box kNarrowPlatBrush{{-20, -64, -72}, {20, 64, 0}, ""};
// Centred on its origin, so a train whose middle is at a corner has the same origin as the corner.
const Box kTrainBrush{{-16, -16, -16}, {16, 16, 16}, ""};

class PathTest : public LevelFixture {
 protected:
  // An empty target leaves the key out, so the node ends its track. The cast holds because the
  // spawned class is fixed to path_track.
  CPathTrack& Node(const std::string& name, Vec3 origin, const std::string& target,
                   Keys more = {}) {
    Keys keys{{"targetname", name},
              {"origin", std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
                             std::to_string(origin.z)}};
    if (!target.empty()) keys.emplace_back("target", target);
    keys.insert(keys.end(), more.begin(), more.end());
    return As<CPathTrack>(Spawn("path_track", keys));
  }
};

TEST_F(PathTest, LinksAtActivationReportDeadEndsAndFollowTheAlternate) {
  // Flag 32768 starts this node on its alternate, so GetNext gives c until a use with USE_TYPE_ON
  // turns it to b. A second ON changes nothing, since ON sets the path and does not flip it.
  CPathTrack& a = Node("a", {0, 0, 0}, "b", {{"altpath", "c"}, {"spawnflags", "32768"}});
  CPathTrack& b = Node("b", {100, 0, 0}, "nowhere");
  CPathTrack& c = Node("c", {0, 100, 0}, "");
  ActivateServer();
  EXPECT_TRUE(ConsoleHas("Dead end link nowhere\n", 1));
  EXPECT_EQ(b.GetNext(), nullptr);
  EXPECT_EQ(b.GetPrevious(), &a);
  // The alternate link sets a back link too, so c also leads back to a.
  EXPECT_EQ(c.GetPrevious(), &a);
  EXPECT_EQ(a.GetNext(), &c);
  a.Use(nullptr, nullptr, USE_TYPE_ON, 0);
  EXPECT_EQ(a.GetNext(), &b);
  a.Use(nullptr, nullptr, USE_TYPE_ON, 0);
  EXPECT_EQ(a.GetNext(), &b);
  // Without an alternate a use disables and enables.
  b.Use(nullptr, nullptr, USE_TYPE_OFF, 0);
  EXPECT_TRUE(b.IsDisabled());
  b.Use(nullptr, nullptr, USE_TYPE_TOGGLE, 0);
  EXPECT_FALSE(b.IsDisabled());
}

// The track runs 100 units along x to b, then 100 along y to c, which flag 1 disables. The walk
// moves the position in place and returns the node that begins the segment it ended on, or null
// when the track ran out.
TEST_F(PathTest, WalkingAlongTheTrack) {
  CPathTrack& a = Node("a", {0, 0, 0}, "b");
  CPathTrack& b = Node("b", {100, 0, 0}, "c");
  CPathTrack& c = Node("c", {100, 100, 0}, "", {{"spawnflags", "1"}});
  ActivateServer();
  // With move set, 150 units from a spend 100 to reach b and drop the other 50, since c is
  // disabled. Without move the whole distance is spent, past an end in the line of the last
  // segment: 30 beyond c gives y 130.
  struct Case {
    CPathTrack* from;
    Vec3 start;
    float distance;
    bool move;
    CPathTrack* node;
    Vec3 end;
  } cases[] = {
      {&a, {0, 0, 0}, 50, true, &a, {50, 0, 0}},
      {&a, {0, 0, 0}, 0, true, &a, {0, 0, 0}},
      {&a, {0, 0, 0}, 150, true, nullptr, {100, 0, 0}},        // the disabled node ends it
      {&a, {0, 0, 0}, 150, false, &b, {100, 50, 0}},           // looking ahead walks past it
      {&c, {100, 100, 0}, 30, false, nullptr, {100, 130, 0}},  // straight on past the end
      // Backward the walk goes toward the node that begins the segment.
      {&b, {100, 0, 0}, -40, true, &a, {60, 0, 0}},
      {&a, {50, 0, 0}, -80, true, nullptr, {0, 0, 0}},
      {&a, {0, 0, 0}, -30, false, nullptr, {-30, 0, 0}},  // backward past the start
  };
  for (const Case& test : cases) {
    Vec3 position = test.start;
    EXPECT_EQ(test.from->WalkAlong(position, test.distance, test.move), test.node) << test.distance;
    EXPECT_VEC_NEAR(position, test.end, 0.001f);
  }
}

TEST_F(PathTest, RingsOfNodesInOnePlaceOrWithoutAnEndNeverHang) {
  // Nodes on one spot use up none of the 10 units, so a walk bounded by distance alone would
  // circle for ever.
  CPathTrack& a = Node("a", {0, 0, 0}, "b");
  Node("b", {0, 0, 0}, "c");
  Node("c", {0, 0, 0}, "a");
  CPathTrack& self = Node("self", {50, 0, 0}, "self");
  ActivateServer();
  Vec3 position{};
  EXPECT_EQ(a.WalkAlong(position, 10, true), nullptr);
  EXPECT_EQ(a.WalkAlong(position, -10, true), nullptr);
  position = Vec3{50, 0, 0};
  // A node that leads to itself gives a segment of zero length, and dividing by that length would
  // leave a position that is not finite.
  EXPECT_EQ(self.WalkAlong(position, 10, false), nullptr);
  EXPECT_TRUE(Finite(position));

  // The nearest node: a circle comes back to its start; a lasso never does.
  CPathTrack& p = Node("p", {0, 0, 0}, "q");
  Node("q", {100, 0, 0}, "r");
  CPathTrack& r = Node("r", {100, 100, 0}, "p");
  CPathTrack& l = Node("l", {0, 0, 0}, "m");
  Node("m", {100, 0, 0}, "n");
  Node("n", {100, 100, 0}, "m");
  ActivateServer();
  ClearRecords();
  // The height of 500 weighs the same for all three nodes, so x and y decide: r is off by 10 and
  // 20, q by 10 and 120.
  EXPECT_EQ(p.NearestNode({90, 120, 500}), &r);
  EXPECT_FALSE(ConsoleHas("Bad sequence"));
  // From l the track goes m, n, m, n and never meets l again, so a search that waits for its start
  // must give up another way; it then reports and returns null.
  EXPECT_EQ(l.NearestNode({0, 0, 0}), nullptr);
  EXPECT_TRUE(ConsoleHas("Bad sequence of path_tracks from l", 4));
}

class PlatTest : public LevelFixture {
 protected:
  // The plat's trigger field has no class name, so it is known by solid 1 and an unset classname.
  // The first match is returned, which is enough with a single plat; null means that there is no
  // field.
  EntityVars* Field() {
    for (EntitySlot* slot : Host().UsedSlots()) {
      if (slot->vars.solid == 1 && !slot->vars.classname) return &slot->vars;
    }
    return nullptr;
  }
  void StandAt(CBasePlayer& player, Vec3 origin) {
    player.m_pVars->origin = origin;
    Host().Link(player.Slot(), true);
  }
};

TEST_F(PlatTest, ALivingPlayerSendsItUpAndKeepsItThere) {
  CBasePlayer& player = Join("Ann");
  EntityVars& plat =
      Spawn("func_plat", {{"origin", "0 0 100"}, {"movesnd", "3"}, {"stopsnd", "8"}}, kPlatBrush);
  EXPECT_EQ(plat.origin, (Vec3{0, 0, 36}));  // size.z - 8 below its top
  EntityVars* field = Field();
  ASSERT_NE(field, nullptr);
  // The absolute box reaches one unit beyond the field, so 35 means that the field begins at 36,
  // the lowered plat's origin.
  EXPECT_EQ(field->absmin.z, 36 - 1);
  // A standing player's origin is 36 units above its feet, so 72 puts them on the lowered top at
  // 36, as 136 later does on the raised top at 100.
  StandAt(player, {0, 0, 72});
  RunFor(0.1);
  EXPECT_EQ(As<CBaseToggle>(plat).m_toggle_state, 2);
  EXPECT_TRUE(Played("plats/elevmove1.wav"));
  StandAt(player, {0, 0, 200});  // off the plat, clear of its way
  RunFor(0.5);
  EXPECT_EQ(plat.origin, (Vec3{0, 0, 100}));
  EXPECT_TRUE(Played("plats/talkstop1.wav"));
  // Standing in the field at the top holds it up; a dead player does not.
  for (int i = 0; i < 40; ++i) {
    StandAt(player, {0, 0, 136});
    RunFor(0.1);
  }
  EXPECT_EQ(plat.origin, (Vec3{0, 0, 100}));
  player.m_pVars->deadflag = 2;
  for (int i = 0; i < 40; ++i) {
    StandAt(player, {0, 0, 200});
    RunFor(0.1);
  }
  EXPECT_EQ(plat.origin, (Vec3{0, 0, 36}));
}

TEST_F(PlatTest, ANarrowPlatGetsAOneUnitFieldAlongItsMiddle) {
  Spawn("func_plat", {{"origin", "0 0 100"}}, kNarrowPlatBrush);
  EntityVars* field = Field();
  ASSERT_NE(field, nullptr);
  // Taking 25 units off both sides would turn x from -20..20 into 5..-5, an inverted box, so x
  // falls back to one unit from the middle, 0..1. In y there is room: -64..64 becomes -39..39.
  EXPECT_EQ(field->mins.x, 0);
  EXPECT_EQ(field->maxs.x, 1);
  EXPECT_EQ(field->mins.y, -64 + 25);
  EXPECT_EQ(field->maxs.y, 64 - 25);
}

TEST_F(PlatTest, RestoredAtTheBottomItsFieldStaysWhereItWas) {
  Spawn("func_plat", {{"origin", "0 0 100"}}, kPlatBrush);
  // Both corners are copied by value, because the restore replaces the entities. The plat rests 64
  // units below its top, so a field worked out as if it stood at the top would come back 64 units
  // too low.
  const Vec3 low = Field()->absmin;
  const Vec3 high = Field()->absmax;
  SaveAndRestore();
  ASSERT_NE(Field(), nullptr);
  EXPECT_EQ(Field()->absmin, low);
  EXPECT_EQ(Field()->absmax, high);
}

TEST_F(PlatTest, BlockedItCrushesAndTurnsBack) {
  CBasePlayer& player = Join("Ann");
  // Having a name, this plat starts at its top, so the first toggle sends it down.
  EntityVars& plat =
      Spawn("func_plat", {{"origin", "0 400 100"}, {"targetname", "lift"}}, kPlatBrush);
  const float health = player.m_pVars->health;
  UseAs(plat, USE_TYPE_TOGGLE);
  RunFor(0.2);
  Blocked(plat, *player.m_pVars);
  EXPECT_EQ(player.m_pVars->health, health - 1);
  EXPECT_TRUE(ConsoleHas("func_plat Blocked by player\n", 2));
  // State 2 is going up, 3 going down, 0 at the top and 1 at the bottom.
  EXPECT_EQ(As<CBaseToggle>(plat).m_toggle_state, 2);
  RunFor(0.5);
  EXPECT_EQ(plat.origin, (Vec3{0, 400, 100}));
  // A blocker that has already gone still turns it back.
  As<CBaseToggle>(plat).m_toggle_state = 3;
  Object(plat).Blocked(nullptr);
  EXPECT_EQ(As<CBaseToggle>(plat).m_toggle_state, 0);  // up again, where it already is
}

TEST_F(PlatTest, ATogglePlatGoesDownOnOnAndUpOnOff) {
  EntityVars& plat =
      Spawn("func_plat", {{"origin", "0 0 100"}, {"targetname", "lift"}, {"spawnflags", "1"}},
            kPlatBrush);
  // Flag 1 makes a toggle plat, which gets no field and so moves by uses alone.
  EXPECT_EQ(Field(), nullptr);
  UseAs(plat, USE_TYPE_ON);
  RunFor(1);
  EXPECT_EQ(plat.origin, (Vec3{0, 0, 36}));
  // ON at the bottom must not be taken as a flip, which would send the plat up again.
  UseAs(plat, USE_TYPE_ON);
  RunFor(1);
  EXPECT_EQ(plat.origin, (Vec3{0, 0, 36}));
  UseAs(plat, USE_TYPE_OFF);
  RunFor(1);
  EXPECT_EQ(plat.origin, (Vec3{0, 0, 100}));
  RunFor(5);  // a toggle plat stays
  EXPECT_EQ(plat.origin, (Vec3{0, 0, 100}));
}

TEST_F(PlatTest, ATurningPlatTurnsOverExactlyItsTravelTime) {
  EntityVars& plat =
      Spawn("func_platrot",
            {{"origin", "0 0 100"}, {"targetname", "lift"}, {"rotation", "90"}, {"speed", "64"}},
            kPlatBrush);
  EXPECT_EQ(plat.angles, (Vec3{0, 90, 0}));
  UseAs(plat, USE_TYPE_TOGGLE);
  // 64 units at speed 64 take 1 s, and the turn is fitted to that time. After 0.5 s, half of the
  // 90 degrees and 32 units are done, so z is 100 - 32 = 68.
  RunFor(0.5);
  EXPECT_VEC_NEAR(plat.angles, (Vec3{0, 45, 0}), 0.01f);
  EXPECT_VEC_NEAR(plat.origin, (Vec3{0, 0, 68}), 0.01f);
  RunFor(0.6);
  EXPECT_EQ(plat.angles, Vec3{});
  EXPECT_EQ(plat.origin, (Vec3{0, 0, 36}));
}

class TrainTest : public LevelFixture {
 protected:
  void Corners(const std::vector<Keys>& corners) {
    for (const Keys& keys : corners) Spawn("path_corner", keys);
  }
};

// A key of 0 counts as unset and gives 0.85, so it does not silence a mover; a negative value
// does, as it is clamped to 0.
TEST_F(TrainTest, AVolumeOfZeroIsTheDefaultAndAnyVolumeIsKeptToZeroToOne) {
  struct Case {
    const char* key;
    float volume;
  } cases[] = {{"0", 0.85f}, {"0.4", 0.4f}, {"-0.5", 0}, {"3", 1}};
  for (const Case& c : cases) {
    for (const char* class_name : {"func_plat", "func_train"}) {
      EntityVars& mover = Spawn(class_name, {{"volume", c.key}}, kTrainBrush);
      EXPECT_FLOAT_EQ(As<CBasePlatTrain>(mover).m_volume, c.volume) << class_name << " " << c.key;
    }
  }
}

TEST_F(TrainTest, ANamedTrainWaitsForItsUseStopsWhenUsedAndResumes) {
  Corners({{{"targetname", "c1"}, {"origin", "0 0 100"}, {"target", "c2"}},
           {{"targetname", "c2"}, {"origin", "200 0 100"}, {"target", "c3"}},
           {{"targetname", "c3"}, {"origin", "200 200 100"}}});
  EntityVars& train = Spawn(
      "func_train",
      {{"targetname", "t"}, {"target", "c1"}, {"speed", "100"}, {"movesnd", "1"}, {"stopsnd", "1"}},
      kTrainBrush);
  // Activation puts the train on its first corner, so the corners are spawned before it.
  ActivateServer();
  EXPECT_EQ(train.origin, (Vec3{0, 0, 100}));
  RunFor(2);
  EXPECT_EQ(train.origin, (Vec3{0, 0, 100}));
  UseAs(train, USE_TYPE_TOGGLE);
  RunFor(1);
  EXPECT_VEC_NEAR(train.origin, (Vec3{100, 0, 100}), 0.01f);
  UseAs(train, USE_TYPE_TOGGLE);  // stops at once
  RunFor(1);
  EXPECT_VEC_NEAR(train.origin, (Vec3{100, 0, 100}), 0.01f);
  EXPECT_TRUE(Played("plats/bigstop1.wav"));
  UseAs(train, USE_TYPE_TOGGLE);  // heads for the corner it was going to
  RunFor(0.5);
  EXPECT_VEC_NEAR(train.origin, (Vec3{150, 0, 100}), 0.01f);
  // 50 units are left to c2 and 200 more to c3, which is 2.5 s at speed 100, so 2.7 s leaves 0.2 s
  // to spare.
  RunFor(2.7);
  EXPECT_EQ(train.origin, (Vec3{200, 200, 100}));
  // No corner after the last: it stays.
  RunFor(1);
  EXPECT_EQ(train.origin, (Vec3{200, 200, 100}));
}

TEST_F(TrainTest, CornersWaitFireTeleportAndSetTheSpeedOfTheNextLeg) {
  EntityVars& passed = Counter("passed");
  // Flag 4 fires the message once, 2 makes the train jump to the corner, and 1 holds it there
  // until a use.
  Corners({{{"targetname", "c1"}, {"origin", "0 0 100"}, {"target", "c2"}, {"speed", "200"}},
           {{"targetname", "c2"},
            {"origin", "200 0 100"},
            {"target", "c3"},
            {"wait", "2"},
            {"message", "passed"},
            {"spawnflags", "4"}},
           {{"targetname", "c3"}, {"origin", "200 500 100"}, {"target", "c4"}, {"spawnflags", "2"}},
           {{"targetname", "c4"}, {"origin", "0 500 100"}, {"target", "c1"}, {"spawnflags", "1"}}});
  EntityVars& train = Spawn("func_train", {{"target", "c1"}, {"speed", "100"}}, kTrainBrush);
  ActivateServer();
  RunFor(0.1);   // the start
  // The 200 units take 1 s at c1's speed of 200; at the train's own 100 it would be about half
  // way.
  RunFor(1.05);  // c1's speed applies on the leg that leaves c1
  EXPECT_EQ(train.origin, (Vec3{200, 0, 100}));
  EXPECT_EQ(Log(passed).count, 1);
  // The train reached c2 about 1.1 s in, so the 2 s wait ends near 3.1 s: this check falls at 2.95
  // s and the next one at 3.25 s.
  RunFor(1.8);
  EXPECT_EQ(train.origin, (Vec3{200, 0, 100}));
  RunFor(0.3);  // the wait is over: it jumps to c3 and sets off for c4
  EXPECT_EQ(train.origin.y, 500);
  EXPECT_LT(train.origin.x, 200);
  RunFor(1.2);
  EXPECT_EQ(train.origin, (Vec3{0, 500, 100}));  // c4 holds it until it is used
  RunFor(3);
  EXPECT_EQ(train.origin, (Vec3{0, 500, 100}));
  UseAs(train, USE_TYPE_TOGGLE);
  // At speed 200 the 500 units to c1 take 2.5 s and the leg to c2 another 1 s, so the train passes
  // c2 a second time within these 4 s.
  RunFor(4);
  EXPECT_EQ(Log(passed).count, 1);  // fire once
}

TEST_F(TrainTest, ARingOfTeleportCornersWithoutWaitsNeverOverflows) {
  Corners({{{"targetname", "r1"}, {"origin", "0 0 100"}, {"target", "r2"}, {"spawnflags", "2"}},
           {{"targetname", "r2"}, {"origin", "100 0 100"}, {"target", "r3"}, {"spawnflags", "2"}},
           {{"targetname", "r3"}, {"origin", "0 100 100"}, {"target", "r1"}, {"spawnflags", "2"}}});
  // A jump takes no time and no corner waits, so one arrival leads straight to the next. Nested
  // calls would use up the stack; the run must return and leave a finite origin.
  EntityVars& train = Spawn("func_train", {{"target", "r1"}}, kTrainBrush);
  Corners({{{"targetname", "s1"}, {"origin", "0 0 300"}, {"target", "s2"}},
           {{"targetname", "s2"}, {"origin", "0 0 300"}, {"target", "s1"}}});
  // Two corners on one spot make legs of zero length, the same endless chain without the jump
  // flag.
  EntityVars& still = Spawn("func_train", {{"target", "s1"}}, kTrainBrush);
  ActivateServer();
  RunFor(2);
  EXPECT_TRUE(Finite(train.origin));
  EXPECT_EQ(still.origin, (Vec3{0, 0, 300}));
}

TEST_F(TrainTest, SavedInMidLegItArrivesOnTimeAndCrushesTwiceASecond) {
  Join("Ann");
  Corners({{{"targetname", "c1"}, {"origin", "0 0 100"}, {"target", "c2"}},
           {{"targetname", "c2"}, {"origin", "200 0 100"}}});
  Spawn("func_train", {{"targetname", "t"}, {"target", "c1"}, {"dmg", "4"}}, kTrainBrush);
  ActivateServer();
  UseAs(*Find("t"), USE_TYPE_TOGGLE);
  RunFor(0.5);
  SaveAndRestore();
  // The restore replaces the entities, so the train is found again by name.
  EntityVars& train = *Find("t");
  // At 100 units per second, 0.5 s before the save and 1 s after it make 150 units: the save must
  // cost no travel time.
  RunFor(1.0);
  EXPECT_VEC_NEAR(train.origin, (Vec3{150, 0, 100}), 0.01f);
  RunFor(0.5);
  EXPECT_EQ(train.origin, (Vec3{200, 0, 100}));

  EntityVars& player = Host().SlotAt(1)->vars;  // the restored player
  const float health = player.health;
  // Ten blocks 0.1 s apart span 0.9 s. The first one hurts and the next hit comes half a second
  // later, so two of the ten count.
  for (int i = 0; i < 10; ++i) {
    Blocked(train, player);
    RunFor(0.1);
  }
  EXPECT_EQ(player.health, health - 2 * 4);
}

class GunTargetTest : public LevelFixture {};

TEST_F(GunTargetTest, RunsUntilShotDownThenFiresOnceAndRestartsWithFullHealth) {
  EntityVars& hit = Counter("hit");
  Spawn("path_corner", {{"targetname", "g1"}, {"origin", "0 0 100"}, {"target", "g2"}});
  Spawn("path_corner", {{"targetname", "g2"}, {"origin", "300 0 100"}});
  EntityVars& target = Spawn("func_guntarget",
                             {{"target", "g1"}, {"health", "10"}, {"message", "hit"}}, kTrainBrush);
  ActivateServer();
  EXPECT_EQ(target.origin, (Vec3{0, 0, 100}));
  // The target can be hurt while it runs: takedamage is 0 before the start, 2 once it is used, and
  // 0 again after the last corner.
  EXPECT_EQ(target.takedamage, 0);
  UseAs(target, USE_TYPE_OFF);  // off while off: nothing
  EXPECT_EQ(target.takedamage, 0);
  UseAs(target, USE_TYPE_TOGGLE);
  EXPECT_EQ(target.takedamage, 2);
  RunFor(1.0);  // to g1, where it is, then toward g2
  RunFor(1.0);
  // This is a copy, since target is a live reference and its origin would later be compared with
  // itself.
  const Vec3 where = target.origin;
  EXPECT_GT(where.x, 0);
  // The first hit leaves 10 - 6 = 4 health. The second goes below zero, so health is held at 0,
  // the target stops and its message fires. The third finds it down and must not fire again.
  Object(target).TakeDamage(nullptr, nullptr, 6, 2);
  Object(target).TakeDamage(nullptr, nullptr, 6, 2);
  Object(target).TakeDamage(nullptr, nullptr, 6, 2);
  EXPECT_EQ(target.health, 0);
  EXPECT_EQ(Log(hit).count, 1);
  RunFor(1);
  EXPECT_EQ(target.origin, where);
  UseAs(target, USE_TYPE_ON);
  EXPECT_EQ(target.health, 10);
  RunFor(3);
  EXPECT_EQ(target.origin, (Vec3{300, 0, 100}));
  EXPECT_EQ(target.takedamage, 0);  // at the last corner it stops
}

}  // namespace
}  // namespace level_test
