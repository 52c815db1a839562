// The depot HUD texts: wrapping and cutting, the three presets, who gets them; and the glide step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "depot_world/depot_hud.h"
#include "tests/depot_world/depot_game_fixture.h"

namespace wf_test {
namespace {

// The piece after the last newline counts even when it is empty, so "a\n" gives {1, 0} and an
// empty text gives {0}.
std::vector<std::size_t> LineLengths(const std::string& text) {
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
    lengths.push_back(at - start);
    start = at + 1;
  }
  lengths.push_back(text.size() - start);
  return lengths;
}

TEST(DepotInfoTextTest, LongLinesBreakAt80ColumnsAndTheTextStopsAtItsBudget) {
  std::string two_hundred(200, 'a');
  // The lengths add up to 200: a break inserts a newline and drops no character. The first line is
  // one shorter than the full lines after it, with its newline at index 79.
  EXPECT_EQ(LineLengths(DepotInfoText(two_hundred)), (std::vector<std::size_t>{79, 80, 41}));
  EXPECT_EQ(DepotInfoText(two_hundred).substr(79, 2), "\na");

  // The budget passes 456 in the sixth line: five lines and the character that began the sixth.
  EXPECT_EQ(LineLengths(DepotInfoText(std::string(500, 'b'))),
            (std::vector<std::size_t>{79, 80, 80, 80, 80, 1}));

  // In the last text a newline already stands where a break would fall, and it must not be
  // doubled.
  struct Case {
    std::string text;
  } unchanged[] = {{""}, {"depot"}, {"ends with a newline\n"}, {std::string(79, 'c') + "\n" + "d"}};
  for (const Case& c : unchanged) EXPECT_EQ(DepotInfoText(c.text), c.text);

  std::string full;
  for (int i = 0; i < 6; ++i) full += std::string(76, 'e') + "\n";
  EXPECT_EQ(DepotInfoText(full), full);  // 456 characters besides the newlines
  // The budget is used up exactly, so one more character is dropped.
  EXPECT_EQ(DepotInfoText(full + "f"), full);
}

TEST(StepTowardTest, StepsTenUnitsAnAxisAtATimeHeightFirst) {
  // The last step on an axis is cut to what remains: 25 goes to 15, 5 and 0, not to -5.
  Vec3 at{0, 0, 25};
  std::vector<Vec3> steps;
  while (UTIL_StepToward(at, Vec3{30, 0, 0})) steps.push_back(at);
  EXPECT_EQ(steps, (std::vector<Vec3>{
                       {0, 0, 15}, {0, 0, 5}, {0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}));
  Vec3 near{0, 10, 0};
  // True means that this call moved the point, even onto its target; false comes only when nothing
  // was left to move.
  EXPECT_TRUE(UTIL_StepToward(near, Vec3{}));
  EXPECT_EQ(near, Vec3{});
  EXPECT_FALSE(UTIL_StepToward(near, Vec3{}));
}

using DepotHudTest = DepotGameTest;

TEST_F(DepotHudTest, ThePresetsAreSentToPlayersAlone) {
  UTIL_DepotInfoMessage(&Player(), "info");
  UTIL_DepotErrorMessage(&Player(), "error");
  UTIL_DepotWarningMessage(&Player(), "warning");
  UTIL_DepotInfoMessage(nullptr, "nobody");
  UTIL_DepotWarningMessage(CBaseEntity::Instance(&Root()), "not a client");
  // One row for each message, so a text sent for null or for the root would add a fourth. In fixed
  // point, x 819 is about a tenth of the screen, and holds of 2560, 4928 and 2688 are 10, 19.25
  // and 10.5 seconds.
  std::vector<std::vector<int>> sent;
  for (const host::MessageRecord& m : MessagesOfType(23)) {
    EXPECT_EQ(m.destination, 1);
    EXPECT_EQ(m.client, Player().EntityIndex());
    sent.push_back(m.Integers());
  }
  // Code, channel, x and y (1/8192), effect, colours, fade in, fade out and hold (1/256).
  EXPECT_EQ(sent, (std::vector<std::vector<int>>{
                      {29, 1, 819, 2048, 0, 100, 255, 100, 255, 128, 90, 90, 128, 64, 128, 2560},
                      {29, 1, 819, 819, 1, 128, 0, 0, 255, 90, 30, 30, 100, 64, 128, 4928},
                      {29, 1, 819, 819, 1, 255, 0, 0, 255, 90, 30, 30, 100, 64, 128, 2688}}));
}

}  // namespace
}  // namespace wf_test
