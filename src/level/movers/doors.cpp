// Doors: sliding doors and water volumes, doors that swing about an axis, and the momentary door
// that a momentary button sets to any point of its travel.
#include <cstdint>
#include <cstring>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "level/movers/mover_support.h"

namespace {

// The door flags are bits of spawnflags; PlaceStops, both door Spawn methods and the move handlers
// test them through HasSpawnFlag.
constexpr int SF_DOOR_START_OPEN = 0x1;
constexpr int SF_DOOR_ROTATE_BACKWARDS = 0x2;
constexpr int SF_DOOR_PASSABLE = 0x8;
constexpr int SF_DOOR_ONEWAY = 0x10;
constexpr int SF_DOOR_NO_AUTO_RETURN = 0x20;
constexpr int SF_DOOR_USE_ONLY = 0x100;
// The top bit of the flags word, hence the cast to int. Spawn also sets it by itself for a volume
// with a nonzero skin, so a silent door need not have been marked so in the map.
constexpr int SF_DOOR_SILENT = int(0x80000000);

constexpr float kDefaultSpeed = 100;  // units, or degrees, per second
constexpr float kDefaultMomentaryDamage = 2;
constexpr float kMomentaryTravelRate = 10;  // a set position is reached in 1/10 s
constexpr float kWaveHeightScale = 0.125f;
constexpr float kSwingLookAhead = 10;  // units along the opener's view

bool IsPlayerClass(CBaseEntity* entity) {
  return entity && std::strcmp(entity->ClassName(), "player") == 0;
}

// The door's two stops from where the map placed it; a door that starts open stands at its
// second stop with the two swapped, so that its first use closes it.
void PlaceStops(CBaseToggle& door, float lip) {
  EntityVars& v = *door.m_pVars;
  // Both stops are measured from the placed origin, so the model's size and movedir must be set
  // before this runs.
  door.m_vecPosition1 = v.origin;
  door.m_vecPosition2 = MoverTravelEnd(v, lip);
  if (door.HasSpawnFlag(SF_DOOR_START_OPEN)) {
    UTIL_SetOrigin(&v, door.m_vecPosition2);
    // The origin already stands at the far stop here, so the old first stop is saved before
    // m_vecPosition1 takes the new origin. With stops at x 0 and 56, a door that starts open
    // stands at 56, with m_vecPosition1 56 and m_vecPosition2 0.
    door.m_vecPosition2 = door.m_vecPosition1;
    door.m_vecPosition1 = v.origin;
  }
}

}  // namespace

// A door is a cycle of four states: DoorGoUp, DoorHitTop, DoorGoDown, DoorHitBottom. Use and
// DoorTouch enter it through TryActivate, the end of a move calls the next Hit method, and the
// wait at the top ends in DoorGoDown by way of a think. Bottom and top mean the first and second
// stop, not heights: a door may slide sideways, and one that starts open is open at its bottom.
class CBaseDoor : public CBaseToggle {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  // Only a use-only door answers the use key. Use itself does not test the flag, so a door fired
  // by name responds either way.
  int Capabilities() override { return HasSpawnFlag(SF_DOOR_USE_ONLY) ? CAP_IMPULSE_USE : 0; }
  void SetToggleState(int state) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void Blocked(CBaseEntity* other) override;

  void DoorTouch(CBaseEntity* other);
  void DoorGoUp();
  void DoorHitTop();
  void DoorGoDown();
  void DoorHitBottom();

  // Passed to TakeHealth each time a player sets the door going up.
  std::uint8_t m_bHealthValue = 0;
  std::uint8_t m_bMoveSnd = 0;
  std::uint8_t m_bStopSnd = 0;
  // Left out of the save table; Precache fills its handles from the four bytes below, which are
  // saved.
  LockFeedback m_ls;
  std::uint8_t m_bLockedSound = 0;
  std::uint8_t m_bLockedSentence = 0;
  std::uint8_t m_bUnlockedSound = 0;
  std::uint8_t m_bUnlockedSentence = 0;

 protected:
  bool TryActivate();
  void Reverse();
  // Chooses between angular and linear travel in DoorGoUp and DoorGoDown, which both door classes
  // share.
  bool IsRotating() const { return std::strcmp(ClassName(), "func_door_rotating") == 0; }
  bool Silent() const { return HasSpawnFlag(SF_DOOR_SILENT); }
  void RestoreTouch();
  void PlayMovingSound();
  void PlayStoppingSound();

