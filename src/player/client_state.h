// Module-wide state of the client entries: what the server and the frame are doing, and what the
// client precache and the spectators remember. The server entries and the start of the frame
// write most of it.
#pragma once

#include <cstdint>

#include "engine/records.h"
#include "entity/entity_handle.h"

struct ClientState {
  int server_active = 0;          // from server activation until deactivation
  std::uint32_t frame_count = 0;  // frames started while the game was not over
  int skill_level = 0;            // "skill" as an integer, refreshed every frame
  int grunt_o_matic = 0;          // the client precache also precaches the human grunt
  EntityHandle spectator_spot;    // last deathmatch spot a spectator was moved to
};

extern ClientState g_clientState;

// The sounds and the model that every client needs; the world's precache calls it.
void PrecachePlayerResources();
// A dead player comes back: in single play the level reloads; otherwise the corpse is copied
// (when asked) and the player spawns again.
void RespawnPlayer(EntityVars* player, bool copy_corpse);
