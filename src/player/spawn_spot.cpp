// Where a player enters the level: the choice of a spawn spot for each kind of game.
#include "engine/engine.h"
#include "entity/util.h"
#include "player/client_state.h"
#include "player/game_rules.h"
#include "player/player.h"
#include "player/world_links.h"

namespace {

constexpr float kSpotClearance = 128;  // units: another player this near blocks a spot
constexpr float kTelefragDamage = 300;
constexpr int kDamageGeneric = 0;

// The last spot a player was given; the next player starts searching after it.
EntityHandle g_lastSpawnSpot;

CBaseEntity* WorldEntity() { return CBaseEntity::Instance(g_engine.EntityOfIndex(0)); }

// The next entity of the class after the one given, wrapping to the start once.
CBaseEntity* NextSpotWrapping(CBaseEntity* after, const char* class_name) {
  CBaseEntity* next = UTIL_NextEntityByClass(after, class_name);
  return next ? next : UTIL_NextEntityByClass(nullptr, class_name);
}

bool OtherPlayerNear(CBasePlayer* player, CBaseEntity* spot) {
  CBaseEntity* near = nullptr;
  while ((near = UTIL_NextEntityInRadius(near, spot->m_pVars->origin, kSpotClearance))) {
    if (near->IsPlayer() && near != player) return true;
  }
  return false;
}

bool SpotIsValid(CBasePlayer* player, CBaseEntity* spot) {
  return spot->PassesMaster(player) && !OtherPlayerNear(player, spot);
}

CBaseEntity* DeathmatchSpot(CBasePlayer* player) {
  CBaseEntity* spot = g_lastSpawnSpot.Get();
  for (int skip = g_engine.RandomInt(1, 5); skip > 0; --skip)
    spot = UTIL_NextEntityByClass(spot, "info_player_deathmatch");
  if (!spot) spot = UTIL_NextEntityByClass(nullptr, "info_player_deathmatch");
  if (!spot) return nullptr;

  CBaseEntity* first = spot;
  do {
    if (SpotIsValid(player, spot) && !spot->m_pVars->origin.IsZero()) return spot;
    spot = NextSpotWrapping(spot, "info_player_deathmatch");
  } while (spot && spot != first);

  // Every spot is taken: the one found is used and whoever stands there dies.
  CBaseEntity* near = nullptr;
  while ((near = UTIL_NextEntityInRadius(near, first->m_pVars->origin, kSpotClearance))) {
    if (near->IsPlayer() && near != player) {
      EntityVars* world = VarsOf(g_engine.EntityOfIndex(0));
      near->TakeDamage(world, world, kTelefragDamage, kDamageGeneric);
    }
  }
  return first;
}

}  // namespace

// A new map: the spots of the last one are gone, the spectators' as well.
void ForgetLastSpawnSpot() {
  g_lastSpawnSpot.Clear();
  g_clientState.spectator_spot.Clear();
}

CBaseEntity* SelectSpawnSpot(CBasePlayer* player) {
  CBaseEntity* spot = nullptr;
  if (g_pGameRules && g_pGameRules->IsCoop()) {
    spot = UTIL_NextEntityByClass(g_lastSpawnSpot.Get(), "info_player_coop");
    if (!spot) spot = UTIL_NextEntityByClass(g_lastSpawnSpot.Get(), "info_player_start");
  } else if (g_pGameRules && g_pGameRules->IsDeathmatch()) {
    spot = DeathmatchSpot(player);
  }
  if (!spot) {
    if (g_globals->start_spot && *Text(g_globals->start_spot))
      spot = UTIL_NextEntityByName(nullptr, Text(g_globals->start_spot));
    else
      spot = UTIL_NextEntityByClass(nullptr, "info_player_start");
  }
  if (!spot) {
    g_engine.ConsoleMessage(kConsoleLevelData, "PutClientInServer: no info_player_start on level");
    return WorldEntity();
  }
  g_lastSpawnSpot.Set(spot);
  return spot;
}

CBaseEntity* PlaceAtSpawnSpot(CBasePlayer* player) {
  CBaseEntity* spot = SelectSpawnSpot(player);
  if (!spot) return nullptr;
  EntityVars& v = *player->m_pVars;
  v.origin = spot->m_pVars->origin + Vec3{0, 0, 1};
  v.v_angle = Vec3{};
  v.velocity = Vec3{};
  v.angles = spot->m_pVars->angles;
  v.punchangle = Vec3{};
  v.fixangle = 1;
  return spot;
}
