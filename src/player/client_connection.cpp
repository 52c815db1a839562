// A client's life from connection to departure: entries 15 to 18, 20, 27 to 29 and the
// respawn of a dead player.
#include <cstdio>
#include <cstring>

#include "engine/customization.h"
#include "engine/engine.h"
#include "entity/util.h"
#include "monsters/sound_list.h"
#include "player/client_entries.h"
#include "player/client_state.h"
#include "player/game_rules.h"
#include "player/hud_messages.h"
#include "player/player.h"
#include "player/rules/game_over.h"
#include "player/world_links.h"

// Default member initialisers start its integers at 0, so the human grunt is not precached until
// something sets that flag.
ClientState g_clientState;

namespace {

// Bounds the chat notices below: snprintf cuts a longer one to 255 characters and the terminator,
// so long names cannot run past the buffer.
constexpr std::size_t kNoticeSize = 256;
constexpr float kSuicideInterval = 1;  // seconds
constexpr int kGibNever = 1;
constexpr int kCustomDecal = 3;  // a customization that is the spray logo

}  // namespace

// Without a rules object the client is accepted and the reason buffer stays as the caller left it;
// otherwise the answer of the rules is returned unchanged.
int OnClientConnect(EntitySlot* slot, const char* name, const char* address,
                    char reject_reason[128]) {
  if (!g_pGameRules) return 1;
  return g_pGameRules->ClientConnected(slot, name, address, reject_reason);
}

// After the game is over, or for a null slot, nothing happens: no notice, no cleanup and no call
// to the rules. Otherwise the rules hear of it last, when the entity is already non-solid and
// takes no damage.
void OnClientDisconnect(EntitySlot* slot) {
  if (g_fGameOver || !slot) return;
  EntityVars& v = slot->vars;
  char notice[kNoticeSize];
  std::snprintf(notice, sizeof notice, "- %s has left the game\n", Text(v.netname));
  hud::SayText(MessageTo::All(), g_engine.IndexOfEntity(slot), notice);

  if (CBaseEntity* client = CBaseEntity::Instance(slot)) {
    if (CSound* record = ClientSoundRecord(client)) record->Reset();
  }
  v.takedamage = DAMAGE_NO;
  v.solid = SOLID_NOT;
  // The origin does not change; setting it makes the engine relink the entity, so that the new
  // solidity takes effect.
  UTIL_SetOrigin(&v, v.origin);
  if (g_pGameRules) g_pGameRules->ClientDisconnected(slot);
}

void OnClientSuicide(EntitySlot* slot) {
  // Only a living player can kill itself: a corpse or a death camera dies no second time.
  CBasePlayer* player = ExistingPlayer(slot);
  if (!player || player->m_pVars->deadflag != DEAD_NO) return;
  const float now = g_globals->time;
  // With an interval of 1, a suicide at time 10 moves the limit to 11: a try at 10.5 is ignored,
  // one at exactly 11 goes through.
  if (player->m_flSuicideAllowedTime > now) return;
  player->m_flSuicideAllowedTime = now + kSuicideInterval;
  // Killed is called directly, with no damage dealt first, so health has to be zeroed here. The
  // player's own variables are passed as the killer's.
  player->m_pVars->health = 0;
  player->Killed(player->m_pVars, kGibNever);
}

void ClientEnterServer(EntitySlot* slot) {
  CBasePlayer* player = PlayerOfSlot(slot);
  if (!player) return;
  player->SetCustomSprayFrames(-1);
  player->Spawn();
  // Added after Spawn, so that nothing Spawn writes to the effects can drop it; the OR keeps the
  // other bits.
  player->m_pVars->effects |= kEffectNoInterpolation;
}

void OnClientInfoChanged(EntitySlot* slot, char* info) {
  CBasePlayer* player = ExistingPlayer(slot);
  if (!player) return;
  const char* old_name = Text(player->m_pVars->netname);
  const char* new_name = info ? g_engine.InfoValueForKey(info, "name") : nullptr;
  // An empty old name is a first naming, not a change, and is not announced. The rules are told
  // below in every case, also when info is null.
  if (*old_name && new_name && std::strcmp(old_name, new_name) != 0) {
    char notice[kNoticeSize];
    std::snprintf(notice, sizeof notice, "* %s changed name to %s\n", old_name, new_name);
    hud::SayText(MessageTo::All(), player->EntityIndex(), notice);
    const int user_id = g_engine.PlayerUserId(slot);
    UTIL_LogFormatted("\"%s<%i>\" changed name to \"%s<%i>\"\n", old_name, user_id, new_name,
                      user_id);
  }
  if (g_pGameRules) g_pGameRules->UserInfoChanged(player, info);
}

void EmptyEntry26() {}

void SaveLevelTransitions() {
  SaveRestoreData* data = g_globals->save_data;
  if (!data) return;
  data->connection_count = BuildTransitionList(data->levels, kMaxLevelConnections);
}

const char* GameDescriptionText() {
  return g_pGameRules ? g_pGameRules->GameDescription() : "Wrenfall";
}

void PlayerCustomization(EntitySlot* slot, Customization* custom) {
  CBasePlayer* player = ExistingPlayer(slot);
  if (!player) {
    g_engine.ConsoleMessage(kConsoleNotice, "PlayerCustomization:  Couldn't get player!\n");
    return;
  }
  if (!custom) {
    g_engine.ConsoleMessage(kConsoleNotice, "PlayerCustomization:  NULL customization!\n");
    return;
  }
  switch (custom->resource_type) {
    // These types are accepted without any action; listing them keeps them away from the message
    // for unknown types.
    case 0:
    case 1:
    case 2:
      break;
    case kCustomDecal:
      player->SetCustomSprayFrames(custom->frame_count);
      break;
    default:
      g_engine.ConsoleMessage(kConsoleNotice,
                              "PlayerCustomization:  Unknown customization type!\n");
      break;
  }
}

void EmptyEntry33(const char*) {}

void RespawnPlayer(EntityVars* player, bool copy_corpse) {
  if (g_globals->coop == 0 && g_globals->deathmatch == 0) {
    g_engine.ServerCommand("reload\n");
    return;
  }
  // The copy must come before Spawn, which reuses the same entity and would overwrite the state of
  // the body.
  if (copy_corpse) CopyToBodyQueue(player);
  if (CBasePlayer* object = PlayerOfSlot(SlotOf(player))) object->Spawn();
}
