/*
 * Holds the match-over flag and the function that clears it.
 */
#include "player/rules/game_over.h"

#include "entity/rules_hooks.h"

int g_fGameOver = 0;

void ClearGameOver() { g_fGameOver = 0; }
