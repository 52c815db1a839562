// A depot client talking to the scripted stand-in server over loopback TCP, with a fixed
// identity and settings store, and an interface that records what it was given.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "depot_client/client/client_facade.h"
#include "depot_server/depot_session.h"
#include "depot_server/scripted_server.h"
#include "temp_dir.h"
#include "tests/support/environment.h"
#include "user_store.h"

namespace depot::testing_support {

using wf_test::SetEnvironment;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every name below the directory, relative to it.
inline std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    names.insert(std::filesystem::relative(e.path(), dir).generic_string());
  }
  return names;
}

inline std::string Formatted(const ErrorReport& report) {
  TextBuffer text;
  report.FormatAll(text);
  return std::string(text.View());
}

// Records every line and block the connection hands over.
class RecordingUi : public ConsoleUi {
 public:
  std::vector<std::string> lines;  // "level:text", "text:...", "error:..." and "binary:..."
  int done = 0;

  void OutputInfo(char level, TextRef text) override {
    lines.push_back(std::string(1, level) + ":" + std::string(text.View()));
  }
  void OutputText(const char* data, int length) override {
    lines.push_back("text:" + std::string(data, static_cast<std::size_t>(length)));
  }
  void OutputBinary(const char* data, int length) override {
    lines.push_back("binary:" + std::string(data, static_cast<std::size_t>(length)));
  }
  void OutputError(TextRef text) override { lines.push_back("error:" + std::string(text.View())); }
  void CommandDone() override { ++done; }
};

// The identity every session test sends.
inline constexpr const char* kUser = "ada";
inline constexpr const char* kClient = "lab";
inline constexpr const char* kHost = "labhost";
inline constexpr const char* kCwd = "/home/lab";
#ifdef _WIN32
inline constexpr const char* kOs = "NT";
#else
inline constexpr const char* kOs = "UNIX";
#endif

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironment("QLUSER", kUser);
    SetEnvironment("QLCLIENT", kClient);
    SetEnvironment("QLHOST", kHost);
    SetEnvironment("PWD", kCwd);
    for (const char* unset : {"QLCONFIG", "QLPASSWD", "QLEDITOR", "QLDIFF", "QLPAGER", "QLMERGE",
                              "EDITOR", "DIFF", "PAGER", "MERGE"}) {
      SetEnvironment(unset, nullptr);
    }
    SetEnvironment("QLPORT", "127.0.0.1:1");  // never the default host, even before a server starts
  }
  void TearDown() override { server_.Wait(); }

  // Starts the server with one script per connection and points QLPORT at it.
  void Serve(std::vector<depot_server::ScriptedServer::Script> scripts) {
    ASSERT_TRUE(server_.Start(std::move(scripts)));
    SetEnvironment("QLPORT", server_.Address().c_str());
  }
  const depot_server::ServerStream& Server(std::size_t connection = 0) {
    server_.Wait();
    return server_.Connection(connection);
  }
  // The functions of the frames the server received, in order.
  std::vector<std::string> Functions(std::size_t connection = 0) {
    std::vector<std::string> names;
    for (const auto& f : Server(connection).Frames()) names.push_back(f.message.Func());
    return names;
  }

  ScratchUserStore user_store_;
  depot_server::ScriptedServer server_;
};

}  // namespace depot::testing_support

namespace depot::testing_support {

// A server that answers one command with the given requests, then "release", and records
// every reply until the client goes.
inline depot_server::ScriptedServer::Script Requests(std::vector<depot_server::WireMessage> list,
                                                     int server2 = 11) {
  return [list, server2](depot_server::ServerStream& s) {
    depot_server::WireMessage command;
    if (!depot_server::ReadCommand(s, command)) return;
    depot_server::SessionOptions options;
    options.server2 = server2;
    depot_server::SendProtocol(s, options);
    for (const auto& request : list) s.Send(request);
    depot_server::EndCommand(s);
    depot_server::WireMessage m;
    while (s.Read(m) == depot_server::ReadStatus::kFrame) {
    }
  };
}

inline depot_server::WireMessage Request(std::vector<std::pair<std::string, std::string>> vars) {
  depot_server::WireMessage m;
  m.vars = std::move(vars);
  return m;
}

using Vars = std::vector<std::pair<std::string, std::string>>;

// The client's replies to requests, leaving out the session's own frames.
inline std::vector<Vars> Replies(const depot_server::ServerStream& server) {
  std::vector<Vars> replies;
  for (const auto& f : server.Frames()) {
    std::string func = f.message.Func();
    if (func != "protocol" && func.rfind("user-", 0) != 0 && func != "release2") {
      replies.push_back(f.message.vars);
    }
  }
  return replies;
}

// Connects, runs one command with the interface, disconnects; Disconnect's result.
inline int RunOne(ConsoleUi& ui, const char* command = "test") {
  ClientFacade client;
  ErrorReport report;
  client.Connect(report);
  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
  client.RunCommand(command, &ui);
  return client.Disconnect(report);
}

}  // namespace depot::testing_support
