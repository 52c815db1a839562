// The zombie: a slow melee monster on the default schedules. It only adds its claws, its
// voice, a resistance to bullets and a limit on how often damage interrupts its attack.
#include "entity/factory.h"
#include "entity/sound.h"
#include "level/creatures/creature_support.h"
#include "monsters/base_monster.h"
#include "monsters/combat.h"
#include "player/skill_data.h"

namespace {

using creatures::AnyOf;
using creatures::PrecacheAll;

// Plugs into the monster base through overrides. Animation events reach HandleAnimEvent, which
// hands the three claw events to Claw for the trace, the damage, the shove and the sounds.
// Incoming hits pass through TakeDamage, which scales bullets and may cry out before the base
// class takes over. IgnoreConditions ties the two sides together: it times flinches in
// m_flNextFlinch and masks the damage conditions during a claw attack until that time has passed.
constexpr const char* kModel = "models/zombie.mdl";
constexpr int kCapabilities = 0x340;  // doors, opening and using them
constexpr float kYawSpeed = 120;
constexpr float kClawReach = 70;
constexpr float kClawShove = 100;  // units per second added to the victim
constexpr float kClawPunchPitch = 5;
constexpr float kClawPunchRoll = 18;
constexpr float kFlinchGap = 2;       // seconds between flinches during a claw attack
constexpr float kBulletShare = 0.3f;  // of pure bullet damage that hurts

// These are the event numbers the animation sends, and Claw takes the same values as its stroke.
enum ZombieEvent : int { kRightClaw = 1, kLeftClaw = 2, kBothClaws = 3 };

constexpr const char* kClawHits[] = {"zombie/claw_strike1.wav", "zombie/claw_strike2.wav",
                                     "zombie/claw_strike3.wav"};
constexpr const char* kClawMisses[] = {"zombie/claw_miss1.wav", "zombie/claw_miss2.wav"};
constexpr const char* kAttackSounds[] = {"zombie/zo_attack1.wav", "zombie/zo_attack2.wav"};
constexpr const char* kIdleSounds[] = {"zombie/zo_idle1.wav", "zombie/zo_idle2.wav",
                                       "zombie/zo_idle3.wav", "zombie/zo_idle4.wav"};
constexpr const char* kAlertSounds[] = {"zombie/zo_alert10.wav", "zombie/zo_alert20.wav",
                                        "zombie/zo_alert30.wav"};
constexpr const char* kPainSounds[] = {"zombie/zo_pain1.wav", "zombie/zo_pain2.wav"};

class CZombie : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override;
  int RelationshipClass() override { return CLASS_ALIEN_MONSTER; }
  void UpdateYawSpeed() override { m_pVars->yaw_speed = kYawSpeed; }
  // Refusing both range checks at every distance leaves the claws as the zombie's attack.
  bool CheckRangeAttack1(float, float) override { return false; }
  bool CheckRangeAttack2(float, float) override { return false; }
  void PainSound() override;
  void AlertSound() override;
  void IdleSound() override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void HandleAnimEvent(AnimationEvent* event) override;
  int IgnoreConditions() override;

 private:
  // One stroke of the right, the left or both claws.
  void Claw(int stroke);

  // The starting 0 lies in the past, so damage can interrupt an attack until a first flinch has
  // been timed.
  float m_flNextFlinch = 0;  // game time; not saved
};

void CZombie::Precache() {
  g_engine.PrecacheModel(kModel);
  PrecacheAll(kClawHits);
  PrecacheAll(kClawMisses);
  PrecacheAll(kAttackSounds);
  PrecacheAll(kIdleSounds);
  PrecacheAll(kAlertSounds);
  PrecacheAll(kPainSounds);
}

void CZombie::Spawn() {
  Precache();
  g_engine.SetModel(Slot(), kModel);
  UTIL_SetSize(m_pVars, {-16, -16, 0}, {16, 16, 72});
  m_pVars->solid = SOLID_SLIDEBOX;
  m_pVars->movetype = MOVETYPE_STEP;
  m_bloodColor = kBloodColorYellow;
  m_pVars->health = gSkillData.zombie_health;
  m_pVars->view_ofs = {0, 0, 28};
  m_flFieldOfView = 0.5f;
  m_MonsterState = MONSTERSTATE_NONE;
  m_afCapability = kCapabilities;
  MonsterInit();
}

void CZombie::PainSound() {
  // The pitch is drawn even when no sound follows. Two of the six values 0 to 5 pass the test
  // below, so about one call in three is heard.
  int pitch = 95 + g_engine.RandomInt(0, 9);
  if (g_engine.RandomInt(0, 5) < 2) {
    EmitEntitySound(this, CHAN_VOICE, AnyOf(kPainSounds), VOL_NORM, ATTN_NORM, 0, pitch);
  }
}

