// The console interface's defaults: lines on standard output, prompts on standard input, and
// external tools that get each argument whole.
#include "depot_client/client/console_ui.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "depot_client/files/file_object.h"
#include "depot_client/support/var_dict.h"
#include "session_fixture.h"

namespace depot::testing_support {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kBinary = O_BINARY;  // the bytes as written, without the console's line ends
constexpr const char* kNullDevice = "NUL";
#else
constexpr int kStdin = STDIN_FILENO;
constexpr int kStdout = STDOUT_FILENO;
// Or-ing in zero leaves the open flags unchanged, so Redirect needs no platform branch of its own.
constexpr int kBinary = 0;
constexpr const char* kNullDevice = "/dev/null";
#endif

// The probe's path stays good when a test changes the working folder.
std::string Probe() { return fs::absolute(WF_TOOL_PROBE).string(); }

// Points a standard descriptor at a file for the life of the object.
class Redirect {
 public:
  Redirect(int descriptor, const std::string& path, int flags)
      : descriptor_(descriptor), saved_(dup(descriptor)) {
    // Text still in stdio's buffer belongs to the old target, so it has to leave before the
    // descriptor changes under it.
    std::fflush(stdout);
    int file = open(path.c_str(), flags | kBinary, 0600);
    // From here the standard descriptor refers to the file by itself, which is why the extra one
    // can be closed right after.
    dup2(file, descriptor);
    close(file);
    // Stdio remembers an end of file or a read error on stdin. Cleared here and in the destructor,
    // a mark left by one redirect can't spoil the reads of the next.
    clearerr(stdin);
  }
  ~Redirect() {
    // Must come before the descriptor is put back: buffered text would otherwise go to the real
    // output and be missing from the file that Output reads.
    std::fflush(stdout);
    dup2(saved_, descriptor_);
    close(saved_);
    clearerr(stdin);
  }
  // A copy would restore and close the same saved descriptor a second time.
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int descriptor_;
  // Owned duplicate of the descriptor as it was before the redirect; the destructor closes it.
  int saved_;
};

class ConsoleUiTest : public ::testing::Test {
 protected:
  // Tests below set QLDIFF, QLPAGER and QLEDITOR and leave them set, so each test starts by
  // resetting the tool variables, which also keeps the developer's own settings out.
  void SetUp() override {
    for (const char* name :
         {"QLDIFF", "DIFF", "QLPAGER", "PAGER", "QLMERGE", "MERGE", "QLEDITOR", "EDITOR"}) {
      SetEnvironment(name, nullptr);
    }
  }
  // Runs the body with standard output sent to a file and returns what was written. The inner
  // scope ends the redirect, and so flushes, before the file is read. Each call truncates the same
  // file, so a test can call this repeatedly but must not nest it.
  std::string Output(const std::function<void()>& body) {
    std::string path = dir_.File("stdout");
    {
      Redirect redirect(kStdout, path, O_WRONLY | O_CREAT | O_TRUNC);
      body();
    }
    return ReadFile(path);
  }
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // object is given the path. A relative path lands in the current folder.
  std::unique_ptr<FileObject> File(const std::string& path, int type, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    auto file = FileObject::Create(type);
    file->SetPath(TextBuffer(path));
    return file;
  }

