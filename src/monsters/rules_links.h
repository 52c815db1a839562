// The calls from monsters into the game rules and the skill settings.
#pragma once

// Whether the rules let monsters exist at all.
bool RulesAllowMonsters();

// The skill values that combat reads, as the rules loaded them for the level.
enum class CombatSkill {
  kMonsterHead,
  kMonsterChest,
  kMonsterStomach,
  kMonsterArm,
  kMonsterLeg,
  kPlayer9mmBullet,
  kPlayer9mmARBullet,
  kPlayer357Bullet,
  kPlayerBuckshot,
  kMonster9mmBullet,
  kMonster9mmARBullet,
  kMonster12mmBullet,
};
float SkillValue(CombatSkill setting);