  SAVE_TABLE(CBaseDoor, CBaseToggle, FIELD(m_bHealthValue), FIELD(m_bMoveSnd), FIELD(m_bStopSnd),
             FIELD(m_bLockedSound), FIELD(m_bLockedSentence), FIELD(m_bUnlockedSound),
             FIELD(m_bUnlockedSentence));
};

// Differs from its base only in how the stops are placed: they are angles here, while the cycle of
// moves is inherited.
class CRotatingDoor : public CBaseDoor {
 public:
  void Spawn() override;
  void SetToggleState(int state) override;
};

// Has no open or closed state: each Use of type USE_TYPE_SET names a point between the two stops,
// and the door goes there.
class CMomentaryDoor : public CBaseToggle {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  std::uint8_t m_bMoveSnd = 0;

  SAVE_TABLE(CMomentaryDoor, CBaseToggle, FIELD(m_bMoveSnd));
};

void CBaseDoor::KeyValue(KeyValueRecord& key) {
  auto byte = [&](const char* name, std::uint8_t& member) {
    int value = 0;
    if (!TakeKey(key, name, value)) return false;
    // The value is narrowed to a byte, so 257 in the map is stored as 1.
    member = std::uint8_t(value);
    return true;
  };
  int skin = 0;
  if (TakeKey(key, "skin", skin)) {
    m_pVars->skin = skin;
    return;
  }
  // The chain stops at the first name that matches; a key that none of them takes falls through to
  // the tests below.
  if (byte("movesnd", m_bMoveSnd) || byte("stopsnd", m_bStopSnd) ||
      byte("healthvalue", m_bHealthValue) || byte("locked_sound", m_bLockedSound) ||
      byte("locked_sentence", m_bLockedSentence) || byte("unlocked_sound", m_bUnlockedSound) ||
      byte("unlocked_sentence", m_bUnlockedSentence)) {
    return;
  }
  float wave_height = 0;
  if (TakeKey(key, "WaveHeight", wave_height)) {
    // A WaveHeight of 8 becomes a scale of 1.
    m_pVars->scale = wave_height * kWaveHeightScale;
    return;
  }
  CBaseToggle::KeyValue(key);
}

void CBaseDoor::Precache() {
  const char* move = DoorMoveSound(m_bMoveSnd);
  const char* stop = DoorStopSound(m_bStopSnd);
  g_engine.PrecacheSound(move);
  g_engine.PrecacheSound(stop);
  // PlayMovingSound and PlayStoppingSound read the samples back from these two fields.
  m_pVars->noise1 = LiteralHandle(move);
  m_pVars->noise2 = LiteralHandle(stop);
  PrepareLockFeedback(m_ls, m_bLockedSound, m_bLockedSentence, m_bUnlockedSound,
                      m_bUnlockedSentence);
}

void CBaseDoor::Spawn() {
  EntityVars& v = *m_pVars;
  Precache();
  SetMoveDirFromAngles(m_pVars);
  // A nonzero skin marks a volume such as water: it never blocks, whatever the passable flag says,
  // and moves without sound.
  if (v.skin == 0) {
    v.solid = HasSpawnFlag(SF_DOOR_PASSABLE) ? SOLID_NOT : SOLID_BSP;
  } else {
    v.solid = SOLID_NOT;
    v.spawnflags |= SF_DOOR_SILENT;
  }
  v.movetype = MOVETYPE_PUSH;
  UTIL_SetOrigin(m_pVars, v.origin);
  // Setting the model gives the brush its size, from which PlaceStops works out the travel, so
  // this must come first.
  g_engine.SetModel(Slot(), Text(v.model));
  if (v.speed == 0) v.speed = kDefaultSpeed;
  PlaceStops(*this, m_flLip);
  // Holds for a door that starts open too, since PlaceStops has swapped its stops.
  m_toggle_state = TS_AT_BOTTOM;
  RestoreTouch();
}

void CBaseDoor::RestoreTouch() {
  if (HasSpawnFlag(SF_DOOR_USE_ONLY))
    ClearTouch();
  else
    SetTouch<&CBaseDoor::DoorTouch>();
}

