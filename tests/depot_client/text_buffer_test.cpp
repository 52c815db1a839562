/*
 * Checks the storage rules of TextBuffer and the case-folded comparisons of TextOps. The buffer
 * tests follow one block of text through growth, clearing, appending and cutting, and look at the
 * capacity and the closing NUL as well as the content. Exact capacities are expected, so a change
 * to the growth rule shows up here.
 */
#include "depot_client/support/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "depot_client/support/text_ops.h"

namespace depot {
namespace {

TEST(TextBufferTest, GrowthFollowsTheCapacityRules) {
  TextBuffer abc;
  abc.AppendText("abc");
  EXPECT_EQ(abc.Length(), 3);
  // Three letters, the closing NUL and the spare byte described below make 5.
  EXPECT_EQ(abc.Capacity(), 5);
  EXPECT_EQ(abc.Text()[3], 0);

  TextBuffer large;
  large.Grow(5000);
  EXPECT_EQ(large.Capacity(), 5000);

  TextBuffer ten;
  ten.Grow(9);  // a first allocation below 4096 keeps one spare byte: capacity 10
  ASSERT_EQ(ten.Capacity(), 10);
  // Grow counts its bytes as used: 9 and 2 make 11, more than the 10 held, so the storage is
  // enlarged beyond the bare need.
  ten.Grow(2);
  EXPECT_EQ(ten.Capacity(), 61);
}

TEST(TextBufferTest, EmptyBuffersShareOneTextAndClearingKeepsStorage) {
  TextBuffer a;
  TextBuffer b;
  // A buffer without storage still returns a readable empty string, not null.
  EXPECT_EQ(a.Text(), b.Text());
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_STREQ(a.Text(), "");
  a.AppendText("hello");
  const int capacity = a.Capacity();
  a.Clear();
  EXPECT_EQ(a.Length(), 0);
  EXPECT_EQ(a.Capacity(), capacity);
  EXPECT_STREQ(a.Text(), "");
}

TEST(TextBufferTest, AppendsNumbersBuffersAndItself) {
  TextBuffer text;
  text.AppendNumber(-42);
  text.AppendChar(' ');
  text.AppendNumber(7);
  EXPECT_EQ(text.View(), "-42 7");
  for (int i = 0; i < 12; ++i) text.AppendBuffer(text);  // storage moves while appending itself
  // Five characters doubled twelve times: 5 * 4096 = 20480.
  EXPECT_EQ(text.Length(), 5 << 12);
  EXPECT_EQ(std::string_view(text.Text() + text.Length() - 5), "-42 7");

  TextBuffer copy(text);
  EXPECT_EQ(copy.View(), text.View());
  // The source lies inside the storage being overwritten; offset 4 of "-42 7" is the 7.
  copy.Set(TextRef(copy.Text() + 4, 1));  // a part of itself
  EXPECT_EQ(copy.View(), "7");
}

TEST(TextBufferTest, BytesWithNulsAndSetLength) {
  TextBuffer text;
  text.AppendBytes("a\0b", 3);
  EXPECT_EQ(text.Length(), 3);
  char* at = text.Grow(10);
  std::memcpy(at, "xyz", 3);
  // Drops the unused part of the 10 bytes asked for: 3 old and 3 new ones remain.
  text.SetLength(6);
  EXPECT_EQ(text.View(), std::string_view("a\0bxyz", 6));
  EXPECT_EQ(text.Text()[6], 0);
}

TEST(TextOpsTest, CaseFoldedComparisons) {
  EXPECT_EQ(TextOps::CompareNoCase("QLPORT", "qlport"), 0);
  EXPECT_LT(TextOps::CompareNoCase("abc", "abd"), 0);
  EXPECT_EQ(TextOps::CompareNoCase("b", "A"), 'b' - 'a');
  EXPECT_EQ(TextOps::CompareNoCaseN("abcX", "ABCy", 3), 0);
  EXPECT_EQ(TextOps::CompareNoCaseN("ab", "ab\0z", 4), 0);  // stops after the NUL
  EXPECT_NE(TextOps::CompareNoCase("[", "{"), 0);           // only letters fold
}

}  // namespace
}  // namespace depot
