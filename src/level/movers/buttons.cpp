// Buttons that slide or turn when pressed, the shootable target brush that flips between two
// frames, and the point entities that throw sparks.
#include <cstdint>
#include <cstring>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "level/movers/mover_support.h"

namespace {

// A button moves through four states in m_toggle_state: bottom, going up, top, going down. Touch,
// use or damage leads to Press, which starts the move; its end runs TriggerAndWait, which fires
// the targets and may schedule ButtonReturn, and ButtonBackHome ends the cycle and arms the button
// again. The rotating button differs in its Spawn and shares the rest through m_fRotating. The
// target brush keeps its state in its frame, and the spark entity keeps its own in the use handler
// that is installed.
constexpr int SF_BUTTON_DONTMOVE = 0x1;
// Shares its bit with SF_BUTTON_DONTMOVE; each is read only in the Spawn of its own class.
constexpr int SF_ROTBUTTON_NOTSOLID = 0x1;
constexpr int SF_ROTBUTTON_BACKWARDS = 0x2;
constexpr int SF_BUTTON_TOGGLE = 0x20;
constexpr int SF_BUTTON_SPARK_IF_OFF = 0x40;
constexpr int SF_BUTTON_TOUCH_ONLY = 0x100;

constexpr int SF_BTARGET_USE = 0x1;
constexpr int SF_BTARGET_ON = 0x2;

constexpr int SF_SPARK_TOGGLE = 0x20;
constexpr int SF_SPARK_START_ON = 0x40;

constexpr float kButtonSpeed = 40;     // units, or degrees, per second
constexpr float kButtonWait = 1;       // seconds
constexpr float kButtonLip = 4;        // units
constexpr float kSparkStart = 0.5f;    // seconds before a resting button first sparks
constexpr float kSparkMinimum = 0.1f;  // seconds between bursts, before the random part
constexpr float kSparkSpread = 1.5f;   // seconds: the largest random part of a button's interval
constexpr float kMinimumTravel = 1;    // units: a shorter travel does not move at all

}  // namespace

// The handlers are split over touch, use, think and move-done slots, so a step that installs one
// must leave the others fit for the state that follows.
class CBaseButton : public CBaseToggle {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  // A button with health takes damage and is therefore not offered to the player's use key.
  int Capabilities() override { return m_pVars->takedamage == DAMAGE_NO ? CAP_IMPULSE_USE : 0; }
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;

  void ButtonUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void ButtonTouch(CBaseEntity* other);
  void TriggerAndWait();
  void ButtonReturn();
  void ButtonBackHome();
  void ButtonSpark();

  // What a press means in the present state: start the cycle, send a pushed button back, or
  // nothing.
  enum Response : int { kNothing = 0, kActivate = 1, kReturn = 2 };
  Response PressResponse() const;
  void Press();

  // Set when the wait is -1: the button neither returns by time nor can be pressed back.
  int m_fStayPushed = 0;
  // Chooses between the angle pair and the position pair in Press and ButtonReturn.
  int m_fRotating = 0;
  StringHandle m_strChangeTarget;
  // Not in the save table: Precache builds it again from the four saved numbers below.
  LockFeedback m_ls;
  std::uint8_t m_bLockedSound = 0;
  std::uint8_t m_bLockedSentence = 0;
  std::uint8_t m_bUnlockedSound = 0;
  std::uint8_t m_bUnlockedSentence = 0;
  int m_sounds = 0;

 protected:
  void PrecachePressSound();
  void PlayPressSound();
  void WaitForPress();

  SAVE_TABLE(CBaseButton, CBaseToggle, BOOL_FIELD(m_fStayPushed), BOOL_FIELD(m_fRotating),
             FIELD(m_strChangeTarget), FIELD(m_bLockedSound), FIELD(m_bLockedSentence),
             FIELD(m_bUnlockedSound), FIELD(m_bUnlockedSentence), FIELD(m_sounds));
};

// Spawn replaces the base version without calling it, so a change to the common setup there must
// be made here as well.
class CRotatingButton : public CBaseButton {
 public:
  void Spawn() override;
};

