/*
 * Builds, moves and detonates grenades. The three Shoot functions each create an entity and choose
 * its touch, think and use handlers, and the detonating handlers trace a short line to find a
 * surface and pass the result to Explode. Explode deals the damage, hides the entity and leaves
 * Smoke to remove it shortly afterwards. Two fields steer the whole path: dmg scales the blast's
 * radius and effects as well as its damage, and owner names the thrower, whose touches are ignored
 * while bouncing or sliding and who is credited with the blast.
 */
#include "player/items/grenade.h"

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "monsters/combat.h"
#include "monsters/sound_list.h"
#include "player/items/damage_accumulator.h"
#include "player/items/player_item.h"
#include "player/player_flags.h"
#include "player/skill_data.h"

namespace {

constexpr const char* kGrenadeModel = "models/grenade.mdl";
constexpr const char* kTimedGrenadeModel = "models/w_grenade.mdl";
constexpr float kDefaultDamage = 100;
constexpr float kRemoteChargeDamage = 200;
// A grenade of 100 damage reaches 250 units, a remote charge of 200 reaches 500.
constexpr float kBlastRadiusPerDamage = 2.5f;

// The AI sounds of the explosion and the warnings.
constexpr int kExplosionSoundVolume = 1024;
constexpr float kExplosionSoundDuration = 3.0f;  // seconds
constexpr int kWarningSoundVolume = 400;

// Temporary-effect codes.
constexpr int kMessageTempEntity = 23;
constexpr int kTempExplosion = 3;
constexpr int kTempSmoke = 5;
constexpr int kDecalScorch1 = 11;  // "{scorch1"; "{scorch2" follows it

constexpr float kSmokeDelay = 0.3f;         // seconds after the blast
constexpr float kTumbleInterval = 0.1f;     // seconds
constexpr float kDangerInterval = 0.2f;     // seconds
constexpr float kBounceHitInterval = 1.0f;  // seconds between bounce hits
constexpr float kBounceHitSpeed = 100;
constexpr float kSettledSpeed = 60;
constexpr float kSettleHeightScale = 0.45f;
constexpr int kMaxSparkShowers = 3;

// The owner's slot can outlive the entity in it, so a non-null pointer is not enough: the slot
// must also be in use and hold an entity object.
bool OwnerExists(EntitySlot* owner) { return owner && !owner->free && owner->private_data; }

void WriteCoords(Vec3 position) {
  g_engine.WriteCoord(position.x);
  g_engine.WriteCoord(position.y);
  g_engine.WriteCoord(position.z);
}

}  // namespace

// Sets the damage and model to defaults, so a caller that wants other values must assign them
// after this call.
void CGrenade::Spawn() {
  m_pVars->movetype = MOVETYPE_BOUNCE;
  m_pVars->classname = LiteralHandle("grenade");
  m_pVars->solid = SOLID_BBOX;
  g_engine.SetModel(Slot(), kGrenadeModel);
  UTIL_SetSize(m_pVars, Vec3{}, Vec3{});
  m_pVars->dmg = kDefaultDamage;
  m_fDangerSoundSent = 0;
}

// The attacker is ignored: the blast stays credited to the grenade's owner.
void CGrenade::Killed(EntityVars* /*attacker*/, int /*gib_mode*/) { Detonate(); }

void CGrenade::PlayBounceSound() {
  static constexpr const char* kHits[] = {"weapons/grenade_hit1.wav", "weapons/grenade_hit2.wav",
                                          "weapons/grenade_hit3.wav"};
  EmitEntitySound(this, CHAN_VOICE, kHits[g_engine.RandomInt(0, 2)], 0.25f, ATTN_NORM, 0, 100);
}

