// A depot server that is down, that goes in mid-answer, that sends lines of unexpected form or
// integrations that go round in a circle: the player is told, the game goes on, and the walk
// works again once the server is back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/depot_world/depot_game_fixture.h"

namespace wf_test {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* kNoServer = "Connect to server failed; check $QLPORT.";

// Looks for the part anywhere inside a text, so the shown message may have more around it.
bool Contains(const Strings& texts, const std::string& part) {
  for (const std::string& t : texts) {
    if (t.find(part) != std::string::npos) return true;
  }
  return false;
}

class FailureTest : public DepotGameTest {
 protected:
  void ExpectNoServerShown() {
    EXPECT_TRUE(Contains(TextsIn("error"), kNoServer)) << TextsIn("error").size();
    // The next touch is allowed 20 seconds after a moment that lies 0.2 seconds back. The check
    // therefore has to follow Shoot directly; running further frames in between would make it
    // fail.
    EXPECT_FLOAT_EQ(Player().m_flNextDepotTouch, float(Time()) + 20 - 0.2f);
  }
  // Just past the 20 seconds that a failed connection blocks the player.
  void WaitOutTheServer() { RunFor(20.5); }
};

TEST_F(FailureTest, WithTheServerDownEveryBeamShowsTheErrorAndTheLongCoolDown) {
  // The objects must be laid out while the server still answers, since the cases below need them
  // as targets.
  ExpandPath({"depot", "//depot/main", "//depot/main/readme.txt"});
  EntityVars& revision = *Named("//depot/main/readme.txt#2");
  StopServer();

  struct Case {
    const char* name;
    BeamKind kind;
  } cases[] = {{"//depot/main/readme.txt#2", BeamKind::kLong},
               {"//depot/main/readme.txt#1", BeamKind::kExpand},
               {"//depot/main/readme.txt", BeamKind::kLong},
               {"depot", BeamKind::kLong},
               {"//depot/main", BeamKind::kLong},
               // Its subtree goes before it finds no server.
               {"//depot/main", BeamKind::kExpand}};
  // The order matters: expanding //depot/main removes the file and its revisions, which the
  // earlier cases aim at, so it comes last.
  for (const Case& c : cases) {
    CoolDown();
    // The case before has pushed this 20 seconds ahead and CoolDown runs only 0.6, so without the
    // reset the beam would be ignored.
    Player().m_flNextDepotTouch = 0;
    ClearRecords();
    Shoot(c.kind, *Named(c.name));
    SCOPED_TRACE(c.name);
    ExpectNoServerShown();
  }
  CoolDown();
  Player().m_flNextDepotTouch = 0;
  ClearRecords();
  Shoot(BeamKind::kLong, Root());
  ExpectNoServerShown();
  // The expansion of //depot/main took the file and its revisions away, though no answer came to
  // replace them.
  EXPECT_FALSE(Exists(revision));
  EXPECT_EQ(Objects("object_file").size(), 0u);
  RunFor(1);
}

TEST_F(FailureTest, AnExpansionThatFoundNoServerCanBeTriedAgainOnceItIsBack) {
  StopServer();
  Shoot(BeamKind::kExpand, Root());
  ExpectNoServerShown();
  EXPECT_EQ(Objects("object_depot").size(), 0u);
  RestartServer();
  // The failed try has set the long cool-down, which CoolDown would not outlast.
  WaitOutTheServer();
  ClearRecords();
  Shoot(BeamKind::kExpand, Root());
  Settle();
  EXPECT_EQ(Objects("object_depot").size(), 3u);
  EXPECT_EQ(TextsIn("error"), Strings{});
}

TEST_F(FailureTest, AFileWhoseHistoryFoundNoServerTellsTheConsoleAndCanBeTriedAgain) {
  ExpandPath({"tools", "//tools/build"});
  StopServer();
  ClearRecords();
  Shoot(BeamKind::kExpand, *Named("//tools/build/pack.sh"));
  EXPECT_EQ(Objects("object_rev").size(), 0u);
  // A failed history goes to the console as a notice and leaves the screen without an error text.
  EXPECT_TRUE(ConsoleHas(kNoServer, kConsoleNotice)) << ConsoleText();
  EXPECT_EQ(TextsIn("error"), Strings{});
  RestartServer();
  // The short wait is enough here, unlike after a failure that is shown on the screen.
  CoolDown();
  Shoot(BeamKind::kExpand, *Named("//tools/build/pack.sh"));
  Settle();
  EXPECT_NE(Named("//tools/build/pack.sh#1"), nullptr);
}

TEST_F(FailureTest, AServerGoneInMidAnswerIsAWarningAndWhatCameIsLaidOut) {
  Server().SetAnswer([](const DepotCommand& command, depot_server::ServerStream& stream) {
    // Only the list of depots is tampered with; other commands get the sample depot's normal
    // answers.
    if (command.name != "depots") return Answered::kByModel;
    stream.Send(InfoLine('0', "Depot depot 2026/01/04 local depot/... 'The main line. '"));
    // Sends the line on its way before the connection is dropped, so that the client has something
    // to lay out.
    stream.Flush();
    return Answered::kDropped;
  });
  Shoot(BeamKind::kExpand, Root());
  Settle();
  EXPECT_TRUE(Contains(TextsIn("warning"), "Connection with partner closed unexpectedly."));
  ASSERT_EQ(Objects("object_depot").size(), 1u);
  EXPECT_EQ(NameOf(*Objects("object_depot")[0]), "depot");
  // The next command of the same server works.
  Server().SetAnswer(nullptr);
  CoolDown();
  Shoot(BeamKind::kExpand, *Named("depot"));
  Settle();
  EXPECT_NE(Named("//depot/main"), nullptr);
}

TEST_F(FailureTest, LinesOfUnexpectedFormAreLaidOutAsFarAsTheyGo) {
  Server().SetAnswer([](const DepotCommand& command, depot_server::ServerStream& stream) {
    if (command.name == "depots") {
      // The second line is too short to hold a name, so the layout stops before it reaches
      // "tools".
      for (const char* line : {"Depot depot 2026/01/04", "Depot", "Depot tools x"}) {
        stream.Send(InfoLine('0', line));
      }
      return Answered::kDone;
    }
    if (command.name == "filelog") {
      // An integration line ahead of any revision belongs to nothing and must be passed over.
      stream.Send(InfoLine('2', "copy from //depot/nowhere#1"));
      stream.Send(InfoLine('1', "#2"));
      stream.Send(InfoLine('1', "no marker at all"));
      stream.Send(InfoLine('2', "branch into"));
      stream.Send(InfoLine('2', "copy from //depot/main/readme.txt#1,"));
      return Answered::kDone;
    }
    return Answered::kByModel;
  });
  ExpandPath({});
  // The short line yields an empty name, which ends the layout.
  EXPECT_EQ(Objects("object_depot").size(), 1u);
  ExpandPath({"depot", "//depot/main", "//depot/main/readme.txt"});
  EXPECT_NE(Named("//depot/main/readme.txt#2"), nullptr);
  // The line without a marker still makes a revision, but one with an empty number, hence the bare
  // '#'.
  EXPECT_NE(Named("//depot/main/readme.txt#"), nullptr);
  RunFor(2);
}

TEST_F(FailureTest, IntegrationsThatGoRoundInACircleEndTheWalk) {
  StopServer();
  // The file c comes from a, a from b, and b from a again. Starting at c, the walk has to stop
  // when it meets a for the second time, or the expansion would never return.
  RestartServer(R"(
depot d 2026/01/01 local Test.
change 1 2026/01/01 a@b One.
change 2 2026/01/02 a@b Two.
change 3 2026/01/03 a@b Three.
file //d/a text
rev 1 1 integrate
from copy //d/b#1
file //d/b text
rev 1 2 integrate
from merge //d/a#1
file //d/c text
rev 1 3 integrate
from copy //d/a#1
)");
  ExpandPath({"d", "//d/c"});
  EXPECT_NE(Named("//d/c#1"), nullptr);
  EXPECT_NE(Named("//d/a#1"), nullptr);
  EXPECT_NE(Named("//d/b#1"), nullptr);
}

}  // namespace
}  // namespace wf_test
