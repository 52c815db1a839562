/*
 * Checks the byte layout of messages and how the receiver takes them apart. A variable is its
 * name, a NUL, a four-byte length with the lowest byte first, the value and another NUL; a
 * positional argument has an empty name. The length lets a value contain NULs, so expected texts
 * are string literals with the s suffix, which keep theirs.
 */
#include <gtest/gtest.h>

#include "depot_client/rpc/rpc_buffers.h"

namespace depot {
namespace {

using namespace std::string_literals;

std::string Bytes(const TextBuffer& text) { return std::string(text.View()); }

TEST(WireFormatTest, BuildsVariablesPositionalsAndOpenValues) {
  RpcSendBuffer send;
  send.SetVar("a", "bc");
  EXPECT_EQ(Bytes(send.Text()), "a\0\x02\0\0\0bc\0"s);
  send.Clear();
  send.SetVar("", "-o");
  send.SetVar("empty", TextRef("", 0));
  // The value is written straight into the message, and its length is known once CloseValue is
  // called.
  TextBuffer& data = send.OpenValue("data");
  data.AppendBytes("x\0y", 3);
  send.CloseValue();
  EXPECT_EQ(Bytes(send.Text()),
            "\0\x02\0\0\0-o\0"s
            "empty\0\0\0\0\0\0"s
            "data\0\x03\0\0\0x\0y\0"s);
}

TEST(WireFormatTest, ParsesAndCopiesReceivedVariables) {
  RpcRecvBuffer received;
  received.Text().Set(
      "path\0\x02\0\0\0/a\0"s
      "\0\x02\0\0\0-q\0"s
      "path\0\x02\0\0\0/b\0"s
      "data\0\x03\0\0\0a\0b\0"s
      "func\0\x01\0\0\0f\0"s
      "after\0\x01\0\0\0z\0"s);
  ErrorReport report;
  ASSERT_TRUE(received.Parse(report));
  EXPECT_EQ(received.GetVar("path"), TextRef("/a"));
  EXPECT_EQ(received.GetVar("data").length, 3);
  EXPECT_EQ(received.ArgCount(), 1);
  EXPECT_EQ(received.GetArg(0), TextRef("-q"));
  EXPECT_TRUE(received.GetArg(1).IsNull());

  RpcSendBuffer send;
  send.CopyVars(received);
  // Of the six entries received, the two paths are passed on; the positional argument, data, func
  // and the entry after func are not.
  EXPECT_EQ(Bytes(send.Text()),
            "path\0\x02\0\0\0/a\0"s
            "path\0\x02\0\0\0/b\0"s);
}

TEST(WireFormatTest, RejectsMessagesThatRunPastTheirEnd) {
  // In turn: no closing NUL, another byte in its place, a length of 9 with 3 bytes left, a length
  // cut short, a name without an end, and a length of 2147483647, where adding one for the NUL
  // would overflow an int.
  for (std::string body : {"a\0\x02\0\0\0bc"s, "a\0\x02\0\0\0bcX"s, "a\0\x09\0\0\0bc\0"s,
                           "a\0\x02\0"s, "name-without-end"s, "a\0\xff\xff\xff\x7f"s}) {
    RpcRecvBuffer received;
    received.Text().Set(body);
    ErrorReport report;
    EXPECT_FALSE(received.Parse(report)) << body.size();
    TextBuffer text;
    report.FormatAll(text);
    EXPECT_EQ(text.View(), "RpcTransport: partner is not a Quillon client/server.\n");
    // A failed parse leaves no variables behind, not even one whose name was readable.
    EXPECT_TRUE(received.GetVar("a").IsNull());
  }
}

}  // namespace
}  // namespace depot
