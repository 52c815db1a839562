/*
 * Runs each user command through a temporary Mover and then brings the record's ground flag in
 * line with on_ground. Set-up has to come before the first command or texture lookup, as it builds
 * the stuck table and loads the materials they read.
 */
#include "player/movement/movement_entries.h"

#include "player/movement/move_constants.h"
#include "player/movement/mover.h"

void MovePlayer(PlayerMove* move, int server) {
  movement::Mover(*move).Run(server != 0);
  if (move->on_ground != movement::kAirborne) {
    move->flags |= movement::kFlagOnGround;
  } else {
    move->flags &= ~movement::kFlagOnGround;
  }
  if (!move->multiplayer && move->move_type == movement::kMoveWalk) move->friction = 1.0f;
}

void InitPlayerMove(PlayerMove* move) {
  movement::BuildStuckTable();
  movement::LoadMaterials(*move);
}

char FindTextureType(const char* texture) { return movement::MaterialOf(texture); }
