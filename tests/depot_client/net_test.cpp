/*
 * Exercises the network layer from the inside out: a buffering, compressing wrapper over a
 * scripted transport, then real TCP connections on the loopback address, then commands reached
 * through pipes. The buffer tests script what the transport receives and inspect what it was asked
 * to send, while small zlib helpers pack input and unpack output independently of the wrapper.
 * Endpoints are made from an address string and hand out transports through Connect or Accept. The
 * trace checks raise the net debug level, capture standard output and compare whole strings, so
 * both wording and order count.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <regex>
#include <thread>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "depot_client/net/net_buffer.h"
#include "depot_client/net/net_tcp.h"
#include "depot_client/rpc/rpc_transport.h"
#include "depot_client/support/debug_levels.h"

namespace depot {
namespace {

using namespace std::string_literals;

std::string Formatted(const ErrorReport& report) {
  TextBuffer text;
  report.FormatAll(text);
  return std::string(text.View());
}

// A transport that records what is sent and plays back scripted receive results.
class FakeTransport : public NetTransport {
 public:
  // The size of each send, kept apart from the joined bytes, so that a test can check block
  // boundaries as well as content.
  std::vector<int> sends;
  std::string sent;
  std::vector<std::string> reads;  // "" ends the stream; "!" fails
  TextRef LocalAddress(int) override { return "local"; }
  TextRef PeerAddress(int) override { return "peer"; }
  int Send(const char* bytes, int count, ErrorReport&) override {
    sends.push_back(count);
    sent.append(bytes, static_cast<std::size_t>(count));
    return count;
  }
  // Plays back at most one scripted entry per call. An entry longer than the buffer is handed out
  // in parts: "abc" read with size 2 gives "ab", then "c". The end and failure entries are never
  // removed, so further reads keep ending or failing in the same way.
  int Receive(char* buffer, int size, ErrorReport& report) override {
    if (reads.empty() || reads.front().empty()) return 0;
    if (reads.front() == "!") {
      report.AddSeverityMessage(kSeverityFatal, "read failed");
      return -1;
    }
    std::string& next = reads.front();
    int n = std::min(size, static_cast<int>(next.size()));
    next.copy(buffer, static_cast<std::size_t>(n));
    next.erase(0, static_cast<std::size_t>(n));
    if (next.empty()) reads.erase(reads.begin());
    return n;
  }
  void Close() override {}
};

// Packs in a single call, which works because the output has 64 bytes to spare beyond the input.
// The negative window size selects raw deflate with no zlib header or trailer. With finish the
// stream gets its final block; without it, a full flush ends on a byte boundary and leaves the
// stream open, as on a live connection.
std::string Deflate(const std::string& plain, bool finish) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(plain.size() + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, finish ? Z_FINISH : Z_FULL_FLUSH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

// Unpacks raw deflate that need not have a final block: whatever can be decoded is returned. The
// result is limited to 65536 bytes, so longer test text would come back cut.
std::string Inflate(const std::string& packed) {
  z_stream z{};
  inflateInit2(&z, -15);
  std::string out(65536, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  inflate(&z, Z_SYNC_FLUSH);
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  return out;
}

// Keeps a plain pointer to the transport that the buffer owns, so a test can still script and
// inspect it; the pointer is good only while the buffer lives. The fake member must stay declared
// before the buffer, because members are initialised in that order and t.get() has to run before t
// is moved from.
struct Buffered {
  FakeTransport* fake;
  NetBuffer buffer;
  Buffered() : Buffered(std::make_unique<FakeTransport>()) {}
  explicit Buffered(std::unique_ptr<FakeTransport> t) : fake(t.get()), buffer(std::move(t)) {}
};

TEST(NetBufferTest, SendsFullBlocksStraightThroughAndKeepsTheRest) {
  Buffered b;
  ErrorReport report;
  std::string bytes(10000, 'q');
  // 10000 bytes are two blocks of 4096 and a rest of 1808. Send reports all of them as taken
  // although the rest is still waiting for a flush.
  EXPECT_EQ(b.buffer.Send(bytes.data(), 10000, report), 10000);
  EXPECT_EQ(b.fake->sends, (std::vector<int>{4096, 4096}));
  b.buffer.Flush(report);
  EXPECT_EQ(b.fake->sends, (std::vector<int>{4096, 4096, 1808}));
  EXPECT_EQ(b.fake->sent, bytes);
  // With nothing waiting, a flush must not reach the transport, not even with an empty send.
  b.buffer.Flush(report);
  EXPECT_EQ(b.fake->sends.size(), 3u);
}

TEST(NetBufferTest, CompressesOnlyWhatFollowsAndFlushesDecodably) {
  Buffered b;
  ErrorReport report;
  b.buffer.Send("plain", 5, report);
  // Switching over first pushes out the waiting "plain" uncompressed; if it stayed in the buffer
  // it would be packed with what follows and the peer could not read it.
  b.buffer.StartCompressingOutput(report);
  EXPECT_EQ(b.fake->sent, "plain");
  std::string text(20000, 'z');
  text += "the end";
  b.buffer.Send(text.data(), static_cast<int>(text.size()), report);
  b.buffer.Flush(report);
  EXPECT_TRUE(report.IsEmpty());
  // Skips the five clear bytes and decodes the rest. The stream was only flushed, never finished,
  // so this also shows that a flush makes everything sent so far readable.
  EXPECT_EQ(Inflate(b.fake->sent.substr(5)), text);
}

TEST(NetBufferTest, DecompressesBufferedBytesFirst) {
  auto fake = std::make_unique<FakeTransport>();
  std::string packed = Deflate("compressed", false);
  // The first read brings two clear bytes together with the first three packed ones. After "ab" is
  // taken, those three sit in the buffer and must go through the inflater ahead of the second
  // read; dropping them would break the stream at its start.
  fake->reads = {"ab" + packed.substr(0, 3), packed.substr(3)};
  Buffered b(std::move(fake));
  ErrorReport report;
  char out[16] = {};
  EXPECT_EQ(b.buffer.Receive(out, 2, report), 2);
  b.buffer.StartDecompressingInput(report);
  EXPECT_EQ(b.buffer.Receive(out, 10, report), 10);
  EXPECT_EQ(std::string(out, 10), "compressed");
}

TEST(NetBufferTest, AnEarlyEndOrAFailedReadIsNeverAFullRead) {
  struct Case {
    std::vector<std::string> reads;
    bool compressed;
    int result;
  };
  std::string finished = Deflate("abc", true);
  // All cases ask for 8 bytes and can get fewer. The result is 0 for an end, a finished stream or
  // corrupt data, and -1 for a failed read, but never the count of bytes that did arrive, such as
  // 3 for "abc".
  for (const Case& c :
       {Case{{"abc", ""}, false, 0}, Case{{"abc", "!"}, false, -1}, Case{{finished}, true, 0},
        Case{{Deflate("abc", false), "!"}, true, -1}, Case{{Deflate("abc", false), ""}, true, 0},
        Case{{"not deflate data at all"}, true, 0}}) {
    auto fake = std::make_unique<FakeTransport>();
    fake->reads = c.reads;
    Buffered b(std::move(fake));
    ErrorReport report;
    if (c.compressed) b.buffer.StartDecompressingInput(report);
    char out[8];
    EXPECT_EQ(b.buffer.Receive(out, 8, report), c.result);
  }
}

// A corrupt compressed body reads as a body cut short: the inflate error comes first, the
// framing's own message after it.
TEST(NetBufferTest, ACorruptCompressedBodyIsAPartialMessage) {
  auto fake = std::make_unique<FakeTransport>();
  // A header for a 10-byte body and 4 bytes of it, then a block of the reserved type.
  fake->reads = {Deflate("\x0a\x0a\0\0\0abcd"s, false) + "\xff\xff\xff\xff"};
  RpcTransport transport(std::move(fake));
  ErrorReport report;
  // Decompression starts before the first receive, so the message header is packed as well as the
  // body.
  transport.StartDecompressingInput(report);
  TextBuffer message;
  EXPECT_EQ(transport.ReceiveMessage(message, report), -1);
  // The report prints its newest message first, which puts the framing's message above the inflate
  // error that caused it.
  EXPECT_EQ(Formatted(report), "RpcTransport: partial message read\nInflate failed!\n");
}

// Runs the body with the "net" debug level set and returns what it traced.
std::string NetTrace(int level, const std::function<void()>& body) {
  // The debug level is shared by the whole process, so it is cleared again after the body;
  // otherwise later tests would trace too.
  DebugLevels::Set(("net=" + std::to_string(level)).c_str());
  ::testing::internal::CaptureStdout();
  body();
  std::string traced = ::testing::internal::GetCapturedStdout();
  DebugLevels::SetAll(0);
  return traced;
}

TEST(NetBufferTest, TracesAtTheNetLevels) {
  // Level 4 shows the data sent and received, and level 5 adds flushes and the switches to
  // compression. Bytes that cannot be printed appear as hex in angle brackets, so the byte 1
  // becomes <01>.
  const struct {
    int level;
    const char* traced;
  } cases[] = {
      {0, ""},
      {4, "NetBuffer snd 4: ab<01><ff>\nNetBuffer rcv 3: xyz\n"},
      {5,
       "NetBuffer snd 4: ab<01><ff>\nNetBuffer flush\nNetBuffer rcv 3: xyz\n"
       "NetBuffer send compressing\nNetBuffer recv compressing\n"},
  };
  for (const auto& c : cases) {
    Buffered b;
    b.fake->reads = {"xyz"};
    ErrorReport report;
    char out[3];
    EXPECT_EQ(NetTrace(c.level,
                       [&] {
                         b.buffer.Send("ab\x01\xff", 4, report);
                         b.buffer.Flush(report);
                         b.buffer.Flush(report);  // nothing waits: no trace
                         b.buffer.Receive(out, 3, report);
                         b.buffer.StartCompressingOutput(report);
                         b.buffer.StartDecompressingInput(report);
                       }),
              c.traced)
        << c.level;
  }
}

TEST(NetTcpTest, TracesConnectionsAndEveryOperation) {
  ErrorReport report;
  // Port 0 lets the system pick a free port, which is why the expected text is put together at run
  // time.
  NetTcpEndPoint listener("127.0.0.1:0", report);
  std::unique_ptr<NetTransport> client, server;
  std::string local;  // the client's address, while it is connected
  std::string traced = NetTrace(5, [&] {
    // Listening comes first, because the client endpoint is built from the port the listener got.
    // Connecting and then accepting on one thread works since the system completes the connection
    // while it waits in the listen queue.
    listener.Listen(report);
    NetTcpEndPoint endpoint(TextBuffer(listener.LocalAddress(kAddressWithPort)), report);
    client = endpoint.Connect(report);
    server = listener.Accept(report);
    if (!client || !server) return;
    local = std::string(client->LocalAddress(kAddressWithPort).View());
    client->Send("abc", 3, report);
    char got[3];
    server->Receive(got, 3, report);
    client->Close();
    server->Close();
  });
  ASSERT_TRUE(client && server) << Formatted(report);
  const std::string port(listener.LocalAddress(kAddressWithPort).View());
  // The number in this line changes from run to run, so it is replaced before the comparison.
  traced = std::regex_replace(traced, std::regex("connect on [0-9]+\n"), "connect on N\n");
  // The two closing lines differ in lastRead: the client received nothing and shows 0, while the
  // server has read the three bytes and shows 1.
  EXPECT_EQ(traced, "NetTcpEndPoint " + port + " listening\nNetTcpEndpoint connect on N\n" +
                        "NetTcpTransport " + local + " connected to " + port + "\n" +
                        "NetTcpTransport " + port + " connected to " + local + "\n" +
                        "NetTcpTransport send 3 bytes\nNetTcpTransport recv 3 bytes\n" +
                        "NetTcpTransport " + local + " closing " + port + "\n" +
                        "NetTcpTransport lastRead=0\n" + "NetTcpTransport " + port + " closing " +
                        local + "\nNetTcpTransport lastRead=1\n");
  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
}

TEST(NetTcpTest, AddressesThatCannotBeUsedFailWithTheirReason) {
  struct Case {
    const char* address;
    const char* report;
  };
  // Creating an endpoint succeeds for all of these, and the reason comes out only on Connect.
  // 70000 is above the highest port, 65535, and is reported as an unknown service; an address with
  // no colon is taken as a service too. Names under .invalid are reserved never to resolve, so the
  // last three show that a leading digit or "rsh" still makes an ordinary host name.
  for (const Case& c : {
           Case{"127.0.0.1:70000",
                "TCP connect to 127.0.0.1:70000 failed.\n70000: service unknown.\n"},
           Case{"no-such-service-name",
                "TCP connect to no-such-service-name failed.\nno-such-service-name: service "
                "unknown.\n"},
           Case{"3dhost.invalid:1666",
                "TCP connect to 3dhost.invalid:1666 failed.\n3dhost.invalid: host unknown.\n"},
           Case{"256.1.1.1.invalid:1666",
                "TCP connect to 256.1.1.1.invalid:1666 failed.\n256.1.1.1.invalid: host "
                "unknown.\n"},
           Case{"rshell.invalid:1666",
                "TCP connect to rshell.invalid:1666 failed.\nrshell.invalid: host unknown.\n"},
       }) {
    ErrorReport report;
    auto endpoint = NetEndPoint::Create(c.address, report);
    ASSERT_TRUE(endpoint);
    EXPECT_FALSE(endpoint->IsSingle()) << c.address;
    EXPECT_FALSE(endpoint->Connect(report));
    EXPECT_EQ(Formatted(report), c.report);
  }
}

TEST(NetTcpTest, ARefusedConnectionNamesTheAddress) {
  // A port that was just free: listen, note it, stop.
  ErrorReport report;
  NetTcpEndPoint listener("127.0.0.1:0", report);
  listener.Listen(report);
  std::string address = "tcp:" + std::string(listener.LocalAddress(kAddressWithPort).View());
  listener.StopListening();
  auto endpoint = NetEndPoint::Create(TextBuffer(address), report);
  EXPECT_FALSE(endpoint->Connect(report));
  std::string text = Formatted(report);
  // A search from position 0 that must match there is a test of the beginning only, so more text
  // may follow the error name. substr(4) drops the "tcp:" prefix, which the messages leave out.
  EXPECT_EQ(text.rfind("TCP connect to " + address.substr(4) +
                           " failed.\nconnect: " + address.substr(4) + ": WSAECONNREFUSED",
                       0),
            0u)
      << text;
}

// A message longer than the send buffer leaves as a full block and then the rest, and the
// answer is awaited: were small writes held back until the first is acknowledged, each exchange
// would wait for the peer's delayed acknowledgement (tens of milliseconds).
TEST(NetTcpTest, ExchangesDoNotWaitForDelayedAcknowledgements) {
  constexpr int kExchanges = 50;
  constexpr int kBlock = 4096;
  constexpr int kRest = 100;
  ErrorReport report;
  NetTcpEndPoint listener("127.0.0.1:0", report);
  listener.Listen(report);
  ASSERT_TRUE(report.IsEmpty()) << Formatted(report);
  TextBuffer address(listener.LocalAddress(kAddressWithPort));

  std::thread server([&] {
    // The thread has a report of its own, since the outer one is in use by the client side at the
    // same time.
    ErrorReport server_report;
    std::unique_ptr<NetTransport> peer = listener.Accept(server_report);
    if (!peer) return;
    std::string message(kBlock + kRest, '\0');
    for (int i = 0; i < kExchanges; ++i) {
      // TCP keeps no message boundaries, so the two sends may arrive in other pieces; the answer
      // goes out only once all 4196 bytes are in.
      for (int have = 0; have < kBlock + kRest;) {
        int got = peer->Receive(message.data() + have, kBlock + kRest - have, server_report);
        if (got <= 0) return;
        have += got;
      }
      peer->Send("k", 1, server_report);
    }
  });

  auto start = std::chrono::steady_clock::now();
  NetTcpEndPoint endpoint(address, report);
  std::unique_ptr<NetTransport> transport = endpoint.Connect(report);
  ASSERT_TRUE(transport) << Formatted(report);
  const std::string block(kBlock, 'b'), rest(kRest, 'r');
  int answered = 0;
  for (int i = 0; i < kExchanges; ++i) {
    transport->Send(block.data(), kBlock, report);
    transport->Send(rest.data(), kRest, report);
    char answer = 0;
    // Leaves the loop without ending the test, because the server thread still has to be joined
    // below.
    if (transport->Receive(&answer, 1, report) != 1) break;
    ++answered;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Closing the client before the join matters after a failed exchange: a server still waiting for
  // bytes then sees the end and returns, where the join could otherwise wait forever.
  transport.reset();
  server.join();
  EXPECT_EQ(answered, kExchanges) << Formatted(report);
  // Fifty waits for delayed acknowledgements take well over a second.
  EXPECT_LT(seconds, 0.75);
}

TEST(NetTcpTest, OnlyTheRshPrefixRunsACommand) {
  ErrorReport report;
  // The colon is part of the prefix: "rsh" alone and "rshhost" are plain TCP addresses.
  EXPECT_TRUE(NetEndPoint::Create("rsh:cat", report)->IsSingle());
  EXPECT_FALSE(NetEndPoint::Create("rshhost:1666", report)->IsSingle());
  EXPECT_FALSE(NetEndPoint::Create("rsh", report)->IsSingle());
  EXPECT_TRUE(report.IsEmpty());
}

TEST(NetStdioTest, TalksToACommandOverPipes) {
  ErrorReport report;
  // The probe's path is joined to the text by the compiler, so the macro must be a string literal.
  auto endpoint = NetEndPoint::Create("rsh:" WF_TOOL_PROBE " cat", report);
  auto transport = endpoint->Connect(report);
  ASSERT_TRUE(transport) << Formatted(report);
  EXPECT_EQ(transport->Send("echo me", 7, report), 7);
  char back[7];
  int got = 0;
  // A pipe may deliver the seven bytes in pieces, so each read asks only for what is still
  // missing.
  while (got < 7) {
    int n = transport->Receive(back + got, 7 - got, report);
    ASSERT_GT(n, 0);
    got += n;
  }
  EXPECT_EQ(std::string(back, 7), "echo me");
  transport->Close();  // the command sees the end of its input and ends
  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
}

// Closing runs on the caller's thread: a command that keeps running after its input ends is
// not waited for beyond the TCP close's own wait, and is reaped once it has ended.
TEST(NetStdioTest, ClosingDoesNotWaitForACommandThatKeepsRunning) {
  ErrorReport report;
  auto sleeper = NetEndPoint::Create("rsh:" WF_TOOL_PROBE " sleep 2", report)->Connect(report);
  ASSERT_TRUE(sleeper) << Formatted(report);
  const auto start = std::chrono::steady_clock::now();
  sleeper->Close();
  // The command sleeps for 2 seconds, so a close that waited for it to end could not stay under
  // 1.5.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));

  // Gives the sleeper time to end. The next connection and its close then offer the chance to reap
  // it, as nothing else here refers to it.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  auto next = NetEndPoint::Create("rsh:" WF_TOOL_PROBE " exit 0", report)->Connect(report);
  ASSERT_TRUE(next) << Formatted(report);
  next->Close();
  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
#ifndef _WIN32
  // Both commands have been reaped: no child of this process is left, not even a finished one.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
#endif
}

}  // namespace
}  // namespace depot
