/*
 * Holds the current difficulty settings and the table that ties each one to its console variable.
 * The table gives a base name and a member of the record, so a loader can walk it, read each
 * variable for the current level and store the value without naming the fields. The lookup appends
 * the level from the shared record to the base name, so the level has to be set before any setting
 * is read.
 */
#include "player/skill_data.h"

#include <cstdio>

#include "engine/engine.h"

// Everything is 0 until a rules object fills it, the level included; a lookup made before that
// would ask for names ending in 0, such as "sk_battery0".
SkillData gSkillData;

// Names and members do not always match: "sk_9mm_bullet" fills monster_9mm_bullet, while the
// player's bullet has "sk_plr_9mm_bullet". The row with a null name must not be passed to
// GetSkillCVar, which would format the null as a string.
const std::array<SkillSetting, kSkillSettingCount>& SkillSettings() {
  // A new setting needs a field in the record, a row at the same position here and a higher
  // kSkillSettingCount. The size check in the header compares only the record with the count. A
  // row too many does not compile, but a row too few does: the array then ends in an entry whose
  // name and member are both null.
  static constexpr std::array<SkillSetting, kSkillSettingCount> kSettings = {{
      {"sk_agrunt_health", &SkillData::agrunt_health},
      {"sk_agrunt_dmg_punch", &SkillData::agrunt_dmg_punch},
      {"sk_apache_health", &SkillData::apache_health},
      {"sk_dudeze_health", &SkillData::dudeze_health},
      {"sk_bigmomma_health_factor", &SkillData::bigmomma_health_factor},
      {"sk_bigmomma_dmg_slash", &SkillData::bigmomma_dmg_slash},
      {"sk_bigmomma_dmg_blast", &SkillData::bigmomma_dmg_blast},
      {"sk_bigmomma_radius_blast", &SkillData::bigmomma_radius_blast},
      {"sk_bullsquid_health", &SkillData::bullsquid_health},
      {"sk_bullsquid_dmg_bite", &SkillData::bullsquid_dmg_bite},
      {"sk_bullsquid_dmg_whip", &SkillData::bullsquid_dmg_whip},
      {"sk_bullsquid_dmg_spit", &SkillData::bullsquid_dmg_spit},
      {"sk_gargantua_health", &SkillData::gargantua_health},
      {"sk_gargantua_dmg_slash", &SkillData::gargantua_dmg_slash},
      {"sk_gargantua_dmg_fire", &SkillData::gargantua_dmg_fire},
      {"sk_gargantua_dmg_stomp", &SkillData::gargantua_dmg_stomp},
      {"sk_hassassin_health", &SkillData::hassassin_health},
      {"sk_headcrab_health", &SkillData::headcrab_health},
      {"sk_headcrab_dmg_bite", &SkillData::headcrab_dmg_bite},
      {"sk_hgrunt_health", &SkillData::hgrunt_health},
      {"sk_hgrunt_kick", &SkillData::hgrunt_kick},
      {"sk_hgrunt_pellets", &SkillData::hgrunt_pellets},
      {"sk_hgrunt_gspeed", &SkillData::hgrunt_gspeed},
      {"sk_houndeye_health", &SkillData::houndeye_health},
      {"sk_houndeye_dmg_blast", &SkillData::houndeye_dmg_blast},
      {"sk_islave_health", &SkillData::islave_health},
      {"sk_islave_dmg_claw", &SkillData::islave_dmg_claw},
      {"sk_islave_dmg_clawrake", &SkillData::islave_dmg_clawrake},
      {"sk_islave_dmg_zap", &SkillData::islave_dmg_zap},
      {"sk_ichthyosaur_health", &SkillData::ichthyosaur_health},
      {"sk_ichthyosaur_shake", &SkillData::ichthyosaur_shake},
      {"sk_leech_health", &SkillData::leech_health},
      {"sk_leech_dmg_bite", &SkillData::leech_dmg_bite},
      {"sk_controller_health", &SkillData::controller_health},
      {"sk_controller_dmgzap", &SkillData::controller_dmgzap},
      {"sk_controller_speedball", &SkillData::controller_speedball},
      {"sk_controller_dmgball", &SkillData::controller_dmgball},
      {"sk_nihilanth_health", &SkillData::nihilanth_health},
      {"sk_nihilanth_zap", &SkillData::nihilanth_zap},
      {"sk_scientist_health", &SkillData::scientist_health},
      {"sk_snark_health", &SkillData::snark_health},
      {"sk_snark_dmg_bite", &SkillData::snark_dmg_bite},
      {"sk_snark_dmg_pop", &SkillData::snark_dmg_pop},
      {"sk_zombie_health", &SkillData::zombie_health},
      {"sk_zombie_dmg_one_slash", &SkillData::zombie_dmg_one_slash},
      {"sk_zombie_dmg_both_slash", &SkillData::zombie_dmg_both_slash},
      {"sk_turret_health", &SkillData::turret_health},
      {"sk_miniturret_health", &SkillData::miniturret_health},
      {"sk_sentry_health", &SkillData::sentry_health},
      {"sk_plr_crowbar", &SkillData::plr_crowbar},
      {"sk_plr_9mm_bullet", &SkillData::plr_9mm_bullet},
      {"sk_plr_357_bullet", &SkillData::plr_357_bullet},
      {"sk_plr_9mmAR_bullet", &SkillData::plr_9mmAR_bullet},
      {"sk_plr_9mmAR_grenade", &SkillData::plr_9mmAR_grenade},
      {"sk_plr_buckshot", &SkillData::plr_buckshot},
      {"sk_plr_xbow_bolt_client", &SkillData::plr_xbow_bolt_client},
      {"sk_plr_xbow_bolt_monster", &SkillData::plr_xbow_bolt_monster},
      {"sk_plr_rpg", &SkillData::plr_rpg},
      {"sk_plr_gauss", &SkillData::plr_gauss},
      {"sk_plr_egon_narrow", &SkillData::plr_egon_narrow},
      {"sk_plr_egon_wide", &SkillData::plr_egon_wide},
      {nullptr, &SkillData::plr_hornet_damage},
      {"sk_plr_hand_grenade", &SkillData::plr_hand_grenade},
      {"sk_plr_satchel", &SkillData::plr_satchel},
      {"sk_plr_tripmine", &SkillData::plr_tripmine},
      {"sk_9mm_bullet", &SkillData::monster_9mm_bullet},
      {"sk_9mmAR_bullet", &SkillData::monster_9mmAR_bullet},
      {"sk_12mm_bullet", &SkillData::monster_12mm_bullet},
      {"sk_hornet_dmg", &SkillData::hornet_dmg},
      {"sk_suitcharger", &SkillData::suitcharger},
      {"sk_battery", &SkillData::battery},
      {"sk_healthcharger", &SkillData::healthcharger},
      {"sk_healthkit", &SkillData::healthkit},
      {"sk_scientist_heal", &SkillData::scientist_heal},
      {"sk_monster_head", &SkillData::monster_head},
      {"sk_monster_chest", &SkillData::monster_chest},
      {"sk_monster_stomach", &SkillData::monster_stomach},
      {"sk_monster_leg", &SkillData::monster_leg},
      {"sk_monster_arm", &SkillData::monster_arm},
      {"sk_player_head", &SkillData::player_head},
      {"sk_player_chest", &SkillData::player_chest},
      {"sk_player_stomach", &SkillData::player_stomach},
      {"sk_player_leg", &SkillData::player_leg},
      {"sk_player_arm", &SkillData::player_arm},
  }};
  return kSettings;
}

// At level 2, "sk_battery" reads the variable "sk_battery2". A bad value is only reported, not
// replaced, so callers get the 0 or negative number as it is.
float GetSkillCVar(const char* name) {
  // The longest name in the table has 25 characters, so with the digit and the closing zero it
  // takes 27 of the 64. A longer name would be cut by snprintf, not overflow, and would then ask
  // for a different variable.
  char variable[64];
  std::snprintf(variable, sizeof variable, "%s%d", name, gSkillData.iSkillLevel);
  const float value = g_engine.CvarFloat(variable);
  // Written as a negated comparison so that a NaN, for which every ordering test is false, is
  // reported as well as 0 and negative values.
  if (!(value > 0)) {
    g_engine.ConsoleMessage(kConsoleNotice, "\n\n** GetSkillCVar Got a zero for %s **\n\n",
                            variable);
  }
  return value;
}
