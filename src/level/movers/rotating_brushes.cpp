// Brushes that turn: the rotating brush (fans, wheels), which may speed up and slow down with
// its sound, and the pendulum, which swings about a centre angle.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "level/movers/mover_support.h"

namespace {

constexpr int SF_BRUSH_ROTATE_START_ON = 0x1;
constexpr int SF_BRUSH_ROTATE_BACKWARDS = 0x2;
constexpr int SF_BRUSH_ROTATE_Z_AXIS = 0x4;
constexpr int SF_BRUSH_ROTATE_X_AXIS = 0x8;
constexpr int SF_BRUSH_ACCDCC = 0x10;
constexpr int SF_BRUSH_HURT = 0x20;
constexpr int SF_BRUSH_ROTATE_NOT_SOLID = 0x40;
constexpr int SF_BRUSH_ROTATE_SMALLRADIUS = 0x80;
constexpr int SF_BRUSH_ROTATE_MEDIUMRADIUS = 0x100;
constexpr int SF_BRUSH_ROTATE_LARGERADIUS = 0x200;

constexpr int SF_PENDULUM_START_ON = 0x1;
constexpr int SF_PENDULUM_SWING = 0x2;  // the rope behaviour
constexpr int SF_PENDULUM_PASSABLE = 0x8;
constexpr int SF_PENDULUM_AUTO_RETURN = 0x10;

constexpr float kSmallRadius = 2.0f;  // attenuations
constexpr float kMediumRadius = 1.25f;
constexpr float kLargeRadius = 0.8f;
constexpr float kFanPitch = 99;
constexpr float kStep = 0.1f;          // seconds between speed steps
constexpr float kStartOnDelay = 1.5f;  // seconds
constexpr float kRestartSoundDelay = 1.5f;
constexpr float kIdleThink = 10;  // seconds: a spinning brush only keeps thinking
constexpr float kSpinUpVolume = 0.01f;
constexpr int kSpinUpPitch = 30;
constexpr int kPitchRange = 70;  // from the spin-up pitch to full pitch
constexpr int kChangeVolumeAndPitch = 192;
// Key values are divided, not multiplied by an inexact tenth or hundredth: a friction of 10
// must reach full speed in exactly ten steps.
constexpr float kVolumeDivisor = 10;
constexpr float kFrictionDivisor = 100;
constexpr float kHurtScale = 0.1f;  // damage per degree a second
constexpr float kDefaultPendulumSpeed = 100;
constexpr float kPendulumStartDelay = 0.1f;
constexpr float kDampDivisor = 1000;
constexpr float kDampStop = 30;  // degrees a second: a damped swing this slow stops
constexpr float kPendulumDamageScale = 0.01f;

// Meant for vectors along one axis: gives that axis's signed value, or 0 for a zero vector.
float FirstNonZero(Vec3 v) {
  if (v.x != 0) return v.x;
  if (v.y != 0) return v.y;
  return v.z;
}

// Pushes the other entity away from the brush's middle at the given speed.
void PushAway(CBaseEntity* brush, CBaseEntity* other, float speed) {
  Vec3 away = other->m_pVars->origin - BrushModelCenter(brush->m_pVars);
  // An entity exactly at the middle gives no direction, so it goes straight up.
  away = away.IsZero() ? Vec3{0, 0, 1} : away.Normalize();
  // Replaces the old velocity and does not add to it. Both callers pass their damage as the speed.
  other->m_pVars->velocity = away * speed;
}

}  // namespace

// A use starts or stops the brush, and a nonzero avelocity is what marks it as running. With
// SF_BRUSH_ACCDCC it starts through SpinUp in steps of 0.1 s, otherwise at full speed at once; it
// stops through SpinDown in both cases. A use during the spin-up turns it into a spin-down, while
// one during the spin-down changes nothing, since the brush still moves. Both ramps end in
// RunRotate.
class CFuncRotating : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }
  void Blocked(CBaseEntity* other) override;

  void RotatingUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void HurtTouch(CBaseEntity* other);
  void SpinUp();
  void SpinDown();
  // The engine moves a pusher only while it has a think ahead, so a brush at steady speed must
  // keep scheduling one.
  void Rotate() { m_pVars->nextthink = m_pVars->ltime + kIdleThink; }

  float m_flFanFriction = 0;  // fraction of the full speed per step
  float m_flAttenuation = 0;
  float m_flVolume = 0;
  float m_pitch = 0;
  int m_sounds = 0;

 private:
  void RampSound();
  void RunRotate() {
    SetThink<&CFuncRotating::Rotate>();
    // Called at once so that the long idle delay replaces the 0.1 s that SpinUp or SpinDown has
    // already set.
    Rotate();
  }

  SAVE_TABLE(CFuncRotating, CBaseEntity, FIELD(m_flFanFriction), FIELD(m_flAttenuation),
             FIELD(m_flVolume), FIELD(m_pitch), FIELD(m_sounds));
};

