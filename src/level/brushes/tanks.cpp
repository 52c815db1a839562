// Tanks: mounted gun brushes that turn within limits toward a player they see and fire when
// their aim is close enough, or that a player at their controls aims and fires by hand. The gun
// fires bullets, the laser tank drives an "env_laser", the rocket tank launches rockets and the
// mortar tank makes explosions where its trace ends. "func_tankcontrols" is the volume whose use
// hands a player's use on to its tank.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/sprite.h"
#include "entity/util.h"
#include "level/brushes/effect_links.h"
#include "monsters/combat.h"
#include "player/items/player_item.h"
#include "player/player.h"

namespace {

constexpr int SF_TANK_ACTIVE = 0x1;
// Swaps the tolerance test for a trace along the barrel: the tank then fires only when that line
// hits the target.
constexpr int SF_TANK_LINEOFSIGHT = 0x10;
constexpr int SF_TANK_CANCONTROL = 0x20;
// Runtime state kept in spawnflags: set while the turning sound plays, so that the sound is
// started once and stopped once.
constexpr int SF_TANK_SOUNDON = 0x8000;

constexpr int kRelationshipPlayer = 2;
constexpr int kHideHudWeapons = 0x1;
constexpr float kControlRadius = 30;       // units from where the controller took control
constexpr float kActiveStartDelay = 1;     // seconds
constexpr float kControlledThink = 0.05f;  // seconds between aims of a controlled tank
constexpr float kAutoThink = 0.1f;
constexpr float kIdleThink = 2;      // with nobody in sight
// At one think per 0.1 seconds this closes the whole error by the next one: 3 degrees off gives 30
// degrees per second, unless the tank's own rate is lower.
constexpr float kTurnGain = 10;      // degrees per second per degree of error
constexpr float kTurnSoundRate = 1;  // degrees per second above which it sounds
constexpr float kTurnVolume = 0.85f;
constexpr float kShotDistance = 4096;
constexpr int kMaxShotsPerFiring = 100;  // far more than any rate gives between two thinks
constexpr int kControllerWeaponVolume = 1000;
constexpr float kLeadTime = 0.01f;  // makes exactly one shot due when the controller fires
constexpr float kFlashFrameRate = 60;
constexpr float kFlashLife = 0.1f;

// Spread cones by "firespread".
constexpr float kSpreadCones[] = {0, 0.025f, 0.05f, 0.1f, 0.25f};
constexpr int kSpreadCount = int(std::size(kSpreadCones));

int BulletTypeOf(int bullet) {
  switch (bullet) {
    case 1:
      return BULLET_MONSTER_9MM;
    case 2:
      return BULLET_MONSTER_MP5;
    case 3:
      return BULLET_MONSTER_12MM;
    default:
      return BULLET_NONE;
  }
}

CBasePlayer* AsPlayer(CBaseEntity* entity) {
  return entity && entity->IsPlayer() ? static_cast<CBasePlayer*>(entity) : nullptr;
}

// A sprite that plays its frames once at the rate and is gone.
void AnimateOnceAndDie(CSprite* sprite, float frame_rate) {
  sprite->m_pVars->framerate = frame_rate;
  sprite->m_pVars->dmgtime = g_globals->time + sprite->m_maxFrame / frame_rate;
  sprite->SetThink<&CSprite::AnimateUntilDead>();
  sprite->m_pVars->nextthink = g_globals->time;
}

}  // namespace

