/*
 * Plays through the behaviour of light plants, trees, spores and hair in a simulated world. The
 * fixture registers small models with known timings and fixes some random ranges, so each test can
 * let a set time pass and then check an exact state. Tests put players or bystanders near a plant,
 * run the clock, and read entity fields, health and played sounds. The last test repeats the main
 * behaviours across a save and restore.
 */
#include <string>
#include <vector>

#include "monsters/combat.h"
#include "tests/level_creatures/creature_fixture.h"

namespace creatures_test {
namespace {

constexpr int kNoDraw = 0x80;
// Positions of the two sequences in the tree model built in SetUp; the order in that list must
// stay the same.
constexpr int kTreeIdle = 0;
constexpr int kTreeLash = 1;
constexpr const char* kMissSounds[] = {"zombie/claw_miss1.wav", "zombie/claw_miss2.wav"};
constexpr const char* kHitSounds[] = {"zombie/claw_strike1.wav", "zombie/claw_strike2.wav",
                                      "zombie/claw_strike3.wav"};

host::ModelDescription PlantModel(const char* name, std::vector<host::ModelSequence> sequences) {
  host::ModelDescription model;
  model.name = name;
  model.mins = {-16, -16, 0};
  model.maxs = {16, 16, 32};
  model.sequences = std::move(sequences);
  return model;
}

class FloraTest : public CreatureFixture {
 protected:
  // The base set-up runs first, because the random source and the model list used here come from
  // the fixture. The models must be known before a test spawns a plant, since sequences and their
  // events are looked up in them.
  void SetUp() override {
    CreatureFixture::SetUp();
    // Lashes at their slowest: the blow lands 0.5 s into the 1 s attack.
    Random().SetFloatRule(1, 1.4f, host::RandomMode::kLowest);
    // Half a second for each move of the light plant.
    AddModel(PlantModel(
        "models/light.mdl",
        {Sequence("idle", ACT_IDLE, true), Sequence("crouch", ACT_CROUCH, false, 6),
         Sequence("crouchidle", ACT_CROUCHIDLE, true), Sequence("stand", ACT_STAND, false, 6)}));
    AddModel(PlantModel("models/tree.mdl",
                        {Sequence("idle", ACT_IDLE, true),
                         Sequence("attack", ACT_MELEE_ATTACK1, false, 11, {}, {{5, 1, ""}})}));
    for (const char* name : {"models/hair.mdl", "models/fungus(small).mdl", "models/fungus.mdl",
                             "models/fungus(large).mdl"}) {
      AddModel(PlantModel(name, {Sequence("idle", 0, true)}));
    }
    host::ModelDescription flare;
    flare.name = "sprites/flare3.spr";
    flare.frames = 1;
    AddModel(flare);
  }
  // The glow sprite that follows the plant.
  EntityVars* GlowOf(EntityVars& plant) {
    // Starts at 1 because slot 0 is the world. Gives the first entity in use that is attached to
    // the plant, or null if there is none.
    for (int i = 1; i < Globals().max_entities; ++i) {
      EntitySlot* slot = Host().SlotAt(i);
      if (!slot->free && slot->vars.aiment == plant.containing_slot) return &slot->vars;
    }
    return nullptr;
  }
  // Results come in slot order, which the hull checks rely on. Slots without private data have no
  // entity object behind them and are skipped.
  std::vector<EntityVars*> AllOfClass(const std::string& class_name) {
    std::vector<EntityVars*> found;
    for (int i = 1; i < Globals().max_entities; ++i) {
      EntitySlot* slot = Host().SlotAt(i);
      if (!slot->free && slot->private_data && Text(slot->vars.classname) == class_name) {
        found.push_back(&slot->vars);
      }
    }
    return found;
  }
  // Starts with 50 health, so a single lash of 25 leaves 25.
  EntityVars& Bystander(Vec3 origin) { return SpawnGrunt(origin, 0, {{"class", "0"}}); }
  // Adds up the plays of all the samples, since a sound event may pick any one of them. N is
  // deduced from the array, so the call fits lists of any length.
  template <std::size_t N>
  int PlayedAnyOf(const char* const (&samples)[N]) {
    int count = 0;
    for (const char* sample : samples) count += CountPlayed(sample);
    return count;
  }
};

TEST_F(FloraTest, ALightPlantHidesWhileAPlayerTouchesItAndLightsFiveSecondsAfter) {
  EntityVars& player = AddPlayer({-500, 0, 36});
  EntityVars& lamp = Spawn("env_sprite", {{"targetname", "lamp"}, {"model", "sprites/flare3.spr"}});
  EntityVars& plant = SpawnAt("xen_plantlight", {0, 0, 0}, 0,
                              {{"target", "lamp"},
                               {"rendercolor", "255.9 200.5 100.2"},
                               {"renderamt", "200.7"},
                               {"renderfx", "14"}});
  EntityVars* glow = GlowOf(plant);
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->rendermode, 3);
  // Fractions in the keys are cut off, not rounded: 255.9 becomes 255 and 200.7 becomes 200.
  EXPECT_EQ(glow->rendercolor, (Vec3{255, 200, 100}));
  EXPECT_EQ(glow->renderamt, 200);
  EXPECT_EQ(glow->renderfx, 14);
  EXPECT_EQ(glow->origin, (Vec3{0, 0, 16}));
  EXPECT_EQ(glow->movetype, 12);
  EXPECT_EQ(glow->body, 1);
  EXPECT_EQ(plant.solid, 1);
  EXPECT_EQ(plant.maxs, (Vec3{80, 80, 32}));
  // The lamp starts dark, so its lighting at the end can only come from the plant firing its
  // target.
  EXPECT_EQ(lamp.effects & kNoDraw, kNoDraw);

