// Damage to monsters: trace hits by hit group, the damage entry, healing and death.
#include "monsters/combat.h"
#include "monsters/base_monster.h"
#include "monsters/damage_links.h"
#include "monsters/rules_links.h"

namespace {

constexpr float kBadlyDamaged = 20;
constexpr float kGibHealth = -30;
constexpr float kPlayerVolume = 73728;  // 32 x 32 x 72, a standing player
constexpr float kMaxPushSpeed = 1000;
constexpr float kBloodBackOff = 4;
constexpr float kBleedReach = 172;  // units behind the victim that blood reaches

bool IsWorld(EntityVars* vars) { return vars && SlotOf(vars) == g_engine.EntityOfIndex(0); }

// Stores the direction from the victim toward the inflictor, which TakeDamage negates for the push
// and DeathActivity reads to choose a fall. Without an inflictor, or with the world as one, the
// previous direction stays. The inflictor's centre is lowered by 10 units, which tilts the push
// away from it slightly upward. If the two points coincide there is nothing to normalize, so
// straight up is used.
void SetAttackDirectionFrom(CBaseEntity* victim, EntityVars* inflictor) {
  if (!inflictor || IsWorld(inflictor)) return;
  CBaseEntity* source = CBaseEntity::Instance(inflictor);
  Vec3 centre = source ? source->Center() : (inflictor->absmin + inflictor->absmax) * 0.5f;
  Vec3 toward = centre - Vec3{0, 0, 10} - victim->Center();
  LastAttackDirection = toward.IsZero() ? Vec3{0, 0, 1} : toward.Normalize();
}

float HitGroupScale(int hit_group) {
  switch (hit_group) {
    case HITGROUP_HEAD:
      return SkillValue(CombatSkill::kMonsterHead);
    case HITGROUP_CHEST:
      return SkillValue(CombatSkill::kMonsterChest);
    case HITGROUP_STOMACH:
      return SkillValue(CombatSkill::kMonsterStomach);
    case HITGROUP_LEFTARM:
    case HITGROUP_RIGHTARM:
      return SkillValue(CombatSkill::kMonsterArm);
    case HITGROUP_LEFTLEG:
    case HITGROUP_RIGHTLEG:
      return SkillValue(CombatSkill::kMonsterLeg);
    default:
      return 1;
  }
}

}  // namespace

EntityVars* LastKillInflictor = nullptr;

void CBaseEntity::TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction,
                               TraceResult* trace, int damage_type) {
  if (m_pVars->takedamage == DAMAGE_NO) return;
  // Health does not change here; the damage waits until ApplyPendingDamage is called.
  AddPendingDamage(attacker, this, damage, damage_type);
  int colour = GetBloodColor();
  if (colour != kDontBleed) {
    // Moved 4 units back against the shot, so the blood appears in front of the point that was
    // hit.
    EmitBloodAt(trace->end_pos - direction * kBloodBackOff, colour, damage);
    BleedAlongTrace(damage, direction, trace, damage_type);
  }
}

void CBaseEntity::BleedAlongTrace(float damage, Vec3 direction, TraceResult* trace,
                                  int damage_type) {
  int colour = GetBloodColor();
  if (colour == kDontBleed || damage == 0 || !(damage_type & kBleedingDamageMask)) return;
  // Stronger hits leave more marks, spread wider: damage 9 gives 1 decal with noise 0.1, 10 up to
  // just under 25 gives 2 with 0.2, and 25 or more gives 4 with 0.3.
  int decals = 2;
  float noise = 0.2f;
  if (damage < 10) {
    decals = 1;
    noise = 0.1f;
  } else if (damage >= 25) {
    decals = 4;
    noise = 0.3f;
  }
  for (int i = 0; i < decals; ++i) {
    Vec3 spray = direction;
    spray.x += g_engine.RandomFloat(-noise, noise);
    spray.y += g_engine.RandomFloat(-noise, noise);
    spray.z += g_engine.RandomFloat(-noise, noise);
    TraceResult behind;
    UTIL_TraceLine(trace->end_pos, trace->end_pos + spray * kBleedReach, kTraceIgnoreMonsters,
                   Slot(), &behind);
    // A fraction of 1 means the spray met no surface within reach, so there is nothing to mark.
    if (behind.fraction != 1.0f) UTIL_BloodDecalAtTraceEnd(behind, colour);
  }
}

