#include "depot_client/rpc/rpc.h"

#include <gtest/gtest.h>

#include <chrono>

#include "depot_server/scripted_server.h"

namespace depot {
namespace {

using depot_server::ReadStatus;
using depot_server::ScriptedServer;
using depot_server::ServerStream;
using depot_server::WireMessage;
using namespace std::string_literals;

std::string Formatted(const ErrorReport& report) {
  TextBuffer text;
  report.FormatAll(text);
  return std::string(text.View());
}

// What the local functions below saw.
struct Seen {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  int calls = 0;
};
Seen seen;

void Answer(Rpc& rpc, ErrorReport&) {
  ++seen.calls;
  rpc.SetVar("answer", "yes");
  rpc.Invoke("reply");
}
void Warn(Rpc&, ErrorReport& report) {
  report.AddSeverityMessage(kSeverityWarning, "only a warning");
}
void Fail(Rpc&, ErrorReport& report) { report.AddSeverityMessage(kSeverityFatal, "broken"); }
void RecordError(Rpc&, ErrorReport& report) { seen.errors.push_back(Formatted(report)); }

const RpcFunction kTestFunctions[] = {
    {"test-answer", Answer},       {"test-warn", Warn}, {"test-fail", Fail},
    {"errorHandler", RecordError}, {nullptr, nullptr},
};

WireMessage Call(const char* func) {
  WireMessage m;
  m.Set("func", func);
  return m;
}

class RpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = {};
    service_.SetProtocol("cmpfile", TextRef("", 0));
    service_.SetProtocol("client=51");
    service_.Register(kTestFunctions);
  }
  void Serve(ScriptedServer::Script script) { ASSERT_TRUE(server_.Start({std::move(script)})); }
  void Connect() {
    service_.SetEndpoint(TextBuffer(server_.Address()), report_);
    rpc_.Connect(report_);
    ASSERT_TRUE(report_.IsEmpty()) << Formatted(report_);
  }
  void Finish() {
    rpc_.Close();
    server_.Wait();
  }
  const ServerStream& Server() { return server_.Connection(0); }

  ScriptedServer server_;  // declared first: it outlives the connection
  RpcService service_;
  Rpc rpc_{service_};
  ErrorReport report_;
};

TEST_F(RpcTest, OpensWithTheProtocolFrameAndServesRequests) {
  Serve([](ServerStream& s) {
    WireMessage m;
    s.Read(m);
    s.Send(Call("test-answer"));
    s.Send(Call("release"));
    s.Flush();
    s.Read(m);
    s.WaitForEnd(5000);
  });
  Connect();
  rpc_.Dispatch();
  EXPECT_EQ(seen.calls, 1);
  Finish();
  ASSERT_EQ(Server().Frames().size(), 2u);
  const auto& protocol = Server().Frames()[0];
  EXPECT_EQ(protocol.header + protocol.body,
            "\x2d\x2d\0\0\0"s
            "cmpfile\0\0\0\0\0\0"s
            "client\0\x02\0\0\0"
            "51\0"s
            "func\0\x08\0\0\0protocol\0"s);
  EXPECT_EQ(Server().Frames()[1].body,
            "answer\0\x03\0\0\0yes\0"s
            "func\0\x05\0\0\0reply\0"s);
  EXPECT_TRUE(Server().SawEnd());
}

TEST_F(RpcTest, ReportsHandlerFailuresThroughTheErrorHandler) {
  Serve([](ServerStream& s) {
    WireMessage m;
    s.Read(m);
    for (const char* f : {"test-warn", "test-fail", "no-such-function", "release"}) s.Send(Call(f));
    s.Flush();
    s.WaitForEnd(5000);
  });
  Connect();
  rpc_.Dispatch();
  Finish();
  EXPECT_EQ(seen.errors,
            (std::vector<std::string>{"only a warning\n", "Operation 'test-fail' failed.\nbroken\n",
                                      "Internal function 'no-such-function' unregistered!\n"}));
}

