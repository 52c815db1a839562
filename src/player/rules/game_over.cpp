#include "player/rules/game_over.h"

int g_fGameOver = 0;
