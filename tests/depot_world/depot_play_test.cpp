// Players with the beam weapons in hand: firing, lifting, two at once, beams that meet, a save
// in the middle of a walk, and a long session of expansions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "depot_world/beam_projectiles.h"
#include "depot_world/depot_object.h"
#include "player/items/player_item.h"
#include "tests/depot_world/depot_game_fixture.h"

namespace wf_test {
namespace {

using Strings = std::vector<std::string>;
constexpr int kAttack = 0x1;
constexpr int kAttack2 = 0x800;
constexpr int kTeBeamFollow = 22;
constexpr int kTeWorldDecal = 116;

class PlayTest : public DepotGameTest {
 protected:
  // The world's decals, so that a beam's mark on a wall shows.
  void StartMap() override {
    Host().Decals() = {"{shot1"};
    DepotGameTest::StartMap();
  }
  // The player stands 300 units along +x of the target, its gun level with the target's middle,
  // looking at it, with the weapon in hand.
  void StandBefore(CBasePlayer& player, EntityVars& target, const char* weapon) {
    ClientCommand(player.EntityIndex(), weapon);
    Vec3 middle = target.origin + (target.mins + target.maxs) * 0.5f;
    player.m_pVars->origin = middle + Vec3{300, 0, 0} - player.m_pVars->view_ofs;
    player.m_pVars->v_angle = Vec3{0, 180, 0};
    RunFor(1);  // the weapon is drawn
  }
  void Hold(CBasePlayer& player, int buttons) { player.m_pVars->button = buttons; }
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
  float z = Player().m_pVars->origin.z;
  // The button is taken back after each lift: it is pressed again for each try.
  Hold(Player(), kAttack2);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Player().m_pVars->origin.z, z + 100);
  EXPECT_EQ(FireSounds().size(), 0u);
  RunFor(5);
  Hold(Player(), kAttack2);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Player().m_pVars->origin.z, z + 100);
  RunFor(4.9);
  Hold(Player(), kAttack2);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Player().m_pVars->origin.z, z + 200);
  // The lift does not delay the primary fire, and a beam fired shortens the wait for the next
  // lift to its own half second.
  Hold(Player(), kAttack);
  RunFrames(1);
  EXPECT_EQ(FireSounds().size(), 1u);
  EXPECT_FLOAT_EQ(FireSounds()[0].volume, 0.4f);
  EXPECT_EQ(Trails(), Strings{"255 0 0 life 8 width 4 brightness 255 to 0"});
  Hold(Player(), 0);
  RunFor(0.5);
  Hold(Player(), kAttack2);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Player().m_pVars->origin.z, z + 300);
  Hold(Player(), 0);
}

TEST_F(PlayTest, ABeamFiredIntoAWallLeavesADecalAndGoes) {
  AddBox({-600, -100, 0}, {-580, 100, 600}, "wall");
  StandBefore(Player(), Root(), "weapon_short");
  Player().m_pVars->origin.z += 200;  // over the root, toward the wall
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
  // The walk goes on from the root.
  Server().ClearLog();
  RunFor(1);
  Player().m_flNextDepotTouch = 0;
  Shoot(BeamKind::kExpand, *roots[0]);
  Settle();
  EXPECT_EQ(Objects("object_depot").size(), 3u);
  EXPECT_EQ(roots[0]->origin, (Vec3{0, 0, 100}));
}

TEST_F(PlayTest, AThousandExpansionsLeaveNoGrowthBehind) {
  int slots = 0;
  int parts = 0;
  for (int cycle = 0; cycle < 500; ++cycle) {
    Shoot(BeamKind::kExpand, Root());
    RunFor(3.5);  // the depots come apart
    ASSERT_NE(Named("tools"), nullptr) << "cycle " << cycle;
    Shoot(BeamKind::kExpand, *Named("tools"));
    CoolDown();
    if (cycle == 1) {
      slots = UsedSlotCount();
      parts = depot_parts::Count();
    } else if (cycle > 1) {
      ASSERT_EQ(UsedSlotCount(), slots) << "cycle " << cycle;
      ASSERT_EQ(depot_parts::Count(), parts) << "cycle " << cycle;
    }
  }
  EXPECT_EQ(Server().Connections() >= 1000, true);
}

}  // namespace
}  // namespace wf_test
