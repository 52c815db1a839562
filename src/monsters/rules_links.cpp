// The monsters' side of the game rules: the rules' monster policy and the skill settings that
// the rules load for the level.
#include "monsters/rules_links.h"

#include "player/game_rules.h"
#include "player/skill_data.h"

// Before the world has made the rules there is no policy to refuse a monster.
bool RulesAllowMonsters() { return !g_pGameRules || g_pGameRules->MonstersAllowed() != 0; }

float SkillValue(CombatSkill setting) {
  switch (setting) {
    case CombatSkill::kMonsterHead:
      return gSkillData.monster_head;
    case CombatSkill::kMonsterChest:
      return gSkillData.monster_chest;
    case CombatSkill::kMonsterStomach:
      return gSkillData.monster_stomach;
    case CombatSkill::kMonsterArm:
      return gSkillData.monster_arm;
    case CombatSkill::kMonsterLeg:
      return gSkillData.monster_leg;
    case CombatSkill::kPlayer9mmBullet:
      return gSkillData.plr_9mm_bullet;
    case CombatSkill::kPlayer9mmARBullet:
      return gSkillData.plr_9mmAR_bullet;
    case CombatSkill::kPlayer357Bullet:
      return gSkillData.plr_357_bullet;
    case CombatSkill::kPlayerBuckshot:
      return gSkillData.plr_buckshot;
    case CombatSkill::kMonster9mmBullet:
      return gSkillData.monster_9mm_bullet;
    case CombatSkill::kMonster9mmARBullet:
      return gSkillData.monster_9mmAR_bullet;
    case CombatSkill::kMonster12mmBullet:
      return gSkillData.monster_12mm_bullet;
  }
  return 0;
}