void CZombie::AlertSound() {
  int pitch = 95 + g_engine.RandomInt(0, 9);
  EmitEntitySound(this, CHAN_VOICE, AnyOf(kAlertSounds), VOL_NORM, ATTN_NORM, 0, pitch);
}

void CZombie::IdleSound() {
  int pitch = 100 + g_engine.RandomInt(-5, 5);
  EmitEntitySound(this, CHAN_VOICE, AnyOf(kIdleSounds), VOL_NORM, ATTN_NORM, 0, pitch);
}

int CZombie::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                        int damage_type) {
  // An exact match: bullet damage combined with another type bit skips this block and counts in
  // full. The push uses the damage before scaling, so a bullet of 10 pushes as 10 but hurts as 3.
  // With no inflictor there is no direction to push in, yet the share still applies.
  if (damage_type == DMG_BULLET) {
    if (inflictor) {
      Vec3 inflictor_centre = (inflictor->absmin + inflictor->absmax) * 0.5f;
      Vec3 away = (m_pVars->origin - inflictor_centre).Normalize();
      m_pVars->velocity += away * PushSpeedForDamage(damage);
    }
    damage *= kBulletShare;
  }
  // Tested before the base class handles the damage, so the hit that kills can still draw a cry.
  if (IsAlive()) PainSound();
  return CBaseMonster::TakeDamage(inflictor, attacker, damage, damage_type);
}

void CZombie::Claw(int stroke) {
  float damage =
      stroke == kBothClaws ? gSkillData.zombie_dmg_both_slash : gSkillData.zombie_dmg_one_slash;
  // The hull trace leaves the basis of the zombie's angles in the globals; the shove uses it.
  CBaseEntity* hit = CheckTraceHullAttack(kClawReach, damage, DMG_SLASH);
  if (hit) {
    EntityVars* victim = hit->m_pVars;
    // Anything else the trace hits gets no punch or shove, but still counts as a hit for the sound
    // below.
    if (victim->flags & kCreatureFlags) {
      Vec3 right = g_globals->right;
      switch (stroke) {
        case kRightClaw:
          victim->punchangle.z = -kClawPunchRoll;
          victim->punchangle.x = kClawPunchPitch;
          // Against the right vector: the right claw sends the victim to the zombie's left. The
          // left claw mirrors both the shove and the roll.
          victim->velocity -= right * kClawShove;
          break;
        case kLeftClaw:
          victim->punchangle.z = kClawPunchRoll;
          victim->punchangle.x = kClawPunchPitch;
          victim->velocity += right * kClawShove;
          break;
        default:
          victim->punchangle.x = kClawPunchPitch;
          // Against the facing: both claws together drag a victim in front toward the zombie, and
          // the roll is left as it was.
          victim->velocity -= g_globals->forward * kClawShove;
      }
    }
  }
  // The sample is drawn before its pitch.
  const char* sample = hit ? AnyOf(kClawHits) : AnyOf(kClawMisses);
  EmitEntitySound(this, CHAN_WEAPON, sample, VOL_NORM, ATTN_NORM, 0,
                  100 + g_engine.RandomInt(-5, 5));
  if (g_engine.RandomInt(0, 1) == 1) {
    // Held in a local because C++ leaves the order in which arguments are evaluated open, and the
    // sample must be drawn before the pitch.
    const char* cry = AnyOf(kAttackSounds);
    EmitEntitySound(this, CHAN_VOICE, cry, VOL_NORM, ATTN_NORM, 0, 100 + g_engine.RandomInt(-5, 5));
  }
}

void CZombie::HandleAnimEvent(AnimationEvent* event) {
  switch (event->event) {
    case kRightClaw:
    case kLeftClaw:
    case kBothClaws:
      Claw(event->event);
      break;
    default:
      CBaseMonster::HandleAnimEvent(event);
  }
}

int CZombie::IgnoreConditions() {
  int ignored = CBaseMonster::IgnoreConditions();
  float now = g_globals->time;
  // With a flinch timed at 10, m_flNextFlinch is 12: damage at 11, or at exactly 12, leaves the
  // claw attack running, and later damage can interrupt it again.
  if (m_Activity == ACT_MELEE_ATTACK1 && m_flNextFlinch >= now) ignored |= kDamageConditions;
  // This query also moves the timer. The first call during a flinch sets it; later calls in the
  // same flinch find it in the future and leave it alone, unless the flinch outlasts the gap.
  if ((m_Activity == ACT_SMALL_FLINCH || m_Activity == ACT_BIG_FLINCH) && m_flNextFlinch < now) {
    m_flNextFlinch = now + kFlinchGap;
  }
  return ignored;
}

}  // namespace

ENTITY_FACTORY(monster_zombie, CZombie)
