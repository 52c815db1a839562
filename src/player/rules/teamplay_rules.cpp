/*
 * Runs team matches on top of the free-for-all rules, taking the player's model name as the team.
 * One file-wide table holds the team names and scores; it is rebuilt whole, from the configured
 * list and the players' frags, when someone joins, dies or changes team, and the frag limit and
 * team lookups read it in between. Joins and accepted model changes go through the same routine,
 * which stores the team, rewrites the client's info keys and tells all clients. While that routine
 * kills a player, two flags silence the death handlers, so its caller has to recount afterwards.
 */
#include "player/rules/teamplay_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "entity/base_entity.h"
#include "entity/saturating_int.h"
#include "entity/text_compare.h"
#include "entity/util.h"
#include "entity/world.h"
#include "player/hud_messages.h"
#include "player/player.h"
#include "player/rules_factory.h"

namespace {

constexpr float kTeamChangeDamage = 900;
constexpr int kDamageNeverGib = 0x1000;
constexpr std::size_t kTextLength = 256;  // chat and info texts, client names included

// The teams of the match, rebuilt by every recount; reset by each team-play rules object.
struct TeamTable {
  // Only the first count entries mean anything: a recount sets count back to 0 and leaves old
  // names behind it. Without a team limit the order follows the client slots, so an index may name
  // another team after the next recount.
  char names[kMaxTeams][kTeamNameLength] = {};
  int scores[kMaxTeams] = {};
  int count = 0;
};
TeamTable g_teams;

// The frags and seconds left as last published by the team-play rules.
int g_teamFragsPublished = 0;
int g_teamTimePublished = 0;

const char* ModelOf(CBasePlayer* player) {
  const char* model = g_engine.InfoValueForKey(g_engine.GetInfoBuffer(player->Slot()), "model");
  return model ? model : "";
}

void SetTeamInfoKeys(CBasePlayer* player, char* info, const char* team) {
  int index = player->EntityIndex();
  g_engine.SetClientInfoValue(index, info, "model", team);
  g_engine.SetClientInfoValue(index, info, "team", team);
}

// Does not look for empty or duplicate names, so callers do that first. A team beyond the 32nd is
// dropped without notice.
void AddTeam(const char* name) {
  if (g_teams.count >= kMaxTeams) return;
  UTIL_CopyCut(g_teams.names[g_teams.count], name);
  g_teams.scores[g_teams.count] = 0;
  ++g_teams.count;
}

}  // namespace

CTeamPlayRules::CTeamPlayRules() {
  m_DisableDeathMessages = 0;
  m_DisableDeathPenalty = 0;
  g_teams = TeamTable{};

  const char* list = g_engine.CvarString("mp_teamlist");
  UTIL_CopyCut(m_szTeamList, list);
  // A map may name its own teams.
  const StringHandle map_teams = WorldMapTeams();
  if (map_teams && g_engine.CvarFloat("mp_teamoverride") != 0 && *Text(map_teams)) {
    UTIL_CopyCut(m_szTeamList, Text(map_teams));
  }
  // Provisional: RecountTeams clears the limit again when the list holds fewer than two different
  // teams, and only a new rules object sets it back.
  m_teamLimit = m_szTeamList[0] != 0 ? 1 : 0;
  RecountTeams();
}

void CTeamPlayRules::RecountTeams() {
  g_teams.count = 0;
  char list[kTeamListLength];
  UTIL_CopyCut(list, m_szTeamList);
  // Cuts the copy in place at each semicolon. "red;;blue;Red" gives red and blue: the empty part
  // is skipped, and Red matches red because TeamIndex ignores case. The member list stays whole
  // for the next recount.
  for (char* part = list; part && *part;) {
    char* separator = std::strchr(part, ';');
    if (separator) *separator = 0;
    if (*part && TeamIndex(part) == -1) AddTeam(part);
    part = separator ? separator + 1 : nullptr;
  }
  if (g_teams.count < 2) {
    g_teams.count = 0;
    m_teamLimit = 0;
  }

  for (int& score : g_teams.scores) score = 0;
  for (int i = 1; i <= g_globals->max_clients; ++i) {
    CBasePlayer* player = PlayerInClientSlot(i);
    if (!player) continue;
    const char* team = player->TeamName();
    // A player that has no team yet makes none.
    if (!*team) continue;
    int index = TeamIndex(team);
    // Without a limit, the first player met with a new name creates the team. Under a limit, a
    // player whose team is not on the list adds to no score.
    if (index < 0 && !m_teamLimit && g_teams.count < kMaxTeams) {
      index = g_teams.count;
      AddTeam(team);
    }
    if (index >= 0) {
      // Added in 64 bits, because a sum of two ints could overflow, which is undefined, before the
      // narrowing sees it.
      const std::int64_t score =
          std::int64_t(g_teams.scores[index]) + SaturatingInt(player->m_pVars->frags);
      g_teams.scores[index] = SaturatingNarrow(score);
    }
  }
}

