// The end of a multiplayer match: set when the intermission starts or the level changes, and
// cleared when the next map's world spawns. While it is set, clients only watch.
#pragma once

extern int g_fGameOver;
