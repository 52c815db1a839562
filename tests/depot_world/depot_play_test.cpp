// Players with the beam weapons in hand: firing, lifting, two at once, beams that meet, and a
// save in the middle of a walk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "depot_world/beam_projectiles.h"
#include "depot_world/depot_object.h"
#include "entity/temp_entity.h"
#include "player/items/player_item.h"
#include "tests/depot_world/depot_game_fixture.h"

namespace wf_test {
namespace {

using Strings = std::vector<std::string>;
constexpr int kAttack = 0x1;
constexpr int kAttack2 = 0x800;
constexpr float kStandHeight = 36;  // a player's origin above the floor
constexpr float kDegrees = 57.29578f;

class PlayTest : public DepotGameTest {
 protected:
  // The world's decals, so that a beam's mark on a wall shows.
  void StartMap() override {
    Host().Decals() = {"{shot1"};
    DepotGameTest::StartMap();
  }
  // The player stands on the floor 300 units along +x of the target, looking at the middle of
  // its box, with the weapon in hand.
  void StandBefore(CBasePlayer& player, EntityVars& target, const char* weapon) {
    ClientCommand(player.EntityIndex(), weapon);
    Vec3 middle = target.origin + (target.mins + target.maxs) * 0.5f;
    player.m_pVars->origin = Vec3{middle.x + 300, middle.y, kStandHeight};
    RunFor(1);  // the weapon is drawn, the player stands
    Aim(player, middle);
  }
  // The view of the client's command, toward a point.
  void Aim(CBasePlayer& player, Vec3 point) {
    Vec3 toward = point - (player.m_pVars->origin + player.m_pVars->view_ofs);
    float yaw = std::atan2(toward.y, toward.x) * kDegrees;
    float pitch = -std::atan2(toward.z, toward.Length2D()) * kDegrees;  // positive looks down
    Host().Client(player.EntityIndex()).command.view_angles = Vec3{pitch, yaw, 0};
    player.m_pVars->v_angle = Vec3{pitch, yaw, 0};
  }
  // The buttons of the client's command from the next frame on.
  void Hold(CBasePlayer& player, int buttons) {
    Host().Client(player.EntityIndex()).command.buttons = std::uint16_t(buttons);
  }
  std::vector<host::SoundRecord> FireSounds() {
    std::vector<host::SoundRecord> fired;
    for (const auto& s : Sounds()) {
      if (s.sample == "weapons/electro5.wav") fired.push_back(s);
    }
    return fired;
  }
  // The trail colours of the beams fired, in order.
  Strings Trails() {
    Strings trails;
    for (const host::MessageRecord& m : MessagesOfType(23)) {
      std::vector<int> v = m.Integers();
      if (v.empty() || v[0] != kTeBeamFollow) continue;
      trails.push_back(std::to_string(v[5]) + " " + std::to_string(v[6]) + " " +
                       std::to_string(v[7]) + " life " + std::to_string(v[3]) + " width " +
                       std::to_string(v[4]) + " brightness " + std::to_string(v[8]) + " to " +
                       std::to_string(m.destination));
    }
    return trails;
  }
};

TEST_F(PlayTest, HoldingFireShootsABeamEachHalfSecondWithoutAmmunition) {
  StandBefore(Player(), Root(), "weapon_short");
  // No ammunition named, so no clip is ever set: the HUD's clip is 0.
  ASSERT_NE(Player().m_pActiveItem, nullptr);
  EXPECT_EQ(Player().m_pActiveItem->AsWeapon()->m_iClip, 0);
  ClearRecords();
  Hold(Player(), kAttack);
  RunFor(1.05);
  Hold(Player(), 0);
  std::vector<host::SoundRecord> fired = FireSounds();
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0].channel, 1);
  EXPECT_FLOAT_EQ(fired[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(fired[0].attenuation, 0.8f);
  EXPECT_EQ(fired[0].pitch, 150);
  EXPECT_EQ(Trails(), (Strings{"0 0 255 life 8 width 4 brightness 255 to 0",
                               "0 0 255 life 8 width 4 brightness 255 to 0",
                               "0 0 255 life 8 width 4 brightness 255 to 0"}));
  // The secondary fire shares the half second.
  RunFor(0.6);
  ClearRecords();
  Hold(Player(), kAttack);
  RunFrames(1);
  Hold(Player(), kAttack2);
  RunFor(0.3);
  EXPECT_EQ(FireSounds().size(), 1u);
  RunFor(0.4);
  Hold(Player(), 0);
  ASSERT_EQ(FireSounds().size(), 2u);
  EXPECT_FLOAT_EQ(FireSounds()[1].volume, 0.3f);
  EXPECT_EQ(Trails().back(), "0 255 0 life 8 width 4 brightness 255 to 0");
}

TEST_F(PlayTest, TheExpandWeaponFiresRedBeamsAndLiftsOnceEachTenSeconds) {
  StandBefore(Player(), Root(), "weapon_expand");
  ClearRecords();
  const float floor = Player().m_pVars->origin.z;
  // The lift happens in the player's think, after its movement: it shows at the frame's end,
  // and the player falls back afterwards. The button is taken back after each lift.
  auto lift = [&] {
    Hold(Player(), kAttack2);
    RunFrames(1);
    Hold(Player(), 0);
    float height = Player().m_pVars->origin.z - floor;
    RunFor(2);
    return height;
  };
  EXPECT_FLOAT_EQ(lift(), 100);
  EXPECT_EQ(FireSounds().size(), 0u);
  RunFor(3);
  EXPECT_LT(lift(), 100);  // 5 s after the first: nothing
  RunFor(2.9);
  EXPECT_FLOAT_EQ(lift(), 100);  // 10 s after it
  // The lift does not delay the primary fire, and a beam fired shortens the wait for the next
  // lift to its own half second.
  Hold(Player(), kAttack);
  RunFrames(1);
  Hold(Player(), 0);
  EXPECT_EQ(FireSounds().size(), 1u);
  EXPECT_FLOAT_EQ(FireSounds()[0].volume, 0.4f);
  EXPECT_EQ(Trails(), Strings{"255 0 0 life 8 width 4 brightness 255 to 0"});
  RunFor(0.5);
  EXPECT_FLOAT_EQ(lift(), 100);
}

TEST_F(PlayTest, ABeamFiredIntoAWallLeavesADecalAndGoes) {
  AddBox({-600, -100, 0}, {-580, 100, 600}, "wall");
  StandBefore(Player(), Root(), "weapon_short");
  Aim(Player(), Vec3{-600, 0, 300});  // over the root, at the wall
  ClearRecords();
  Hold(Player(), kAttack);
  RunFrames(1);
  Hold(Player(), 0);
  RunFor(1);
  bool decal = false;
  for (const host::MessageRecord& m : MessagesOfType(23)) {
    if (!m.Integers().empty() && m.Integers()[0] == kTeWorldDecal) decal = true;
  }
  EXPECT_TRUE(decal);
  EXPECT_EQ(Objects("proj_short").size(), 0u);
}

TEST_F(PlayTest, TwoPlayersShootingAtOnceEachSeeTheirOwnName) {
  Shoot(BeamKind::kExpand, Root());
  Settle();
  CBasePlayer& second = JoinPlayer("runner");
  StandBefore(Player(), *Named("depot"), "weapon_short");
  StandBefore(second, *Named("archive"), "weapon_short");
  ClearRecords();
  Hold(Player(), kAttack);
  Hold(second, kAttack);
  RunFrames(2);
  Hold(Player(), 0);
  Hold(second, 0);
  std::vector<HudText> texts = HudTexts();
  ASSERT_EQ(texts.size(), 2u);
  for (const HudText& t : texts) {
    EXPECT_EQ(t.text, t.client == Player().EntityIndex() ? "depot" : "archive");
  }
  EXPECT_GT(Player().m_flNextDepotTouch, float(Time()));
  EXPECT_GT(second.m_flNextDepotTouch, float(Time()));
}

TEST_F(PlayTest, BeamsThatMeetBothGoWithoutEndlessTouches) {
  UTIL_ComputeBasisVectors(Vec3{0, 0, 0});
  CShortBeam::Shoot(Vec3{500, 500, 50}, Vec3{0, 0, 0}, &Player());
  UTIL_ComputeBasisVectors(Vec3{0, 180, 0});
  CLongBeam::Shoot(Vec3{700, 500, 50}, Vec3{0, 180, 0}, &Player());
  RunFrames(2);
  EXPECT_EQ(Objects("proj_short").size(), 0u);
  EXPECT_EQ(Objects("proj_long").size(), 0u);
  EXPECT_EQ(HudTexts().size(), 0u);
}

TEST_F(PlayTest, ASaveInMidWalkLoadsWithTheRootAloneWhereItStood) {
  Shoot(BeamKind::kExpand, Root());
  Settle();
  CoolDown();
  Shoot(BeamKind::kExpand, *Named("depot"));
  Settle();
  ASSERT_EQ(Root().origin.z, 200);
  SaveAndRestore();
  EXPECT_EQ(Objects("object_depot").size(), 0u);
  EXPECT_EQ(Objects("object_dir").size(), 0u);
  std::vector<EntityVars*> roots = Objects("object_info");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->origin, Vec3{});
  EXPECT_EQ(depot_parts::Count(), 1);
  // The walk goes on from the root, which has no missed runs of "info" to catch up on.
  Server().ClearLog();
  RunFor(1);
  EXPECT_EQ(ServerCommands(), Strings{});
  Player().m_flNextDepotTouch = 0;
  Shoot(BeamKind::kExpand, *roots[0]);
  Settle();
  EXPECT_EQ(Objects("object_depot").size(), 3u);
  EXPECT_EQ(roots[0]->origin, (Vec3{0, 0, 100}));
}

}  // namespace
}  // namespace wf_test