const char* CTeamPlayRules::TeamWithFewestPlayers() {
  int members[kMaxTeams] = {};
  for (int i = 1; i <= g_globals->max_clients; ++i) {
    CBasePlayer* player = PlayerInClientSlot(i);
    if (!player) continue;
    int index = TeamIndex(player->TeamName());
    if (index >= 0) ++members[index];
  }
  const char* fewest = nullptr;
  int least = kMaxTeams;
  for (int i = 0; i < g_teams.count; ++i) {
    // Strictly less keeps the earliest team on a tie: with 3, 2 and 2 members the second team is
    // chosen.
    if (members[i] < least) {
      least = members[i];
      fewest = g_teams.names[i];
    }
  }
  return fewest;
}

// Takes the first team when mp_defaultteam is on, else the player's own model if it is a valid
// team, else the team with the fewest players. With the list "red;blue" and the model "robot" the
// last case applies. The returned pointer leads into the player, so it follows later team changes.
const char* CTeamPlayRules::DefaultTeamFor(CBasePlayer* player) {
  UTIL_CopyCut(player->m_szTeam, ModelOf(player));
  RecountTeams();

  const bool default_team = g_engine.CvarFloat("mp_defaultteam") != 0;
  char chosen[kTeamNameLength];
  UTIL_CopyCut(chosen, player->m_szTeam);
  // The empty name is tested on its own because IsValidTeam accepts anything while there is no
  // limit.
  if (chosen[0] && IsValidTeam(chosen)) {
    if (default_team) UTIL_CopyCut(chosen, g_teams.names[0]);
  } else if (default_team) {
    UTIL_CopyCut(chosen, g_teams.names[0]);
  } else {
    UTIL_CopyCut(chosen, TeamWithFewestPlayers());
  }
  UTIL_CopyCut(player->m_szTeam, chosen);
  return player->m_szTeam;
}

void CTeamPlayRules::PlayerJoined(CBasePlayer* player) {
  DefaultTeamFor(player);
  CMultiplayerRules::PlayerJoined(player);
  RecountTeams();

  char model[kTeamNameLength];
  // Read before ChangePlayerTeam overwrites this key with the team; afterwards the two names would
  // no longer show whether the team was assigned.
  UTIL_CopyCut(model, ModelOf(player));
  char team[kTeamNameLength];
  UTIL_CopyCut(team, player->m_szTeam);
  char text[kTextLength];
  if (std::strcmp(model, team) != 0) {
    std::snprintf(text, sizeof text, "* assigned to team %s\n", team);
  } else {
    std::snprintf(text, sizeof text, "* you are on team '%s'\n", team);
  }
  ChangePlayerTeam(player, team, 0, 0);
  UTIL_SendSayText(text, player);
  RecountTeams();

  MessageTo to_player = MessageTo::One(player->Slot());
  for (int i = 1; i <= g_globals->max_clients; ++i) {
    CBasePlayer* other = PlayerInClientSlot(i);
    if (other && IsValidTeam(other->TeamName())) hud::TeamInfo(to_player, i, other->TeamName());
  }
}

void CTeamPlayRules::SendGameMode(CBasePlayer* player) {
  hud::GameMode(MessageTo::One(player->Slot()), 1);
}

// Copies the name first, since the caller's pointer may lead into storage that changes on the way.
// The kill comes before the new team is stored, so the player dies as a member of the old one.
// During it the flags make ReportDeath and PlayerKilled return at once; left set, they would keep
// later deaths unreported and unscored.
void CTeamPlayRules::ChangePlayerTeam(CBasePlayer* player, const char* team, int kill, int gib) {
  char new_team[kTeamNameLength];
  UTIL_CopyCut(new_team, team);
  if (kill) {
    m_DisableDeathMessages = 1;
    m_DisableDeathPenalty = 1;
    EntityVars* world = VarsOf(g_engine.EntityOfIndex(0));
    player->TakeDamage(world, world, kTeamChangeDamage, gib ? kDamageAlwaysGib : kDamageNeverGib);
    m_DisableDeathMessages = 0;
    m_DisableDeathPenalty = 0;
  }
  UTIL_CopyCut(player->m_szTeam, new_team);
  SetTeamInfoKeys(player, g_engine.GetInfoBuffer(player->Slot()), new_team);
  hud::TeamInfo(MessageTo::All(), player->EntityIndex(), new_team);
}

void CTeamPlayRules::UserInfoChanged(CBasePlayer* player, char* info) {
  char model[kTeamNameLength];
  UTIL_CopyCut(model, g_engine.InfoValueForKey(info, "model"));
  if (EqualsIgnoringCase(model, player->m_szTeam)) return;

  char text[kTextLength];
  if (g_engine.CvarFloat("mp_defaultteam") != 0) {
    SetTeamInfoKeys(player, info, player->m_szTeam);
    UTIL_SendSayText("* Not allowed to change teams in this game!\n", player);
    return;
  }
  if (IsValidTeam(model)) {
    const char* name = Text(player->m_pVars->netname);
    std::snprintf(text, sizeof text, "* %s has changed to team '%s'\n", name, model);
    UTIL_SendSayTextAll(text, player);
    UTIL_LogFormatted("\"%s<%i>\" changed to team %s\n", name,
                      g_engine.PlayerUserId(player->Slot()), model);
    // The change costs a life but no frags. PlayerKilled returned before its own recount, so one
    // follows here.
    ChangePlayerTeam(player, model, 1, 1);
    RecountTeams();
    return;
  }
  g_engine.SetClientInfoValue(player->EntityIndex(), info, "model", player->m_szTeam);
  std::snprintf(text, sizeof text, "* Can't change team to '%s'\n", model);
  UTIL_SendSayText(text, player);
  // The extra 32 bytes hold the text around the list: 28 characters and the closing zero.
  char limits[kTeamListLength + 32];
  std::snprintf(limits, sizeof limits, "* Server limits teams to '%s'\n", m_szTeamList);
  UTIL_SendSayText(limits, player);
}