// One gun with two ways to run. With SF_TANK_CANCONTROL, Use takes or releases the controls or
// fires; without it, Use switches the tank on and off. In both cases Think calls TrackTarget,
// which turns the gun by setting avelocity and, with no controller, also calls Shoot. The derived
// tanks override Shoot and share its clock: an m_fireLast of 0 means that nothing is fired yet,
// and FinishShot ends a firing.
class CFuncTank : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }
  int IsControlVolumeFor(EntityVars* player) override;
  void Think() override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  // Fires the shots due since the last one from the barrel end along the direction.
  virtual void Shoot(Vec3 barrel_end, Vec3 forward, EntityVars* attacker);
  virtual Vec3 TargetPosition(CBaseEntity* target) { return target->AimPoint(m_pVars->origin); }

  bool IsActive() const { return HasSpawnFlag(SF_TANK_ACTIVE); }
  bool CanControl() const { return HasSpawnFlag(SF_TANK_CANCONTROL); }
  Vec3 BarrelEnd();

  EntityHandle m_pController;  // the player at the controls
  // Game time before which the controller's trigger does nothing; automatic fire is paced by
  // m_fireLast alone.
  float m_flNextAttack = 0;
  Vec3 m_vecControllerUsePos;
  float m_yawCenter = 0;
  float m_yawRate = 0;  // degrees per second
  float m_yawRange = 0;
  float m_yawTolerance = 0;
  float m_pitchCenter = 0;
  float m_pitchRate = 0;
  float m_pitchRange = 0;
  float m_pitchTolerance = 0;
  float m_fireLast = 0;  // 0: not firing
  float m_fireRate = 0;  // shots per second
  float m_lastSightTime = 0;
  float m_persist = 0;  // seconds of firing after the target is lost
  float m_minRange = 0;
  float m_maxRange = 0;  // 0: none
  Vec3 m_barrelPos;      // forward, right, up in the tank's frame
  float m_spriteScale = 0;
  StringHandle m_iszSpriteSmoke;
  StringHandle m_iszSpriteFlash;
  int m_bulletType = 0;
  int m_iBulletDamage = 0;
  // The point an automatic tank aims at. It keeps the last sighting while the target is hidden, so
  // the gun stays on that place.
  Vec3 m_sightOrigin;
  int m_spread = 0;
  StringHandle m_iszMaster;

 protected:
  // Shots due at the fire rate since the last shot. A saved clock or a rate from save data or a
  // map key can make the count any size: one firing fires at most a burst, and a last shot in
  // the future still reads as a count below zero.
  int ShotsDue() const {
    // At a rate of 4, a last shot 0.3 seconds ago gives 1.2, cut to 1 shot. The rest is lost, as
    // FinishShot restarts the clock at the present time.
    const float due = (g_globals->time - m_fireLast) * m_fireRate;
    // A NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(due)) return 0;
    return int(std::clamp(due, -1.0f, float(kMaxShotsPerFiring)));
  }
  // The sprites, the targets and the clock of a firing.
  void FinishShot();
  // The cone of the spread, whose index save data may hold outside the table.
  float SpreadCone() const { return kSpreadCones[std::clamp(m_spread, 0, kSpreadCount - 1)]; }
  // A line of the spread cone from the start, with the basis vectors as the caller left them.
  void SpreadTrace(Vec3 start, Vec3 forward, TraceResult& trace);

 private:
  void TrackTarget();
  void ControllerFire();
  bool StartControl(CBasePlayer* player);
  void StopControl();
  void SetActive(bool active);
  void StopTurnSound();

  SAVE_TABLE(CFuncTank, CBaseEntity, FIELD(m_pController), TIME_FIELD(m_flNextAttack),
             FIELD(m_vecControllerUsePos), FIELD(m_yawCenter), FIELD(m_pitchCenter),
             FIELD(m_yawRate), FIELD(m_pitchRate), FIELD(m_yawRange), FIELD(m_pitchRange),
             FIELD(m_yawTolerance), FIELD(m_pitchTolerance), TIME_FIELD(m_fireLast),
             FIELD(m_fireRate), TIME_FIELD(m_lastSightTime), FIELD(m_persist), FIELD(m_minRange),
             FIELD(m_maxRange), FIELD(m_barrelPos), FIELD(m_spriteScale), FIELD(m_iszSpriteSmoke),
             FIELD(m_iszSpriteFlash), FIELD(m_bulletType), FIELD(m_iBulletDamage),
             FIELD(m_sightOrigin), FIELD(m_spread), FIELD(m_iszMaster));
};

