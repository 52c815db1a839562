// The pure parts of the utility library: the shared random generator, angle arithmetic, key
// parsing and bounded text.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "entity/saturating_int.h"
#include "entity/util.h"

namespace {

TEST(SharedRandom, FollowsTheTableAndTheRecurrence) {
  UTIL_SharedRandomSeed(0);
  EXPECT_EQ(UTIL_SharedRandomNext(), 122943086u);
  // Seeded with 10 + 1 + 6.
  EXPECT_EQ(UTIL_SharedRandomInt(10, 1, 6), 1);
  // With equal bounds there is one possible result, so the seed makes no difference.
  EXPECT_EQ(UTIL_SharedRandomInt(12345, 3, 3), 3);
  // Two draws are discarded; the range is truncated to a whole number.
  EXPECT_FLOAT_EQ(UTIL_SeededRandomFloat(7, -1, 1), 0.947662353515625f);
  // The range 0 to 0.5 truncates to 0, which leaves nothing to scale the draw by, so each of these
  // seeds gives the low bound exactly.
  for (std::uint32_t seed : {0u, 1u, 99u, 4000000000u}) {
    EXPECT_EQ(UTIL_SeededRandomFloat(seed, 0, 0.5f), 0.0f) << seed;
  }
}

TEST(SharedRandom, AnyRangeOfIntegersDrawsWithinIt) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  // The first two spans do not fit an int: the full range has 2^32 values, a count that wraps to 0
  // in 32 bits, and -2000000000 to 2000000000 spans 4000000000. The last two are two-value ranges
  // lying against the limits, where one step too far would overflow.
  for (const auto& [low, high] : {std::pair{kMin, kMax}, std::pair{-2000000000, 2000000000},
                                  std::pair{kMax - 1, kMax}, std::pair{kMin, kMin + 1}}) {
    for (std::uint32_t seed : {0u, 7u, 4000000000u}) {
      const int drawn = UTIL_SharedRandomInt(seed, low, high);
      EXPECT_GE(drawn, low) << seed;
      EXPECT_LE(drawn, high) << seed;
    }
  }
}

TEST(WholeNumbers, WideSumsSaturateAtTheIntegerLimits) {
  // The limits are held in 64 bits so that kMax + 1 and kMin - 1 are real sums here. In int they
  // would overflow before the call.
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  constexpr std::int64_t kMin = std::numeric_limits<int>::min();
  for (const auto& [wide, narrow] :
       {std::pair{kMax + 1, int(kMax)}, std::pair{kMax + kMax, int(kMax)},
        std::pair{kMin - 1, int(kMin)}, std::pair{std::int64_t(-5), -5},
        std::pair{kMax, int(kMax)}}) {
    EXPECT_EQ(SaturatingNarrow(wide), narrow) << wide;
  }
}

TEST(WholeNumbers, TruncateInRangeAndSaturateBeyondIt) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    int whole;
  };
  // Fractions are cut toward zero, so -1.9 gives -1 and not -2. Floats just below 2^31 lie 128
  // apart, which makes 2147483520 the largest one that still fits an int; the next, 2147483648,
  // must saturate. NaN has no nearest limit and reads as 0.
  for (Case c :
       {Case{0, 0}, Case{1.9f, 1}, Case{-1.9f, -1}, Case{-0.5f, 0}, Case{2147483520.0f, 2147483520},
        Case{2147483648.0f, INT32_MAX}, Case{4e11f, INT32_MAX}, Case{kInfinity, INT32_MAX},
        Case{-2147483648.0f, INT32_MIN}, Case{-4e11f, INT32_MIN}, Case{-kInfinity, INT32_MIN},
        Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    EXPECT_EQ(SaturatingInt(c.value), c.whole) << c.value;
  }
}

