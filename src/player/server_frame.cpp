// The server's side of the frame: activation and deactivation (entries 21 and 22), the
// per-player think hand-off (23 and 24) and the start of every frame (25).
#include <cmath>

#include "engine/engine.h"
#include "entity/saturating_int.h"
#include "player/client_entries.h"
#include "player/client_state.h"
#include "player/game_rules.h"
#include "player/hud_messages.h"
#include "player/player.h"
#include "player/rules/game_over.h"

void OnServerActivate(EntitySlot* first, int count, int client_max) {
  g_clientState.server_active = 1;
  for (int i = 0; i < count; ++i) {
    EntitySlot& slot = first[i];
    // Index 0 is the world and 1 to the client maximum are player slots.
    if (slot.free || i <= client_max) continue;
    CBaseEntity* entity = CBaseEntity::Instance(&slot);
    if (!entity) continue;
    if (entity->IsDormant())
      g_engine.ConsoleMessage(kConsoleNotice, "Can't instance %s\n", Text(slot.vars.classname));
    else
      entity->Activate();
  }
  LinkUserMessages();
}

void OnServerDeactivate() {
  if (g_clientState.server_active == 1) g_clientState.server_active = 0;
}

void BeforePlayerThink(EntitySlot* slot) {
  if (CBasePlayer* player = ExistingPlayer(slot)) player->BeforeMoveThink();
}

void AfterPlayerThink(EntitySlot* slot) {
  if (CBasePlayer* player = ExistingPlayer(slot)) player->AfterMoveThink();
}

void OnFrameStart() {
  if (g_pGameRules) g_pGameRules->Think();
  if (g_fGameOver) return;
  g_globals->teamplay = g_engine.CvarFloat("teamplay");
  g_clientState.skill_level = SaturatingInt(g_engine.CvarFloat("skill"));
  ++g_clientState.frame_count;
}