void CFuncTank::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "yawrate", m_yawRate) || TakeKey(key, "yawrange", m_yawRange) ||
      TakeKey(key, "yawtolerance", m_yawTolerance) || TakeKey(key, "pitchrate", m_pitchRate) ||
      TakeKey(key, "pitchrange", m_pitchRange) ||
      TakeKey(key, "pitchtolerance", m_pitchTolerance) || TakeKey(key, "firerate", m_fireRate) ||
      TakeKey(key, "barrel", m_barrelPos.x) || TakeKey(key, "barrely", m_barrelPos.y) ||
      TakeKey(key, "barrelz", m_barrelPos.z) || TakeKey(key, "spritescale", m_spriteScale) ||
      TakeKey(key, "spritesmoke", m_iszSpriteSmoke) ||
      TakeKey(key, "spriteflash", m_iszSpriteFlash) ||
      TakeKey(key, "rotatesound", m_pVars->noise) || TakeKey(key, "persistence", m_persist) ||
      TakeKey(key, "bullet", m_bulletType) || TakeKey(key, "bullet_damage", m_iBulletDamage) ||
      TakeKey(key, "firespread", m_spread) || TakeKey(key, "minRange", m_minRange) ||
      TakeKey(key, "maxRange", m_maxRange) || TakeKey(key, "master", m_iszMaster)) {
    return;
  }
  key.handled = 0;
}

void CFuncTank::Precache() {
  if (m_iszSpriteSmoke) g_engine.PrecacheModel(Text(m_iszSpriteSmoke));
  if (m_iszSpriteFlash) g_engine.PrecacheModel(Text(m_iszSpriteFlash));
  if (m_pVars->noise) g_engine.PrecacheSound(Text(m_pVars->noise));
}

void CFuncTank::Spawn() {
  Precache();
  EntityVars& v = *m_pVars;
  v.movetype = MOVETYPE_PUSH;
  v.solid = SOLID_BSP;
  g_engine.SetModel(Slot(), Text(v.model));
  // The angles the map gives are the middle of the turning ranges, so they are recorded before
  // anything turns the brush.
  m_yawCenter = v.angles.y;
  m_pitchCenter = v.angles.x;
  // A MOVETYPE_PUSH entity thinks by its own ltime, so the tank's nextthink counts from that,
  // while the shot clocks use g_globals->time.
  if (IsActive()) v.nextthink = v.ltime + kActiveStartDelay;
  m_sightOrigin = BarrelEnd();
  // ControllerFire divides by the rate, so zero must not get past here.
  if (!(m_fireRate > 0)) m_fireRate = 1;  // also a rate that is not a number
  // An index off the table means no spread here, before SpreadCone's clamp could turn a 9 into the
  // widest cone.
  if (m_spread < 0 || m_spread >= kSpreadCount) m_spread = 0;
  v.oldorigin = v.origin;
}

// Also leaves the tank's basis vectors in g_globals; TrackTarget reads forward from there right
// after the call.
Vec3 CFuncTank::BarrelEnd() {
  UTIL_ComputeBasisVectors(m_pVars->angles);
  return m_pVars->origin + g_globals->forward * m_barrelPos.x + g_globals->right * m_barrelPos.y +
         g_globals->up * m_barrelPos.z;
}

// Measured from where the controller stood when taking control, not from the brush: 29 units away
// still counts, 30 does not.
int CFuncTank::IsControlVolumeFor(EntityVars* player) {
  if (!CanControl() || !player) return 0;
  return (player->origin - m_vecControllerUsePos).Length() < kControlRadius;
}

void CFuncTank::Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE use_type, float value) {
  if (CanControl()) {
    if (!activator || activator->RelationshipClass() != kRelationshipPlayer) return;
    CBasePlayer* player = AsPlayer(activator);
    if (!player) return;
    if (use_type == USE_TYPE_SET && value == 2) {
      ControllerFire();
    } else if (!m_pController && use_type != USE_TYPE_OFF) {
      if (StartControl(player)) player->m_pTank = this;
    } else if (m_pController == player) {
      // Only the player at the controls lets them go.
      StopControl();
    }
    return;
  }
  if (!UseChangesState(use_type, IsActive())) return;
  SetActive(!IsActive());
}