TEST(WholeNumbers, TextReadsAsTheLibraryReadsItAndSaturatesBeyondTheRange) {
  struct Case {
    const char* text;
    int whole;
  };
  // Leading blanks and a sign are accepted and reading ends at the first character that is no
  // digit, so "  -7x" is -7. The twenty nines are too large for 64 bits as well, so parsing into a
  // wider integer and then narrowing is not enough by itself.
  for (Case c : {Case{"42", 42}, Case{"  -7x", -7}, Case{"+5", 5}, Case{"2147483647", INT32_MAX},
                 Case{"2147483648", INT32_MAX}, Case{"99999999999999999999", INT32_MAX},
                 Case{"-2147483649", INT32_MIN}, Case{"", 0}, Case{"abc", 0}, Case{nullptr, 0}}) {
    EXPECT_EQ(ParseSaturatingInt(c.text), c.whole) << (c.text ? c.text : "null");
  }

  // A list stops at the first text that is no number and leaves the rest of its slots alone.
  int values[4] = {-1, -1, -1, -1};
  // A number beyond the range still counts and fills its slot with the limit. The x ends the list
  // at a count of 3, so the 4 behind it is not read and the last slot keeps its -1.
  EXPECT_EQ(ParseSaturatingInts(values, " 1  2\t99999999999 x 4"), 3);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], INT32_MAX);
  EXPECT_EQ(values[3], -1);
  EXPECT_EQ(ParseSaturatingInts(values, nullptr), 0);
}

TEST(Angles, WrapIntoOneTurn) {
  struct Case {
    float angle, wrapped;
  };
  // The result lies from 0 up to but not including 360, so a full turn either way becomes 0.
  // Angles more than one turn below zero need several turns added: -750 + 3 * 360 = 330.
  for (Case c : {Case{-30, 330}, Case{725, 5}, Case{360, 0}, Case{-360, 0}, Case{-400, 320},
                 Case{-750, 330}, Case{0, 0}, Case{359.5f, 359.5f}}) {
    EXPECT_FLOAT_EQ(UTIL_WrapAngle360(c.angle), c.wrapped) << c.angle;
  }
}

TEST(Angles, DeltasAndStepsTakeTheShortWay) {
  // The delta is the first angle minus the second, brought into the half turn on either side: 350
  // - 10 = 340, and 340 - 360 = -20.
  EXPECT_FLOAT_EQ(UTIL_AngleDelta(350, 10), -20);
  EXPECT_FLOAT_EQ(UTIL_AngleDelta(10, 350), 20);
  EXPECT_FLOAT_EQ(UTIL_AngleDelta(90, 10), 80);
  EXPECT_FLOAT_EQ(UTIL_WrapAngleDifference(-170, 170), 20);
  EXPECT_FLOAT_EQ(UTIL_WrapAngleDifference(170, -170), -20);
  // The target comes first, then the current value, then the largest step. A target nearer than
  // the step is reached exactly, not passed, as with 2 below.
  EXPECT_FLOAT_EQ(UTIL_MoveValueToward(10, 0, 3), 3);
  EXPECT_FLOAT_EQ(UTIL_MoveValueToward(-10, 0, 3), -3);
  EXPECT_FLOAT_EQ(UTIL_MoveValueToward(2, 0, 3), 2);
  // From 10 the short way to 350 runs down through 0, so a step of 5 gives 5 and not 15.
  EXPECT_FLOAT_EQ(UTIL_MoveAngleToward(350, 10, 5), 5);
  EXPECT_FLOAT_EQ(UTIL_MoveAngleToward(20, 10, 30), 20);
  EXPECT_FLOAT_EQ(UTIL_MoveAngleToward(100, 10, -5), 15);  // the speed's sign does not count
}

TEST(Vectors, BoxExcessPointsOutOfTheBox) {
  // A point inside the box has no excess on any axis, and the result falls back to straight up.
  EXPECT_EQ(UTIL_BoxExcessDirection({1, 2, 3}, {10, 10, 10}), (Vec3{0, 0, 1}));
  EXPECT_EQ(UTIL_BoxExcessDirection({15, 0, 0}, {10, 10, 10}), (Vec3{1, 0, 0}));
  // The excess is what lies beyond each half size: (-3, 4, 0), of length 5, which normalizes to
  // (-0.6, 0.8, 0).
  Vec3 corner = UTIL_BoxExcessDirection({-13, 14, 0}, {10, 10, 10});
  EXPECT_FLOAT_EQ(corner.x, -0.6f);
  EXPECT_FLOAT_EQ(corner.y, 0.8f);
  EXPECT_FLOAT_EQ(UTIL_DotToPoint2D({0, 0, 0}, {0, 10, 50}, {0, 1, 0}), 1);
  // Height is ignored, so a point straight above leaves a flat vector of zero length. The result
  // must then be 0, not a division by zero.
  EXPECT_FLOAT_EQ(UTIL_DotToPoint2D({0, 0, 0}, {0, 0, 50}, {0, 1, 0}), 0);
}

