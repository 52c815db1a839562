/*
 * Puts leeches in a pool or on dry floor and checks how they hunt, bite, rest, strand and die. The
 * fixture fills the pool before any leech is spawned, so a leech finds its surroundings in place
 * when it starts. Most behaviour is left to run over game time, but the tests of facing and of
 * carrying call the handler by hand, so that no swimming changes the positions first. Bites are
 * recognised by their sounds and damage by the player's health, and the two are checked apart
 * because a bite that misses still sounds.
 */
#include "monsters/combat.h"
#include "tests/level_creatures/creature_fixture.h"

namespace creatures_test {
namespace {

// The number must agree between the attack sequence, which raises the event, and the test that
// sends it by hand.
constexpr int kBite = 1;

host::ModelDescription LeechModel() {
  host::ModelDescription model;
  model.name = "models/leech.mdl";
  model.mins = {-1, -1, 0};
  model.maxs = {1, 1, 2};
  model.sequences = {
      Sequence("swim", ACT_SWIM, true),
      Sequence("turn_left", ACT_TURN_LEFT, true),
      Sequence("turn_right", ACT_TURN_RIGHT, true),
      Sequence("attack", ACT_MELEE_ATTACK1, true, 11, {}, {{0, kBite, ""}, {8, 2, ""}}),
      Sequence("twitch", ACT_TWITCH, true),
      Sequence("die_sink", ACT_DIESIMPLE, false, 6),
      Sequence("die_flop", ACT_DIEFORWARD, false, 6),
  };
  return model;
}

// A pool 200 deep over the fixture's floor, ending at x = 300; the floor goes on dry beyond.
class LeechTest : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    AddModel(LeechModel());
    AddWater({-1000, -1000, 0}, {300, 1000, 200});
  }
  CBaseMonster& Leech(Vec3 origin, float yaw = 0) {
    return MonsterOf(SpawnAt("monster_leech", origin, yaw));
  }
  bool Bit() {
    return Played("leech/leech_bite1.wav") || Played("leech/leech_bite2.wav") ||
           Played("leech/leech_bite3.wav");
  }
};

TEST_F(LeechTest, SwimsToAPlayerInItsWaterAndBites) {
  EntityVars& player = AddPlayer({200, 0, 36}, 180);
  CBaseMonster& leech = Leech({0, 0, 25});
  EXPECT_EQ(leech.m_pVars->health, 2);
  EXPECT_EQ(leech.GetBloodColor(), -1);
  // The box is 16 wide although the model above is only 2 wide, so the leech's size does not come
  // from its model.
  EXPECT_EQ(leech.m_pVars->absmax - leech.m_pVars->absmin, (Vec3{16, 16, 2}));
  RunFor(12);
  EXPECT_EQ(leech.m_hEnemy.Get(), CBaseEntity::Instance(&player));
  EXPECT_EQ(leech.m_MonsterState, MONSTERSTATE_COMBAT);
  EXPECT_TRUE(Played("leech/leech_alert1.wav") || Played("leech/leech_alert2.wav"));
  // They start 200 units apart, so a distance under 48 shows that it really swam over.
  EXPECT_LT((leech.m_pVars->origin - player.origin).Length2D(), 48) << "it swam to the player";
  EXPECT_GT(leech.m_pVars->origin.z, 0);
  EXPECT_LT(leech.m_pVars->origin.z, 200) << "and stayed in the water";
  EXPECT_TRUE(Bit());
  EXPECT_LT(player.health, 100);
}

TEST_F(LeechTest, IgnoresAPlayerOutOfTheWater) {
  EntityVars& player = AddPlayer({400, 0, 36}, 180);
  // Stranded beside the player, it sees it, but a dry player is no prey.
  CBaseMonster& leech = Leech({450, 100, 10}, 180);
  // This is as long as the test above gives a leech to reach and bite its prey, so the lack of an
  // attack means something.
  RunFor(12);
  EXPECT_EQ(player.waterlevel, 0);
  EXPECT_FALSE(leech.m_hEnemy);
  EXPECT_EQ(leech.m_MonsterState, MONSTERSTATE_IDLE);
  EXPECT_EQ(leech.m_Activity, ACT_TWITCH);
  EXPECT_EQ(player.health, 100);
}

TEST_F(LeechTest, FreezesWithNoPlayerInSight) {
  AddPlayer({200, 0, 36});
  CBaseMonster& leech = Leech({0, 0, 25});
  RunFor(2);
  Host().clients_visible = false;
  // A resting leech may wait up to 1.5 s between thinks, so 1.6 s leaves room for it to notice
  // that nobody sees it.
  RunFor(1.6);
  EntityVars& v = *leech.m_pVars;
  EXPECT_EQ(v.velocity, Vec3{});
  Vec3 resting = v.origin;
  // nextthink is an absolute time, so the current time is taken off to get the wait that remains.
  double wait = v.nextthink - Time();
  EXPECT_GE(wait, 0);
  EXPECT_LE(wait, 1.5);
  RunFor(3);
  EXPECT_EQ(v.origin, resting);
}