// Frame 0 is off and frame 1 is on; no other member holds the state.
class CButtonTargetBrush : public CBaseEntity {
 public:
  void Spawn() override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  int Capabilities() override { return HasSpawnFlag(SF_BTARGET_USE) ? CAP_IMPULSE_USE : 0; }
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
};

// SparkStart and SparkStop replace each other as the use handler, so the next use does the
// opposite of the last.
class CEnvSpark : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override { PrecacheSparkSounds(); }
  void KeyValue(KeyValueRecord& key) override;

  void SparkThink();
  void SparkStart(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void SparkStop(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);

  float m_flDelay = 0;  // seconds: the largest random part of the interval between bursts

 private:
  void ScheduleBurst(float spread) {
    // A spread of 1.5 gives a burst 0.1 to 1.6 seconds from now.
    m_pVars->nextthink = g_globals->time + kSparkMinimum + g_engine.RandomFloat(0, spread);
  }

  SAVE_TABLE(CEnvSpark, CBaseEntity, FIELD(m_flDelay));
};

void CBaseButton::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "changetarget", m_strChangeTarget)) return;
  // Returns false when the key has another name, which lets the chain below try the next member.
  auto byte = [&](const char* name, std::uint8_t& member) {
    float value = 0;
    if (!TakeKey(key, name, value)) return false;
    member = std::uint8_t(SaturatingInt(value));
    return true;
  };
  if (byte("locked_sound", m_bLockedSound) || byte("locked_sentence", m_bLockedSentence) ||
      byte("unlocked_sound", m_bUnlockedSound) || byte("unlocked_sentence", m_bUnlockedSentence)) {
    return;
  }
  if (TakeKey(key, "sounds", m_sounds)) return;
  CBaseToggle::KeyValue(key);
}

void CBaseButton::Precache() {
  if (HasSpawnFlag(SF_BUTTON_SPARK_IF_OFF)) PrecacheSparkSounds();
  PrepareLockFeedback(m_ls, m_bLockedSound, m_bLockedSentence, m_bUnlockedSound,
                      m_bUnlockedSentence);
}

void CBaseButton::PrecachePressSound() {
  const char* sample = ButtonSound(m_sounds);
  g_engine.PrecacheSound(sample);
  // The press sound is kept in noise, where PlayPressSound finds it, so the number is not looked
  // up at each press.
  m_pVars->noise = LiteralHandle(sample);
}

