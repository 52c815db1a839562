// Team play as its players see it: teams taken from player models and limited to the server's
// list, newcomers placed on the smaller team, refused and accepted team changes, friendly fire,
// and the frag limit counted by team.
#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include "engine/engine.h"
#include "player/game_rules.h"
#include "player/rules/game_over.h"
#include "tests/player_items/game_fixture.h"

namespace {

using items_test::GameFixture;

class TeamPlayTest : public GameFixture {
 protected:
  bool TeamPlay() override { return true; }
};

using ::testing::Contains;

#ifndef _WIN32
// An engine whose strings lie far above its string base, as they may on a 64-bit machine: their
// handles need more than 32 bits.
class FarStrings {
 public:
  // Swaps the engine's string allocator for one of its own as long as the object lives. The old
  // one is saved first, because both the destructor and Allocate go back to it.
  FarStrings() {
    saved_ = g_engine.AllocString;
    const auto base = reinterpret_cast<std::uintptr_t>(g_globals->string_base);
    // The wanted address is 2^36 bytes, or 64 GiB, past the string base, rounded down to a
    // multiple of 4096.
    void* hint =
        reinterpret_cast<void*>((base + (std::uintptr_t(1) << 36)) & ~std::uintptr_t(0xFFF));
    // Without MAP_FIXED the address is only a wish, and the system may put the block elsewhere.
    // The test therefore asks Far() before it relies on the distance.
    void* block = mmap(hint, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // If the mapping fails, block_ stays null, Allocate falls back to the engine, and Far()
    // reports false.
    if (block != MAP_FAILED) block_ = static_cast<char*>(block);
    g_engine.AllocString = &Allocate;
  }
  ~FarStrings() {
    g_engine.AllocString = saved_;
    // The block stays mapped: the level keeps its strings until the host goes.
  }
  FarStrings(const FarStrings&) = delete;
  FarStrings& operator=(const FarStrings&) = delete;
  // True when the distance does not survive a trip through int. At exactly 2^36 the lower 32 bits
  // are all 0, so the cut value would be 0 and differ from the real offset.
  static bool Far() {
    if (!block_) return false;
    const auto offset = std::intptr_t(reinterpret_cast<std::uintptr_t>(block_) -
                                      reinterpret_cast<std::uintptr_t>(g_globals->string_base));
    return offset != std::intptr_t(int(offset));
  }

 private:
  static constexpr std::size_t kSize = 1 << 20;
  // Hands out the block from front to back and frees nothing. The length includes the closing
  // zero. Text that no longer fits goes to the engine's own allocator, so a full block gives a
  // nearer handle and not a failure.
  static StringHandle Allocate(const char* text) {
    const std::size_t length = std::strlen(text) + 1;
    if (!block_ || used_ + length > kSize) return saved_(text);
    char* copy = block_ + used_;
    used_ += length;
    std::memcpy(copy, text, length);
    // A handle is the distance from the string base, so adding the base again gives back the
    // address of the copy. It is kept as wide as a pointer throughout.
    return StringHandle{std::intptr_t(reinterpret_cast<std::uintptr_t>(copy) -
                                      reinterpret_cast<std::uintptr_t>(g_globals->string_base))};
  }
  // These are static because the engine takes a plain function pointer, which leaves Allocate no
  // object to find its state through.
  static inline char* block_ = nullptr;
  static inline std::size_t used_ = 0;
  static inline StringHandle (*saved_)(const char*) = nullptr;
};

TEST_F(TeamPlayTest, AMapsOwnTeamsReplaceTheListWhateverTheWidthOfTheirHandle) {
  SetCvar("mp_teamoverride", "1");
  {
    // The far allocator is needed only while the map starts and its keys are stored. The checks
    // below run after it is gone and still read the far strings.
    FarStrings far;
    ASSERT_TRUE(FarStrings::Far());
    Host().StartEmptyMap("test", {{"mapteams", "red;blue"}});
  }
  EXPECT_EQ(g_pGameRules->TeamIndex("red"), 0);
  EXPECT_EQ(g_pGameRules->TeamIndex("blue"), 1);
  // The map's list takes the place of the server's and is not added to it, so a team from the old
  // list is unknown.
  EXPECT_EQ(g_pGameRules->TeamIndex("hgrunt"), -1);
}
#endif

TEST_F(TeamPlayTest, ModelsInTheListAreTeamsAndOthersJoinTheSmallerTeam) {
  ASSERT_TRUE(g_pGameRules->IsTeamPlay());
  EXPECT_STREQ(g_pGameRules->GameDescription(), "WF Teamplay");
  CBasePlayer& grunt = Join("grunt", "hgrunt");
  EXPECT_STREQ(grunt.TeamName(), "hgrunt");
  EXPECT_THAT(SaidTo(grunt.EntityIndex()), Contains("* you are on team 'hgrunt'\n"));

  CBasePlayer& gordon = Join("gordon", "gordon");
  // Gordon's model is not in the list. At that moment hgrunt has one player and scientist none, so
  // he goes to scientist.
  EXPECT_STREQ(gordon.TeamName(), "scientist");
  EXPECT_THAT(SaidTo(gordon.EntityIndex()), Contains("* assigned to team scientist\n"));
  // The player's own settings are rewritten to match the team, so the model no longer says gordon.
  EXPECT_EQ(InfoValue(gordon, "model"), "scientist");
  EXPECT_EQ(InfoValue(gordon, "team"), "scientist");

  // The newcomer is told every player's team, and everyone of its own.
  std::vector<std::vector<int>> told;
  for (const host::MessageRecord& message : MessagesNamed("TeamInfo")) {
    if (message.client == gordon.EntityIndex()) told.push_back(message.Integers());
  }
  EXPECT_THAT(told, Contains(std::vector<int>{grunt.EntityIndex()}));
  // Team names are compared without regard to case.
  EXPECT_EQ(g_pGameRules->TeamIndex("SCIENTIST"), 1);
  EXPECT_EQ(g_pGameRules->RelationBetween(&grunt, &gordon), GR_NOTTEAMMATE);
}

TEST_F(TeamPlayTest, AListOfOneNameLetsEveryModelBeATeam) {
  SetCvar("mp_teamlist", "solo");
  // The map is started again so that the rules are built with the new list.
  Host().StartEmptyMap("test");
  CBasePlayer& a = Join("a", "red");
  CBasePlayer& b = Join("b", "blue");
  EXPECT_STREQ(a.TeamName(), "red");
  EXPECT_STREQ(b.TeamName(), "blue");
  // With a single name there is nothing to choose between, so the list is dropped altogether: even
  // its own name is no team until somebody plays it, while any other name is valid.
  EXPECT_EQ(g_pGameRules->TeamIndex("solo"), -1);
  EXPECT_EQ(g_pGameRules->IsValidTeam("green"), 1);
}

TEST_F(TeamPlayTest, ADefaultTeamTakesEveryoneAndRefusesChanges) {
  SetCvar("mp_defaultteam", "1");
  CBasePlayer& a = Join("a", "scientist");
  // The first team of the list takes the player, although the model asked for the second.
  EXPECT_STREQ(a.TeamName(), "hgrunt");
  ClearRecords();
  ChangeModel(a, "scientist");
  EXPECT_STREQ(a.TeamName(), "hgrunt");
  // The refused change is also undone in the player's settings, or the model would disagree with
  // the team.
  EXPECT_EQ(InfoValue(a, "model"), "hgrunt");
  EXPECT_THAT(SaidTo(a.EntityIndex()), Contains("* Not allowed to change teams in this game!\n"));
}

TEST_F(TeamPlayTest, ChangingTeamKillsWithoutNoticeOrPenalty) {
  CBasePlayer& a = Join("alice", "hgrunt");
  ClearRecords();
  ChangeModel(a, "scientist");
  EXPECT_STREQ(a.TeamName(), "scientist");
  // The change kills the player, yet the checks below find no death counted, no frag lost and no
  // death message sent.
  EXPECT_EQ(a.m_pVars->deadflag != DEAD_NO, true);
  EXPECT_EQ(a.m_iDeathCount, 0);
  EXPECT_EQ(a.m_pVars->frags, 0);
  EXPECT_TRUE(MessagesNamed("DeathMsg").empty());
  // Index 0 belongs to no player, so this line goes to everyone and not to one client.
  EXPECT_THAT(SaidTo(0), Contains("* alice has changed to team 'scientist'\n"));
  EXPECT_TRUE(Logged(Tag(a) + " changed to team scientist\n"));

  // A model outside the list is put back and explained.
  ClearRecords();
  ChangeModel(a, "gordon");
  EXPECT_STREQ(a.TeamName(), "scientist");
  EXPECT_EQ(InfoValue(a, "model"), "scientist");
  // The whole list is compared, so the two lines must come in this order and with nothing else
  // said to the player.
  EXPECT_EQ(SaidTo(a.EntityIndex()),
            (std::vector<std::string>{"* Can't change team to 'gordon'\n",
                                      "* Server limits teams to 'hgrunt;scientist'\n"}));
}

TEST_F(TeamPlayTest, TeammatesAreSparedUnlessFriendlyFireIsOn) {
  CBasePlayer& a = Join("a", "hgrunt");
  CBasePlayer& b = Join("b", "hgrunt");
  float health = b.m_pVars->health;
  b.TakeDamage(a.m_pVars, a.m_pVars, 50, 0);
  // The 50 damage from a teammate is dropped entirely, not reduced.
  EXPECT_EQ(b.m_pVars->health, health);
  EXPECT_EQ(g_pGameRules->AutoaimAllowed(&a, &b), 0);

  // Takes effect at once, in the middle of the match and without a new map.
  SetCvar("mp_friendlyfire", "1");
  ClearRecords();
  Kill(b, a.m_pVars);
  // Killing a teammate costs the killer a point, and the death message says "teammate" where the
  // weapon's name would be.
  EXPECT_EQ(a.m_pVars->frags, -1);
  auto deaths = MessagesNamed("DeathMsg");
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0].Texts(), std::vector<std::string>{"teammate"});
}

