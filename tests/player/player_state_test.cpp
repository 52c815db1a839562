// The player's numbers: armour and damage, points, ammunition and what the HUD shows of them,
// the single-player rules' fall damage and skill level, and the impulses.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "monsters/sound_list.h"
#include "player/game_rules.h"
#include "player/items/item_info.h"
#include "player/skill_data.h"
#include "tests/player/player_fixture.h"
#include "tests/support/saved_fields.h"

namespace {

using host::MessageRecord;

class PlayerStateTest : public player_test::PlayerFixture {
 protected:
  CBasePlayer& Alice() {
    if (!m_alice) m_alice = &Join("alice");
    return *m_alice;
  }
  void Impulse(int impulse) {
    // Impulses wait while a weapon is drawn or put away (the crowbar, for the weapon given last).
    while (Alice().m_flNextAttack > Time()) RunFrames(1);
    Alice().m_pVars->impulse = impulse;
    RunFrames(1);
  }

 private:
  CBasePlayer* m_alice = nullptr;
};

// A player whose suit speaks: a sentence file and the suit's volume up. The file's first
// sentence is number 0, which the suit's queue cannot hold (0 marks an empty slot).
class SuitSpeechTest : public PlayerStateTest {
 protected:
  void StartMap() override {
    WriteGameFile("sound/sentences.txt",
                  "HEV_Z0 z\nHEV_A0 a\nHEV_B0 b\nHEV_C0 c\nHEV_D0 d\nHEV_E0 e\n");
    SetCvar("suitvolume", "1");
    PlayerStateTest::StartMap();
  }
  // What the suit said, as the engine's sentence samples, and when.
  std::vector<std::pair<std::string, double>> Spoken() {
    std::vector<std::pair<std::string, double>> spoken;
    for (const host::SoundRecord& sound : Sounds()) {
      if (sound.channel == CHAN_STATIC && sound.sample.starts_with("!"))
        spoken.emplace_back(sound.sample, sound.time);
    }
    return spoken;
  }
};

class CheatingPlayerTest : public PlayerStateTest {
 protected:
  wf_test::Keys MapCvars() override { return {{"sv_cheats", "1"}}; }
};

// A hundred frames a second: a shot's noise and flash must still wear off.
class FastFramesTest : public PlayerStateTest {
 protected:
  host::HostOptions Options() override {
    host::HostOptions options = PlayerStateTest::Options();
    options.frame_time = 0.01f;
    return options;
  }
};

TEST_F(FastFramesTest, AShotsVolumeAndFlashWearOffByTheWholeDecayOfEachFrame) {
  CBasePlayer& alice = Alice();
  RunFrames(5);
  CSound* record = ClientSoundRecord(&alice);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->m_iRadius, 0);  // standing still
  alice.m_iWeaponVolume = 600;
  alice.m_iWeaponFlash = 256;
  RunFrames(10);
  // Each frame truncates 600 - 2.5 and 256 - 2.56 afresh: 3 less a frame for both. The record
  // takes the volume at once, then follows it down: 573.5 at the tenth frame, truncated.
  EXPECT_EQ(alice.m_iWeaponVolume, 570);
  EXPECT_EQ(alice.m_iWeaponFlash, 226);
  EXPECT_EQ(record->m_iRadius, 573);
}

TEST_F(PlayerStateTest, ArmourTakesItsShareExceptOfFallsAndDrowning) {
  struct Case {
    float armour;
    float damage;
    int bits;
    float health_after;
    float armour_after;
  };
  const Case cases[] = {
      {100, 100, 0, 80, 60},     // 20 reaches health, 80 x 0.5 armour used
      {30, 100, 0, 60, 0},       // 80 x 0.5 = 40 is more than 30: 100 - 30 / 0.5 reaches
      {50, 10, 0x20, 90, 50},    // a fall
      {50, 10, 0x4000, 90, 50},  // drowning
      {0, 30, 0, 70, 0},
  };
  for (const Case& c : cases) {
    CBasePlayer& alice = Alice();
    alice.m_pVars->health = 100;
    alice.m_pVars->armorvalue = c.armour;
    alice.TakeDamage(&World(), &World(), c.damage, c.bits);
    EXPECT_FLOAT_EQ(alice.m_pVars->health, c.health_after) << c.armour << " " << c.damage;
    EXPECT_FLOAT_EQ(alice.m_pVars->armorvalue, c.armour_after) << c.armour << " " << c.damage;
  }
  // Nobody in particular: a missing attacker is the world.
  Alice().m_pVars->armorvalue = 0;
  Alice().m_pVars->health = 100;
  Alice().TakeDamage(nullptr, nullptr, 5, 0);
  EXPECT_FLOAT_EQ(Alice().m_pVars->health, 95);
}

