/*
 * Chooses the rules object for a map, keeps it in g_pGameRules and supplies the behaviour that the
 * rules kinds share. InstallGameRules drops the old object, then CreateRulesForMode runs the
 * configuration and picks one of three kinds. The Rules... functions at the end let other code ask
 * the current rules without testing for null: each has a fixed answer for when no rules exist.
 */
#include "player/game_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "entity/base_entity.h"
#include "entity/rules_hooks.h"
#include "entity/saturating_int.h"
#include "player/inventory_links.h"
#include "player/items/item.h"
#include "player/items/player_ammo.h"
#include "player/player.h"
#include "player/rules_factory.h"
#include "player/skill_data.h"

std::unique_ptr<CGameRules> g_pGameRules;

namespace {

constexpr float kHornetDamage = 7;  // the one setting without a variable

}  // namespace

void CGameRules::LoadSkillSettings() {
  // The fraction is dropped before the clamp: 2.9 gives level 2, 0 gives 1 and 7 gives 3.
  const float skill = std::trunc(g_engine.CvarFloat("skill"));
  gSkillData.iSkillLevel = std::clamp(SaturatingInt(skill), 1, 3);
  g_engine.ConsoleMessage(kConsoleNotice, "\nGAME SKILL LEVEL:%d\n", gSkillData.iSkillLevel);
  for (const SkillSetting& setting : SkillSettings()) {
    gSkillData.*setting.member = setting.name ? GetSkillCVar(setting.name) : kHornetDamage;
  }
}

float CGameRules::PlayerSpawnTime(CBasePlayer* /*player*/) { return g_globals->time; }

int CGameRules::MayPickUpWeapon(CBasePlayer* player, CBasePlayerItem* weapon) {
  if (player->m_pVars->deadflag != DEAD_NO) return 0;
  const ItemInfo& info = weapon->Info();
  // Ammunition is tested first, so a weapon already held can still be taken for its rounds: with
  // 40 of at most 50 the answer is 1, with 50 it falls through to the class test and is 0.
  if (info.ammo1 && MayTakeAmmo(player, info.ammo1, info.max_ammo1)) return 1;
  return player->HasItemNamed(weapon->ClassName()) ? 0 : 1;
}

Vec3 CGameRules::WeaponRespawnSpot(CBasePlayerItem* weapon) {
  return static_cast<CBaseEntity*>(weapon)->m_pVars->origin;
}

Vec3 CGameRules::ItemRespawnSpot(CItem* item) {
  return static_cast<CBaseEntity*>(item)->m_pVars->origin;
}

Vec3 CGameRules::AmmoRespawnSpot(CBasePlayerAmmo* ammo) {
  return static_cast<CBaseEntity*>(ammo)->m_pVars->origin;
}

int CGameRules::MayTakeAmmo(CBasePlayer* player, const char* name, int maximum) {
  if (!name) return 0;
  const int index = AmmoIndexByName(name);
  // An unknown name has a negative index and is refused before the count is looked up.
  return index >= 0 && player->AmmoCountByIndex(index) < maximum ? 1 : 0;
}

std::unique_ptr<CGameRules> CreateRulesForMode() {
  g_engine.ServerCommand("exec game.cfg\n");
  // Runs the queued command at once; otherwise "mp_teamplay" would be read below before the
  // configuration could set it.
  g_engine.ServerExecute();
  if (g_globals->deathmatch == 0) return MakeSinglePlayerRules();
  if (g_engine.CvarFloat("mp_teamplay") > 0) return MakeTeamPlayRules();
  return MakeMultiplayerRules();
}

void InstallGameRules() {
  // Destroys the old rules before the new ones are built, so the two never coexist; until the
  // assignment, the hooks below give their answers for no rules.
  g_pGameRules.reset();
  g_pGameRules = CreateRulesForMode();
}

bool RulesAllowSpawn(CBaseEntity* entity) {
  return !g_pGameRules || g_pGameRules->AllowSpawn(entity) != 0;
}

bool RulesAllowTextureHitSounds() {
  return !g_pGameRules || g_pGameRules->TextureHitSoundsAllowed() != 0;
}

bool RulesAreMultiplayer() { return InMultiplayer(); }

bool RulesAreTeamplay() { return g_pGameRules && g_pGameRules->IsTeamPlay(); }

int RulesSwitchToBestWeapon(CBasePlayer* player, CBasePlayerItem* current) {
  return g_pGameRules ? g_pGameRules->SwitchToBestWeapon(player, current) : 0;
}
