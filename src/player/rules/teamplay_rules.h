// CTeamPlayRules: the multiplayer rules with teams. A player's team is the name of its player
// model; the server may limit the teams to a list. Teammates do not hurt each other unless
// friendly fire is on, killing one costs a point, and the frag limit counts team scores.
#pragma once

#include "player/rules/multiplay_rules.h"

constexpr int kMaxTeams = 32;
constexpr int kTeamListLength = 512;

class CTeamPlayRules : public CMultiplayerRules {
 public:
  CTeamPlayRules();

  int IsTeamPlay() override { return 1; }
  const char* GameDescription() override { return "WF Teamplay"; }
  void PlayerJoined(CBasePlayer* player) override;
  void SendGameMode(CBasePlayer* player) override;
  int DamageAllowed(CBasePlayer* player, CBaseEntity* attacker) override;
  int AutoaimAllowed(CBasePlayer* player, CBaseEntity* target) override;
  int ClientCommand(CBasePlayer* player, const char* command) override;
  void UserInfoChanged(CBasePlayer* player, char* info) override;
  int PointsForKill(CBasePlayer* attacker, CBasePlayer* victim) override;
  void PlayerKilled(CBasePlayer* victim, EntityVars* killer, EntityVars* inflictor) override;
  void ReportDeath(CBasePlayer* victim, EntityVars* killer, EntityVars* inflictor) override;
  const char* TeamOf(CBasePlayer* player) override;
  int RelationBetween(CBaseEntity* player, CBaseEntity* other) override;
  int TeamIndex(const char* team) override;
  const char* TeamName(int index) override;
  int IsValidTeam(const char* team) override;
  void ChangePlayerTeam(CBasePlayer* player, const char* team, int kill, int gib) override;
  const char* DefaultTeamFor(CBasePlayer* player) override;

 protected:
  // Counted by team scores.
  std::optional<int> FragsLeft(float frag_limit) override;
  void PublishRemaining(int frags_left, int time_left) override;

 private:
  // Rebuilds the team names from the list (and, without a limit, from the players' own teams)
  // and sums each team's frags.
  void RecountTeams();
  // The first of the teams with the fewest players; null without teams.
  const char* TeamWithFewestPlayers();

  int m_DisableDeathMessages = 0;  // set only while a team change kills the player
  int m_DisableDeathPenalty = 0;
  int m_teamLimit = 0;  // only the teams of the list may be joined
  char m_szTeamList[kTeamListLength] = {};
};