  RunFor(0.5);
  Touch(plant, Bystander({0, 300, 0}));
  RunFor(1);
  EXPECT_EQ(glow->effects & kNoDraw, 0) << "only players make it hide";

  // The player touches at 1.5 s and again at 4.5 s. At 8.5 s the plant is still dark, though the
  // first touch alone would have let it light at 6.5 s, so the second touch restarts the wait. At
  // 9.7 s, 5.2 s after the last touch, it is lit.
  Touch(plant, player);
  RunFor(1);
  EXPECT_EQ(glow->effects & kNoDraw, kNoDraw);
  RunFor(2);
  Touch(plant, player);
  RunFor(4);
  EXPECT_EQ(glow->effects & kNoDraw, kNoDraw) << "hidden until 5 s after the last touch";
  EXPECT_EQ(lamp.effects & kNoDraw, kNoDraw);
  RunFor(1.2);
  EXPECT_EQ(glow->effects & kNoDraw, 0);
  EXPECT_EQ(lamp.effects & kNoDraw, 0) << "its targets were fired on";
}

TEST_F(FloraTest, ATreeLashesTheCreaturesInFrontButNotWhatItOwns) {
  EntityVars& tree = SpawnAt("xen_tree", {0, 0, 0});
  EXPECT_EQ(EntityOf(tree).RelationshipClass(), 99);
  EntityVars* trigger = FindClass("xen_ttrigger");
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->origin, (Vec3{64, 0, 0}));
  EXPECT_EQ(trigger->maxs, (Vec3{24, 24, 128}));
  EXPECT_EQ(trigger->owner, tree.containing_slot);
  // With nobody near, the tree stays idle. The creatures are added only afterwards, so the lash
  // starts at a known time.
  RunFor(0.3);
  EXPECT_EQ(tree.sequence, kTreeIdle);

  EntityVars& player = AddPlayer({64, -40, 36});
  EntityVars& grunt = Bystander({64, 40, 0});
  EntityVars& owned = Bystander({100, 0, 0});
  // This one stands in front of the tree like the others, so only its owner field can spare it.
  owned.owner = tree.containing_slot;
  ClearRecords();
  // 0.8 s takes in the blow at 0.5 s but ends before the 1 s attack does, so a second lash cannot
  // begin.
  RunFor(0.8);  // the creatures standing in the trigger set it off at once; one lash lands
  EXPECT_EQ(PlayedAnyOf(kMissSounds), 1);
  EXPECT_EQ(PlayedAnyOf(kHitSounds), 1);
  EXPECT_EQ(player.health, 100 - 25);
  EXPECT_GT(player.punchangle.x, 0);
  EXPECT_EQ(grunt.health, 50 - 25);
  EXPECT_EQ(owned.health, 50);
}