// The trace must already be filled in: its fraction, end position and plane normal place the
// blast, the scorch mark and the sparks. The entity is made non-solid and undamageable before any
// damage is dealt, because Killed leads back here through Detonate.
void CGrenade::Explode(TraceResult* trace, int damage_bits) {
  EntityVars* vars = m_pVars;
  vars->model = StringHandle{};
  vars->solid = SOLID_NOT;
  vars->takedamage = DAMAGE_NO;

  // Pull the blast out of the surface it hit.
  if (trace->fraction != 1.0f) {
    // A fraction of 1 means the trace met nothing and the grenade stays put. Otherwise 100 damage
    // moves it (100 - 24) * 0.6 = 45.6 units out along the surface normal.
    vars->origin = trace->end_pos + trace->plane_normal * ((vars->dmg - 24) * 0.6f);
  }
  // Read after the move, so that the water test, the sprite, the sound and the damage all use the
  // same point.
  const Vec3 origin = vars->origin;
  const bool in_water = g_engine.PointContents(&origin) == kContentsWater;

  g_engine.MessageBegin(kMsgPas, kMessageTempEntity, &origin, nullptr);
  g_engine.WriteByte(kTempExplosion);
  WriteCoords(origin);
  g_engine.WriteShort(in_water ? g_weaponSprites.water_explosion : g_weaponSprites.explosion);
  g_engine.WriteByte(
      SaturatingInt((vars->dmg - 50) * 0.6f));  // sprite scale; wraps below 50 damage
  g_engine.WriteByte(15);                       // frame rate
  g_engine.WriteByte(0);                        // flags
  g_engine.MessageEnd();

  InsertSound(bits_SOUND_COMBAT, origin, kExplosionSoundVolume, kExplosionSoundDuration);

  // The thrower can be hurt by its own blast; one that is gone is no attacker.
  EntitySlot* owner = vars->owner;
  // The field is cleared only after being copied, since the attacker is still worked out from the
  // copy below.
  vars->owner = nullptr;
  EntityVars* attacker = OwnerExists(owner) ? &owner->vars : nullptr;
  ApplyBlastDamage(origin, vars, attacker, vars->dmg, vars->dmg * kBlastRadiusPerDamage, 0,
                   damage_bits);

  UTIL_DecalAtTraceEnd(*trace, kDecalScorch1 + g_engine.RandomInt(0, 1));

  static constexpr const char* kDebris[] = {"weapons/debris1.wav", "weapons/debris2.wav",
                                            "weapons/debris3.wav"};
  EmitEntitySound(this, CHAN_VOICE, kDebris[g_engine.RandomInt(0, 2)], 0.55f, ATTN_NORM, 0, 100);

  // The entity is only hidden, not removed, because Smoke still needs its origin and damage.
  // Stopping it keeps the smoke where the blast was.
  vars->effects |= kEffectNoDraw;
  SetThink<&CGrenade::Smoke>();
  vars->velocity = Vec3{};
  vars->nextthink = g_globals->time + kSmokeDelay;

  if (!in_water) {
    int showers = g_engine.RandomInt(0, kMaxSparkShowers);
    for (int i = 0; i < showers; ++i) {
      CBaseEntity::Create("spark_shower", origin, trace->plane_normal);
    }
  }
}

// Unlike Detonate, the trace starts at the origin itself rather than 8 units above it. With no
// floor within 32 units the blast stays at the origin.
void CGrenade::ExplodeBelow(Vec3 /*unused_position*/, Vec3 /*unused_direction*/) {
  TraceResult trace;
  Vec3 start = m_pVars->origin;
  Vec3 end = start - Vec3{0, 0, 32};
  UTIL_TraceLine(start, end, kTraceIgnoreMonsters, Slot(), &trace);
  Explode(&trace, kDamageBlast);
}

// The last step of every explosion. It tests for water afresh at the final origin, then removes
// the entity.
void CGrenade::Smoke() {
  const Vec3 origin = m_pVars->origin;
  if (g_engine.PointContents(&origin) == kContentsWater) {
    UTIL_BubbleBox(origin - Vec3{64, 64, 64}, origin + Vec3{64, 64, 64}, 100);
  } else {
    g_engine.MessageBegin(kMsgPvs, kMessageTempEntity, &origin, nullptr);
    g_engine.WriteByte(kTempSmoke);
    WriteCoords(origin);
    g_engine.WriteShort(g_weaponSprites.smoke);
    g_engine.WriteByte(SaturatingInt((m_pVars->dmg - 50) * 0.8f));  // scale; wraps below 50 damage
    g_engine.WriteByte(12);                                         // frame rate
    g_engine.MessageEnd();
  }
  UTIL_MarkForRemoval(this);
}