void CFuncTank::SetActive(bool active) {
  // Forgets the last shot, so time spent switched off does not count as shots due.
  m_fireLast = 0;
  if (active) {
    m_pVars->spawnflags |= SF_TANK_ACTIVE;
    m_pVars->nextthink = m_pVars->ltime + kAutoThink;
  } else {
    // A pending think is left alone: it stops the turning, and TrackTarget then returns without
    // setting another.
    m_pVars->spawnflags &= ~SF_TANK_ACTIVE;
    StopTurnSound();
  }
}

bool CFuncTank::StartControl(CBasePlayer* player) {
  if (m_pController) return false;
  if (m_iszMaster && !UTIL_MasterAllows(m_iszMaster, player)) return false;
  g_engine.ConsoleMessage(kConsoleNotice, "using TANK!\n");
  m_pController = player;
  if (CBasePlayerItem* active = player->ActiveItem()) active->Holster(0);
  player->m_pVars->weaponmodel = StringHandle{};
  player->m_iHideHUD |= kHideHudWeapons;
  m_vecControllerUsePos = player->m_pVars->origin;
  // Starts the thinking even when the tank is not active, since TrackTarget follows a controller
  // regardless.
  m_pVars->nextthink = m_pVars->ltime + kAutoThink;
  return true;
}

void CFuncTank::StopControl() {
  CBasePlayer* player = m_pController.As<CBasePlayer>();
  if (!player) return;
  if (CBasePlayerItem* active = player->ActiveItem()) active->Deploy();
  g_engine.ConsoleMessage(kConsoleNotice, "stopped using TANK\n");
  player->m_iHideHUD &= ~kHideHudWeapons;
  // Ends the thinking of a tank that only ran under control; one that is active starts again after
  // a second.
  m_pVars->nextthink = 0;
  m_pController.Clear();
  if (IsActive()) m_pVars->nextthink = m_pVars->ltime + kActiveStartDelay;
}

void CFuncTank::ControllerFire() {
  CBasePlayer* player = m_pController.As<CBasePlayer>();
  if (!player) return;
  const float now = g_globals->time;
  if (m_flNextAttack > now) return;
  if (!(player->m_pVars->button & IN_ATTACK)) return;
  // Shoot counts shots from m_fireLast, so the clock is set back by one interval. At a rate of 5
  // and a time of 20 that is 19.79, and 0.21 * 5 = 1.05 gives one shot; without the lead, rounding
  // could leave just under 1 and fire none.
  m_fireLast = now - 1 / m_fireRate - kLeadTime;
  const Vec3 barrel = BarrelEnd();
  UTIL_ComputeBasisVectors(m_pVars->angles);
  Shoot(barrel, g_globals->forward, player->m_pVars);
  player->m_iWeaponVolume = kControllerWeaponVolume;
  m_flNextAttack = now + 1 / m_fireRate;
}

void CFuncTank::StopTurnSound() {
  if (!HasSpawnFlag(SF_TANK_SOUNDON)) return;
  m_pVars->spawnflags &= ~SF_TANK_SOUNDON;
  if (m_pVars->noise)
    EmitEntitySound(this, CHAN_STATIC, Text(m_pVars->noise), 0, ATTN_NORM, SND_STOP, PITCH_NORM);
}

void CFuncTank::Think() {
  EntityVars& v = *m_pVars;
  // Cleared first, so that each early return of TrackTarget leaves the gun standing still.
  v.avelocity = Vec3{};
  TrackTarget();
  if (std::fabs(v.avelocity.x) > kTurnSoundRate || std::fabs(v.avelocity.y) > kTurnSoundRate) {
    if (!HasSpawnFlag(SF_TANK_SOUNDON) && v.noise) {
      v.spawnflags |= SF_TANK_SOUNDON;
      EmitEntitySound(this, CHAN_STATIC, Text(v.noise), kTurnVolume, ATTN_NORM, 0, PITCH_NORM);
    }
  } else {
    StopTurnSound();
  }
}