std::optional<int> CTeamPlayRules::FragsLeft(float frag_limit) {
  // Stays 9999 without teams and caps any larger remainder. For a limit of 50 and scores of 30 and
  // 42 it goes to 20, then 8; a score of 50 ends the search with no value.
  int frags_left = 9999;
  for (int i = 0; i < g_teams.count; ++i) {
    if (float(g_teams.scores[i]) >= frag_limit) return std::nullopt;
    frags_left = std::min(frags_left, SaturatingInt(frag_limit - float(g_teams.scores[i])));
  }
  return frags_left;
}

void CTeamPlayRules::PublishRemaining(int frags_left, int time_left) {
  CMultiplayerRules::PublishRemaining(frags_left, time_left, g_teamFragsPublished,
                                      g_teamTimePublished);
}

int CTeamPlayRules::DamageAllowed(CBasePlayer* player, CBaseEntity* attacker) {
  if (attacker && attacker != player && RelationBetween(player, attacker) == GR_TEAMMATE &&
      g_engine.CvarFloat("mp_friendlyfire") == 0) {
    return 0;
  }
  return CMultiplayerRules::DamageAllowed(player, attacker);
}

int CTeamPlayRules::AutoaimAllowed(CBasePlayer* player, CBaseEntity* target) {
  if (target && target->IsPlayer() && RelationBetween(player, target) == GR_TEAMMATE) return 0;
  return 1;
}

int CTeamPlayRules::ClientCommand(CBasePlayer* /*player*/, const char* command) {
  if (!command || std::strcmp(command, "menuselect") != 0) return 0;
  // The menu's choice is read and has no use in this game.
  if (g_engine.CommandArgumentCount() >= 2) g_engine.CommandArgument(1);
  return 1;
}

int CTeamPlayRules::PointsForKill(CBasePlayer* attacker, CBasePlayer* victim) {
  if (!victim) return 0;
  if (attacker && attacker != victim && RelationBetween(attacker, victim) == GR_TEAMMATE) {
    return -1;
  }
  return 1;
}

void CTeamPlayRules::PlayerKilled(CBasePlayer* victim, EntityVars* killer, EntityVars* inflictor) {
  if (m_DisableDeathPenalty) return;
  CMultiplayerRules::PlayerKilled(victim, killer, inflictor);
  // Comes after the base call, so that the team scores take in any frags it changed.
  RecountTeams();
}

void CTeamPlayRules::ReportDeath(CBasePlayer* victim, EntityVars* killer, EntityVars* inflictor) {
  if (m_DisableDeathMessages) return;
  // A suicide is left to the base rules; RelationBetween would take the player for its own
  // teammate.
  if (victim && killer && (killer->flags & kFlagClient) && killer != victim->m_pVars) {
    CBaseEntity* killer_entity = CBaseEntity::Instance(killer);
    if (RelationBetween(victim, killer_entity) == GR_TEAMMATE) {
      hud::DeathMsg(MessageTo::All(), g_engine.IndexOfEntity(SlotOf(killer)), victim->EntityIndex(),
                    "teammate");
      return;
    }
  }
  CMultiplayerRules::ReportDeath(victim, killer, inflictor);
}

const char* CTeamPlayRules::TeamOf(CBasePlayer* player) {
  return player && player->m_pVars ? player->TeamName() : "";
}

// Two players without a team are not teammates, and neither is anything that is not a player.
int CTeamPlayRules::RelationBetween(CBaseEntity* player, CBaseEntity* other) {
  if (!player || !other || !other->IsPlayer()) return GR_NOTTEAMMATE;
  const char* a = player->TeamName();
  const char* b = other->TeamName();
  return *a && *b && EqualsIgnoringCase(a, b) ? GR_TEAMMATE : GR_NOTTEAMMATE;
}

int CTeamPlayRules::TeamIndex(const char* team) {
  if (!team || !*team) return -1;
  for (int i = 0; i < g_teams.count; ++i) {
    if (EqualsIgnoringCase(g_teams.names[i], team)) return i;
  }
  return -1;
}

const char* CTeamPlayRules::TeamName(int index) {
  return index >= 0 && index < g_teams.count ? g_teams.names[index] : "";
}

int CTeamPlayRules::IsValidTeam(const char* team) {
  return !m_teamLimit || TeamIndex(team) != -1 ? 1 : 0;
}

std::unique_ptr<CGameRules> MakeTeamPlayRules() { return std::make_unique<CTeamPlayRules>(); }
