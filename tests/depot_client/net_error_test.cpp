/*
 * Checks how network error codes become report text, first with codes passed in directly and then
 * with a real refused connection on the loopback address.
 */
#include <gtest/gtest.h>

#include "depot_client/platform/platform.h"
#include "depot_client/support/error_report.h"

namespace depot {
namespace {

TEST(NetErrorTest, NamesNumbersAndUnknownCodes) {
  // A code without a name is printed less 10000: 12000 gives 2000, and 5 gives -9995, so codes
  // below that base show as negative numbers.
  const struct {
    int code;
    const char* expected;
  } cases[] = {
      {10060, "connect: host: WSAETIMEDOUT\n"},
      {10001, "connect: host: NO_ERROR\n"},
      {10112, "connect: host: WSAEREFUSED\n"},
      {11001, "connect: host: WSAHOST_NOT_FOUND\n"},
      {11004, "connect: host: WSANO_DATA\n"},
      {12000, "connect: host: unknown network error 2000\n"},
      {5, "connect: host: unknown network error -9995\n"},
  };
  for (const auto& c : cases) {
    ErrorReport report;
    report.AddNetErrorCode("connect", "host", c.code);
    TextBuffer out;
    report.FormatAll(out);
    EXPECT_EQ(out.View(), c.expected) << c.code;
    // The message code is the same for all cases; only the text tells the errors apart.
    EXPECT_EQ(report.CodeAt(0), 0x33260000);
  }
}

TEST(NetErrorTest, RefusedConnectionIsReportedByName) {
  ASSERT_TRUE(platform::NetStartup());
  // A port that nobody listens on: bind one, close it, then connect to it.
  platform::Socket probe = platform::OpenTcpSocket();
  ASSERT_NE(probe, platform::kNoSocket);
  platform::SocketAddress address;
  ASSERT_TRUE(platform::ResolveHost("127.0.0.1", address));
  ASSERT_TRUE(platform::Bind(probe, address));
  // Reads the bound address back, so that the later connect goes to the port the probe really
  // held.
  ASSERT_TRUE(platform::LocalAddress(probe, address));
  platform::CloseSocket(probe);

  platform::Socket socket = platform::OpenTcpSocket();
  ASSERT_FALSE(platform::Connect(socket, address));
  ErrorReport report;
  // No code is passed in, so the report relies on the error the failed connect left behind. It is
  // added before CloseSocket, which could replace that error.
  report.AddNetError("connect", "127.0.0.1");
  platform::CloseSocket(socket);
  platform::NetCleanup();
  TextBuffer out;
  report.FormatAll(out);
  EXPECT_EQ(out.View(), "connect: 127.0.0.1: WSAECONNREFUSED\n");
}

}  // namespace
}  // namespace depot
