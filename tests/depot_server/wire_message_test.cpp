/*
 * Pins the wire form byte for byte: variables and error reports are encoded to exact strings, and
 * decoding must give back the same variables or refuse a damaged header or body.
 */
#include "depot_server/wire_message.h"

#include <gtest/gtest.h>

namespace depot_server {
namespace {

using namespace std::string_literals;

TEST(WireMessageTest, EncodesVariablesAndPositionalsInOrder) {
  WireMessage m;
  m.Set("a", "bc");
  // The body is 9 bytes: name and NUL 2, little-endian length 4, value 2, closing NUL 1. The s
  // suffix keeps the literal's NULs.
  EXPECT_EQ(m.EncodeFrame(), "\x09\x09\0\0\0a\0\x02\0\0\0bc\0"s);
  WireMessage p;
  p.Set("", "-o");
  EXPECT_EQ(p.Encode(), "\0\x02\0\0\0-o\0"s);
}

TEST(WireMessageTest, DecodesDuplicatesPositionalsAndEmbeddedNuls) {
  WireMessage m;
  m.Set("x", "1").Set("", "arg").Set("x", "2").Set("data", "a\0b"s).Set("func", "f");
  auto decoded = DecodeBody(m.Encode());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->vars, m.vars);
  // Of two values under one name, Get gives the first.
  EXPECT_EQ(decoded->Get("x"), "1");
  EXPECT_EQ(decoded->Args(), std::vector<std::string>{"arg"});
  EXPECT_EQ(decoded->Get("data")->size(), 3u);
}

TEST(WireMessageTest, RejectsDamagedHeadersAndBodies) {
  std::uint32_t length = 0;
  EXPECT_TRUE(DecodeHeader("\x09\x09\0\0\0"s, length));
  EXPECT_EQ(length, 9u);
  EXPECT_FALSE(DecodeHeader("\x08\x09\0\0\0"s, length));
  EXPECT_FALSE(DecodeHeader(FrameHeader(kMaxFrameLength), length));
  // In turn: no closing NUL, another byte in its place, a length running past the end, a name
  // without its NUL.
  for (std::string body : {"a\0\x02\0\0\0bc"s, "a\0\x02\0\0\0bcX"s, "a\0\x09\0\0\0bc\0"s, "a"s}) {
    EXPECT_FALSE(DecodeBody(body)) << body.size();
  }
}

TEST(WireMessageTest, EncodesAnErrorReportInItsWireForm) {
  EXPECT_EQ(EncodeReport({}), "0\0"s);
  std::string wire = EncodeReport({{0x21110a01, "%1 - no such file(s).", {"//x/*"}}});
  // Splitting the literal keeps the digits after a \0 out of an octal escape.
  EXPECT_EQ(wire,
            "2\0"s
            "17\0"s
            "1\0"s
            "554764801\0"s
            "0\0"s
            "28\0"s
            "%1 - no such file(s).\0//x/*\0"s);
}

}  // namespace
}  // namespace depot_server
