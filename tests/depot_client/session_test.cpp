// Whole sessions of the facade against the stand-in server over loopback TCP.
#include <chrono>

#include "depot_client/support/md5.h"
#include "session_fixture.h"

namespace depot::testing_support {
namespace {

using depot_server::DepotModel;
using depot_server::ServerStream;
using depot_server::SessionOptions;
using depot_server::WireMessage;
using namespace std::string_literals;

DepotModel SampleDepot() {
  std::string error;
  auto model = DepotModel::Load(WF_SAMPLE_DEPOT, error);
  EXPECT_TRUE(model) << error;
  return model ? *model : DepotModel();
}

#ifdef _WIN32
const std::string kOsVariable = "os\0\x02\0\0\0NT\0"s;
constexpr char kDepotsLength = 0x5e;
#else
const std::string kOsVariable = "os\0\x04\0\0\0UNIX\0"s;
constexpr char kDepotsLength = 0x60;
#endif
const std::string kIdentity =
    "client\0\x03\0\0\0lab\0"s
    "cwd\0\x09\0\0\0/home/lab\0"s
    "host\0\x07\0\0\0labhost\0"s +
    kOsVariable + "user\0\x03\0\0\0ada\0"s;

class FacadeSessionTest : public SessionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FacadeSessionTest, RunsSeveralCommandsOnOneConnection) {
  DepotModel model = SampleDepot();
  SessionOptions options;
  options.compress = GetParam();
  Serve({[&](ServerStream& s) { depot_server::ServeSession(s, model, options); }});

  ClientFacade client;
  client.SetProtocol("tag=v1");
  ErrorReport report;
  client.Connect(report);
  ASSERT_TRUE(report.IsEmpty()) << Formatted(report);
  RecordingUi depots, dirs, print;
  client.RunCommand("depots", &depots);
  const char* dir_args[] = {"//depot/*"};
  client.SetPositionalArgs(1, dir_args);
  client.RunCommand("dirs", &dirs);
  const char* print_args[] = {"-q", "//tools/build/pack.sh"};
  client.SetPositionalArgs(2, print_args);
  client.RunCommand("print", &print);
  EXPECT_EQ(client.GetProtocol("server2"), TextRef("11"));
  EXPECT_EQ(client.Disconnect(report), 0) << Formatted(report);

  ASSERT_EQ(depots.lines.size(), 3u);
  EXPECT_EQ(depots.lines[1],
            "0:Depot archive 2026/01/09 local archive/... 'Levels that were cut, kept for "
            "reference. '");
  EXPECT_EQ(dirs.lines, (std::vector<std::string>{"0://depot/main", "0://depot/release"}));
  EXPECT_EQ(print.lines, std::vector<std::string>{"text:#!/bin/sh\necho packing\n"});
  EXPECT_EQ(depots.done + dirs.done + print.done, 3);