void CBaseButton::PlayPressSound() {
  EmitEntitySound(this, CHAN_VOICE, Text(m_pVars->noise), VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
}

// Touch and use exclude each other here; damage reaches TakeDamage without passing through either
// handler.
void CBaseButton::WaitForPress() {
  if (HasSpawnFlag(SF_BUTTON_TOUCH_ONLY)) {
    SetTouch<&CBaseButton::ButtonTouch>();
  } else {
    ClearTouch();
    SetUse<&CBaseButton::ButtonUse>();
  }
}

void CBaseButton::Spawn() {
  EntityVars& v = *m_pVars;
  PrecachePressSound();
  Precache();
  if (HasSpawnFlag(SF_BUTTON_SPARK_IF_OFF)) {
    SetThink<&CBaseButton::ButtonSpark>();
    v.nextthink = g_globals->time + kSparkStart;
  }
  SetMoveDirFromAngles(m_pVars);
  v.movetype = MOVETYPE_PUSH;
  v.solid = SOLID_BSP;
  g_engine.SetModel(Slot(), Text(v.model));
  if (v.speed == 0) v.speed = kButtonSpeed;
  if (v.health > 0) v.takedamage = DAMAGE_YES;
  // Only 0 means "not given", so a wait of -1 survives to mark a button that stays pushed.
  if (m_flWait == 0) m_flWait = kButtonWait;
  // The lip must have its default before the travel end is computed from it.
  if (m_flLip == 0) m_flLip = kButtonLip;

  m_toggle_state = TS_AT_BOTTOM;
  m_vecPosition1 = v.origin;
  m_vecPosition2 = MoverTravelEnd(v, m_flLip);
  if ((m_vecPosition2 - m_vecPosition1).Length() < kMinimumTravel ||
      HasSpawnFlag(SF_BUTTON_DONTMOVE)) {
    // With equal ends the press cycle still runs its states and fires its targets, but the brush
    // stays where it is.
    m_vecPosition2 = m_vecPosition1;
  }
  m_fStayPushed = m_flWait == -1;
  m_fRotating = 0;
  WaitForPress();
}

void CRotatingButton::Spawn() {
  EntityVars& v = *m_pVars;
  // The rotating button runs no Precache of its own at spawn: its lock feedback stays empty
  // until a restored game precaches it.
  PrecachePressSound();
  // The z-axis bit is also the spark bit, which the return home tests.
  if (HasSpawnFlag(SF_BUTTON_SPARK_IF_OFF)) PrecacheSparkSounds();
  AxisDir(m_pVars);
  // The sign must be turned before the end angle is computed. With a movedir of (0, 1, 0) and a
  // distance of 90 the end lies 90 degrees further in y, or 90 degrees back with this flag.
  if (HasSpawnFlag(SF_ROTBUTTON_BACKWARDS)) v.movedir = -v.movedir;
  v.movetype = MOVETYPE_PUSH;
  v.solid = HasSpawnFlag(SF_ROTBUTTON_NOTSOLID) ? SOLID_NOT : SOLID_BSP;
  g_engine.SetModel(Slot(), Text(v.model));
  if (v.speed == 0) v.speed = kButtonSpeed;
  if (m_flWait == 0) m_flWait = kButtonWait;
  if (v.health > 0) v.takedamage = DAMAGE_YES;
  m_toggle_state = TS_AT_BOTTOM;
  m_vecAngle1 = v.angles;
  m_vecAngle2 = v.angles + v.movedir * m_flMoveDistance;
  m_fStayPushed = m_flWait == -1;
  m_fRotating = 1;
  WaitForPress();
}

// A moving button answers nothing, so a move is not reversed halfway. At the top only a toggle
// button that does not stay pushed can be sent back.
CBaseButton::Response CBaseButton::PressResponse() const {
  switch (m_toggle_state) {
    case TS_AT_BOTTOM:
      return kActivate;
    case TS_AT_TOP:
      return HasSpawnFlag(SF_BUTTON_TOGGLE) && !m_fStayPushed ? kReturn : kNothing;
    default:
      return kNothing;
  }
}

void CBaseButton::ButtonTouch(CBaseEntity* other) {
  // Monsters and pushed objects do not press a button by touch.
  if (!other || std::strcmp(other->ClassName(), "player") != 0) return;
  m_hActivator = other;
  const Response response = PressResponse();
  if (response == kNothing) return;
  // The master is asked before the touch handler is cleared, so a locked button can be tried
  // again.
  if (!UTIL_MasterAllows(m_sMaster, other)) {
    LockSoundAndSentence(this, m_ls, true, true);
    return;
  }
  // A touch repeats while the player leans on the button; the handler stays off until the button
  // reaches an end of its travel.
  ClearTouch();
  if (response == kReturn) {
    PlayPressSound();
    UseTargets(other, USE_TYPE_TOGGLE, 0);
    ButtonReturn();
  } else {
    Press();
  }
}

void CBaseButton::ButtonUse(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) {
  // Leaving before the activator is stored keeps the one of the running cycle, which
  // TriggerAndWait and ButtonBackHome hand to the targets.
  if (m_toggle_state == TS_GOING_UP || m_toggle_state == TS_GOING_DOWN) return;
  m_hActivator = activator;
  if (m_toggle_state == TS_AT_BOTTOM) {
    Press();
  } else if (!m_fStayPushed && HasSpawnFlag(SF_BUTTON_TOGGLE)) {
    PlayPressSound();
    ButtonReturn();
  }
}

// The amount of damage does not matter and health is not reduced, so a hit acts as a press and the
// button can be shot again.
int CBaseButton::TakeDamage(EntityVars*, EntityVars* attacker, float, int) {
  const Response response = PressResponse();
  if (response == kNothing) return 0;
  ClearTouch();
  m_hActivator = CBaseEntity::Instance(attacker);
  if (!m_hActivator) return 0;
  if (response == kReturn) {
    PlayPressSound();
    ButtonReturn();
  } else {
    Press();
  }
  return 0;
}

// The press sound plays even when the master refuses; the refusal then adds the locked feedback
// and leaves the state unchanged, so the button can be pressed again.
void CBaseButton::Press() {
  PlayPressSound();
  if (!UTIL_MasterAllows(m_sMaster, m_hActivator.Get())) {
    LockSoundAndSentence(this, m_ls, true, true);
    return;
  }
  LockSoundAndSentence(this, m_ls, false, true);
  m_toggle_state = TS_GOING_UP;
  // The handler is in place before the move starts, so that the end of the move finds
  // TriggerAndWait.
  SetMoveDone<&CBaseButton::TriggerAndWait>();
  if (m_fRotating)
    AngularMove(m_vecAngle2, m_pVars->speed);
  else
    LinearMove(m_vecPosition2, m_pVars->speed);
}

void CBaseButton::TriggerAndWait() {
  if (!UTIL_MasterAllows(m_sMaster, m_hActivator.Get())) return;
  m_toggle_state = TS_AT_TOP;
  // These buttons wait at the top for a press, not for time. Touch has to be armed again because
  // the press cleared it; the use handler was never removed.
  if (m_fStayPushed || HasSpawnFlag(SF_BUTTON_TOGGLE)) {
    if (HasSpawnFlag(SF_BUTTON_TOUCH_ONLY))
      SetTouch<&CBaseButton::ButtonTouch>();
    else
      ClearTouch();
  } else {
    SetThink<&CBaseButton::ButtonReturn>();
    // A brush mover counts its thinks in its own ltime, not in the global time: with an ltime of
    // 12 and a wait of 1 the return begins at 13.
    m_pVars->nextthink = m_pVars->ltime + m_flWait;
  }
  m_pVars->frame = 1;
  UseTargets(m_hActivator.Get(), USE_TYPE_TOGGLE, 0);
}

// Runs as a think after the wait, or directly when a toggle button is pressed at the top. The
// frame goes back to 0 as the return begins, not when the button is home.
void CBaseButton::ButtonReturn() {
  m_toggle_state = TS_GOING_DOWN;
  SetMoveDone<&CBaseButton::ButtonBackHome>();
  if (m_fRotating)
    AngularMove(m_vecAngle1, m_pVars->speed);
  else
    LinearMove(m_vecPosition1, m_pVars->speed);
  m_pVars->frame = 0;
}

void CBaseButton::ButtonBackHome() {
  m_toggle_state = TS_AT_BOTTOM;
  // A toggle button fires at both ends of its travel; a timed one fires at the top only.
  if (HasSpawnFlag(SF_BUTTON_TOGGLE)) UseTargets(m_hActivator.Get(), USE_TYPE_TOGGLE, 0);
  if (m_pVars->target) {
    // A multisource input goes off again when the button is home.
    const char* target = Text(m_pVars->target);
    // The button passes itself as the caller because a multisource looks up its inputs by caller.
    // For a timed button the use at the top set the flag to 1 and this one sets it back to 0;
    // targets of other classes are skipped.
    for (CBaseEntity* entity = UTIL_NextEntityByName(nullptr, target); entity;
         entity = UTIL_NextEntityByName(entity, target)) {
      if (std::strcmp(entity->ClassName(), "multisource") == 0)
        entity->Use(m_hActivator.Get(), this, USE_TYPE_TOGGLE, 0);
    }
  }
  // The button is at the bottom now, so a touch may start a new cycle.
  if (HasSpawnFlag(SF_BUTTON_TOUCH_ONLY))
    SetTouch<&CBaseButton::ButtonTouch>();
  else
    ClearTouch();
  if (HasSpawnFlag(SF_BUTTON_SPARK_IF_OFF)) {
    // ButtonReturn may have taken the think slot during the cycle, so the sparking has to be
    // installed anew.
    SetThink<&CBaseButton::ButtonSpark>();
    m_pVars->nextthink = g_globals->time + kSparkStart;
  }
}

void CBaseButton::ButtonSpark() {
  SetThink<&CBaseButton::ButtonSpark>();
  // The next burst follows in 0.1 to 1.6 seconds, and so on until another think takes the slot.
  m_pVars->nextthink = g_globals->time + kSparkMinimum + g_engine.RandomFloat(0, kSparkSpread);
  EmitSparkBurst(this, m_pVars->mins);
}

void CButtonTargetBrush::Spawn() {
  EntityVars& v = *m_pVars;
  v.movetype = MOVETYPE_PUSH;
  v.solid = SOLID_BSP;
  g_engine.SetModel(Slot(), Text(v.model));
  v.takedamage = DAMAGE_YES;
  if (HasSpawnFlag(SF_BTARGET_ON)) v.frame = 1;
}

void CButtonTargetBrush::Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE use_type, float) {
  // A brush at frame 1 ignores "on" and one at frame 0 ignores "off"; in both cases the targets
  // are not fired.
  if (!UseChangesState(use_type, m_pVars->frame != 0)) return;
  // Swaps 0 and 1; the targets then get the use type that matches the new frame.
  m_pVars->frame = 1 - m_pVars->frame;
  UseTargets(activator, m_pVars->frame != 0 ? USE_TYPE_ON : USE_TYPE_OFF, 0);
}