// Swings by changing a signed speed: PendulumUse starts the Swing think, which pulls the brush
// toward m_center every 0.1 s, and Halt ends it. The speed variable also serves as the running
// mark, so Spawn moves the map's speed to m_maxSpeed and leaves 0 behind.
class CPendulum : public CBaseEntity {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }
  void Touch(CBaseEntity* other) override;
  // Swing measures its step from m_time on the global clock. Moving it up here keeps the blocked
  // time from becoming one large jump in speed.
  void Blocked(CBaseEntity*) override { m_time = g_globals->time; }

  void PendulumUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void Swing();
  void Stop();
  void RopeTouch(CBaseEntity* other);

  float m_accel = 0;     // degrees per second per second
  float m_distance = 0;  // degrees of the full swing
  float m_time = 0;
  float m_damp = 0;  // per second
  float m_maxSpeed = 0;
  // The present limit on the speed; it starts at m_maxSpeed and shrinks while the pendulum is
  // damped.
  float m_dampSpeed = 0;
  Vec3 m_center;
  Vec3 m_start;

 private:
  void Halt() {
    // Zero speed lets the next PendulumUse start the swing again.
    m_pVars->speed = 0;
    ClearThink();
    m_pVars->avelocity = Vec3{};
  }

  SAVE_TABLE(CPendulum, CBaseEntity, FIELD(m_accel), FIELD(m_distance), TIME_FIELD(m_time),
             FIELD(m_damp), FIELD(m_maxSpeed), FIELD(m_dampSpeed), FIELD(m_center), FIELD(m_start));
};

void CFuncRotating::KeyValue(KeyValueRecord& key) {
  float number = 0;
  if (TakeKey(key, "fanfriction", number)) {
    m_flFanFriction = number / kFrictionDivisor;
    return;
  }
  if (TakeKey(key, "Volume", number)) {
    // A key of 5 gives 0.5, and one of 20 is held at 1.
    m_flVolume = std::fmin(std::fmax(number / kVolumeDivisor, 0.0f), 1.0f);
    return;
  }
  if (std::strcmp(key.key, "spawnorigin") == 0) {
    // Taken, but left unhandled.
    Vec3 origin;
    UTIL_ParseVector(origin, key.value);
    if (!origin.IsZero()) m_pVars->origin = origin;
    key.handled = 0;
    return;
  }
  if (TakeKey(key, "sounds", m_sounds)) return;
  key.handled = 0;
}

void CFuncRotating::Spawn() {
  EntityVars& v = *m_pVars;
  m_pitch = kFanPitch;
  // Zero stands for unset, so a volume key of 0 also ends as full volume.
  if (m_flVolume == 0) m_flVolume = 1;
  m_flAttenuation = kLargeRadius;
  if (HasSpawnFlag(SF_BRUSH_ROTATE_SMALLRADIUS))
    m_flAttenuation = kSmallRadius;
  else if (HasSpawnFlag(SF_BRUSH_ROTATE_MEDIUMRADIUS))
    m_flAttenuation = kMediumRadius;
  else if (HasSpawnFlag(SF_BRUSH_ROTATE_LARGERADIUS))
    m_flAttenuation = kLargeRadius;
  // With no friction key the first SpinUp step already reaches full speed.
  if (m_flFanFriction == 0) m_flFanFriction = 1;

  if (HasSpawnFlag(SF_BRUSH_ROTATE_Z_AXIS))
    v.movedir = Vec3{0, 0, 1};
  else if (HasSpawnFlag(SF_BRUSH_ROTATE_X_AXIS))
    v.movedir = Vec3{1, 0, 0};
  else
    v.movedir = Vec3{0, 1, 0};
  if (HasSpawnFlag(SF_BRUSH_ROTATE_BACKWARDS)) v.movedir = -v.movedir;

  if (HasSpawnFlag(SF_BRUSH_ROTATE_NOT_SOLID)) {
    v.solid = SOLID_NOT;
    v.skin = -1;
  } else {
    v.solid = SOLID_BSP;
  }
  v.movetype = MOVETYPE_PUSH;
  UTIL_SetOrigin(m_pVars, v.origin);
  g_engine.SetModel(Slot(), Text(v.model));
  SetUse<&CFuncRotating::RotatingUse>();
  // The speed is a magnitude only; the direction comes from the sign of movedir, which the
  // backwards flag turned above.
  if (v.speed <= 0) v.speed = 0;
  if (HasSpawnFlag(SF_BRUSH_ROTATE_START_ON)) {
    // Starts by way of an ordinary use, so the brush takes the same path as one that a player or
    // trigger switches on.
    SetThink<&CBaseEntity::SUB_CallUseToggle>();
    v.nextthink = v.ltime + kStartOnDelay;
  }
  if (HasSpawnFlag(SF_BRUSH_HURT)) SetTouch<&CFuncRotating::HurtTouch>();
  Precache();
}

