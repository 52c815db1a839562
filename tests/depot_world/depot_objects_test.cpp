// The depot objects in a running game: beams fired at them over the stand-in engine, and the
// objects asking the stand-in depot server over TCP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "depot_world/beam_projectiles.h"
#include "depot_world/depot_object.h"
#include "depot_world/depot_objects.h"
#include "tests/depot_world/depot_game_fixture.h"

namespace wf_test {
namespace {

using Strings = std::vector<std::string>;

class DepotTreeTest : public DepotGameTest {
 protected:
  // The commands served, without the root's periodic runs of one.
  Strings CommandsBut(const std::string& left_out) {
    Strings commands;
    for (const std::string& c : ServerCommands()) {
      if (c != left_out) commands.push_back(c);
    }
    return commands;
  }
  void ExpandToMain() { ExpandPath({"depot", "//depot/main"}); }
};

TEST_F(DepotTreeTest, TheRootExpandsIntoARowOfDepotsAndRisesAboveThem) {
  Shoot(BeamKind::kExpand, Root());
  EXPECT_EQ(TextsIn("info"), Strings{"Expanding root node...\n"});
  Settle();
  std::vector<std::string> depots;
  for (EntityVars* d : Objects("object_depot")) {
    depots.push_back(NameOf(*d) + " " + At(*d) + " " + ModelOf(*d));
  }
  EXPECT_EQ(depots, (Strings{"depot (0 0 0) models/depot/w_depot.mdl",
                             "archive (0 -100 0) models/depot/w_depot.mdl",
                             "tools (0 -200 0) models/depot/w_depot.mdl"}));
  EXPECT_EQ(At(Root()), "(0 0 100)");
  EXPECT_EQ(ServerCommands(), (Strings{"depots"}));
  // No cool-down after the root's expansion; expanding it again while it is the last expanded
  // does nothing.
  EXPECT_LE(Player().m_flNextDepotTouch, Time());
  Server().ClearLog();
  Shoot(BeamKind::kExpand, Root());
  EXPECT_EQ(ServerCommands(), Strings{});
}

TEST_F(DepotTreeTest, ARootWithoutAModelShowsNothingButWorks) {
  EntityVars& bare = Spawn("object_info", {{"origin", "0 600 0"}});
  RunFor(1);
  EXPECT_EQ(bare.modelindex, 0);
  EXPECT_EQ(bare.sequence, 0);
  Shoot(BeamKind::kExpand, bare);
  Settle();
  EXPECT_EQ(At(bare), "(0 600 100)");
  EXPECT_EQ(Objects("object_depot").size(), 3u);
}

TEST_F(DepotTreeTest, ADirectoryUnderADepotStacksThePathIntoAColumn) {
  ExpandToMain();
  EXPECT_EQ(At(Root()), "(0 0 300)");
  EXPECT_EQ(At(*Named("depot")), "(0 0 200)");
  EXPECT_EQ(At(*Named("//depot/main")), "(0 0 100)");
  // The siblings and their subtrees are gone.
  EXPECT_EQ(Named("archive"), nullptr);
  EXPECT_EQ(Named("//depot/release"), nullptr);
  EXPECT_EQ(At(*Named("//depot/main/levels")), "(-70 0 0)");
  EXPECT_EQ(At(*Named("//depot/main/textures")), "(-140 0 0)");
  EXPECT_EQ(At(*Named("//depot/main/readme.txt")), "(0 -60 0)");
  EXPECT_STREQ(ModelOf(*Named("//depot/main/levels")), "models/dir/w_dir.mdl");
  EXPECT_STREQ(ModelOf(*Named("//depot/main/readme.txt")), "models/file/w_file.mdl");
  EXPECT_EQ(TextsIn("info"), (Strings{"Expanding root node...\n", "Expanding depot depot...",
                                      "Expanding directory //depot/main..."}));
  EXPECT_EQ(CommandsBut("info"), (Strings{"depots", "dirs //depot/*", "files //depot/*",
                                          "dirs //depot/main/*", "files //depot/main/*"}));
}

TEST_F(DepotTreeTest, AFileWhoseHeadRevisionIsDeletedIsLeftOut) {
  ExpandPath({"depot", "//depot/main", "//depot/main/textures"});
  EXPECT_EQ(Named("//depot/main/textures/crate.tga"), nullptr);
  ASSERT_NE(Named("//depot/main/textures/wall.tga"), nullptr);
  EXPECT_EQ(At(*Named("//depot/main/textures/wall.tga")), "(0 -60 0)");
}

TEST_F(DepotTreeTest, TouchesShowNamesAndDescriptionsWithTheirCoolDowns) {
  Shoot(BeamKind::kExpand, Root());
  Settle();
  EntityVars& depot = *Named("depot");
  ClearRecords();
  // Walking into it shows the name; a second touch within 0.25 s does nothing.
  Touch(depot, *Player().m_pVars);
  Touch(depot, *Player().m_pVars);
  EXPECT_EQ(TextsIn("info"), Strings{"depot"});
  EXPECT_FLOAT_EQ(Player().m_flNextDepotTouch, float(Time()) + 0.25f);
  CoolDown();
  ClearRecords();
  Shoot(BeamKind::kLong, depot);
  ASSERT_EQ(TextsIn("info").size(), 1u);
  EXPECT_EQ(TextsIn("info")[0].rfind("\nDepot:\tdepot\n", 0), 0u) << TextsIn("info")[0];
  CoolDown();
  ClearRecords();
  Shoot(BeamKind::kLong, Root());
  ASSERT_EQ(TextsIn("info").size(), 1u);
  EXPECT_NE(TextsIn("info")[0].find("User name: walker\n"), std::string::npos);
  // A short beam shows the name to the player who fired it.
  CoolDown();
  ClearRecords();
  Shoot(BeamKind::kShort, depot);
  EXPECT_EQ(TextsIn("info"), Strings{"depot"});
}

TEST_F(DepotTreeTest, ABeamWhoseOwnerIsNoPlayerDoesNothing) {
  Shoot(BeamKind::kExpand, Root());
  Settle();
  ClearRecords();
  UTIL_ComputeBasisVectors(Vec3{0, 180, 0});
  CShortBeam::Shoot(Named("depot")->origin + Vec3{150, 0, 50}, Vec3{0, 180, 0}, nullptr);
  RunFrames(2);
  EXPECT_EQ(HudTexts().size(), 0u);
  EXPECT_EQ(Objects("proj_short").size(), 0u);  // it hit and went
}

TEST_F(DepotTreeTest, ATreeAwayFromTheWorldsOriginGoesOnWithoutItsRoot) {
  UTIL_SetOrigin(&Root(), Vec3{400, 300, 0});
  CBaseEntity::Instance(&Root())->m_vecHome = Root().origin;
  SendKey(Root(), "targetname", "root");
  // The first depot's home is the root's own spot, so it never steps: it is linked there as it
  // is made, not left linked at the world's origin.
  UTIL_ComputeBasisVectors(Vec3{0, 180, 0});
  CExpandBeam* beam =
      CExpandBeam::Shoot(Root().origin + Vec3{150, 0, 64}, Vec3{0, 180, 0}, &Player());
  Touch(Root(), *beam->m_pVars);
  ASSERT_NE(Named("depot"), nullptr);
  EXPECT_EQ(Named("depot")->absmin, (Vec3{400 - 13 - 1, 300 - 32 - 1, 38 - 1}));
  Settle();
  EXPECT_EQ(At(*Named("depot")), "(400 300 0)");
  ClearRecords();
  Shoot(BeamKind::kShort, *Named("depot"));
  EXPECT_EQ(TextsIn("info"), Strings{"depot"});

  // A map's relay removes the root; its depots still expand, rising on their own.
  EntityVars& relay = Spawn("trigger_relay", {{"killtarget", "root"}});
  Use(relay);
  RunFrames(1);
  EXPECT_FALSE(Exists(Root()));
  CoolDown();
  Shoot(BeamKind::kExpand, *Named("depot"));
  Settle();
  EXPECT_EQ(At(*Named("depot")), "(400 300 100)");
  EXPECT_EQ(At(*Named("//depot/main")), "(330 300 0)");
  EXPECT_NE(Named("archive"), nullptr);  // no parent was left to remove the siblings

  // So does a depot that a map placed itself, which has neither name nor parent.
  EntityVars& placed = Spawn("object_depot", {{"origin", "-400 0 0"}});
  RunFor(1);
  CoolDown();
  ClearRecords();
  Shoot(BeamKind::kExpand, placed);
  EXPECT_EQ(TextsIn("info"), Strings{"Expanding depot ..."});
  Settle();
  EXPECT_EQ(At(placed), "(-400 0 100)");
}

TEST_F(DepotTreeTest, ABeamThatReachesAnObjectAlreadyGoingLeavesTheTreeAlone) {
  Shoot(BeamKind::kExpand, Root());
  Settle();
  CoolDown();
  ClearRecords();
  Server().ClearLog();
  // Removed earlier in the frame in which the beam reaches it.
  EntityVars& archive = *Named("archive");
  UTIL_ComputeBasisVectors(Vec3{0, 180, 0});
  CExpandBeam* beam =
      CExpandBeam::Shoot(archive.origin + Vec3{150, 0, 53}, Vec3{0, 180, 0}, &Player());
  UTIL_MarkForRemoval(CBaseEntity::Instance(&archive));
  beam->Touch(CBaseEntity::Instance(&archive));
  RunFrames(1);
  EXPECT_EQ(ServerCommands(), Strings{});
  EXPECT_EQ(HudTexts().size(), 0u);
  EXPECT_NE(Named("depot"), nullptr);
  EXPECT_NE(Named("tools"), nullptr);
}

TEST_F(DepotTreeTest, ChangesOfADirectoryAreTheLastTenCutToTheScreen) {
  ExpandToMain();
  ClearRecords();
  Shoot(BeamKind::kLong, *Named("//depot/main/levels"));
  EXPECT_EQ(ServerCommands().back(), "changes -m 10 //depot/main/levels/...");
  ASSERT_EQ(TextsIn("info").size(), 1u);
  EXPECT_EQ(TextsIn("info")[0],
            "Change 10 on 2026/01/16 by ada@lab 'Tune the lift once more. '\n"
            "Change 8 on 2026/01/14 by ada@lab 'Keep the main line's timing out of the rele\n"
            "Change 4 on 2026/01/09 by ben@yard 'Fix the lift timing on the dam level. '\n"
            "Change 2 on 2026/01/06 by ada@lab 'Add the level notes. '\n"
            "Change 1 on 2026/01/05 by ada@lab 'Import the first maps and textures. '\n");
  EXPECT_FLOAT_EQ(Player().m_flNextDepotTouch, float(Time()) + 0.5f - 0.2f);
}

TEST_F(DepotTreeTest, ObjectsThatLeaveTheWorldAreRemovedFromTheirParent) {
  Shoot(BeamKind::kExpand, Root());
  Settle();
  EntityVars& tools = *Named("tools");
  CBaseEntity::Instance(&tools)->m_vecHome = Vec3{0, -200, 5000};
  RunFor(60);
  EXPECT_EQ(Named("tools"), nullptr);
  // The root's list no longer holds it: a new expansion lays out all three again.
  DepotObjectParts* parts = depot_parts::Find(CBaseEntity::Instance(&Root()));
  int children = 0;
  parts->children.ForEachPointer([&](void*) { ++children; });
  EXPECT_EQ(children, 2);
}

TEST_F(DepotTreeTest, TheRootRunsInfoEveryThirtySecondsAndCatchesUpAfterAPause) {
  // Spawned at 0 and set up until 1: the first run is due at 30.
  RunFor(28.5);
  EXPECT_EQ(ServerCommands(), Strings{});
  RunFor(1.5);
  EXPECT_EQ(ServerCommands(), Strings{"info"});
  // Its next think comes at 126: the runs due at 60, 90 and 120 follow one a think.
  CBaseEntity::Instance(&Root())->m_pVars->nextthink = 126;
  Server().ClearLog();
  RunFor(127.8 - Time());
  EXPECT_EQ(ServerCommands(), (Strings{"info", "info", "info"}));
}

}  // namespace
}  // namespace wf_test
