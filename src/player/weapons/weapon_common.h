// What the player's weapons share beyond the framework: the player's ammunition stock, client
// events, the reactions of the player to a shot, and the pick-up notice that most weapons send.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "player/items/player_item.h"
#include "player/player.h"

namespace weapons {

constexpr int kEffectLight = 0x40;

// Autoaim cones, as the sine of the half angle.
constexpr float kAutoaimCone2Degrees = 0.0349f;
constexpr float kAutoaimCone5Degrees = 0.08715574443340302f;
constexpr float kAutoaimCone10Degrees = 0.1736481785774231f;

constexpr float kHitscanRange = 8192;
constexpr int kWaterLevelHead = 3;  // EntityVars::waterlevel: the head is under water

// Flags of the engine's event playback.
constexpr int kEventFlagsNone = 0;
constexpr int kEventReliable = 2;

constexpr const char* kSuitAmmoDepleted = "!RUZ_AMO0";

// The player's stock of an ammunition index; 0 for an index outside the registry.
int AmmoStock(const CBasePlayer* player, int index);
// Sets the stock of an index, never below 0; nothing for an index outside the registry.
void SetAmmoStock(CBasePlayer* player, int index, int count);
inline void UseAmmo(CBasePlayer* player, int index, int count) {
  SetAmmoStock(player, index, AmmoStock(player, index) - count);
}

// A weapon's spawn in the world: its precache, id, world model and rounds, then it falls.
void SpawnInWorld(CBasePlayerWeapon& weapon, int id, const char* world_model, int default_ammo);
void PrecacheModels(std::initializer_list<const char*> models);
void PrecacheSounds(std::initializer_list<const char*> sounds);

// One idle animation of a weapon's random choice: taken when the draw is at most up_to.
struct IdleChoice {
  float up_to;
  int sequence;
  float seconds;  // until the next idle
};
// Plays the first choice the draw (0 .. 1) reaches, the last one past them all, and sets the next
// idle time.
void PlayIdleChoice(CBasePlayerWeapon& weapon, float draw, std::span<const IdleChoice> choices);

// The framework's pick-up, then the client's notice of the weapon; 1, or 0 when refused.
int GiveWithPickupNotice(CBasePlayerWeapon& weapon, CBasePlayer* player);

// Precaches an event script by name; its index for PlayEvent.
std::uint16_t PrecacheEvent(const char* script);
// Plays a precached event from the player, with no delay and zero origin and angles.
void PlayEvent(CBasePlayer* player, std::uint16_t event, int flags, float float1 = 0,
               float float2 = 0, int int1 = 0, int int2 = 0, int bool1 = 0, int bool2 = 0);

// The suit's warning when the clip and the stock are both empty.
void WarnWhenDry(CBasePlayer* player, int clip, int stock);

// How loud and how bright a shot was, for monsters and the clients.
inline void MarkShot(CBasePlayer* player, int volume, int flash) {
  player->m_iWeaponVolume = volume;
  player->m_iWeaponFlash = flash;
}
inline bool HeadUnderWater(const CBasePlayer* player) {
  return player->m_pVars->waterlevel == kWaterLevelHead;
}
// Forward, right and up of the player's view (plus the punch, when asked) in the globals.
void ComputeViewVectors(const CBasePlayer* player, bool with_punch);
inline Vec3 Forward() { return g_globals->forward; }
inline Vec3 Right() { return g_globals->right; }
inline Vec3 Up() { return g_globals->up; }

// The chance draws of the weapons: the engine's random numbers, bounds included.
inline float RandomFloat(float low, float high) { return g_engine.RandomFloat(low, high); }
inline int RandomInt(int low, int high) { return g_engine.RandomInt(low, high); }
// One of the samples, each with even chance.
template <std::size_t N>
const char* AnyOf(const char* const (&samples)[N]) {
  return samples[RandomInt(0, int(N) - 1)];
}

// A live entity's object, or null for a slot that is free or empty.
CBaseEntity* LiveEntity(EntitySlot* slot);
// The variables of a live owner, or null for none or one that is gone.
EntityVars* LiveOwnerVars(EntitySlot* owner);
// The object a trace struck: its entity, the world for none.
CBaseEntity* StruckEntity(const TraceResult& trace);

// Whether the rules are multiplayer or deathmatch; false before there are rules.
bool IsMultiplayer();
bool IsDeathmatch();

}  // namespace weapons
