// wrenfall-host as a user runs it: help, a script on the sample game, and one clear line with
// its place and a non-zero status for a bad option, map or command.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#if !defined(_WIN32)
#include <sys/wait.h>

namespace {

// Status stays -1 when the shell could not be started or the program did not exit normally, so no
// expected exit code of 0 or 2 can match by accident.
struct ProgramRun {
  int status = -1;
  std::string output;  // standard output and standard error
};

class HostProgramTest : public ::testing::Test {
 protected:
  // The folder name holds the random seed and the test's name, so two tests in one run do not
  // share files. What an earlier run with the same name left behind is removed before the copy.
  // Saves and broken maps then go into the copy, and the sample game itself stays unchanged.
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() /
        ("wrenfall-program-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::copy(WF_SAMPLE_GAME, folder_ / "game",
                          std::filesystem::copy_options::recursive);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs the program through the shell with the script file as its standard input and gathers its
  // output until it ends. The arguments go into the command line unquoted, so the shell splits
  // them at spaces. A script without "quit" ends at the end of the file.
  ProgramRun Start(const std::string& arguments, const std::string& script = "") {
    std::filesystem::path script_file = folder_ / "script.txt";
    std::ofstream(script_file) << script;
    std::string command = std::string(WF_HOST_PROGRAM) + " --module " + WF_MODULE_FILE_FOR_TESTS +
                          " " + arguments + " < " + script_file.string() + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    // A line longer than 511 characters arrives in several pieces, which the appending joins
    // again.
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe)) run.output += buffer;
    // pclose gives a wait status, not the exit code. WEXITSTATUS has a meaning only after
    // WIFEXITED has confirmed a normal exit.
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  std::string Game() { return "--game " + (folder_ / "game").string() + " --map sample"; }

  std::filesystem::path folder_;
};

TEST_F(HostProgramTest, HelpExplainsOptionsAndCommands) {
  ProgramRun run = Start("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("usage: wrenfall-host"), std::string::npos);
  EXPECT_NE(run.output.find("--script FILE"), std::string::npos);
  EXPECT_NE(run.output.find("connect NAME"), std::string::npos);
}

TEST_F(HostProgramTest, RunsAScriptOnTheSampleGame) {
  // The command after "quit" is unknown and would end the run with status 2, so status 0 also
  // shows that nothing after "quit" is carried out.
  ProgramRun run = Start(Game(),
                         "# a comment\nentities\nwait 0.5\nset sv_gravity 600\nsave first\n"
                         "load first\nentities\nquit\nunknown-after-quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("info_player_start"), std::string::npos);
  EXPECT_NE(run.output.find("saved first"), std::string::npos);
  EXPECT_NE(run.output.find("loaded first (sample)"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "game" / "save" / "first.sav"));
}

TEST_F(HostProgramTest, APlayerConnectsWalksAndSpeaks) {
  ProgramRun run = Start(Game(),
                         "connect ada\naim east\nmove 100 0 0\nwait 1\nentities\n"
                         "cmd say hello there\n");
  EXPECT_EQ(run.status, 0) << run.output;
  std::size_t player = run.output.find(" player ");
  ASSERT_NE(player, std::string::npos) << run.output;
  // Cuts out the rest of the player's line and reads the number after its first '('. Without a '('
  // the search gives npos, adding 1 wraps to 0, and strtod finds no number at the start of "
  // player ", so x is 0 and the check below fails.
  std::string line = run.output.substr(player, run.output.find('\n', player) - player);
  double x = std::strtod(line.c_str() + line.find('(') + 1, nullptr);
  EXPECT_GT(x, 50) << line;  // walked toward the landmark, at 100 units a second
  EXPECT_LE(x, 100) << line;
  EXPECT_NE(run.output.find("hud SayText:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("hello there"), std::string::npos);
}

TEST_F(HostProgramTest, BadInputGivesOneLineWithItsPlace) {
  struct Case {
    std::string arguments;
    std::string script;
    std::string line;
  };
  std::string game = Game();
  for (const Case& c : {
           Case{"--bogus 1", "", "wrenfall-host: unknown option '--bogus' (try --help)\n"},
           Case{"--frame-time fast " + game, "",
                "wrenfall-host: --frame-time: 'fast' is not a frame length in seconds\n"},
           Case{"--game " + (folder_ / "game").string() + " --map nowhere", "",
                "wrenfall-host: maps/nowhere.wmap: no such map\n"},
           Case{game, "wait 1\njump\n", "wrenfall-host: <stdin>:2: unknown command 'jump'\n"},
           Case{game, "wait soon\n",
                "wrenfall-host: <stdin>:1: 'soon' is not a number of seconds\n"},
           Case{game, "aim door\n", "wrenfall-host: <stdin>:1: no player: 'connect' one first\n"},
           Case{game, "load ../x\n",
                "wrenfall-host: <stdin>:1: a save name is letters, digits, '_' and '-'\n"},
       }) {
    ProgramRun run = Start(c.arguments, c.script);
    EXPECT_EQ(run.status, 2) << c.arguments;
    // Without this guard a shorter output would make the subtraction below wrap round and substr
    // throw. Only the end of the output is compared, because other lines may come before the
    // error.
    ASSERT_GE(run.output.size(), c.line.size()) << run.output;
    EXPECT_EQ(run.output.substr(run.output.size() - c.line.size()), c.line);
  }
  // The unnamed stream is destroyed at the end of the statement, which writes and closes the file
  // before the program starts. The faulty box stands on the third line, hence the ":3" in the
  // message.
  std::ofstream(folder_ / "game" / "maps" / "broken.wmap")
      << "{\n\"classname\" \"worldspawn\"\nbox 1\n}\n";
  ProgramRun run = Start("--game " + (folder_ / "game").string() + " --map broken");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("wrenfall-host: maps/broken.wmap:3: a box needs six numbers"),
            std::string::npos);
}

}  // namespace
#endif
