/*
 * Drives three kinds of turret through their whole cycle: off, deploying, searching, shooting,
 * retiring, and dying. Most tests loop over a table of kinds or cases, spawning a fresh turret
 * each round and removing it at the end, with one long-lived player moved about as target or
 * attacker. Progress is followed by the name of the turret's current think function, while the
 * recorded sounds and effects show what it did meanwhile. Those records pile up until they are
 * cleared, so a round has to clear them before the next one counts anything.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "entity/sound.h"
#include "entity/temp_entity.h"
#include "monsters/combat.h"
#include "monsters/damage_links.h"
#include "tests/level_creatures/creature_fixture.h"

namespace creatures_test {
namespace {

// The values are indices into the sequence list of TurretModel and are compared with an entity's
// sequence field, so the two orders must stay the same.
enum Anim : int { kRetracted = 0, kFire = 1, kSpin = 2, kDeploying = 3, kRetiring = 4, kDying = 5 };

// A turret's model: its six sequences (deploy, retire and death take a second), a yaw and a
// pitch controller, and the gun, wreck and eye attachments. The gun sits at the turret's gun
// height, where it aims from, so that a shot aimed at a player can reach it.
host::ModelDescription TurretModel(const char* name, float gun_height) {
  host::ModelDescription model;
  model.name = name;
  model.mins = {-16, -16, -16};
  model.maxs = {16, 16, 16};
  model.sequences = {
      Sequence("idle1", 0, true, 1), Sequence("fire", 0, true, 2), Sequence("spin", 0, true, 11),
      Sequence("deploy", 0, false),  Sequence("retire", 0, false), Sequence("die", 0, false),
  };
  // The first entry is the yaw and the second the pitch; the search test reads the yaw back as
  // controller[0].
  model.controllers = {{0, 0x20, -180, 180}, {1, 0x08, -90, 90}};
  model.attachments = {{24, 0, gun_height}, {0, 0, 16}, {0, 0, 8}};
  return model;
}

// What tells the three classes apart in a test.
struct Kind {
  // Plain C text, so compare it by content as IsSentry does and not by pointer.
  const char* class_name;
  std::vector<std::string> shots;  // the samples of one shot
  // SpawnTurret adds this to the height it is given. The full-height test also uses it to tell a
  // floor turret (16) from a sentry (64), so changing a value here changes what that test expects.
  float z;                         // of the origin, for a box that stands on the floor
  float health;
};

const Kind kTurret{"monster_turret", {"turret/tu_fire1.wav"}, 16, 50};
const Kind kMini{
    "monster_miniturret", {"weapons/hks1.wav", "weapons/hks2.wav", "weapons/hks3.wav"}, 16, 40};
const Kind kSentry{
    "monster_sentry", {"weapons/hks1.wav", "weapons/hks2.wav", "weapons/hks3.wav"}, 64, 40};
// Copies the three kinds above, which works because globals within one file are initialised from
// top to bottom; keep the table below them.
const Kind kKinds[] = {kTurret, kMini, kSentry};

bool IsSentry(const Kind& kind) { return std::string(kind.class_name) == kSentry.class_name; }

class TurretTest : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    AddModel(TurretModel("models/turret.mdl", 12.75f));
    AddModel(TurretModel("models/miniturret.mdl", 12.75f));
    AddModel(TurretModel("models/sentry.mdl", 48));
    host::ModelDescription flare;
    flare.name = "sprites/flare3.spr";
    AddModel(flare);
    host::ModelDescription lamp;
    lamp.name = "sprites/lamp.spr";
    AddModel(lamp);
  }

  // The position given is the floor under the turret: a height of 400 puts a miniturret's origin
  // at 416. Half a second has already passed when this returns, so time counted by a test starts
  // after it.
  EntityVars& SpawnTurret(const Kind& kind, Vec3 at, const wf_test::Keys& keys = {}) {
    EntityVars& turret = SpawnAt(kind.class_name, {at.x, at.y, at.z + kind.z}, 0, keys);
    RunFor(0.5);  // it initialises
    return turret;
  }
  // A player that stands a long fight.
  EntityVars& Target(Vec3 origin) {
    EntityVars& player = AddPlayer(origin);
    player.health = 100000;
    return player;
  }
  // Moves the test's one player and makes it whole again.
  void Place(EntityVars& player, Vec3 origin) {
    UTIL_SetOrigin(&player, origin);
    player.health = 100000;
  }
  void Remove(EntityVars& vars) {
    UTIL_MarkForRemoval(&EntityOf(vars));
    // The entity is only marked above; it takes a frame to go. The records are cleared last so
    // that nothing from that frame leaks into the next round.
    RunFrames(1);
    ClearRecords();
  }
  // Adds up all shot samples recorded since the last clearing. The result is a running total, so a
  // test that wants to show silence compares two readings.
  int Shots(const Kind& kind) {
    int count = 0;
    for (const std::string& sample : kind.shots) count += CountPlayed(sample);
    return count;
  }
  // Runs until the turret thinks the named think, for at most the time; whether it got there.
  bool RunUntilThink(EntityVars& turret, const std::string& think, double seconds) {
    // Looks before it runs a frame, so a turret that is already there costs no time; 2 seconds
    // allow about twenty frames. A think that comes and goes within one frame is not noticed.
    for (double t = 0; t < seconds; t += 0.1) {
      if (ThinkName(turret) == think) return true;
      RunFrames(1);
    }
    return ThinkName(turret) == think;
  }
  // Gives the newest record of the sample, or null if there is none. The pointer leads into the
  // record list, so read it before running more frames or clearing.
  const host::SoundRecord* LastSound(const std::string& sample) {
    const host::SoundRecord* last = nullptr;
    for (const host::SoundRecord& sound : Sounds()) {
      if (sound.sample == sample) last = &sound;
    }
    return last;
  }
};

TEST_F(TurretTest, EachTurretDeploysWhenUsedThenTracksAndShootsAPlayer) {
  EntityVars& player = Target({0, 400, 36});
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.class_name);
    // The turret faces yaw 0 along +x and the player stands at +y, so the gun has to turn a
    // quarter circle before it can hit.
    Place(player, {0, 400, 36});  // off to its left
    EntityVars& turret = SpawnTurret(kind, {0, 0, 0});
    RunFor(2);
    EXPECT_EQ(turret.sequence, kRetracted) << "a turret that is off ignores players";
    EXPECT_EQ(Shots(kind), 0);

    Use(turret, &player);
    RunFrames(2);
    EXPECT_EQ(turret.sequence, kDeploying);
    const host::SoundRecord* deploy = LastSound("turret/tu_deploy.wav");
    ASSERT_NE(deploy, nullptr);
    EXPECT_EQ(deploy->channel, CHAN_BODY);
    EXPECT_FLOAT_EQ(deploy->volume, 0.5f);
    EXPECT_TRUE(RunUntilThink(turret, "CBaseTurret::ActiveThink", 2));
    // A floor turret rises from 16 to 32, while a sentry is 64 high both retracted and deployed.
    EXPECT_EQ(turret.maxs.z, kind.z == 16 ? 32 : 64) << "deployed to its full height";
    RunFor(4);
    EXPECT_GT(Shots(kind), 0);
    EXPECT_LT(player.health, 100000) << "it turned to the player and hit";

    // The player runs round behind it: the gun follows.
    UTIL_SetOrigin(&player, {-400, 0, 36});
    // Two seconds for the gun to come round from +y to -x; only damage done after that shows that
    // it followed.
    RunFor(2);
    float health = player.health;
    RunFor(2);
    EXPECT_LT(player.health, health);

    Use(turret, &player);
    EXPECT_TRUE(RunUntilThink(turret, "CBaseEntity::SUB_DoNothing", 10));
    EXPECT_EQ(turret.sequence, kRetracted);
    EXPECT_EQ(turret.maxs.z, kind.z) << "back to its retracted height";
    // Deploying and retiring share one sample, so the last record is the one that belongs to the
    // retiring.
    const host::SoundRecord* retire = LastSound("turret/tu_deploy.wav");
    ASSERT_NE(retire, nullptr);
    EXPECT_EQ(retire->pitch, 120) << "retiring plays the deploy sound higher";
    int shots = Shots(kind);
    RunFor(2);
    EXPECT_EQ(Shots(kind), shots);
    Remove(turret);
  }
}

// The gun's current rate is 0 until it first moves: the first sweep of a search holds the gun
// where it deployed, nothing having moved starts the rate at the base, and the next sweep turns.
TEST_F(TurretTest, TheFirstSearchSweepHoldsTheGunAndTheNextOneTurnsIt) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.class_name);
    EntityVars& turret = SpawnTurret(kind, {0, 0, 0});  // facing yaw 0, nobody about
    Use(turret);
    ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::SearchThink", 3));
    const std::uint8_t rest = turret.controller[0];
    // The think is stepped by hand, one sweep at a time. The gun rests in the middle of a yaw
    // range from -180 to 180, so a turn to the left can only raise the value here, without
    // wrapping.
    Think(turret);
    EXPECT_EQ(turret.controller[0], rest) << "the first sweep does not move the goal";
    Think(turret);
    EXPECT_GT(turret.controller[0], rest) << "the second sweeps left at the base rate";
    Remove(turret);
  }
}

TEST_F(TurretTest, TheLargeTurretSpinsItsBarrelUpBeforeItFiresAndDownBeforeItRetires) {
  EntityVars& player = Target({300, 0, 36});
  // In front of it the gun fires; steeply below a floor turret it only spins, and its barrel
  // must still wind down and fall silent.
  for (float height : {0.0f, 400.0f}) {
    SCOPED_TRACE(height);
    Place(player, {height == 0 ? 300.0f : 150.0f, 0, 36});
    // A maxsleep of 2 keeps the search short, so that the wait of 4 seconds for Retire below is
    // enough.
    EntityVars& turret = SpawnTurret(kTurret, {0, 0, height}, {{"maxsleep", "2"}});
    Use(turret, &player);
    ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::ActiveThink", 2));
    RunFor(1);
    EXPECT_TRUE(Played("turret/tu_spinup.wav"));
    // One second after deploying the barrel is still winding up; two more are enough to reach the
    // loop sound and, for the turret on the floor, the first shots.
    EXPECT_EQ(Shots(kTurret), 0) << "the barrel is still speeding up";
    RunFor(2);
    const host::SoundRecord* loop = LastSound("turret/tu_active2.wav");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->channel, CHAN_STATIC);
    EXPECT_EQ(Shots(kTurret) > 0, height == 0);

    // Gone, below the floor where the gun cannot point: searching, then the barrel spins
    // down, and only then it retires.
    UTIL_SetOrigin(&player, {150, 0, -2000});
    // Drops the record of the loop being started, so that the last tu_active2 record found below
    // can only be the one that stops it.
    ClearRecords();
    EXPECT_TRUE(RunUntilThink(turret, "CBaseTurret::Retire", 4));
    EXPECT_TRUE(RunUntilThink(turret, "CBaseEntity::SUB_DoNothing", 12));
    const host::SoundRecord* stop = LastSound("turret/tu_active2.wav");
    ASSERT_NE(stop, nullptr) << "the loop is stopped";
    // A sound is stopped on the channel it was started on; with another channel here the loop
    // would go on playing.
    EXPECT_EQ(stop->channel, CHAN_STATIC);
    EXPECT_EQ(stop->flags, SND_STOP);
    EXPECT_TRUE(Played("turret/tu_spindown.wav"));
    EXPECT_EQ(turret.sequence, kRetracted);
    Remove(turret);
  }
}

TEST_F(TurretTest, AnUnseenEnemyIsPursuedForHalfASecondAndOneBeyondRangeIsUnseen) {
  EntityVars& player = Target({300, 0, 36});
  for (float distance : {1100.0f, 1250.0f}) {
    SCOPED_TRACE(distance);
    Place(player, {300, 0, 36});
    EntityVars& turret = SpawnTurret(kMini, {0, 0, 0});
    Use(turret, &player);
    ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::ActiveThink", 2));
    RunFor(1);
    // Range ends between the two distances. After 0.3 s both turrets are still active; after 0.9 s
    // the half second of pursuit is over, so the player at 1250 is given up while the one at 1100
    // is still in sight.
    UTIL_SetOrigin(&player, {distance, 0, 36});
    RunFor(0.3);
    EXPECT_EQ(ThinkName(turret), "CBaseTurret::ActiveThink");
    RunFor(0.6);
    EXPECT_EQ(ThinkName(turret),
              distance < 1200 ? "CBaseTurret::ActiveThink" : "CBaseTurret::SearchThink");
    Remove(turret);
  }
}

TEST_F(TurretTest, ATurretRetiresAfterItsSleepWhichDefaultsToFifteenSeconds) {
  for (const char* sleep : {"3", "0"}) {
    SCOPED_TRACE(sleep);
    EntityVars& turret = SpawnTurret(kMini, {0, 0, 0}, {{"maxsleep", sleep}});
    Use(turret);
    ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::SearchThink", 2));
    // A sleep of 0 stands for the default of 15. The turret must still be searching half a second
    // before the end and be retiring within the second that follows, which pins the time down from
    // both sides.
    float wait = sleep[0] == '3' ? 3 : 15;
    RunFor(wait - 0.5);
    EXPECT_EQ(ThinkName(turret), "CBaseTurret::SearchThink");
    EXPECT_TRUE(Played("turret/tu_ping.wav")) << "it pings while it searches";
    EXPECT_TRUE(RunUntilThink(turret, "CBaseTurret::Retire", 1));
    Remove(turret);
  }
}

TEST_F(TurretTest, AnAutoActivatingTurretDeploysWhenItSeesAPlayer) {
  struct Case {
    int flags;
    bool deploys;
  };
  Target({300, 100, 36});
  // Bit 0x20 makes the turret watch for players by itself. Adding 0x40, as in 0x60, keeps it off
  // all the same, and with neither bit it waits to be used.
  for (Case c : {Case{0x20, true}, Case{0x60, false}, Case{0, false}}) {
    SCOPED_TRACE(c.flags);
    EntityVars& turret = SpawnTurret(kTurret, {0, 0, 0}, {{"spawnflags", std::to_string(c.flags)}});
    RunFor(2);
    EXPECT_EQ(Played("turret/tu_alert.wav"), c.deploys);
    EXPECT_EQ(turret.sequence != kRetracted, c.deploys);
    Remove(turret);
  }
}

TEST_F(TurretTest, SwitchingOffClearsAutoStartAndSwitchingOnRestoresItOnlyWithTheFlag) {
  for (int flags : {0x20, 0}) {
    SCOPED_TRACE(flags);
    EntityVars& turret =
        SpawnTurret(kMini, {0, 0, 0}, {{"spawnflags", std::to_string(flags)}, {"maxsleep", "1"}});
    Use(turret);
    ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::SearchThink", 2));
    // Used while searching, the turret switches off. It ends in SUB_DoNothing even with flag 0x20
    // set, because being switched off cancels the watching until it is switched on again.
    Use(turret);
    EXPECT_TRUE(RunUntilThink(turret, "CBaseEntity::SUB_DoNothing", 4))
        << "switched off, it does not watch for enemies";
    Use(turret);
    // Shows that the turret has really come out again. Without this wait the case without the flag
    // would still find the SUB_DoNothing left from switching off, and the last check would pass at
    // once.
    ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::SearchThink", 2));
    EXPECT_TRUE(RunUntilThink(
        turret, flags ? "CBaseTurret::AutoSearchThink" : "CBaseEntity::SUB_DoNothing", 6));
    Remove(turret);
  }
}

TEST_F(TurretTest, OffTurretsTakeATenthOfTheDamageAndASleepingSentryTakesAllAndWakes) {
  // At 2000 units the attacker is well out of range, so a sentry that deploys was woken by the hit
  // or the touch and not by seeing a player.
  EntityVars& attacker = Target({0, -2000, 36});
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.class_name);
    EntityVars& turret = SpawnTurret(kind, {0, 0, 0});
    EXPECT_EQ(Hurt(turret, attacker, 10, DMG_BULLET), 1);
    bool sentry = IsSentry(kind);
    // Of 10 points a turret that is off loses 1, going from 50 to 49 or from 40 to 39, while the
    // sentry goes from 40 to 30.
    EXPECT_FLOAT_EQ(turret.health, kind.health - (sentry ? 10 : 1));
    RunFrames(2);
    EXPECT_EQ(turret.sequence, sentry ? kDeploying : kRetracted);
    Remove(turret);
  }
  // A touch wakes a sentry too, without hurting it.
  EntityVars& sentry = SpawnTurret(kSentry, {0, 0, 0});
  Touch(sentry, attacker);
  RunFrames(2);
  EXPECT_EQ(sentry.sequence, kDeploying);
  EXPECT_FLOAT_EQ(sentry.health, 40);
}

TEST_F(TurretTest, TwoArmourHitsInOneFrameMakeOneRicochetBarTheOneInEleven) {
  EntityVars& attacker = Target({0, -2000, 36});
  struct Case {
    host::RandomMode odds;
    int ricochets;
  };
  for (Case c : {Case{host::RandomMode::kHighest, 1}, Case{host::RandomMode::kLowest, 2}}) {
    EntityVars& turret = SpawnTurret(kTurret, {0, 0, 0});
    // Fixes the draw from 0 to 10, which decides whether a second hit in the same frame sparks
    // too: the highest value leaves one ricochet and the lowest gives two. The rule is set after
    // the spawn and cleared before the next one, so spawning draws freely.
    Random().SetIntRule(0, 10, c.odds);
    ClearRecords();
    TraceResult trace;
    trace.hit_group = 10;
    trace.end_pos = turret.origin;
    trace.hit_entity = turret.containing_slot;
    CBaseEntity& entity = EntityOf(turret);
    ResetPendingDamage();
    entity.TakeTraceHit(&attacker, 20, {1, 0, 0}, &trace, DMG_BULLET);
    entity.TakeTraceHit(&attacker, 20, {1, 0, 0}, &trace, DMG_BULLET);
    ApplyPendingDamage(&attacker, &attacker);
    EXPECT_EQ(TempEffects(kTeRicochet), c.ricochets);
    // Each hit of 20 is cut to 0.1, together 0.2. The turret is off and takes a tenth of that,
    // 0.02, which leaves 49.98.
    EXPECT_NEAR(turret.health, 50 - 0.2f * 0.1f, 1e-4) << "armour leaves a tenth of a point";
    Random().ClearRules();
    Remove(turret);
  }
}

TEST_F(TurretTest, EachTurretDiesInSmokeAndSparksFiresItsTargetsAndFallsQuiet) {
  EntityVars& attacker = Target({0, -2000, 36});
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.class_name);
    EntityVars& lamp = Spawn("env_sprite", {{"model", "sprites/lamp.spr"}, {"targetname", "lamp"}});
    ASSERT_EQ(lamp.effects, kEffectNoDraw);
    EntityVars& turret = SpawnTurret(kind, {0, 0, 0}, {{"target", "lamp"}});
    Use(turret);
    ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::SearchThink", 2));
    EXPECT_EQ(lamp.effects, 0) << "deploying fires the targets on";
    // Deploying has just switched the lamp on. It must be dark again here, or the check after the
    // death could not tell whether the targets were fired a second time.
    Use(lamp);  // off again
    ClearRecords();
    bool sentry = IsSentry(kind);

    // The turret is awake, so the tenth does not apply and 100 points kill any of the three kinds.
    // Health then stands at exactly 0 and not below.
    EXPECT_EQ(Hurt(turret, attacker, 100, DMG_BULLET), 0);
    EXPECT_EQ(turret.health, 0);
    EXPECT_EQ(turret.takedamage, 0);
    EXPECT_EQ(lamp.effects, 0) << "death fires them on";
    EXPECT_EQ(ThinkName(turret), sentry ? "CSentry::SentryDeath" : "CBaseTurret::TurretDeath");
    RunFor(1);
    EXPECT_EQ(turret.deadflag, 2);
    EXPECT_EQ(turret.sequence, kDying);
    EXPECT_TRUE(Played("turret/tu_die.wav") || Played("turret/tu_die2.wav") ||
                Played("turret/tu_die3.wav"));
    EXPECT_GT(TempEffects(kTeSmoke), 0);
    for (const host::MessageRecord& message : MessagesOfType(kMsgTempEntity)) {
      // All temporary effects share one message type, and the first number in the message tells
      // which effect it is.
      if (message.Integers().front() == kTeSmoke) {
        EXPECT_EQ(message.destination, 0) << "smoke goes to every client";
      }
    }
    EXPECT_GT(TempEffects(kTeSparks), 0);
    if (sentry) {
      EXPECT_EQ(turret.solid, 0) << "a dead sentry is not solid";
    }
    EXPECT_EQ(Hurt(turret, attacker, 10, DMG_BULLET), 0) << "a wreck takes no damage";
    EXPECT_EQ(turret.health, 0);

    // Four seconds after the death the 5 s are not yet over, so it still thinks; after eight both
    // the time and the one-second death sequence are past.
    RunFor(3);
    EXPECT_NE(ThinkName(turret), "") << "still smoking";
    RunFor(4);
    EXPECT_EQ(ThinkName(turret), "") << "quiet once the death has played and 5 s have passed";
    EXPECT_EQ(turret.framerate, 0);
    // The next round spawns another sprite named lamp, and the old one would be fired along with
    // it.
    UTIL_MarkForRemoval(&EntityOf(lamp));
    Remove(turret);
  }
}

TEST_F(TurretTest, ATurretWhoseEyeIsGoneStillSearchesAndDies) {
  EntityVars& attacker = Target({0, -2000, 36});
  EntityVars& turret = SpawnTurret(kTurret, {0, 0, 0});
  EntityVars* eye = FindClass("env_sprite");
  ASSERT_NE(eye, nullptr);
  // The eye is an entity of its own and can go before its turret does. Searching, pinging and
  // dying must all cope with that, and none of them may bring a new eye into being.
  UTIL_MarkForRemoval(&EntityOf(*eye));
  Use(turret);
  ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::SearchThink", 2));
  RunFor(2);
  EXPECT_TRUE(Played("turret/tu_ping.wav"));
  Hurt(turret, attacker, 100, DMG_BULLET);
  RunFor(8);
  EXPECT_EQ(ThinkName(turret), "");
  EXPECT_EQ(FindClass("env_sprite"), nullptr);
}

TEST_F(TurretTest, ABadlyHurtTurretGoesBerserkAndWrecksItself) {
  EntityVars& player = Target({400, 0, 36});
  EntityVars& turret = SpawnTurret(kMini, {0, 0, 0});
  Use(turret, &player);
  ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::ActiveThink", 2));
  // The turret is active and takes the full 31 of its 40 points, which leaves 9.
  Hurt(turret, player, 31, DMG_BULLET);
  EXPECT_FLOAT_EQ(turret.health, 9);
  // It may already have shot at the player, so only shots from its wild phase are counted.
  ClearRecords();
  RunFor(4);
  EXPECT_GT(Shots(kMini), 0) << "it fires wildly";
  EXPECT_LT(turret.health, 9) << "and hurts itself";
  EXPECT_TRUE(RunUntilThink(turret, "CBaseTurret::TurretDeath", 20));
}

TEST_F(TurretTest, AFloorTurretCannotAimSteeplyDownButACeilingTurretCan) {
  EntityVars& player = Target({150, 0, 36});  // some 65 degrees below
  for (int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    // Player and turret stand in the same places in both rounds, so the orientation alone decides
    // whether the gun can reach down far enough.
    Place(player, {150, 0, 36});
    EntityVars& turret =
        SpawnTurret(kMini, {0, 0, 400}, {{"orientation", std::to_string(orientation)}});
    Use(turret, &player);
    ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::ActiveThink", 2));
    RunFor(3);
    if (orientation == 0) {
      EXPECT_EQ(Shots(kMini), 0);
      EXPECT_EQ(player.health, 100000);
    } else {
      EXPECT_GT(Shots(kMini), 0);
      EXPECT_LT(player.health, 100000);
    }
    Remove(turret);
  }
}

TEST_F(TurretTest, EachTurretGoesOnAfterSaveAndRestore) {
  Target({300, 0, 36});
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.class_name);
    // Looked up in each round, because the save and restore of the round before makes earlier
    // references stale.
    EntityVars* player = FindClass("player");
    ASSERT_NE(player, nullptr);
    Place(*player, {300, 0, 36});
    EntityVars& turret = SpawnTurret(kind, {0, 0, 0});
    Use(turret, player);
    ASSERT_TRUE(RunUntilThink(turret, "CBaseTurret::ActiveThink", 2));
    RunFor(0.5);  // a large turret's barrel is half way up to speed
    SaveAndRestore();
    EntityVars* restored = FindClass(kind.class_name);
    EntityVars* me = FindClass("player");
    ASSERT_TRUE(restored && me);
    // The player is whole again and the records are empty, so shots and damage from before the
    // save cannot satisfy the checks below.
    Place(*me, {300, 0, 36});
    ClearRecords();
    RunFor(4);
    EXPECT_GT(Shots(kind), 0);
    EXPECT_LT(me->health, 100000);
    if (std::string(kind.class_name) == kTurret.class_name) {
      EntityVars* eye = FindClass("env_sprite");
      ASSERT_NE(eye, nullptr);
      UTIL_SetOrigin(me, {0, -3000, 36});
      ASSERT_TRUE(RunUntilThink(*restored, "CBaseTurret::SearchThink", 2));
      ClearRecords();
      // Stops at the first frame with a ping, within about two seconds, because the eye dims soon
      // afterwards and its full brightness has to be read at once.
      for (int i = 0; i < 20 && !Played("turret/tu_ping.wav"); ++i) RunFrames(1);
      EXPECT_EQ(eye->renderamt, 255) << "the restored turret still lights its eye at a ping";
      RunFrames(2);
      EXPECT_LT(eye->renderamt, 255) << "and dims it";
    }
    // Takes away an eye if there is one, so that a later round does not start with a sprite left
    // over.
    if (EntityVars* eye = FindClass("env_sprite")) UTIL_MarkForRemoval(&EntityOf(*eye));
    Remove(*restored);
  }
  // A sleeping sentry still wakes at a touch after a restore.
  SpawnTurret(kSentry, {0, 0, 0});
  SaveAndRestore();
  EntityVars* sentry = FindClass("monster_sentry");
  EntityVars* player = FindClass("player");
  ASSERT_TRUE(sentry && player);
  // Out of sight range, so only the touch can wake the sentry.
  Place(*player, {0, -2000, 36});
  Touch(*sentry, *player);
  RunFrames(2);
  EXPECT_EQ(sentry->sequence, kDeploying);
}

}  // namespace
}  // namespace creatures_test