void CFuncRotating::Precache() {
  EntityVars& v = *m_pVars;
  // A sample named in message takes precedence over the numbered table.
  const char* sample = v.message ? Text(v.message) : FanSound(m_sounds);
  g_engine.PrecacheSound(sample);
  v.noise3 = v.message ? v.message : LiteralHandle(sample);
  // For a brush already at full speed, SpinUp's first step overshoots, is cut back to full speed
  // and plays the sound.
  if (!v.avelocity.IsZero()) {
    // Spinning when saved: the spin-up think starts its sound again.
    SetThink<&CFuncRotating::SpinUp>();
    v.nextthink = v.ltime + kRestartSoundDelay;
  }
}

void CFuncRotating::Blocked(CBaseEntity* other) {
  if (other) other->TakeDamage(m_pVars, m_pVars, m_pVars->dmg, kDamageCrush);
}

void CFuncRotating::HurtTouch(CBaseEntity* other) {
  if (!other || other->m_pVars->takedamage == DAMAGE_NO) return;
  // Example: 200 degrees a second deal 20 damage and throw the other off at 20 units a second. The
  // value is stored in dmg, which Blocked deals as well, so after a touch a blocker takes the
  // speed-based damage.
  m_pVars->dmg = m_pVars->avelocity.Length() * kHurtScale;
  other->TakeDamage(m_pVars, m_pVars, m_pVars->dmg, kDamageCrush);
  PushAway(this, other, m_pVars->dmg);
}

void CFuncRotating::RampSound() {
  EntityVars& v = *m_pVars;
  // Absolute values make the ramp the same for both directions. At 50 of 100 degrees a second the
  // fraction is 0.5, which gives half the volume and a pitch of 65.
  const float current = std::fabs(std::trunc(FirstNonZero(v.avelocity)));
  const float final = std::fabs(std::trunc(FirstNonZero(v.movedir) * v.speed));
  // A brush slower than one degree a second has no ramp to climb.
  const float fraction = final != 0 ? current / final : 0;
  const float volume = m_flVolume * fraction;
  int pitch = SaturatingInt(kSpinUpPitch + kPitchRange * fraction);
  // Exact normal pitch is kept for a brush at full speed.
  if (pitch == PITCH_NORM) pitch = PITCH_NORM - 1;
  EmitEntitySound(this, CHAN_STATIC, Text(v.noise3), volume, m_flAttenuation, kChangeVolumeAndPitch,
                  pitch);
}

void CFuncRotating::SpinUp() {
  EntityVars& v = *m_pVars;
  v.nextthink = v.ltime + kStep;
  // With speed 200 and a friction of 0.1 a step adds 20, so full speed takes ten steps or about
  // one second.
  v.avelocity += v.movedir * (v.speed * m_flFanFriction);
  const Vec3 full = v.movedir * v.speed;
  // Movedir has one nonzero axis, and the other two compare 0 with 0 and pass. Cutting fractions
  // lets 200.1 count as having reached 200.7.
  bool reached = true;
  for (int i = 0; i < 3; ++i) {
    // Whole degrees per second, compared as floats: a map's speed may be past any int.
    if (std::fabs(std::trunc(v.avelocity[i])) < std::fabs(std::trunc(full[i]))) reached = false;
  }
  if (reached) {
    // The last step may overshoot or fall short by a fraction; this sets the exact speed.
    v.avelocity = full;
    EmitEntitySound(this, CHAN_STATIC, Text(v.noise3), m_flVolume, m_flAttenuation,
                    kChangeVolumeAndPitch, PITCH_NORM);
    RunRotate();
  } else {
    RampSound();
  }
}