TEST_F(TeamPlayTest, TheFragLimitCountsTeamScores) {
  SetCvar("mp_fraglimit", "2");
  CBasePlayer& a = Join("a", "hgrunt");
  CBasePlayer& b = Join("b", "hgrunt");
  CBasePlayer& c = Join("c", "scientist");
  CBasePlayer& d = Join("d", "scientist");
  Kill(c, a.m_pVars);
  RunFrames(1);
  // One kill gives hgrunt a team score of 1, which leaves 1 of the limit of 2.
  EXPECT_EQ(Cvar("mp_fragsleft"), 1);
  EXPECT_EQ(g_fGameOver, 0);
  // The second kill comes from the other grunt. Neither has more than 1 frag, but together the
  // team reaches 2, and that ends the match.
  Kill(d, b.m_pVars);
  RunFrames(1);
  EXPECT_EQ(g_fGameOver, 1);
}

TEST_F(TeamPlayTest, HostileModelsAreCutToTheTeamName) {
  std::string model(300, 'x');
  // Puts formatting directives at the front of a name of 300 characters. They have to come through
  // as plain text wherever the name is printed.
  model.replace(0, 4, "%s%n");
  CBasePlayer& a = Join("a", model);
  EXPECT_EQ(std::string(a.TeamName()), "hgrunt");  // not of the list: the first smallest team
  SetCvar("mp_teamlist", "");
  Host().StartEmptyMap("test");
  CBasePlayer& b = Join("b", model);
  // The name is cut to 15 characters: the 4 of the directives, unchanged, and 11 times x.
  EXPECT_EQ(std::string(b.TeamName()), model.substr(0, 15));
}

}  // namespace