void CFuncTank::TrackTarget() {
  EntityVars& v = *m_pVars;
  const float now = g_globals->time;
  CBaseEntity* controller = m_pController.Get();
  CBaseEntity* target = nullptr;
  bool seen = false;
  float distance = 0;
  Vec3 goal;

  if (controller) {
    goal = controller->m_pVars->v_angle;
    // Negated here and again below, so the player's view pitch arrives unchanged; the flip below
    // is there for the angles made from a vector.
    goal.x = -goal.x;
    v.nextthink = v.ltime + kControlledThink;
  } else {
    if (!IsActive()) return;
    v.nextthink = v.ltime + kAutoThink;
    EntitySlot* client = g_engine.FindClientInVisibleSet(Slot());
    // With no client in view the engine returns the world, index 0, rather than null.
    target = client && g_engine.IndexOfEntity(client) != 0 ? Instance(client) : nullptr;
    if (!target) {
      v.nextthink = v.ltime + kIdleThink;
      m_fireLast = 0;  // no burst for the time nobody was there
      return;
    }
    const Vec3 barrel = BarrelEnd();
    const Vec3 eyes = target->m_pVars->origin + target->m_pVars->view_ofs;
    distance = (eyes - barrel).Length();
    // Out of range the gun neither turns nor fires, but it keeps thinking at the short interval.
    if (distance < m_minRange || (m_maxRange > 0 && distance > m_maxRange)) {
      m_fireLast = 0;
      return;
    }
    TraceResult trace;
    UTIL_TraceLine(barrel, eyes, kTraceHitMonsters, Slot(), &trace);
    // Seen means that the line to the eyes is clear or ends on the target itself. Otherwise
    // m_sightOrigin keeps its older point.
    if ((trace.fraction == 1.0f || trace.hit_entity == target->Slot()) && target->IsAlive()) {
      seen = true;
      m_sightOrigin = TargetPosition(target);
    }

    // Aim at the last sighting, allowing for the barrel's offset from the origin.
    const Vec3 toward = m_sightOrigin - v.origin;
    goal = UTIL_AnglesOfVector(toward);
    const float d = toward.Length() - m_barrelPos.z;
    constexpr float kDegrees = 180 / 3.14159265358979f;
    // A barrel set off to the side needs extra yaw to point at the target: an offset of 10 at a
    // distance of 20 gives atan2(10, 17.3), or 30 degrees. The max keeps the root real when the
    // target is nearer than the offset.
    if (m_barrelPos.y != 0) {
      goal.y += std::atan2(m_barrelPos.y,
                           std::sqrt(std::max(0.0f, d * d - m_barrelPos.y * m_barrelPos.y))) *
                kDegrees;
    }
    if (m_barrelPos.z != 0) {
      goal.x += std::atan2(-m_barrelPos.z,
                           std::sqrt(std::max(0.0f, d * d - m_barrelPos.z * m_barrelPos.z))) *
                kDegrees;
    }
  }

  goal.x = -goal.x;
  // Puts the goal within half a turn of the centre so that plain limits work: with the centre at
  // 170, a goal of -175 becomes 170 + 15 = 185 instead of lying 345 degrees away.
  goal.y = m_yawCenter + UTIL_WrapAngleDifference(goal.y, m_yawCenter);
  goal.x = m_pitchCenter + UTIL_WrapAngleDifference(goal.x, m_pitchCenter);

  const float yaw = UTIL_ClampBetween(goal.y, m_yawCenter - m_yawRange, m_yawCenter + m_yawRange);
  if (yaw != goal.y) seen = false;  // out of reach: the sighting does not count
  goal.y = yaw;
  if (seen) m_lastSightTime = now;
  const float yaw_error = UTIL_WrapAngleDifference(goal.y, v.angles.y);
  v.avelocity.y = UTIL_ClampBetween(yaw_error * kTurnGain, -m_yawRate, m_yawRate);

  // Unlike yaw, a pitch cut to its limit keeps the sighting, and the error is taken from the
  // limited pitch.
  goal.x = UTIL_ClampBetween(goal.x, m_pitchCenter - m_pitchRange, m_pitchCenter + m_pitchRange);
  const float pitch_error = UTIL_WrapAngleDifference(goal.x, v.angles.x);
  v.avelocity.x = UTIL_ClampBetween(pitch_error * kTurnGain, -m_pitchRate, m_pitchRate);

  if (controller) return;
  const bool aimed =
      std::fabs(pitch_error) < m_pitchTolerance && std::fabs(yaw_error) < m_yawTolerance;
  // Fire goes on for m_persist seconds after the last sighting: seen at 10 with 2 seconds, until
  // just before 12. With 0 the test fails even at the moment of sighting.
  if (now - m_lastSightTime < m_persist && (aimed || HasSpawnFlag(SF_TANK_LINEOFSIGHT))) {
    const Vec3 barrel = BarrelEnd();
    const Vec3 forward = g_globals->forward;
    if (HasSpawnFlag(SF_TANK_LINEOFSIGHT)) {
      TraceResult trace;
      // Runs along the barrel, not toward the target, and no further than the distance to its
      // eyes, so a gun that is still turning or is blocked holds its fire.
      UTIL_TraceLine(barrel, barrel + forward * distance, kTraceHitMonsters, Slot(), &trace);
      if (trace.hit_entity != target->Slot()) {
        m_fireLast = 0;
        return;
      }
    }
    Shoot(barrel, forward, m_pVars);
  } else {
    m_fireLast = 0;
  }
}

