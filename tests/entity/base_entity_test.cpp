// What every entity inherits: damage and its push, health, the world bounds, the absolute box,
// use types and box contact.
#include <gtest/gtest.h>

#include <cmath>
#include "engine/entries.h"
#include "entity/base_delay.h"
#include "entity/base_entity.h"
#include "entity/sprite.h"
#include "tests/support/host_fixture.h"

namespace {

using wf_test::HostFixture;

class BaseEntityTest : public HostFixture {
 protected:
  // A walking entity of 32 x 32 x 72 standing at (100, 0, 0), and an inflictor whose box is
  // centred on the origin.
  void SetUp() override {
    HostFixture::SetUp();
    target_ = &Spawn("test_counter");
    target_->movetype = MOVETYPE_WALK;
    target_->takedamage = DAMAGE_YES;
    target_->health = 100;
    target_->origin = Vec3{100, 0, 0};
    target_->mins = Vec3{-16, -16, -36};
    target_->maxs = Vec3{16, 16, 36};
    target_->size = Vec3{32, 32, 72};
    target_->absmin = target_->origin + target_->mins;
    target_->absmax = target_->origin + target_->maxs;
    inflictor_ = &Spawn("test_counter");
    inflictor_->absmin = Vec3{-8, -8, -8};
    inflictor_->absmax = Vec3{8, 8, 8};
  }
  CBaseEntity& Target() { return *CBaseEntity::Instance(target_); }