TEST_F(PlayerStateTest, FallDamageOfTheSinglePlayerRules) {
  CBasePlayer& alice = Alice();
  alice.m_flFallVelocity = 700;
  EXPECT_NEAR(g_pGameRules->FallDamage(&alice), 27.027027f, 1e-4);
  EXPECT_FLOAT_EQ(alice.m_flFallVelocity, 120);
}

TEST_F(PlayerStateTest, LandingHardHurtsExceptInWater) {
  // In frames of 0.05 s under gravity 800 a fall from rest gains 40 units per second a frame and
  // drops 225 units in 15 frames: from 240 units up it lands in the 16th at 600.
  Host().SetFrameTime(0.05f);
  AddWater({400, -100, 0}, {600, 100, 16});  // a pool too shallow to swim in
  CBasePlayer& alice = Alice();
  EntityVars& v = *alice.m_pVars;
  // Frames until the landing: the next frame's HUD update clears the damage bits again.
  auto fall_from_above = [&](float x) {
    v.origin = Vec3{x, 32, 36 + 240};  // as a teleporter leaves it: in the air, at rest
    v.flags &= ~0x200;
    for (int frame = 0; frame < 40 && !(v.flags & 0x200); ++frame) RunFrames(1);
    EXPECT_TRUE(v.flags & 0x200);
    EXPECT_EQ(alice.m_flFallVelocity, 0);
  };
  fall_from_above(64);
  // (600 - 580) x 0.22522523 = 4.5 damage, dealt as whole points by the world with the fall bit.
  EXPECT_FLOAT_EQ(v.health, 96);
  EXPECT_TRUE(alice.m_bitsDamageType & 0x20);

  fall_from_above(500);
  EXPECT_EQ(v.watertype, -3);
  EXPECT_FLOAT_EQ(v.health, 96);
  EXPECT_FALSE(alice.m_bitsDamageType & 0x20);
}

TEST_F(PlayerStateTest, DrowningHurtsMoreEachSecondAndBreathGivesItBack) {
  AddWater({-200, -200, 0}, {200, 200, 200});  // deep water over the start
  CBasePlayer& alice = Alice();
  EntityVars& v = *alice.m_pVars;
  RunFor(11.95);  // 12 s of air from the spawn
  EXPECT_EQ(v.waterlevel, 3);
  EXPECT_FLOAT_EQ(v.health, 100);
  std::vector<float> health;
  for (int second = 0; second < 4; ++second) {
    RunFor(1.0);
    health.push_back(v.health);
  }
  EXPECT_EQ(health, (std::vector<float>{97, 93, 88, 83}));
  EXPECT_EQ(alice.m_idrowndmg, 17);

  v.origin = Vec3{600, 32, 37};  // carried out onto dry floor
  RunFor(9.0);
  EXPECT_EQ(v.waterlevel, 0);
  EXPECT_FLOAT_EQ(v.health, 100);  // 10 back on each 2-second tick, up to what was lost
  EXPECT_EQ(alice.m_idrownrestored, 17);
}

TEST_F(PlayerStateTest, RestoredDrowningCountsAtTheIntegerLimitsNeitherWrapNorStopTheRecovery) {
  AddWater({-200, -200, 0}, {200, 200, 200});
  CBasePlayer& alice = Alice();
  EntityVars& v = *alice.m_pVars;
  RunFor(11.95);
  alice.m_idrowndmg = INT_MAX;  // as save data can hold it
  RunFor(1.0);
  EXPECT_FLOAT_EQ(v.health, 97);
  EXPECT_EQ(alice.m_idrowndmg, INT_MAX);  // saturated, not wrapped below what was restored

  alice.m_idrownrestored = INT_MIN;
  v.origin = Vec3{600, 32, 37};
  RunFor(9.0);
  EXPECT_FLOAT_EQ(v.health, 100);  // still 10 back a tick
  EXPECT_GT(alice.m_idrownrestored, INT_MIN);
}

