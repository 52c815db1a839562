// The skill level and the settings that monsters, weapons and chargers read, filled from the
// "sk_" console variables of the level by every rules object's constructor.
#pragma once

#include <array>

struct SkillData {
  int iSkillLevel = 0;  // 1 easy, 2 medium, 3 hard
  float agrunt_health = 0;
  float agrunt_dmg_punch = 0;
  float apache_health = 0;
  float dudeze_health = 0;
  float bigmomma_health_factor = 0;
  float bigmomma_dmg_slash = 0;
  float bigmomma_dmg_blast = 0;
  float bigmomma_radius_blast = 0;
  float bullsquid_health = 0;
  float bullsquid_dmg_bite = 0;
  float bullsquid_dmg_whip = 0;
  float bullsquid_dmg_spit = 0;
  float gargantua_health = 0;
  float gargantua_dmg_slash = 0;
  float gargantua_dmg_fire = 0;
  float gargantua_dmg_stomp = 0;
  float hassassin_health = 0;
  float headcrab_health = 0;
  float headcrab_dmg_bite = 0;
  float hgrunt_health = 0;
  float hgrunt_kick = 0;
  float hgrunt_pellets = 0;
  float hgrunt_gspeed = 0;
  float houndeye_health = 0;
  float houndeye_dmg_blast = 0;
  float islave_health = 0;
  float islave_dmg_claw = 0;
  float islave_dmg_clawrake = 0;
  float islave_dmg_zap = 0;
  float ichthyosaur_health = 0;
  float ichthyosaur_shake = 0;
  float leech_health = 0;
  float leech_dmg_bite = 0;
  float controller_health = 0;
  float controller_dmgzap = 0;
  float controller_speedball = 0;
  float controller_dmgball = 0;
  float nihilanth_health = 0;
  float nihilanth_zap = 0;
  float scientist_health = 0;
  float snark_health = 0;
  float snark_dmg_bite = 0;
  float snark_dmg_pop = 0;
  float zombie_health = 0;
  float zombie_dmg_one_slash = 0;
  float zombie_dmg_both_slash = 0;
  float turret_health = 0;
  float miniturret_health = 0;
  float sentry_health = 0;
  float plr_crowbar = 0;
  float plr_9mm_bullet = 0;
  float plr_357_bullet = 0;
  float plr_9mmAR_bullet = 0;
  float plr_9mmAR_grenade = 0;
  float plr_buckshot = 0;
  float plr_xbow_bolt_client = 0;
  float plr_xbow_bolt_monster = 0;
  float plr_rpg = 0;
  float plr_gauss = 0;
  float plr_egon_narrow = 0;
  float plr_egon_wide = 0;
  float plr_hornet_damage = 0;  // no variable; always 7
  float plr_hand_grenade = 0;
  float plr_satchel = 0;
  float plr_tripmine = 0;
  // Bullets of armed monsters.
  float monster_9mm_bullet = 0;
  float monster_9mmAR_bullet = 0;
  float monster_12mm_bullet = 0;
  float hornet_dmg = 0;
  float suitcharger = 0;
  float battery = 0;
  float healthcharger = 0;
  float healthkit = 0;
  float scientist_heal = 0;
  float monster_head = 0;
  float monster_chest = 0;
  float monster_stomach = 0;
  float monster_leg = 0;
  float monster_arm = 0;
  float player_head = 0;
  float player_chest = 0;
  float player_stomach = 0;
  float player_leg = 0;
  float player_arm = 0;
};

constexpr int kSkillSettingCount = 84;
static_assert(sizeof(SkillData) == sizeof(int) + kSkillSettingCount * sizeof(float));

extern SkillData gSkillData;

// One setting: its variable's name without the level digit (null for the one without a
// variable) and where it is kept.
struct SkillSetting {
  const char* name;
  float SkillData::*member;
};
// The 84 settings in record order.
const std::array<SkillSetting, kSkillSettingCount>& SkillSettings();

// The float value of the variable named by the name and the current level's digit; a value that
// is not above 0 is reported on the console.
float GetSkillCVar(const char* name);