void CFuncRotating::SpinDown() {
  EntityVars& v = *m_pVars;
  v.nextthink = v.ltime + kStep;
  v.avelocity -= v.movedir * (v.speed * m_flFanFriction);
  const float d = FirstNonZero(v.movedir);
  const Vec3 a = v.avelocity;
  // The sign of movedir tells from which side the speed comes down to zero, and the idle axes are
  // 0 and satisfy either test. At speed 200 with a friction of 0.3 the steps give 140, 80, 20 and
  // -40; the last has crossed zero and stops the brush before it turns backward.
  const bool stopped =
      (d > 0 && a.x <= 0 && a.y <= 0 && a.z <= 0) || (d < 0 && a.x >= 0 && a.y >= 0 && a.z >= 0);
  if (stopped) {
    // Exactly zero, because RotatingUse takes any other value for a running brush.
    v.avelocity = Vec3{};
    EmitEntitySound(this, CHAN_STATIC, Text(v.noise3), 0, m_flAttenuation, SND_STOP,
                    SaturatingInt(m_pitch));
    RunRotate();
  } else {
    RampSound();
  }
}

void CFuncRotating::RotatingUse(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  EntityVars& v = *m_pVars;
  // The use type is ignored: any use switches the brush.
  if (!v.avelocity.IsZero()) {
    SetThink<&CFuncRotating::SpinDown>();
    v.nextthink = v.ltime + kStep;
  } else if (HasSpawnFlag(SF_BRUSH_ACCDCC)) {
    // Begins the loop at the foot of the ramp, almost silent and at pitch 30; SpinUp then raises
    // both with the speed.
    EmitEntitySound(this, CHAN_STATIC, Text(v.noise3), kSpinUpVolume, m_flAttenuation, 0,
                    kSpinUpPitch);
    SetThink<&CFuncRotating::SpinUp>();
    v.nextthink = v.ltime + kStep;
  } else {
    EmitEntitySound(this, CHAN_STATIC, Text(v.noise3), m_flVolume, m_flAttenuation, 0, PITCH_NORM);
    v.avelocity = v.movedir * v.speed;
    RunRotate();
  }
}

void CPendulum::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "distance", m_distance)) return;
  float damp = 0;
  if (TakeKey(key, "damp", damp)) {
    // A key of 100 becomes 0.1, a tenth of the speed limit lost per second.
    m_damp = damp / kDampDivisor;
    return;
  }
  key.handled = 0;
}

void CPendulum::Spawn() {
  EntityVars& v = *m_pVars;
  CBaseToggle::AxisDir(m_pVars);
  v.solid = HasSpawnFlag(SF_PENDULUM_PASSABLE) ? SOLID_NOT : SOLID_BSP;
  v.movetype = MOVETYPE_PUSH;
  UTIL_SetOrigin(m_pVars, v.origin);
  g_engine.SetModel(Slot(), Text(v.model));
  // Without a distance there is nothing to swing through, and the division below would fail. The
  // brush stays as a fixed one that a use does not start.
  if (m_distance == 0) return;
  if (v.speed == 0) v.speed = kDefaultPendulumSpeed;
  // From v² = 2ad: the rate that would bring the brush from rest to its speed over the whole
  // distance. Speed 100 and distance 90 give about 55.6. The absolute value keeps it positive for
  // a negative distance.
  m_accel = v.speed * v.speed / (2 * std::fabs(m_distance));
  m_maxSpeed = v.speed;
  m_start = v.angles;
  // The map places the pendulum at one end of its swing. From angle 0 with distance 90 the centre
  // is 45.
  m_center = v.angles + v.movedir * (m_distance * 0.5f);
  if (HasSpawnFlag(SF_PENDULUM_START_ON)) {
    SetThink<&CBaseEntity::SUB_CallUseToggle>();
    v.nextthink = g_globals->time + kPendulumStartDelay;
  }
  // Only after m_accel and m_maxSpeed have been taken from it; left nonzero, it would make the
  // first use stop a pendulum that has not started.
  v.speed = 0;
  SetUse<&CPendulum::PendulumUse>();
  if (HasSpawnFlag(SF_PENDULUM_SWING)) SetTouch<&CPendulum::RopeTouch>();
}