int CButtonTargetBrush::TakeDamage(EntityVars*, EntityVars* attacker, float, int) {
  CBaseEntity* activator = CBaseEntity::Instance(attacker);
  // Damage without a known attacker is credited to entity 0, the world, so the targets still get
  // an activator.
  if (!activator) activator = CBaseEntity::Instance(g_engine.EntityOfIndex(0));
  Use(activator, this, USE_TYPE_TOGGLE, 0);
  return 1;
}

void CEnvSpark::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "MaxDelay", m_flDelay)) return;
  for (const char* ignored : {"style", "height", "killtarget", "value1", "value2", "value3"}) {
    if (std::strcmp(key.key, ignored) == 0) {
      key.handled = 1;
      return;
    }
  }
  key.handled = 0;
}

void CEnvSpark::Spawn() {
  ClearThink();
  ClearUse();
  // Without the toggle flag the entity sparks from the start, has no use handler, and the start-on
  // flag plays no part.
  if (HasSpawnFlag(SF_SPARK_TOGGLE)) {
    if (HasSpawnFlag(SF_SPARK_START_ON)) {
      SetThink<&CEnvSpark::SparkThink>();
      SetUse<&CEnvSpark::SparkStop>();
    } else {
      SetUse<&CEnvSpark::SparkStart>();
    }
  } else {
    SetThink<&CEnvSpark::SparkThink>();
  }
  // The first wait uses the fixed spread whatever "MaxDelay" says; SparkThink and SparkStart use
  // m_flDelay, which gets its default just below.
  ScheduleBurst(kSparkSpread);
  if (m_flDelay <= 0) m_flDelay = kSparkSpread;
  Precache();
}

