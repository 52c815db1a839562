/*
 * Runs the TextOps helpers on small inputs with known results: splitting, variable expansion,
 * replacement, hex and the packing of values into a byte string. The splitters write into the text
 * they are given, so these tests pass storage of their own. The unpackers move their TextRef
 * forward, so values must be read in the order they were packed.
 */
#include "depot_client/support/text_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "depot_client/support/var_dict.h"

namespace depot {
namespace {

TEST(TextOpsTest, SplitsWordsAndLinesInPlace) {
  TextBuffer words("  cc  -o\tout file ");
  char* word[3] = {};
  // The text has four words but the array has room for three, so "file" is left out.
  EXPECT_EQ(TextOps::SplitWords(words, word), 3);
  EXPECT_STREQ(word[0], "cc");
  EXPECT_STREQ(word[1], "-o");
  EXPECT_STREQ(word[2], "out");

  std::string text = "one\r\ntwo\rthree\nfour";
  char* line[8] = {};
  // "\r\n" counts as one line end; a lone "\r" or "\n" also ends a line.
  EXPECT_EQ(TextOps::SplitLines(text.data(), line), 4);
  EXPECT_STREQ(line[0], "one");
  EXPECT_STREQ(line[1], "two");
  EXPECT_STREQ(line[2], "three");
  EXPECT_STREQ(line[3], "four");
}

// An unknown name expands to nothing, a doubled percent sign gives one, and a percent sign without
// a partner stays in the text.
TEST(TextOpsTest, ExpandsVariablesBetweenPercentSigns) {
  StrBufDict dict;
  dict.SetVar("user", "me");
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"%user% at %%host", "me at %host"},
      {"%unknown%x", "x"},
      {"100% sure", "100% sure"},
      {"%user%", "me"},
  };
  for (const auto& c : cases) {
    TextBuffer out;
    TextOps::ExpandVars(out, c.text, dict);
    EXPECT_EQ(out.View(), c.expected) << c.text;
  }
}

TEST(TextOpsTest, ReplacesIndentsAndChangesCase) {
  TextBuffer out;
  TextOps::ReplaceAll(out, "a-b-c", "-", "::");
  EXPECT_EQ(out.View(), "a::b::c");
  out.Clear();
  TextOps::Indent(out, "one\ntwo");
  // The last line gains a newline it did not have.
  EXPECT_EQ(out.View(), "\tone\n\ttwo\n");
  std::string word = "hELLO";
  TextOps::Lower(word);
  TextOps::CapitaliseFirst(word);
  EXPECT_EQ(word, "Hello");
}

TEST(TextOpsTest, HexBothWays) {
  TextBuffer hex;
  const unsigned char bytes[] = {0x00, 0xab, 0x7f, 0xff};
  TextOps::ToHex(bytes, 4, hex);
  EXPECT_EQ(hex.View(), "00AB7FFF");
  unsigned char back[4] = {};
  ASSERT_TRUE(TextOps::FromHex(hex, back, 4));
  EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
  EXPECT_FALSE(TextOps::FromHex("00ab", back, 2));  // lower case is no digit here
  // Three digits cannot fill two bytes.
  EXPECT_FALSE(TextOps::FromHex("00A", back, 2));
}

TEST(TextOpsTest, PackingRoundTripsAndUnpackingStaysInBounds) {
  TextBuffer packed;
  TextOps::PackInt32(packed, -2);
  TextOps::PackNumber(packed, 1234);
  TextOps::PackCounted32(packed, "four");
  TextOps::PackCountedText(packed, "xyz");
  TextOps::PackTextUpToNul(packed, "nul");
  TextRef in = packed;
  EXPECT_EQ(TextOps::UnpackInt32(in), -2);
  EXPECT_EQ(TextOps::UnpackNumber(in), 1234);
  EXPECT_EQ(TextOps::UnpackCounted32(in).View(), "four");
  EXPECT_EQ(TextOps::UnpackCountedText(in).View(), "xyz");
  // The closing NUL is part of the result, hence four bytes for "nul".
  EXPECT_EQ(TextOps::UnpackUpToNul(in, 100).View(), std::string_view("nul\0", 4));
  EXPECT_TRUE(in.Empty());

  TextRef short_input(
      "\x10\x00\x00\x00"
      "ab",
      6);  // claims 16 bytes, holds 2
  // The claimed length is cut to what is left.
  EXPECT_EQ(TextOps::UnpackCounted32(short_input).View(), "ab");
  TextRef three("abc", 3);
  // Fewer than four bytes give 0.
  EXPECT_EQ(TextOps::UnpackInt32(three), 0);
  TextRef huge("99999999999\0", 12);
  // A number too large for an int stops at the largest one.
  EXPECT_EQ(TextOps::UnpackNumber(huge), 2147483647);
  // The length of 3 leaves the literal's NUL outside, so a number may also end where the input
  // does.
  TextRef negative("-12", 3);
  EXPECT_EQ(TextOps::UnpackNumber(negative), -12);
  EXPECT_TRUE(negative.Empty());
}

}  // namespace
}  // namespace depot
