// Cinematic monsters, cinematic blood and the cyclers, as a map maker trying them out sees them.
#include "entity/temp_entity.h"
#include "monsters/base_monster.h"
#include "player/items/player_item.h"
#include "tests/level_effects/effects_fixture.h"

namespace effects_test {
namespace {

// Sequence 0 loops once a second, 1 plays once in half a second, 2 stands still.
host::ModelDescription ShowModel(const std::string& name) {
  host::ModelDescription model;
  model.name = name;
  model.mins = {-10, -10, 0};
  model.maxs = {10, 10, 50};
  host::ModelSequence idle;
  idle.label = "idle";
  idle.fps = 10;
  // 11 frames make 10 intervals, one second at 10 frames a second; the 6 frames of "wave" make 5
  // intervals, half a second.
  idle.frames = 11;
  idle.loops = true;
  host::ModelSequence wave = idle;
  wave.label = "wave";
  wave.frames = 6;
  wave.loops = false;
  host::ModelSequence still = idle;
  still.label = "still";
  still.fps = 0;
  still.frames = 5;
  model.sequences = {idle, wave, still};
  return model;
}

class CinematicTest : public EffectsFixture {
 protected:
  // The models are registered before the base class starts the map, the same order the base class
  // keeps for its own sprites.
  void StartMap() override {
    AddModel(ShowModel("models/cine-scientist.mdl"));
    AddModel(ShowModel("models/cine2_slave.mdl"));
    AddModel(ShowModel("models/show.mdl"));
    AddModel(ShowModel("models/prdroid.mdl"));
    AddModel(ShowModel("models/v_show.mdl"));
    host::ModelDescription sprite;
    sprite.name = "sprites/show.spr";
    sprite.frames = 10;
    AddModel(sprite);
    sprite.name = "sprites/one.spr";
    sprite.frames = 1;
    AddModel(sprite);
    EffectsFixture::StartMap();
  }
  // Ten points with no damage type, the world being both inflictor and attacker. The result is
  // passed on because it differs: a paused model cycler returns 0, a sprite cycler 1.
  int Damage(EntityVars& vars) { return Object(vars).TakeDamage(&World(), &World(), 10, 0); }
};

TEST_F(CinematicTest, ATriggeredCinematicMonsterStandsFrozenUntilUsedAndGoesAfterItsSequence) {
  // "impulse" picks the sequence, here the half-second "wave". Flag 1 makes the actor go away
  // afterwards; the next test leaves it out and the actor stays.
  EntityVars& actor = Spawn("monster_cine_scientist",
                            {{"targetname", "actor"}, {"impulse", "1"}, {"spawnflags", "1"}});
  EXPECT_EQ(actor.modelindex, ModelIndex("models/cine-scientist.mdl"));
  EXPECT_EQ(actor.sequence, 1);
  // The hull is fixed by the class and does not come from the model, which is 10 units to each
  // side and 50 high.
  EXPECT_EQ(actor.mins, (Vec3{-16, -16, 0}));
  EXPECT_EQ(actor.maxs, (Vec3{16, 16, 64}));
  EXPECT_EQ(actor.solid, 3);
  EXPECT_EQ(actor.movetype, 4);
  EXPECT_EQ(As<CBaseMonster>(actor).GetBloodColor(), 247);
  RunFor(3);
  EXPECT_FLOAT_EQ(actor.frame, 0);
  Use(actor);
  RunFor(0.55);
  EXPECT_FLOAT_EQ(actor.framerate, 1);
  // 1.55 seconds after the use the half-second sequence is long over, yet the actor is still
  // there; it has to be gone by 3.55.
  RunFor(1);
  EXPECT_TRUE(Exists(actor));
  RunFor(2);
  EXPECT_FALSE(Exists(actor));
}

TEST_F(CinematicTest, WithoutSpawnFlagsItPlaysOnAndGoesOnAfterARestore) {
  EntityVars& actor = Spawn("monster_cine2_slave", {{"targetname", "slave"}, {"impulse", "1"}});
  Use(actor);
  RunFor(5);
  EXPECT_TRUE(Exists(actor));
  EXPECT_FLOAT_EQ(actor.frame, 255);  // held at the end of its sequence
  SaveAndRestore();
  // Looked up by name, since the entity variables are restored into the map anew.
  EntityVars& restored = *Find("slave");
  EXPECT_EQ(restored.sequence, 1);
  Use(restored);
  RunFor(1.05);
  EXPECT_FLOAT_EQ(restored.frame, 255);
  EXPECT_TRUE(Exists(restored));
}

TEST_F(CinematicTest, CinematicBloodGushesTwentyOneTimesAndGoes) {
  EntityVars& blood = Spawn("cine_blood", {{"origin", "0 0 40"}, {"targetname", "gush"}});
  RunFor(1);
  EXPECT_TRUE(TempEffects(kTeBloodJet).empty());
  EXPECT_TRUE(TempEffects(kTeBloodSpray).empty());
  Use(blood);
  RunFor(2.05);
  // 21 gushes in 2.05 seconds fit one each tenth of a second, the first at the use: 20 x 0.1 =
  // 2.0. A gush may be a jet or a spray, so the sum is what can be checked.
  EXPECT_EQ(TempEffects(kTeBloodJet).size() + TempEffects(kTeBloodSpray).size(), 21u);
  EXPECT_TRUE(Exists(blood));
  RunFor(0.1);
  EXPECT_FALSE(Exists(blood));
  EXPECT_EQ(TempEffects(kTeBloodJet).size() + TempEffects(kTeBloodSpray).size(), 21u);
}

TEST_F(CinematicTest, CinematicBloodGoesOnCountingAfterARestore) {
  EntityVars& blood = Spawn("cine_blood", {{"origin", "0 0 40"}, {"targetname", "gush"}});
  Use(blood);
  RunFor(1.05);
  const std::size_t before = TempEffects(kTeBloodJet).size() + TempEffects(kTeBloodSpray).size();
  EXPECT_GE(before, 10u);
  EXPECT_LE(before, 12u);
  SaveAndRestore();
  ClearRecords();
  RunFor(1.5);
  // The total is still 21, so the number of gushes left is saved; a count that began again would
  // exceed it.
  EXPECT_EQ(before + TempEffects(kTeBloodJet).size() + TempEffects(kTeBloodSpray).size(), 21u);
  EXPECT_EQ(Find("gush"), nullptr);
}

TEST_F(CinematicTest, AModelCyclerPlacedOnASequenceStartsPaused) {
  EntityVars& paused = Spawn("cycler", {{"model", "models/show.mdl"}, {"sequence", "1"}});
  EXPECT_STREQ(Text(paused.classname), "cycler");
  EXPECT_FLOAT_EQ(paused.framerate, 0);
  EXPECT_FLOAT_EQ(paused.health, 80000);
  EXPECT_EQ(paused.takedamage, 1);
  EXPECT_EQ(paused.maxs, (Vec3{16, 16, 72}));
  EXPECT_EQ(Object(paused).IsAlive(), 0);
  EXPECT_EQ(Object(paused).Capabilities(), 10);
  RunFor(1);
  EXPECT_FLOAT_EQ(paused.frame, 0);
  // Shot while paused: a tenth of a second of animation, reported.
  EXPECT_EQ(Damage(paused), 0);
  // The sequence lasts 0.5 seconds and spans 256 frame units, so a tenth of a second is 256 x 0.1
  // / 0.5 = 51.2.
  EXPECT_FLOAT_EQ(paused.frame, 51.2f);
  EXPECT_FLOAT_EQ(paused.framerate, 0);
  EXPECT_TRUE(ConsoleHas("sequence: 1, frame 51\n", 1));
  Use(paused);
  EXPECT_FLOAT_EQ(paused.framerate, 1);
}

TEST_F(CinematicTest, ShootingAnAnimatingCyclerStepsThroughTheSequencesAndWraps) {
  EntityVars& cycler = Spawn("cycler", {{"model", "models/show.mdl"}});
  EXPECT_FLOAT_EQ(cycler.framerate, 1);
  // The sequence loops once a second, so a whole number of seconds could end near frame 0; 1.55
  // ends about halfway.
  RunFor(1.55);
  EXPECT_GT(cycler.frame, 0);
  Damage(cycler);
  EXPECT_EQ(cycler.sequence, 1);
  EXPECT_FLOAT_EQ(cycler.frame, 0);
  Damage(cycler);  // sequence 2 stands still: back to the first
  EXPECT_EQ(cycler.sequence, 0);
  Damage(cycler);
  RunFor(2);  // a sequence that plays once starts over
  EXPECT_LT(cycler.frame, 255);
  EXPECT_EQ(cycler.sequence, 1);
  SaveAndRestore();
  EntityVars& restored = *FindClass("cycler");
  Damage(restored);
  // Sequence 1 was saved. The next one, 2, stands still, so the step goes on to 0.
  EXPECT_EQ(restored.sequence, 0);
}

TEST_F(CinematicTest, TheDroidCyclerAndAMissingModel) {
  EntityVars& droid = Spawn("cycler_prdroid", {{"origin", "0 0 100"}});
  // Raised by 16 units, which puts the bottom of its centred hull back at the 100 it was placed
  // at.
  EXPECT_FLOAT_EQ(droid.origin.z, 116);
  EXPECT_EQ(droid.modelindex, ModelIndex("models/prdroid.mdl"));
  EXPECT_EQ(droid.mins, (Vec3{-16, -16, -16}));
  EXPECT_EQ(TrySpawn("cycler", {{"origin", "1 2 3"}}), nullptr);
  EXPECT_TRUE(ConsoleHas("cycler at 1 2 3 missing modelname", 4));
}

TEST_F(CinematicTest, ASpriteCyclerAnimatesSwitchesAndStepsWhenShot) {
  EntityVars& sprite = Spawn("cycler_sprite", {{"model", "sprites/show.spr"}, {"framerate", "10"}});
  // The 10 of the model cycler with the top bit added. The constant does not fit an int, so the
  // cast turns it into the negative value with the same bits.
  EXPECT_EQ(Object(sprite).Capabilities(), int(0x8000000A));
  RunFor(0.55);
  EXPECT_GT(sprite.frame, 0);
  UseAs(sprite, USE_TYPE_TOGGLE);
  EXPECT_TRUE(ConsoleHas("Sprite: sprites/show.spr\n", 1));
  const float frame = sprite.frame;
  RunFor(1);
  EXPECT_FLOAT_EQ(sprite.frame, frame);
  EXPECT_EQ(Damage(sprite), 1);
  // About half of the ten frames have played by now, so one more step does not wrap round.
  EXPECT_FLOAT_EQ(sprite.frame, frame + 1);

  EntityVars& single = Spawn("cycler_sprite", {{"model", "sprites/one.spr"}, {"framerate", "10"}});
  RunFor(1);
  Damage(single);
  // With a single frame, neither time nor a shot can move it off 0.
  EXPECT_FLOAT_EQ(single.frame, 0);
}

TEST_F(CinematicTest, AWeaponCyclerIsPickedUpAndPlaysItsViewAnimations) {
  CBasePlayer& player = Join("one");
  EntityVars& weapon =
      Spawn("cycler_weapon", {{"model", "models/v_show.mdl"}, {"origin", "300 0 0"}});
  EXPECT_EQ(weapon.maxs, (Vec3{16, 16, 16}));
  auto& cycler = As<CBasePlayerWeapon>(weapon);
  EXPECT_EQ(cycler.HudSlot(), 1);
  ItemInfo info;
  EXPECT_EQ(cycler.FillItemInfo(&info), 0);
  Touch(weapon, *player.m_pVars);
  ASSERT_EQ(cycler.m_pPlayer, &player);

  ClearRecords();
  EXPECT_EQ(cycler.Deploy(), 1);
  EXPECT_STREQ(Text(player.m_pVars->viewmodel), "models/v_show.mdl");
  // Deploying and holstering hold back the player's next attack, while firing holds back the
  // weapon's own.
  EXPECT_NEAR(player.m_flNextAttack, Time() + 1, 0.01);
  cycler.PrimaryFire();
  EXPECT_NEAR(cycler.m_flNextPrimaryAttack, Time() + 0.3, 0.01);
  cycler.SecondaryFire();  // sequence 1
  cycler.SecondaryFire();  // 2 stands still: 0
  auto animations = MessagesOfType(kMessageWeaponAnimation);
  ASSERT_EQ(animations.size(), 4u);
  std::vector<int> played;
  for (const auto& message : animations) played.push_back(message.Integers().at(0));
  // One animation for the deploy, one for the primary and two for the secondary attack. The first
  // integer of a message is the sequence played.
  EXPECT_EQ(played, (std::vector<int>{0, 0, 1, 0}));
  cycler.Holster();
  EXPECT_NEAR(player.m_flNextAttack, Time() + 0.5, 0.01);
}

TEST_F(CinematicTest, WreckageSmokesForeverWithoutAnEndAndThinsOutToItsEnd) {
  EntityVars& forever = Spawn("cycler_wreckage", {{"model", "models/show.mdl"}});
  RunFor(2.05);
  const auto puffs = TempEffects(kTeSmoke);
  EXPECT_GE(puffs.size(), 9u);
  EXPECT_LE(puffs.size(), 11u);
  for (const auto& message : MessagesOfType(kTempEntity)) {
    EXPECT_EQ(message.destination, 4);  // those who can see the point
  }
  for (const auto& puff : puffs) {
    // The size is checked first because the values are read by position: 0 is the effect's code, 1
    // to 3 the point, which must lie inside the wreckage's bounds.
    ASSERT_EQ(puff.size(), 7u);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(puff[1 + axis], forever.absmin[axis]);
      EXPECT_LE(puff[1 + axis], forever.absmax[axis]);
    }
    EXPECT_EQ(puff[4], ModelIndex("sprites/steam1.spr"));
    EXPECT_GE(puff[5], 50);
    EXPECT_LE(puff[5], 99);
    EXPECT_GE(puff[6], 8);
    EXPECT_LE(puff[6], 11);
  }
  SaveAndRestore();
  ClearRecords();
  RunFor(1);
  EXPECT_GE(TempEffects(kTeSmoke).size(), 4u);
  // The endless wreckage has to go, or its smoke would be counted with that of the next one.
  Host().FreeSlot(FindClass("cycler_wreckage")->containing_slot);

  EntityVars& ending = Spawn("cycler_wreckage", {{"model", "models/show.mdl"}});
  // The end is set three seconds ahead. After 2.9 the smoke is counted, and at 3.4 the entity must
  // be gone.
  ending.dmgtime = float(Time()) + 3;
  Random().SetDefaultMode(host::RandomMode::kHighest);  // the draw says "no puff" until the end
  ClearRecords();
  RunFor(2.9);
  EXPECT_LE(TempEffects(kTeSmoke).size(), 1u);
  RunFor(0.5);
  EXPECT_FALSE(Exists(ending));
}

}  // namespace
}  // namespace effects_test
