// The frame loop and movement: think times, pushers and their clock, falling, flying, touches,
// triggers, blocking, and the traces and moves that monsters use.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/host/probe_entity.h"
#include "tests/support/host_fixture.h"

namespace {

using host_test::ProbeLog;
using wf_test::Box;
using wf_test::HostFixture;
using wf_test::Keys;

// Runs frames over probe entities and checks where they end up and which callbacks they got. The
// probes write each think, touch and block as a line to one shared log, naming entities by slot
// index, so a test can compare both the events and their order. A test sets movetype, velocity and
// nextthink straight on the entity's variables and then lets time pass. Later tests call the
// traces, monster moves and searches directly, without needing a frame for most of them.
class HostPhysicsTest : public HostFixture {
 protected:
  // The log outlives a single test, so lines from an earlier one would otherwise show up in this
  // one's comparisons. Clearing comes after the base setup, which drops anything logged during
  // that as well.
  void SetUp() override {
    HostFixture::SetUp();
    ProbeLog().clear();
  }
  // Spawns a probe at the given origin with further keys. The distances expected below follow from
  // its box, which reaches 8 units from the origin: at rest on a floor at 0 its origin is at z 8.
  EntityVars& Probe(Vec3 origin, Keys keys = {}) {
    keys.emplace_back("origin", std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
                                    std::to_string(origin.z));
    return Spawn("host_probe", keys);
  }
  std::vector<std::string> Log() { return ProbeLog(); }
};

TEST_F(HostPhysicsTest, ThinkClearsNextThinkFirstAndRunsAtItsTime) {
  EntityVars& probe = Probe({0, 0, 0});
  probe.nextthink = float(Time() + 0.25);
  RunFor(0.2);
  EXPECT_TRUE(Log().empty());
  RunFor(0.1);
  // The clock starts at 1, so the think is due at 1.25, between the two runs' ends at 1.2 and 1.3.
  // The line shows that the probe sees its due time as the current time, and nextthink already at
  // 0. Clearing it first lets a think function schedule its successor without having that wiped
  // afterwards.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"think " + std::to_string(Index(probe)) + " @1.25 next 0"}));
  EXPECT_EQ(probe.nextthink, 0);
}

TEST_F(HostPhysicsTest, PusherMovesOnItsOwnClockOnlyWhileAThinkIsPending) {
  EntityVars& door = Probe({0, 0, 0}, {{"solidtype", "0"}});
  door.movetype = MOVETYPE_PUSH;
  door.velocity = Vec3{10, 0, 0};
  RunFor(1.0);
  EXPECT_EQ(door.origin, Vec3{});  // no think pending: it stays
  EXPECT_EQ(door.ltime, 0);

  // A pusher's think time counts on ltime, not on the server clock. At 10 units a second the door
  // covers 10 units by its think at ltime 1. The think leaves none pending, so the second half of
  // the 2 s run moves it no further.
  door.nextthink = door.ltime + 1.0f;
  RunFor(2.0);
  EXPECT_NEAR(door.origin.x, 10, 1e-4);  // never past its think
  EXPECT_NEAR(door.ltime, 1.0, 1e-5);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].rfind("think " + std::to_string(Index(door)) + " ", 0), 0u);
}

TEST_F(HostPhysicsTest, AlwaysThinkPusherThinksEveryFrameWhileAThinkIsPending) {
  // Each think schedules the next one 5 s ahead on the server clock, far past the pusher's.
  EntityVars& always = Probe({0, 0, 0}, {{"solidtype", "0"}, {"repeat", "5"}});
  EntityVars& plain = Probe({0, 0, 0}, {{"solidtype", "0"}, {"repeat", "5"}});
  for (EntityVars* door : {&always, &plain}) {
    door->movetype = MOVETYPE_PUSH;
    door->nextthink = 5;
  }
  // This bit is the one difference between the two pushers. Both have a think pending at 5, which
  // three frames do not reach, so the three lines must come from the flagged one.
  always.flags |= 0x200000;
  RunFrames(3);
  ASSERT_EQ(Log().size(), 3u);
  for (const std::string& line : Log()) {
    EXPECT_EQ(line.rfind("think " + std::to_string(Index(always)) + " ", 0), 0u);
  }
}

