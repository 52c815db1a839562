/*
 * Drives monsters through simulated time and checks what their thinking settles on: enemy, state,
 * schedule, position and what is left after death. The usual path is to place entities through the
 * fixture, let RunFor advance the game, then read the monster through the CBaseMonster reference
 * that MonsterOf gives for the entity's variables. Some tests instead set a field or call Listen,
 * ChangeSchedule, StartTask or RememberEnemy directly, to reach one decision without waiting for
 * the monster to come to it. The run times matter: they are chosen around walking speeds, sound
 * lifetimes and schedule lengths. References are looked up again by slot index after a save and
 * load.
 */
#include <cmath>
#include <cstring>

#include "monsters/combat.h"
#include "monsters/sound_list.h"
#include "tests/monsters/test_creatures.h"

namespace monsters_test {
namespace {

class MonsterAiTest : public MonsterFixture {
 protected:
  // Passes the same entity as both the inflictor and the attacker, so the victim blames whoever is
  // given as `from`.
  int Hurt(EntityVars& victim, EntityVars& from, float damage, int type = DMG_BULLET) {
    return CBaseEntity::Instance(&victim)->TakeDamage(&from, &from, damage, type);
  }
  // Leaves height out because a player's origin is placed 36 units above the floor while a grunt's
  // lies on it; a 3-D distance would never fall to zero even if they stood on one spot.
  float Distance2D(const EntityVars& a, const EntityVars& b) {
    return (a.origin - b.origin).Length2D();
  }
};

TEST_F(MonsterAiTest, AMonsterThatSeesThePlayerTakesHimAsItsEnemy) {
  EntityVars& player = AddPlayer({400, 0, 36}, 180);
  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(1);
  EXPECT_EQ(monster.m_hEnemy.Get(), CBaseEntity::Instance(&player));
  EXPECT_EQ(monster.m_MonsterState, MONSTERSTATE_COMBAT);
  EXPECT_TRUE(monster.HasConditions(COND_SEES_HATED | COND_PLAYER_IN_SIGHT));
  EXPECT_EQ(monster.m_vecEnemyLKP.x, player.origin.x);
}

// The grunt faces yaw 0, along +x, and the player stands at x = -300, so sight alone can't find
// him. The sound at his origin, with a radius of 600, reaches over those 300 units and gives an
// ideal yaw of 180. Only the turn that follows brings him into view.
TEST_F(MonsterAiTest, AMonsterTurnsTowardASoundItHearsAndThenSeesItsSource) {
  EntityVars& player = AddPlayer({-300, 0, 36}, 0);
  EntityVars& grunt = SpawnGrunt({0, 0, 0}, 0);
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(1);
  EXPECT_FALSE(monster.m_hEnemy) << "the player is behind it";
  InsertSound(bits_SOUND_COMBAT, player.origin, 600, 2);
  RunFor(0.3);
  // Two states are accepted because the turn may already have brought the player into sight by
  // now, which moves the monster on from alert to combat.
  EXPECT_TRUE(monster.m_MonsterState == MONSTERSTATE_ALERT ||
              monster.m_MonsterState == MONSTERSTATE_COMBAT);
  EXPECT_NEAR(grunt.ideal_yaw, 180, 1);
  RunFor(2);
  EXPECT_EQ(monster.m_hEnemy.Get(), CBaseEntity::Instance(&player));
}

TEST_F(MonsterAiTest, SoundsBeyondTheirVolumeOrOutsideTheScheduleMaskAreNotHeard) {
  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(1);
  // Hearing is measured from the ears, not from the origin at the feet. Offsetting the sounds from
  // this point along x alone makes the distances exactly 100 and 101.
  Vec3 ears = grunt.origin + grunt.view_ofs;
  InsertSound(bits_SOUND_WORLD, ears + Vec3{-100, 0, 0}, 100, 5);
  monster.Listen();
  EXPECT_TRUE(monster.HasConditions(COND_HEAR_SOUND)) << "exactly at its volume";
  // Outlasts the first sound's five seconds; otherwise that sound would still be in the list and
  // could be heard in the second check.
  RunFor(5.5);
  InsertSound(bits_SOUND_WORLD, ears + Vec3{-101, 0, 0}, 100, 5);
  // Puts a known schedule in place, so that the sound is refused for its distance and not because
  // of whatever schedule the monster had picked by itself.
  monster.ChangeSchedule(monster.ScheduleFromName("IdleStand"));
  monster.Listen();
  EXPECT_FALSE(monster.HasConditions(COND_HEAR_SOUND)) << "one unit further";
  // Placed at the ears, at distance zero, so that only the schedule's sound mask can keep it from
  // being heard.
  InsertSound(bits_SOUND_COMBAT, ears, 100, 5);
  monster.ChangeSchedule(monster.ScheduleFromName("Ambush"));  // hears nothing
  monster.Listen();
  EXPECT_FALSE(monster.HasConditions(COND_HEAR_SOUND));
}

TEST_F(MonsterAiTest, BeforeItFirstListensAMonsterHasHeardNothing) {
  InsertSound(bits_SOUND_COMBAT, {0, 0, 0}, 1000, 5);
  // No frame is run after the spawn, so the monster hasn't thought or listened yet. The lookups
  // must cope with that by returning null, even though a loud sound is already in the list.
  CBaseMonster& monster = MonsterOf(SpawnGrunt({0, 0, 0}));
  EXPECT_EQ(monster.PNearestSound(), nullptr);
  EXPECT_EQ(monster.PBestScent(), nullptr);
  EXPECT_TRUE(ConsoleHas("ERROR! monster monster_test_grunt has no audible sounds!\n"));
  monster.Listen();
  ASSERT_NE(monster.PNearestSound(), nullptr);
  EXPECT_EQ(monster.PNearestSound()->m_iTypeBits, bits_SOUND_COMBAT);
}

// The grunt faces the player from the start, so the player's view direction is the only thing that
// changes between the two halves. Noticing him also clears the spawnflag, so the wait happens
// once.
TEST_F(MonsterAiTest, AWaitTillSeenMonsterOnlyNoticesAPlayerWhoLooksAtIt) {
  EntityVars& player = AddPlayer({300, 0, 36}, 0);  // looking away from the monster
  EntityVars& grunt = SpawnGrunt({0, 0, 0}, 0, {{"spawnflags", "1"}});
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(1);
  EXPECT_FALSE(monster.m_hEnemy);
  EXPECT_TRUE(grunt.spawnflags & SF_MONSTER_WAIT_TILL_SEEN);
  player.angles.y = 180;
  RunFor(1);
  EXPECT_TRUE(monster.m_hEnemy);
  EXPECT_FALSE(grunt.spawnflags & SF_MONSTER_WAIT_TILL_SEEN);
}

// The crate covers y from -40 to 40 across the straight line to the player. With a body reaching
// 16 units to each side, the grunt's origin has to pass beyond y = 56 or -56, so ending within 100
// units of him proves a detour.
TEST_F(MonsterAiTest, AMonsterChasesItsEnemyRoundAnObstacle) {
  EntityVars& player = AddPlayer({400, 0, 36}, 180);
  // Low enough to see over, too high to step over.
  AddBox({150, -40, 0}, {190, 40, 40}, "crate");
  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(6);
  EXPECT_TRUE(monster.m_hEnemy);
  EXPECT_LT(Distance2D(grunt, player), 100) << "at " << grunt.origin.x << " " << grunt.origin.y;
}

// The expected place is a sidestep to y = 48. From the player at (300, 0) the line to (0, 48)
// crosses the wall's two faces, x = 60 and x = 40, at y = 38.4 and y = 41.6. Both lie within the
// wall's span of 30 to 200, so the view is blocked there.
TEST_F(MonsterAiTest, AMonsterTakesCoverBehindAWallBesideIt) {
  EntityVars& player = AddPlayer({300, 0, 36}, 180);
  AddBox({40, 30, 0}, {60, 200, 128}, "wall");
  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  CBaseMonster& monster = MonsterOf(grunt);
  // The monster needs time to take the player as its enemy first, since the schedule forced below
  // hides from that enemy.
  RunFor(0.6);
  ASSERT_EQ(monster.m_hEnemy.Get(), CBaseEntity::Instance(&player));
  monster.ChangeSchedule(monster.GetScheduleOfType(SCHED_TAKE_COVER_FROM_ENEMY));
  RunFor(2);
  EXPECT_TRUE(monster.HasMemory(MEMORY_IN_COVER));
  EXPECT_NEAR(grunt.origin.y, 48, 2);
}

// The fixture builds a floor but no node graph. The cover search has to report this and end in the
// "Fail" schedule instead of leaving the monster stuck in its task.
TEST_F(MonsterAiTest, WithoutAGraphCoverFromTheOriginFails) {
  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(0.6);
  monster.ChangeSchedule(monster.GetScheduleOfType(SCHED_TAKE_COVER_FROM_ORIGIN));
  RunFor(0.3);
  EXPECT_TRUE(ConsoleHas("Graph not ready for findcover!\n"));
  EXPECT_STREQ(ScheduleName(grunt), "Fail");
}

TEST_F(MonsterAiTest, ADyingMonsterPlaysItsDeathAndLeavesAFlatCorpseThatSmells) {
  EntityVars& player = AddPlayer({-300, 300, 36});
  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(0.6);
  // The damage is four times the grunt's default health of 50. DMG_NEVERGIB keeps such a hit from
  // bursting the body, which would leave no death animation and no corpse to check.
  Hurt(grunt, player, 200, DMG_BULLET | DMG_NEVERGIB);
  RunFor(0.2);
  EXPECT_STREQ(ScheduleName(grunt), "Die");
  EXPECT_EQ(grunt.deadflag, DEAD_DYING);
  EXPECT_TRUE(monster.IsAlive()) << "a dying monster is still alive";
  RunFor(2);
  EXPECT_EQ(grunt.deadflag, DEAD_DEAD);
  EXPECT_FALSE(monster.IsAlive());
  EXPECT_EQ(monster.m_pfnThink, nullptr);
  // The corpse's box is lowered to one unit in height, measured from its own mins, so this holds
  // wherever the box begins.
  EXPECT_FLOAT_EQ(grunt.maxs.z, grunt.mins.z + 1);
  // New sounds go in at the head of the active list, so the head is the corpse's smell as long as
  // nothing else has made a sound after it.
  CSound* smell = SoundPointerForIndex(CSoundEnt::ActiveList());
  ASSERT_NE(smell, nullptr);
  EXPECT_EQ(smell->m_iTypeBits, bits_SOUND_CARCASS);
  EXPECT_EQ(smell->m_iRadius, 384);
}

// Checks the fade in two steps: the render mode has changed within two seconds of the fatal hit,
// and the entity itself is gone 4.5 seconds later.
TEST_F(MonsterAiTest, AMonsterThatFadesOnDeathGoesAway) {
  EntityVars& player = AddPlayer({-300, 300, 36});
  EntityVars& grunt = SpawnGrunt({0, 0, 0}, 0, {{"spawnflags", "512"}});
  RunFor(0.6);
  Hurt(grunt, player, 200, DMG_BULLET | DMG_NEVERGIB);
  RunFor(2);
  EXPECT_EQ(grunt.rendermode, 2);
  RunFor(4.5);
  EXPECT_FALSE(Exists(grunt));
}

TEST_F(MonsterAiTest, AlertStandReturnsToIdleAfterTwentySeconds) {
  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(0.6);
  // A difference between the ideal and the current state is what makes the next think change state
  // and choose a new schedule, so no stimulus has to be staged.
  monster.m_IdealMonsterState = MONSTERSTATE_ALERT;
  RunFor(0.3);
  EXPECT_STREQ(ScheduleName(grunt), "Alert Stand");
  // Together with the 0.3 seconds above this comes to 19.3 seconds, just short of the twenty; the
  // further 1.5 seconds bring it to 20.8.
  RunFor(19);
  EXPECT_EQ(monster.m_MonsterState, MONSTERSTATE_ALERT);
  RunFor(1.5);
  EXPECT_EQ(monster.m_MonsterState, MONSTERSTATE_IDLE);
  EXPECT_STREQ(ScheduleName(grunt), "IdleStand");
}

// The route is 200 units along x and then 200 along y. At the model's walk of 100 units a second
// that takes about four seconds, so the six seconds run below leave room for the turns.
TEST_F(MonsterAiTest, AMonsterWithATargetWalksItsPathCorners) {
  // Any point entity serves as a corner: the walk reads only names, targets and origins.
  Spawn("info_player_start", {{"targetname", "c1"}, {"target", "c2"}, {"origin", "200 0 0"}});
  Spawn("info_player_start", {{"targetname", "c2"}, {"origin", "200 200 0"}});
  EntityVars& grunt = SpawnGrunt({0, 0, 0}, 0, {{"target", "c1"}});
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(0.15);
  EXPECT_STREQ(ScheduleName(grunt), "Idle Walk");
  EXPECT_EQ(monster.m_aWaypoints[0].type, MOVEGOAL_PATHCORNER);
  // The second corner names no target, so the route ends there and its waypoint carries the mark
  // for the last one.
  EXPECT_EQ(monster.m_aWaypoints[1].type, MOVEGOAL_PATHCORNER | WAYPOINT_LAST);
  RunFor(6);
  EXPECT_NEAR(grunt.origin.x, 200, 10);
  EXPECT_NEAR(grunt.origin.y, 200, 10);
  EXPECT_EQ(monster.m_iMoveGoalKind, MOVEGOAL_NONE);
}

TEST_F(MonsterAiTest, APathCornerThatAKillTargetRemovesIsNoGoalOnceSavedAndLoaded) {
  EntityVars& corner = Spawn("path_corner", {{"targetname", "c1"}, {"origin", "400 0 0"}});
  EntityVars& grunt = SpawnGrunt({0, 0, 0}, 0, {{"target", "c1"}});
  // At 100 units a second the corner 400 units away can't have been reached yet, so the monster
  // still holds it as its goal when it is removed.
  RunFor(1.5);
  ASSERT_EQ(MonsterOf(grunt).GoalEntity(), CBaseEntity::Instance(&corner));
  ASSERT_GT(grunt.origin.x, 0) << "on its way";
  Use(Spawn("trigger_relay", {{"killtarget", "c1"}}));
  // Lets the frame pass in which the removed corner really leaves its slot.
  RunFrames(1);
  ASSERT_FALSE(Exists(corner));
  // Saved before the monster has looked at its goal again.
  int index = Index(grunt);
  SaveAndRestore();
  // Found again by index, because the references taken before the load can't be relied on after
  // it.
  EntityVars& restored = Host().SlotAt(index)->vars;
  EXPECT_EQ(MonsterOf(restored).GoalEntity(), nullptr);
  // A second round, after the monster has had time to think, checks that the lost goal doesn't
  // come back and isn't saved later either.
  RunFor(2);
  SaveAndRestore();
  EXPECT_EQ(MonsterOf(Host().SlotAt(index)->vars).GoalEntity(), nullptr);
}

// Having a targetname is what puts the monster in "Idle Trigger". The player stands 135 degrees
// off its facing, well outside its view of 60 degrees to either side, so the wound and not the
// sight of him wakes it.
TEST_F(MonsterAiTest, ANamedMonsterWaitsForDamageThenGoesOn) {
  EntityVars& player = AddPlayer({-300, 300, 36});
  EntityVars& grunt = SpawnGrunt({0, 0, 0}, 0, {{"targetname", "sleeper"}});
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(1);
  EXPECT_STREQ(ScheduleName(grunt), "Idle Trigger");
  Hurt(grunt, player, 5);
  RunFor(0.3);
  EXPECT_STRNE(ScheduleName(grunt), "Idle Trigger");
  EXPECT_EQ(monster.m_MonsterState, MONSTERSTATE_ALERT);
}

TEST_F(MonsterAiTest, TheAITriggerFiresItsTargetOnce) {
  EntityVars& player = AddPlayer({-300, 300, 36});
  EntityVars& listener = SpawnGrunt({500, 500, 0}, 0, {{"targetname", "listener"}});
  EntityVars& grunt = SpawnGrunt(
      {0, 0, 0}, 0, {{"TriggerTarget", "listener"}, {"TriggerCondition", "2"}, {"health", "100"}});
  RunFor(1);
  CBaseMonster& heard = MonsterOf(listener);
  // Gives the listener a known state, so that the alert found below can only come from what
  // happens after the hit.
  heard.m_IdealMonsterState = MONSTERSTATE_IDLE;
  Hurt(grunt, player, 5);
  RunFor(0.3);
  EXPECT_TRUE(ConsoleHas("AI Trigger Fire Target\n"));
  // The condition is set to zero on firing, which is what keeps a second wound from firing the
  // target again.
  EXPECT_EQ(MonsterOf(grunt).m_iTriggerCondition, 0);
  EXPECT_EQ(heard.m_IdealMonsterState, MONSTERSTATE_ALERT) << "used by the trigger";
}

// Both spawn in the same frame. If their thinks weren't spread, their costs would fall together on
// the same frames for as long as they live.
TEST_F(MonsterAiTest, MonstersSpawnedTogetherStartThinkingApart) {
  EntityVars& a = SpawnGrunt({0, 0, 0});
  EntityVars& b = SpawnGrunt({200, 0, 0});
  RunFor(0.15);  // past the first think
  EXPECT_NE(a.nextthink, b.nextthink);
  EXPECT_GE(a.nextthink, float(Time()) + 0.0f);
}

TEST_F(MonsterAiTest, ASavedMonsterGoesOnWithItsChaseAfterALoad) {
  // The player only wakes the monster up, from behind a wall; the quarry is a creature that
  // minds nobody (class 6), so that both are saved and restored as monsters.
  AddPlayer({-500, 0, 36}, 0);
  AddBox({-320, -400, 0}, {-300, 400, 200}, "wall");
  EntityVars& quarry = SpawnGrunt({600, 0, 0}, 0, {{"class", "6"}});
  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  RunFor(1.5);
  ASSERT_EQ(MonsterOf(grunt).m_hEnemy.Get(), CBaseEntity::Instance(&quarry));
  float before = grunt.origin.x;
  EXPECT_GT(before, 0) << "already on its way";
  // Slot indices survive the load, while references and pointers have to be fetched again from the
  // host.
  int index = Index(grunt);
  int quarry_index = Index(quarry);
  SaveAndRestore();
  EntityVars& restored = Host().SlotAt(index)->vars;
  EntityVars& restored_quarry = Host().SlotAt(quarry_index)->vars;
  CBaseMonster& monster = MonsterOf(restored);
  EXPECT_EQ(monster.m_pCurrentSchedule, nullptr) << "the schedule is chosen anew";
  EXPECT_EQ(monster.m_hEnemy.Get(), CBaseEntity::Instance(&restored_quarry));
  EXPECT_EQ(monster.m_MonsterState, MONSTERSTATE_COMBAT);
  EXPECT_FLOAT_EQ(restored.origin.x, before);
  // The quarry stood 600 units off and the run covers 200 a second, so three seconds and the
  // ground already gained suffice to close to within 100 units.
  RunFor(3);
  EXPECT_LT(Distance2D(restored, restored_quarry), 100);
}

// Nothing runs between the calls, so no think can alter the memory. It has four places; the checks
// expect the fifth enemy to have left places 0, 2 and 3 as they were.
TEST_F(MonsterAiTest, FourFormerEnemiesAreRememberedAndTheLastLivingOneRecalled) {
  CBaseMonster& monster = MonsterOf(SpawnGrunt({0, 0, 0}));
  std::vector<CBaseMonster*> others;
  for (int i = 0; i < 5; ++i) {
    others.push_back(&MonsterOf(SpawnGrunt({float(100 * (i + 1)), 300, 0}, 0, {{"class", "7"}})));
    monster.RememberEnemy(others.back(), others.back()->m_pVars->origin);
  }
  // The empty position is deliberate: if the entry were written again, place 0 would hold zeros
  // instead of the origin (100, 300, 0).
  monster.RememberEnemy(others[0], {});  // already held: not stored twice
  EXPECT_EQ(monster.m_hOldEnemy[3].Get(), others[3]);
  EXPECT_EQ(monster.m_vecOldEnemy[0], others[0]->m_pVars->origin);
  others[3]->m_pVars->deadflag = DEAD_DEAD;  // dead ones are dropped on the way
  // The search goes from the last place back: others[3] is dead and is cleared from place 3, then
  // others[2], standing at x = 300, becomes the enemy along with its remembered position.
  ASSERT_TRUE(monster.RecallEnemy());
  EXPECT_EQ(monster.m_hEnemy.Get(), others[2]);
  EXPECT_EQ(monster.m_vecEnemyLKP, others[2]->m_pVars->origin);
  EXPECT_FALSE(monster.m_hOldEnemy[3]);
}

TEST_F(MonsterAiTest, AnUnknownScheduleTypeStandsWithANotice) {
  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  CBaseMonster& monster = MonsterOf(grunt);
  const Schedule* schedule = monster.GetScheduleOfType(7);
  ASSERT_NE(schedule, nullptr);
  EXPECT_STREQ(schedule->name, "IdleStand");
  EXPECT_TRUE(ConsoleHas("GetScheduleOfType()\nNo CASE for Schedule Type 7!\n"));
  // A null name must match nothing instead of being compared with the schedule names.
  EXPECT_EQ(monster.FindScheduleInList(nullptr, DefaultSchedules()), nullptr);
  // Names are matched without regard to case, so both spellings must give the very same schedule.
  EXPECT_EQ(monster.ScheduleFromName("alert stand"), monster.ScheduleFromName("Alert Stand"));
}

TEST_F(MonsterAiTest, WalkingOrRunningToATargetIsDoneAtOnceWithoutThatGait) {
  // A model that can only stand: the walk and run to a target have nothing to play.
  host::ModelDescription stander = GruntModel();
  stander.name = "models/test_stander.mdl";
  // Takes out the sequences at 1 and 2, which are "walk" and "run" in GruntModel. This depends on
  // the order there.
  stander.sequences.erase(stander.sequences.begin() + 1, stander.sequences.begin() + 3);
  AddModel(stander);
  for (int number : {TASK_WALK_TO_TARGET, TASK_RUN_TO_TARGET}) {
    // The task number spaces the two grunts 200 units or more apart, so the second doesn't spawn
    // inside the first.
    EntityVars& grunt = SpawnGrunt({0, float(number) * 200, 0});
    CBaseMonster& monster = MonsterOf(grunt);
    g_engine.SetModel(monster.Slot(), stander.name.c_str());
    ASSERT_FALSE(monster.HasActivity(number == TASK_WALK_TO_TARGET ? ACT_WALK : ACT_RUN));
    // With no target a route can't be built. Completing all the same shows that the missing gait
    // is noticed before the target is looked at.
    monster.m_hTargetEnt.Clear();
    monster.ClearConditions(COND_TASK_FAILURE);
    // Set to running so that a complete status can only have come from StartTask.
    monster.m_iTaskStatus = TASKSTATUS_RUNNING;
    const Task task{number, 1};
    monster.StartTask(&task);
    EXPECT_EQ(monster.m_iTaskStatus, TASKSTATUS_COMPLETE) << number;
    EXPECT_FALSE(monster.HasConditions(COND_TASK_FAILURE)) << number;
  }
  EXPECT_FALSE(ConsoleHas("Failed to reach target!!!"));
}

// Relationships have a direction: class 4 merely dislikes class 3, which hates it in return. Class
// 99 has no place in the table and must give R_NO both when it looks and when it is looked at.
TEST_F(MonsterAiTest, RelationshipsComeFromTheTableAndUnknownClassesAreIgnored) {
  EntityVars& soldier = SpawnGrunt({0, 0, 0}, 0, {{"class", "4"}});
  EntityVars& civilian = SpawnGrunt({100, 0, 0}, 0, {{"class", "3"}});
  EntityVars& odd = SpawnGrunt({200, 0, 0}, 0, {{"class", "99"}});
  CBaseMonster& s = MonsterOf(soldier);
  CBaseMonster& c = MonsterOf(civilian);
  EXPECT_EQ(s.GetRelationship(&c), R_DL);
  EXPECT_EQ(c.GetRelationship(&s), R_HT);
  EXPECT_EQ(s.GetRelationship(&MonsterOf(odd)), R_NO);
  EXPECT_EQ(MonsterOf(odd).GetRelationship(&s), R_NO);
}

}  // namespace
}  // namespace monsters_test
