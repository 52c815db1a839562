// Definitions that the subsystems above the framework take over as they are built: the game
// rules' calls, the sound-entity list, the weapon and player precaches, the HUD message ids and
// the combat operations of the base entity.
#include "entity/base_entity.h"
#include "entity/player_hooks.h"
#include "entity/rules_hooks.h"
#include "entity/sound_list_hooks.h"
#include "entity/user_messages.h"
#include "entity/weapon_precache.h"

bool RulesAllowSpawn(CBaseEntity*) { return true; }
void InstallGameRules() {}
void ClearGameOver() {}
bool RulesAllowTextureHitSounds() { return true; }
bool RulesAreMultiplayer() { return false; }
bool RulesAreTeamplay() { return false; }
int RulesSwitchToBestWeapon(CBasePlayer*, CBasePlayerItem*) { return 0; }

bool CreateSoundEntityList() { return true; }

void PrecacheWeaponsAndItems() {}

void ForgetLastSpawnSpot() {}
void PrecachePlayerResources() {}

int UserMessageId(const char*) { return 0; }

void CBaseEntity::TakeTraceHit(EntityVars* attacker, float damage, Vec3, TraceResult*,
                               int damage_type) {
  if (m_pVars->takedamage != DAMAGE_NO) TakeDamage(attacker, attacker, damage, damage_type);
}

void CBaseEntity::BleedAlongTrace(float, Vec3, TraceResult*, int) {}

int CBaseEntity::IsEntityVisible(CBaseEntity* entity) {
  return entity && IsPointVisible(entity->EyePosition());
}
