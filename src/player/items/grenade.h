// CGrenade ("grenade"): the one explosive of the game. It flies, bounces or slides, warns monsters
// with danger sounds, and explodes with a sprite, blast damage, a scorch mark, debris sounds and
// sparks, leaving smoke (or bubbles under water). Rockets, satchel charges, tripmines, snarks,
// the air tank, mortar shells and the depot beam projectiles derive from it for its explosion,
// touches and thinks.
#pragma once

#include "monsters/base_monster.h"

class CGrenade : public CBaseMonster {
 public:
  void Spawn() override;
  void Killed(EntityVars* attacker, int gib_mode) override;
  int GetBloodColor() override { return -1; }

  virtual void PlayBounceSound();

  // The blast at a trace's end (pulled out of the surface it hit) with the given damage bits.
  void Explode(TraceResult* trace, int damage_bits);
  // Explodes on the floor just below; both vectors are ignored.
  void ExplodeBelow(Vec3 unused_position, Vec3 unused_direction);

  // Saved behaviours.
  void Smoke();
  void Detonate();
  void PreDetonate();
  void TumbleThink();
  void DangerSoundThink();
  void ExplodeTouch(CBaseEntity* other);
  void BounceTouch(CBaseEntity* other);
  void SlideTouch(CBaseEntity* other);
  void DetonateUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);

  // A grenade that goes off at its first touch (the assault rifle's, a rocket's).
  static CGrenade* ShootContactGrenade(EntityVars* thrower, Vec3 start, Vec3 velocity);
  // A bouncing grenade that goes off when its fuse (seconds) ends.
  static CGrenade* ShootTimedGrenade(EntityVars* thrower, Vec3 start, Vec3 velocity, float fuse);
  // A sliding charge that goes off when used.
  static CGrenade* ShootRemoteCharge(EntityVars* thrower, Vec3 start, Vec3 velocity);
  // Mode 0 sets off every remote charge of the thrower; any other mode lets them go.
  static void TriggerOwnedCharges(EntityVars* thrower, int mode);

  int m_fDangerSoundSent = 0;  // the settling danger sound was made (not saved)
};

// Spawn flag of a remote charge.
constexpr int kSpawnFlagRemoteCharge = 0x1;