  EntityVars* target_ = nullptr;
  EntityVars* inflictor_ = nullptr;
};

TEST_F(BaseEntityTest, DamagePushesWalkersAwayFromTheInflictor) {
  struct Case {
    float damage;
    Vec3 size;
    bool with_inflictor;
    int attacker_solid;
    float push;  // along +x
  };
  const Case cases[] = {
      {10, {32, 32, 72}, true, SOLID_BBOX, 50},
      {300, {32, 32, 72}, true, SOLID_BBOX, 1000},  // limited
      {10, {32, 32, 72}, true, SOLID_TRIGGER, 0},   // a trigger's damage does not push
      {10, {32, 32, 72}, false, SOLID_BBOX, 0},     // nothing to push from
      {10, {0, 32, 72}, true, SOLID_BBOX, 1000},    // no volume: the largest push
      {0, {0, 32, 72}, true, SOLID_BBOX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    target_->velocity = Vec3{};
    target_->health = 1000;  // none of these kills
    target_->size = c.size;
    EntityVars attacker = *inflictor_;
    attacker.solid = c.attacker_solid;
    Target().TakeDamage(c.with_inflictor ? inflictor_ : nullptr, &attacker, c.damage, 0);
    EXPECT_FLOAT_EQ(target_->velocity.x, c.push);
    EXPECT_EQ(target_->velocity.y, 0);
    EXPECT_FALSE(std::isnan(target_->velocity.z));
  }
}

TEST_F(BaseEntityTest, DamageTakesHealthAndKillsAtZero) {
  target_->size = Vec3{32, 32, 72};
  target_->absmin = Vec3{84, -16, -36};
  EXPECT_EQ(Target().TakeDamage(inflictor_, inflictor_, 40, 0), 1);
  EXPECT_EQ(target_->health, 60);
  // From the box centre toward the inflictor's origin.
  EXPECT_EQ(LastAttackDirection, (Vec3{-1, 0, 0}));
  EXPECT_EQ(Target().TakeDamage(inflictor_, inflictor_, 60, 0), 0);
  EXPECT_EQ(target_->deadflag, DEAD_DEAD);
  EXPECT_EQ(target_->takedamage, DAMAGE_NO);
  EXPECT_TRUE(target_->flags & kFlagKillMe);
  // An entity that takes no damage is left as it is.
  EXPECT_EQ(Target().TakeDamage(inflictor_, inflictor_, 10, 0), 0);
  EXPECT_EQ(target_->health, 0);
}

TEST_F(BaseEntityTest, HealthIsTakenUpToTheMaximum) {
  target_->max_health = 100;
  EXPECT_EQ(Target().TakeHealth(10, 0), 0);
  EXPECT_EQ(target_->health, 100);
  target_->health = 95;
  EXPECT_EQ(Target().TakeHealth(10, 0), 1);
  EXPECT_EQ(target_->health, 100);
  target_->health = 50;
  target_->takedamage = DAMAGE_NO;
  EXPECT_EQ(Target().TakeHealth(10, 0), 0);
  EXPECT_EQ(target_->health, 50);
}

TEST_F(BaseEntityTest, TheWorldEndsShortOf4096AndSpeedsShortOf2000) {
  struct Case {
    Vec3 origin;
    Vec3 velocity;
    int inside;
  };
  const Case cases[] = {
      {{4095.9f, -4095.9f, 0}, {1999, -1999, 0}, 1},
      {{4096, 0, 0}, {}, 0},
      {{0, 0, -4096}, {}, 0},
      {{}, {0, 2000, 0}, 0},
      {{}, {0, 0, -2000}, 0},
  };
  for (const Case& c : cases) {
    target_->origin = c.origin;
    target_->velocity = c.velocity;
    EXPECT_EQ(Target().InsideWorldBounds(), c.inside) << c.origin.x << " " << c.velocity.y;
  }
}

TEST_F(BaseEntityTest, TurnedBrushesGetABoxOfTheirLargestExtent) {
  target_->solid = SOLID_BSP;
  target_->origin = Vec3{0, 0, 0};
  target_->angles = Vec3{0, 90, 0};
  target_->mins = Vec3{-10, -20, -5};
  target_->maxs = Vec3{10, 30, 5};
  Host().Entries().HandleSetAbsBox(target_->containing_slot);
  EXPECT_EQ(target_->absmin, (Vec3{-31, -31, -31}));
  EXPECT_EQ(target_->absmax, (Vec3{31, 31, 31}));

  // Unturned, or not a brush: the box itself, grown by 1.
  target_->angles = Vec3{};
  Host().Entries().HandleSetAbsBox(target_->containing_slot);
  EXPECT_EQ(target_->absmin, (Vec3{-11, -21, -6}));
  EXPECT_EQ(target_->absmax, (Vec3{11, 31, 6}));
  target_->solid = SOLID_BBOX;
  target_->angles = Vec3{0, 90, 0};
  Host().Entries().HandleSetAbsBox(target_->containing_slot);
  EXPECT_EQ(target_->absmax, (Vec3{11, 31, 6}));
}

TEST_F(BaseEntityTest, UseTypesChangeStateOnlyWhenTheyWould) {
  EXPECT_EQ(CBaseEntity::UseChangesState(USE_TYPE_ON, true), 0);
  EXPECT_EQ(CBaseEntity::UseChangesState(USE_TYPE_ON, false), 1);
  EXPECT_EQ(CBaseEntity::UseChangesState(USE_TYPE_OFF, true), 1);
  EXPECT_EQ(CBaseEntity::UseChangesState(USE_TYPE_OFF, false), 0);
  for (bool on : {false, true}) {
    EXPECT_EQ(CBaseEntity::UseChangesState(USE_TYPE_SET, on), 1);
    EXPECT_EQ(CBaseEntity::UseChangesState(USE_TYPE_TOGGLE, on), 1);
  }
}

TEST_F(BaseEntityTest, TouchingBoxesIntersect) {
  inflictor_->absmin = Vec3{116, -16, -36};  // meets the target's box at x = 116
  inflictor_->absmax = Vec3{140, 16, 36};
  CBaseEntity& other = *CBaseEntity::Instance(inflictor_);
  EXPECT_EQ(Target().Intersects(&other), 1);
  inflictor_->absmin.x = 116.5f;
  EXPECT_EQ(Target().Intersects(&other), 0);
}

// A handle names a slot, and save data can name any: read as a class, it yields only an entity of
// that class.
TEST_F(BaseEntityTest, AHandleReadAsAClassYieldsOnlyAnEntityOfIt) {
  EntityHandle handle(&Target());
  EXPECT_EQ(handle.As<CBaseDelay>(), &Target());  // the counter is a delay
  EXPECT_EQ(handle.As<CSprite>(), nullptr);
  handle.Set(g_engine.EntityOfIndex(0));
  EXPECT_EQ(handle.As<CBaseDelay>(), nullptr);  // the world is not
}

}  // namespace