  std::vector<std::string> expected = {"protocol", "user-depots", "user-dirs", "user-print",
                                       "release2"};
  if (options.compress) expected.insert(expected.begin() + 2, "compress2");
  EXPECT_EQ(Functions(), expected);
  const auto& frames = Server().Frames();
  EXPECT_EQ(frames[0].header + frames[0].body,
            "\x38\x38\0\0\0"s
            "cmpfile\0\0\0\0\0\0"s
            "client\0\x02\0\0\0"
            "51\0"s
            "tag\0\x02\0\0\0v1\0"s
            "func\0\x08\0\0\0protocol\0"s);
  const std::string depots_header = {kDepotsLength, kDepotsLength, 0, 0, 0};
  EXPECT_EQ(frames[1].header + frames[1].body,
            depots_header + kIdentity + "func\0\x0b\0\0\0user-depots\0"s);
  const auto& dirs_frame = frames[options.compress ? 3 : 2];
  EXPECT_EQ(dirs_frame.body,
            "\0\x09\0\0\0//depot/*\0"s + kIdentity + "func\0\x09\0\0\0user-dirs\0"s);
}

INSTANTIATE_TEST_SUITE_P(Plain, FacadeSessionTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Compressed, FacadeSessionTest, ::testing::Values(true));

TEST_F(SessionTest, AnswersThePasswordChallenge) {
  struct Case {
    const char* password;
    std::string expected;  // the response to the token "C0FFEE"
  };
  auto hex = [](std::string text) {
    TextBuffer out;
    Md5::HexOf(TextBuffer(text), out);
    return std::string(out.View());
  };
  std::vector<Case> cases = {
      {"", ""},
      {"open sesame", hex("C0FFEE" + hex("open sesame"))},
      {"0123456789ABCDEF0123456789ABCDEF", hex("C0FFEE0123456789ABCDEF0123456789ABCDEF")},
  };
  std::vector<depot_server::ScriptedServer::Script> scripts;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    scripts.push_back(Requests(
        {Request({{"token", "C0FFEE"}, {"confirm", "dm-Login"}, {"func", "client-Crypto"}})}));
  }
  Serve(std::move(scripts));
  for (const Case& c : cases) {
    SetEnvironment("QLPASSWD", c.password);
    ClientFacade client;
    ErrorReport report;
    client.Connect(report);
    RecordingUi ui;
    client.RunCommand("login", &ui);
    EXPECT_EQ(client.Disconnect(report), 0) << Formatted(report);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& reply = Server(i).Frames()[2].message;
    EXPECT_EQ(reply.vars, (std::vector<std::pair<std::string, std::string>>{
                              {"token", cases[i].expected}, {"func", "dm-Login"}}));
  }
}

TEST_F(SessionTest, ServerErrorsReachTheInterfaceAndOnlyTheResult) {
  Serve({Requests({depot_server::ErrorRequest(0x21110a01, "%1 - no such file(s).", "//x/*"),
                   Request({{"data", "careful"}, {"warning", ""}, {"func", "client-OutputError"}}),
                   depot_server::InfoRequest('1', "still here"),
                   depot_server::ErrorRequest(0x31010a02, "Unknown command '%1'.", "frob")})});
  ClientFacade client;
  ErrorReport report;
  client.Connect(report);
  RecordingUi ui;
  client.RunCommand("frob", &ui);
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{"error://x/* - no such file(s).\n", "error:careful",
                                      "1:still here", "error:Unknown command 'frob'.\n"}));
  EXPECT_EQ(client.Disconnect(report), 1);
  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
}

TEST_F(SessionTest, AFatalClientErrorEndsTheConnectionsCommands) {
  Serve({Requests({depot_server::InfoRequest('0', "//depot/main"),
                   Request({{"func", "client-Teleport"}}),
                   depot_server::InfoRequest('0', "//depot/release")}),
         Requests({depot_server::InfoRequest('0', "//depot/main/a.txt#1 - add change 1 (text)")})});
  ClientFacade client;
  ErrorReport report;
  client.Connect(report);
  RecordingUi dirs, files;
  client.RunCommand("dirs", &dirs);
  client.RunCommand("files", &files);
  EXPECT_EQ(dirs.lines,
            (std::vector<std::string>{"0://depot/main",
                                      "error:Fatal client error; disconnecting.\nInternal function "
                                      "'client-Teleport' unregistered!\n"}));
  EXPECT_TRUE(files.lines.empty());
  EXPECT_EQ(files.done, 1);
  EXPECT_EQ(client.Disconnect(report), 1);

  RecordingUi again;  // a new connection of the same facade serves commands again
  client.Connect(report);
  client.RunCommand("files", &again);
  EXPECT_EQ(again.lines, std::vector<std::string>{"0://depot/main/a.txt#1 - add change 1 (text)"});
  client.Disconnect(report);
  EXPECT_EQ(Functions(), (std::vector<std::string>{"protocol", "user-dirs", "release2"}));
}

