// Trigger volumes as a map maker sees them: what fires them, how often, what they do to what
// enters them.
#include <gtest/gtest.h>

#include "player/game_rules.h"
#include "tests/level_triggers/level_fixture.h"

namespace {

using level_test::Cube;
using level_test::Uses;
using wf_test::Keys;

// Volume() is built from this point, so a move to it brings a player into touch with whichever
// triggers stand there.
constexpr Vec3 kInside{300, 0, 36};
constexpr Vec3 kOutside{-300, 0, 36};

class TriggerVolumeTest : public level_test::LevelFixture {
 protected:
  host::Box Volume() { return Cube(kInside, 64); }
};

TEST_F(TriggerVolumeTest, OnceFiresOnceAndIsGoneSoonAfter) {
  Target("door");
  CBasePlayer& alice = Join("alice");
  EntityVars& once = Spawn("trigger_once", {{"target", "door"}}, Volume());
  EXPECT_NE(once.effects & 0x80, 0);  // not drawn
  // No frame runs between the two moves, so the second finds the trigger still in place. One
  // recorded use therefore shows that the trigger refuses the second touch itself, not that it had
  // already gone.
  MoveTo(*alice.m_pVars, kInside);
  MoveTo(*alice.m_pVars, kInside);
  ASSERT_EQ(UsesOf("door").size(), 1u);
  EXPECT_EQ(UsesOf("door")[0].activator, alice.EntityIndex());
  EXPECT_EQ(UsesOf("door")[0].type, USE_TYPE_TOGGLE);
  // Removal comes later than the firing, so time has to pass before the entity can be checked for.
  RunFor(0.2);
  EXPECT_FALSE(Exists(once));
}

TEST_F(TriggerVolumeTest, MultipleFiresAtMostOncePerWaitAndShowsItsMessage) {
  Target("door");
  CBasePlayer& alice = Join("alice");
  Spawn("trigger_multiple", {{"target", "door"}, {"wait", "1"}, {"message", "Welcome"}}, Volume());
  // Joining and spawning may have left records. Clearing them ties the first HudText below to the
  // trigger.
  ClearRecords();
  // A frame is a tenth of a second, so the touches fall at 0, 0.1 and so on up to 2.4 seconds. The
  // next firing would be due at 3 seconds, after the loop ends.
  for (int i = 0; i < 25; ++i) {
    MoveTo(*alice.m_pVars, kInside);
    RunFrames(1);
  }
  EXPECT_EQ(UsesOf("door").size(), 3u);  // at 0, 1 and 2 seconds
  ASSERT_FALSE(Sent("HudText", alice.EntityIndex()).empty());
  EXPECT_EQ(TextOf(Sent("HudText", alice.EntityIndex())[0]), "Welcome");
}

TEST_F(TriggerVolumeTest, WhoFiresAMultipleTriggerFollowsItsFlags) {
  Target("door");
  EntityVars& monster = Spawn("test_target", {{"targetname", "monster"}});
  // The plain test target plays the monster; the same bit is set wherever a test here needs one.
  monster.flags |= 0x20;
  CBasePlayer& alice = Join("alice");
  struct Case {
    const char* flags;
    bool player_fires;
    bool monster_fires;
  };
  // The flags combine as bits: 1 lets monsters in and 2 shuts players out. So 0 is players only, 2
  // alone leaves nobody of the two, and 3 leaves the monster.
  for (const Case& c : {Case{"0", true, false}, Case{"1", true, true}, Case{"2", false, false},
                        Case{"3", false, true}}) {
    const Keys keys = {{"target", "door"}, {"spawnflags", c.flags}};
    Uses().clear();
    // A trigger_once is used up by firing, so each touch gets a fresh one. Those that did not fire
    // stay in the map, which is harmless because Touch names the trigger it means.
    Touch(Spawn("trigger_once", keys, Volume()), *alice.m_pVars);
    EXPECT_EQ(UsesOf("door").size(), c.player_fires ? 1u : 0u) << c.flags;
    Uses().clear();
    Touch(Spawn("trigger_once", keys, Volume()), monster);
    EXPECT_EQ(UsesOf("door").size(), c.monster_fires ? 1u : 0u) << c.flags;
  }
}

TEST_F(TriggerVolumeTest, CounterCountsDownAloudAndFiresOnce) {
  Target("door");
  CBasePlayer& alice = Join("alice");
  EntityVars& counter = Spawn("trigger_counter", {{"target", "door"}, {"count", "3"}});
  ClearRecords();
  // Traced from 3: the first use leaves 2, the second leaves 1, the third completes the sequence
  // and fires. The fourth adds neither text nor a use.
  for (int i = 0; i < 4; ++i) Use(counter, alice.m_pVars);
  EXPECT_EQ(ConsoleText(kConsoleNotice),
            "Only 2 more to go...Only 1 more to go...Sequence completed!");
  EXPECT_EQ(UsesOf("door").size(), 1u);

  // Used without an activator it counts silently.
  EntityVars& quiet = Spawn("trigger_counter", {{"target", "door"}, {"count", "2"}});
  ClearRecords();
  // Goes to the entity's use entry directly in order to hand over a null activator, which leaves
  // nobody to show the messages to.
  Host().Entries().HandleUse(quiet.containing_slot, nullptr);
  Host().Entries().HandleUse(quiet.containing_slot, nullptr);
  EXPECT_EQ(ConsoleText(kConsoleNotice), "");
  // ClearRecords leaves the recorded uses alone, so this is a running total: one from the first
  // counter and one from this one. It must still be 2 after the next counter, which has not
  // reached zero.
  EXPECT_EQ(UsesOf("door").size(), 2u);

  // The count is a number, of which the whole part counts: ten, so nine are left.
  EntityVars& ten = Spawn("trigger_counter", {{"target", "door"}, {"count", "1e1"}});
  ClearRecords();
  Use(ten, alice.m_pVars);
  // With nine left the text carries no number, unlike the texts for two and one above.
  EXPECT_EQ(ConsoleText(kConsoleNotice), "There are more to go...");
  EXPECT_EQ(UsesOf("door").size(), 2u);

  // A count at the lowest integer stays there and never fires.
  Target("gate");
  // Counting down from here would overflow. A wrap to 2147483647 would look like a large count
  // still to go and print a message, so the empty console below rules that out too. The separate
  // target keeps the door's total out of the check.
  EntityVars& lowest = Spawn("trigger_counter", {{"target", "gate"}, {"count", "-2147483648"}});
  ClearRecords();
  for (int i = 0; i < 2; ++i) Use(lowest, alice.m_pVars);
  EXPECT_TRUE(UsesOf("gate").empty());
  EXPECT_EQ(ConsoleText(kConsoleNotice), "");
}

TEST_F(TriggerVolumeTest, HurtTakesHalfItsDamageEveryHalfSecondAndNegativeHeals) {
  CBasePlayer& alice = Join("alice");
  EntityVars& v = *alice.m_pVars;
  EntityVars& hurt = Spawn("trigger_hurt", {{"damage", "20"}}, Volume());
  v.health = 100;
  // Damage 20 means 10 per half second. The touch at 0 takes health from 100 to 90 and the four up
  // to 0.4 seconds do nothing; the touch after the loop comes at 0.5 and takes the next 10.
  for (int i = 0; i < 5; ++i) {  // 0.5 s of touches, every frame
    Touch(hurt, v);
    RunFrames(1);
  }
  EXPECT_EQ(v.health, 90);
  Touch(hurt, v);
  EXPECT_EQ(v.health, 80);

  EntityVars& heal = Spawn("trigger_hurt", {{"damage", "-20"}}, Volume());
  // No time has passed since the last hurt, but this volume is a separate entity with its own
  // wait. Half of -20 gives back 10, from 80 to 90, which stays below the starting 100.
  Touch(heal, v);
  EXPECT_EQ(v.health, 90);
}

TEST_F(TriggerVolumeTest, HurtStartsOffWhenAskedAndIsSwitchedByUse) {
  EntityVars& hurt = Spawn(
      "trigger_hurt", {{"damage", "20"}, {"spawnflags", "2"}, {"targetname", "fire"}}, Volume());
  EXPECT_EQ(hurt.solid, 0);
  // Read just before the use, since only the rise matters. Switching on has to ask for a new round
  // of touches, or somebody already standing still inside could go unnoticed.
  const float retouch = Globals().retouch_count;
  Use(hurt);
  EXPECT_EQ(hurt.solid, 1);
  EXPECT_EQ(Globals().retouch_count, retouch + 1);
  Use(hurt);
  EXPECT_EQ(hurt.solid, 0);
}

class MultiplayerHurtTest : public TriggerVolumeTest {
 protected:
  // The setting has to be in place before the map starts, because the rules are chosen then. The
  // test asserts that they came out as multiplayer before relying on it.
  void BeforeMap() override {
    TriggerVolumeTest::BeforeMap();
    Globals().deathmatch = 1;
  }
};

TEST_F(MultiplayerHurtTest, TwoPlayersInOneVolumeAreBothHurtEveryHalfSecond) {
  ASSERT_TRUE(g_pGameRules->IsMultiplayer());
  CBasePlayer& alice = Join("alice");
  CBasePlayer& bob = Join("bob");
  alice.m_pVars->health = bob.m_pVars->health = 100;
  EntityVars& hurt = Spawn("trigger_hurt", {{"damage", "20"}}, Volume());
  // Each player is due at 0 and at 0.5 seconds, so each loses 10 twice. Alice touches first in
  // every frame: with one wait shared by both players she would use it up each time and Bob would
  // stay at 100.
  for (int i = 0; i < 10; ++i) {  // one second, both touching every frame
    Touch(hurt, *alice.m_pVars);
    Touch(hurt, *bob.m_pVars);
    RunFrames(1);
  }
  EXPECT_EQ(alice.m_pVars->health, 80);
  EXPECT_EQ(bob.m_pVars->health, 80);
}

TEST_F(TriggerVolumeTest, MonsterJumpTossesTheFirstMonsterAndSwitchesOff) {
  EntityVars& jump =
      Spawn("trigger_monsterjump", {{"angles", "0 90 0"}, {"speed", "999"}}, Volume());
  EntityVars& monster = Spawn("test_target", {{"origin", "300 0 36"}});
  monster.flags |= 0x20 | 0x200;
  Touch(jump, monster);
  EXPECT_NEAR(monster.velocity.x, 0, 1e-3);
  // Yaw 90 turns the throw from x to y. The result is 200 along and 150 up, so the speed key of
  // 999 has no effect on it.
  EXPECT_NEAR(monster.velocity.y, 200, 1e-3);
  EXPECT_NEAR(monster.velocity.z, 150, 1e-3);
  EXPECT_EQ(monster.flags & 0x200, 0);
  // The monster started at 36 and is raised by one unit, so that it leaves the floor.
  EXPECT_EQ(monster.origin.z, 37);
  // The volume is not switched off within the touch itself but shortly after, so frames must run
  // first.
  RunFrames(2);
  EXPECT_EQ(jump.solid, 0);
}

TEST_F(TriggerVolumeTest, PushOnceAddsItsVelocityAndDisappears) {
  EntityVars& push =
      Spawn("trigger_push", {{"angles", "0 0 0"}, {"speed", "300"}, {"spawnflags", "1"}}, Volume());
  EntityVars& crate = Spawn("test_target", {{"origin", "300 0 36"}});
  crate.movetype = 6;  // tossed
  crate.solid = 2;
  crate.flags |= 0x200;
  // The push is level, so this small upward speed is what makes the sum rise and clears the bit
  // set above.
  crate.velocity = Vec3{0, 0, 10};
  Touch(push, crate);
  EXPECT_NEAR(crate.velocity.x, 300, 1e-3);  // no angles: yaw 360, along x
  EXPECT_EQ(crate.flags & 0x200, 0);         // it rises
  RunFrames(1);
  EXPECT_FALSE(Exists(push));
}

TEST_F(TriggerVolumeTest, PushEveryFrameSetsTheBaseVelocity) {
  EntityVars& push = Spawn("trigger_push", {{"angles", "0 90 0"}}, Volume());
  CBasePlayer& alice = Join("alice");
  EntityVars& v = *alice.m_pVars;
  // The bit marks a base velocity in use. Cleared, the first touch sets 100 afresh; the touch then
  // sets the bit, so the second adds 100 to 100. No frame may run between them.
  v.flags &= ~0x400000;
  Touch(push, v);
  EXPECT_NEAR(v.basevelocity.y, 100, 1e-3);  // speed 0 became 100
  EXPECT_NE(v.flags & 0x400000, 0);
  Touch(push, v);
  EXPECT_NEAR(v.basevelocity.y, 200, 1e-3);  // added to the base velocity in use
}

TEST_F(TriggerVolumeTest, TeleportPutsAPlayerAtTheDestinationFacingItsWay) {
  CBasePlayer& alice = Join("alice");
  EntityVars& v = *alice.m_pVars;
  Spawn("info_teleport_destination",
        {{"targetname", "there"}, {"origin", "-500 40 100"}, {"angles", "0 180 0"}});
  EntityVars& teleport = Spawn("trigger_teleport", {{"target", "there"}}, Volume());
  // Gives the player some speed, so that the zero velocity checked below is the teleport's doing.
  v.velocity = Vec3{100, 0, 0};
  Touch(teleport, v);
  EXPECT_EQ(v.origin.x, -500);
  // The origin lies above the feet by -mins.z, so the feet end up one unit above the destination.
  // With a mins.z of -36 the height would be 100 + 36 + 1 = 137.
  EXPECT_EQ(v.origin.z, 100 - v.mins.z + 1);
  EXPECT_EQ(v.angles.y, 180);
  EXPECT_EQ(v.v_angle.y, 180);
  // Without this the client would keep its own view angles and the player would not face the new
  // way.
  EXPECT_EQ(v.fixangle, 1);
  EXPECT_TRUE(v.velocity.IsZero());

  // Monsters need the flag; a volume whose destination is missing does nothing.
  EntityVars& monster = Spawn("test_target", {{"origin", "300 0 36"}});
  monster.flags |= 0x20;
  Touch(teleport, monster);
  EXPECT_EQ(monster.origin.x, 300);
  EntityVars& nowhere = Spawn("trigger_teleport", {{"target", "missing"}}, Volume());
  // Alice still stands where the first teleport put her, so an unchanged x means that nothing
  // happened.
  Touch(nowhere, v);
  EXPECT_EQ(v.origin.x, -500);
}

TEST_F(TriggerVolumeTest, GravityAutosaveAndEndSection) {
  CBasePlayer& alice = Join("alice");
  EntityVars& gravity = Spawn("trigger_gravity", {{"gravity", "0.25"}}, Volume());
  Touch(gravity, *alice.m_pVars);
  EXPECT_EQ(alice.m_pVars->gravity, 0.25f);

  EntityVars& save = Spawn("trigger_autosave", {}, Volume());
  // Both touches come in the same moment, so the trigger has to disarm itself during the first.
  Touch(save, *alice.m_pVars);
  Touch(save, *alice.m_pVars);
  EXPECT_EQ(CountOf("autosave\n"), 1);

  EntityVars& end = Spawn("trigger_endsection",
                          {{"section", "_oem_end_training"}, {"spawnflags", "1"}}, Volume());
  Touch(end, *alice.m_pVars);  // use only
  EXPECT_FALSE(CallsHave("EndSection"));
  // The use also shows that the section name is good, so the touch was ignored because of the
  // flag.
  Use(end, alice.m_pVars);
  EXPECT_TRUE(CallsHave("EndSection _oem_end_training"));
}

TEST_F(TriggerVolumeTest, CdAudioPlaysItsTrackOnceAndRefusesBadTracks) {
  Join("alice");
  EntityVars& cd = Spawn("trigger_cdaudio", {{"health", "7"}}, Volume());
  Use(cd);
  EXPECT_EQ(Records().client_commands.size(), 1u);
  // The track comes from the health key and is padded to three places, hence the run of blanks.
  EXPECT_EQ(Records().client_commands[0], "1 cd play   7\n");
  RunFrames(1);
  EXPECT_FALSE(Exists(cd));

  EntityVars& bad = Spawn("target_cdaudio", {{"health", "31"}});
  Use(bad);
  EXPECT_TRUE(ConsoleHas("TriggerCDAudio - Track 31 out of range\n", kConsoleNotice));

  // With no radius it plays only when used.
  EntityVars& pause = Spawn("target_cdaudio", {{"health", "-1"}, {"origin", "64 32 36"}});
  // Longer than the 1.5 seconds in which the one with a radius plays and vanishes unused, so still
  // existing here means that it really waits for a use.
  RunFor(2);
  EXPECT_TRUE(Exists(pause));
  EntityVars& near =
      Spawn("target_cdaudio", {{"health", "-1"}, {"radius", "128"}, {"origin", "64 32 36"}});
  RunFor(1.5);
  EXPECT_FALSE(Exists(near));
  EXPECT_EQ(Records().client_commands.back(), "1 cd pause\n");
}

}  // namespace
