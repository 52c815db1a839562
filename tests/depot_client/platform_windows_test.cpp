// The Windows side of the platform interface where it differs from POSIX: programs started with
// their arguments quoted for the program's own splitting, lines handed to the command
// interpreter, and pipes to a child.
#include "depot_client/platform/platform.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/depot_client/temp_dir.h"

namespace depot {
namespace {

using testing_support::FileContents;
using testing_support::TempDir;

// Texts that the interpreter or a program's argument splitting would take apart or change if
// they were not quoted: variables between percent signs, quotes, backslashes before a quote,
// and the characters that end a command.
const char* const kOddArguments[] = {
    "plain",
    "two words",
    "100%",
    "%PATH%",
    "%%PATH%%",
    "a%OS%b%PATH%c%",
    "%",
    "say \"hi\"",
    "\"",
    "trailing\\",
    "dir\\\\\"quoted\"\\",
    "^^&|<>()!",
    "",
};

TEST(PlatformWindowsTest, ProgramsGetEachArgumentWhole) {
  TempDir dir;
  const std::string args = dir.File("args");
  std::vector<const char*> argv = {WF_TOOL_PROBE, "args", args.c_str()};
  for (const char* odd : kOddArguments) argv.push_back(odd);
  int code = -1;
  ASSERT_TRUE(platform::RunProgram(argv, code));
  ASSERT_EQ(code, 0);
  std::string expected;
  for (const char* odd : kOddArguments) expected += "[" + std::string(odd) + "]";
  EXPECT_EQ(FileContents(args), expected + "\n");

  const char* status[] = {WF_TOOL_PROBE, "exit", "4"};
  EXPECT_TRUE(platform::RunProgram(status, code));
  EXPECT_EQ(code, 4);
  const char* missing[] = {"no-such-program-anywhere"};
  EXPECT_FALSE(platform::RunProgram(missing, code));
}

TEST(PlatformWindowsTest, QuotedCommandLinesKeepEachArgumentAloneAndBeforeAPipe) {
  TempDir dir;
  std::string expected;
  for (const char* odd : kOddArguments) expected += "[" + std::string(odd) + "]";
  for (bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "piped" : "alone");
    const std::string args = dir.File(piped ? "piped-args" : "args");
    TextBuffer line(WF_TOOL_PROBE " args ");
    platform::QuoteArgument(TextRef(args.c_str()), line);
    for (const char* odd : kOddArguments) {
      line.AppendChar(' ');
      platform::QuoteArgument(TextRef(odd), line);
    }
    if (piped) {
      line.AppendText(" | " WF_TOOL_PROBE " cat ");
      platform::QuoteArgument(TextRef(dir.File("paged").c_str()), line);
    }
    EXPECT_EQ(platform::RunCommandLine(line.Text()), 0) << line.Text();
    EXPECT_EQ(FileContents(args), expected + "\n") << line.Text();
  }
}

TEST(PlatformWindowsTest, PipedCommandEchoesAndReportsItsStatus) {
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartPipedCommand(WF_TOOL_PROBE " cat", child));
  EXPECT_EQ(platform::Write(child.to_child, "depot\n", 6), 6);
  platform::Close(child.to_child);
  char buffer[16] = {};
  int got = 0;
  for (int n; (n = platform::Read(child.from_child, buffer + got, 15 - got)) > 0;) got += n;
  platform::Close(child.from_child);
  EXPECT_STREQ(buffer, "depot\n");
  EXPECT_EQ(platform::WaitChild(child), 0);

  platform::ChildProcess sleeper;
  ASSERT_TRUE(platform::StartPipedCommand(WF_TOOL_PROBE " sleep 1", sleeper));
  EXPECT_FALSE(platform::WaitChildFor(sleeper, 50));
  EXPECT_TRUE(platform::WaitChildFor(sleeper, 5000));
  EXPECT_EQ(sleeper.id, -1);
  platform::Close(sleeper.to_child);
  platform::Close(sleeper.from_child);

  platform::ChildProcess quitter;
  ASSERT_TRUE(platform::StartPipedCommand(WF_TOOL_PROBE " exit 3", quitter));
  EXPECT_EQ(platform::WaitChild(quitter), 3);
  platform::Close(quitter.from_child);
  platform::Close(quitter.to_child);
}

}  // namespace
}  // namespace depot
