// The wrenfall-depot program as a script starts it: port 0, the port read from its first line,
// then the game's commands through the facade.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

#include "depot_client/platform/platform.h"
#include "session_fixture.h"

namespace depot::testing_support {
namespace {

class DepotProgramTest : public SessionTest {
 protected:
  void TearDown() override {
    Stop();
    SessionTest::TearDown();
  }
  // Starts the program with its output on a pipe and returns the port it printed, or 0.
  int Start(const std::vector<std::string>& args) {
#ifdef _WIN32
    std::string line = WF_DEPOT_PROGRAM;
#else
    std::string line = "exec " WF_DEPOT_PROGRAM;  // the shell gives its place to the program
#endif
    for (const std::string& a : args) line += " " + a;
    if (!platform::StartPipedCommand(line.c_str(), child_)) return 0;
    platform::Close(child_.to_child);
    std::string first;
    char c;
    while (platform::Read(child_.from_child, &c, 1) == 1 && c != '\n') first += c;
    platform::Close(child_.from_child);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return first.empty() || first.find_first_not_of("0123456789") != std::string::npos
               ? 0
               : std::stoi(first);
  }
  // Ends a server that is still serving, and returns how it ended.
  int Stop() {
    if (child_.id == -1) return -1;
#ifdef _WIN32
    TerminateProcess(reinterpret_cast<HANDLE>(child_.id), 1);
#else
    kill(static_cast<pid_t>(child_.id), SIGTERM);
#endif
    return platform::WaitChild(child_);
  }
  platform::ChildProcess child_;
};

TEST_F(DepotProgramTest, ServesTheSampleDepotAtTheFreePortItPrints) {
  for (bool compress : {false, true}) {
    std::vector<std::string> args = {WF_SAMPLE_DEPOT, "0"};
    if (compress) args.insert(args.begin(), "--compress");
    int port = Start(args);
    ASSERT_GT(port, 0);
    SetEnvironment("QLPORT", std::to_string(port).c_str());  // a port alone means 127.0.0.1

    ClientFacade client;
    ErrorReport report;
    client.Connect(report);
    ASSERT_TRUE(report.IsEmpty()) << Formatted(report);
    RecordingUi info, files, log;
    client.RunCommand("info", &info);
    const char* files_args[] = {"//depot/main/textures/*"};
    client.SetPositionalArgs(1, files_args);
    client.RunCommand("files", &files);
    const char* log_args[] = {"//depot/main/levels/notes.txt"};
    client.SetPositionalArgs(1, log_args);
    client.RunCommand("filelog", &log);
    EXPECT_EQ(client.Disconnect(report), 0) << Formatted(report);

    EXPECT_EQ(info.lines[0], "0:User name: ada");
    EXPECT_EQ(info.lines[3], "0:Current directory: /home/lab");
    EXPECT_EQ(files.lines, (std::vector<std::string>{
                               "0://depot/main/textures/crate.tga#2 - delete change 5 (binary)",
                               "0://depot/main/textures/wall.tga#1 - add change 1 (binary)"}));
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[2], "2:copy into //depot/release/levels/notes.txt#1");
    Stop();
  }
}

TEST_F(DepotProgramTest, ExplainsItself) {
  EXPECT_EQ(Start({"--help"}), 0);  // the first line is the usage, not a port
  EXPECT_EQ(platform::WaitChild(child_), 0);
}

}  // namespace
}  // namespace depot::testing_support