TEST_F(SessionTest, ConnectAndDisconnectFailSafely) {
  ClientFacade never_connected;
  ErrorReport report;
  EXPECT_EQ(never_connected.Disconnect(report), 1);
  EXPECT_EQ(Formatted(report), "Connection attempt on unopened rpc!\n");

  ClientFacade refused;  // QLPORT names a port nobody listens on
  ErrorReport refusal;
  refused.Connect(refusal);
  std::string text = Formatted(refusal);
  EXPECT_EQ(text.rfind("Connect to server failed; check $QLPORT.\nTCP connect to 127.0.0.1:1 "
                       "failed.\nconnect: 127.0.0.1:1: ",
                       0),
            0u)
      << text;
  RecordingUi ui;
  refused.RunCommand("info", &ui);
  EXPECT_EQ(ui.done, 1);
  ErrorReport after;
  EXPECT_EQ(refused.Disconnect(after), 1);
}

TEST_F(SessionTest, DroppingTheFacadeDoesNotWaitForASilentServer) {
  Serve({[](ServerStream& s) {
    WireMessage command;
    depot_server::ReadCommand(s, command);
    depot_server::SendProtocol(s, {});
    depot_server::EndCommand(s);
    s.WaitForEnd(10000);  // stays open and silent until the client goes
  }});
  auto started = std::chrono::steady_clock::now();
  {
    ClientFacade client;
    ErrorReport report;
    client.Connect(report);
    RecordingUi ui;
    client.RunCommand("info", &ui);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_TRUE(Server().SawEnd());
}

TEST_F(SessionTest, ACommandWithoutAnInterfaceUsesTheConsole) {
  Serve({Requests({depot_server::InfoRequest('0', "to the console"),
                   depot_server::ErrorRequest(0x31010a02, "Unknown command '%1'.", "x")})});
  ClientFacade client;
  ErrorReport report;
  client.Connect(report);
  client.RunCommand("x");  // no default interface was given
  EXPECT_EQ(client.Disconnect(report), 1);
  EXPECT_TRUE(report.IsEmpty());
}

TEST_F(SessionTest, FourCommandsInFlightShareTheRing) {
  Serve({[](ServerStream& s) {
    WireMessage m;
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
      depot_server::ReadCommand(s, m);
      names.push_back(m.Func());
    }
    depot_server::SendProtocol(s, {});
    for (const auto& name : names) {
      s.Send(depot_server::InfoRequest('0', name));
      depot_server::EndCommand(s);
    }
    while (s.Read(m) == depot_server::ReadStatus::kFrame) {
    }
  }});
  ClientFacade client;
  ErrorReport report;
  client.Connect(report);
  RecordingUi ui[4];
  const char* commands[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 3; ++i) client.StartCommand(commands[i], &ui[i]);
  EXPECT_EQ(ui[0].done, 0);
  client.StartCommand(commands[3], &ui[3]);  // the ring is full: the oldest is waited for
  EXPECT_EQ(ui[0].done, 1);
  EXPECT_EQ(ui[1].done, 0);
  client.WaitCommand(&ui[2]);
  EXPECT_EQ(ui[2].done, 1);
  EXPECT_EQ(ui[3].done, 0);
  client.WaitCommand(nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ui[i].lines, std::vector<std::string>{"0:user-" + std::string(commands[i])});
    EXPECT_EQ(ui[i].done, 1);
  }
  EXPECT_EQ(client.Disconnect(report), 0);
}

TEST_F(SessionTest, IdentityTextsFollowTheirSettings) {
  SetEnvironment("QLUSER", "ada lovelace");
  SetEnvironment("QLCLIENT", nullptr);
  SetEnvironment("QLHOST", "lab.example.org");
  SetEnvironment("QLPORT", nullptr);
  SetEnvironment("PWD", "C:\\Work\\Lab");  // taken as it stands, drive letter and all
  ClientFacade client;
  EXPECT_EQ(client.GetUser().View(), "ada_lovelace");
  EXPECT_EQ(client.GetClient().View(), "lab");
  EXPECT_EQ(client.GetCwd().View(), "C:\\Work\\Lab");
  EXPECT_TRUE(client.GetPort().View().ends_with(":1666"));
  client.SetUser("grace hopper");  // blanks are replaced whatever the text's origin
  EXPECT_EQ(client.GetUser().View(), "grace_hopper");
}

}  // namespace
}  // namespace depot::testing_support
