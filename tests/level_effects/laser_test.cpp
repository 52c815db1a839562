// The laser: aiming, damage per second, the end sprite, switching, and going on after a restore.
#include "level/effects/laser.h"
#include "entity/sprite.h"
#include "tests/level_effects/effects_fixture.h"

namespace effects_test {
namespace {

// Spawns lasers that aim at landmarks and checks the beam's end, the damage to a target standing
// in the way, and the sprite at the end. A laser that is on thinks at intervals: it looks up its
// target, traces towards it, hurts what it meets for the time since the last aim, and moves its
// sprite. The beam's end is kept in angles, so the tests read positions from there. Frames have to
// run after a spawn or a use before an aim can be seen.
class LaserTest : public EffectsFixture {
 protected:
  EntityVars& Aim(const std::string& name, const std::string& origin) {
    return Spawn("info_landmark", {{"targetname", name}, {"origin", origin}});
  }
  EntityVars& Laser(Keys keys) {
    // The list is a copy, and the common keys go in front, so they are set before the test's own.
    keys.insert(keys.begin(), {{"texture", "sprites/laserbeam.spr"}, {"origin", "0 0 36"}});
    return Spawn("env_laser", keys);
  }
};

TEST_F(LaserTest, AimsAtItsTargetAndHurtsWhatStandsInTheBeamPerSecond) {
  Aim("spot", "300 0 36");
  EntityVars& victim = Target("victim", {100, 0, 0});
  EntityVars& laser = Laser({{"LaserTarget", "spot"},
                             {"damage", "100"},
                             {"width", "2.9"},
                             {"NoiseAmplitude", "3"},
                             {"TextureScroll", "35"},
                             {"framestart", "4"},
                             {"spawnflags", "32"}});
  // The beam's settings travel in fields with other names: the width in scale, cut from 2.9 to 2,
  // the noise in body, the scroll speed in animtime and the first frame in frame.
  EXPECT_FLOAT_EQ(laser.scale, 2);
  EXPECT_EQ(laser.body, 3);
  EXPECT_FLOAT_EQ(laser.animtime, 35);
  EXPECT_FLOAT_EQ(laser.frame, 4);
  EXPECT_EQ(laser.modelindex, ModelIndex("sprites/laserbeam.spr"));
  EXPECT_EQ(laser.flags & kFlagCustomEntity, kFlagCustomEntity);
  EXPECT_EQ(laser.effects & kEffectNoDraw, 0);  // unnamed: on

  RunFrames(1);  // the first aim comes with no damage
  // The beam stops at the near face of the target's box: 100 - 16 = 84.
  EXPECT_VEC_NEAR(laser.angles, (Vec3{84, 0, 36}), 0.05f);
  EXPECT_FLOAT_EQ(Log(victim).damage, 0);
  ClearRecords();
  RunFrames(2);
  // Two aims 0.1 s apart at 100 a second: 2 x 10 = 20.
  EXPECT_NEAR(Log(victim).damage, 20, 0.01f);
  EXPECT_NEAR(Log(victim).last_damage, 10, 0.01f);
  EXPECT_EQ(Log(victim).damage_bits, 0x400);
  EXPECT_EQ(Log(victim).last_inflictor, laser.containing_slot);
  // Sparks at the end only (spawnflag 0x20), once each aim.
  auto sparks = TempEffects(9);
  ASSERT_EQ(sparks.size(), 2u);
  EXPECT_NEAR(sparks[0][1], 84, 0.05f);
}

TEST_F(LaserTest, KeepsItsLastAimWhenTheTargetIsGoneAndAimsAtTheOriginWithoutOne) {
  EntityVars& spot = Aim("spot", "200 50 36");
  EntityVars& laser = Laser({{"LaserTarget", "spot"}});
  // No entity has this name, so there is no earlier aim to keep and the end stays at the world's
  // origin.
  EntityVars& blind = Laser({{"LaserTarget", "nothing"}});
  RunFrames(1);
  EXPECT_VEC_NEAR(laser.angles, (Vec3{200, 50, 36}), 0.01f);
  EXPECT_VEC_NEAR(blind.angles, (Vec3{0, 0, 0}), 0.01f);
  // The laser has aimed once by now, so it has a position to fall back on when the lookup fails.
  Host().FreeSlot(spot.containing_slot);
  RunFrames(3);
  EXPECT_VEC_NEAR(laser.angles, (Vec3{200, 50, 36}), 0.01f);
}

TEST_F(LaserTest, NamedLaserStartsOffAndItsEndSpriteSwitchesWithIt) {
  Aim("spot", "0 200 36");
  EntityVars& laser = Laser({{"targetname", "beam"},
                             {"LaserTarget", "spot"},
                             {"EndSprite", "sprites/glow01.spr"},
                             {"rendercolor", "255.7 128 0"},
                             {"renderamt", "200.9"},
                             {"renderfx", "4"}});
  CLaser& object = As<CLaser>(laser);
  CSprite* sprite = object.m_pSprite.As<CSprite>();
  ASSERT_NE(sprite, nullptr);
  EntityVars& glow = *sprite->m_pVars;
  EXPECT_EQ(glow.rendermode, 3);
  // The sprite gets whole numbers: 255.7 is cut to 255 and 200.9 to 200.
  EXPECT_EQ(glow.rendercolor, (Vec3{255, 128, 0}));
  EXPECT_FLOAT_EQ(glow.renderamt, 200);
  EXPECT_EQ(glow.renderfx, 4);
  EXPECT_FALSE(object.IsOn());
  EXPECT_EQ(glow.effects, kEffectNoDraw);
  RunFrames(2);
  // No think is pending, so a laser that is off does not aim.
  EXPECT_FLOAT_EQ(laser.nextthink, 0);

  Use(laser);
  EXPECT_TRUE(object.IsOn());
  EXPECT_EQ(glow.effects, 0);
  // The sprite moves as part of an aim, so it reaches the end only after a frame.
  RunFrames(1);
  EXPECT_VEC_NEAR(glow.origin, (Vec3{0, 200, 36}), 0.01f);
  // An explicit "on" is not a toggle: it leaves a laser that is on as it is.
  UseAs(laser, USE_TYPE_ON);  // already on
  EXPECT_TRUE(object.IsOn());
  UseAs(laser, USE_TYPE_OFF);
  EXPECT_FALSE(object.IsOn());
  EXPECT_EQ(glow.effects, kEffectNoDraw);
}

TEST_F(LaserTest, AnEndSpriteThatWasRemovedCountsAsNone) {
  Aim("spot", "0 200 36");
  EntityVars& laser = Laser({{"targetname", "beam"},
                             {"spawnflags", "1"},
                             {"LaserTarget", "spot"},
                             {"EndSprite", "sprites/glow01.spr"}});
  CLaser& object = As<CLaser>(laser);
  CSprite* sprite = object.m_pSprite.As<CSprite>();
  ASSERT_NE(sprite, nullptr);
  // Kept before the sprite is freed, as the sprite's pointer is of no use afterwards.
  EntitySlot* sprite_slot = sprite->Slot();
  Host().FreeSlot(sprite_slot);  // as a "killtarget" would
  RunFor(1);
  // Something else takes the sprite's slot; the laser neither moves nor switches it.
  EntityVars* newcomer = nullptr;
  // The host need not hand out the freed slot at once, so sprites are spawned until one lands in
  // it, 64 at most.
  for (int tries = 0; tries < 64 && (!newcomer || newcomer->containing_slot != sprite_slot);
       ++tries) {
    newcomer = &Spawn("env_sprite", {{"model", "sprites/glow01.spr"}, {"origin", "500 0 0"}});
  }
  // Without the same slot the checks below would prove nothing.
  ASSERT_EQ(newcomer->containing_slot, sprite_slot);
  UseAs(laser, USE_TYPE_OFF);
  // Switching off through a stale handle would have hidden the newcomer.
  EXPECT_EQ(newcomer->effects & kEffectNoDraw, 0);
  UseAs(laser, USE_TYPE_ON);
  RunFrames(2);
  EXPECT_TRUE(object.IsOn());
  // The slot is in use again by the same class, yet the handle still gives null, so it tells apart
  // the entities that held the slot.
  EXPECT_EQ(object.m_pSprite.As<CSprite>(), nullptr);
  EXPECT_VEC_NEAR(laser.angles, (Vec3{0, 200, 36}), 0.01f);
  EXPECT_VEC_NEAR(newcomer->origin, (Vec3{500, 0, 0}), 0.01f);
}

TEST_F(LaserTest, WithoutATextureItRemovesItselfOnItsFirstThink) {
  // Spawned directly, because Laser would add a texture.
  EntityVars& laser = Spawn("env_laser", {{"LaserTarget", "spot"}});
  RunFrames(2);
  EXPECT_FALSE(Exists(laser));
}

TEST_F(LaserTest, GoesOnAimingAndHurtingAfterARestore) {
  EntityVars& spot = Aim("spot", "300 0 36");
  Target("victim", {100, 0, 0});
  Laser({{"targetname", "beam"},
         {"spawnflags", "1"},
         {"LaserTarget", "spot"},
         {"damage", "50"},
         {"EndSprite", "sprites/glow01.spr"}});
  RunFrames(2);
  Host().FreeSlot(spot.containing_slot);  // the last aim is kept in the save
  SaveAndRestore();
  // Looked up again, as references from before the restore may no longer hold.
  EntityVars& laser = *FindClass("env_laser");
  EntityVars& victim = *Find("victim");
  CLaser& object = As<CLaser>(laser);
  EXPECT_VEC_NEAR(object.m_firePosition, (Vec3{300, 0, 36}), 0.01f);
  ASSERT_NE(object.m_pSprite.As<CSprite>(), nullptr);
  RunFrames(3);
  EXPECT_GT(Log(victim).hits, 0);
  // 50 a second over 0.1 s is 5.
  EXPECT_NEAR(Log(victim).last_damage, 5, 0.01f);
  // The sprite's handle came through the save, and the sprite follows the beam to the target's
  // near face at 84.
  EXPECT_VEC_NEAR(object.m_pSprite->m_pVars->origin, (Vec3{84, 0, 36}), 0.05f);
}

}  // namespace
}  // namespace effects_test