TEST_F(FloraTest, AShotTreeLashesOutWhenIdleAndTakesNoDamage) {
  EntityVars& player = AddPlayer({-300, 0, 36});
  EntityVars& tree = SpawnAt("xen_tree", {0, 0, 0});
  RunFor(0.3);
  // A copy is needed, because tree refers to the live entity and would show any change on both
  // sides of the later comparison.
  float health = tree.health;
  ClearRecords();
  EXPECT_EQ(Hurt(tree, player, 30, DMG_BULLET), 0);
  EXPECT_EQ(tree.sequence, kTreeLash);
  // No time passes between the two shots, so the first lash is still running. The count of one
  // miss sound shows that the second shot did not start it again.
  EXPECT_EQ(Hurt(tree, player, 30, DMG_BULLET), 0) << "a lash under way goes on";
  EXPECT_EQ(PlayedAnyOf(kMissSounds), 1);
  EXPECT_EQ(tree.health, health);
  // Long enough for the blow to land and the attack to end. The player stands behind the tree at x
  // = -300, out of its reach.
  RunFor(2);
  EXPECT_EQ(PlayedAnyOf(kHitSounds), 0) << "nobody stood in front";
  EXPECT_EQ(tree.sequence, kTreeIdle) << "back to idle once the lash is over";
}

TEST_F(FloraTest, ATreeHitsAtMostEightAndIgnoresTheBigMother) {
  EntityVars& tree = SpawnAt("xen_tree", {0, 0, 0}, 0);
  EntityVars& mother = Bystander({64, 0, 0});
  // Only the class name is changed on an ordinary bystander, so the tree must be going by that
  // name when it leaves the creature alone.
  mother.classname = AllocString("monster_bigmomma");
  RunFor(2);
  EXPECT_EQ(tree.sequence, kTreeIdle) << "the big mother walks in front of it unharmed";
  EXPECT_EQ(mother.health, 50);

  std::vector<EntityVars*> crowd;
  for (int i = 0; i < 10; ++i) crowd.push_back(&Bystander({float(48 + 4 * i), 30, 0}));
  RunFor(0.8);
  // The mother is counted as well: she does not set off the tree, but a lash started by the crowd
  // can hit her. That makes eleven possible victims for eight hits, and which of them are hit does
  // not matter.
  int hurt = mother.health == 25;
  for (EntityVars* bystander : crowd) hurt += bystander->health == 25;
  EXPECT_EQ(hurt, 8);
}

TEST_F(FloraTest, SporesOnlyAnimateAndTheLargeOneStandsAmongHulls) {
  struct Case {
    const char* class_name;
    int skin;
    const char* model;
    Vec3 mins;
    Vec3 maxs;
  };
  float x = 0;
  for (Case c :
       {Case{"xen_spore_small", 0, "models/fungus(small).mdl", {-16, -16, 0}, {16, 16, 64}},
        Case{"xen_spore_medium", 1, "models/fungus.mdl", {-40, -40, 0}, {40, 40, 120}},
        Case{"xen_spore_large", 2, "models/fungus(large).mdl", {-48, -48, 110}, {48, 48, 240}}}) {
    // x grows before each spawn, so the spores stand at 500, 1000 and 1500 and do not overlap. The
    // expected hull positions below build on the 1500 of the large one.
    EntityVars& spore = SpawnAt(c.class_name, {x += 500, 0, 0}, 90);
    EXPECT_EQ(spore.skin, c.skin) << c.class_name;
    EXPECT_EQ(Text(spore.model), std::string(c.model));
    EXPECT_EQ(spore.mins, c.mins) << c.class_name;
    EXPECT_EQ(spore.maxs, c.maxs) << c.class_name;
    EXPECT_EQ(spore.solid, 2);
    float health = spore.health;
    EXPECT_EQ(EntityOf(spore).TakeDamage(&World(), &World(), 50, DMG_BULLET), 0);
    EXPECT_EQ(spore.health, health);
  }
  // The large spore faces along y: forward is (0, 1, 0) and right (1, 0, 0).
  EntityVars* large = FindClass("xen_spore_large");
  ASSERT_NE(large, nullptr);
  std::vector<EntityVars*> hulls = AllOfClass("xen_hull");
  // Stops the test on a wrong count, since the loop below uses the hull's index to read the five
  // expected places.
  ASSERT_EQ(hulls.size(), 5u);
  // With this facing, the sideways offset is added to x and the forward offset to y. The first
  // hull is 25 to the left and 90 ahead, which gives (1475, 90).
  std::vector<Vec3> expected = {{1500 - 25, 90, 0},
                                {1500 + 75, 25, 0},
                                {1500 - 100, -15, 0},
                                {1500 - 35, -90, 0},
                                {1500 + 60, -90, 0}};
  for (std::size_t i = 0; i < hulls.size(); ++i) {
    EntityVars& hull = *hulls[i];
    EXPECT_NEAR(hull.origin.x, expected[i].x, 0.01) << i;
    EXPECT_NEAR(hull.origin.y, expected[i].y, 0.01) << i;
    EXPECT_NEAR(hull.origin.z, expected[i].z, 0.01) << i;
    EXPECT_EQ(hull.solid, 2);
    EXPECT_EQ(hull.mins, (Vec3{-12, -12, 0}));
    EXPECT_EQ(hull.maxs, (Vec3{12, 12, 120}));
    EXPECT_EQ(hull.rendermode, 2);
    EXPECT_EQ(hull.renderamt, 0);
    EXPECT_EQ(hull.owner, large->containing_slot);
    EXPECT_EQ(EntityOf(hull).RelationshipClass(), 99);
  }
}

