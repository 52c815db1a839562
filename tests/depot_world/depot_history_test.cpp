// A file's history laid out as revision objects, their beams, and the limits of one expansion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "depot_world/depot_objects.h"
#include "tests/depot_world/depot_game_fixture.h"

namespace wf_test {
namespace {

using Strings = std::vector<std::string>;

// A depot text with one depot "big", the changes 1 to count, and the files given.
std::string BigDepot(int changes, const std::string& files) {
  std::string text = "depot big 2026/01/01 local Many things.\n";
  // The rev lines in files refer to these: "rev 2 2 edit" is revision 2, made by change 2.
  for (int c = 1; c <= changes; ++c) {
    text += "change " + std::to_string(c) + " 2026/01/01 a@b Change.\n";
  }
  return text + files;
}

class HistoryTest : public DepotGameTest {
 protected:
  // Expands the path from the root down to the file, then the file's history.
  void ExpandHistory(const Strings& path, const std::string& file) {
    ExpandPath(path);
    // Drops what the way down to the file has shown, so that texts read later come from the
    // history alone.
    ClearRecords();
    Shoot(BeamKind::kExpand, *Named(file));
    Settle();
  }
  Strings Revisions() {
    Strings revisions;
    // The rows come in slot order, so the expected lists fix the order of the objects as well as
    // their places.
    for (EntityVars* r : Objects("object_rev")) {
      revisions.push_back(NameOf(*r) + " " + At(*r) + " " + ModelOf(*r));
    }
    return revisions;
  }
};

// A revision stands at x = -15 times the rank of its change among all changes shown. Change 4 has
// rank 3, which puts dam.map#2 at -45. Both #3 revisions have rank 5 and stand side by side at
// -75. The targets' row is moved by -20 in y and raised by 5.
TEST_F(HistoryTest, RevisionsLineUpByChangeWithTheTargetRowBesideTheFilesOwn) {
  ExpandHistory({"depot", "//depot/main", "//depot/main/levels"}, "//depot/main/levels/dam.map");
  EXPECT_EQ(TextsIn("info"), Strings{"Displaying history of //depot/main/levels/dam.map..."});
  EXPECT_EQ(At(*Named("//depot/main/levels/dam.map")), "(0 0 100)");
  // Expanding one file removes the other files of its directory.
  EXPECT_EQ(Named("//depot/main/levels/notes.txt"), nullptr);
  // Changes 1, 3, 4, 6, 8, 10 and 11 are ranks 1 to 7, 15 units apart along -x.
  EXPECT_EQ(Revisions(),
            (Strings{"//depot/main/levels/dam.map#4 (-90 0 0) models/rev/w_edit.mdl",
                     "//depot/main/levels/dam.map#3 (-75 0 0) models/rev/w_edit.mdl",
                     "//depot/main/levels/dam.map#2 (-45 0 0) models/rev/w_edit.mdl",
                     "//depot/main/levels/dam.map#1 (-15 0 0) models/rev/w_add.mdl",
                     "//depot/release/levels/dam.map#4 (-105 -20 5) models/rev/w_integ.mdl",
                     "//depot/release/levels/dam.map#3 (-75 -20 5) models/rev/w_integ.mdl",
                     "//depot/release/levels/dam.map#2 (-60 -20 5) models/rev/w_integ.mdl",
                     "//depot/release/levels/dam.map#1 (-30 -20 5) models/rev/w_add.mdl"}));
  ClearRecords();
  // The beams are drawn anew all the time, so one second is enough to catch each of them.
  RunFor(1);
  // Grey beams of life 5 join a revision to the next older one of the same file. Coloured beams of
  // life 10 run from a revision to the one it was integrated from, with the colour showing how:
  // release #2 was merged from main #2, and its beam is blue.
  EXPECT_EQ(Beams(), (Strings{
                         "//depot/main/levels/dam.map#2 -> //depot/main/levels/dam.map#1 "
                         "128 128 128 128 life 5",
                         "//depot/main/levels/dam.map#3 -> //depot/main/levels/dam.map#2 "
                         "128 128 128 128 life 5",
                         "//depot/main/levels/dam.map#4 -> //depot/main/levels/dam.map#3 "
                         "128 128 128 128 life 5",
                         "//depot/release/levels/dam.map#1 -> //depot/main/levels/dam.map#1 "
                         "255 255 0 255 life 10",
                         "//depot/release/levels/dam.map#2 -> //depot/main/levels/dam.map#2 "
                         "0 0 255 255 life 10",
                         "//depot/release/levels/dam.map#2 -> //depot/release/levels/dam.map#1 "
                         "128 128 128 128 life 5",
                         "//depot/release/levels/dam.map#3 -> //depot/main/levels/dam.map#3 "
                         "255 0 255 182 life 10",
                         "//depot/release/levels/dam.map#3 -> //depot/release/levels/dam.map#2 "
                         "128 128 128 128 life 5",
                         "//depot/release/levels/dam.map#4 -> //depot/main/levels/dam.map#4 "
                         "0 255 0 255 life 10",
                         "//depot/release/levels/dam.map#4 -> //depot/release/levels/dam.map#3 "
                         "128 128 128 128 life 5",
                     }));
}

TEST_F(HistoryTest, ACopiedFileGetsTheRowBesideItAndAGreenBeam) {
  ExpandHistory({"depot", "//depot/release", "//depot/release/levels"},
                "//depot/release/levels/notes.txt");
  // Here the second row is that of a source, which lies at +20 in y and is not raised. The ranks
  // run across both files: the copy was made by the latest of three changes, so it stands farthest
  // out at -45.
  EXPECT_EQ(Revisions(),
            (Strings{"//depot/release/levels/notes.txt#1 (-45 0 0) models/rev/w_add.mdl",
                     "//depot/main/levels/notes.txt#2 (-30 20 0) models/rev/w_edit.mdl",
                     "//depot/main/levels/notes.txt#1 (-15 20 0) models/rev/w_add.mdl"}));
  ClearRecords();
  RunFor(1);
  EXPECT_EQ(Beams(), (Strings{"//depot/main/levels/notes.txt#2 -> //depot/main/levels/notes.txt#1 "
                              "128 128 128 128 life 5",
                              "//depot/release/levels/notes.txt#1 -> "
                              "//depot/main/levels/notes.txt#2 0 255 0 255 life 10"}));
  // Every beam is drawn with the smoke sprite, 4 wide, with no noise, frames or scrolling, for
  // the clients that can hear its far end.
  const int sprite = Host().ModelIndexOf("sprites/smoke.spr");
  // With index 0, a message whose sprite was never filled in would pass the comparison below.
  ASSERT_NE(sprite, 0);
  for (const host::MessageRecord& m : MessagesOfType(23)) {
    std::vector<int> v = m.Integers();
    if (v.empty() || v[0] != 1) continue;
    // Stops the test before the elements up to v[12] are read from a shorter message.
    ASSERT_EQ(v.size(), 13u);
    EXPECT_EQ(m.destination, 5);
    EXPECT_EQ((std::vector<int>{v[2], v[3], v[4], v[6], v[7], v[12]}),
              (std::vector<int>{sprite, 0, 0, 4, 0, 0}));
  }
}

TEST_F(HistoryTest, RevisionsShowTheirContentsAndLogWhateverTheCoolDown) {
  ExpandHistory({"depot", "//depot/main", "//depot/main/levels"}, "//depot/main/levels/dam.map");
  ClearRecords();
  // Expanding a revision shows its contents and the long beam shows its log. The second shot
  // follows the first at once, so its text proves that neither waits for the cool-down.
  Shoot(BeamKind::kExpand, *Named("//depot/release/levels/dam.map#4"));
  EXPECT_EQ(TextsIn("info"), Strings{"// the dam level\nlift_speed 50\n"});
  Shoot(BeamKind::kLong, *Named("//depot/main/levels/dam.map#2"));
  EXPECT_EQ(TextsIn("info").back(),
            "//depot/main/levels/dam.map\n"
            // 79 characters, then the forced break
            "... #2 change 4 edit on 2026/01/09 by ben@yard (text) 'Fix the lift timing on t\n"
            "he dam level. '\n"
            "... ... merge into //depot/release/levels/dam.map#2\n");
  // The name waits for the cool-down.
  Shoot(BeamKind::kShort, *Named("//depot/main/levels/dam.map#2"));
  // Still only the contents and the log: the short beam hit within the cool-down and showed
  // nothing.
  EXPECT_EQ(TextsIn("info").size(), 2u);
  CoolDown();
  Shoot(BeamKind::kShort, *Named("//depot/main/levels/dam.map#2"));
  EXPECT_EQ(TextsIn("info").back(), "//depot/main/levels/dam.map#2");
  // Expanding the file again does nothing, though the touch sets the cool-down.
  CoolDown();
  Server().ClearLog();
  Shoot(BeamKind::kExpand, *Named("//depot/main/levels/dam.map"));
  // The ordinary cool-down is half a second, counted from 0.2 seconds before this check.
  EXPECT_FLOAT_EQ(Player().m_flNextDepotTouch, float(Time()) + 0.5f - 0.2f);
  // Four revisions of the file and four of its target, as after the first expansion.
  EXPECT_EQ(Objects("object_rev").size(), 8u);
}

class LimitTest : public DepotGameTest {
 protected:
  // The server has to be stopped before it can come back with another depot in place of the
  // sample.
  void Serve(const std::string& depot) {
    StopServer();
    RestartServer(depot);
  }
  // Returns right after the last shot without letting the objects settle, so that a test can check
  // the cool-down against the current time. Tests that go on shooting call Settle themselves. The
  // log then holds only the commands caused by expanding "big".
  void ExpandRootAndBig() {
    Shoot(BeamKind::kExpand, Root());
    Settle();
    ClearRecords();
    Server().ClearLog();
    Shoot(BeamKind::kExpand, *Named("big"));
  }
};

TEST_F(LimitTest, ADepotWithTooManyDirectoriesShows131AndNoFiles) {
  std::string files;
  for (int d = 0; d < 140; ++d) {
    // Counting from 1000 gives the names the same length, so that their alphabetical order is also
    // their numerical one.
    files += "file //big/d" + std::to_string(1000 + d) + "/f text\nrev 1 1 add\n";
  }
  // This file must not appear: the directories alone use up the limit.
  files += "file //big/top text\nrev 1 1 add\n";
  Serve(BigDepot(1, files));
  ExpandRootAndBig();
  EXPECT_EQ(Objects("object_dir").size(), 131u);
  EXPECT_EQ(Objects("object_file").size(), 0u);
  EXPECT_EQ(TextsIn("warning"), Strings{"Output truncated - limit reached!"});
  // The files are not even asked for once the directories have filled the limit.
  EXPECT_EQ(ServerCommands(), Strings{"dirs //big/*"});
  EXPECT_FLOAT_EQ(Player().m_flNextDepotTouch, float(Time()) + 0.5f - 0.2f);
}

TEST_F(LimitTest, ADirectoryOfHundredDirectoriesAndFortyFilesShows31Files) {
  std::string files;
  for (int d = 0; d < 100; ++d) {
    files += "file //big/top/d" + std::to_string(100 + d) + "/f text\nrev 1 1 add\n";
  }
  for (int f = 0; f < 40; ++f)
    files += "file //big/top/f" + std::to_string(100 + f) + " text\nrev 1 1 add\n";
  Serve(BigDepot(1, files));
  ExpandRootAndBig();
  Settle();
  ClearRecords();
  CoolDown();
  Shoot(BeamKind::kExpand, *Named("//big/top"));
  EXPECT_EQ(Objects("object_dir").size(), 1u + 100u);  // the expanded one and its children
  // Directories and files share one limit of 131, so 100 directories leave room for 31 of the 40
  // files.
  EXPECT_EQ(Objects("object_file").size(), 31u);
  EXPECT_EQ(TextsIn("warning"), Strings{"Output truncated!\n"});
}

// 130 directories and one file make 131. Nothing is left out, yet the warning comes, because it
// depends on reaching the limit and not on going past it.
TEST_F(LimitTest, ExactlyTheLimitOfChildrenAlsoWarns) {
  std::string files;
  for (int d = 0; d < 130; ++d) {
    files += "file //big/d" + std::to_string(1000 + d) + "/f text\nrev 1 1 add\n";
  }
  files += "file //big/last text\nrev 1 1 add\n";
  Serve(BigDepot(1, files));
  ExpandRootAndBig();
  EXPECT_EQ(Objects("object_dir").size(), 130u);
  EXPECT_EQ(Objects("object_file").size(), 1u);
  EXPECT_EQ(TextsIn("warning"), Strings{"Output truncated!"});
}

TEST_F(LimitTest, AHistoryOf200RevisionsShows130) {
  std::string files = "file //big/long text\nrev 1 1 add\n";
  // Each revision has a change of its own, so the row has no gaps and 200 changes are needed.
  for (int r = 2; r <= 200; ++r)
    files += "rev " + std::to_string(r) + " " + std::to_string(r) + " edit\n";
  Serve(BigDepot(200, files));
  ExpandRootAndBig();
  Settle();
  CoolDown();
  ClearRecords();
  Shoot(BeamKind::kExpand, *Named("//big/long"));
  EXPECT_EQ(Objects("object_rev").size(), 130u);
  EXPECT_EQ(TextsIn("warning"), Strings{"Output truncated!\n"});
  // The newest 130 were made; the oldest of them has no older neighbour with an object.
  EXPECT_NE(Named("//big/long#200"), nullptr);
  // Counting down from 200, the 130th revision is 71.
  EXPECT_NE(Named("//big/long#71"), nullptr);
  EXPECT_EQ(Named("//big/long#70"), nullptr);
  RunFor(40);  // the long row takes a while to reach home
  ClearRecords();
  RunFor(1);
  for (const std::string& beam : Beams()) {
    // The arrow is part of the search, since #71 does appear as the target of the beam from #72.
    EXPECT_EQ(beam.find("//big/long#71 ->"), std::string::npos) << beam;
  }
  // 130 revisions in a row have 129 pairs of neighbours, and the file has no integrations to add
  // more.
  EXPECT_EQ(Beams().size(), 129u);
}

}  // namespace
}  // namespace wf_test
