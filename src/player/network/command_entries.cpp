// The entries around each user command, and the network queries the module answers with fixed
// replies.
#include <cstdio>

#include "engine/engine.h"
#include "entity/util.h"
#include "player/network/network_entries.h"
#include "player/player.h"

namespace {

constexpr int kHighestHull = 2;  // standing, ducked and point hulls

}  // namespace

int ClearWeaponDataArray(EntitySlot* /*player*/, WeaponData* weapons) {
  if (weapons) *weapons = WeaponData{};
  return 1;
}

void CommandStart(EntitySlot* slot, const UserCommand* /*command*/, unsigned int random_seed) {
  CBasePlayer* player = ExistingPlayer(slot);
  if (!player) return;
  player->m_randomSeed = random_seed;
  if (slot->vars.group_info) UTIL_SetTraceGroup(slot->vars.group_info, kTraceGroupAnd);
}

void CommandEnd(EntitySlot* slot) {
  if (!ExistingPlayer(slot)) return;
  if (slot->vars.group_info) UTIL_ClearTraceGroup();
}

int ZeroReplyEntry(const NetAddress* /*from*/, const char* /*packet*/, char* /*reply*/,
                   int* reply_length) {
  if (reply_length) *reply_length = 0;
  return 0;
}

int HullNumberValid(int hull, float* /*mins*/, float* /*maxs*/) {
  return hull >= 0 && hull <= kHighestHull ? 1 : 0;
}

void EmptyEntry47() {}

int CheckFileConsistency(EntitySlot* /*slot*/, const char* file, char* message) {
  if (g_engine.CvarFloat("mp_consistency") != 1) return 0;
  if (message) {
    std::snprintf(message, kDisconnectMessageSize, "Server is enforcing file consistency for %s\n",
                  file ? file : "");
  }
  return 1;
}

int ZeroEntry49() { return 0; }