void CEnvSpark::SparkThink() {
  // With a "MaxDelay" of 4 the bursts are 0.1 to 4.1 seconds apart.
  ScheduleBurst(m_flDelay);
  EmitSparkBurst(this, m_pVars->origin);
}

// The use type is ignored: any use starts the sparks, and the next one, even an "on", stops them.
void CEnvSpark::SparkStart(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  SetUse<&CEnvSpark::SparkStop>();
  SetThink<&CEnvSpark::SparkThink>();
  ScheduleBurst(m_flDelay);
}

void CEnvSpark::SparkStop(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  SetUse<&CEnvSpark::SparkStart>();
  ClearThink();
}

ENTITY_FACTORY(func_button, CBaseButton)
ENTITY_FACTORY(func_rot_button, CRotatingButton)
ENTITY_FACTORY(button_target, CButtonTargetBrush)
ENTITY_FACTORY(env_spark, CEnvSpark)
ENTITY_FACTORY(env_debris, CEnvSpark)
EXPORT_USE(CBaseButton, ButtonUse)
EXPORT_TOUCH(CBaseButton, ButtonTouch)
EXPORT_THINK(CBaseButton, TriggerAndWait)
EXPORT_THINK(CBaseButton, ButtonReturn)
EXPORT_THINK(CBaseButton, ButtonBackHome)
EXPORT_THINK(CBaseButton, ButtonSpark)
EXPORT_THINK(CEnvSpark, SparkThink)
EXPORT_USE(CEnvSpark, SparkStart)
EXPORT_USE(CEnvSpark, SparkStop)