// Puts the door at a stop at once, without travel; any state other than TS_AT_TOP means the first
// stop.
void CBaseDoor::SetToggleState(int state) {
  UTIL_SetOrigin(m_pVars, state == TS_AT_TOP ? m_vecPosition2 : m_vecPosition1);
}

void CBaseDoor::Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) {
  // Stored even when the use is then ignored, so targets fired at the next stop are given the
  // latest user.
  m_hActivator = activator;
  // A door in motion, or open and waiting to close by itself, ignores the use.
  if (m_toggle_state == TS_AT_BOTTOM ||
      (m_toggle_state == TS_AT_TOP && HasSpawnFlag(SF_DOOR_NO_AUTO_RETURN))) {
    TryActivate();
  }
}

void CBaseDoor::DoorTouch(CBaseEntity* other) {
  if (!IsPlayerClass(other)) return;
  // There is no return here because TryActivate asks the master again and refuses. If the door is
  // also named, the second call below stays quiet: the first has just moved the ready times ahead.
  if (m_sMaster && !UTIL_MasterAllows(m_sMaster, other))
    LockSoundAndSentence(this, m_ls, true, false);
  if (m_pVars->targetname) {
    // A named door opens only when something uses it.
    LockSoundAndSentence(this, m_ls, true, false);
    return;
  }
  m_hActivator = other;
  // DoorTouch does not look at the state, so dropping the touch is what keeps lasting contact from
  // starting the move again. DoorHitBottom restores it, or DoorHitTop when the door does not
  // return by itself.
  if (TryActivate()) ClearTouch();
}

// Returns false only when the master refuses. A door without auto return goes down from the top;
// any other case opens it, with the health and the unlocked sound.
bool CBaseDoor::TryActivate() {
  if (!UTIL_MasterAllows(m_sMaster, m_hActivator.Get())) return false;
  if (HasSpawnFlag(SF_DOOR_NO_AUTO_RETURN) && m_toggle_state == TS_AT_TOP) {
    DoorGoDown();
  } else {
    CBaseEntity* activator = m_hActivator.Get();
    if (activator && activator->IsPlayer()) activator->TakeHealth(m_bHealthValue, kDamageGeneric);
    LockSoundAndSentence(this, m_ls, false, false);
    DoorGoUp();
  }
  return true;
}

