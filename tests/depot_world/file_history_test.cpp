// The file-history model, built from the stand-in depot server's "filelog" answers over TCP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "depot_world/file_history.h"
#include "tests/depot_world/depot_world_fixture.h"

namespace wf_test {
namespace {

// Builds FileHistoryGraph objects against a scripted depot server and compares them with the depot
// text that was served. A test calls ServeDepot first, replaces single answers through SetAnswer
// where it needs to, and only then constructs a graph, because the constructor itself sends the
// "filelog" commands. Once it returns, the graph can be read without further calls. The helpers
// flatten the linked revisions and histories into strings, so one expectation covers a whole
// sequence and its order.
std::string Text(const depot::TextBuffer& text) { return std::string(text.View()); }

// "path#rev" of each shown revision of a history, newest first.
std::vector<std::string> Shown(const FileHistory* history) {
  // Each string is the revision text alone, such as "4". A null history gives an empty list, and
  // revisions that exist but are not marked as shown are skipped.
  std::vector<std::string> shown;
  for (const FileRevision* r = history ? history->newest.get() : nullptr; r; r = r->older.get()) {
    if (r->Shown()) shown.push_back(Text(r->revision));
  }
  return shown;
}

// Follows the next links from the first history. An empty pointer gives an empty list, and the
// reference leaves ownership with the graph.
std::vector<std::string> Paths(const std::unique_ptr<FileHistory>& list) {
  std::vector<std::string> paths;
  for (const FileHistory* h = list.get(); h; h = h->next.get()) paths.push_back(Text(h->path));
  return paths;
}

// Finds hidden revisions too, since it does not ask Shown(). The result is null for a null history
// or an unknown revision, and otherwise points into the graph, so it must not outlive it.
const FileRevision* Revision(const FileHistory* history, const std::string& revision) {
  for (const FileRevision* r = history ? history->newest.get() : nullptr; r; r = r->older.get()) {
    if (Text(r->revision) == revision) return r;
  }
  return nullptr;
}

// "path#rev" of a revision, or "none".
std::string Name(const FileRevision* r) {
  return r ? Text(r->history->path) + "#" + Text(r->revision) : "none";
}

using FileHistoryTest = DepotWorldTest;

TEST_F(FileHistoryTest, AFileWithoutIntegrationsShowsEveryRevision) {
  ServeDepot();
  FileHistoryGraph graph("//depot/main/levels/dam.map");
  EXPECT_EQ(Shown(graph.root.get()), (std::vector<std::string>{"4", "3", "2", "1"}));
  EXPECT_EQ(Paths(graph.source_histories), std::vector<std::string>{});
  // Its revisions were integrated into the release line: that file is reached as a target.
  EXPECT_EQ(Paths(graph.target_histories),
            std::vector<std::string>{"//depot/release/levels/dam.map"});
  // One command per file: the release file's revisions name the main-line file as their source,
  // yet that file is not asked for a second time.
  EXPECT_EQ(ServerCommands(), (std::vector<std::string>{"filelog //depot/main/levels/dam.map",
                                                        "filelog //depot/release/levels/dam.map"}));

  FileHistoryGraph plain("//depot/main/readme.txt");
  EXPECT_EQ(Shown(plain.root.get()), (std::vector<std::string>{"2", "1"}));
  // Positions count from 1 in ascending order of change number; 0 is left to mean that the number
  // is not in the set.
  EXPECT_EQ(plain.change_numbers.Position("1"), 1);
  EXPECT_EQ(plain.change_numbers.Position("2"), 2);
  EXPECT_EQ(Name(Revision(plain.root.get(), "2")->source), "none");
}

TEST_F(FileHistoryTest, AFileReachedAsATargetShowsTheReceivingRevisionAndEveryNewerOne) {
  ServeDepot();
  FileHistoryGraph graph("//depot/main/levels/dam.map");
  const FileHistory* release = graph.target_histories.get();
  EXPECT_EQ(Shown(release), (std::vector<std::string>{"4", "3", "2", "1"}));
  // Each release revision has the main-line revision that went into it as its source.
  for (const char* r : {"1", "2", "3", "4"}) {
    EXPECT_EQ(Name(Revision(release, r)->source), std::string("//depot/main/levels/dam.map#") + r);
  }
  EXPECT_EQ(Revision(release, "1")->kind, kIntegrationBranch);
  EXPECT_EQ(Revision(release, "2")->kind, kIntegrationMerge);
  EXPECT_EQ(Revision(release, "3")->kind, kIntegrationIgnored);
  EXPECT_EQ(Revision(release, "4")->kind, kIntegrationCopy);
  // Changes 1, 4, 8, 10 of the main line and 3, 6, 8, 11 of the release line.
  std::vector<int> ranks;
  // Together the two files have seven distinct changes: 1, 3, 4, 6, 8, 10, 11. Change 8 occurs in
  // both and takes one rank, so 10 is sixth and 11 seventh. Change 2 belongs to neither file and
  // gives 0.
  for (const char* c : {"1", "3", "4", "6", "8", "10", "11", "2"}) {
    ranks.push_back(graph.change_numbers.Position(c));
  }
  EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
}

TEST_F(FileHistoryTest, ACopyFromARangeShowsTheSourceUpToTheRangesLastRevision) {
  ServeDepot();
  FileHistoryGraph graph("//depot/release/levels/notes.txt");
  EXPECT_EQ(Paths(graph.source_histories),
            std::vector<std::string>{"//depot/main/levels/notes.txt"});
  EXPECT_EQ(Shown(graph.source_histories.get()), (std::vector<std::string>{"2", "1"}));
  const FileRevision* copied = Revision(graph.root.get(), "1");
  // The link goes to the last revision of the copied range, #2, and not to its first.
  EXPECT_EQ(Name(copied->source), "//depot/main/levels/notes.txt#2");
  EXPECT_EQ(copied->kind, kIntegrationCopy);
}

TEST_F(FileHistoryTest, ASourceLineShowsTheSourcesRevisionsOnlyUpToTheOneIntegrated) {
  ServeDepot(R"(
depot d 2026/01/01 local Test.
change 1 2026/01/01 a@b One.
change 2 2026/01/02 a@b Two.
change 3 2026/01/03 a@b Three.
change 4 2026/01/04 a@b Four.
file //d/main text
rev 1 1 add
rev 2 2 edit
rev 3 4 edit
file //d/copy text
rev 1 3 branch
from branch //d/main#2
file //d/self text
rev 1 1 add
rev 2 3 integrate
from copy //d/self#1
)");
  // The branch took //d/main#2, so revisions 2 and 1 are shown and revision 3 stays hidden. The
  // change set then holds 1, 2 and 3, and change 4, which only the hidden revision has, gets no
  // position.
  FileHistoryGraph graph("//d/copy");
  EXPECT_EQ(Shown(graph.source_histories.get()), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(Name(Revision(graph.root.get(), "1")->source), "//d/main#2");
  EXPECT_EQ(graph.change_numbers.Position("4"), 0);  // main's revision 3 is not shown

  // A source path that is the root's own gives the root itself.
  FileHistoryGraph self("//d/self");
  EXPECT_EQ(Paths(self.source_histories), std::vector<std::string>{});
  EXPECT_EQ(Name(Revision(self.root.get(), "2")->source), "//d/self#1");
}

TEST_F(FileHistoryTest, FilesThatNameEachOtherAsSourceEndTheWalk) {
  ServeDepot(R"(
depot d 2026/01/01 local Test.
change 1 2026/01/01 a@b One.
change 2 2026/01/02 a@b Two.
file //d/a text
rev 1 1 integrate
from copy //d/b#1
file //d/b text
rev 1 1 integrate
from merge //d/a#1
file //d/root text
rev 1 2 integrate
from copy //d/a#1
)");
  FileHistoryGraph graph("//d/root");
  // //d/a and //d/b name each other, so a walk that made a new history for every source line would
  // never end. Each file appears once here, and the source of b leads back to the history of a
  // that already exists.
  EXPECT_EQ(Paths(graph.source_histories), (std::vector<std::string>{"//d/a", "//d/b"}));
  const FileRevision* a = Revision(graph.source_histories.get(), "1");
  const FileRevision* b = Revision(graph.source_histories->next.get(), "1");
  EXPECT_EQ(Name(Revision(graph.root.get(), "1")->source), "//d/a#1");
  EXPECT_EQ(Name(a->source), "//d/b#1");
  EXPECT_EQ(Name(b->source), "//d/a#1");
}

TEST_F(FileHistoryTest, AHistoryWhoseServerIsGoneIsEmptyAndTheErrorGoesToTheConsole) {
  ServeDepot();
  // Breaks off one file's answer after its path line, before any revision has been sent. Every
  // other command is still answered from the depot text, so the root's own history is complete.
  Server().SetAnswer([](const DepotCommand& command, depot_server::ServerStream& stream) {
    if (command.Text() != "filelog //depot/main/levels/notes.txt") return Answered::kByModel;
    stream.Send(InfoLine('0', "//depot/main/levels/notes.txt"));
    stream.Flush();
    return Answered::kDropped;
  });
  FileHistoryGraph graph("//depot/release/levels/notes.txt");
  // The file keeps its history object even though no revision arrived, so the list has an entry
  // with nothing shown in it. The root's revision 1 then has no revision to link to, and its
  // source stays null.
  ASSERT_TRUE(graph.source_histories);
  EXPECT_EQ(Shown(graph.source_histories.get()), std::vector<std::string>{});
  EXPECT_EQ(Name(Revision(graph.root.get(), "1")->source), "none");
  EXPECT_TRUE(ConsoleHas("Connection with partner closed unexpectedly.\n", kConsoleNotice))
      << ConsoleText();

  StopServer();
  // Drops what the first graph left behind, so that the console check below is about the failed
  // connection.
  ClearRecords();
  FileHistoryGraph unreachable("//depot/main/readme.txt");
  EXPECT_EQ(Shown(unreachable.root.get()), std::vector<std::string>{});
  EXPECT_TRUE(ConsoleHas("Connect to server failed", kConsoleNotice)) << ConsoleText();
}

TEST_F(FileHistoryTest, AServerThatNamesUnknownFilesOrRevisionsMarksNothingThere) {
  ServeDepot();
  Server().SetAnswer([](const DepotCommand& command, depot_server::ServerStream& stream) {
    if (command.Text() == "filelog //depot/main/readme.txt") {
      stream.Send(InfoLine('0', "//depot/main/readme.txt"));
      stream.Send(InfoLine('1', "#2 change 2 edit on 2026/01/06 by ada@lab (text) 'x '"));
      // Names a file that the depot does not have, so there is no revision 4 to link to or to
      // show.
      stream.Send(InfoLine('2', "copy from //nowhere/file#4"));
      stream.Send(InfoLine('1', "#1 change 1 add on 2026/01/05 by ada@lab (text) 'x '"));
      // This file exists, but its revisions are 1 to 4. With no revision 9 to start from, nothing
      // in it is shown, not even the four that are there.
      stream.Send(InfoLine('2', "branch into //depot/main/levels/dam.map#9"));
      return Answered::kDone;
    }
    return Answered::kByModel;
  });
  FileHistoryGraph graph("//depot/main/readme.txt");
  EXPECT_EQ(Shown(graph.root.get()), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(Name(Revision(graph.root.get(), "2")->source), "none");
  EXPECT_EQ(Shown(graph.source_histories.get()), std::vector<std::string>{});
  EXPECT_EQ(Shown(graph.target_histories.get()), std::vector<std::string>{});
}

TEST_F(FileHistoryTest, ALongChainOfFilesStopsAtTheHistoryLimit) {
  std::string depot = "depot d 2026/01/01 local Test.\nchange 1 2026/01/01 a@b One.\n";
  depot += "file //d/f0 text\nrev 1 1 add\n";
  // Makes a chain of 140 files in which each is branched from the one before. Starting at f139,
  // every file leads to exactly one further source.
  for (int i = 1; i < 140; ++i) {
    depot += "file //d/f" + std::to_string(i) + " text\nrev 1 1 branch\nfrom branch //d/f" +
             std::to_string(i - 1) + "#1\n";
  }
  ServeDepot(depot);
  FileHistoryGraph graph("//d/f139");
  // The root counts toward the limit, so 129 of the 130 histories are sources: f138 down to f10.
  // The connection count below includes the root, as each history is fetched over a connection of
  // its own.
  EXPECT_EQ(Paths(graph.source_histories).size(), std::size_t(FileHistoryGraph::kMaxHistories - 1));
  EXPECT_EQ(Server().Connections(), FileHistoryGraph::kMaxHistories);
  EXPECT_TRUE(ConsoleHas("History stops at 130 files", kConsoleNotice));
}

}  // namespace
}  // namespace wf_test
