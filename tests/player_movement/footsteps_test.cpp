// Footsteps: the material table read through the movement's file services, textures under the
// player, step timing and volume, feet, multiplayer silence and wading.
#include "tests/player_movement/movement_fixture.h"

namespace wf_test {
namespace {

class FootstepsTest : public MovementTest {
 protected:
  void LoadMaterialFile(const std::string& text) {
    WriteGameFile("sound/materials.txt", text);
    Host().Movement().Init();
  }
  char Lookup(const char* texture) { return Host().Entries().FindTextureType(texture); }
  void FloorOf(const std::string& texture) {
    Host().World().boxes.clear();
    AddBox({-4096, -4096, -16}, {4096, 4096, 0}, texture);
  }
  // The step samples played, in order.
  std::vector<std::string> Steps(const std::string& prefix) {
    std::vector<std::string> samples;
    for (const host::SoundRecord& sound : SoundsStarting(prefix)) samples.push_back(sound.sample);
    return samples;
  }
};

TEST_F(FootstepsTest, MaterialLinesAreReadAsTheirLetterAndTwelveCharacters) {
  LoadMaterialFile(
      "// concrete is the default\n"
      "M METALFLOOR_LONGNAME\n"
      "  d dirtpath\n"
      "7 notaletter\n"
      "V\n"
      "T tilefloor\n"
      "G lastline");
  struct Case {
    const char* texture;
    char letter;
  };
  const Case cases[] = {
      {"metalfloor_lXYZ", 'M'},  // the first 12 characters, case ignored
      {"METALFLOOR_L", 'M'},    {"DIRTPATH", 'D'}, {"notaletter", 'C'},
      {"tilefloor", 'T'},       {"lastline", 'C'},  // a last line without a line break
      {"unknown", 'C'},
  };
  for (const Case& c : cases) EXPECT_EQ(Lookup(c.texture), c.letter) << c.texture;
}

TEST_F(FootstepsTest, TheMovementSortsItsOwnTableAndSearchesItByHalves) {
  // The exchange sort swaps alpha with the first dup and later zeta with it: alpha V, dup D,
  // dup G, dup M, zeta T. The search meets the middle entry first. The world's own table,
  // searched in file order, keeps the first dup.
  LoadMaterialFile("M dup\nD dup\nG dup\nT zeta\nV alpha\n");
  EXPECT_EQ(Lookup("dup"), 'G');
  EXPECT_EQ(Lookup("ZETA"), 'T');  // found although listed out of order
  EXPECT_EQ(Lookup("alpha"), 'V');
  g_materials.Load();
  EXPECT_EQ(g_materials.TextureTypeOf("dup"), 'M');
}

TEST_F(FootstepsTest, OnlyTheFirst512MaterialsAreKept) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += "M tex" + std::to_string(i) + "\n";
  LoadMaterialFile(text);
  EXPECT_EQ(Lookup("tex511"), 'M');
  EXPECT_EQ(Lookup("tex512"), 'C');
  EXPECT_EQ(Host().OpenFileCount(), 0);
}

TEST_F(FootstepsTest, StepsSoundOfTheMaterialUnderfootWithoutTexturePrefixes) {
  LoadMaterialFile("T tilefloor\nG grate\nD dirtpath\n");
  Random().SetIntRule(0, 4, host::RandomMode::kHighest);  // never the fifth tile sound
  struct Case {
    const char* texture;
    const char* sound;
    float volume;  // running at 270
  };
  const Case cases[] = {{"+0tilefloor", "player/pl_tile", 0.5f},
                        {"{grate", "player/pl_grate", 0.5f},
                        {"DIRTPATH", "player/pl_dirt", 0.55f},
                        {"floor", "player/pl_step", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    FloorOf(c.texture);
    PlaceMover({0, 0, kStandingHeight});
    Command().forward_move = 270;
    ClearRecords();
    RunFrames(2);
    auto steps = SoundsStarting("player/pl_");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].sample.rfind(c.sound, 0), 0u) << steps[0].sample;
    EXPECT_FLOAT_EQ(steps[0].volume, c.volume);
    Command().forward_move = 0;
    Mover().velocity = Vec3{};
    Mover().step_sound_time = 0;
  }
}

TEST_F(FootstepsTest, RunningStepsComeFasterAndLouderThanWalkingOnes) {
  Random().SetIntRule(0, 1, host::RandomMode::kLowest);
  struct Case {
    float speed;
    std::vector<std::string> steps;  // in 0.8 s
    float volume;
  };
  // Feet alternate: left foot 2 x 1 + 0, right foot 0.
  const Case cases[] = {
      {270, {"player/pl_step2.wav", "player/pl_step1.wav", "player/pl_step2.wav"}, 0.5f},
      {100, {"player/pl_step2.wav", "player/pl_step1.wav"}, 0.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    PlaceMover({0, 0, kStandingHeight}).step_left = 0;
    Mover().step_sound_time = 0;
    Command().forward_move = c.speed;
    ClearRecords();
    RunFrames(8);
    EXPECT_EQ(Steps("player/pl_step"), c.steps);
    for (const host::SoundRecord& sound : Sounds()) EXPECT_FLOAT_EQ(sound.volume, c.volume);
  }
}

TEST_F(FootstepsTest, ThreeOfEveryFourWadingStepsAreHeard) {
  AddWater({-1000, -1000, 0}, {3000, 1000, 30});  // above the knees, below the waist
  PlaceMover({0, 0, kStandingHeight});
  Command().forward_move = 270;
  RunFrames(2 + 7 * 6);  // eight wading steps, 0.6 s apart
  auto wades = SoundsStarting("player/pl_wade");
  EXPECT_EQ(wades.size(), 6u);
  for (const host::SoundRecord& sound : wades) EXPECT_FLOAT_EQ(sound.volume, 0.65f);
}

class MultiplayerFootstepsTest : public FootstepsTest {
 protected:
  host::HostOptions Options() override {
    host::HostOptions options;
    options.max_clients = 2;
    return options;
  }
};

TEST_F(MultiplayerFootstepsTest, WalkingIsSilentButClimbingIsNot) {
  PlaceMover({0, 0, kStandingHeight});
  Command().forward_move = 200;
  RunFrames(8);
  EXPECT_TRUE(SoundsStarting("player/pl_").empty());

  for (const char* footsteps : {"1", "0"}) {
    SCOPED_TRACE(footsteps);
    SetCvar("mp_footsteps", footsteps);
    ClearRecords();
    Host().World().boxes.clear();
    AddFloor();
    AddLadder();
    PlaceMover({86, 0, kStandingHeight});
    Command().forward_move = 0;
    Command().buttons = IN_FORWARD;
    RunFrames(2);
    EXPECT_EQ(SoundsStarting("player/pl_ladder").size(), footsteps[0] == '1' ? 1u : 0u);
  }
}

}  // namespace
}  // namespace wf_test
