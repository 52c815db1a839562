// Spectators (entries 30 to 32): a client that flies through walls, unseen, and can jump from
// one deathmatch spawn spot to the next.
#include "engine/engine.h"
#include "entity/base_entity.h"
#include "entity/util.h"
#include "player/client_entries.h"
#include "player/client_state.h"
#include "player/player_flags.h"
#include "player/world_links.h"

namespace {

constexpr int kImpulseNextSpot = 1;

// The spectator behaviour, run on whatever object lives in the client's slot.
class CSpectator {
 public:
  explicit CSpectator(CBaseEntity& entity) : m_entity(entity), m_vars(*entity.m_pVars) {}

  void Spawn() {
    m_vars.flags = kFlagSpectator;
    m_vars.solid = SOLID_NOT;
    m_vars.movetype = MOVETYPE_NOCLIP;
    m_entity.m_pGoalEnt = nullptr;
  }
  void Connect() { Spawn(); }
  void Disconnect() {}
  void Think() {
    if (!(m_vars.flags & kFlagSpectator)) m_vars.flags = kFlagSpectator;
    m_vars.solid = SOLID_NOT;
    m_vars.movetype = MOVETYPE_NOCLIP;
    if (m_vars.impulse) RunImpulse();
  }

 private:
  void RunImpulse() {
    if (m_vars.impulse == kImpulseNextSpot)
      MoveToNextSpot();
    else
      g_engine.ConsoleMessage(kConsoleNotice, "Unknown spectator impulse\n");
    m_vars.impulse = 0;
  }

  // Searches once around the list from the last spot. Coming back to it (or finding none)
  // means there is no other spot; the search then starts afresh next time, so a single spot
  // is reached on every second try.
  void MoveToNextSpot() {
    CBaseEntity* last = g_clientState.spectator_spot.Get();
    CBaseEntity* spot = UTIL_NextEntityByClass(last, "info_player_deathmatch");
    if (!spot && last) spot = UTIL_NextEntityByClass(nullptr, "info_player_deathmatch");
    if (!spot || spot == last) {
      g_engine.ConsoleMessage(kConsoleNotice, "Could not find a spawn spot.\n");
      g_clientState.spectator_spot.Clear();
      return;
    }
    g_clientState.spectator_spot.Set(spot);
    UTIL_SetOrigin(&m_vars, spot->m_pVars->origin);
    m_vars.angles = spot->m_pVars->angles;
    m_vars.fixangle = 0;
  }

  CBaseEntity& m_entity;
  EntityVars& m_vars;
};

}  // namespace

void OnSpectatorConnect(EntitySlot* slot) {
  if (CBaseEntity* entity = CBaseEntity::Instance(slot)) CSpectator(*entity).Connect();
}

void OnSpectatorDisconnect(EntitySlot* slot) {
  if (CBaseEntity* entity = CBaseEntity::Instance(slot)) CSpectator(*entity).Disconnect();
}

void OnSpectatorThink(EntitySlot* slot) {
  if (CBaseEntity* entity = CBaseEntity::Instance(slot)) CSpectator(*entity).Think();
}
