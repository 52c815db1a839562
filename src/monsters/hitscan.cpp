// Hitscan shots: the bullets of monsters, tanks, turrets and the player's guns.
#include "entity/base_toggle.h"
#include "entity/materials.h"
#include "entity/saturating_int.h"
#include "entity/sentences.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "monsters/combat.h"
#include "monsters/damage_links.h"
#include "monsters/monster_types.h"
#include "monsters/rules_links.h"

namespace {

constexpr int kTempEntity = 23;
constexpr int kEffectTracer = 6;
constexpr int kGlassDecalFirst = 25;
constexpr float kBubbleSpacing = 64;
constexpr float kGibbingDamage = 16;  // above this a hit is allowed to gib
constexpr float kDefaultClubDamage = 50;
// Every shot's damage counts as a bullet that does not gib, whatever else a hit adds; with both
// gib bits the victim's damage entry lets always-gib win.
constexpr int kShotDamage = DMG_BULLET | DMG_NEVERGIB;

// Counts every shot of every shooter, so that tracers come at a steady rate.
unsigned g_shotCounter = 0;

// Gives the damage for shots whose caller passed 0 as damage. Values are looked up at each hit, so
// a changed skill value applies from the next shot.
float DefaultDamage(int bullet_type) {
  switch (bullet_type) {
    case BULLET_NONE:
      return kDefaultClubDamage;
    case BULLET_PLAYER_MP5:
      return SkillValue(CombatSkill::kPlayer9mmARBullet);
    case BULLET_PLAYER_357:
      return SkillValue(CombatSkill::kPlayer357Bullet);
    case BULLET_PLAYER_BUCKSHOT:
      return SkillValue(CombatSkill::kPlayerBuckshot);
    case BULLET_MONSTER_9MM:
      return SkillValue(CombatSkill::kMonster9mmBullet);
    case BULLET_MONSTER_MP5:
      return SkillValue(CombatSkill::kMonster9mmARBullet);
    case BULLET_MONSTER_12MM:
      return SkillValue(CombatSkill::kMonster12mmBullet);
    default:  // the player's pistol, the crowbar's type and any unknown type
      return SkillValue(CombatSkill::kPlayer9mmBullet);
  }
}

// Clients read the fields by position, so the order of the writes is part of the message format.
// The start point also selects the recipients: those in its potentially audible set.
void SendTracer(Vec3 start, Vec3 end) {
  g_engine.MessageBegin(kMsgPas, kTempEntity, &start, nullptr);
  g_engine.WriteByte(kEffectTracer);
  g_engine.WriteCoord(start.x);
  g_engine.WriteCoord(start.y);
  g_engine.WriteCoord(start.z);
  g_engine.WriteCoord(end.x);
  g_engine.WriteCoord(end.y);
  g_engine.WriteCoord(end.z);
  g_engine.MessageEnd();
}

}  // namespace

void CBaseEntity::FireHitscanShots(int count, Vec3 source, Vec3 direction, Vec3 spread,
                                   float distance, int bullet_type, int tracer_frequency,
                                   int damage, EntityVars* attacker) {
  // The caller must have set the global basis vectors for its aim. Copies keep the spread the same
  // for all shots, even if something called in the loop recomputes the globals.
  const Vec3 right = g_globals->right;
  const Vec3 up = g_globals->up;
  const Vec3 forward = g_globals->forward;
  if (!attacker) attacker = m_pVars;
  // Pending damage is emptied here and applied once after the last shot, so leaving the loop by a
  // return would skip the final ApplyPendingDamage.
  ResetPendingDamage();

  for (int shot = 1; shot <= count; ++shot) {
    float x;
    float y;
    // Adding two uniform values favours the centre over the edge. Pairs outside the unit circle
    // are drawn again, which makes the pattern round instead of square.
    do {
      x = g_engine.RandomFloat(-0.5f, 0.5f) + g_engine.RandomFloat(-0.5f, 0.5f);
      y = g_engine.RandomFloat(-0.5f, 0.5f) + g_engine.RandomFloat(-0.5f, 0.5f);
    } while (x * x + y * y > 1);
    // The spread scales the offset sideways and up: x = 0.5 with spread.x = 0.1 moves the
    // direction 0.05 to the right. The result is not normalized, so the ray can be slightly longer
    // than the distance.
    Vec3 shot_direction = direction + right * (x * spread.x) + up * (y * spread.y);
    Vec3 end = source + shot_direction * distance;
    TraceResult trace;
    UTIL_TraceLine(source, end, kTraceHitMonsters, Slot(), &trace);

    bool tracer = false;
    // Counts even when tracers are off. With a frequency of 4, counts 0, 4 and 8 get a tracer,
    // whichever entity fired them.
    unsigned counted = g_shotCounter++;
    if (tracer_frequency != 0 && counted % unsigned(tracer_frequency) == 0) {
      Vec3 start = source;
      // Only the drawn line is shifted for a player; the trace above still starts at the source.
      if (IsPlayer()) start = source + Vec3{0, 0, -4} + right * 2 + forward * 16;
      if (bullet_type != BULLET_PLAYER_MP5) SendTracer(start, trace.end_pos);
      // At frequency 1 every shot has a tracer, so the flag stays false and 12mm impacts keep
      // their sound and decal.
      tracer = tracer_frequency != 1;
    }

    if (trace.fraction != 1.0f) {
      CBaseEntity* hit = Instance(trace.hit_entity);
      if (damage) {
        if (hit) {
          // Damage 17 adds the always-gib bit, while 16 leaves just the never-gib one.
          int bits = kShotDamage | (damage > kGibbingDamage ? DMG_ALWAYSGIB : DMG_NEVERGIB);
          hit->TakeTraceHit(attacker, float(damage), shot_direction, &trace, bits);
        }
        // With explicit damage, the sound and decal follow any impact, even when no entity object
        // was found for the hit.
        PlayTextureHitSound(trace, source, end, bullet_type);
        GunshotDecal(&trace, bullet_type);
      } else if (hit) {
        // DMG_BULLET is already in kShotDamage, so a club hit carries both the bullet and club
        // bits.
        int bits = kShotDamage | (bullet_type == BULLET_NONE ? DMG_CLUB : DMG_BULLET);
        hit->TakeTraceHit(attacker, DefaultDamage(bullet_type), shot_direction, &trace, bits);
        switch (bullet_type) {
          case BULLET_NONE:
            PlayTextureHitSound(trace, source, end, bullet_type);
            if (hit->m_pVars->rendermode != 0) {
              UTIL_DecalAtTraceEnd(trace, kGlassDecalFirst + g_engine.RandomInt(0, 2));
            }
            break;
          case BULLET_MONSTER_9MM:
          case BULLET_MONSTER_MP5:
            PlayTextureHitSound(trace, source, end, bullet_type);
            GunshotDecal(&trace, bullet_type);
            break;
          case BULLET_MONSTER_12MM:
            if (!tracer) {
              PlayTextureHitSound(trace, source, end, bullet_type);
              GunshotDecal(&trace, bullet_type);
            }
            break;
          // Player bullet types get their damage here but no impact sound or decal.
          default:
            break;
        }
      }
    }
    // Also runs for shots that hit nothing, where the fraction is 1. A shot of 2048 units stopped
    // halfway asks for 2048 * 0.5 / 64 = 16 bubbles.
    UTIL_BubbleLine(source, trace.end_pos,
                    SaturatingInt(distance * trace.fraction / kBubbleSpacing));
  }
  ApplyPendingDamage(m_pVars, attacker);
}
