/*
 * Checks how monsters lose health, die, burst or leave a corpse, with a player as the attacker.
 * Damage arrives in three ways: straight through TakeDamage, as traced hits that are collected and
 * then applied together, and as a blast over a radius. The skill settings must be set before the
 * map starts because the rules keep the values read then, while the violence settings still count
 * when changed later. Tests that fire several shots give each victim its own lane along y, so that
 * a shot meets only its own target.
 */
#include "monsters/combat.h"

#include "entity/factory.h"
#include "monsters/damage_links.h"
#include "monsters/sound_list.h"
#include "tests/monsters/test_creatures.h"

namespace monsters_test {

// A grunt that keeps the damage kinds of the last hit it took and of the last damage that reached
// it.
class CHitRecorder : public CTestGrunt {
 public:
  // Notes the kinds before the grunt's own handling runs, so they are those the shot passed in.
  // The next hit overwrites them, so a test must read them after a single shot.
  void TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction, TraceResult* trace,
                    int damage_type) override {
    m_iHitKinds = damage_type;
    CTestGrunt::TakeTraceHit(attacker, damage, direction, trace, damage_type);
  }
  // Sees the collected damage once it is applied, with the kinds of the whole volley joined, and
  // so can differ from what TakeTraceHit saw.
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override {
    m_iDamageKinds = damage_type;
    m_flDamage = damage;
    return CTestGrunt::TakeDamage(inflictor, attacker, damage, damage_type);
  }

  // Zero until something arrives. The test expects values other than zero in all three fields, so
  // a shot that misses cannot pass.
  int m_iHitKinds = 0;
  int m_iDamageKinds = 0;
  float m_flDamage = 0;
};

ENTITY_FACTORY(monster_test_hit_recorder, CHitRecorder)