TEST_F(FloraTest, HairSwaysOnItsOwnUnlessSynchronised) {
  // The first rule makes a random starting frame come out as 255, which tells the free hair apart
  // from the synchronised ones, whose frame starts at 0. The second fixes the other random range
  // at its low end, 0.1.
  Random().SetFloatRule(0, 255, host::RandomMode::kHighest);
  Random().SetFloatRule(0.1f, 0.4f, host::RandomMode::kLowest);
  EntityVars& free = SpawnAt("xen_hair", {0, 0, 0});
  EntityVars& first = SpawnAt("xen_hair", {50, 0, 0}, 0, {{"spawnflags", "1"}});
  EntityVars& second = SpawnAt("xen_hair", {100, 0, 0}, 0, {{"spawnflags", "1"}});
  EXPECT_EQ(free.frame, 255);
  EXPECT_EQ(first.frame, 0);
  EXPECT_EQ(free.solid, 0);
  EXPECT_EQ(free.maxs, (Vec3{4, 4, 32}));
  RunFor(1.3);
  EXPECT_GT(first.frame, 0) << "it sways";
  // Both have the spawn flag and the same start, so they must stay on the same frame as time
  // passes.
  EXPECT_EQ(first.frame, second.frame);
  EXPECT_NE(free.frame, first.frame);
}

TEST_F(FloraTest, PlantsGoOnAfterSaveAndRestore) {
  EntityVars& player = AddPlayer({-500, 0, 36});
  EntityVars& plant = SpawnAt("xen_plantlight", {0, 0, 0});
  SpawnAt("xen_tree", {0, 500, 0});
  SpawnAt("xen_spore_large", {1000, 0, 0});
  RunFor(0.5);
  Touch(plant, player);
  // The save falls 1 s into the 5 s wait, so about 4 s must survive the restore. The light is
  // therefore back after another 4.5 s.
  RunFor(1);
  SaveAndRestore();

  // The entities are looked up again by class, rather than through references taken before the
  // restore.
  EntityVars* light = FindClass("xen_plantlight");
  ASSERT_NE(light, nullptr);
  EntityVars* glow = GlowOf(*light);
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->effects & kNoDraw, kNoDraw);
  RunFor(4.5);
  EXPECT_EQ(glow->effects & kNoDraw, 0) << "it stood up and lit";

  EntityVars* tree = FindClass("xen_tree");
  EntityVars* trigger = FindClass("xen_ttrigger");
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->owner, tree->containing_slot);
  // Stands 64 in front of the tree, where its trigger is, so being hurt takes both a working
  // trigger and the link between the two.
  EntityVars& bystander = Bystander({64, 500, 0});
  RunFor(0.8);
  EXPECT_EQ(bystander.health, 25) << "the restored tree still knows its trigger";

  // Still five: restoring the large spore must not add a second set of hulls to the saved ones.
  EXPECT_EQ(AllOfClass("xen_hull").size(), 5u);
  EntityVars* spore = FindClass("xen_spore_large");
  ASSERT_NE(spore, nullptr);
  float frame = spore->frame;
  RunFor(0.5);
  EXPECT_NE(spore->frame, frame) << "it still animates";
}

}  // namespace
}  // namespace creatures_test
