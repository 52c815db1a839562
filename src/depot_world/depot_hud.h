// What every depot object shows and how it moves: HUD text for one player in three fixed
// presets, and the step by which an object glides to its home position.
#pragma once

#include <string>
#include <string_view>

#include "engine/vec3.h"

class CBaseEntity;

// Names, descriptions and histories, in green; wrapped at 80 columns and cut to fit the screen.
void UTIL_DepotInfoMessage(CBaseEntity* entity, const char* text);
// Connection errors, in dark red, unchanged.
void UTIL_DepotErrorMessage(CBaseEntity* entity, const char* text);
// Command errors and truncation notices, in red, unchanged.
void UTIL_DepotWarningMessage(CBaseEntity* entity, const char* text);

// The information text as the HUD shows it: lines of more than 79 characters are broken, and
// the text stops where its budget of 456 runs out (each forced break costs 3).
std::string DepotInfoText(std::string_view text);

// One step toward the target, one axis a call in the order z, y, x, at most 10 units; false
// when the position is already there.
bool UTIL_StepToward(Vec3& position, Vec3 target);