TEST_F(HostPhysicsTest, TossedEntityFallsAndComesToRestOnTheFloor) {
  AddFloor(0);
  EntityVars& crate = Probe({0, 0, 100});
  crate.movetype = MOVETYPE_TOSS;
  RunFor(3.0);
  EXPECT_NEAR(crate.origin.z, 8, 0.05);
  // Coming to rest is recorded in three places that must agree: the ground bit in flags,
  // groundentity, which is the world's slot for a plain floor, and a velocity of zero.
  EXPECT_TRUE(crate.flags & 0x200);
  EXPECT_EQ(crate.groundentity, Host().SlotAt(0));
  EXPECT_EQ(crate.velocity, Vec3{});
}

TEST_F(HostPhysicsTest, BouncingEntityLosesSpeedAndRests) {
  AddFloor(0);
  EntityVars& gib = Probe({0, 0, 64});
  gib.movetype = MOVETYPE_BOUNCE;
  gib.friction = 0.5f;
  gib.velocity = Vec3{0, 0, -300};
  // The gib's underside starts 56 units up and falls at 300 a second or faster, so it meets the
  // floor in under 0.19 s and is rising again when the third frame ends.
  RunFrames(3);
  EXPECT_GT(gib.velocity.z, 0);  // it came back up
  RunFor(5.0);
  EXPECT_TRUE(gib.flags & 0x200);
  EXPECT_NEAR(gib.origin.z, 8, 0.05);
}

TEST_F(HostPhysicsTest, FlyingEntitySkipsItsOwnerAndTouchesMoverFirst) {
  EntityVars& owner = Probe({0, 0, 0});
  EntityVars& target = Probe({100, 0, 0});
  EntityVars& bolt = Probe({0, 0, 0});
  // The bolt starts inside its owner's box. Without this link it would touch the owner first and
  // the log would hold further lines.
  bolt.owner = owner.containing_slot;
  bolt.movetype = MOVETYPE_FLY;
  bolt.velocity = Vec3{500, 0, 0};
  RunFor(0.3);
  std::string b = std::to_string(Index(bolt));
  std::string t = std::to_string(Index(target));
  EXPECT_EQ(Log(), (std::vector<std::string>{"touch " + b + " " + t, "touch " + t + " " + b}));
  // 500 units a second for 0.3 s would carry it to 150. The target's near face is at 92, and the
  // bolt's own half width of 8 leaves its origin at 84.
  EXPECT_NEAR(bolt.origin.x, 84, 0.05);  // stopped at the target's face
}

TEST_F(HostPhysicsTest, OtherIsNotTouchedWhenTheMoverRemovedItself) {
  EntityVars& target = Probe({100, 0, 0});
  EntityVars& bolt = Probe({0, 0, 0}, {{"removeontouch", "1"}});
  // Built before the run, while the bolt still holds its slot, since the touch removes it.
  std::string expected =
      "touch " + std::to_string(Index(bolt)) + " " + std::to_string(Index(target));
  bolt.movetype = MOVETYPE_FLYMISSILE;
  bolt.velocity = Vec3{500, 0, 0};
  RunFor(0.3);
  EXPECT_EQ(Log(), (std::vector<std::string>{expected}));
}

TEST_F(HostPhysicsTest, TriggersAreTouchedByWhatMovesIntoThem) {
  AddFloor(0);
  EntityVars& trigger = Probe({0, 0, 40}, {{"solidtype", "1"}});
  // With its origin at z 40 the trigger spans heights 0 to 80. The crate's underside starts at 92,
  // so the crate begins outside and has to fall in.
  Vec3 mins{-8, -8, -40};
  Vec3 maxs{8, 8, 40};
  g_engine.SetSize(trigger.containing_slot, &mins, &maxs);
  EntityVars& crate = Probe({0, 0, 100});
  crate.movetype = MOVETYPE_TOSS;
  RunFor(1.0);
  ASSERT_FALSE(Log().empty());
  // The trigger is named first here although the crate is what moved, the reverse of the flying
  // bolt, where the mover's touch came first.
  EXPECT_EQ(Log()[0],
            "touch " + std::to_string(Index(trigger)) + " " + std::to_string(Index(crate)));
}

