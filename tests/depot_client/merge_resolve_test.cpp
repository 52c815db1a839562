/*
 * Drives Merge::Resolve through its questions with a scripted user in place of a terminal.
 * ScriptedUi feeds prepared answers and keeps what was asked, shown, edited and compared, while
 * the fixture captures what is printed to stdout. The tests then check the outcome together with
 * the number and wording of the questions.
 */
#include <gtest/gtest.h>

#include <deque>

#include "depot_client/client/console_ui.h"
#include "depot_client/diff/merge.h"
#include "tests/depot_client/file_fixture.h"

namespace depot {
namespace {

using testing_support::Slurp;
using testing_support::Spit;
using testing_support::TempDir;

// Answers questions from a script and records what was asked and shown.
class ScriptedUi : public ConsoleUi {
 public:
  explicit ScriptedUi(std::initializer_list<const char*> answers) : answers_(answers) {}
  void Prompt(TextRef message, TextBuffer& reply, bool, ErrorReport& report) override {
    asked.emplace_back(message.View());
    reply.Clear();
    // Running out of answers acts like the end of terminal input: an empty reply and an error, so
    // Resolve can stop instead of asking forever.
    if (answers_.empty()) {
      report.AddMessage(msg::client::kEofReadingTerminal);
      return;
    }
    reply.Set(answers_.front());
    answers_.pop_front();
  }
  void ShowHelp(const char* const* lines) override {
    for (; *lines; ++lines) help.push_back(*lines);
  }
  void EditFile(FileObject& file, ErrorReport&) override {
    edited.emplace_back(file.Path().View());
    // Stands in for the user's editor: the new contents have no conflict markers, so Resolve can
    // offer the edited result next.
    Spit(file.Path().Text(), "hand-merged\n");
  }
  void DiffFiles(FileObject& a, FileObject& b, bool page, TextRef, ErrorReport&) override {
    diffs.push_back(std::string(a.Path().View()) + " " + std::string(b.Path().View()));
    paged = page;
  }

  std::vector<std::string> asked;
  std::vector<std::string> help;
  std::vector<std::string> edited;
  std::vector<std::string> diffs;
  bool paged = false;

 private:
  std::deque<const char*> answers_;
};

class MergeResolveTest : public ::testing::Test {
 protected:
  // Makes a merge with one conflict: three differing pieces, "o", "t" and "y", between the shared
  // lines "a" and "z". The pieces go in between Open and Close, in file order.
  std::unique_ptr<Merge> Conflict() {
    auto merge =
        DefaultMergeFactory().Create(FileType::kText | FileType::kLineEndLf, kMergeThreeWay);
    merge->SetNames("b", "t", "y");
    merge->Open(yours_, report_);
    for (auto [bits, data] : std::initializer_list<std::pair<int, const char*>>{
             {15, "a\n"}, {17, "o\n"}, {26, "t\n"}, {28, "y\n"}, {15, "z\n"}}) {
      merge->Write(data, NumberText(bits), report_);
    }
    merge->Close(report_);
    return merge;
  }
  int Resolve(Merge& merge, ScriptedUi& ui) {
    ::testing::internal::CaptureStdout();
    const int outcome = merge.Resolve(ui, report_);
    shown_ = ::testing::internal::GetCapturedStdout();
    return outcome;
  }

  TempDir dir_;
  // Uses dir_, so it has to be declared after it.
  std::string yours_ = dir_.File("f");
  ErrorReport report_;
  std::string shown_;
};

TEST_F(MergeResolveTest, AnEmptyAnswerTakesTheSuggestion) {
  Spit(yours_, "a\n");
  auto merge = Conflict();
  // The suggestion with markers left is "e": the result is edited, and then "ae" is offered.
  ScriptedUi edit_then_accept({"", "", "y"});
  EXPECT_EQ(Resolve(*merge, edit_then_accept), kMergeAcceptEdited);
  EXPECT_EQ(edit_then_accept.asked[0], "Accept(a) Edit(e) Diff(d) Merge (m) Skip(s) Help(?) [e]: ");
  EXPECT_EQ(edit_then_accept.edited.size(), 1u);
  EXPECT_EQ(edit_then_accept.asked[1],
            "Accept(a) Edit(e) Diff(d) Merge (m) Skip(s) Help(?) [ae]: ");
}

TEST_F(MergeResolveTest, UnknownAnswersAreReportedAndAskedAgain) {
  auto merge = Conflict();
  ScriptedUi ui({"x", "?", "d", "s"});
  // The unknown flag, the help and the diff all lead back to the question, so four answers make
  // four prompts before the skip ends it.
  EXPECT_EQ(Resolve(*merge, ui), kMergeSkip);
  EXPECT_NE(shown_.find("Unknown flag.  Try ? for help.\n"), std::string::npos) << shown_;
  EXPECT_EQ(ui.help.front(), "Three-way merge options:");
  EXPECT_EQ(ui.help.size(), 28u);
  EXPECT_EQ(ui.diffs.size(), 1u);
  EXPECT_TRUE(ui.paged);
  EXPECT_EQ(ui.asked.size(), 4u);
}

TEST_F(MergeResolveTest, OverridingYourChangesNeedsAYes) {
  auto merge = Conflict();
  // The confirmation is repeated after "maybe"; "n" goes back to the main question, where "at" is
  // given again, and a capital "Y" is accepted. That makes five prompts.
  ScriptedUi ui({"at", "maybe", "n", "at", "Y"});
  EXPECT_EQ(Resolve(*merge, ui), kMergeAcceptTheirs);
  EXPECT_EQ(ui.asked[1], "This overrides your changes: confirm accept (y/n)? ");
  EXPECT_EQ(ui.asked.size(), 5u);
  // With no answers the first question already fails, which has an outcome of its own, apart from
  // a skip.
  ScriptedUi silent({});
  EXPECT_EQ(Resolve(*merge, silent), kMergeQuestionFailed);
}

TEST_F(MergeResolveTest, TwoWayQuestions) {
  Spit(yours_, "mine");
  auto merge = DefaultMergeFactory().Create(FileType::kBinary, kMergeTwoWay);
  merge->Open(yours_, report_);
  // A two-way merge has no pieces to combine; their contents arrive as one plain block.
  merge->Write("theirs", TextRef(), report_);
  merge->Close(report_);
  ScriptedUi ui({"", "h", "ay"});
  EXPECT_EQ(Resolve(*merge, ui), kMergeAcceptYours);
  EXPECT_EQ(shown_.rfind("Non-text file merge.\n", 0), 0u);
  EXPECT_NE(shown_.find("Unknown flag.  Try ? for help.\n"), std::string::npos);
  // Unlike the three-way question, this one ends without a suggestion in brackets.
  EXPECT_EQ(ui.asked[0], "Accept (at/ay) Edit (et/ey) Skip (s) Help (?): ");
  EXPECT_EQ(ui.help.size(), 18u);
  EXPECT_EQ(ui.help[7], "            d               Diff their file against yours->");
  // Accepting yours leaves the file with the bytes it had before the merge.
  EXPECT_EQ(Slurp(yours_), "mine");
}

}  // namespace
}  // namespace depot
