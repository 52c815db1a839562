// The world entity (entity 0, "worldspawn"): its keys and the precache that sets up everything a
// level shares. Also the module-wide settings that it reads for the rest of the game.
#pragma once

#include "engine/records.h"

// The engine variable "sv_cheats" as read when the world spawned; non-zero allows cheats.
extern float g_cheatsSetting;
// Set from the world's "gametitle" key; the player shows the game title once and clears it.
extern bool g_showGameTitle;

// The world's "mapteams" text, the team list a map names; none without one.
StringHandle WorldMapTeams();
// Whether entity 0 holds the world. Its precache sets up what every other entity relies on (the
// rules, the sound list, the shared models and sprites); a damaged save can leave it out.
bool LevelHasItsWorld();

// World spawn flags.
constexpr int SF_WORLD_DARK = 0x1;
constexpr int SF_WORLD_TITLE = 0x2;
constexpr int SF_WORLD_FORCETEAM = 0x4;
