#include "depot_client/diff/diff_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "tests/depot_client/file_fixture.h"
#include "tests/depot_client/tool_check.h"

namespace depot {
namespace {

using testing_support::Slurp;
using testing_support::Spit;
using testing_support::TempDir;
using testing_support::ToolCheck;

class DiffTest : public ::testing::Test {
 protected:
  // The diff of two texts in the form the flags choose, written to a stream.
  std::string Diff(const std::string& a, const std::string& b, const char* flags) {
    Spit(dir_.File("a"), a);
    Spit(dir_.File("b"), b);
    DiffEngine engine;
    engine.LoadFiles(dir_.File("a").c_str(), dir_.File("b").c_str(), flags, report_);
    std::FILE* out = std::fopen(dir_.File("out").c_str(), "wb");
    engine.SetOutputStream(out);
    engine.WriteDiff(flags);
    std::fclose(out);
    return Slurp(dir_.File("out"));
  }

  // The patch tool turns A into B with our diff in the form the flags choose. Where the tool
  // runs after the test instead, A, B and the diff go to the pair's own folder for it.
  void ExpectPatchTurnsAIntoB(const ToolCheck& check, const std::string& pair, const std::string& a,
                              const std::string& b, const char* flags) {
    const std::string diff = Diff(a, b, flags);
    const std::string form = flags[0] == '\0' ? "n" : flags;
    if (!check.here) {
      const std::string folder = check.folder + "/" + pair;
      std::error_code ignored;
      std::filesystem::create_directories(folder, ignored);
      Spit(folder + "/a", a);
      Spit(folder + "/b", b);
      Spit(folder + "/diff-" + form, diff);
      return;
    }
    Spit(dir_.File("patch"), diff);
    Spit(dir_.File("work"), a);
    const std::string command = "patch -s -f -" + form.substr(0, 1) + " -o " +
                                dir_.File("patched") + " " + dir_.File("work") + " " +
                                dir_.File("patch") + " > /dev/null 2>&1";
    std::remove(dir_.File("patched").c_str());
    const std::string shown = diff.size() < 20000 ? diff : "(a long diff)";
    ASSERT_EQ(std::system(command.c_str()), 0) << "form '" << flags << "'\n" << shown;
    ASSERT_EQ(Slurp(dir_.File("patched")), b) << "form '" << flags << "'\n" << shown;
  }

