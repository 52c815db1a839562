/*
 * Loads a sample depot from its description and compares the answers to client commands with the
 * exact lines a user would see. Each answer is a list of messages, which the fixture flattens into
 * short strings so that a test can compare whole lists. The expected revisions, changes and dates
 * come from the sample, so editing it means editing these tests too. The last test needs no
 * sample: it gives the parser small faulty descriptions and checks the reported line.
 */
#include "depot_server/depot_model.h"

#include <gtest/gtest.h>

namespace depot_server {
namespace {

class DepotModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto loaded = DepotModel::Load(WF_SAMPLE_DEPOT, error);
    // A fatal failure in SetUp keeps the test body from running, so no test works on an empty
    // model.
    ASSERT_TRUE(loaded) << error;
    model_ = *loaded;
  }
  // The answer as "level:text" lines, "text:" blocks and "error:" reports.
  std::vector<std::string> Lines(std::string_view command, std::vector<std::string> args) {
    std::vector<std::string> lines;
    // The last argument describes the caller; the info test below finds its first field as the
    // user name and its last as the current directory.
    for (const auto& m : model_.Answer(command, args, {"ada", "lab", "labhost", "/home"})) {
      if (m.Func() == "client-OutputInfo") lines.push_back(*m.Get("level") + ":" + *m.Get("data"));
      if (m.Func() == "client-OutputText") lines.push_back("text:" + *m.Get("data"));
      // The wording of an error is dropped, so tests depend on there being an error and not on its
      // text.
      if (m.Func() == "client-HandleError") lines.push_back("error");
    }
    return lines;
  }
  DepotModel model_;
};

TEST_F(DepotModelTest, ListsDepotsDirectoriesAndFiles) {
  EXPECT_EQ(Lines("depots", {}),
            (std::vector<std::string>{
                "0:Depot depot 2026/01/04 local depot/... 'The main line of the game's assets. '",
                "0:Depot archive 2026/01/09 local archive/... 'Levels that were cut, kept for "
                "reference. '",
                "0:Depot tools 2026/01/11 local tools/... 'Build scripts and editors. '"}));
  // The star covers one level of the path, so main and release are listed but not the folders
  // below them.
  EXPECT_EQ(Lines("dirs", {"//depot/*"}),
            (std::vector<std::string>{"0://depot/main", "0://depot/release"}));
  EXPECT_EQ(Lines("dirs", {"//depot/main/*"}),
            (std::vector<std::string>{"0://depot/main/levels", "0://depot/main/textures"}));
  // A deleted file is still listed, with its last revision and the delete action.
  EXPECT_EQ(
      Lines("files", {"//depot/main/textures/*"}),
      (std::vector<std::string>{"0://depot/main/textures/crate.tga#2 - delete change 5 (binary)",
                                "0://depot/main/textures/wall.tga#1 - add change 1 (binary)"}));
  EXPECT_EQ(Lines("files", {"//nowhere/*"}), std::vector<std::string>{"error"});
  // The folder exists and holds files, but no folders of its own, and an empty result is reported
  // as an error.
  EXPECT_EQ(Lines("dirs", {"//depot/main/levels/*"}), std::vector<std::string>{"error"});
}

TEST_F(DepotModelTest, ShowsIntegrationsOnBothFiles) {
  // Level 0 is the file, level 1 a revision with the newest first, and level 2 an integration
  // belonging to the revision above it.
  EXPECT_EQ(Lines("filelog", {"//depot/release/levels/dam.map"}),
            (std::vector<std::string>{
                "0://depot/release/levels/dam.map",
                "1:#4 change 11 integrate on 2026/01/17 by cy@den (text) 'Copy the tuned lift to "
                "the release. '",
                "2:copy from //depot/main/levels/dam.map#4",
                "1:#3 change 8 integrate on 2026/01/14 by ada@lab (text) 'Keep the main line's "
                "timing out of the release. '",
                "2:ignored //depot/main/levels/dam.map#3",
                "1:#2 change 6 integrate on 2026/01/12 by cy@den (text) 'Bring the lift fix into "
                "the release. '",
                "2:merge from //depot/main/levels/dam.map#2",
                "1:#1 change 3 branch on 2026/01/08 by ben@yard (text) 'Start the release "
                "branch. '",
                "2:branch from //depot/main/levels/dam.map#1"}));
  auto notes = Lines("filelog", {"//depot/main/levels/notes.txt#2"});
  // A revision after the path limits the log to that revision: the file line, the revision line
  // and one integration line.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[2], "2:copy into //depot/release/levels/notes.txt#1");
  auto copy = Lines("filelog", {"//depot/release/levels/notes.txt"});
  // One copy can take in several revisions, and the source is then shown as a range from first to
  // last.
  EXPECT_EQ(copy.back(), "2:copy from //depot/main/levels/notes.txt#1,#2");
  auto source = Lines("filelog", {"//depot/main/levels/dam.map#3"});
  // The same record seen from the source: "ignored" on the release side reads "ignored by" here.
  EXPECT_EQ(source.back(), "2:ignored by //depot/release/levels/dam.map#3");
}

TEST_F(DepotModelTest, AnswersInfoChangesSpecsAndPrint) {
  auto info = Lines("info", {});
  EXPECT_EQ(info[0], "0:User name: ada");
  EXPECT_EQ(info[3], "0:Current directory: /home");
  // The limit of 2 keeps the newest two changes that touch the path.
  EXPECT_EQ(Lines("changes", {"-m", "2", "//depot/main/levels/..."}),
            (std::vector<std::string>{
                "0:Change 10 on 2026/01/16 by ada@lab 'Tune the lift once more. '",
                "0:Change 8 on 2026/01/14 by ada@lab 'Keep the main line's timing out of the "
                "release. '"}));
  auto spec = Lines("depot", {"-o", "archive"});
  ASSERT_EQ(spec.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(spec[0].rfind("0:# ", 0), 0u);
  EXPECT_NE(spec[0].find("\nDepot:\tarchive\n"), std::string::npos);
  EXPECT_EQ(Lines("depot", {"-o", "nope"}), std::vector<std::string>{"error"});
  // With -q the header line is left out; without it, as in the next call, it comes before the
  // text.
  EXPECT_EQ(Lines("print", {"-q", "//depot/main/levels/dam.map#2"}),
            std::vector<std::string>{"text:// the dam level\nlift_speed 55\n"});
  EXPECT_EQ(Lines("print", {"//tools/build/pack.sh"}),
            (std::vector<std::string>{"0://tools/build/pack.sh#1 - add change 1 (text)",
                                      "text:#!/bin/sh\necho packing\n"}));
  EXPECT_EQ(Lines("frobnicate", {}), std::vector<std::string>{"error"});
}

TEST(DepotModelParseTest, ReportsTheLineOfAFault) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : {
           Case{"rev 1 1 add\n", "line 1: a revision outside a file"},
           Case{"depot d 2026/01/01 local x\nfile //e/f text\n", "line 2: no depot named e"},
           Case{"depot d 2026/01/01 local x\nchange 1 2026/01/01 a@b x\nfile //d/f text\n"
                "rev 1 1 add\nfrom copy //d/g#1\n",
                "line 5: integration from an unknown revision of //d/g"},
           Case{"depot d 2026/01/01 local x\nchange 1 2026/01/01 a@b x\nfile //d/f text\n"
                "rev 2 1 add\n",
                "line 4: revisions of a file count up from 1"},
           Case{"wibble\n", "line 1: unknown keyword wibble"},
       }) {
    std::string error;
    EXPECT_FALSE(DepotModel::Parse(c.text, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace depot_server