TEST_F(LeechTest, BitesOnlyWhatItFaces) {
  struct Case {
    float player_y;
    bool hurt;
  };
  EntityVars& player = AddPlayer({-300, 0, 36});
  // The leech looks along x from the origin. A player at (30, 0) is straight ahead, while one at
  // (30, -40) is 50 units off and about 53 degrees to the side.
  for (Case c : {Case{0, true}, Case{-40, false}}) {
    UTIL_SetOrigin(&player, {30, c.player_y, 36});
    player.health = 100;
    CBaseMonster& leech = Leech({0, 0, 25});
    // The enemy is set and the event sent by hand, with no time run in between, so the leech
    // cannot turn toward the player first.
    leech.m_hEnemy.Set(CBaseEntity::Instance(&player));
    AnimationEvent bite;
    bite.event = kBite;
    ClearRecords();
    leech.HandleAnimEvent(&bite);
    EXPECT_EQ(player.health < 100, c.hurt) << "player at y " << c.player_y;
    EXPECT_TRUE(Bit()) << "the bite sounds either way";
    UTIL_MarkForRemoval(&leech);
    // The frame lets the marked leech go before the next one is placed on the same spot.
    RunFrames(1);
  }
}

TEST_F(LeechTest, TwitchesOnDryLandUntilTheWaterReturns) {
  AddPlayer({-300, 0, 36});
  // The pool ends at x 300, so this point is dry and 40 above the floor.
  CBaseMonster& leech = Leech({500, 1500, 40});
  EntityVars& v = *leech.m_pVars;
  RunFor(2);
  EXPECT_EQ(v.movetype, MOVETYPE_TOSS);
  EXPECT_EQ(leech.m_Activity, ACT_TWITCH);
  EXPECT_GE(v.framerate, 1);
  EXPECT_NEAR(v.origin.z, 0, 1) << "it fell to the floor";
  // The new water covers the leech where it lies: 100 to each side of (500, 1500) and 80 deep.
  AddWater({400, 1400, 0}, {600, 1600, 80});
  RunFor(1);
  EXPECT_EQ(v.movetype, MOVETYPE_FLY);
  EXPECT_NE(leech.m_Activity, ACT_TWITCH);
  // A leech that swims again must also lose the mark of standing on the ground.
  EXPECT_FALSE(v.flags & FL_ONGROUND);
}

TEST_F(LeechTest, ADeadLeechSinksAndLiesStill) {
  EntityVars& player = AddPlayer({-300, 0, 36});
  CBaseMonster& leech = Leech({0, 0, 30});
  EntityVars& v = *leech.m_pVars;
  RunFor(1);
  // Five points are more than its 2 health, so the one hit kills.
  Hurt(v, player, 5, DMG_BULLET);
  EXPECT_EQ(v.takedamage, DAMAGE_NO);
  EXPECT_EQ(leech.m_Activity, ACT_DIESIMPLE);
  EXPECT_EQ(ThinkName(v), "CLeech::DeadThink");
  RunFor(1);
  // It started near 30, so being above 10 after a second means that it sank by less than 20.
  EXPECT_GT(v.origin.z, 10) << "it sinks slowly";
  RunFor(20);
  EXPECT_NEAR(v.origin.z, 0, 1);
  EXPECT_EQ(v.solid, SOLID_NOT);
  EXPECT_EQ(leech.m_Activity, ACT_DIEFORWARD);
  EXPECT_EQ(ThinkName(v), "") << "it stops thinking once the last sequence ends";
}

TEST_F(LeechTest, APlayerSwimmingThroughItCarriesItAlong) {
  EntityVars& player = AddPlayer({0, 0, 36});
  CBaseMonster& leech = Leech({0, 0, 25});
  player.velocity = {100, 0, 0};
  // Touch is called by hand, so the global that names the struck entity is filled in first, here
  // with the leech itself.
  Globals().trace_hit_entity = leech.m_pVars->containing_slot;
  Touch(*leech.m_pVars, player);
  EXPECT_EQ(leech.m_pVars->basevelocity, (Vec3{100, 0, 0}));
  EXPECT_TRUE(leech.m_pVars->flags & 0x400000);
}

TEST_F(LeechTest, GoesOnBitingAfterSaveAndRestore) {
  AddPlayer({200, 0, 36}, 180);
  SpawnAt("monster_leech", {0, 0, 25});
  RunFor(8);
  ASSERT_EQ(MonsterOf(*FindClass("monster_leech")).m_MonsterState, MONSTERSTATE_COMBAT);
  SaveAndRestore();
  EntityVars* leech = FindClass("monster_leech");
  EntityVars* player = FindClass("player");
  ASSERT_TRUE(leech && player);
  EXPECT_EQ(ThinkName(*leech), "CLeech::SwimThink");
  RunFor(1);
  EXPECT_EQ(MonsterOf(*leech).m_hEnemy.Get(), CBaseEntity::Instance(player));
  EXPECT_LT((leech->origin - player->origin).Length2D(), 48) << "it keeps close to the player";
  // Put the player straight ahead of it: it bites again.
  UTIL_ComputeBasisVectors({0, leech->angles.y, 0});
  // The forward vector was just computed from the yaw alone, so the point lies level with the
  // leech, 70 units in front of it.
  Vec3 ahead = leech->origin + Globals().forward * 70;
  UTIL_SetOrigin(player, {ahead.x, ahead.y, 36});
  float health = player->health;
  // Bites from before the save would satisfy the check, so they are cleared away.
  ClearRecords();
  RunFor(2);
  EXPECT_TRUE(Bit());
  EXPECT_LT(player->health, health);
}

}  // namespace
}  // namespace creatures_test
