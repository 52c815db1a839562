// Beams, sprites and glows as the clients would read them from the entity records.
#include "entity/beam.h"
#include "entity/sprite.h"
#include "support/host_fixture.h"

namespace {

class BeamSpriteTest : public wf_test::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    host::ModelDescription sprite;
    sprite.name = "sprites/glow.spr";
    // Ten frames make 9 the last frame number, the limit that the animation tests below rely on.
    sprite.frames = 10;
    AddModel(sprite);
  }
  // The cast is unchecked: the caller must name the class that the entity's classname creates.
  template <typename T>
  T& Object(EntityVars& vars) {
    return *static_cast<T*>(CBaseEntity::Instance(&vars));
  }
};

TEST_F(BeamSpriteTest, BeamEndsAreEncodedAndTheBoxFitsThem) {
  CBeam* beam = CBeam::CreateBeam("sprites/glow.spr", 20);
  ASSERT_NE(beam, nullptr);
  EntityVars& vars = *beam->m_pVars;
  EXPECT_STREQ(Text(vars.classname), "beam");
  EXPECT_EQ(vars.flags & kFlagCustomEntity, kFlagCustomEntity);
  EXPECT_EQ(vars.rendercolor, (Vec3{255, 255, 255}));
  EXPECT_FLOAT_EQ(vars.renderamt, 255);
  EXPECT_FLOAT_EQ(vars.scale, 20);
  EXPECT_EQ(vars.modelindex, Host().ModelIndexOf("sprites/glow.spr"));

  beam->InitPointToPoint({0, 0, 0}, {100, -50, 20});
  EXPECT_EQ(beam->GetType(), BEAMTYPE_POINTS);
  // The box takes the smaller and larger value of each axis separately, so the end at y -50 gives
  // the minimum while x and z take it from the start. The center is halfway between the ends.
  EXPECT_EQ(vars.mins, (Vec3{0, -50, 0}));
  EXPECT_EQ(vars.maxs, (Vec3{100, 0, 20}));
  EXPECT_EQ(beam->Center(), (Vec3{50, -25, 10}));

  // The setter moves the old high bits up past the index.
  vars.sequence = 0x2003;
  beam->SetStartEntity(5);
  // Of 0x2003 the low twelve bits, 3, are replaced by the index 5, and 0x2000 shifted up by twelve
  // is 0x2000000.
  EXPECT_EQ(vars.sequence, 0x2000000 | 5);
  EXPECT_EQ(vars.owner, Host().SlotAt(5));

  beam->SetFlags(0x30);
  beam->SetType(BEAMTYPE_HOSE);
  // Type and flags share rendermode: the type fills the low four bits and must leave the 0x30 of
  // the flags alone.
  EXPECT_EQ(vars.rendermode, 0x33);
}

TEST_F(BeamSpriteTest, EntityEndsFollowTheirEntitiesAndFallBackWhenGone) {
  EntityVars& a = Spawn("info_player_start", {{"origin", "10 0 0"}});
  EntityVars& b = Spawn("info_player_start", {{"origin", "0 30 0"}});
  CBeam* beam = CBeam::CreateBeam("sprites/glow.spr", 10);
  // An origin unlike either entity's, so that the fallback below can be told from a followed end.
  beam->m_pVars->origin = {1, 2, 3};
  beam->InitEntityToEntity(Index(a), Index(b));
  beam->SetEndAttachment(2);
  EXPECT_EQ(beam->GetEndEntity(), Index(b));
  // The attachment sits above the low twelve bits of skin; setting it must not disturb the entity
  // index there, as the line before shows.
  EXPECT_EQ(beam->m_pVars->skin >> 12, 2);
  EXPECT_EQ(beam->GetStartPos(), (Vec3{10, 0, 0}));
  EXPECT_EQ(beam->GetEndPos(), (Vec3{0, 30, 0}));

  // Once the start entity is gone, the start is the beam's own origin.
  Host().FreeSlot(a.containing_slot);
  EXPECT_EQ(beam->GetStartPos(), (Vec3{1, 2, 3}));
  EXPECT_EQ(beam->Capabilities(), 0);
  beam->m_pVars->spawnflags = SF_BEAM_NOT_SAVED;
  EXPECT_EQ(beam->Capabilities(), CAP_DONT_SAVE);
}

