// The walk through the sample depot as the program runs it: the stand-in engine's console reads
// the walk script, and the module answers only through the engine's interface, with the depot
// server on the loopback address.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/console_session.h"
#include "player/hud_messages.h"
#include "tests/depot_world/depot_world_fixture.h"
#include "tests/depot_world/samples.h"

namespace wf_test {
namespace {

// Plays a scripted walk through the sample depot and checks both the printed output and the
// commands that reached the depot server. SetUp writes the map to a new folder, starts the server
// and sets the environment, all before Walk creates the host that depends on them. Walk returns
// the complete console output as one string, which the helpers below search and cut into sections.
// TearDown stops the server and removes the folder.
class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module is part of the test program here, so its message ids can outlast a host and are
    // reset before the next one.
    ResetHudMessageIds();
    std::random_device seed;
    // The random number keeps runs that share the temporary directory out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("wf-walk-" + std::to_string(seed()));
    std::filesystem::create_directories(folder_ / "game/maps");
    std::ofstream(folder_ / "game/maps/depot.wmap") << samples::kDepotMap;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no walk runs without a
    // server. TearDown still runs.
    ASSERT_TRUE(server_.Start(SampleDepotText())) << server_.Error();
    SetEnvironment("XDG_CONFIG_HOME", folder_.string().c_str());
    // The address can be read only now that the server has started.
    SetEnvironment("QLPORT", server_.Address().c_str());
    SetEnvironment("QLUSER", "walker");
    SetEnvironment("QLCLIENT", "walk");
  }
  void TearDown() override {
    server_.Stop();
    std::error_code ignored;
    // With the error_code argument, a folder that can't be removed raises no exception and does
    // not fail the test.
    std::filesystem::remove_all(folder_, ignored);
  }

  // The whole walk's output.
  std::string Walk() {
    host::HostOptions options;
    options.game_folder = folder_ / "game";
    host::Host engine(options);
    EXPECT_TRUE(engine.LoadModuleFromProgram()) << engine.Error();
    std::string error;
    // The models are registered before the map loads. The same error string serves the script run
    // further down, so it is checked in between.
    for (host::ModelDescription& model : host::ParseModelDescriptions(samples::kModels, error)) {
      engine.AddModel(std::move(model));
    }
    EXPECT_EQ(error, "");
    engine.NewGame();
    EXPECT_TRUE(engine.LoadMap("depot")) << engine.Error();
    // The server is activated after the map has loaded and before the session reads the first
    // script line.
    engine.ActivateServer();
    std::ostringstream out;
    host::ConsoleSession session(engine, out);
    std::istringstream script(samples::kWalk);
    EXPECT_TRUE(session.Run(script, "walk.txt", error)) << error;
    return out.str();
  }

  std::filesystem::path folder_;
  DepotTestServer server_;
};

// Whether each part appears, in this order.
::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    std::size_t found = text.find(part, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << "missing after " << at << ": " << part << "\n"
                                           << text;
    }
    // Continues behind the match, so one piece of output can't satisfy two parts, and a part that
    // appears only earlier counts as missing.
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

// The lines that the walk printed after the text, up to the next HUD text.
std::string After(const std::string& out, const std::string& text) {
  std::size_t start = out.find(text);
  if (start == std::string::npos) return "";
  // A missing marker has already given an empty string, on which Lists fails at its first line.
  // Otherwise the section starts right after the marker and runs to the next "hud 23:", or to the
  // end of the output if none follows.
  start += text.size();
  std::size_t end = out.find("hud 23:", start);
  return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Whether the listing holds each of the entity lines, in any order.
::testing::AssertionResult Lists(const std::string& listing,
                                 const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // The newline ties the match to the end of a line, so the coordinates must be the last thing
    // on it. Additional entities in the listing are accepted.
    if (listing.find(line + "\n") == std::string::npos) {
      return ::testing::AssertionFailure() << "not listed: " << line << "\n" << listing;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(WalkTest, TheSampleWalkExpandsTheTreeDownToARevisionsContents) {
  std::string out = Walk();
  // The last expected line breaks off after 79 characters, inside the quoted description.
  EXPECT_TRUE(
      InOrder(out, {"hud 23: Expanding root node...\n", "hud 23: Expanding depot depot...\n",
                    "hud 23: Expanding directory //depot/main...\n",
                    "hud 23: Expanding directory //depot/main/levels...\n",
                    "hud 23: Displaying history of //depot/main/levels/dam.map...\n",
                    "hud 23: // the dam level\nlift_speed 40\n",
                    "hud 23: //depot/release/levels/dam.map\n"
                    "... #1 change 3 branch on 2026/01/08 by ben@yard (text) 'Start the "
                    "release bran\n"}));
  // The object_info entity marks the depth: its height is 100 here and grows by 100 with each
  // step, up to 500 in the history listing.
  EXPECT_TRUE(Lists(After(out, "Expanding root node...\n"),
                    {"object_depot                              (0 0 0)",
                     "object_depot                              (0 -100 0)",
                     "object_depot                              (0 -200 0)",
                     "object_info                               (0 0 100)"}));
  EXPECT_TRUE(Lists(After(out, "Expanding depot depot...\n"),
                    {"object_depot                              (0 0 100)",
                     "object_dir                                (-70 0 0)",
                     "object_dir                                (-140 0 0)",
                     "object_info                               (0 0 200)"}));
  EXPECT_TRUE(Lists(After(out, "Expanding directory //depot/main...\n"),
                    {"object_dir                                (0 0 100)",
                     "object_dir                                (-70 0 0)",
                     "object_dir                                (-140 0 0)",
                     "object_file                               (0 -60 0)",
                     "object_info                               (0 0 300)"}));
  EXPECT_TRUE(Lists(After(out, "Expanding directory //depot/main/levels...\n"),
                    {"object_file                               (0 -60 0)",
                     "object_file                               (0 -120 0)",
                     "object_info                               (0 0 400)"}));
  // A revision's x is -15 times the rank of its change among the seven changes of both files. The
  // main line's changes 1, 4, 8, 10 have ranks 1, 3, 5, 6 and stand at -15, -45, -75, -90. The
  // release line's 3, 6, 8, 11 have ranks 2, 4, 5, 7 and stand at -30, -60, -75, -105, in a row
  // offset by (0 -20 5). Change 8 is in both files, so both rows have a revision at -75.
  EXPECT_TRUE(Lists(After(out, "Displaying history of //depot/main/levels/dam.map...\n"),
                    {"object_file                               (0 0 100)",
                     "object_info                               (0 0 500)",
                     "object_rev                                (-90 0 0)",
                     "object_rev                                (-75 0 0)",
                     "object_rev                                (-45 0 0)",
                     "object_rev                                (-15 0 0)",
                     "object_rev                                (-105 -20 5)",
                     "object_rev                                (-75 -20 5)",
                     "object_rev                                (-60 -20 5)",
                     "object_rev                                (-30 -20 5)"}));
  // "info" runs at the start and every 30 s of the walk.
  EXPECT_EQ(server_.Commands(),
            (std::vector<std::string>{"info", "depots", "dirs //depot/*", "files //depot/*",
                                      "dirs //depot/main/*", "files //depot/main/*", "info",
                                      "dirs //depot/main/levels/*", "files //depot/main/levels/*",
                                      "filelog //depot/main/levels/dam.map",
                                      "filelog //depot/release/levels/dam.map", "info",
                                      "print -q //depot/release/levels/dam.map#1",
                                      "filelog //depot/release/levels/dam.map#1"}));
}

}  // namespace
}  // namespace wf_test
