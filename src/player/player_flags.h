// Bit values that the player, its movement and its weapons share: buttons of a user command,
// the player's physics flags, entity flags and damage bits that the player tests.
#pragma once

#include "engine/user_command.h"  // the IN_ buttons
#include "entity/util.h"          // kBloodColorRed

// deadflag of a player that may respawn (after DEAD_DEAD).
constexpr float DEAD_RESPAWNABLE = 3;

// CBasePlayer::m_afPhysicsFlags.
constexpr int PFLAG_ONTRAIN = 0x2;
constexpr int PFLAG_ONBARNACLE = 0x4;
constexpr int PFLAG_DUCKING = 0x8;
constexpr int PFLAG_USING = 0x10;  // using an object continuously
constexpr int PFLAG_OBSERVER = 0x20;

// EntityVars::flags bits of a player.
constexpr int kFlagConveyor = 0x4;
constexpr int kFlagInWater = 0x10;
constexpr int kFlagWaterJump = 0x800;
constexpr int kFlagFrozen = 0x1000;
constexpr int kFlagDucking = 0x4000;
constexpr int kFlagOnTrain = 0x1000000;
constexpr int kFlagSpectator = 0x4000000;

// EntityVars::effects bits.
constexpr int kEffectBrightField = 0x1;
constexpr int kEffectDimLight = 0x8;  // the flashlight

// CBasePlayer::m_iTrain: the low 4 bits are the speed code.
constexpr int TRAIN_NEW = 0x40;
constexpr int TRAIN_ACTIVE = 0x80;
constexpr int TRAIN_OFF = TRAIN_NEW | TRAIN_ACTIVE;  // sent once: no train

// CBasePlayer::m_iHideHUD.
constexpr int HIDEHUD_FLASHLIGHT = 0x2;

// The suit's bit in EntityVars::weapons.
constexpr int kWeaponSuitBit = 31;
constexpr int kWeaponSuit = int(1u << kWeaponSuitBit);

// Player damage bits.
constexpr int kDamageBullet = 0x2;
constexpr int kDamageSlash = 0x4;
constexpr int kDamageBurn = 0x8;
constexpr int kDamageFall = 0x20;
constexpr int kDamageBlast = 0x40;
constexpr int kDamageClub = 0x80;
constexpr int kDamageShock = 0x100;
constexpr int kDamageSonic = 0x200;
constexpr int kDamageAlwaysGib = 0x2000;
constexpr int kDamageDrown = 0x4000;
constexpr int kDamageParalyze = 0x8000;
constexpr int kDamageNerveGas = 0x10000;
constexpr int kDamagePoison = 0x20000;
constexpr int kDamageRadiation = 0x40000;
constexpr int kDamageDrownRecover = 0x80000;
constexpr int kDamageAcid = 0x100000;
constexpr int kDamageCrush = 0x1;
constexpr int kDamageTimeBased = ~0x3fff;  // 0x4000 and above
constexpr int kDamageShownOnHud = 0x774118;

// Hit groups of a traced hit.
constexpr int kHitGroupHead = 1;
constexpr int kHitGroupChest = 2;
constexpr int kHitGroupStomach = 3;
constexpr int kHitGroupLeftArm = 4;
constexpr int kHitGroupRightArm = 5;
constexpr int kHitGroupLeftLeg = 6;
constexpr int kHitGroupRightLeg = 7;
