// The module entries of the shared player movement: one user command, the set-up, and the
// material of a texture.
#pragma once

#include "engine/player_move.h"

void MovePlayer(PlayerMove* move, int server);
void InitPlayerMove(PlayerMove* move);
char FindTextureType(const char* texture);