TEST(Keys, NumbersSeparatedBySingleBlanks) {
  Vec3 v;
  UTIL_ParseVector(v, "1 2");
  EXPECT_EQ(v, (Vec3{1, 2, 0}));
  // Each blank ends a field, so two in a row enclose an empty one that reads as 0. The 2 moves to
  // the third place and the 3 is dropped.
  UTIL_ParseVector(v, "1  2 3");
  EXPECT_EQ(v, (Vec3{1, 0, 2}));
  std::array<int, 4> ints{9, 9, 9, 9};
  // Slots without a number are set to 0, unlike in ParseSaturatingInts, which leaves them as they
  // were.
  UTIL_ParseInts(ints, "5 -6 7");
  EXPECT_EQ(ints, (std::array<int, 4>{5, -6, 7, 0}));
  // Only the first 127 characters are read.
  std::string long_text(126, ' ');
  // The 1 and the 126 blanks fill the 127 characters that are read, so the 2 falls just past them.
  long_text = "1" + long_text + "2";
  UTIL_ParseVector(v, long_text.c_str());
  EXPECT_EQ(v, (Vec3{1, 0, 0}));
}

TEST(Text, HashSuffixIsCutAndTheCopyFits) {
  char out[8];
  const char* text = "weapon#2";
  // The return value points at the character where copying stopped, here the # itself; for a text
  // without one it is the terminator.
  EXPECT_EQ(UTIL_StripHashSuffix(text, out), text + 6);
  EXPECT_STREQ(out, "weapon");
  const char* plain = "abc";
  EXPECT_EQ(UTIL_StripHashSuffix(plain, out), plain + 3);
  EXPECT_STREQ(out, "abc");
  // A text longer than the room is cut where the room ends.
  const char* longer = "abcdefghijk#x";
  // Eight bytes hold seven characters and the terminator. Copying stops before the # is reached,
  // so the pointer shows where the text was cut.
  EXPECT_EQ(UTIL_StripHashSuffix(longer, out), longer + 7);
  EXPECT_STREQ(out, "abcdefg");
}

TEST(Text, StaticFormatIsCutAt1023Characters) {
  std::string wide(2000, 'x');
  EXPECT_EQ(std::string(UTIL_FormatStatic("%s", wide.c_str())).size(), 1023u);
  EXPECT_STREQ(UTIL_FormatStatic("%d-%s", 7, "a"), "7-a");
}

TEST(Text, FixedPointClamps) {
  // The value is multiplied by the scale and then clamped to 16 bits: 1.5 * 4096 = 6144, while 100
  // * 4096 = 409600 becomes 65535.
  EXPECT_EQ(UTIL_FixedUnsigned16(1.5f, 4096), 6144);
  EXPECT_EQ(UTIL_FixedUnsigned16(-1, 4096), 0);
  EXPECT_EQ(UTIL_FixedUnsigned16(100, 4096), 65535);
  EXPECT_EQ(UTIL_FixedSigned16(-5, 8192), -32768);
  EXPECT_EQ(UTIL_FixedSigned16(0.5f, 8192), 4096);
  // Far beyond the integers, a value still saturates.
  EXPECT_EQ(UTIL_FixedUnsigned16(1e7f, 256), 65535);
  // The product is about 8.2e10, past the 32-bit range, so the clamp has to come before the
  // conversion to an integer.
  EXPECT_EQ(UTIL_FixedSigned16(1e7f, 8192), 32767);
  EXPECT_EQ(UTIL_FixedSigned16(-1e7f, 8192), -32768);
}

}  // namespace
