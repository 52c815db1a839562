// The momentary rotating button: a wheel or lever that turns while the use key is held on it and
// reports how far it has turned, 0 to 1, to its targets.
#include <cstring>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "level/movers/mover_support.h"

namespace {

constexpr int SF_MOMENTARY_SOLID = 0x1;
constexpr int SF_MOMENTARY_AUTO_RETURN = 0x10;

constexpr float kDefaultSpeed = 100;  // degrees per second
constexpr float kUseInterval = 0.1f;  // seconds: a held use key arrives every frame

}  // namespace

// While the key is held, Use arrives again and again; each call reads the fraction turned, steps
// every button that shares the target and passes the fraction on. Once the calls cease, the Off
// think stops the turn and may hand over to Return, which winds the buttons back in steps of a
// tenth of a second.
class CMomentaryRotButton : public CBaseToggle {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return HasSpawnFlag(SF_MOMENTARY_SOLID) ? 0 : CAP_CONTINUOUS_USE; }
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  void Off();
  void Return();

  // 1 while a turn is going on; Off clears it, and the next Use then counts as a new turn.
  int m_lastUsed = 0;
  // 1 turns towards m_end and -1 towards m_start. Each new turn flips it, so letting go and taking
  // hold again reverses the wheel.
  int m_direction = 0;
  float m_returnSpeed = 0;  // degrees per second; 0 never returns
  Vec3 m_start;
  Vec3 m_end;
  int m_sounds = 0;

 private:
  float Fraction() const;
  // Every momentary button that shares this one's target, this one included.
  template <typename Step>
  void UpdateAll(Step step);
  void TurningStep(float fraction);
  void ReturningStep(float fraction);
  void SetTargets(float fraction);

  SAVE_TABLE(CMomentaryRotButton, CBaseToggle, FIELD(m_lastUsed), FIELD(m_direction),
             FIELD(m_returnSpeed), FIELD(m_start), FIELD(m_end), FIELD(m_sounds));
};

void CMomentaryRotButton::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "returnspeed", m_returnSpeed)) return;
  if (TakeKey(key, "sounds", m_sounds)) return;
  CBaseToggle::KeyValue(key);
}

void CMomentaryRotButton::Spawn() {
  EntityVars& v = *m_pVars;
  AxisDir(m_pVars);
  if (v.speed == 0) v.speed = kDefaultSpeed;
  // A negative distance means the button is placed at its far end. From yaw 0 with -90, m_start is
  // -90, m_end is 0 and the fraction begins at 1. The direction set here is flipped by the first
  // use, so that the first turn leads away from the end where the button stands.
  if (m_flMoveDistance < 0) {
    m_start = v.angles + v.movedir * m_flMoveDistance;
    m_end = v.angles;
    m_direction = 1;
    m_flMoveDistance = -m_flMoveDistance;
  } else {
    m_start = v.angles;
    m_end = v.angles + v.movedir * m_flMoveDistance;
    m_direction = -1;
  }
  v.solid = HasSpawnFlag(SF_MOMENTARY_SOLID) ? SOLID_BSP : SOLID_NOT;
  v.movetype = MOVETYPE_PUSH;
  UTIL_SetOrigin(m_pVars, v.origin);
  g_engine.SetModel(Slot(), Text(v.model));
  const char* sample = ButtonSound(m_sounds);
  g_engine.PrecacheSound(sample);
  v.noise = LiteralHandle(sample);
  m_lastUsed = 0;
}

float CMomentaryRotButton::Fraction() const {
  // A button without travel reports 0 rather than dividing by zero.
  if (m_flMoveDistance == 0) return 0;
  // Measured from m_start along the button's axis: 45 degrees of a 90 degree travel give 0.5.
  return AxisDelta(m_pVars->spawnflags, m_pVars->angles, m_start) / m_flMoveDistance;
}

