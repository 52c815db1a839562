// Temporary: the rules' monster policy and the skill values, until the game rules provide them.
// Skill values come straight from the skill variables of the current level.
#include <cstdio>

#include "engine/engine.h"
#include "monsters/rules_links.h"

bool RulesAllowMonsters() { return true; }

float SkillValue(CombatSkill setting) {
  static constexpr const char* kNames[] = {
      "sk_monster_head", "sk_monster_chest",  "sk_monster_stomach",  "sk_monster_arm",
      "sk_monster_leg",  "sk_plr_9mm_bullet", "sk_plr_9mmAR_bullet", "sk_plr_357_bullet",
      "sk_plr_buckshot", "sk_9mm_bullet",     "sk_9mmAR_bullet",     "sk_12mm_bullet",
  };
  int level = int(g_engine.CvarFloat("skill"));
  if (level < 1) level = 1;
  if (level > 3) level = 3;
  char name[48];
  std::snprintf(name, sizeof name, "%s%d", kNames[int(setting)], level);
  return g_engine.CvarFloat(name);
}
