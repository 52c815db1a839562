/*
 * Runs plats between two stops. GoUp and GoDown start a linear move whose end calls ArriveTop or
 * ArriveBottom, and m_toggle_state tells the other methods where the plat is. Without the toggle
 * flag a trigger field sends the plat up and a timed think brings it down; with it, only PlatUse
 * and blocking move it. The turning plat extends the same four steps with an angular velocity
 * timed to the linear move.
 */
#include "level/movers/plats.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "level/movers/mover_support.h"

namespace {

constexpr float kDefaultSpeed = 150;  // units per second
constexpr float kDefaultVolume = 0.85f;
constexpr float kDefaultTLength = 80;
constexpr float kDefaultTWidth = 10;
constexpr float kTopWait = 3;             // seconds at the top before going down
constexpr float kStandingDelay = 1;       // seconds added while someone stands on it at the top
constexpr float kBottomOverlap = 8;       // units of the plat that stay above the bottom stop
constexpr float kFieldInset = 25;         // units between the field's sides and the plat's
constexpr float kNarrowSide = 50;         // a plat this narrow gets a one-unit field
constexpr float kFieldAbove = 8;          // units of field above the plat's top
constexpr float kMinimumTurnTime = 0.1f;  // seconds
constexpr float kCrushDamage = 1;

}  // namespace

// The invisible field above a plat that sends it up when a living player steps in. It is never
// saved: a restored plat makes a new one.
class CPlatTrigger : public CBaseEntity {
 public:
  int Capabilities() override { return CAP_DONT_SAVE; }
  void Touch(CBaseEntity* other) override;
  void SpawnInside(CFuncPlat* plat);

  // A handle, since the plat may be removed before its field; Touch then does nothing.
  EntityHandle m_hPlatform;
};

void CBasePlatTrain::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "lip", m_flLip) || TakeKey(key, "wait", m_flWait) ||
      TakeKey(key, "height", m_flHeight) || TakeKey(key, "rotation", m_vecFinalAngle.x)) {
    return;
  }
  if (TakeKey(key, "volume", m_volume)) {
    m_volume = std::clamp(m_volume, 0.0f, 1.0f);  // the engine plays nothing outside 0 to 1
    return;
  }
  float value = 0;
  // Read as a number, then cut to a byte: the int saturates first, and the cast keeps its low
  // eight bits.
  if (TakeKey(key, "movesnd", value)) {
    m_bMoveSnd = std::uint8_t(SaturatingInt(value));
    return;
  }
  if (TakeKey(key, "stopsnd", value)) {
    m_bStopSnd = std::uint8_t(SaturatingInt(value));
    return;
  }
  CBaseToggle::KeyValue(key);
}

void CBasePlatTrain::Precache() {
  const char* move = PlatMoveSound(m_bMoveSnd);
  const char* stop = PlatStopSound(m_bStopSnd);
  if (std::strcmp(move, "common/null.wav") != 0) g_engine.PrecacheSound(move);
  if (std::strcmp(stop, "common/null.wav") != 0) g_engine.PrecacheSound(stop);
  m_pVars->noise = LiteralHandle(move);
  m_pVars->noise1 = LiteralHandle(stop);
}

void CBasePlatTrain::PlayMovingSound() {
  if (m_pVars->noise)
    EmitEntitySound(this, CHAN_STATIC, Text(m_pVars->noise), m_volume, ATTN_NORM, 0, PITCH_NORM);
}

void CBasePlatTrain::PlayStoppingSound(int channel) {
  // Works because PlayMovingSound starts this same sample on the static channel.
  StopStaticSound(this, m_pVars->noise);
  if (m_pVars->noise1)
    EmitEntitySound(this, channel, Text(m_pVars->noise1), m_volume, ATTN_NORM, 0, PITCH_NORM);
}

void CBasePlatTrain::Blocked(CBaseEntity* other) {
  // The engine may name a blocker that is already gone; the plat still turns back.
  if (other) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "%s Blocked by %s\n", ClassName(),
                            other->ClassName());
    other->TakeDamage(m_pVars, m_pVars, kCrushDamage, kDamageCrush);
  }
  StopStaticSound(this, m_pVars->noise);
  // The calls are virtual, so a turning plat also reverses its turn. The sound was stopped above
  // because the move back starts it again.
  if (m_toggle_state == TS_GOING_UP)
    GoDown();
  else if (m_toggle_state == TS_GOING_DOWN)
    GoUp();
}