TEST_F(RpcTest, ReleaseEndsOneDispatch) {
  Serve([](ServerStream& s) {
    WireMessage m;
    s.Read(m);
    s.Send(Call("release"));
    s.Flush();
    s.Send(Call("test-answer"));
    s.Send(Call("release2"));
    s.Flush();
    s.WaitForEnd(5000);
  });
  Connect();
  rpc_.Dispatch();
  EXPECT_EQ(seen.calls, 0);
  rpc_.Dispatch();
  EXPECT_EQ(seen.calls, 1);
  Finish();
}

TEST_F(RpcTest, FlushesPastTheLimitAndWaitsBeyondTheWindow) {
  Serve([](ServerStream& s) {
    WireMessage m;
    s.Read(m);  // protocol
    for (int i = 0; i < 3; ++i) {
      s.Read(m);  // the 701-byte message
      s.Read(m);  // its flush1
      if (i == 2) {
        WireMessage ack;
        ack.Set("fseq", "2103").Set("func", "flush2");
        s.Send(ack);
        s.Flush();
      }
    }
    s.Read(m);  // the 700-byte message, without flush1
    s.Read(m);  // done
    s.WaitForEnd(5000);
  });
  Connect();
  std::string value(677, 'x');
  for (int i = 0; i < 3; ++i) {
    rpc_.SetVar("data", value);
    rpc_.InvokeDuplex("test");
  }
  rpc_.SetVar("data", value.substr(1));
  rpc_.InvokeDuplex("test");
  rpc_.Invoke("done");
  Finish();
  const auto& frames = Server().Frames();
  ASSERT_EQ(frames.size(), 9u);
  EXPECT_EQ(frames[1].body.size(), 701u);
  EXPECT_EQ(frames[2].message.vars, (std::vector<std::pair<std::string, std::string>>{
                                        {"fseq", "701"}, {"func", "flush1"}}));
  EXPECT_EQ(frames[7].body.size(), 700u);
  EXPECT_EQ(frames[8].message.Func(), "done");
}

TEST_F(RpcTest, AnswersFlushAndSwitchesToCompression) {
  Serve([](ServerStream& s) {
    WireMessage m;
    s.Read(m);
    WireMessage flush;
    flush.Set("fseq", "12").Set("rseq", "3").Set("data", "dropped").Set("func", "flush1");
    s.Send(flush);
    s.Send(Call("compress1"));
    s.StartCompressingOutput();
    s.Send(Call("test-answer"));
    s.Send(Call("release"));
    s.Flush();
    s.Read(m);  // flush2
    s.Read(m);  // compress2, still plain
    s.StartDecompressingInput();
    s.Read(m);  // reply, compressed
    s.WaitForEnd(5000);
  });
  Connect();
  rpc_.Dispatch();
  Finish();
  const auto& frames = Server().Frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1].body,
            "fseq\0\x02\0\0\0"
            "12\0"s
            "rseq\0\x01\0\0\0"
            "3\0"s
            "func\0\x06\0\0\0"
            "flush2\0"s);
  EXPECT_EQ(frames[2].message.Func(), "compress2");
  EXPECT_EQ(frames[3].message.vars, (std::vector<std::pair<std::string, std::string>>{
                                        {"answer", "yes"}, {"func", "reply"}}));
}

int exit_status = 0;
void RecordExit(int status) { exit_status = status; }

TEST_F(RpcTest, ExitGoesThroughTheExitHook) {
  RpcExitHook previous = SetRpcExitHook(RecordExit);
  Serve([](ServerStream& s) {
    WireMessage m;
    s.Read(m);
    s.Send(Call("exit"));
    s.Send(Call("release"));
    s.Flush();
    s.WaitForEnd(5000);
  });
  Connect();
  rpc_.Dispatch();
  Finish();
  SetRpcExitHook(previous);
  EXPECT_EQ(exit_status, 1);
}

struct BadPeer {
  const char* name;
  std::string bytes;  // sent after the client's protocol frame, then the server hangs up
  const char* report;
};

class RpcBadPeerTest : public RpcTest, public ::testing::WithParamInterface<BadPeer> {};

