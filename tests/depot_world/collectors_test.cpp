// What the collectors keep of a depot command's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "depot_world/collectors.h"
#include "depot_world/file_history.h"

namespace {

// Drains the list as it reads, so the items can be taken only once. An empty item looks the same
// as the end of the list and stops the loop.
std::vector<std::string> Items(ItemList& list) {
  std::vector<std::string> texts;
  for (depot::TextBuffer t = list.PopText(); !t.Empty(); t = list.PopText()) {
    texts.emplace_back(t.View());
  }
  return texts;
}

std::string Text(const depot::TextBuffer& text) { return std::string(text.View()); }

TEST(CollectorTest, DepotListTakesTheNameOfEachDepotLine) {
  DepotListCollector depots;
  depots.OutputInfo('0', "Depot depot 2026/01/04 local depot/... 'The main line. '");
  depots.OutputInfo('0', "Depot archive 2026/01/09 local archive/... 'Cut levels. '");
  depots.OutputInfo('0', "Depot tools");
  depots.OutputInfo('0', "Dep");  // too short to hold a name
  // The count is 4 although three names come out: the short line still adds an item, but an empty
  // one, and Items stops there.
  EXPECT_EQ(Items(depots.items), (std::vector<std::string>{"depot", "archive", "tools"}));
  EXPECT_EQ(depots.count, 4);
}

TEST(CollectorTest, DepotSpecificationLosesItsLeadingCommentLines) {
  DepotListCollector spec;
  spec.mode = kCollectText;
  // Comment lines are dropped only up to the first line that is not one. Here that is the blank
  // line, so it stays as the leading newline, and "# kept" further down survives.
  spec.OutputInfo('0', "# A depot specification.\n#  Depot: its name.\n\nDepot:\tdepot\n# kept\n");
  // The stripping starts afresh with each call, and a block that is nothing but a comment without
  // a newline adds no text.
  spec.OutputInfo('0', "# only comments");
  EXPECT_EQ(Text(spec.text), "\nDepot:\tdepot\n# kept\n");
  EXPECT_EQ(spec.count, 0);
}

// Each collector is fed 200 lines. In the list modes the lines numbered 0 to 130 are kept and the
// rest dropped, which is why the last directory is d130.
TEST(CollectorTest, ListModesKeepTheFirst131LinesAndTextModesAreNotLimited) {
  DepotListCollector depots;
  LineListCollector dirs;
  FileListCollector files;
  DepotListCollector spec;
  spec.mode = kCollectText;
  LineListCollector changes;
  changes.mode = kCollectText;
  for (int i = 0; i < 200; ++i) {
    std::string n = std::to_string(i);
    depots.OutputInfo('0', ("Depot d" + n + " 2026/01/04 local").c_str());
    dirs.OutputInfo('0', ("//depot/d" + n).c_str());
    files.OutputInfo('0', ("//depot/f" + n + "#1 - add change 1 (text)").c_str());
    spec.OutputInfo('0', "x");
    changes.OutputInfo('0', "Change 1");
  }
  EXPECT_EQ(Items(depots.items).size(), 131u);
  std::vector<std::string> kept = Items(dirs.items);
  ASSERT_EQ(kept.size(), 131u);
  EXPECT_EQ(kept.back(), "//depot/d130");
  EXPECT_EQ(Items(files.items).size(), 131u);
  // A specification block is appended as it came, one character per call, with no newline added.
  EXPECT_EQ(spec.text.Length(), 200);
  // Line text gets a newline: "Change 1" is 8 characters, so each call adds 9.
  EXPECT_EQ(changes.text.Length(), 200 * 9);
}

// A path ends at its '#', and a line without one is dropped and not counted. The action only
// serves to leave out deleted files, so a line whose action is missing or cut short still gives
// its path.
TEST(CollectorTest, FileListTakesThePathsOfFilesWhoseHeadIsNotDeleted) {
  FileListCollector files;
  files.OutputInfo('0', "//depot/main/readme.txt#2 - edit change 2 (text)");
  files.OutputInfo('0', "//depot/main/textures/crate.tga#2 - delete change 5 (binary)");
  files.OutputInfo('0', "//depot/main/no-revision");
  files.OutputInfo('0', "//depot/main/no-action#3");
  files.OutputInfo('0', "//depot/main/short#3 -");
  EXPECT_EQ(Items(files.items),
            (std::vector<std::string>{"//depot/main/readme.txt", "//depot/main/no-action",
                                      "//depot/main/short"}));
  EXPECT_EQ(files.count, 3);
}

TEST(CollectorTest, TextModesCutLinesTo78Characters) {
  std::string long_line(100, 'x');
  LineListCollector changes;
  changes.mode = kCollectText;
  changes.OutputInfo('0', long_line.c_str());
  changes.OutputInfo('0', "Change 4");
  // The newline is added after the cut, so a long line takes 79 characters of the text.
  EXPECT_EQ(Text(changes.text), std::string(78, 'x') + "\nChange 4\n");

  FileListCollector log;
  log.mode = kCollectText;
  // As a log, the file list takes only the lines of level 1. The path line of level 0 and the
  // integration line of level 2 leave neither text nor count.
  log.OutputInfo('0', "//depot/main/readme.txt");
  log.OutputInfo('1', long_line.c_str());
  log.OutputInfo('2', "copy into //depot/release/readme.txt#1");
  log.OutputInfo('1', "#1 change 1 add");
  EXPECT_EQ(Text(log.text), std::string(78, 'x') + "\n#1 change 1 add\n");
  EXPECT_EQ(log.count, 2);
  // With the two lines above, 202 have been taken, yet the count stops at 131.
  for (int i = 0; i < 200; ++i) log.OutputInfo('1', "#1");
  EXPECT_EQ(log.count, 131);
}

TEST(CollectorTest, TextCollectorMarksNestedLinesAndKeeps500BytesOfABlock) {
  TextCollector text;
  text.OutputInfo('0', "//depot/main/readme.txt");
  text.OutputInfo('1', "#2 change 2 edit");
  text.OutputInfo('2', "copy into //depot/release/readme.txt#1");
  // A line gets one "... " for each level of nesting, so level 2 has two.
  EXPECT_EQ(Text(text.text),
            "//depot/main/readme.txt\n... #2 change 2 edit\n"
            "... ... copy into //depot/release/readme.txt#1\n");

  TextCollector contents;
  std::string block(1200, 'c');
  contents.OutputText(block.data(), int(block.size()));
  // The limit of 500 holds for one call, not for the whole text: 1200 bytes leave 500, and the
  // next block of 4 is still added.
  EXPECT_EQ(contents.text.Length(), 500);
  contents.OutputText("tail", 4);
  EXPECT_EQ(contents.text.Length(), 504);
}

// The file log parser, line by line.
class FileLogTest : public ::testing::Test {
 protected:
  void Feed(char level, const std::string& line) { collector_.OutputInfo(level, line.c_str()); }
  // Newest and Oldest dereference without a check, so a revision line must have been fed before
  // either is used.
  FileRevision& Newest() { return *history_.newest; }
  FileRevision& Oldest() { return *history_.oldest; }