namespace {

class CombatTest : public MonsterFixture {
 protected:
  // The rules load the skill settings when the map starts.
  void BeforeMap() override {
    // The 1 at the end of the names below goes with this skill level. The values are easy to tell
    // apart in results: a hit of 10 becomes 30 on the head and 5 on a leg.
    SetCvar("skill", "1");
    SetCvar("sk_monster_head1", "3");
    SetCvar("sk_monster_leg1", "0.5");
    SetCvar("sk_plr_9mm_bullet1", "8");
  }
  void SetUp() override {
    MonsterFixture::SetUp();
    SetCvar("violence_hgibs", "1");
    SetCvar("violence_agibs", "1");
    player_ = &AddPlayer({-200, 0, 36});
  }
  // Damage from the player standing nearby.
  int Hurt(EntityVars& victim, float damage, int type = DMG_BULLET) {
    // The result is 0 when the hit kills, bursts a corpse or lands on a scripted monster, and 1
    // when the victim takes it and carries on, even a corpse that loses nothing.
    return CBaseEntity::Instance(&victim)->TakeDamage(player_, player_, damage, type);
  }
  // Counts over the whole map, so gibs from an earlier case would be counted too.
  int GibCount() {
    int count = 0;
    for (EntitySlot* slot : Host().UsedSlots()) {
      if (std::string(Text(slot->vars.classname)) == "gib") ++count;
    }
    return count;
  }
  EntityVars* player_ = nullptr;
};

TEST_F(CombatTest, HealthBelowMinusThirtyBurstsTheMonsterElseItLeavesACorpse) {
  struct Case {
    float damage;
    bool gibs;
  };
  // From 10 health, 40 leaves exactly -30, which is not yet below the limit, and 41 leaves -31.
  // The case without gibs has to come first, since GibCount would still find the pieces of the
  // other.
  for (Case c : {Case{40, false}, Case{41, true}}) {
    EntityVars& grunt = SpawnGrunt({0, 0, 1}, 0, {{"health", "10"}});
    CBaseMonster& monster = MonsterOf(grunt);
    ClearRecords();
    EXPECT_EQ(Hurt(grunt, c.damage), 0);
    EXPECT_EQ(monster.m_IdealMonsterState, MONSTERSTATE_DEAD);
    EXPECT_TRUE(monster.HasMemory(MEMORY_KILLED));
    EXPECT_TRUE(Played("common/null.wav"));
    EXPECT_EQ(Played("common/bodysplat.wav"), c.gibs) << c.damage;
    EXPECT_EQ(GibCount() > 0, c.gibs) << c.damage;
    if (c.gibs) {
      EXPECT_EQ(grunt.effects, kEffectNoDraw);
      EXPECT_EQ(grunt.deadflag, DEAD_DEAD);
      // The burst monster is hidden at once but its entity goes only a little later.
      RunFrames(2);
      EXPECT_FALSE(Exists(grunt)) << "a gibbed monster is removed";
    } else {
      EXPECT_EQ(grunt.takedamage, DAMAGE_YES) << "a corpse no longer attracts aim";
      EXPECT_EQ(grunt.movetype, MOVETYPE_TOSS);
      EXPECT_EQ(grunt.max_health, 5);
    }
  }
}

TEST_F(CombatTest, DamageConditionsDependOnTheSizeOfTheHit) {
  EntityVars& grunt = SpawnGrunt({0, 0, 1}, 0, {{"health", "100"}});
  CBaseMonster& monster = MonsterOf(grunt);
  EXPECT_EQ(Hurt(grunt, 19), 1);
  EXPECT_TRUE(monster.HasConditions(COND_DAMAGED));
  EXPECT_FALSE(monster.HasConditions(COND_BADLY_DAMAGED));
  // Conditions pile up, so without this COND_DAMAGED from the first hit would satisfy the check
  // after the second. The limit for a bad hit lies at 20: 19 stays below it.
  monster.ClearConditions(kDamageConditions);
  Hurt(grunt, 20);
  EXPECT_TRUE(monster.HasAllConditions(COND_DAMAGED | COND_BADLY_DAMAGED));
  EXPECT_EQ(monster.m_vecEnemyLKP, player_->origin) << "it knows where the hit came from";
  EXPECT_EQ(grunt.health, 61);
}

TEST_F(CombatTest, ACorpseIsWornDownByClubsAndBurstByABlast) {
  EntityVars& grunt = SpawnGrunt({0, 0, 1}, 0, {{"health", "100"}});
  // The hit leaves -50, far enough down to burst the monster, so DMG_NEVERGIB is needed to get a
  // corpse at all.
  Hurt(grunt, 150, DMG_BULLET | DMG_NEVERGIB);
  EXPECT_EQ(grunt.health, 50) << "a corpse starts at half its health";
  RunFor(2);  // the death sequence plays out
  ASSERT_EQ(grunt.deadflag, DEAD_DEAD);
  EXPECT_EQ(Hurt(grunt, 10, DMG_CLUB), 1);
  // A club takes a tenth of its damage from a corpse: 10 costs 1, from 50 to 49.
  EXPECT_FLOAT_EQ(grunt.health, 49);
  EXPECT_EQ(Hurt(grunt, 10, DMG_BULLET), 1) << "bullets do nothing to a corpse";
  EXPECT_FLOAT_EQ(grunt.health, 49);
  // The blast of 60 is more than the 49 left, so the corpse bursts.
  EXPECT_EQ(Hurt(grunt, 60, DMG_BLAST), 0);
  EXPECT_GT(GibCount(), 0);
}

TEST_F(CombatTest, TraceHitsAreScaledByHitGroup) {
  // Settings changed during the level wait for the next one.
  SetCvar("sk_monster_head1", "5");
  struct Case {
    int group;
    float lost;
  };
  // The head costs 10 * 3 = 30 and not 50, which shows that the value from the map start is in
  // use. Group 10 has no scale and passes the damage through unchanged.
  for (Case c : {Case{HITGROUP_HEAD, 30}, Case{HITGROUP_LEFTLEG, 5}, Case{10, 10}}) {
    EntityVars& grunt = SpawnGrunt({0, 0, 1}, 0, {{"health", "100"}});
    CBaseMonster& monster = MonsterOf(grunt);
    TraceResult trace;
    trace.end_pos = grunt.origin + Vec3{0, 0, 60};
    trace.hit_group = c.group;
    trace.hit_entity = grunt.containing_slot;
    // TakeTraceHit only adds to a shared store, and ApplyPendingDamage deals what is in it. The
    // store has to be emptied first, or damage left from before would be added to this hit.
    ResetPendingDamage();
    monster.TakeTraceHit(player_, 10, {1, 0, 0}, &trace, DMG_BULLET);
    ApplyPendingDamage(player_, player_);
    EXPECT_EQ(monster.m_LastHitGroup, c.group);
    EXPECT_FLOAT_EQ(grunt.health, 100 - c.lost) << "group " << c.group;
  }
}

TEST_F(CombatTest, HitscanShotsAboveSixteenDamageMayGib) {
  // From 1 health the shots leave -15 and -16, both well above the -30 at which health alone
  // bursts a monster. The difference must come from the kinds that the size of the shot adds.
  for (int damage : {16, 17}) {
    float y = float(damage) * 100;
    EntityVars& grunt = SpawnGrunt({0, y, 1}, 0, {{"health", "1"}});
    CBaseEntity* shooter = CBaseEntity::Instance(player_);
    UTIL_ComputeBasisVectors({0, 0, 0});
    shooter->FireHitscanShots(1, {-100, y, 40}, {1, 0, 0}, {}, 1024, BULLET_PLAYER_9MM, 0, damage,
                              player_);
    EXPECT_EQ(grunt.effects == kEffectNoDraw, damage == 17) << damage;
  }
}

// A volley's collected damage is a bullet that does not gib, plus what its hits add; each hit
// carries only its own kinds: a club for type 0 without a damage value.
TEST_F(CombatTest, EachHitscanHitCarriesItsOwnDamageKinds) {
  struct Case {
    int bullet_type;
    int damage;
    int hit_kinds;
    int damage_kinds;
    float amount;
  };
  // With no damage given, the bullet type decides: none is a club blow of 50, and the 9mm takes
  // its 8 from the skill setting. A given damage replaces that, with 16 marked as never gibbing
  // and 17 as always gibbing. The last case ends up with both marks, since collecting starts from
  // the never-gib one.
  const Case cases[] = {
      {BULLET_NONE, 0, DMG_CLUB, DMG_CLUB | DMG_BULLET | DMG_NEVERGIB, 50},
      {BULLET_PLAYER_9MM, 0, DMG_BULLET, DMG_BULLET | DMG_NEVERGIB, 8},
      {BULLET_NONE, 16, DMG_BULLET | DMG_NEVERGIB, DMG_BULLET | DMG_NEVERGIB, 16},
      {BULLET_PLAYER_9MM, 17, DMG_BULLET | DMG_ALWAYSGIB, DMG_BULLET | DMG_NEVERGIB | DMG_ALWAYSGIB,
       17},
  };
  float y = 0;
  for (const Case& c : cases) {
    y += 200;
    // The health is far above the largest hit of 50, so the recorder survives each case.
    EntityVars& target = SpawnAt("monster_test_hit_recorder", {0, y, 1}, 0, {{"health", "1000"}});
    // Valid only because the class name spawned above is the one bound to CHitRecorder.
    auto& recorder = static_cast<CHitRecorder&>(MonsterOf(target));
    UTIL_ComputeBasisVectors({0, 0, 0});
    CBaseEntity::Instance(player_)->FireHitscanShots(1, {-100, y, 40}, {1, 0, 0}, {}, 1024,
                                                     c.bullet_type, 0, c.damage, player_);
    SCOPED_TRACE("type " + std::to_string(c.bullet_type) + ", damage " + std::to_string(c.damage));
    EXPECT_EQ(recorder.m_iHitKinds, c.hit_kinds);
    EXPECT_EQ(recorder.m_iDamageKinds, c.damage_kinds);
    EXPECT_FLOAT_EQ(recorder.m_flDamage, c.amount);
  }
}

TEST_F(CombatTest, TheDeathActivityFollowsTheHitAndTheRoomToFall) {
  // The model has the simple and the backward deaths only.
  struct Case {
    int group;
    Vec3 toward_attacker;
    bool wall_behind;
    int activity;
  };
  const Case cases[] = {
      {HITGROUP_HEAD, {1, 0, 0}, false, ACT_DIEBACKWARD},  // from the front: falls back
      {HITGROUP_HEAD, {-1, 0, 0}, false, ACT_DIESIMPLE},   // from behind: no forward death
      {HITGROUP_HEAD, {0, 1, 0}, false, ACT_DIESIMPLE},    // from the side
      {HITGROUP_CHEST, {1, 0, 0}, false, ACT_DIEBACKWARD},
      {HITGROUP_CHEST, {1, 0, 0}, true, ACT_DIESIMPLE},  // no room behind
  };
  float y = 0;
  for (const Case& c : cases) {
    y += 300;
    // The monster stands at x 0 facing along x, so this wall starts 40 units behind its back. It
    // spans only its own lane.
    if (c.wall_behind) AddBox({-60, y - 50, 0}, {-40, y + 50, 100}, "wall");
    CBaseMonster& monster = MonsterOf(SpawnGrunt({0, y, 1}));
    monster.m_LastHitGroup = c.group;
    // DeathActivity reads this shared direction, which points from the monster to its attacker,
    // and the last hit group. Setting both by hand stands in for a real hit, so nobody has to die.
    LastAttackDirection = c.toward_attacker;
    EXPECT_EQ(monster.DeathActivity(), c.activity) << "group " << c.group << " at " << y;
  }
}

TEST_F(CombatTest, AScriptedMonsterLosesHealthButNeitherDiesNorReacts) {
  EntityVars& grunt = SpawnGrunt({0, 0, 1});
  CBaseMonster& monster = MonsterOf(grunt);
  monster.m_MonsterState = MONSTERSTATE_SCRIPT;
  EXPECT_EQ(Hurt(grunt, 80), 0);
  EXPECT_LT(grunt.health, 0);
  EXPECT_EQ(grunt.deadflag, DEAD_NO);
  EXPECT_FALSE(monster.HasMemory(MEMORY_KILLED));
  EXPECT_EQ(monster.m_IdealMonsterState, MONSTERSTATE_IDLE);
}

TEST_F(CombatTest, WithoutGibsAMonsterFadesAway) {
  SetCvar("violence_hgibs", "0");
  EntityVars& grunt = SpawnGrunt({0, 0, 1}, 0, {{"health", "10"}});
  // Both the kind and the remaining -90 would call for gibs, so only the setting can hold them
  // back.
  Hurt(grunt, 100, DMG_ALWAYSGIB);
  EXPECT_EQ(GibCount(), 0);
  EXPECT_EQ(grunt.rendermode, 2);
  EXPECT_EQ(grunt.solid, SOLID_NOT);
  RunFor(3);
  EXPECT_TRUE(Exists(grunt)) << "still fading";
  // At 4.5 seconds in all the fade is over and the entity has been removed.
  RunFor(1.5);
  EXPECT_FALSE(Exists(grunt));
}

TEST_F(CombatTest, BlastsDoNotCrossTheWaterSurface) {
  AddWater({-64, -64, -16}, {64, 64, 64});
  EntityVars& wet = SpawnGrunt({0, 0, 1}, 0, {{"health", "100"}});
  EntityVars& dry = SpawnGrunt({150, 0, 1}, 0, {{"health", "100"}});
  // The levels are set by hand and no frame runs before the blasts.
  wet.waterlevel = 3;
  dry.waterlevel = 0;
  ApplyBlastDamage({0, 60, 20}, player_, player_, 50, 400, 0, DMG_BLAST);
  EXPECT_LT(wet.health, 100);
  EXPECT_FLOAT_EQ(dry.health, 100) << "a blast under water does not reach a dry monster";
  wet.health = dry.health = 100;
  // Both grunts lie within the radius of 400 of either blast, so distance cannot explain who is
  // spared.
  ApplyBlastDamage({200, 0, 20}, player_, player_, 50, 400, 0, DMG_BLAST);
  EXPECT_LT(dry.health, 100);
  EXPECT_FLOAT_EQ(wet.health, 100) << "a blast in air does not reach a submerged one";
}

TEST_F(CombatTest, ABlastFallsOffWithDistanceAndSparesTheIgnoredClass) {
  EntityVars& near = SpawnGrunt({0, 0, 1}, 0, {{"health", "100"}});
  EntityVars& far = SpawnGrunt({0, 300, 1}, 0, {{"health", "100"}});
  EntityVars& ignored = SpawnGrunt({0, -100, 1}, 0, {{"health", "100"}, {"class", "7"}});
  // The distances are 100 to the near grunt, about 316 to the far one and about 141 to the ignored
  // one. The ignored grunt is closer than the far one, so only its class, the 7 passed here, can
  // have spared it.
  ApplyBlastDamage({100, 0, 0}, player_, player_, 100, 400, 7, DMG_BLAST);
  EXPECT_LT(near.health, far.health);
  EXPECT_LT(far.health, 100);
  EXPECT_FLOAT_EQ(ignored.health, 100);
}

}  // namespace
}  // namespace monsters_test