void CFuncTank::Shoot(Vec3 barrel_end, Vec3 forward, EntityVars* attacker) {
  // The first call after a pause finds 0 and only starts the clock. While no shot is due it
  // returns without FinishShot, so the time keeps adding up: at a rate of 4, calls 0.1, 0.2 and
  // 0.3 seconds later give 0.4, 0.8 and 1.2, and the third one fires.
  if (m_fireLast != 0) {
    const int shots = ShotsDue();
    if (shots <= 0) return;
    UTIL_MakeVectorsPitchFlipped(m_pVars->angles);
    const float cone = SpreadCone();
    for (int i = 0; i < shots; ++i) {
      FireHitscanShots(1, barrel_end, forward, Vec3{cone, cone, cone}, kShotDistance,
                       BulletTypeOf(m_bulletType), 1, m_iBulletDamage, attacker);
    }
  }
  FinishShot();
}

void CFuncTank::FinishShot() {
  EntityVars& v = *m_pVars;
  if (m_fireLast != 0) {
    const Vec3 barrel = BarrelEnd();
    if (m_iszSpriteSmoke) {
      if (CSprite* smoke = CSprite::CreateSprite(Text(m_iszSpriteSmoke), barrel, true)) {
        AnimateOnceAndDie(smoke, g_engine.RandomFloat(15, 20));
        EntityVars& s = *smoke->m_pVars;
        s.rendermode = kRenderTransAlpha;
        s.rendercolor = Vec3{std::trunc(v.rendercolor.x), std::trunc(v.rendercolor.y),
                             std::trunc(v.rendercolor.z)};
        s.renderamt = 255;
        s.renderfx = 0;
        s.velocity.z = g_engine.RandomFloat(40, 80);
        s.scale = m_spriteScale;
      }
    }
    if (m_iszSpriteFlash) {
      if (CSprite* flash = CSprite::CreateSprite(Text(m_iszSpriteFlash), barrel, true)) {
        AnimateOnceAndDie(flash, kFlashFrameRate);
        EntityVars& f = *flash->m_pVars;
        f.rendermode = kRenderTransAdd;
        f.rendercolor = Vec3{255, 255, 255};
        f.renderamt = 255;
        f.renderfx = kRenderFxNoDissipation;
        f.scale = m_spriteScale;
        // Has to follow AnimateOnceAndDie, whose immediate think it replaces, so the flash does
        // not think for its first 0.1 seconds.
        f.nextthink = g_globals->time + kFlashLife;
      }
    }
    // Once per firing, not per shot; a call that only starts the clock triggers nothing.
    CBaseEntity::UseTargets(this, USE_TYPE_TOGGLE, 0);
  }
  m_fireLast = g_globals->time;
}