template <typename Step>
void CMomentaryRotButton::UpdateAll(Step step) {
  // Without a target there is no group to search for, so the button steps alone.
  if (!m_pVars->target) {
    step(this);
    return;
  }
  const char* target = Text(m_pVars->target);
  for (CBaseEntity* entity = UTIL_NextEntityByKey(nullptr, "target", target); entity;
       entity = UTIL_NextEntityByKey(entity, "target", target)) {
    if (std::strcmp(entity->ClassName(), "momentary_rot_button") != 0) continue;
    // The class name is a variable that save data can set on any entity.
    if (auto* button = dynamic_cast<CMomentaryRotButton*>(entity)) step(button);
  }
}

void CMomentaryRotButton::Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  // Read once, before the step, and given to all: linked buttons follow the one being held rather
  // than their own angles, and reach their limits together.
  const float fraction = Fraction();
  m_pVars->ideal_yaw = fraction;
  UpdateAll([fraction](CMomentaryRotButton* button) { button->TurningStep(fraction); });
  SetTargets(fraction);
}

void CMomentaryRotButton::TurningStep(float fraction) {
  EntityVars& v = *m_pVars;
  const bool new_turn = m_lastUsed == 0;
  if (new_turn) m_direction = -m_direction;
  m_lastUsed = 1;
  v.nextthink = v.ltime + kUseInterval;
  // Setting the exact end angle removes any overshoot from the last step.
  if (m_direction > 0 && fraction >= 1) {
    v.avelocity = Vec3{};
    v.angles = m_end;
    return;
  }
  if (m_direction < 0 && fraction <= 0) {
    v.avelocity = Vec3{};
    v.angles = m_start;
    return;
  }
  if (new_turn)
    EmitEntitySound(this, CHAN_VOICE, Text(v.noise), VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
  // nextthink was set a tenth of a second ahead above, so this makes it two tenths: at ltime 5,
  // Off is due at 5.2. Each further Use pushes it on, and it runs only when the key has been let
  // go.
  v.nextthink = v.nextthink < v.ltime ? v.ltime + kUseInterval : v.nextthink + kUseInterval;
  v.avelocity = v.movedir * (float(m_direction) * v.speed);
  SetThink<&CMomentaryRotButton::Off>();
}

void CMomentaryRotButton::SetTargets(float fraction) {
  // A momentary door reads this value as the part of its travel to stand at.
  if (m_pVars->target) FireNamedTargets(Text(m_pVars->target), this, this, USE_TYPE_SET, fraction);
}

void CMomentaryRotButton::Off() {
  EntityVars& v = *m_pVars;
  v.avelocity = Vec3{};
  m_lastUsed = 0;
  if (HasSpawnFlag(SF_MOMENTARY_AUTO_RETURN) && m_returnSpeed > 0) {
    SetThink<&CMomentaryRotButton::Return>();
    v.nextthink = v.ltime + kUseInterval;
    // The next use flips this to 1, so a button that was winding back turns forward again when
    // taken hold of.
    m_direction = -1;
  } else {
    ClearThink();
  }
}

void CMomentaryRotButton::Return() {
  const float fraction = Fraction();
  m_pVars->ideal_yaw = fraction;
  UpdateAll([fraction](CMomentaryRotButton* button) { button->ReturningStep(fraction); });
  if (fraction > 0) SetTargets(fraction);
}

void CMomentaryRotButton::ReturningStep(float fraction) {
  EntityVars& v = *m_pVars;
  // The start is reached: the angle is set exactly and the think is dropped, which ends the
  // return.
  if (fraction <= 0) {
    v.avelocity = Vec3{};
    v.angles = m_start;
    v.nextthink = -1;
    ClearThink();
  } else {
    v.avelocity = v.movedir * -m_returnSpeed;
    v.nextthink = v.ltime + kUseInterval;
  }
}

ENTITY_FACTORY(momentary_rot_button, CMomentaryRotButton)
EXPORT_THINK(CMomentaryRotButton, Off)
EXPORT_THINK(CMomentaryRotButton, Return)