TEST_F(PlayerStateTest, RestoredWeaponVolumeAndFlashAtTheLowestIntegerStayThere) {
  CBasePlayer& alice = Alice();
  RunFrames(1);
  alice.m_iWeaponVolume = INT_MIN;  // as save data can hold them
  alice.m_iWeaponFlash = INT_MIN;
  RunFrames(2);
  EXPECT_EQ(alice.m_iWeaponVolume, INT_MIN);
  EXPECT_EQ(alice.m_iWeaponFlash, 0);
}

TEST_F(PlayerStateTest, PoisonHurtsOnSixTicksUnlessAnAntidoteEndsItOnTheThird) {
  CBasePlayer& alice = Alice();
  EntityVars& v = *alice.m_pVars;
  // Two points a tick: six ticks in all, or three when the antidote cuts it short.
  for (const auto& [antidotes, health] : {std::pair{0, 88.0f}, std::pair{1, 94.0f}}) {
    v.health = 100;
    alice.m_rgItems[kItemAntidote] = antidotes;
    alice.m_bitsDamageType |= kDamagePoison;
    alice.m_tbdPrev = float(Time());
    RunFor(30.0);
    EXPECT_FLOAT_EQ(v.health, health) << antidotes;
    EXPECT_EQ(alice.m_bitsDamageType & kDamagePoison, 0) << antidotes;
    EXPECT_EQ(alice.m_rgItems[kItemAntidote], 0) << antidotes;
  }
}

TEST_F(PlayerStateTest, SkillLevelIsTheWholeSkillWithinOneToThree) {
  const std::pair<const char*, int> cases[] = {{"0", 1}, {"-2", 1}, {"2", 2}, {"3.9", 3}, {"7", 3}};
  for (const auto& [skill, level] : cases) {
    SetCvar("skill", skill);
    g_pGameRules->LoadSkillSettings();
    EXPECT_EQ(gSkillData.iSkillLevel, level) << skill;
    EXPECT_TRUE(ConsoleHas("\nGAME SKILL LEVEL:" + std::to_string(level) + "\n"));
  }
  EXPECT_FLOAT_EQ(gSkillData.plr_hornet_damage, 7);
}

TEST_F(PlayerStateTest, PointsNeverGoBelowZeroUnlessAllowed) {
  CBasePlayer& alice = Alice();
  alice.m_pVars->frags = 3;
  ClearRecords();
  alice.AddPoints(-5, 0);
  EXPECT_EQ(alice.m_pVars->frags, 0);
  std::vector<MessageRecord> scores = MessagesNamed("ScoreInfo");
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].destination, kMsgAll);
  EXPECT_EQ(scores[0].Integers(), (std::vector<int>{alice.EntityIndex(), 0, 0}));

  alice.m_pVars->frags = -1;
  ClearRecords();
  alice.AddPoints(-5, 0);
  EXPECT_EQ(alice.m_pVars->frags, -1);
  EXPECT_TRUE(MessagesNamed("ScoreInfo").empty());
  alice.AddPoints(-5, 1);
  EXPECT_EQ(alice.m_pVars->frags, -6);
}

TEST_F(PlayerStateTest, AmmunitionIsGivenUpToItsMaximumAndShownWithinAByte) {
  RegisterAmmoName("9mm");
  const int index = AmmoIndexByName("9mm");
  ASSERT_GT(index, 0);
  CBasePlayer& alice = Alice();
  const int me = alice.EntityIndex();
  alice.m_rgAmmo[index] = 240;
  ClearRecords();
  EXPECT_EQ(alice.GiveAmmo(50, "9mm", 250), index);
  EXPECT_EQ(alice.m_rgAmmo[index], 250);
  EXPECT_EQ(Sent("AmmoPickup", me).at(0).Integers(), (std::vector<int>{index, 10}));
  ClearRecords();
  EXPECT_EQ(alice.GiveAmmo(50, "9mm", 250), -1);    // full
  EXPECT_EQ(alice.GiveAmmo(50, "gluons", 50), -1);  // no weapon uses it
  EXPECT_EQ(alice.GiveAmmo(50, nullptr, 50), -1);
  EXPECT_TRUE(Sent("AmmoPickup", me).empty());

  // A restored stock below nothing counts as none.
  for (const auto& [held, after] : {std::pair{INT_MIN, 50}, std::pair{-7, 50}}) {
    alice.m_rgAmmo[index] = held;
    EXPECT_EQ(alice.GiveAmmo(50, "9mm", 250), index) << held;
    EXPECT_EQ(alice.m_rgAmmo[index], after) << held;
  }

  alice.m_rgAmmo[index] = 300;
  alice.m_pVars->health = 150;
  RunFrames(1);
  EXPECT_EQ(Sent("AmmoX", me).back().Integers(), (std::vector<int>{index, 254}));
  EXPECT_EQ(Sent("Health", me).back().Integers(), std::vector<int>{150});
}

