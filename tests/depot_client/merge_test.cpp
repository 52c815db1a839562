/*
 * Drives three-way and two-way merges from hand-written sections and checks the decision reached
 * in different resolve modes, the summary line printed, and the files left on disk. Feed pushes
 * the sections through a merge, Auto asks for a decision while capturing standard output, and
 * Finish carries a decision out. These steps share one error report and one temporary directory,
 * so a test can read back from disk what the merge wrote beside yours.
 */
#include "depot_client/diff/merge.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/depot_client/file_fixture.h"

namespace depot {
namespace {

using testing_support::Formatted;
using testing_support::Slurp;
using testing_support::Spit;
using testing_support::TempDir;

constexpr int kUnixText = FileType::kText | FileType::kLineEndLf;

// One piece of merge input. As the expected results show, 15 goes with text common to all sides,
// 10 with theirs, 12 with yours and 14 with a change both made; 17, 26 and 28 carry the base,
// theirs and yours parts of one conflict.
struct Section {
  int bits;
  const char* data;
};

class MergeTest : public ::testing::Test {
 protected:
  // The order matters: show-all and the names are set before Open, and the sections lie between
  // Open and Close. The merge comes back closed but not finished, so a test can ask for several
  // decisions before Finish touches yours.
  std::unique_ptr<Merge> Feed(int kind, std::initializer_list<Section> sections,
                              bool show_all = false) {
    std::unique_ptr<Merge> merge = DefaultMergeFactory().Create(kUnixText, kind);
    if (show_all) merge->ShowAll();
    merge->SetNames("base#1", "theirs#2", "yours");
    merge->Open(yours_, report_);
    for (const Section& section : sections) {
      merge->Write(section.data, NumberText(section.bits), report_);
    }
    merge->Close(report_);
    return merge;
  }
  // The one temporary file beside yours whose contents hold the text.
  std::string Result() {
    // The temporary's name is not known here, so the file is recognised by a marker in its text. A
    // merge that wrote no markers yields an empty string.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      const std::string text = Slurp(entry.path().string());
      if (text.find("<<<<") != std::string::npos || text.find("====") != std::string::npos) {
        return text;
      }
    }
    return "";
  }
  // Each call overwrites chunk_line_, so a check placed after a loop over modes sees the line of
  // the last mode.
  int Auto(Merge& merge, int mode) {
    ::testing::internal::CaptureStdout();
    const int outcome = merge.AutoResolve(mode);
    chunk_line_ = ::testing::internal::GetCapturedStdout();
    return outcome;
  }

  TempDir dir_;
  // Built from dir_, which must therefore be declared first.
  std::string yours_ = dir_.File("file.c");
  ErrorReport report_;
  std::string chunk_line_;
};

TEST_F(MergeTest, OneSidedChangesResolveToThatSideInEveryMode) {
  Spit(yours_, "a\nb\n");
  auto theirs_only = Feed(kMergeThreeWay, {{15, "a\n"}, {10, "B\n"}, {15, "c\n"}});
  for (int mode : {kMergeAuto, kMergeSafe, kMergeForce}) {
    EXPECT_EQ(Auto(*theirs_only, mode), kMergeAcceptTheirs);
  }
  EXPECT_EQ(chunk_line_, "Diff chunks: 0 yours + 1 theirs + 0 both + 0 conflicting\n");
  auto yours_only = Feed(kMergeThreeWay, {{15, "a\n"}, {12, "Y\n"}});
  for (int mode : {kMergeAuto, kMergeSafe, kMergeForce}) {
    EXPECT_EQ(Auto(*yours_only, mode), kMergeAcceptYours);
  }
  // One change from each side and no conflict: the answer is neither side alone, so safe mode
  // skips while auto and force take the merged text.
  auto both = Feed(kMergeThreeWay, {{15, "a\n"}, {12, "Y\n"}, {15, "b\n"}, {10, "T\n"}});
  EXPECT_EQ(Auto(*both, kMergeAuto), kMergeAcceptMerged);
  EXPECT_EQ(Auto(*both, kMergeSafe), kMergeSkip);
  EXPECT_EQ(Auto(*both, kMergeForce), kMergeAcceptMerged);
  EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);
}