TEST_P(RpcBadPeerTest, EndsWithTheCataloguedError) {
  std::string bytes = GetParam().bytes;
  Serve([bytes](ServerStream& s) {
    WireMessage m;
    s.Read(m);
    s.SendTrickle(bytes);
    s.ShutdownSend();
    s.WaitForEnd(5000);
  });
  Connect();
  rpc_.Dispatch();
  EXPECT_EQ(Formatted(rpc_.ReceiveReport()), GetParam().report);
  EXPECT_TRUE(rpc_.IsDropped());
  rpc_.SetVar("lost", "value");
  EXPECT_EQ(rpc_.Invoke("after"), 0);
  Finish();
  EXPECT_EQ(Server().Frames().size(), 1u);
}

const std::string kReleaseFrame = "\x11\x11\0\0\0func\0\x07\0\0\0release\0"s;

INSTANTIATE_TEST_SUITE_P(
    Peers, RpcBadPeerTest,
    ::testing::Values(BadPeer{"Refuses", "", "Connection with partner closed unexpectedly.\n"},
                      BadPeer{"Rubbish", "HTTP/1.0 400 Bad Request\r\n",
                              "Connection with partner closed unexpectedly.\n"
                              "RpcTransport: partner is not a Quillon client/server.\n"},
                      BadPeer{"HangsUpInTheHeader", "\x11\x11\0"s,
                              "Connection with partner closed unexpectedly.\n"},
                      BadPeer{"HangsUpInTheBody", kReleaseFrame.substr(0, 12),
                              "Connection with partner closed unexpectedly.\n"
                              "RpcTransport: partial message read\n"},
                      BadPeer{"PromisesHalfAGigabyte",
                              "\xe1\xfe\xff\xff\x1f"
                              "abc"s,
                              "Connection with partner closed unexpectedly.\n"
                              "RpcTransport: partial message read\n"},
                      BadPeer{"SendsAValueWithoutItsNul", "\x11\x11\0\0\0func\0\x07\0\0\0releaseX"s,
                              "RpcTransport: partner is not a Quillon client/server.\n"},
                      BadPeer{"SendsNoFunction", "\x0b\x0b\0\0\0x\0\x04\0\0\0abcd\0"s,
                              "Required parameter 'func' not set!\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RpcTest, ClosingAfterABadHeaderDoesNotWaitForTheServer) {
  Serve([](ServerStream& s) {
    WireMessage m;
    s.Read(m);
    s.SendTrickle("rubbish and more rubbish");
    s.WaitForEnd(10000);  // silent, and open until the client goes
  });
  Connect();
  rpc_.Dispatch();
  auto started = std::chrono::steady_clock::now();
  rpc_.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  server_.Wait();
  EXPECT_TRUE(Server().SawEnd());
}

TEST_F(RpcTest, ReadsFramesThatArriveOneByteAtATime) {
  Serve([](ServerStream& s) {
    WireMessage m;
    s.Read(m);
    s.SendTrickle(Call("test-answer").EncodeFrame() + Call("release").EncodeFrame());
    s.Read(m);
    s.WaitForEnd(5000);
  });
  Connect();
  rpc_.Dispatch();
  Finish();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(rpc_.ReceiveReport().IsEmpty());
}

TEST(RpcUnopenedTest, InvokeDispatchAndCloseWithoutATransportAreSafe) {
  RpcService service;
  Rpc rpc(service);
  rpc.Close();
  EXPECT_EQ(rpc.Invoke("anything"), 0);
  rpc.Dispatch();
  EXPECT_EQ(Formatted(rpc.SendReport()), "Connection attempt on unopened rpc!\n");
  EXPECT_EQ(Formatted(rpc.ReceiveReport()), "Connection attempt on unopened rpc!\n");
  ErrorReport report;
  rpc.Connect(report);  // no endpoint was ever made
  EXPECT_EQ(Formatted(report), "Connection attempt on unopened rpc!\n");
  EXPECT_FALSE(rpc.IsConnected());
}

}  // namespace
}  // namespace depot
