// Game initialisation: the module's console variables and the engine's that it keeps, and the
// start of the skill configuration.
#pragma once

#include "engine/records.h"

constexpr int kGameCvarCount = 20;
constexpr int kSkillSettingCount = 83;
constexpr int kSkillLevels = 3;
constexpr int kSkillCvarCount = kSkillSettingCount * kSkillLevels;

// The engine's own variables, found at initialisation.
extern CvarRecord* g_svGravity;
extern CvarRecord* g_svAim;
extern CvarRecord* g_mpFootsteps;

// Entry 0: registers the game and skill variables and queues "exec skill.cfg".
void RegisterGameCvars();