void CGrenade::Detonate() {
  TraceResult trace;
  // Starting 8 units up lets the line cross the floor even when the grenade's origin rests right
  // on it.
  Vec3 start = m_pVars->origin + Vec3{0, 0, 8};
  Vec3 end = m_pVars->origin - Vec3{0, 0, 32};
  UTIL_TraceLine(start, end, kTraceIgnoreMonsters, Slot(), &trace);
  Explode(&trace, kDamageBlast);
}

// Gives monsters a warning one second before the blast.
void CGrenade::PreDetonate() {
  InsertSound(bits_SOUND_DANGER, m_pVars->origin, kWarningSoundVolume, 0.3f);
  SetThink<&CGrenade::Detonate>();
  m_pVars->nextthink = g_globals->time + 1;
}

// The blast is left to the next think instead of running inside the use call, so that
// TriggerOwnedCharges can finish its walk over the entities before anything explodes.
void CGrenade::DetonateUse(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/,
                           USE_TYPE /*use_type*/, float /*value*/) {
  SetThink<&CGrenade::Detonate>();
  m_pVars->nextthink = g_globals->time;
}

void CGrenade::ExplodeTouch(CBaseEntity* other) {
  m_pVars->enemy = other ? other->Slot() : nullptr;
  // A zero velocity has no direction to normalize, so straight up stands in for it.
  Vec3 direction = m_pVars->velocity.IsZero() ? Vec3{0, 0, 1} : m_pVars->velocity.Normalize();
  // The line runs from 32 units behind the origin to 32 units ahead, so it crosses the touched
  // surface even if the grenade is already against it.
  Vec3 start = m_pVars->origin - direction * 32;
  Vec3 end = start + direction * 64;
  TraceResult trace;
  UTIL_TraceLine(start, end, kTraceIgnoreMonsters, Slot(), &trace);
  Explode(&trace, kDamageBlast);
}

void CGrenade::BounceTouch(CBaseEntity* other) {
  EntityVars* vars = m_pVars;
  if (other && other->Slot() == vars->owner) return;

  const float now = g_globals->time;
  // A fast bounce does 1 point of club damage, at most once a second. The timer restarts even when
  // there was nobody to hurt or no owner to credit.
  if (m_flNextAttack < now && vars->velocity.Length() > kBounceHitSpeed) {
    EntitySlot* owner = vars->owner;
    if (OwnerExists(owner) && other) {
      TraceResult trace;
      UTIL_CopyLastTrace(&trace);
      // Needed before the hit: damage collected by an earlier attack would otherwise be applied
      // along with this one.
      ResetPendingDamage();
      other->TakeTraceHit(&owner->vars, 1.0f, g_globals->forward, &trace, kDamageClub);
      ApplyPendingDamage(vars, &owner->vars);
    }
    m_flNextAttack = now + kBounceHitInterval;
  }

  // Warns once, when the grenade has nearly come to rest. Vertical speed counts at 0.45 on a copy
  // of the velocity: 30 sideways and 100 down gives about 54, under the limit of 60, so the sound
  // is made. Its volume equals the blast radius.
  if (!m_fDangerSoundSent) {
    Vec3 settling = vars->velocity;
    settling.z *= kSettleHeightScale;
    if (settling.Length() <= kSettledSpeed) {
      InsertSound(bits_SOUND_DANGER, vars->origin, SaturatingInt(vars->dmg * kBlastRadiusPerDamage),
                  0.3f);
      m_fDangerSoundSent = 1;
    }
  }

  // Each touch on the ground keeps 80% of the speed; the bounce sound is for touches in the air
  // only.
  if (vars->flags & kFlagOnGround) {
    vars->velocity *= 0.8f;
    vars->sequence = 1;
  } else {
    PlayBounceSound();
  }

  // Ties the animation to the speed: 200 units a second or more plays at full rate, 150 at 0.75,
  // and 90 would give 0.45, which is under one half and so stops it.
  float rate = vars->velocity.Length() * 0.005f;
  if (rate > 1.0f) rate = 1.0f;
  if (rate < 0.5f) rate = 0;
  vars->framerate = rate;
}