void CFuncPlat::Setup() {
  EntityVars& v = *m_pVars;
  if (m_flTLength == 0) m_flTLength = kDefaultTLength;
  if (m_flTWidth == 0) m_flTWidth = kDefaultTWidth;
  v.angles = Vec3{};
  v.solid = SOLID_BSP;
  v.movetype = MOVETYPE_PUSH;
  UTIL_SetOrigin(m_pVars, v.origin);
  UTIL_SetSize(m_pVars, v.mins, v.maxs);
  g_engine.SetModel(Slot(), Text(v.model));
  m_vecPosition1 = v.origin;
  m_vecPosition2 = v.origin;
  // Uses the size that SetModel gave the brush, so it must follow that call. With no height key a
  // plat 128 units tall drops 120 and leaves 8 above the stop; a height of 200 drops 200.
  m_vecPosition2.z -= m_flHeight != 0 ? m_flHeight : v.size.z - kBottomOverlap;
  if (v.speed == 0) v.speed = kDefaultSpeed;
  if (m_volume == 0) m_volume = kDefaultVolume;
}

void CFuncPlat::Precache() {
  CBasePlatTrain::Precache();
  if (IsToggled()) return;
  EntitySlot* slot = g_engine.CreateEntity();
  if (!slot) return;
  // SpawnInside reads the plat's stops and bounds, so Setup must have run before Precache.
  if (CPlatTrigger* field = ConstructEntity<CPlatTrigger>(&slot->vars)) field->SpawnInside(this);
}

void CFuncPlat::Spawn() {
  Setup();
  Precache();
  // A named plat waits at the top for a use; an unnamed one waits at the bottom for a player in
  // its field.
  if (m_pVars->targetname) {
    UTIL_SetOrigin(m_pVars, m_vecPosition1);
    m_toggle_state = TS_AT_TOP;
    SetUse<&CFuncPlat::PlatUse>();
  } else {
    UTIL_SetOrigin(m_pVars, m_vecPosition2);
    m_toggle_state = TS_AT_BOTTOM;
  }
}

void CFuncPlat::PlatUse(CBaseEntity*, CBaseEntity*, USE_TYPE use_type, float) {
  if (IsToggled()) {
    // While the plat is moving neither branch below applies, so a use is ignored.
    if (!UseChangesState(use_type, m_toggle_state == TS_AT_BOTTOM)) return;
    if (m_toggle_state == TS_AT_TOP)
      GoDown();
    else if (m_toggle_state == TS_AT_BOTTOM)
      GoUp();
    return;
  }
  // Without the toggle flag one use releases the plat from the top. After that it runs by its
  // field and timer like an unnamed one.
  ClearUse();
  if (m_toggle_state == TS_AT_TOP) GoDown();
}

void CFuncPlat::GoDown() {
  PlayMovingSound();
  m_toggle_state = TS_GOING_DOWN;
  // The Call wrappers reach virtual methods, so CFuncPlatRot's own arrivals and descent run
  // through the same callbacks.
  SetMoveDone<&CFuncPlat::CallHitBottom>();
  LinearMove(m_vecPosition2, m_pVars->speed);
}

void CFuncPlat::ArriveBottom() {
  PlayStoppingSound(CHAN_WEAPON);
  m_toggle_state = TS_AT_BOTTOM;
}

void CFuncPlat::GoUp() {
  PlayMovingSound();
  m_toggle_state = TS_GOING_UP;
  SetMoveDone<&CFuncPlat::CallHitTop>();
  LinearMove(m_vecPosition1, m_pVars->speed);
}

void CFuncPlat::ArriveTop() {
  PlayStoppingSound(CHAN_WEAPON);
  m_toggle_state = TS_AT_TOP;
  if (!IsToggled()) {
    SetThink<&CFuncPlat::CallGoDown>();
    // A pusher's thinks run on its own clock, ltime, and not on the global time.
    m_pVars->nextthink = m_pVars->ltime + kTopWait;
  }
}