void CFuncTank::SpreadTrace(Vec3 start, Vec3 forward, TraceResult& trace) {
  const float cone = SpreadCone();
  float x;
  float y;
  do {
    // The sum of two draws runs from -1 to 1 and favours the middle; pairs outside the unit circle
    // are drawn again, which keeps the cone round. With a cone of 0.1, an x of 0.5 adds 0.05 of
    // right, about 205 units aside at a distance of 4096.
    x = g_engine.RandomFloat(-0.5f, 0.5f) + g_engine.RandomFloat(-0.5f, 0.5f);
    y = g_engine.RandomFloat(-0.5f, 0.5f) + g_engine.RandomFloat(-0.5f, 0.5f);
  } while (x * x + y * y > 1);
  const Vec3 direction = forward + g_globals->right * (x * cone) + g_globals->up * (y * cone);
  UTIL_TraceLine(start, start + direction * kShotDistance, kTraceHitMonsters, Slot(), &trace);
}

// Fires by moving a separate env_laser to the barrel end and switching it on; the beam stays lit
// until a later Think of the tank switches it off. Without such a laser the tank removes itself on
// activation.
class CFuncTankLaser : public CFuncTank {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (TakeKey(key, "laserentity", m_pVars->message)) return;
    CFuncTank::KeyValue(key);
  }
  void Activate() override {
    // The laser has to exist already, which cannot be counted on while entities are still
    // spawning.
    m_pLaser = FindLaser();
    if (!m_pLaser) {
      g_engine.ConsoleMessage(kConsoleLevelData, "Laser tank with no env_laser!\n");
      UTIL_MarkForRemoval(this);
      return;
    }
    TurnLaserOff(m_pLaser.Get());
  }
  void Think() override {
    // Ends the beam of an earlier firing, and does so before the base Think, which may fire again.
    if (CBaseEntity* laser = m_pLaser.Get(); laser && g_globals->time > m_laserTime) {
      TurnLaserOff(laser);
    }
    CFuncTank::Think();
  }
  void Shoot(Vec3 barrel_end, Vec3 forward, EntityVars*) override {
    CBaseEntity* laser = m_pLaser.Get();
    if (laser && m_fireLast != 0) {
      const int shots = ShotsDue();
      if (shots == 0) return;
      // SpreadTrace takes right and up from g_globals, so they are set first.
      UTIL_MakeVectorsPitchFlipped(m_pVars->angles);
      for (int i = 0; i < shots; ++i) {
        UTIL_SetOrigin(laser->m_pVars, barrel_end);
        TraceResult trace;
        SpreadTrace(barrel_end, forward, trace);
        m_laserTime = g_globals->time;
        TurnLaserOn(laser);
        laser->m_pVars->dmgtime = g_globals->time - 1;
        FireLaserAtPoint(laser, trace);
        // Keeps the laser from thinking on its own; the tank switches it off.
        laser->m_pVars->nextthink = 0;
      }
    }
    FinishShot();
  }

  EntityHandle m_pLaser;
  float m_laserTime = 0;

 private:
  CBaseEntity* FindLaser() {
    if (!m_pVars->message) return nullptr;
    for (CBaseEntity* found = UTIL_NextEntityByName(nullptr, Text(m_pVars->message)); found;
         found = UTIL_NextEntityByName(found, Text(m_pVars->message))) {
      if (std::strcmp(found->ClassName(), "env_laser") == 0) return found;
    }
    return nullptr;
  }

  SAVE_TABLE(CFuncTankLaser, CFuncTank, FIELD(m_pLaser), TIME_FIELD(m_laserTime));
};