TEST_F(PlayerStateTest, FractionalArmourIsNotSentAgainEveryFrame) {
  CBasePlayer& alice = Alice();
  const int me = alice.EntityIndex();
  alice.m_pVars->armorvalue = 12.6f;
  RunFrames(1);
  EXPECT_EQ(Sent("Battery", me).back().Integers(), std::vector<int>{12});
  ClearRecords();
  RunFrames(3);
  EXPECT_TRUE(Sent("Battery", me).empty());
}

// Save data can give a player numbers far past any whole number; the HUD gets the largest one
// instead of a conversion that has no defined result.
TEST_F(PlayerStateTest, HealthAndArmourPastTheIntegerRangeAfterARestoreAreSentSaturated) {
  const int me = Alice().EntityIndex();
  RunFrames(1);
  host::SavedGame game = Host().SaveGame();
  ASSERT_TRUE(wf_test::SetSavedField(game.current, me, "health", std::vector<float>{4e11f}));
  ASSERT_TRUE(wf_test::SetSavedField(game.current, me, "max_health", std::vector<float>{4e11f}));
  ASSERT_TRUE(Host().LoadGame(game)) << Host().Error();
  auto& alice = *static_cast<CBasePlayer*>(CBaseEntity::Instance(Host().SlotAt(me)));
  alice.m_pVars->armorvalue = -3e10f;
  ClearRecords();
  RunFrames(2);
  EXPECT_EQ(alice.m_iHealthSent, 2147483647);
  EXPECT_EQ(alice.m_iArmorSent, -2147483647 - 1);
  EXPECT_EQ(Sent("Health", me).size(), 1u);
  EXPECT_EQ(Sent("Battery", me).size(), 1u);
}

TEST_F(PlayerStateTest, LogoImpulseRegistersThenForgetsItsMessage) {
  const int me = Alice().EntityIndex();
  ClearRecords();
  Impulse(99);
  Impulse(99);
  Impulse(99);
  std::vector<MessageRecord> logos = Sent("Logo", me);
  ASSERT_EQ(logos.size(), 3u);
  EXPECT_EQ(logos[0].Integers(), std::vector<int>{1});
  EXPECT_EQ(logos[1].Integers(), std::vector<int>{0});
  EXPECT_EQ(logos[2].Integers(), std::vector<int>{1});
  EXPECT_EQ(Alice().m_pVars->impulse, 0);
}

TEST_F(PlayerStateTest, SprayingNeedsAWallWithinReach) {
  CBasePlayer& alice = Alice();
  SetCvar("decalfrequency", "30");
  AddBox({264, -100, 0}, {280, 100, 200}, "wall");  // 200 units ahead of the eye
  Impulse(201);
  EXPECT_FALSE(Played("player/sprayer.wav"));
  EXPECT_EQ(alice.m_flNextSprayTime, 0);

  AddBox({164, -100, 0}, {180, 100, 200}, "wall");  // 100 units ahead
  Impulse(201);
  EXPECT_TRUE(Played("player/sprayer.wav"));
  EXPECT_NEAR(alice.m_flNextSprayTime, Time() + 30, 0.2);
}

TEST_F(PlayerStateTest, FlashlightImpulseTogglesTheLightAndItsBattery) {
  CBasePlayer& alice = Alice();
  const int me = alice.EntityIndex();
  RunFor(1.0);
  ClearRecords();
  Impulse(100);
  EXPECT_TRUE(alice.m_pVars->effects & 8);
  EXPECT_EQ(Sent("Flashlight", me).at(0).Integers(), (std::vector<int>{1, 100}));
  EXPECT_TRUE(Played("items/flashlight1.wav"));
  RunFor(2.4);  // one percent every 1.2 s
  EXPECT_EQ(alice.m_iFlashBattery, 98);
  Impulse(100);
  EXPECT_FALSE(alice.m_pVars->effects & 8);
  EXPECT_EQ(Sent("Flashlight", me).back().Integers(), (std::vector<int>{0, 98}));
}

