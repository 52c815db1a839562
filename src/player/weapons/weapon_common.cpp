/*
 * Helpers that let weapons handle ammunition, precaching, idle animations, events and entity
 * look-ups in the same way. Ammunition goes through AmmoStock and SetAmmoStock, which check the
 * index, so a bad one reads as 0 and writes nothing. ComputeViewVectors leaves its result in the
 * engine's globals, and Forward, Right and Up must be read before something else fills them. The
 * look-ups build on LiveEntity, which turns a freed slot into null.
 */
#include "player/weapons/weapon_common.h"

#include "player/game_rules.h"
#include "player/hud_messages.h"

namespace weapons {

namespace {

bool IsAmmoIndex(int index) { return index >= 0 && index < MAX_AMMO_SLOTS; }

}  // namespace

int AmmoStock(const CBasePlayer* player, int index) {
  return player && IsAmmoIndex(index) ? player->m_rgAmmo[index] : 0;
}

void SetAmmoStock(CBasePlayer* player, int index, int count) {
  if (!player || !IsAmmoIndex(index)) return;
  player->m_rgAmmo[index] = count < 0 ? 0 : count;
}

void SpawnInWorld(CBasePlayerWeapon& weapon, int id, const char* world_model, int default_ammo) {
  weapon.Precache();
  weapon.m_iId = id;
  g_engine.SetModel(weapon.Slot(), world_model);
  weapon.m_iDefaultAmmo = default_ammo;
  weapon.StartFalling();
}

void PrecacheModels(std::initializer_list<const char*> models) {
  for (const char* model : models) g_engine.PrecacheModel(model);
}

void PrecacheSounds(std::initializer_list<const char*> sounds) {
  for (const char* sound : sounds) g_engine.PrecacheSound(sound);
}

void PlayIdleChoice(CBasePlayerWeapon& weapon, float draw, std::span<const IdleChoice> choices) {
  // Starts on the last choice, so a draw above each up_to still plays something; the list must not
  // be empty, as back() needs an element.
  const IdleChoice* chosen = &choices.back();
  for (const IdleChoice& choice : choices) {
    if (draw <= choice.up_to) {
      chosen = &choice;
      break;
    }
  }
  weapon.PlayViewAnimation(chosen->sequence);
  weapon.m_flTimeWeaponIdle = g_globals->time + chosen->seconds;
}

int GiveWithPickupNotice(CBasePlayerWeapon& weapon, CBasePlayer* player) {
  // The qualified name skips a weapon's own override, so an override of GiveToPlayer can call this
  // function without calling itself.
  if (!weapon.CBasePlayerWeapon::GiveToPlayer(player)) return 0;
  hud::WeapPickup(MessageTo::One(player), weapon.m_iId);
  return 1;
}

std::uint16_t PrecacheEvent(const char* script) {
  return std::uint16_t(g_engine.PrecacheEvent(1, script));
}

void PlayEvent(CBasePlayer* player, std::uint16_t event, int flags, float float1, float float2,
               int int1, int int2, int bool1, int bool2) {
  const Vec3 zero{};
  g_engine.PlaybackEvent(flags, player->Slot(), event, 0, &zero, &zero, float1, float2, int1, int2,
                         bool1, bool2);
}

void WarnWhenDry(CBasePlayer* player, int clip, int stock) {
  if (clip == 0 && stock <= 0) player->QueueSuitSpeech(kSuitAmmoDepleted, false, 0);
}

void ComputeViewVectors(const CBasePlayer* player, bool with_punch) {
  const EntityVars& vars = *player->m_pVars;
  UTIL_ComputeBasisVectors(with_punch ? vars.v_angle + vars.punchangle : vars.v_angle);
}

CBaseEntity* LiveEntity(EntitySlot* slot) {
  // The free test comes first, so Instance is not asked about a slot whose entity is gone.
  if (!slot || slot->free) return nullptr;
  return CBaseEntity::Instance(slot);
}

EntityVars* LiveOwnerVars(EntitySlot* owner) { return LiveEntity(owner) ? &owner->vars : nullptr; }

CBaseEntity* StruckEntity(const TraceResult& trace) {
  return LiveEntity(trace.hit_entity ? trace.hit_entity : g_engine.EntityOfIndex(0));
}

bool IsMultiplayer() { return InMultiplayer(); }
bool IsDeathmatch() { return g_pGameRules && g_pGameRules->IsDeathmatch(); }

}  // namespace weapons