TEST_F(HostPhysicsTest, PusherCarriesRidersAndIsBlockedByWhatCannotMove) {
  AddBox({-64, -64, 40}, {64, 64, 56});  // a ceiling above the lift
  std::string model = AddBrushModel({Box{{-32, -32, -8}, {32, 32, 0}, "lift"}});
  EntityVars& lift = Spawn("host_probe", {{"solidtype", "4"}, {"model", model}});
  g_engine.SetModel(lift.containing_slot, model.c_str());
  lift.movetype = MOVETYPE_PUSH;
  lift.velocity = Vec3{0, 0, 10};
  // A pusher moves only while a think is pending, so this one is set well beyond the 4 s that the
  // test runs.
  lift.nextthink = lift.ltime + 10;
  EntityVars& rider = Probe({0, 0, 8});
  rider.movetype = MOVETYPE_STEP;
  rider.flags |= 0x200;
  // The rider is placed on the lift by hand, its underside level with the lift's top at 0. The
  // ground bit and groundentity say what it stands on before a first frame could find out.
  rider.groundentity = lift.containing_slot;
  RunFor(1.0);
  EXPECT_NEAR(rider.origin.z, 18, 1e-3);
  EXPECT_NEAR(lift.origin.z, 10, 1e-3);
  RunFor(3.0);  // the rider's head meets the ceiling at 40
  EXPECT_NE(
      std::find(Log().begin(), Log().end(),
                "blocked " + std::to_string(Index(lift)) + " " + std::to_string(Index(rider))),
      Log().end());
  // The rider's top starts at 16, which leaves 24 units below the ceiling. At 10 units a second
  // that room is gone after 2.4 s, so the rest of the 4 s must not push it into the ceiling.
  EXPECT_LE(rider.origin.z + 8, 40.01);
}

TEST_F(HostPhysicsTest, FollowerKeepsItsOffsetFromTheAimEntity) {
  EntityVars& leader = Probe({10, 0, 0});
  EntityVars& follower = Probe({0, 0, 0}, {{"solidtype", "0"}});
  follower.movetype = MOVETYPE_FOLLOW;
  follower.aiment = leader.containing_slot;
  // For a follower v_angle holds the offset from the leader, not a view direction. The offset is
  // along z, which the leader's yaw of 90 leaves alone, so the expected origin is the leader's
  // plus 5 in height, while the angles are taken over as they are.
  follower.v_angle = Vec3{0, 0, 5};
  leader.angles = Vec3{0, 90, 0};
  RunFrames(1);
  EXPECT_EQ(follower.origin, (Vec3{10, 0, 5}));
  EXPECT_EQ(follower.angles, (Vec3{0, 90, 0}));
}

TEST_F(HostPhysicsTest, TracesMeetBoxesAndEntitiesAndFillTheGlobals) {
  AddBox({100, -50, -50}, {120, 50, 50}, "metal");
  EntityVars& probe = Probe({50, 0, 0});
  Host().SetHitGroup(Index(probe), 3);
  Vec3 start{0, 0, 0};
  Vec3 end{200, 0, 0};
  TraceResult trace;
  g_engine.TraceLine(&start, &end, 0, nullptr, &trace);
  EXPECT_EQ(trace.hit_entity, probe.containing_slot);
  // The probe's near face is at 50 - 8 = 42 on a line of 200 units, a fraction of 0.21.
  EXPECT_NEAR(trace.fraction, 42.0 / 200, 1e-3);
  EXPECT_EQ(trace.plane_normal, (Vec3{-1, 0, 0}));
  EXPECT_EQ(trace.hit_group, 3);
  // The module may read a trace from the globals instead of the result structure, so both must
  // hold the same hit.
  EXPECT_EQ(Globals().trace_hit_entity, probe.containing_slot);
  EXPECT_EQ(Globals().trace_hit_group, 3);

  g_engine.TraceLine(&start, &end, 1, nullptr, &trace);  // monsters ignored
  EXPECT_EQ(trace.hit_entity, Host().SlotAt(0));
  EXPECT_NEAR(trace.end_pos.x, 100, 0.05);
  EXPECT_STREQ(g_engine.TraceTextureName(Host().SlotAt(0), &start, &end), "metal");

  g_engine.TraceHull(&start, &end, 1, 1, nullptr, &trace);  // a standing player's hull
  // This hull reaches 16 units to each side, so its centre stops at 100 - 16 = 84.
  EXPECT_NEAR(trace.end_pos.x, 84, 0.05);

  Vec3 inside{110, 0, 0};
  g_engine.TraceLine(&inside, &end, 0, nullptr, &trace);
  // The box spans x 100 to 120. A line from 110 to 200 starts in it but gets out, while the one to
  // 112 below stays in it all the way, and only that counts as all solid.
  EXPECT_TRUE(trace.start_solid);
  EXPECT_FALSE(trace.all_solid);
  Vec3 nearby{112, 0, 0};
  g_engine.TraceLine(&inside, &nearby, 0, nullptr, &trace);
  EXPECT_TRUE(trace.all_solid);
  EXPECT_EQ(Globals().trace_all_solid, 1.0f);
}