void CBaseMonster::TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction,
                                TraceResult* trace, int damage_type) {
  if (m_pVars->takedamage == DAMAGE_NO) return;
  // Kept for DeathActivity, which picks head and stomach deaths from the last group hit.
  m_LastHitGroup = trace->hit_group;
  // Scaled before the blood and the queue, so both work with the amount that will really be dealt.
  damage *= HitGroupScale(trace->hit_group);
  EmitBloodAt(trace->end_pos, GetBloodColor(), damage);
  BleedAlongTrace(damage, direction, trace, damage_type);
  AddPendingDamage(attacker, this, damage, damage_type);
}

// Smaller boxes are pushed harder. A box of 32 x 32 x 36 has half a standing player's volume, so
// damage 20 gives 2 * 20 * 5 = 200 units per second, against 100 for the player. The result is
// capped at 1000.
float CBaseMonster::PushSpeedForDamage(float damage) {
  float volume = m_pVars->size.x * m_pVars->size.y * m_pVars->size.z;
  // A box of no volume is pushed as hard as anything can be.
  float speed = volume > 0 ? kPlayerVolume / volume * damage * 5 : kMaxPushSpeed;
  return speed > kMaxPushSpeed ? kMaxPushSpeed : speed;
}

// Returns 1 when a living victim survives with health left, and 0 when it dies, is in god mode, is
// scripted or cannot be damaged. The dead are passed to TakeDamageWhileDead, whose bool becomes 1
// or 0.
int CBaseMonster::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                             int damage_type) {
  if (m_pVars->takedamage == DAMAGE_NO) return 0;
  if (!IsAlive()) return TakeDamageWhileDead(inflictor, attacker, damage, damage_type);

  if (m_pVars->deadflag == DEAD_NO) PainSound();
  m_bitsDamageType |= damage_type;
  // Must come before the push and before Killed, since both the push and the later choice of death
  // activity depend on this direction.
  SetAttackDirectionFrom(this, inflictor);

  if (IsPlayer()) {
    m_pVars->dmg_inflictor = SlotOf(inflictor);
    m_pVars->dmg_take += damage;
    // God mode leaves after the damage is recorded for the player, but before any push or loss of
    // health.
    if (m_pVars->flags & FL_GODMODE) return 0;
  }

  // Only walkers are pushed. Damage from the world, or from an attacker that is a trigger volume,
  // has no useful direction to push in.
  if (inflictor && !IsWorld(inflictor) && m_pVars->movetype == MOVETYPE_WALK &&
      !(attacker && attacker->solid == SOLID_TRIGGER)) {
    m_pVars->velocity += LastAttackDirection * -PushSpeedForDamage(damage);
  }

  m_pVars->health -= damage;

  // A scripted monster loses health but neither dies nor gets angry here.
  if (m_MonsterState == MONSTERSTATE_SCRIPT) {
    SetConditions(COND_DAMAGED);
    return 0;
  }

  if (m_pVars->health > 0) {
    CBaseEntity* hurt_by = attacker ? Instance(attacker) : nullptr;
    if ((m_pVars->flags & FL_MONSTER) && hurt_by && (attacker->flags & kCreatureFlags)) {
      CBaseEntity* source = inflictor ? Instance(inflictor) : nullptr;
      if (source) {
        // A monster that can see a different enemy keeps that enemy's last known position;
        // otherwise the place the hurt came from replaces it.
        if (!m_hEnemy || m_hEnemy.Get() == source || !HasConditions(COND_ENEMY_IN_SIGHT)) {
          m_vecEnemyLKP = inflictor->origin;
        }
      } else {
        // With no inflictor to locate, a point 64 units along the last attack direction stands for
        // the threat.
        m_vecEnemyLKP = m_pVars->origin + LastAttackDirection * 64;
      }
      SetIdealYawToward(m_vecEnemyLKP);
      if (damage > 0) SetConditions(COND_DAMAGED);
      // Adds to COND_DAMAGED rather than replacing it: damage 20 sets both, 19 only the first.
      if (damage >= kBadlyDamaged) SetConditions(COND_BADLY_DAMAGED);
    }
    return 1;
  }

  int gib_mode = GIB_NORMAL;
  // DMG_ALWAYSGIB wins when both gib bits are set.
  if (damage_type & DMG_ALWAYSGIB) {
    gib_mode = GIB_ALWAYS;
  } else if (damage_type & DMG_NEVERGIB) {
    gib_mode = GIB_NEVER;
  }
  // Valid only while Killed runs, so code that wants the inflictor has to read it during that
  // call.
  LastKillInflictor = inflictor;
  Killed(attacker, gib_mode);
  LastKillInflictor = nullptr;
  return 0;
}