void CPendulum::PendulumUse(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  EntityVars& v = *m_pVars;
  if (v.speed != 0) {
    if (HasSpawnFlag(SF_PENDULUM_AUTO_RETURN)) {
      const float delta = CBaseToggle::AxisDelta(v.spawnflags, v.angles, m_start);
      v.avelocity = v.movedir * m_maxSpeed;
      SetThink<&CPendulum::Stop>();
      v.nextthink = v.ltime + delta / m_maxSpeed;
    } else {
      Halt();
    }
    return;
  }
  SetThink<&CPendulum::Swing>();
  v.nextthink = v.ltime + kStep;
  // Without this the first Swing would count all the time since the last one as a single step. The
  // damping limit below starts afresh too, so an earlier run does not weaken this one.
  m_time = g_globals->time;
  m_dampSpeed = m_maxSpeed;
}

void CPendulum::Swing() {
  EntityVars& v = *m_pVars;
  const float delta = CBaseToggle::AxisDelta(v.spawnflags, v.angles, m_center);
  const float dt = g_globals->time - m_time;
  m_time = g_globals->time;
  // Past the centre the speed falls, and up to it the speed grows, so it changes sign on the far
  // side and the brush comes back. With an acceleration of 55.6 a step of 0.1 s changes it by
  // about 5.6.
  if (delta > 0 && m_accel > 0)
    v.speed -= m_accel * dt;
  else
    v.speed += m_accel * dt;
  v.speed = std::fmin(std::fmax(v.speed, -m_maxSpeed), m_maxSpeed);
  v.avelocity = v.movedir * v.speed;
  v.nextthink = v.ltime + kStep;
  if (m_damp == 0) return;
  // The loss is a share of what is left: with a damp of 0.1, a limit of 100 and a step of 0.1 s,
  // it falls to 99.
  m_dampSpeed -= m_damp * m_dampSpeed * dt;
  // Ends the swing at the centre, since a shrinking share alone would not bring the limit to zero.
  // With damping, a pendulum whose full speed is below 30 stops at its first step.
  if (m_dampSpeed < kDampStop) {
    v.angles = m_center;
    Halt();
  } else {
    // Avelocity is already set for this step, so the lower limit shows from the next Swing on.
    v.speed = std::fmin(std::fmax(v.speed, -m_dampSpeed), m_dampSpeed);
  }
}

void CPendulum::Stop() {
  // Sets the start angles outright, so the rest position does not depend on where the timed turn
  // ended.
  m_pVars->angles = m_start;
  Halt();
}

void CPendulum::Touch(CBaseEntity* other) {
  EntityVars& v = *m_pVars;
  if (!other || v.dmg <= 0 || other->m_pVars->takedamage == DAMAGE_NO) return;
  // The absolute value is needed because the speed is negative on the way back. A dmg of 50 at
  // speed 80 deals 40, and a brush at the turning point deals almost nothing.
  const float damage = std::fabs(v.dmg * v.speed * kPendulumDamageScale);
  other->TakeDamage(m_pVars, m_pVars, damage, kDamageCrush);
  PushAway(this, other, damage);
}

void CPendulum::RopeTouch(CBaseEntity* other) {
  if (!other || !other->IsPlayer()) {
    g_engine.ConsoleMessage(kConsoleNotice, "Not a client\n");
    return;
  }
  // Touches repeat while contact lasts; the player remembered in enemy is not stopped again.
  if (m_pVars->enemy == other->Slot()) return;
  m_pVars->enemy = other->Slot();
  other->m_pVars->velocity = Vec3{};
  other->m_pVars->movetype = MOVETYPE_NONE;
}

ENTITY_FACTORY(func_rotating, CFuncRotating)
ENTITY_FACTORY(func_pendulum, CPendulum)
EXPORT_USE(CFuncRotating, RotatingUse)
EXPORT_TOUCH(CFuncRotating, HurtTouch)
EXPORT_THINK(CFuncRotating, SpinUp)
EXPORT_THINK(CFuncRotating, SpinDown)
EXPORT_THINK(CFuncRotating, Rotate)
EXPORT_USE(CPendulum, PendulumUse)
EXPORT_THINK(CPendulum, Swing)
EXPORT_THINK(CPendulum, Stop)
EXPORT_TOUCH(CPendulum, RopeTouch)