TEST_F(MergeTest, ConflictsWriteMarkersAndNeedForce) {
  // The base text has no final newline, yet the THEIRS marker is expected on a line of its own, so
  // the merge has to supply the missing one. The three conflict sections count as a single
  // conflicting chunk.
  auto merge =
      Feed(kMergeThreeWay,
           {{15, "top\n"}, {17, "base"}, {26, "theirs\n"}, {28, "yours\n"}, {15, "end\n"}});
  EXPECT_EQ(Result(),
            "top\n>>>> ORIGINAL base#1\nbase\n==== THEIRS theirs#2\ntheirs\n==== YOURS yours\n"
            "yours\n<<<<\nend\n");
  EXPECT_EQ(Auto(*merge, kMergeAuto), kMergeSkip);
  EXPECT_EQ(Auto(*merge, kMergeSafe), kMergeSkip);
  EXPECT_EQ(Auto(*merge, kMergeForce), kMergeAcceptEdited);
  EXPECT_EQ(chunk_line_, "Diff chunks: 0 yours + 0 theirs + 0 both + 1 conflicting\n");

  // Accepting the edited result puts it over yours.
  Spit(yours_, "old\n");
  merge->Finish(kMergeAcceptEdited, report_);
  EXPECT_EQ(Slurp(yours_).substr(0, 4), "top\n");
  EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);
}

TEST_F(MergeTest, ShowAllMarksEverySection) {
  // Nothing conflicts here, yet the changed sections get headers, so force reports an edited
  // result and not a merged one.
  auto merge = Feed(kMergeThreeWay,
                    {{15, "a\n"}, {10, "t\n"}, {12, "y\n"}, {14, "same\n"}, {15, "z\n"}}, true);
  EXPECT_EQ(Result(),
            "<<<<\na\n==== THEIRS theirs#2\nt\n==== YOURS yours\ny\n==== BOTH theirs#2 yours\n"
            "same\n<<<<\nz\n");
  EXPECT_EQ(Auto(*merge, kMergeForce), kMergeAcceptEdited);
}

TEST_F(MergeTest, WithoutABaseForceTakesTheirs) {
  // Without a base nobody can tell which side changed, so a difference is only counted as one
  // between the two and auto skips it. With no difference at all, even safe mode accepts theirs.
  auto merge = Feed(kMergeThreeWayNoBase, {{15, "a\n"}, {10, "t\n"}});
  EXPECT_EQ(Auto(*merge, kMergeAuto), kMergeSkip);
  EXPECT_EQ(Auto(*merge, kMergeForce), kMergeAcceptTheirs);
  EXPECT_EQ(chunk_line_, "Diff chunks: 1 between yours and theirs (no common base)\n");
  auto none = Feed(kMergeThreeWayNoBase, {{15, "a\n"}});
  EXPECT_EQ(Auto(*none, kMergeSafe), kMergeAcceptTheirs);
}

TEST_F(MergeTest, TheirsReplacesYoursAndTemporariesGo) {
  Spit(yours_, "a\nb\n");
  auto merge = Feed(kMergeThreeWay, {{15, "a\n"}, {10, "B\n"}});
  merge->Finish(kMergeAcceptTheirs, report_);
  EXPECT_EQ(Slurp(yours_), "a\nB\n");
  EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);
  // The merge is destroyed before the directory is counted, so its own cleanup is included; the
  // one entry left is yours.
  merge.reset();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(MergeTest, TwoWayComparesBytes) {
  Spit(yours_, "same bytes");
  auto same = Feed(kMergeTwoWay, {{0, "same bytes"}});
  EXPECT_EQ(Auto(*same, kMergeAuto), kMergeAcceptTheirs);
  EXPECT_EQ(chunk_line_, "... files identical ...\n");
  same.reset();
  auto different = Feed(kMergeTwoWay, {{0, "other bytes"}});
  EXPECT_EQ(Auto(*different, kMergeAuto), kMergeSkip);
  EXPECT_EQ(chunk_line_, "Must resolve manually.\n");
  // A skipped automatic decision does not bar the caller from choosing a side.
  different->Finish(kMergeAcceptTheirs, report_);
  EXPECT_EQ(Slurp(yours_), "other bytes");

  // A file of yours that cannot be read is no reason to call the two identical.
  std::filesystem::remove(yours_);
  auto unreadable = Feed(kMergeTwoWay, {{0, "theirs"}});
  EXPECT_EQ(Auto(*unreadable, kMergeAuto), kMergeSkip);
}

}  // namespace
}  // namespace depot