void CPlatTrigger::SpawnInside(CFuncPlat* plat) {
  m_hPlatform = plat;
  EntityVars& v = *m_pVars;
  const EntityVars& p = *plat->m_pVars;
  v.solid = SOLID_TRIGGER;
  v.movetype = MOVETYPE_NONE;
  // The field spans the plat's whole travel above its top stop, wherever the plat stands now.
  v.origin = plat->m_vecPosition1;
  // Example: a plat whose top is at z 16, with a travel of 120, gets a field from -104 to 24
  // relative to the top stop. The floor is the plat's surface when it is down, the ceiling 8 units
  // above its surface when it is up.
  const float travel = plat->m_vecPosition1.z - plat->m_vecPosition2.z;
  Vec3 mins{p.mins.x + kFieldInset, p.mins.y + kFieldInset,
            p.maxs.z + kFieldAbove - (travel + kFieldAbove)};
  Vec3 maxs{p.maxs.x - kFieldInset, p.maxs.y - kFieldInset, p.maxs.z + kFieldAbove};
  // A negative height puts the top stop below the bottom one; the field still spans the travel.
  if (mins.z > maxs.z) std::swap(mins.z, maxs.z);
  // An inset of 25 on both sides would leave a plat of 50 units or less no width, or turn the box
  // inside out. A one-unit slab from the middle replaces it.
  if (p.size.x <= kNarrowSide) {
    mins.x = (p.mins.x + p.maxs.x) / 2;
    maxs.x = mins.x + 1;
  }
  if (p.size.y <= kNarrowSide) {
    mins.y = (p.mins.y + p.maxs.y) / 2;
    maxs.y = mins.y + 1;
  }
  UTIL_SetSize(m_pVars, mins, maxs);
  UTIL_SetOrigin(m_pVars, v.origin);
}

void CPlatTrigger::Touch(CBaseEntity* other) {
  if (!other || std::strcmp(other->ClassName(), "player") != 0 || !other->IsAlive()) return;
  auto* plat = m_hPlatform.As<CFuncPlat>();
  if (!plat) return;
  // The touch replaces the departure time. If the top was reached at 10, the plat would leave at
  // 13; a touch at 10.5 makes that 11.5, and lasting contact keeps moving it on.
  if (plat->m_toggle_state == TS_AT_BOTTOM)
    plat->GoUp();
  else if (plat->m_toggle_state == TS_AT_TOP)
    plat->m_pVars->nextthink = plat->m_pVars->ltime + kStandingDelay;
}

void CFuncPlatRot::SetupRotation() {
  EntityVars& v = *m_pVars;
  if (m_vecFinalAngle.x != 0) {
    AxisDir(m_pVars);
    m_start = v.angles;
    m_end = v.angles + v.movedir * m_vecFinalAngle.x;
  } else {
    m_start = Vec3{};
    m_end = Vec3{};
  }
  // Agrees with CFuncPlat::Spawn, which puts a named plat at the top.
  if (v.targetname) v.angles = m_end;
}

void CFuncPlatRot::Spawn() {
  // Must come first: Setup clears the angles that SetupRotation then takes as the start.
  CFuncPlat::Spawn();
  SetupRotation();
}

void CFuncPlatRot::RotMove(Vec3 destination) {
  EntityVars& v = *m_pVars;
  // The linear move has just set nextthink to its arrival, so GoUp and GoDown must call the base
  // before this. A move of 0.8 s with 90 degrees to turn gives 112.5 degrees a second.
  const float time = v.nextthink - v.ltime;
  if (time >= kMinimumTurnTime) {
    v.avelocity = (destination - v.angles) / time;
  } else {
    // Dividing by a time near zero would give a huge spin. The turn gets one second instead, and
    // the arrival think is put off to match.
    v.avelocity = destination - v.angles;
    v.nextthink = v.ltime + 1;
  }
}

void CFuncPlatRot::GoDown() {
  CFuncPlat::GoDown();
  RotMove(m_start);
}

void CFuncPlatRot::GoUp() {
  CFuncPlat::GoUp();
  RotMove(m_end);
}

void CFuncPlatRot::ArriveBottom() {
  CFuncPlat::ArriveBottom();
  m_pVars->avelocity = Vec3{};
  // Set outright, so that rounding in the timed turn does not add up over many trips.
  m_pVars->angles = m_start;
}

void CFuncPlatRot::ArriveTop() {
  CFuncPlat::ArriveTop();
  m_pVars->avelocity = Vec3{};
  m_pVars->angles = m_end;
}

ENTITY_FACTORY(func_plat, CFuncPlat)
ENTITY_FACTORY(func_platrot, CFuncPlatRot)
EXPORT_USE(CFuncPlat, PlatUse)
EXPORT_THINK(CFuncPlat, CallGoDown)
EXPORT_THINK(CFuncPlat, CallHitTop)
EXPORT_THINK(CFuncPlat, CallHitBottom)
