// The wrenfall-depot program as a script starts it: port 0, the port read from its first line,
// then the game's commands through the facade.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "session_fixture.h"

extern char** environ;

namespace depot::testing_support {
namespace {

class DepotProgramTest : public SessionTest {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    SessionTest::TearDown();
  }
  // Starts the program and returns the port it printed, or 0.
  int Start(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), WF_DEPOT_PROGRAM);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int spawned = posix_spawn(&pid_, WF_DEPOT_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    char c;
    while (spawned == 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    return line.empty() || line.find_first_not_of("0123456789") != std::string::npos
               ? 0
               : std::stoi(line);
  }
  pid_t pid_ = 0;
};

TEST_F(DepotProgramTest, ServesTheSampleDepotAtTheFreePortItPrints) {
  for (bool compress : {false, true}) {
    std::vector<std::string> args = {WF_SAMPLE_DEPOT, "0"};
    if (compress) args.insert(args.begin(), "--compress");
    int port = Start(args);
    ASSERT_GT(port, 0);
    SetEnv("QLPORT", std::to_string(port).c_str());  // a port alone means 127.0.0.1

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
    EXPECT_EQ(info.lines[3], "0:Current directory: /work/lab");
    EXPECT_EQ(files.lines, (std::vector<std::string>{
                               "0://depot/main/textures/crate.tga#2 - delete change 5 (binary)",
                               "0://depot/main/textures/wall.tga#1 - add change 1 (binary)"}));
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[2], "2:copy into //depot/release/levels/notes.txt#1");
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
}

TEST_F(DepotProgramTest, ExplainsItself) {
  EXPECT_EQ(Start({"--help"}), 0);  // the first line is the usage, not a port
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace depot::testing_support
#endif
