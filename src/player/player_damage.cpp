// How the player is hurt: hit-group scaling, armour, and the suit's reports of injuries.
#include <cmath>

#include "engine/engine.h"
#include "entity/saturating_int.h"
#include "player/game_rules.h"
#include "player/inventory_links.h"
#include "player/player.h"
#include "player/skill_data.h"

namespace {

constexpr float kArmorRatio = 0.2f;  // share of the damage that reaches health
constexpr float kArmorBonus = 0.5f;  // armour used per point absorbed
constexpr float kBlastArmorBonus = 1.0f;
constexpr int kArmorIgnoredBy = kDamageFall | kDamageDrown;
// Eight neighbouring bits, from kDamageParalyze (0x8000) up to 0x400000.
constexpr int kTimeBasedKinds = 8;

struct SuitReport {
  int bits;
  const char* minor;  // spoken when not major; null for nothing
  const char* major;  // spoken when major; null for the minor one
  float repeat;       // seconds
};

}  // namespace

// Nothing is taken from health here: the scaled damage is handed to AddPendingDamage. Hit groups
// without a case keep the damage unscaled.
void CBasePlayer::TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction,
                               TraceResult* trace, int damage_type) {
  if (m_pVars->takedamage == DAMAGE_NO) return;
  m_LastHitGroup = trace->hit_group;
  switch (trace->hit_group) {
    case kHitGroupHead:
      damage *= gSkillData.player_head;
      break;
    case kHitGroupChest:
      damage *= gSkillData.player_chest;
      break;
    case kHitGroupStomach:
      damage *= gSkillData.player_stomach;
      break;
    case kHitGroupLeftArm:
    case kHitGroupRightArm:
      damage *= gSkillData.player_arm;
      break;
    case kHitGroupLeftLeg:
    case kHitGroupRightLeg:
      damage *= gSkillData.player_leg;
      break;
    default:
      break;
  }
  // The blood follows the scaled damage, so both calls have to come after the switch.
  EmitBloodAt(trace->end_pos, GetBloodColor(), damage);
  BleedAlongTrace(damage, direction, trace, damage_type);
  AddPendingDamage(attacker, this, damage, damage_type);
}

