// The resources that every client needs, precached by the world for each map.
#include <iterator>

#include "engine/engine.h"
#include "entity/util.h"
#include "player/client_state.h"
#include "player/world_links.h"

namespace {

// PrecachePlayerResources walks the whole array, so a new sound needs only a new entry here. The
// names are string literals and live as long as the program, which matters because the engine may
// keep the pointers it is given.
constexpr const char* kPlayerSounds[] = {
    "player/sprayer.wav",    "player/pl_fallpain2.wav", "player/pl_fallpain3.wav",
    "player/pl_step1.wav",   "player/pl_step2.wav",     "player/pl_step3.wav",
    "player/pl_step4.wav",   "common/npc_step1.wav",    "common/npc_step2.wav",
    "common/npc_step3.wav",  "common/npc_step4.wav",    "player/pl_metal1.wav",
    "player/pl_metal2.wav",  "player/pl_metal3.wav",    "player/pl_metal4.wav",
    "player/pl_dirt1.wav",   "player/pl_dirt2.wav",     "player/pl_dirt3.wav",
    "player/pl_dirt4.wav",   "player/pl_duct1.wav",     "player/pl_duct2.wav",
    "player/pl_duct3.wav",   "player/pl_duct4.wav",     "player/pl_grate1.wav",
    "player/pl_grate2.wav",  "player/pl_grate3.wav",    "player/pl_grate4.wav",
    "player/pl_slosh1.wav",  "player/pl_slosh2.wav",    "player/pl_slosh3.wav",
    "player/pl_slosh4.wav",  "player/pl_tile1.wav",     "player/pl_tile2.wav",
    "player/pl_tile3.wav",   "player/pl_tile4.wav",     "player/pl_tile5.wav",
    "player/pl_swim1.wav",   "player/pl_swim2.wav",     "player/pl_swim3.wav",
    "player/pl_swim4.wav",   "player/pl_ladder1.wav",   "player/pl_ladder2.wav",
    "player/pl_ladder3.wav", "player/pl_ladder4.wav",   "player/pl_wade1.wav",
    "player/pl_wade2.wav",   "player/pl_wade3.wav",     "player/pl_wade4.wav",
    "debris/wood1.wav",      "debris/wood2.wav",        "debris/wood3.wav",
    "plats/train_use1.wav",  "buttons/spark5.wav",      "buttons/spark6.wav",
    "debris/glass1.wav",     "debris/glass2.wav",       "debris/glass3.wav",
    "items/flashlight1.wav", "items/flashlight1.wav",   "common/bodysplat.wav",
    "player/pl_pain2.wav",   "player/pl_pain4.wav",     "player/pl_pain5.wav",
    "player/pl_pain6.wav",   "player/pl_pain7.wav",
};

// Kept apart from the player sounds because the player model is precached between the two lists;
// the array order is the order of the calls.
constexpr const char* kWeaponHudSounds[] = {
    "common/wpn_hudoff.wav", "common/wpn_hudon.wav",      "common/wpn_moveselect.wav",
    "common/wpn_select.wav", "common/wpn_denyselect.wav", "player/geiger6.wav",
    "player/geiger5.wav",    "player/geiger4.wav",        "player/geiger3.wav",
    "player/geiger2.wav",    "player/geiger1.wav",
};

}  // namespace

// Must run while a map is loading, when the engine still accepts precache requests, and again for
// each map, because the engine's lists do not carry over.
void PrecachePlayerResources() {
  for (const char* sound : kPlayerSounds) g_engine.PrecacheSound(sound);
  g_engine.PrecacheModel("models/player.mdl");
  for (const char* sound : kWeaponHudSounds) g_engine.PrecacheSound(sound);
  // The flag is read once, at this point: setting it later has no effect until the next map's
  // precache. The monster is named by class, so that its own precache code requests what it needs.
  if (g_clientState.grunt_o_matic) UTIL_PrecacheOther("monster_human_grunt");
}
