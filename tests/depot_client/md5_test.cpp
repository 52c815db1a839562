/*
 * Compares Md5 with published digests, first through HexOf in one call, then through Update and
 * FinalHex with the text cut into pieces. Both ways must agree, in upper-case hex.
 */
#include "depot_client/support/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace depot {
namespace {

std::string Hex(std::string_view text) {
  TextBuffer out;
  Md5::HexOf(text, out);
  return std::string(out.View());
}

TEST(Md5Test, TheRfc1321TestSuiteInUpperCase) {
  EXPECT_EQ(Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Hex("a"), "0CC175B9C0F1B6A831C399E269772661");
  EXPECT_EQ(Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Hex("message digest"), "F96B697D7CB7938D525A2F31AAF161D0");
  EXPECT_EQ(Hex("abcdefghijklmnopqrstuvwxyz"), "C3FCD3D76192E4007DFB496CCA67E13B");
  EXPECT_EQ(Hex("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
            "D174AB98D277D9F5A5611C2C9F419D9F");
  EXPECT_EQ(Hex("1234567890123456789012345678901234567890123456789012345678901234567890123456789"
                "0"),
            "57EDF4A22BE3C955AC49DA2E2107B67A");
}

// MD5 works on blocks of 64 bytes, so the sizes lie around that edge: the 80 bytes come, for
// instance, as 63 and 17, exactly 64 and 16, or 65 and 15.
TEST(Md5Test, PiecesOfAnySizeGiveTheSameDigest) {
  const std::string text =
      "1234567890123456789012345678901234567890123456789012345678901234567890"
      "1234567890";
  for (std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u}) {
    Md5 md5;
    for (std::size_t at = 0; at < text.size(); at += piece) {
      // The last piece may be shorter than the rest; min keeps it within the text.
      md5.Update(text.data() + at, std::min(piece, text.size() - at));
    }
    TextBuffer out;
    md5.FinalHex(out);
    EXPECT_EQ(out.View(), "57EDF4A22BE3C955AC49DA2E2107B67A") << piece;
  }
}

}  // namespace
}  // namespace depot