// Armour takes its share first, the base class applies the rest to health, and the suit then
// comments on the change. A dead player, or damage the rules forbid, returns 0 before armour or
// health is touched.
int CBasePlayer::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                            int damage_type) {
  EntityVars& v = *m_pVars;
  attacker = AttackerOrWorld(attacker);
  const bool multiplayer = InMultiplayer();
  const float bonus = (damage_type & kDamageBlast) && multiplayer ? kBlastArmorBonus : kArmorBonus;

  if (!IsAlive()) return 0;
  if (g_pGameRules && !g_pGameRules->DamageAllowed(this, CBaseEntity::Instance(attacker))) return 0;

  const float health_before = v.health;
  // Stored before armour reduces it, so the suit's limits of 5 and 25 below judge the force of the
  // hit, not what got through.
  m_lastDamageAmount = SaturatingInt(damage);

  if (v.armorvalue != 0 && !(damage_type & kArmorIgnoredBy)) {
    // A hit of 50 on 100 armour, not a multiplayer blast: 10 reaches health, and the 40 absorbed
    // cost 20 armour, leaving 80.
    float reaching = damage * kArmorRatio;
    float armor_used = (damage - reaching) * bonus;
    // Too little armour absorbs what it can pay for. The same hit on 10 armour uses all 10, which
    // stops 10 / 0.5 = 20, and 30 goes on to health.
    if (armor_used > v.armorvalue) {
      armor_used = v.armorvalue;
      reaching = damage - armor_used / bonus;
      v.armorvalue = 0;
    } else {
      v.armorvalue -= armor_used;
    }
    damage = reaching;
  }

  // The fraction is dropped, so a hit of 4 on ample armour, 0.8 after the split, arrives as 0.
  const int result = CBaseMonster::TakeDamage(inflictor, attacker, std::trunc(damage), damage_type);

  // A new dose of a time-based kind starts that kind's count again from zero.
  for (int kind = 0; kind < kTimeBasedKinds; ++kind) {
    if (damage_type & (kDamageParalyze << kind)) m_rgbTimeBasedDamage[kind] = 0;
  }

  const float health_after = v.health;
  const bool trivial = health_after > 75 || m_lastDamageAmount < 5;
  const bool major = m_lastDamageAmount > 25;
  const bool critical = health_after < 30;
  // Kinds pile up over several hits until SendHudUpdates has sent them.
  m_bitsDamageType |= damage_type;
  // Made to differ from the damage bits, so that SendHudUpdates sends a message even when the same
  // kind hits twice.
  m_bitsHUDDamage = -1;

  const bool damage_taken = result != 0;
  if (damage_taken) {
    static constexpr SuitReport kReports[] = {
        {kDamageClub, nullptr, "!RUZ_DMG4", 30},
        {kDamageFall | kDamageCrush, "!RUZ_DMG4", "!RUZ_DMG5", 30},
        {kDamageBullet, nullptr, nullptr, 30},
        {kDamageSlash, "!RUZ_DMG0", "!RUZ_DMG1", 30},
        {kDamageSonic, nullptr, "!RUZ_DMG2", 60},
        {kDamagePoison | kDamageParalyze, "!RUZ_DMG3", "!RUZ_DMG3", 60},
        {kDamageAcid, "!RUZ_DET1", "!RUZ_DET1", 60},
        {kDamageNerveGas, "!RUZ_DET0", "!RUZ_DET0", 60},
        {kDamageRadiation, "!RUZ_DET2", "!RUZ_DET2", 60},
        {kDamageShock, nullptr, nullptr, 0},
    };
    int remaining = damage_type;
    bool found = true;
    // Each matching row clears its bits from the remainder, and a pass without a match ends the
    // loop, so bits that no row covers cannot keep it running. A trivial hit enters only with a
    // time-based bit.
    while ((!trivial || (remaining & kDamageTimeBased)) && found && remaining) {
      found = false;
      for (const SuitReport& report : kReports) {
        if (!(remaining & report.bits)) continue;
        found = true;
        remaining &= ~report.bits;
        const char* sentence = major && report.major ? report.major : report.minor;
        // The table holds no text for bullets; above 5 damage they get this sentence, otherwise
        // none.
        if (report.bits == kDamageBullet && m_lastDamageAmount > 5) sentence = "!RUZ_DMG6";
        if (sentence) QueueSuitSpeech(sentence, false, report.repeat);
      }
    }
  }

  // The view kicks even if the base class reports no damage, hence its place before the return.
  v.punchangle.x = -2;
  if (!damage_taken) return 0;

  // One big hit on a healthy player, such as 90 down to 60 from a hit of 30 without armour.
  if (!trivial && major && health_before >= 75) {
    QueueSuitSpeech("!RUZ_MED1", false, 1800);
    QueueSuitSpeech("!RUZ_HEAL7", false, 1800);
  }
  // Below 6 and below 20 have their own sentences; from 20 to 29 only the random one can follow.
  if (!trivial && critical && health_before < 75) {
    if (health_after < 6)
      QueueSuitSpeech("!RUZ_HLTH3", false, 600);
    else if (health_after < 20)
      QueueSuitSpeech("!RUZ_HLTH2", false, 600);
    if (g_engine.RandomInt(0, 3) == 0 && health_before < 50)
      QueueSuitSpeech("!RUZ_DMG7", false, 300);
  }
  if ((damage_type & kDamageTimeBased) && health_before < 75) {
    if (health_before >= 50)
      QueueSuitSpeech("!RUZ_HLTH1", false, 600);
    else if (g_engine.RandomInt(0, 3) == 0)
      QueueSuitSpeech("!RUZ_DMG7", false, 300);
  }
  return result;
}

// Entity 0 is the world, which stands in for a missing attacker so that callers can use the result
// without a null test.
EntityVars* AttackerOrWorld(EntityVars* attacker) {
  return attacker ? attacker : &g_engine.EntityOfIndex(0)->vars;
}