// The thrower is ignored, so it does not slow its own charge. Other touches on the ground take
// away 5% of the speed.
void CGrenade::SlideTouch(CBaseEntity* other) {
  if (other && other->Slot() == m_pVars->owner) return;
  if (m_pVars->flags & kFlagOnGround) {
    m_pVars->velocity *= 0.95f;
  } else {
    PlayBounceSound();
  }
}

void CGrenade::TumbleThink() {
  if (!InsideWorldBounds()) {
    UTIL_MarkForRemoval(this);
    return;
  }
  EntityVars* vars = m_pVars;
  const float now = g_globals->time;
  AdvanceFrame(0);
  vars->nextthink = now + kTumbleInterval;

  // During the last second the warning is placed ahead of the grenade, on a straight line. With
  // 0.5 s left and a speed of 200 it lies 100 units further on.
  if (vars->dmgtime - 1 < now) {
    // Where the grenade will be when it goes off.
    Vec3 spot = vars->origin + vars->velocity * (vars->dmgtime - now);
    InsertSound(bits_SOUND_DANGER, spot, kWarningSoundVolume, 0.1f);
  }
  // Only the handler changes here. The think time set above still holds, so Detonate runs 0.1 s
  // later.
  if (vars->dmgtime <= now) SetThink<&CGrenade::Detonate>();
  // Applied at each think, so three thinks under water leave an eighth of the speed.
  if (vars->waterlevel != 0) {
    vars->velocity *= 0.5f;
    vars->framerate = 0.2f;
  }
}

void CGrenade::DangerSoundThink() {
  if (!InsideWorldBounds()) {
    UTIL_MarkForRemoval(this);
    return;
  }
  EntityVars* vars = m_pVars;
  // Marks the point the grenade should reach in half a second, as loud as it is fast. The sound
  // lasts exactly until the next think renews it.
  InsertSound(bits_SOUND_DANGER, vars->origin + vars->velocity * 0.5f,
              SaturatingInt(vars->velocity.Length()), kDangerInterval);
  vars->nextthink = g_globals->time + kDangerInterval;
  if (vars->waterlevel != 0) vars->velocity *= 0.5f;
}

CGrenade* CGrenade::ShootContactGrenade(EntityVars* thrower, Vec3 start, Vec3 velocity) {
  CGrenade* grenade = ConstructEntity<CGrenade>(nullptr);
  if (!grenade) return nullptr;
  // Must come before the settings below, as Spawn would put the damage back to 100.
  grenade->Spawn();
  EntityVars* vars = grenade->m_pVars;
  vars->gravity = 0.5f;
  UTIL_SetOrigin(vars, start);
  vars->velocity = velocity;
  g_engine.VectorToAngles(&velocity, &vars->angles);
  vars->owner = SlotOf(thrower);
  grenade->SetThink<&CGrenade::DangerSoundThink>();
  // The first think is due at once, so the warning begins with the shot.
  vars->nextthink = g_globals->time;
  vars->avelocity.x = g_engine.RandomFloat(-500, -100);
  grenade->SetTouch<&CGrenade::ExplodeTouch>();
  vars->dmg = gSkillData.plr_9mmAR_grenade;
  return grenade;
}

