/*
 * Checks how scripted sequences and scripted sentences take hold of a monster, act through it and
 * release it. A script finds its actor by name, becomes the monster's Cine() and holds it in the
 * script state until its action ends, it fails or it is removed. The tests follow this over time
 * through the schedule name, the playing sequence's number and the state fields. A grunt named
 * "listener" shows whether targets fired, because being used sets its ideal state to alert.
 */
#include "monsters/scripted.h"

#include "monsters/talk_monster.h"
#include "tests/monsters/test_creatures.h"

namespace monsters_test {
namespace {

class ScriptedTest : public MonsterFixture {
 protected:
  // The base set-up has to run first, since it makes the engine, the model and the floor that the
  // player needs.
  void SetUp() override {
    MonsterFixture::SetUp();
    AddPlayer({-400, 400, 36}, 0);
  }
  // Inside this class the name hides the free function Sequence that describes a model's
  // animation.
  EntityVars& Sequence(const wf_test::Keys& keys) { return Spawn("scripted_sequence", keys); }
  // A named scene for "actor" that holds the idle animation until it is triggered.
  EntityVars& HeldScene() {
    return Sequence({{"targetname", "scene"},
                     {"m_iszEntity", "actor"},
                     {"m_iszIdle", "signal"},
                     {"m_iszPlay", "wave"}});
  }
};

// The script has no targetname, so it starts without being triggered, and without a move mode the
// actor acts where it stands. The run times sample the phases in turn: waiting, playing, released
// and removed.
TEST_F(ScriptedTest, ASequenceTakesItsMonsterPlaysAndHandsItBack) {
  EntityVars& actor = SpawnGrunt({0, 0, 0}, 0, {{"targetname", "actor"}});
  EntityVars& listener = SpawnGrunt({600, 600, 0}, 0, {{"targetname", "listener"}});
  EntityVars& script = Sequence({{"origin", "0 0 0"},
                                 {"m_iszEntity", "actor"},
                                 {"m_iszPlay", "wave"},
                                 {"target", "listener"}});
  CBaseMonster& monster = MonsterOf(actor);
  RunFor(1.25);
  EXPECT_EQ(monster.m_MonsterState, MONSTERSTATE_SCRIPT);
  EXPECT_EQ(monster.Cine(), CBaseEntity::Instance(&script));
  EXPECT_STREQ(ScheduleName(actor), "WaitForScript");
  RunFor(0.5);
  // Sequence 8 is "wave", counting from zero in GruntModel's list; inserting a sequence before it
  // there would change this number.
  EXPECT_EQ(actor.sequence, 8) << "the action plays";
  EXPECT_EQ(monster.m_scriptState, SCRIPT_PLAYING);
  RunFor(1.5);
  EXPECT_EQ(monster.Cine(), nullptr);
  EXPECT_NE(monster.m_MonsterState, MONSTERSTATE_SCRIPT);
  EXPECT_EQ(actor.movetype, MOVETYPE_STEP) << "restored after the script";
  EXPECT_EQ(MonsterOf(listener).m_IdealMonsterState, MONSTERSTATE_ALERT) << "targets fired";
  // The script removes itself a little after it lets the monster go, hence this extra time.
  RunFor(0.3);
  EXPECT_FALSE(Exists(script)) << "a sequence that does not repeat removes itself";
}

// The mark is 200 units off, two seconds at the model's walk of 100 a second. The first check
// therefore catches the actor on its way, and the second comes after it has arrived and turned to
// the script's yaw of 90.
TEST_F(ScriptedTest, AMonsterWalksToItsMarkBeforeActing) {
  EntityVars& actor = SpawnGrunt({0, 0, 0}, 0, {{"targetname", "actor"}});
  Sequence({{"origin", "200 0 0"},
            {"angles", "0 90 0"},
            {"m_iszEntity", "actor"},
            {"m_iszPlay", "wave"},
            {"m_fMoveTo", "1"}});
  CBaseMonster& monster = MonsterOf(actor);
  RunFor(1.5);
  EXPECT_STREQ(ScheduleName(actor), "WalkToScript");
  RunFor(3);
  EXPECT_NEAR(actor.origin.x, 200, 1);
  EXPECT_NEAR(actor.angles.y, 90, 1) << "it faces the sequence's way";
  // The exact moment of arrival isn't fixed, so the action may still be playing or may already be
  // over.
  EXPECT_TRUE(monster.Cine() == nullptr || monster.m_scriptState == SCRIPT_PLAYING);
}

TEST_F(ScriptedTest, ANamedSequenceHoldsItsIdleUntilTriggered) {
  EntityVars& actor = SpawnGrunt({0, 0, 0}, 0, {{"targetname", "actor"}});
  EntityVars& script = HeldScene();
  CBaseMonster& monster = MonsterOf(actor);
  // Far longer than an unnamed script needs to play and finish, so still being held shows that it
  // is waiting for its trigger.
  RunFor(5);
  EXPECT_EQ(monster.m_MonsterState, MONSTERSTATE_SCRIPT);
  // Sequence 7 is "signal" in GruntModel, which loops and can therefore be held for any length of
  // time.
  EXPECT_EQ(actor.sequence, 7) << "the idle animation";
  Use(script);
  RunFor(0.5);
  EXPECT_EQ(actor.sequence, 8);
  RunFor(1.5);
  EXPECT_EQ(monster.Cine(), nullptr);
}

TEST_F(ScriptedTest, ASequenceRemovedWhileItHoldsItsMonsterLetsItGo) {
  EntityVars& actor = SpawnGrunt({0, 0, 0}, 0, {{"targetname", "actor"}});
  EntityVars& script = HeldScene();
  CBaseMonster& monster = MonsterOf(actor);
  RunFor(2);
  ASSERT_EQ(monster.m_MonsterState, MONSTERSTATE_SCRIPT);
  // Frees the slot in the host at once instead of letting the script run to its end, so the
  // monster has to find out for itself that its script is gone.
  Host().FreeSlot(script.containing_slot);
  // No frame has passed yet: the link must read as null as soon as the slot is freed, not only at
  // the next think.
  EXPECT_EQ(monster.Cine(), nullptr);
  RunFor(3);  // the failed wait falls back to "Fail", whose end finds the script gone
  EXPECT_TRUE(ConsoleHas("Script failed for monster_test_grunt\n"));
  EXPECT_NE(monster.m_MonsterState, MONSTERSTATE_SCRIPT);
  EXPECT_EQ(actor.movetype, MOVETYPE_STEP);
  // The script may also have been the monster's goal, which mustn't go on pointing into the freed
  // slot.
  EXPECT_EQ(monster.GoalEntity(), nullptr);
}

// A move mode with no schedule of its own gives none; the driver then stands.
TEST_F(ScriptedTest, AnUnknownMoveModeGivesNoScriptSchedule) {
  EntityVars& actor = SpawnGrunt({0, 0, 0}, 0, {{"targetname", "actor"}});
  Spawn("aiscripted_sequence",
        {{"m_iszEntity", "actor"}, {"m_iszPlay", "wave"}, {"m_fMoveTo", "3"}});
  RunFor(1.5);
  EXPECT_TRUE(ConsoleHas("aiscript:  invalid Move To Position value!"));
  CBaseMonster& monster = MonsterOf(actor);
  // Asserted because the lines below write through this pointer.
  ASSERT_NE(monster.Cine(), nullptr);
  EXPECT_STREQ(ScheduleName(actor), "IdleStand");
  for (int move_mode : {3, 6}) {
    monster.Cine()->m_fMoveTo = move_mode;
    EXPECT_EQ(monster.GetScheduleOfType(SCHED_AISCRIPT), nullptr) << "move mode " << move_mode;
  }
  // A mode that does have a schedule shows that the nulls above come from the mode and not from
  // the actor or its script.
  monster.Cine()->m_fMoveTo = 5;
  ASSERT_NE(monster.GetScheduleOfType(SCHED_AISCRIPT), nullptr);
  EXPECT_STREQ(monster.GetScheduleOfType(SCHED_AISCRIPT)->name, "FaceScript");
}

TEST_F(ScriptedTest, AScriptedSentenceMakesAMonsterSpeakAndFiresItsTargets) {
  EntityVars& talker = Spawn("monster_test_talker", {{"targetname", "speaker"}});
  EntityVars& listener = SpawnGrunt({600, 600, 0}, 0, {{"targetname", "listener"}});
  EntityVars& sentence = Spawn("scripted_sentence", {{"sentence", "TT_HELLO"},
                                                     {"entity", "speaker"},
                                                     {"duration", "5"},
                                                     {"volume", "5"},
                                                     {"attenuation", "3"},
                                                     {"target", "listener"},
                                                     {"spawnflags", "5"}});
  auto* lines = static_cast<CScriptedSentence*>(CBaseEntity::Instance(&sentence));
  // The volume key counts in tenths: 5 becomes 0.5.
  EXPECT_FLOAT_EQ(lines->m_flVolume, 0.5f);
  // The attenuation key is a choice and not the factor itself: 3 selects a factor of 0, which
  // means no falloff with distance.
  EXPECT_FLOAT_EQ(lines->m_flAttenuation, 0);
  EXPECT_EQ(sentence.impulse, 0);
  RunFor(1.2);
  EXPECT_TRUE(ConsoleHas("Playing sentence TT_HELLO (5.0)\n"));
  EXPECT_EQ(MonsterOf(listener).m_IdealMonsterState, MONSTERSTATE_ALERT);
  auto& speaker = static_cast<CTalkMonster&>(MonsterOf(talker));
  // The speaker's use time is set to the line's start plus its duration of 5. The line began about
  // 0.2 seconds ago, so that much is taken off, and the tolerance takes up the spacing of the
  // thinks.
  EXPECT_NEAR(speaker.m_useTime, Time() + 5 - 0.2, 0.25) << "the use key waits for the line";
  RunFor(0.3);
  EXPECT_FALSE(Exists(sentence)) << "spoken once";
}

// None of the script pieces travels across a level change.
TEST_F(ScriptedTest, ScriptsSentencesAndFurnitureStayWithTheirLevel) {
  EntityVars& furniture = Spawn("monster_furniture", {{"model", "models/test_grunt.mdl"}});
  EntityVars& sequence = Sequence({{"m_iszEntity", "actor"}, {"m_iszPlay", "wave"}});
  EntityVars& sentence = Spawn("scripted_sentence", {{"sentence", "TT_HELLO"}});
  for (EntityVars* vars : {&furniture, &sequence, &sentence}) {
    // Zero means that no capability bit is set at all, and so none that would carry the entity to
    // another level.
    EXPECT_EQ(CBaseEntity::Instance(vars)->Capabilities(), 0) << Text(vars->classname);
  }
}

}  // namespace
}  // namespace monsters_test