void CBaseDoor::PlayMovingSound() {
  if (!Silent())
    EmitEntitySound(this, CHAN_STATIC, Text(m_pVars->noise1), VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
}

void CBaseDoor::PlayStoppingSound() {
  if (Silent()) return;
  // A new sample on the static channel does not cut off one already playing there, so the moving
  // sound has to be stopped by name.
  StopStaticSound(this, m_pVars->noise1);
  EmitEntitySound(this, CHAN_STATIC, Text(m_pVars->noise2), VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
}

void CBaseDoor::DoorGoUp() {
  PlayMovingSound();
  // State and handler are set before the move starts, because LinearMove may call the handler
  // straight away when there is no distance to cover.
  m_toggle_state = TS_GOING_UP;
  SetMoveDone<&CBaseDoor::DoorHitTop>();
  if (!IsRotating()) {
    LinearMove(m_vecPosition2, m_pVars->speed);
    return;
  }
  // A door that swings about the vertical axis swings away from the one who opens it.
  float sign = 1;
  CBaseEntity* activator = m_hActivator.Get();
  if (activator && !HasSpawnFlag(SF_DOOR_ONEWAY) && m_pVars->movedir.y != 0) {
    const EntityVars& a = *activator->m_pVars;
    // Fills g_globals->forward, which the look-ahead point below reads.
    UTIL_ComputeBasisVectors(a.angles);
    const Vec3 d = a.origin - m_pVars->origin;
    const Vec3 n = a.origin + g_globals->forward * kSwingLookAhead - m_pVars->origin;
    // The sign of this cross product tells to which side of the hinge the opener's view passes.
    // Facing (-1, 0) from (50, 20), n is (40, 20) and the result is 200, so sign stays 1; from
    // (50, -20) it is -200 and the door swings the other way.
    if (d.x * n.y - d.y * n.x < 0) sign = -1;
  }
  AngularMove(m_vecAngle2 * sign, m_pVars->speed);
}

void CBaseDoor::DoorHitTop() {
  PlayStoppingSound();
  m_toggle_state = TS_AT_TOP;
  if (HasSpawnFlag(SF_DOOR_NO_AUTO_RETURN)) {
    RestoreTouch();
  } else {
    SetThink<&CBaseDoor::DoorGoDown>();
    // A wait of -1 sets no think, so the door stays open. Otherwise the time counts on the mover's
    // own clock: at ltime 12 with a wait of 4 it closes at 16.
    m_pVars->nextthink = m_flWait == -1 ? -1 : m_pVars->ltime + m_flWait;
  }
  // For a door that starts open, the second stop is the closed one. The netname targets therefore
  // fire here for such a door and in DoorHitBottom for the rest, in both cases on closing.
  if (m_pVars->netname && HasSpawnFlag(SF_DOOR_START_OPEN)) {
    FireNamedTargets(Text(m_pVars->netname), m_hActivator.Get(), this, USE_TYPE_TOGGLE, 0);
  }
  UseTargets(m_hActivator.Get(), USE_TYPE_TOGGLE, 0);
}

// Takes no arguments because it also runs as the think that DoorHitTop sets.
void CBaseDoor::DoorGoDown() {
  PlayMovingSound();
  m_toggle_state = TS_GOING_DOWN;
  SetMoveDone<&CBaseDoor::DoorHitBottom>();
  if (IsRotating())
    AngularMove(m_vecAngle1, m_pVars->speed);
  else
    LinearMove(m_vecPosition1, m_pVars->speed);
}

void CBaseDoor::DoorHitBottom() {
  PlayStoppingSound();
  m_toggle_state = TS_AT_BOTTOM;
  RestoreTouch();
  UseTargets(m_hActivator.Get(), USE_TYPE_TOGGLE, 0);
  if (m_pVars->netname && !HasSpawnFlag(SF_DOOR_START_OPEN)) {
    FireNamedTargets(Text(m_pVars->netname), m_hActivator.Get(), this, USE_TYPE_TOGGLE, 0);
  }
}

// Anything but TS_GOING_DOWN leads down, the two resting states included.
void CBaseDoor::Reverse() {
  if (m_toggle_state == TS_GOING_DOWN)
    DoorGoUp();
  else
    DoorGoDown();
}

void CBaseDoor::Blocked(CBaseEntity* other) {
  // The engine may report a blocker that is already gone; the door still turns back.
  if (other && m_pVars->dmg != 0) other->TakeDamage(m_pVars, m_pVars, m_pVars->dmg, kDamageCrush);
  // A door with a negative wait does not turn back but keeps pressing on whatever is in its way.
  if (m_flWait >= 0) Reverse();
  if (!m_pVars->targetname) return;

  // Doors of the same name move as one: the others are brought into line and turn back too.
  for (CBaseEntity* entity = UTIL_NextEntityByName(nullptr, Text(m_pVars->targetname)); entity;
       entity = UTIL_NextEntityByName(entity, Text(m_pVars->targetname))) {
    // This door has had its turn above; a second Reverse would undo the first.
    if (entity == this) continue;
    const bool sliding = std::strcmp(entity->ClassName(), "func_door") == 0;
    if (!sliding && std::strcmp(entity->ClassName(), "func_door_rotating") != 0) continue;
    // The class name is a variable that save data can set on any entity.
    auto* door = dynamic_cast<CBaseDoor*>(entity);
    if (!door || door->m_flWait < 0) continue;
    EntityVars& o = *door->m_pVars;
    if (o.velocity == m_pVars->velocity && o.avelocity == m_pVars->avelocity) {
      if (sliding) {
        UTIL_SetOrigin(&o, m_pVars->origin);
        o.velocity = Vec3{};
      } else {
        o.angles = m_pVars->angles;
        o.avelocity = Vec3{};
      }
    }
    door->Reverse();
  }
}

void CRotatingDoor::Spawn() {
  EntityVars& v = *m_pVars;
  Precache();
  AxisDir(m_pVars);
  if (HasSpawnFlag(SF_DOOR_ROTATE_BACKWARDS)) v.movedir = -v.movedir;
  m_vecAngle1 = v.angles;
  // With yaw 0, a movedir of 1 about that axis and a distance of 90, the stops are 0 and 90; the
  // backwards flag makes the second one -90.
  m_vecAngle2 = v.angles + v.movedir * m_flMoveDistance;
  v.solid = HasSpawnFlag(SF_DOOR_PASSABLE) ? SOLID_NOT : SOLID_BSP;
  v.movetype = MOVETYPE_PUSH;
  UTIL_SetOrigin(m_pVars, v.origin);
  g_engine.SetModel(Slot(), Text(v.model));
  if (v.speed == 0) v.speed = kDefaultSpeed;
  if (HasSpawnFlag(SF_DOOR_START_OPEN)) {
    v.angles = m_vecAngle2;
    const Vec3 swap = m_vecAngle2;
    m_vecAngle2 = m_vecAngle1;
    m_vecAngle1 = swap;
    // Turned round along with the stops, so that movedir still points from the first angle to the
    // second.
    v.movedir = -v.movedir;
  }
  m_toggle_state = TS_AT_BOTTOM;
  RestoreTouch();
}

void CRotatingDoor::SetToggleState(int state) {
  m_pVars->angles = state == TS_AT_TOP ? m_vecAngle2 : m_vecAngle1;
  // The origin is unchanged; setting it again makes the engine relink the brush with its new
  // angles.
  UTIL_SetOrigin(m_pVars, m_pVars->origin);
}

void CMomentaryDoor::KeyValue(KeyValueRecord& key) {
  int value = 0;
  if (TakeKey(key, "movesnd", value)) {
    m_bMoveSnd = std::uint8_t(value);
    return;
  }
  // Taken and dropped: this door has no use for these keys, and they do not reach the base class.
  if (TakeKey(key, "stopsnd", value) || TakeKey(key, "healthvalue", value)) return;
  CBaseToggle::KeyValue(key);
}

void CMomentaryDoor::Precache() {
  const char* move = MomentaryDoorMoveSound(m_bMoveSnd);
  g_engine.PrecacheSound(move);
  m_pVars->noise1 = LiteralHandle(move);
}

void CMomentaryDoor::Spawn() {
  EntityVars& v = *m_pVars;
  SetMoveDirFromAngles(m_pVars);
  v.solid = SOLID_BSP;
  v.movetype = MOVETYPE_PUSH;
  UTIL_SetOrigin(m_pVars, v.origin);
  g_engine.SetModel(Slot(), Text(v.model));
  if (v.speed == 0) v.speed = kDefaultSpeed;
  if (v.dmg == 0) v.dmg = kDefaultMomentaryDamage;
  PlaceStops(*this, m_flLip);
  ClearTouch();
  Precache();
}

void CMomentaryDoor::Use(CBaseEntity*, CBaseEntity*, USE_TYPE use_type, float value) {
  // An ordinary toggle, on or off carries no position, so it is ignored.
  if (use_type != USE_TYPE_SET) return;
  if (value > 1) value = 1;
  EntityVars& v = *m_pVars;
  const Vec3 target = m_vecPosition1 + (m_vecPosition2 - m_vecPosition1) * value;
  // Speed grows with the distance, so each move takes a tenth of a second: 60 units are covered at
  // 600 units per second.
  const float speed = kMomentaryTravelRate * (target - v.origin).Length();
  // The door already stands at the target; going on would restart the sound and ask for a move at
  // zero speed.
  if (speed == 0) return;
  // A pending think means the last move is still under way. A held button sends positions in quick
  // succession, and this keeps the sound from restarting at each one.
  const bool moving = v.nextthink > 0 && v.nextthink >= v.ltime;
  if (!moving)
    EmitEntitySound(this, CHAN_STATIC, Text(v.noise1), VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
  LinearMove(target, speed);
}

ENTITY_FACTORY(func_door, CBaseDoor)
ENTITY_FACTORY(func_water, CBaseDoor)
ENTITY_FACTORY(func_door_rotating, CRotatingDoor)
ENTITY_FACTORY(momentary_door, CMomentaryDoor)
EXPORT_TOUCH(CBaseDoor, DoorTouch)
EXPORT_THINK(CBaseDoor, DoorGoUp)
EXPORT_THINK(CBaseDoor, DoorHitTop)
EXPORT_THINK(CBaseDoor, DoorGoDown)
EXPORT_THINK(CBaseDoor, DoorHitBottom)
