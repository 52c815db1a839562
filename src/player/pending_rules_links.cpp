// Temporary makers of the multiplayer and team-play rules, until those rules exist: a
// deathmatch server gets the single-player rules.
#include "player/rules_factory.h"

std::unique_ptr<CGameRules> MakeMultiplayerRules() { return MakeSinglePlayerRules(); }
std::unique_ptr<CGameRules> MakeTeamPlayRules() { return MakeSinglePlayerRules(); }