TEST_F(BeamSpriteTest, NamedSpriteStartsHiddenAndUseShowsIt) {
  EntityVars& vars = Spawn(
      "env_sprite", {{"model", "sprites/glow.spr"}, {"targetname", "lamp"}, {"angles", "0 45 0"}});
  EXPECT_EQ(vars.effects, kEffectNoDraw);
  EXPECT_EQ(vars.angles, (Vec3{0, 0, 45}));  // yaw becomes roll
  CSprite& sprite = Object<CSprite>(vars);
  // The last frame number, one less than the sprite's 10 frames.
  EXPECT_FLOAT_EQ(sprite.m_maxFrame, 9);
  Use(vars);
  EXPECT_EQ(vars.effects, 0);
  EXPECT_EQ(sprite.Capabilities(), 0);

  EntityVars& unnamed = Spawn("env_sprite", {{"model", "sprites/glow.spr"}});
  EXPECT_EQ(unnamed.effects, 0);
}

TEST_F(BeamSpriteTest, PlayOnceSpriteTurnsItselfOffAndStopsThinking) {
  EntityVars& vars = Spawn(
      "env_sprite", {{"model", "sprites/glow.spr"}, {"framerate", "10"}, {"spawnflags", "2"}});
  EXPECT_EQ(vars.effects, 0);
  // At 10 frames a second the last frame is reached after about 0.9 seconds: the sprite is still
  // running here, and well past its end after the next 1.5.
  RunFor(0.55);
  EXPECT_GT(vars.frame, 2);
  RunFor(1.5);
  EXPECT_EQ(vars.effects, kEffectNoDraw);
  EXPECT_FLOAT_EQ(vars.nextthink, 0);

  // A looping sprite wraps its frame.
  EntityVars& loop = Spawn("env_sprite", {{"model", "sprites/glow.spr"}, {"framerate", "10"}});
  // Long enough for about 13 frames, so a frame below 9 shows that it has wrapped.
  RunFor(1.35);
  EXPECT_EQ(loop.effects, 0);
  EXPECT_LT(loop.frame, 9);
  EXPECT_GT(loop.nextthink, 0);

  // Hidden by something other than its own end, it keeps animating.
  loop.effects = kEffectNoDraw;
  const float frame = loop.frame;
  RunFor(0.35);
  EXPECT_GT(loop.nextthink, Time());
  EXPECT_NE(loop.frame, frame);
}

TEST_F(BeamSpriteTest, ExpandingSpriteFadesAwayInAboutTwoSeconds) {
  CSprite* sprite = CSprite::CreateSprite("sprites/glow.spr", {0, 0, 64}, false);
  ASSERT_NE(sprite, nullptr);
  EXPECT_STREQ(Text(sprite->m_pVars->classname), "env_sprite");
  EXPECT_EQ(sprite->m_pVars->movetype, MOVETYPE_NOCLIP);
  sprite->m_pVars->renderamt = 100;
  sprite->m_pVars->scale = 1;
  // The scale grows by 2 and renderamt falls by 50 each second. From 100 the fade takes 2 seconds;
  // at 1.8 seconds the scale is about 1 + 3.6 = 4.6.
  sprite->Expand(2, 50);
  // Index and serial are kept because the sprite must not be read once it is removed; the serial
  // tells it from a later entity in the same slot.
  int serial = Serial(*sprite->m_pVars);
  int index = sprite->EntityIndex();
  RunFor(1.8);
  EXPECT_TRUE(Exists(index, serial));
  EXPECT_GT(sprite->m_pVars->scale, 4);
  RunFor(0.5);
  EXPECT_FALSE(Exists(index, serial));
}

TEST_F(BeamSpriteTest, GlowAnimatesWithoutAStoredThink) {
  EntityVars& vars = Spawn("env_glow", {{"model", "sprites/glow.spr"}, {"framerate", "10"}});
  EXPECT_EQ(Object<CGlow>(vars).Capabilities(), 0);
  EXPECT_GT(vars.nextthink, 0);
  // Half a second at 10 frames a second is about frame 5, so the glow has moved but not yet
  // reached its last frame.
  RunFor(0.5);
  EXPECT_GT(vars.frame, 0);
  EXPECT_LT(vars.frame, 9);
}

}  // namespace