  TempDir dir_;
  ConsoleUi ui_;
};

class AttributeDict : public StrBufDict {};

TEST_F(ConsoleUiTest, WritesLinesWithTheirNestingPrefixes) {
  AttributeDict attributes;
  attributes.SetVar("depotFile", "//a");
  attributes.SetVar("otherOpen", "2");
  // Set on purpose although the expected output has no line for it: FstatInfo leaves this entry
  // out.
  attributes.SetVar("func", "client-FstatInfo");
  std::string out = Output([&] {
    ui_.OutputInfo('0', "top");
    ui_.OutputInfo('1', "one");
    ui_.OutputInfo('2', "two");
    ui_.OutputInfo('x', "other");
    // Written without a line feed, so the next line of output follows "raw" directly.
    ui_.OutputText("raw", 3);
    ui_.FstatInfo(attributes);
  });
  EXPECT_EQ(out, "top\n... one\n... ... two\nother\nraw... depotFile //a\n... ... otherOpen 2\n\n");
}

TEST_F(ConsoleUiTest, PromptsShowTheirTextAsItIsAndReportTheEndOfInput) {
  std::string input = dir_.File("input");
  std::ofstream(input, std::ios::binary) << "first answer\n";
  TextBuffer reply;
  ErrorReport report;
  std::string out = Output([&] {
    Redirect in(kStdin, input, O_RDONLY);
    // The percent signs would change or vanish if the prompt were used as a format string.
    ui_.Prompt("100% %1 sure? ", reply, false, report);
  });
  EXPECT_EQ(out, "100% %1 sure? ");
  EXPECT_EQ(reply.View(), "first answer");
  EXPECT_TRUE(report.IsEmpty());

  Output([&] {
    Redirect in(kStdin, kNullDevice, O_RDONLY);
    ui_.Prompt("Password: ", reply, true, report);
  });
  // The reply still held "first answer" from the first prompt, so this shows that a failed prompt
  // empties it.
  EXPECT_TRUE(reply.Empty());
  EXPECT_EQ(Formatted(report), "EOF reading terminal.\n");
}

TEST_F(ConsoleUiTest, InputDataReadsEverythingAndReportsAFailedRead) {
  std::string input = dir_.File("input");
  std::ofstream(input) << std::string(10000, 'i');
  TextBuffer data;
  ErrorReport report;
  {
    Redirect in(kStdin, input, O_RDONLY);
    EXPECT_EQ(ui_.InputData(data, report), 10000);
  }
  EXPECT_TRUE(report.IsEmpty());
  {
    Redirect in(kStdin, input, O_WRONLY);  // reading a write-only descriptor fails
    EXPECT_EQ(ui_.InputData(data, report), -1);
  }
  // Finding the text at position 0 makes this a prefix test; the rest of the message is left open
  // because it depends on the system.
  EXPECT_EQ(Formatted(report).rfind("read: stdin: ", 0), 0u) << Formatted(report);
}

TEST_F(ConsoleUiTest, RefusesWhatItCannotDo) {
  auto binary = File(dir_.File("a.bin"), FileType::kBinary, "\x01\x02");
  auto other = File(dir_.File("b.bin"), FileType::kBinary, "\x01\x03");
  ErrorReport report;
  ui_.EditFile(*binary, report);
  ui_.MergeFiles(*binary, *binary, *binary, *binary, report);
  // Both calls add to one report, and the later error is printed first: the merge failure precedes
  // the edit failure.
  EXPECT_EQ(Formatted(report), "No merge program specified with $QLMERGE or $MERGE.\n" +
                                   dir_.File("a.bin") + " - can't edit this type of file!\n");
  EXPECT_EQ(Output([&] { ui_.DiffFiles(*binary, *other, false, "", report); }),
            "(... files differ ...)\n");
  auto same = File(dir_.File("c.bin"), FileType::kBinary, "\x01\x02");
  EXPECT_EQ(Output([&] { ui_.DiffFiles(*binary, *same, false, "", report); }), "");
}

TEST_F(ConsoleUiTest, ShowsDifferencesWithTheBuiltInDiff) {
  auto a = File(dir_.File("a.txt"), FileType::kText, "one\ntwo\nthree\n");
  auto b = File(dir_.File("b.txt"), FileType::kText, "one\n2\nthree\n");
  ErrorReport report;
  EXPECT_EQ(Output([&] { ui_.DiffFiles(*a, *b, false, "", report); }), "2c2\n< two\n---\n> 2\n");
  SetEnvironment("QLPAGER", (Probe() + " copy " + dir_.File("paged")).c_str());
  Output([&] { ui_.DiffFiles(*a, *b, true, "u", report); });
  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
  std::string paged = ReadFile(dir_.File("paged"));
  EXPECT_NE(paged.find("@@ -1,3 +1,3 @@"), std::string::npos) << paged;
}

int interrupts = 0;
void CountInterrupt(int) { ++interrupts; }

TEST_F(ConsoleUiTest, ToolsGetEachArgumentWholeAndTheHostKeepsItsHandler) {
  std::string args = dir_.File("args");
  SetEnvironment("QLDIFF", (Probe() + " args " + args + " --first-word").c_str());
  // Probe() resolves against the current folder, so it has to be called before that folder
  // changes.
  const std::string pager = Probe() + " cat";  // set once the folder has changed

#ifdef _WIN32
  std::string odd = "it's odd (touch pwned) %PATH% ^& ;!.txt";  // no quote or bar in a name
  const std::string dashed_path = ".\\-rf";
#else
  // A shell that interpreted this name would run the touch command and leave a file called
  // "pwned", which is checked for at the end.
  std::string odd = "it's \"odd\" $(touch pwned) %PATH% ^& ;|.txt";
  const std::string dashed_path = "./-rf";
#endif
  auto a = File(dir_.File(odd), FileType::kText, "a\n");
  fs::path here = fs::current_path();
  // Makes "-rf" a bare relative name, and puts a stray "pwned" in the folder where the test looks
  // for it.
  fs::current_path(dir_.Path());
  auto dashed = File("-rf", FileType::kText, "b\n");

  std::signal(SIGINT, CountInterrupt);
  ErrorReport report;
  ui_.DiffFiles(*a, *dashed, false, "u 1", report);
  SetEnvironment("QLPAGER", pager.c_str());
  Output([&] { ui_.DiffFiles(*a, *dashed, true, "", report); });
  fs::current_path(here);

  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
  // One line per call. The flags "u 1" arrive as the single argument "-u 1" despite the space,
  // empty flags add no argument at all, and the name "-rf" gets a leading folder so that a tool
  // can't take it for an option.
  EXPECT_EQ(ReadFile(args), "[--first-word][-u 1][" + dir_.File(odd) + "][" + dashed_path +
                                "]\n[--first-word][" + dir_.File(odd) + "][" + dashed_path + "]\n");
  EXPECT_FALSE(fs::exists(dir_.File("pwned")));
  // The count reaches 1 only if the test's handler is still installed after the tools ran; the
  // default action would end the process instead.
  std::raise(SIGINT);
  EXPECT_EQ(interrupts, 1);
  std::signal(SIGINT, SIG_DFL);
}

TEST_F(ConsoleUiTest, AToolThatCannotStartIsReported) {
  SetEnvironment("QLEDITOR", "/nonexistent/editor -w");
  auto text = File(dir_.File("t.txt"), FileType::kText, "t\n");
  ErrorReport report;
  ui_.EditFile(*text, report);
  // The message names the program without its "-w", then the file being edited.
  EXPECT_EQ(Formatted(report).rfind("/nonexistent/editor: " + dir_.File("t.txt") + ": ", 0), 0u)
      << Formatted(report);

  // The object is the call's first argument: the diff flags, empty when there are none.
  auto other = File(dir_.File("u.txt"), FileType::kText, "u\n");
  SetEnvironment("QLDIFF", "/nonexistent/diff");
  for (const char* flags : {"", "u"}) {
    // A fresh report for each pass keeps the prefix test at position 0 valid. With flags "u" the
    // message starts "/nonexistent/diff: -u: ".
    ErrorReport diff_report;
    ui_.DiffFiles(*text, *other, false, flags, diff_report);
    const std::string object = *flags ? "-" + std::string(flags) : "";
    EXPECT_EQ(Formatted(diff_report).rfind("/nonexistent/diff: " + object + ": ", 0), 0u)
        << Formatted(diff_report);
  }
}

TEST_F(ConsoleUiTest, AToolThatStartedIsNotReportedHoweverItEnds) {
  auto text = File(dir_.File("t.txt"), FileType::kText, "t\n");
  for (const char* how : {" exit 3", " abort"}) {
    SetEnvironment("QLEDITOR", (Probe() + how).c_str());
    ErrorReport report;
    ui_.EditFile(*text, report);
    EXPECT_TRUE(report.IsEmpty()) << how << ": " << Formatted(report);
  }
}

}  // namespace
}  // namespace depot::testing_support