TEST_F(PlayerStateTest, FullHudResendAndCheatsThatNeedPermission) {
  CBasePlayer& alice = Alice();
  const int me = alice.EntityIndex();
  RunFor(3.0);
  ClearRecords();
  Impulse(204);
  for (const char* name : {"Health", "Battery", "Train", "WeaponList", "CurWeapon"})
    EXPECT_FALSE(Sent(name, me).empty()) << name;

  ClearRecords();
  Impulse(105);  // silence, a cheat
  EXPECT_EQ(alice.m_fSilent, 0);
  Impulse(101);
  EXPECT_EQ(ConsoleText(kConsoleNotice), "");
}

TEST_F(CheatingPlayerTest, SilenceCheatTogglesWithItsNotice) {
  Impulse(105);
  EXPECT_EQ(Alice().m_fSilent, 1);
  EXPECT_TRUE(ConsoleHas("Player is silent\n", kConsoleNotice));
  Impulse(105);
  EXPECT_EQ(Alice().m_fSilent, 0);
  EXPECT_TRUE(ConsoleHas("Player is audible\n", kConsoleNotice));
  // Without a node graph the nearest node is -1: it is printed, nothing is drawn.
  Impulse(199);
  EXPECT_TRUE(ConsoleHas("-1\n", kConsoleNotice));
}

TEST_F(SuitSpeechTest, QueuedSentencesAreSpokenThreeAndAHalfSecondsApart) {
  CBasePlayer& alice = Alice();
  RunFrames(1);
  alice.QueueSuitSpeech(nullptr, false, 0);
  ClearRecords();
  const double queued = Time();
  alice.QueueSuitSpeech("!HEV_A0", false, 0);
  alice.QueueSuitSpeech("!HEV_B0", false, 0);
  RunFor(8.0);
  const auto spoken = Spoken();
  ASSERT_EQ(spoken.size(), 2u);
  EXPECT_EQ(spoken[0].first, "!1");
  EXPECT_EQ(spoken[1].first, "!2");
  EXPECT_NEAR(spoken[0].second - queued, 0.1, 0.1);
  EXPECT_NEAR(spoken[1].second - spoken[0].second, 3.5, 0.1);
}

// Save data can put the suit's next slot anywhere; the queue still takes and speaks sentences
// in its four slots.
TEST_F(SuitSpeechTest, ARestoredNextSlotOutsideTheQueueStillQueuesAndSpeaks) {
  const int me = Alice().EntityIndex();
  RunFrames(1);
  Alice().QueueSuitSpeech(nullptr, false, 0);
  Alice().m_iSuitPlayNext = 1;
  for (int next : {-7, 1000003, INT32_MIN}) {
    SCOPED_TRACE(next);
    host::SavedGame game = Host().SaveGame();
    ASSERT_TRUE(
        wf_test::SetSavedField(game.current, me, "m_iSuitPlayNext", std::vector<int>{next}));
    ASSERT_TRUE(Host().LoadGame(game)) << Host().Error();
    auto& alice = *static_cast<CBasePlayer*>(CBaseEntity::Instance(Host().SlotAt(me)));
    ClearRecords();
    alice.QueueSuitSpeech("!HEV_A0", false, 0);
    RunFor(4.0);  // past the pause after the sentence, for the next round
    const auto spoken = Spoken();
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].first, "!1");
    alice.m_iSuitPlayNext = 1;  // saved again only when it is not 0
  }
}

TEST_F(SuitSpeechTest, AFifthSentenceQueuedBeforeAnyIsSpokenOverwritesTheFirst) {
  CBasePlayer& alice = Alice();
  RunFrames(1);
  alice.QueueSuitSpeech(nullptr, false, 0);
  ClearRecords();
  for (const char* name : {"!HEV_A0", "!HEV_B0", "!HEV_C0", "!HEV_D0", "!HEV_E0"})
    alice.QueueSuitSpeech(name, false, 0);
  RunFor(20.0);
  std::vector<std::string> samples;
  for (const auto& [sample, time] : Spoken()) samples.push_back(sample);
  EXPECT_EQ(samples, (std::vector<std::string>{"!2", "!3", "!4", "!5"}));
}

}  // namespace