bool CBaseMonster::TakeDamageWhileDead(EntityVars* inflictor, EntityVars* attacker, float damage,
                                       int damage_type) {
  SetAttackDirectionFrom(this, inflictor);
  // Kinds outside the mask, such as bullets, leave a corpse untouched.
  if (!(damage_type & kCorpseDamageMask)) return true;
  // A corpse is worn down by many hits, and burst by one big enough.
  if (m_pVars->health > damage) {
    // A corpse with health 50 hit for 40 loses 4 and has 46 left; a single hit of 46 or more would
    // then burst it.
    m_pVars->health -= damage * 0.1f;
    return true;
  }
  m_pVars->health = -50;
  Killed(attacker, GIB_ALWAYS);
  return false;
}

int CBaseMonster::TakeHealth(float amount, int damage_type) {
  if (m_pVars->takedamage == DAMAGE_NO) return 0;
  // Healing clears only the bits of the kinds it treats, and never the time-based ones, which lie
  // outside the mask.
  m_bitsDamageType &= ~(damage_type & kNonTimeBasedDamageMask);
  return CBaseEntity::TakeHealth(amount, damage_type);
}

bool CBaseMonster::ShouldGib(int gib_mode) {
  // Health of exactly -30 does not gib in normal mode; anything lower does.
  return (gib_mode == GIB_NORMAL && m_pVars->health < kGibHealth) || gib_mode == GIB_ALWAYS;
}

void CBaseMonster::Killed(EntityVars* /*attacker*/, int gib_mode) {
  // A later call can still burst the body, but must not repeat the first death's steps, such as
  // telling the owner.
  if (HasMemory(MEMORY_KILLED)) {
    if (ShouldGib(gib_mode)) GibOrFade();
    return;
  }
  Remember(MEMORY_KILLED);
  // A silent sound on the weapon channel replaces whatever the monster was still playing there.
  EmitEntitySound(this, CHAN_WEAPON, "common/null.wav", 1, ATTN_NORM, 0, PITCH_NORM);
  m_IdealMonsterState = MONSTERSTATE_DEAD;
  SetConditions(COND_DAMAGED);
  // Told before any gibbing, because GibOrFade may mark this monster for removal.
  if (CBaseEntity* owner = Instance(m_pVars->owner)) owner->OnOwnedDeath(m_pVars);

  if (ShouldGib(gib_mode)) {
    GibOrFade();
    return;
  }
  if (m_pVars->flags & FL_MONSTER) {
    ClearTouch();
    BecomeCorpse();
  }
  // BecomeCorpse has already reset the health of entities with FL_MONSTER, so this matters for the
  // rest: -120 becomes 0, while -99 stays.
  if (m_pVars->health < kLowestShownHealth) m_pVars->health = 0;
  m_IdealMonsterState = MONSTERSTATE_DEAD;
}

void CBaseMonster::BecomeCorpse() {
  m_pVars->takedamage = DAMAGE_YES;
  // Has to read max_health before the next line lowers it: a monster with a maximum of 100 leaves
  // a corpse with health 50 and maximum 5.
  m_pVars->health = m_pVars->max_health / 2;
  m_pVars->max_health = 5;
  m_pVars->movetype = MOVETYPE_TOSS;
}
