/*
 * Builds error reports message by message and compares what comes out: formatted text, count,
 * severity and generic code. An argument is added after the message it belongs to, so the order of
 * the chained calls matters. Two tests take a report through its wire form, one with well-formed
 * data and one with damaged data. Calls that end the process run as death tests, which check the
 * exit status and the text on stderr.
 */
#include "depot_client/support/error_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "depot_client/support/text_ops.h"
#include "tests/depot_client/exit_status.h"

namespace depot {
namespace {

// The numbers matter to the expectations below: the 0x22 in the code of kFatalX is the 34 that
// Generic() returns, and its severity outranks that of kWarning.
constexpr MessageDef kWarning{0x21000100, "warn %1"};
constexpr MessageDef kFatalX{0x40220800, "fatal"};

std::string FormatAll(const ErrorReport& report) {
  TextBuffer out;
  report.FormatAll(out);
  return std::string(out.View());
}

// A marker picks its argument by number, not by position, so "%2 before %1" with x and y gives "x
// before y". "%%" gives one percent sign, a lone "%" at the end stays, and a surplus argument is
// ignored.
TEST(ErrorReportTest, FormatsMarkersInOrderOfAppearance) {
  struct Case {
    const char* format;
    std::vector<const char*> arguments;
    const char* expected;
  };
  const Case cases[] = {
      {"%2 before %1", {"x", "y"}, "x before y\n"},
      {"100%% done", {}, "100% done\n"},
      {"%1: %2: %3", {"open", "f"}, "open: f: \n"},  // no argument left: nothing
      {"ends in %", {}, "ends in %\n"},
      {"no markers", {"ignored"}, "no markers\n"},
  };
  for (const auto& c : cases) {
    // A fresh report for each case, since arguments of an earlier case would otherwise still be
    // held.
    ErrorReport report;
    report.AddSeverityMessage(kSeverityFailed, c.format);
    for (const char* a : c.arguments) report.AddArgText(a);
    EXPECT_EQ(FormatAll(report), c.expected) << c.format;
  }
}

// The loop fills the report with messages numbered 0 to 7. The ninth finds no room and is not
// counted, yet it still raises the severity to fatal and sets the generic code, so a full report
// cannot hide a worse failure.
TEST(ErrorReportTest, KeepsEightMessagesAndTheHighestSeverity) {
  ErrorReport report;
  for (int i = 0; i < 8; ++i) report.AddMessage(kWarning).AddArgNumber(i);
  report.AddMessage(kFatalX).AddArgText("dropped");
  EXPECT_EQ(report.Count(), 8);
  EXPECT_EQ(report.GetSeverity(), kSeverityFatal);
  EXPECT_EQ(report.Generic(), 34);
  TextBuffer last;
  // Indexes start at zero in the order of adding, so 7 is the eighth and last message kept.
  report.FormatMessageAt(7, last);
  EXPECT_EQ(last.View(), "warn 7\n");  // the ninth's argument went nowhere
}

// The worst message decides, wherever it stands: a later warning leaves fatal and 34 alone, while
// a later fatal message lifts a warning to fatal and brings its own generic code, 33.
TEST(ErrorReportTest, SeverityAndGenericCodeFollowTheHighestMessage) {
  ErrorReport fatal_first;
  fatal_first.AddMessage(kFatalX).AddMessage(kWarning);
  EXPECT_EQ(fatal_first.GetSeverity(), kSeverityFatal);
  EXPECT_EQ(fatal_first.Generic(), 34);

  ErrorReport warning_first;
  warning_first.AddMessage(kWarning).AddMessage(msg::compression::kInflateFailed);
  EXPECT_EQ(warning_first.GetSeverity(), kSeverityFatal);
  EXPECT_EQ(warning_first.Generic(), 33);

  // Clearing must drop the old arguments along with the messages, or %1 of the next message could
  // pick up a stale one.
  warning_first.Clear();
  EXPECT_TRUE(warning_first.IsEmpty());
  EXPECT_EQ(FormatAll(warning_first), "");
  warning_first.AddMessage(kWarning).AddArgText("again");
  EXPECT_EQ(FormatAll(warning_first), "warn again\n");  // a cleared report starts afresh
}

// An argument belongs to the message added just before it, so "arg" fills the marker of "second"
// although that message is printed first.
TEST(ErrorReportTest, FormatAllIsNewestFirst) {
  ErrorReport report;
  report.AddSeverityMessage(kSeverityFailed, "first");
  report.AddSeverityMessage(kSeverityFailed, "second %1").AddArgText("arg");
  EXPECT_EQ(FormatAll(report), "second arg\nfirst\n");
}

TEST(ErrorReportTest, PrintWritesSeverityAndTabbedMessages) {
  ErrorReport report;
  report.AddMessage(msg::client::kOutOfMemory);
  // Capturing starts before Print, because text written earlier would go to the real stderr and be
  // missed.
  testing::internal::CaptureStderr();
  report.Print();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error error:\n\tOut of memory\n");

  ErrorReport empty;
  testing::internal::CaptureStderr();
  empty.Print();
  empty.PrintAndExit();  // returns on an empty report
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ErrorReportDeathTest, PrintAndExitEndsWithMinusOne) {
  ErrorReport report;
  report.AddMessage(msg::client::kFatalClientError);
  // The call runs in a child process, so the exit does not end the test program. The last argument
  // is a pattern searched for in the child's stderr.
  EXPECT_EXIT(report.PrintAndExit(), testing::ExitedWithCode(testing_support::kExitedWithMinusOne),
              "Fatal client error");
}

TEST(ErrorReportTest, MarshalRoundTripAndEmptyForm) {
  ErrorReport empty;
  TextBuffer wire;
  empty.Marshal(wire);
  // The length is given because the expected bytes include a NUL, at which a plain literal would
  // be cut off.
  EXPECT_EQ(wire.View(), std::string_view("0\0", 2));

  ErrorReport report;
  report.AddMessage(msg::net::kConnectFailed).AddArgText("host:1666");
  report.AddMessage(msg::client::kConnectFailed);
  wire.Clear();
  report.Marshal(wire);
  ErrorReport back;
  back.Unmarshal(wire);
  EXPECT_EQ(back.GetSeverity(), kSeverityFatal);
  EXPECT_EQ(back.Generic(), 38);
  EXPECT_EQ(back.Count(), 2);
  // The order of adding survives the trip: index 0 is still the message added first, although
  // FormatAll prints it last.
  EXPECT_EQ(back.CodeAt(0), 0x4126030c);
  EXPECT_EQ(FormatAll(back),
            "Connect to server failed; check $QLPORT.\nTCP connect to host:1666 failed.\n");
}

// Reports from the wire are the peer's word: nothing in them may lead reading astray.
TEST(ErrorReportTest, UnmarshalKeepsHostileReportsInBounds) {
  // Builds a wire report by hand: numbers each ended by a NUL, then the text length, a NUL and the
  // text. The first number is the severity and the third the message count; two numbers follow for
  // each message, the second being its offset in the text.
  auto wire = [](std::initializer_list<std::string> numbers, std::string text) {
    std::string out;
    for (const auto& n : numbers) out += n + '\0';
    return out + std::to_string(text.size()) + '\0' + text;
  };
  struct Case {
    std::string input;
    int severity;
    int count;
    std::string formatted;
  };
  // Seven bytes: the format "a %1", a NUL, its argument "x" and a NUL. The explicit length keeps
  // the embedded NULs.
  const std::string two = std::string("a %1\0x\0", 7);
  const Case cases[] = {
      // Twelve messages claimed: eight kept.
      {wire({"3", "1", "12", "1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "1",
             "0", "1", "0",  "1", "0", "1", "0", "1", "0", "1", "0", "1", "0"},
            two),
       3, 8, "a x\n"},
      // Offsets outside the text are dropped.
      {wire({"3", "1", "3", "1", "-5", "1", "999", "1", "0"}, two), 3, 1, "a x\n"},
      // Severity clamped.
      {wire({"99", "1", "1", "1", "0"}, two), 4, 1, "a x\n"},
      {wire({"-3", "1", "1", "1", "0"}, two), 0, 0, ""},
      // A negative text length and a length past the end.
      {std::string("3\0"
                   "1\0"
                   "1\0"
                   "1\0"
                   "0\0"
                   "-4\0abc",
                   16),
       3, 0, ""},
      {std::string("3\0"
                   "1\0"
                   "1\0"
                   "1\0"
                   "0\0"
                   "500\0z %",
                   17),
       3, 1, "z %\n"},
      // Truncated in the middle of the numbers.
      {std::string("3\0"
                   "1\0"
                   "5",
                   5),
       3, 0, ""},
  };
  for (const auto& c : cases) {
    ErrorReport report;
    // The size is passed along because the input holds NULs and may stop in the middle of a
    // number.
    report.Unmarshal(TextRef(c.input.data(), static_cast<int>(c.input.size())));
    EXPECT_EQ(report.GetSeverity(), c.severity);
    EXPECT_EQ(report.Count(), c.count);
    TextBuffer out;
    // This output is not compared; formatting has to get through whatever was kept, also when that
    // is nothing.
    report.FormatAll(out);
    // With no message kept there is no newest one, and Count() - 1 would be -1.
    if (c.count > 0) {
      TextBuffer newest;
      report.FormatMessageAt(report.Count() - 1, newest);
      EXPECT_EQ(newest.View(), c.formatted);
    }
  }
}

TEST(ErrorReportTest, CopyFromTakesEverything) {
  ErrorReport source;
  source.AddMessage(msg::handles::kNoSuchHandle).AddArgText("h1");
  ErrorReport copy;
  // Gives the copy contents of its own, to show that CopyFrom replaces them instead of adding to
  // them.
  copy.AddSeverityMessage(kSeverityInfo, "old");
  copy.CopyFrom(source);
  EXPECT_EQ(FormatAll(copy), "h1: no such handle!\n");
  ErrorReport empty;
  copy.CopyFrom(empty);
  EXPECT_TRUE(copy.IsEmpty());
}

TEST(ErrorReportTest, OperatingSystemMessageCarriesTheSystemText) {
  // AddOsError takes the system's reason from errno, so it is set here to a known failure.
  errno = ENOENT;
  ErrorReport report;
  report.AddOsError("open for read", "missing.txt");
  const std::string text = FormatAll(report);
  EXPECT_EQ(text.rfind("open for read: missing.txt: ", 0), 0u) << text;
  // The wording of the system differs between platforms, so the test asks just for some text
  // between the prefix and the newline.
  EXPECT_GT(text.size(), std::string("open for read: missing.txt: \n").size());
  EXPECT_EQ(report.CodeAt(0), 0x33210000);
}

TEST(ErrorReportDeathTest, UnopenableLogFileEndsTheProcess) {
  ErrorReport report;
  // A log file that cannot be opened ends the process from within SetLogFile, with the reason on
  // stderr.
  EXPECT_EXIT(report.SetLogFile("/nonexistent-dir/x/log"),
              testing::ExitedWithCode(testing_support::kExitedWithMinusOne),
              "open: /nonexistent-dir/x/log: ");
}

}  // namespace
}  // namespace depot