CGrenade* CGrenade::ShootTimedGrenade(EntityVars* thrower, Vec3 start, Vec3 velocity, float fuse) {
  CGrenade* grenade = ConstructEntity<CGrenade>(nullptr);
  if (!grenade) return nullptr;
  grenade->Spawn();
  EntityVars* vars = grenade->m_pVars;
  UTIL_SetOrigin(vars, start);
  vars->velocity = velocity;
  g_engine.VectorToAngles(&velocity, &vars->angles);
  vars->owner = SlotOf(thrower);
  grenade->SetTouch<&CGrenade::BounceTouch>();
  const float now = g_globals->time;
  vars->dmgtime = now + fuse;
  grenade->SetThink<&CGrenade::TumbleThink>();
  vars->nextthink = now + kTumbleInterval;
  // With almost no fuse left, the grenade is not thrown at all and its first think is not delayed.
  if (fuse < kTumbleInterval) {
    vars->nextthink = now;
    vars->velocity = Vec3{};
  }
  vars->sequence = g_engine.RandomInt(3, 6);
  vars->framerate = 1.0f;
  vars->gravity = 0.5f;
  vars->friction = 0.8f;
  g_engine.SetModel(grenade->Slot(), kTimedGrenadeModel);
  vars->dmg = kDefaultDamage;
  return grenade;
}

// Sets its fields itself instead of calling Spawn. It has no fuse and its think does nothing: only
// being used or killed sets it off.
CGrenade* CGrenade::ShootRemoteCharge(EntityVars* thrower, Vec3 start, Vec3 velocity) {
  CGrenade* grenade = ConstructEntity<CGrenade>(nullptr);
  if (!grenade) return nullptr;
  EntityVars* vars = grenade->m_pVars;
  vars->movetype = MOVETYPE_BOUNCE;
  vars->classname = LiteralHandle("grenade");
  vars->solid = SOLID_BBOX;
  g_engine.SetModel(grenade->Slot(), kGrenadeModel);
  UTIL_SetSize(vars, Vec3{}, Vec3{});
  vars->dmg = kRemoteChargeDamage;
  UTIL_SetOrigin(vars, start);
  vars->velocity = velocity;
  vars->angles = Vec3{};
  vars->owner = SlotOf(thrower);
  grenade->SetThink<&CBaseEntity::SUB_DoNothing>();
  grenade->SetUse<&CGrenade::DetonateUse>();
  grenade->SetTouch<&CGrenade::SlideTouch>();
  // Timed and contact grenades share the classname "grenade", so this flag is what lets
  // TriggerOwnedCharges tell a charge apart.
  vars->spawnflags = kSpawnFlagRemoteCharge;
  vars->friction = 0.9f;
  return grenade;
}

void CGrenade::TriggerOwnedCharges(EntityVars* thrower, int mode) {
  if (!thrower) return;
  EntitySlot* owner = SlotOf(thrower);
  CBaseEntity* thrower_entity = CBaseEntity::Instance(owner);
  EntitySlot* slot = nullptr;
  // Stops at a null result or at slot 0, either of which means that no further grenade was found.
  while ((slot = g_engine.FindEntityByField(slot, "classname", "grenade")) != nullptr &&
         g_engine.OffsetOfEntity(slot) != 0) {
    EntityVars& vars = slot->vars;
    if (!(vars.spawnflags & kSpawnFlagRemoteCharge) || vars.owner != owner) continue;
    if (mode == 0) {
      if (CBaseEntity* charge = CBaseEntity::Instance(slot)) {
        charge->Use(thrower_entity, thrower_entity, USE_TYPE_ON, 0);
      }
    } else {
      // Without an owner the charge no longer matches later calls. It stays in the world and can
      // still be used, but its blast then has no attacker.
      vars.owner = nullptr;
    }
  }
}

ENTITY_FACTORY(grenade, CGrenade)
EXPORT_THINK(CGrenade, Smoke)
EXPORT_THINK(CGrenade, Detonate)
EXPORT_THINK(CGrenade, PreDetonate)
EXPORT_THINK(CGrenade, TumbleThink)
EXPORT_THINK(CGrenade, DangerSoundThink)
EXPORT_TOUCH(CGrenade, ExplodeTouch)
EXPORT_TOUCH(CGrenade, BounceTouch)
EXPORT_TOUCH(CGrenade, SlideTouch)
EXPORT_USE(CGrenade, DetonateUse)