TEST_F(HostPhysicsTest, ScriptedTracesAndWaterContents) {
  AddWater({-100, -100, -100}, {100, 100, 0});
  Vec3 wet{0, 0, -10};
  Vec3 dry{0, 0, 10};
  EXPECT_EQ(g_engine.PointContents(&wet), kContentsWater);
  EXPECT_EQ(g_engine.PointContents(&dry), -1);
  // Returning true makes the host take this result in place of its own trace. The globals are
  // still filled from it, so module code that reads them sees the scripted hit too.
  Host().scripted_trace = [](const host::TraceQuery&, TraceResult& result) {
    result.fraction = 0.5f;
    result.hit_group = 1;
    return true;
  };
  TraceResult trace;
  g_engine.TraceLine(&wet, &dry, 0, nullptr, &trace);
  EXPECT_EQ(trace.fraction, 0.5f);
  EXPECT_EQ(Globals().trace_fraction, 0.5f);
}

TEST_F(HostPhysicsTest, MonsterMovesWalkOnTheFloorAndStopAtWallsAndLedges) {
  AddBox({-100, -100, -16}, {100, 100, 0}, "floor");
  AddBox({60, -100, 0}, {80, 100, 100}, "wall");
  EntityVars& monster = Probe({0, 0, 40});
  monster.movetype = MOVETYPE_STEP;
  ASSERT_EQ(g_engine.DropToFloor(monster.containing_slot), 1);
  EXPECT_NEAR(monster.origin.z, 8, 0.05);
  EXPECT_TRUE(monster.flags & 0x200);

  EXPECT_EQ(g_engine.WalkMove(monster.containing_slot, 0, 16, 0), 1);
  EXPECT_NEAR(monster.origin.x, 16, 0.05);
  // From x 16 a step of 40 would put the leading face at 64, past the wall's at 60. The step of 30
  // below reaches just 54 and fits.
  EXPECT_EQ(g_engine.WalkMove(monster.containing_slot, 0, 40, 2), 0);  // into the wall
  EXPECT_EQ(Globals().trace_hit_entity, Host().SlotAt(0));
  EXPECT_EQ(g_engine.WalkMove(monster.containing_slot, 0, 30, 2), 1);  // check only
  EXPECT_NEAR(monster.origin.x, 16, 0.05);
  // The floor ends at x -100 and the step would end at -184, with nothing underneath. A walking
  // monster is refused such a move.
  EXPECT_EQ(g_engine.WalkMove(monster.containing_slot, 180, 200, 0), 0);  // off the edge

  Vec3 goal{16, 40, 8};
  // The goal is 40 units away and the step allows 100. The move must end at the goal and not
  // overshoot it.
  g_engine.MoveToward(monster.containing_slot, &goal, 100, 0);
  EXPECT_NEAR(monster.origin.y, 40, 0.05);
}

