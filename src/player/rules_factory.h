// The makers of the three kinds of rules, one beside each kind.
#pragma once

#include <memory>

#include "player/game_rules.h"

std::unique_ptr<CGameRules> MakeSinglePlayerRules();
std::unique_ptr<CGameRules> MakeMultiplayerRules();
std::unique_ptr<CGameRules> MakeTeamPlayRules();