  // Must be declared before the collector, which is built with its address; members are
  // initialized in the order of declaration.
  FileHistory history_{"//depot/main/dam.map", nullptr};
  FileLogCollector collector_{&history_};
};

TEST_F(FileLogTest, ARevisionLineGivesRevisionChangeAndAction) {
  Feed('0', "//depot/main/dam.map");
  Feed('1', "#3 change 1200 integrate on 2026/01/12 by cy@den (text) 'Bring it over. '");
  ASSERT_TRUE(history_.newest);
  EXPECT_EQ(Text(Newest().revision), "3");
  EXPECT_EQ(Text(Newest().change), "1200");
  EXPECT_EQ(Newest().action, kActionIntegrate);

  struct Case {
    const char* action;
    std::int16_t code;
  } cases[] = {{"add", kActionAdd},
               {"branch", kActionBranch},
               {"delete", kActionDelete},
               {"import", kActionAdd},
               {"integrate", kActionIntegrate},
               {"edit", kActionEdit},
               {"purge", kActionEdit},
               {"", kActionEdit}};
  // Each line appends one more revision to the same history, so Oldest is the one just fed, while
  // Newest stays the integrate revision from above. A word that is not known, or is missing,
  // counts as an edit.
  for (const auto& c : cases) {
    Feed('1', std::string("#1 change 5 ") + c.action + " on 2026/01/05");
    EXPECT_EQ(Oldest().action, c.code) << c.action;
  }
}

TEST_F(FileLogTest, ASourceRangeGivesItsLastRevision) {
  Feed('1', "#3 change 1200 integrate on 2026/01/12");
  // Of "#2,#5" the part after the comma is taken, so the source is revision 5.
  Feed('2', "copy from //depot/main/notes.txt#2,#5");
  EXPECT_EQ(Newest().kind, kIntegrationCopy);
  EXPECT_EQ(Text(Newest().source_path), "//depot/main/notes.txt");
  EXPECT_EQ(Text(Newest().source_revision), "5");
}

TEST_F(FileLogTest, IntegrationWordsGiveTheirKindsAndAPathRightAfterTheWordIsASource) {
  struct Case {
    const char* line;
    std::int16_t kind;
    const char* revision;
  } cases[] = {{"branch from //depot/main/dam.map#1", kIntegrationBranch, "1"},
               {"merge from //depot/main/dam.map#2", kIntegrationMerge, "2"},
               {"ignored //depot/main/dam.map#3", kIntegrationIgnored, "3"},
               {"copy from //depot/main/dam.map#4", kIntegrationCopy, "4"},
               {"edit from //depot/main/dam.map#1", kIntegrationEdit, "1"},
               {"add from //depot/main/dam.map#1", kIntegrationEdit, "1"},
               {"moved from //depot/main/dam.map#6", kIntegrationMerge, "6"}};
  for (const auto& c : cases) {
    // A new revision for each case keeps the result of the case before out of the checks. It is an
    // integrate, since on an edit revision the kind would come out as edit whatever the word.
    Feed('1', "#2 change 6 integrate on 2026/01/12");
    Feed('2', c.line);
    EXPECT_EQ(Oldest().kind, c.kind) << c.line;
    EXPECT_EQ(Text(Oldest().source_path), "//depot/main/dam.map") << c.line;
    EXPECT_EQ(Text(Oldest().source_revision), c.revision) << c.line;
  }
}

TEST_F(FileLogTest, TargetsAreListedAndAnEditRevisionsKindIsAlwaysEdit) {
  Feed('1', "#1 change 1 edit on 2026/01/05");
  Feed('2', "branch into //depot/release/dam.map#1");
  Feed('2', "ignored by //depot/release/dam.map#3");
  // Both "into" and "by" lines name targets, and a path that comes twice is listed twice, in step
  // with its revision.
  EXPECT_EQ(Items(Newest().target_paths),
            (std::vector<std::string>{"//depot/release/dam.map", "//depot/release/dam.map"}));
  EXPECT_EQ(Items(Newest().target_revisions), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(Newest().kind, kIntegrationUnknown);  // stored only with a source line
  Feed('2', "merge from //depot/other#2");
  // The line says merge, but the action of the revision decides: on an edit revision the kind is
  // edit.
  EXPECT_EQ(Newest().kind, kIntegrationEdit);
}

TEST_F(FileLogTest, LinesOfUnexpectedFormAreReadAsFarAsTheirMarkersGo) {
  Feed('2', "copy from //depot/early#1");  // before any revision: belongs to nothing
  EXPECT_FALSE(history_.newest);
  // All four lines make a revision, with whatever fields could be read left filled: "#7 chan"
  // gives the revision 7 and no change.
  for (const char* line : {"#", "#7", "#7 chan", "no marker"}) Feed('1', line);
  std::vector<std::string> revisions;
  // Following older from the newest gives the revisions in the order in which their lines were
  // fed.
  for (FileRevision* r = history_.newest.get(); r; r = r->older.get()) {
    revisions.push_back(Text(r->revision) + "/" + Text(r->change));
  }
  EXPECT_EQ(revisions, (std::vector<std::string>{"/", "7/", "7/", "/"}));
  for (const char* line : {"copy", "copy from", "copy from //p", "copy from //p#",
                           "copy from //p#2,", "branch into", "branch into //q"}) {
    Feed('2', line);
  }
  EXPECT_EQ(Text(Oldest().source_path), "//p");
  // The last copy line has nothing after its comma, so the revision ends up empty and not 2.
  EXPECT_EQ(Text(Oldest().source_revision), "");
  // A target is listed only if its path is followed by a '#', which "//q" lacks.
  EXPECT_EQ(Items(Oldest().target_paths), (std::vector<std::string>{}));
}

// The revisions form a chain in which each owns the next older one. Destroying it by plain
// recursion would nest a million destructor calls, so the history has to take the chain apart in a
// loop.
TEST_F(FileLogTest, AHistoryOfAMillionRevisionsIsFreedWithoutExhaustingTheStack) {
  auto history = std::make_unique<FileHistory>("//depot/huge", nullptr);
  FileLogCollector collector(history.get());
  for (int i = 1'000'000; i > 0; --i) collector.OutputInfo('1', "#9 change 9 edit");
  history.reset();
}

}  // namespace
