// CBreakable ("func_breakable"): a brush of a material that takes damage and, when its health is
// gone, bursts into shards, drops what stood on it, fires its targets, may leave an item behind
// and may explode. Pushable crates derive from it.
#pragma once

#include "entity/base_delay.h"
#include "level/brushes/material_sounds.h"

constexpr int SF_BREAK_TRIGGER_ONLY = 0x1;  // breaks only by use
constexpr int SF_BREAK_TOUCH = 0x2;         // breaks when touched hard
constexpr int SF_BREAK_PRESSURE = 0x4;      // breaks when stood upon
constexpr int SF_BREAK_CROWBAR = 0x100;     // a client's club hit breaks it at once

class CBreakable : public CBaseDelay {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }
  void TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction, TraceResult* trace,
                    int damage_type) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  int DecalForDamage(int damage_type) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  void BreakTouch(CBaseEntity* other);
  void Die();

  bool IsBreakable() const { return m_Material != matUnbreakableGlass; }
  void PlayHitSound();

  int m_Material = matGlass;
  int m_Explosion = 0;  // 1: shards fly along the attack direction
  int m_idShard = 0;    // model index of the shards; not saved
  float m_angle = 0;    // the map's yaw; the entity's own is zeroed
  StringHandle m_iszGibModel;
  StringHandle m_iszSpawnObject;

  SAVE_TABLE(CBreakable, CBaseDelay, FIELD(m_Material), FIELD(m_Explosion), FIELD(m_angle),
             FIELD(m_iszGibModel), FIELD(m_iszSpawnObject));
};