class CRocketTank : public CFuncTank {
 public:
  void Precache() override {
    UTIL_PrecacheOther("rpg_rocket");
    CFuncTank::Precache();
  }
  void Shoot(Vec3 barrel_end, Vec3 forward, EntityVars* attacker) override {
    if (m_fireLast != 0) {
      const int shots = ShotsDue();
      if (shots <= 0) return;
      // Rockets follow the tank's angles and ignore the spread; shots due together start from the
      // same point.
      for (int i = 0; i < shots; ++i) Create("rpg_rocket", barrel_end, m_pVars->angles, Slot());
    }
    (void)forward;
    (void)attacker;
    FinishShot();
  }
};

class CMortarTank : public CFuncTank {
 public:
  void KeyValue(KeyValueRecord& key) override {
    // The explosion's magnitude is kept in impulse until Shoot hands it to CreateExplosion.
    if (TakeKey(key, "iMagnitude", m_pVars->impulse)) return;
    CFuncTank::KeyValue(key);
  }
  // One explosion per firing, however many shots were due.
  void Shoot(Vec3 barrel_end, Vec3 forward, EntityVars*) override {
    if (m_fireLast != 0) {
      if (ShotsDue() <= 0) return;
      UTIL_MakeVectorsPitchFlipped(m_pVars->angles);
      TraceResult trace;
      SpreadTrace(barrel_end, forward, trace);
      CreateExplosion(trace.end_pos, m_pVars->angles, Slot(), m_pVars->impulse, true);
    }
    FinishShot();
  }
};

// The volume at a tank's controls: a player's use on it goes to the tank.
class CFuncTankControls : public CBaseEntity {
 public:
  void Spawn() override {
    EntityVars& v = *m_pVars;
    v.solid = SOLID_TRIGGER;
    v.movetype = MOVETYPE_NONE;
    v.effects |= kEffectNoDraw;
    g_engine.SetModel(Slot(), Text(v.model));
    UTIL_SetSize(&v, v.mins, v.maxs);
    UTIL_SetOrigin(&v, v.origin);
    v.nextthink = g_globals->time + kControlsLinkDelay;
  }
  int Capabilities() override { return CAP_IMPULSE_USE; }
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override {
    // The activator is passed on unchanged, as the tank tests for the player and not for this
    // volume; with no tank linked the use is dropped.
    if (CBaseEntity* tank = m_pTank.Get()) tank->Use(activator, caller, use_type, value);
  }
  void Think() override {
    const char* target = Text(m_pVars->target);
    for (CBaseEntity* found = *target ? UTIL_NextEntityByName(nullptr, target) : nullptr; found;
         found = UTIL_NextEntityByName(found, target)) {
      // Another control volume is no tank, though its class name starts the same.
      const char* name = found->ClassName();
      // Nine characters cover func_tank itself and the names that go on from it, such as
      // func_tanklaser.
      if (std::strncmp(name, "func_tank", 9) == 0 && std::strcmp(name, "func_tankcontrols") != 0) {
        m_pTank = found;
        // No further think is set, so the search runs once, whether or not it finds a tank.
        return;
      }
    }
    g_engine.ConsoleMessage(kConsoleNotice, "No tank %s\n", target);
  }

  EntityHandle m_pTank;

 private:
  static constexpr float kControlsLinkDelay = 0.3f;  // seconds: after every tank has spawned

  SAVE_TABLE(CFuncTankControls, CBaseEntity, FIELD(m_pTank));
};

ENTITY_FACTORY(func_tank, CFuncTank)
ENTITY_FACTORY(func_tanklaser, CFuncTankLaser)
ENTITY_FACTORY(func_tankrocket, CRocketTank)
ENTITY_FACTORY(func_tankmortar, CMortarTank)
ENTITY_FACTORY(func_tankcontrols, CFuncTankControls)