TEST_F(HostPhysicsTest, SearchesRunInSlotOrderAndEndWithTheWorld) {
  EntityVars& a = Probe({1000, 1000, 0}, {{"targetname", "t"}});
  // This probe sits in a slot between the two matches, with no targetname and 500 units from the
  // centre, so both searches have to pass over it.
  Probe({1500, 1000, 0});
  EntityVars& c = Probe({1020, 1000, 0}, {{"targetname", "t"}});
  EntitySlot* found = g_engine.FindEntityByField(nullptr, "targetname", "t");
  EXPECT_EQ(found, a.containing_slot);
  found = g_engine.FindEntityByField(found, "targetname", "t");
  EXPECT_EQ(found, c.containing_slot);
  // A finished search returns the world's slot, not null, so a loop over matches has to test for
  // the world. Passing the last match back in is what continues a search.
  EXPECT_EQ(g_engine.FindEntityByField(found, "targetname", "t"), Host().SlotAt(0));
  Vec3 centre{1000, 1000, 0};
  found = g_engine.FindEntityInSphere(nullptr, &centre, 30);
  EXPECT_EQ(found, a.containing_slot);
  EXPECT_EQ(g_engine.FindEntityInSphere(found, &centre, 30), c.containing_slot);
}

TEST_F(HostPhysicsTest, RetouchRunsTheContactsAgain) {
  EntityVars& trigger = Probe({0, 0, 0}, {{"solidtype", "1"}});
  EntityVars& crate = Probe({0, 0, 0});
  RunFrames(2);
  EXPECT_TRUE(Log().empty());  // nothing moved
  // The two probes have overlapped since they spawned, but contacts are looked for when something
  // moves. Raising the count asks for one more pass over entities at rest, and the frame that does
  // it brings the count back to 0.
  Globals().retouch_count += 1;
  RunFrames(1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"touch " + std::to_string(Index(trigger)) + " " +
                                             std::to_string(Index(crate))}));
  EXPECT_EQ(Globals().retouch_count, 0);
}

TEST_F(HostPhysicsTest, AStandInInTheClientSlotIsTheVisibleClient) {
  EntityVars& target = Probe({0, 0, 0});
  // With no one in the client slot the answer is the world, the same end value that the searches
  // use.
  EXPECT_EQ(g_engine.FindClientInVisibleSet(target.containing_slot), Host().SlotAt(0));
  EntityVars& player = SpawnInClientSlot("host_probe", {{"origin", "0 0 100"}});
  player.health = 100;
  EXPECT_EQ(Index(player), 1);
  EXPECT_EQ(g_engine.FindClientInVisibleSet(target.containing_slot), player.containing_slot);
  Host().clients_visible = false;
  EXPECT_EQ(g_engine.FindClientInVisibleSet(target.containing_slot), Host().SlotAt(0));
  player.movetype = MOVETYPE_TOSS;
  RunFrames(2);
  EXPECT_LT(player.origin.z, 100);  // it moves like any entity
  // Every entity with an object, linked through chain, ending with the world.
  int count = 0;
  for (EntitySlot* at = g_engine.EntitiesInVisibleSet(target.containing_slot);
       at != Host().SlotAt(0); at = at->vars.chain) {
    ++count;
  }
  int with_objects = 0;
  // The world has an object too but only marks the end of the chain, so it is left out of the
  // total.
  for (EntitySlot* slot : Host().UsedSlots())
    with_objects += slot->private_data && slot != Host().SlotAt(0);
  EXPECT_EQ(count, with_objects);
}

// Repeats the end-of-search checks on a host set up to return null where the tests above get the
// world's slot, for module code that expects that ending.
class NullEndTest : public HostPhysicsTest {
  host::HostOptions Options() override {
    host::HostOptions options;
    options.searches_end_with_world = false;
    return options;
  }
};

TEST_F(NullEndTest, SearchesCanEndWithNull) {
  EXPECT_EQ(g_engine.FindEntityByField(nullptr, "targetname", "none"), nullptr);
  Vec3 centre{1000, 1000, 0};
  EXPECT_EQ(g_engine.FindEntityInSphere(nullptr, &centre, 30), nullptr);
}

}  // namespace
