// "func_pushable": a crate that players push by walking into it, or pull with the use key, that
// floats by its buoyancy and scrapes as it slides; it may also break like a breakable.
#include <cmath>
#include <iterator>
#include <string_view>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "level/brushes/breakable.h"
#include "monsters/monster_types.h"
#include "player/player_flags.h"

namespace {

constexpr int SF_PUSH_BREAKABLE = 0x80;
constexpr int kFlagFloat = 0x8000;
constexpr float kMaxFriction = 399;
constexpr float kTopSpeedBase = 400;       // minus the friction: the top speed by touch
constexpr float kBuoyancyScale = 0.0005f;  // per square unit of the footprint
constexpr float kRiderLift = 0.1f;         // of a rider's vertical speed, in water
constexpr float kSwimmingFactor = 0.1f;
constexpr float kOtherFactor = 0.25f;
constexpr float kSoundInterval = 0.7f;  // seconds between two push sound updates
constexpr float kPushVolume = 0.5f;

constexpr const char* kPushSounds[] = {"debris/pushbox1.wav", "debris/pushbox2.wav",
                                       "debris/pushbox3.wav"};
constexpr int kPushSoundCount = int(std::size(kPushSounds));

}  // namespace

class CPushable : public CBreakable {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return CAP_CONTINUOUS_USE; }
  void Touch(CBaseEntity* other) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;

  int m_lastSound = 0;  // not saved
  float m_maxSpeed = 0;
  float m_soundTime = 0;

 private:
  void Move(CBaseEntity* other, bool by_touch);

  SAVE_TABLE(CPushable, CBreakable, FIELD(m_maxSpeed), TIME_FIELD(m_soundTime));
};

void CPushable::KeyValue(KeyValueRecord& key) {
  // "size" is a variable of the engine's record, taken before it reaches the class: the
  // crate's box comes from its model.
  float buoyancy = 0;
  if (TakeKey(key, "buoyancy", buoyancy)) {
    m_pVars->skin = SaturatingInt(buoyancy);
    return;
  }
  CBreakable::KeyValue(key);
}

void CPushable::Precache() {
  for (const char* sample : kPushSounds) g_engine.PrecacheSound(sample);
  if (HasSpawnFlag(SF_PUSH_BREAKABLE)) CBreakable::Precache();
}

void CPushable::Spawn() {
  if (HasSpawnFlag(SF_PUSH_BREAKABLE)) {
    CBreakable::Spawn();
  } else {
    Precache();
  }
  EntityVars& v = *m_pVars;
  v.movetype = MOVETYPE_PUSHSTEP;
  v.solid = SOLID_BBOX;
  g_engine.SetModel(Slot(), Text(v.model));
  if (v.friction > kMaxFriction) v.friction = kMaxFriction;
  m_maxSpeed = kTopSpeedBase - v.friction;
  v.flags |= kFlagFloat;
  v.friction = 0;
  v.origin.z += 1;
  UTIL_SetOrigin(&v, v.origin);
  v.skin =
      SaturatingInt(float(v.skin) * (v.maxs.x - v.mins.x) * (v.maxs.y - v.mins.y) * kBuoyancyScale);
  m_soundTime = 0;
}

void CPushable::Touch(CBaseEntity* other) {
  if (!other || std::string_view(other->ClassName()) == "worldspawn") return;
  Move(other, true);
}

void CPushable::Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) {
  if (!activator || !activator->IsPlayer()) {
    if (HasSpawnFlag(SF_PUSH_BREAKABLE)) CBreakable::Use(activator, caller, use_type, value);
    return;
  }
  if (!activator->m_pVars->velocity.IsZero()) Move(activator, false);
}

int CPushable::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                          int damage_type) {
  if (HasSpawnFlag(SF_PUSH_BREAKABLE))
    return CBreakable::TakeDamage(inflictor, attacker, damage, damage_type);
  return 1;
}

void CPushable::Move(CBaseEntity* other, bool by_touch) {
  EntityVars& v = *m_pVars;
  EntityVars& o = *other->m_pVars;

  if ((o.flags & FL_ONGROUND) && o.groundentity == Slot()) {
    // A rider: in water the crate bobs up with its jumps.
    if (v.waterlevel > 0) v.velocity.z += o.velocity.z * kRiderLift;
    return;
  }

  const bool player = other->IsPlayer() != 0;
  float factor = kOtherFactor;
  if (player) {
    if (by_touch && !(o.button & (IN_FORWARD | IN_USE))) return;
    if (o.flags & FL_ONGROUND) {
      factor = 1;
    } else if (v.waterlevel >= 1) {
      factor = kSwimmingFactor;
    } else {
      return;
    }
  }

  v.velocity.x += o.velocity.x * factor;
  v.velocity.y += o.velocity.y * factor;
  const float speed = std::sqrt(v.velocity.x * v.velocity.x + v.velocity.y * v.velocity.y);
  if (by_touch && speed > m_maxSpeed && speed > 0) {
    v.velocity.x *= m_maxSpeed / speed;
    v.velocity.y *= m_maxSpeed / speed;
  }
  if (!player) return;

  o.velocity.x = v.velocity.x;
  o.velocity.y = v.velocity.y;
  const float now = g_globals->time;
  if (now - m_soundTime > kSoundInterval) {
    m_soundTime = now;
    if (!v.velocity.IsZero() && (v.flags & FL_ONGROUND)) {
      m_lastSound = g_engine.RandomInt(0, kPushSoundCount - 1);
      EmitEntitySound(this, CHAN_WEAPON, kPushSounds[m_lastSound], kPushVolume, ATTN_NORM, 0,
                      PITCH_NORM);
    } else {
      EmitEntitySound(this, CHAN_WEAPON, kPushSounds[m_lastSound], 0, ATTN_NORM, SND_STOP,
                      PITCH_NORM);
    }
  }
}

ENTITY_FACTORY(func_pushable, CPushable)
