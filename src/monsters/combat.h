// Damage kinds, gib modes and the module-wide damage operations that monsters, weapons, tanks
// and level entities share: blast damage and the hull attack of melee creatures.
#pragma once

#include "engine/records.h"

class CBaseEntity;

// A dead monster's health below this shows as 0.
constexpr float kLowestShownHealth = -99;

// Damage type bits, passed with every damage.
constexpr int DMG_GENERIC = 0;
constexpr int DMG_CRUSH = 0x1;
constexpr int DMG_BULLET = 0x2;
constexpr int DMG_SLASH = 0x4;
constexpr int DMG_BURN = 0x8;
constexpr int DMG_FREEZE = 0x10;
constexpr int DMG_FALL = 0x20;
constexpr int DMG_BLAST = 0x40;
constexpr int DMG_CLUB = 0x80;
constexpr int DMG_SHOCK = 0x100;
constexpr int DMG_SONIC = 0x200;
constexpr int DMG_ENERGYBEAM = 0x400;
constexpr int DMG_NEVERGIB = 0x1000;
constexpr int DMG_ALWAYSGIB = 0x2000;
constexpr int DMG_MORTAR = 0x800000;
constexpr int kCorpseDamageMask = 0x2e1;       // crush, fall, blast, club, sonic
constexpr int kBleedingDamageMask = 0x8000c7;  // crush, bullet, slash, blast, club, mortar
constexpr int kNonTimeBasedDamageMask = 0x3fff;

// Gib modes of CBaseEntity::Killed.
constexpr int GIB_NORMAL = 0;  // gib when health < -30
constexpr int GIB_NEVER = 1;
constexpr int GIB_ALWAYS = 2;

// Bullet types of CBaseEntity::FireHitscanShots.
enum BulletType : int {
  BULLET_NONE = 0,
  BULLET_PLAYER_9MM = 1,
  BULLET_PLAYER_MP5 = 2,
  BULLET_PLAYER_357 = 3,
  BULLET_PLAYER_BUCKSHOT = 4,
  BULLET_PLAYER_CROWBAR = 5,
  BULLET_MONSTER_9MM = 6,
  BULLET_MONSTER_MP5 = 7,
  BULLET_MONSTER_12MM = 8,
};

// Damage to every entity within the radius of the source, falling off with distance and stopped
// by walls; entities of the class to ignore (when not 0) are spared.
void ApplyBlastDamage(Vec3 source, EntityVars* inflictor, EntityVars* attacker, float damage,
                      float radius, int ignore_class, int damage_type);

// The unit direction from a victim's centre toward its inflictor's, for the last damage that
// had an inflictor; declared with the base entity as LastAttackDirection.