  TempDir dir_;
  ErrorReport report_;
};

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  return text;
}

TEST_F(DiffTest, IdenticalFilesGiveNothingButAZeroSummary) {
  const std::string text = Lines({"one", "two", "three"});
  for (const char* flags : {"", "c", "u", "n", "h", "H"})
    EXPECT_EQ(Diff(text, text, flags), "") << flags;
  EXPECT_EQ(Diff(text, text, "s"),
            "add 0 chunks 0 lines\ndeleted 0 chunks 0 lines\nchanged 0 chunks 0 / 0 lines\n");
}

TEST_F(DiffTest, NormalFormHeaders) {
  EXPECT_EQ(Diff(Lines({"a", "b", "c"}), "", ""), "1,3d0\n< a\n< b\n< c\n");
  EXPECT_EQ(Diff("", Lines({"a", "b"}), ""), "0a1,2\n> a\n> b\n");
  EXPECT_EQ(Diff(Lines({"a", "b", "c"}), Lines({"a", "B", "c"}), ""), "2c2\n< b\n---\n> B\n");
  // A last line without a line feed is ended, so that "---" stands on a line of its own.
  EXPECT_EQ(Diff("a\nold", "a\nnew", ""), "2c2\n< old\n---\n> new\n");
}

TEST_F(DiffTest, AnInsertedCopyIsReportedAfterTheLineItEquals) {
  EXPECT_EQ(Diff(Lines({"p", "q", "r"}), Lines({"p", "q", "q", "r"}), ""), "2a3\n> q\n");
  EXPECT_EQ(Diff(Lines({"p", "q", "q", "r"}), Lines({"p", "q", "r"}), ""), "3d2\n< q\n");
}

TEST_F(DiffTest, UnifiedAndContextHunks) {
  std::vector<const char*> ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  std::string a;
  std::string b;
  for (const char* line : ten) {
    a += std::string(line) + "\n";
    b += std::string(line == std::string("5") ? "five" : line) + "\n";
  }
  EXPECT_EQ(Diff(a, b, "u1"), "@@ -4,3 +4,3 @@\n 4\n-5\n+five\n 6\n");
  EXPECT_EQ(Diff(a, b, "c1"),
            "***************\n*** 4,6 ****\n  4\n! 5\n  6\n--- 4,6 ----\n  4\n! five\n  6\n");

  auto with_changes_at = [](int first, int second) {
    std::string text;
    for (int i = 1; i <= 20; ++i)
      text += (i == first || i == second ? "x" : std::to_string(i)) + "\n";
    return text;
  };
  std::string base = with_changes_at(0, 0);
  auto hunks = [&](const std::string& diff) {
    int count = 0;
    for (std::size_t at = 0; (at = diff.find("***************", at)) != std::string::npos; ++at)
      ++count;
    return count;
  };
  EXPECT_EQ(hunks(Diff(base, with_changes_at(5, 12), "c")), 1);  // 6 common lines between
  EXPECT_EQ(hunks(Diff(base, with_changes_at(5, 13), "c")), 2);  // 7
  EXPECT_EQ(Diff(base, with_changes_at(5, 12), "c0"), Diff(base, with_changes_at(5, 12), "c3"));

  // The flags can come from the server: a context past any file, and past the integer range, is
  // the whole file.
  for (const char* form : {"u", "c"}) {
    const std::string whole =
        Diff(base, with_changes_at(5, 12), (std::string(form) + "30").c_str());
    for (const char* wide : {"2147483647", "99999999999999"}) {
      EXPECT_EQ(Diff(base, with_changes_at(5, 12), (std::string(form) + wide).c_str()), whole)
          << form << wide;
    }
  }
}

TEST_F(DiffTest, RcsForm) {
  EXPECT_EQ(Diff(Lines({"a", "b", "c"}), Lines({"a", "B", "c", "d"}), "n"),
            "d2 1\na2 1\nB\na3 1\nd\n");
}

TEST_F(DiffTest, MarkedUpFormComparesWordsAndKeepsTheEnd) {
  EXPECT_EQ(Diff("the quick fox jumps\n", "the slow fox jumps\n", "h"),
            "the <font color=red>quick </font><font color=blue>slow </font>fox jumps\n");
  // Upper case compares lines.
  EXPECT_EQ(Diff(Lines({"a", "b", "c"}), Lines({"a", "x", "c"}), "H"),
            "a\n<font color=red>b\n</font><font color=blue>x\n</font>c\n");
}

// On standard output a "\r\n" of the file is written as "\n", also where a word ends at the
// "\r" and the range with it ends there.
TEST_F(DiffTest, TheStreamTranslatesLineEndsThatRangesSplit) {
  EXPECT_EQ(Diff("one\r\ntwo\r\n", "one\r\nsix\r\n", "h"),
            "one\n<font color=red>two</font><font color=blue>six</font>\n");
  // A "\r" of its own stays.
  EXPECT_EQ(Diff("a\rb\n", "a\rc\n", "h"),
            "a\r<font color=red>b\n</font><font color=blue>c\n</font>");
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// The address sanitizer ends a process that asks for this much memory with its own report.
TEST_F(DiffTest, TablesThatCannotBeHadEndTheProcessWithAMessage) {
  // A sparse file whose size asks for more element table than a machine has.
  const std::string huge = dir_.File("huge");
  Spit(huge, "");
  std::error_code error;
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 62, error);
  if (error) std::filesystem::resize_file(huge, std::uintmax_t{1} << 43, error);
  ASSERT_FALSE(error) << error.message();
  Spit(dir_.File("small"), "x\n");
  EXPECT_DEATH(
      {
        DiffEngine engine;
        engine.LoadFiles(huge.c_str(), dir_.File("small").c_str(), "", report_);
      },
      "^out of memory!\n$");
}
#endif

TEST_F(DiffTest, SummaryCountsChunksAndLines) {
  EXPECT_EQ(Diff(Lines({"a", "b", "c", "d", "e"}), Lines({"a", "new", "c", "e", "f", "g"}), "s"),
            "add 1 chunks 2 lines\ndeleted 1 chunks 1 lines\nchanged 1 chunks 1 / 1 lines\n");
}

TEST_F(DiffTest, UnreadableFilesAreReported) {
  DiffEngine engine;
  engine.LoadFiles(dir_.File("none").c_str(), dir_.File("none").c_str(), "", report_);
  TextBuffer out;
  report_.FormatAll(out);
  EXPECT_EQ(out.View().rfind(std::string("open for read: ") + dir_.File("none") + ": ", 0), 0u);
  engine.OpenOutputFile(dir_.File("no/such/dir/out").c_str(), report_);
  report_.FormatAll(out);
  EXPECT_EQ(out.View().rfind(std::string("write: ") + dir_.File("no/such/dir/out") + ": ", 0), 0u);
}

// Random pairs of files, each the other with lines removed, added and changed; lines repeat
// often so that the search has choices to make. The independent patch tool must turn A into B
// with each of our forms.
std::string RandomText(std::mt19937& random, int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += std::string("line ") + std::to_string(random() % 12) + "\n";
  return text;
}

std::string Edited(std::mt19937& random, const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at) + 1;
    const std::string line = text.substr(at, end - at);
    switch (random() % 8) {
      case 0:
        break;  // removed
      case 1:
        out += std::string("added ") + std::to_string(random() % 5) + std::string("\n") + line;
        break;
      case 2:
        out += std::string("changed ") + std::to_string(random() % 5) + "\n";
        break;
      default:
        out += line;
    }
    at = end;
  }
  if (random() % 3 == 0) out += "tail\n";
  return out;
}

TEST_F(DiffTest, PatchTurnsAIntoBWithEveryForm) {
  const ToolCheck check = testing_support::CheckWith("patch", "patch");
  ASSERT_TRUE(check.Possible()) << testing_support::kNoTool;
  std::mt19937 random(20261229);
  int checked = 0;
  for (int pair = 0; pair < 40; ++pair) {
    const std::string a = RandomText(random, 1 + static_cast<int>(random() % 60));
    const std::string b = Edited(random, a);
    for (const char* flags : {"", "c", "u", "c1", "u5"}) {
      ASSERT_NO_FATAL_FAILURE(
          ExpectPatchTurnsAIntoB(check, "random-" + std::to_string(pair), a, b, flags));
      ++checked;
    }
  }
  EXPECT_EQ(checked, 200);
}

TEST_F(DiffTest, LargeInputsStayCorrectPastTheCostLimit) {
  const ToolCheck check = testing_support::CheckWith("patch", "patch");
  ASSERT_TRUE(check.Possible()) << testing_support::kNoTool;
  std::mt19937 random(5);
  const std::string a = RandomText(random, 120000);
  const std::string b = RandomText(random, 120000);  // unrelated: the search gives up early
  ExpectPatchTurnsAIntoB(check, "large", a, b, "u");
}

}  // namespace
}  // namespace depot
