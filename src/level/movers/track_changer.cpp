// Track changers: plats that carry a piece of track, and the train on it, between an upper and
// a lower track, keeping only the track at the end where they stand enabled.
#include <cstring>

#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "level/movers/mover_support.h"
#include "level/movers/paths.h"
#include "level/movers/plats.h"
#include "level/movers/track_train.h"

namespace {

// Chooses the end where the changer stands after spawning; without it the changer starts at the
// top.
constexpr int SF_TRACK_STARTBOTTOM = 0x8;
constexpr int SF_TRACK_DONT_MOVE = 0x10;  // turns only

constexpr float kFindDelay = 2;        // seconds after spawn
constexpr float kTransitionDelay = 1;  // seconds after a level change
constexpr float kSafeMargin = 150;     // units beyond the wheelbase where a train is safe
constexpr const char* kAlarmSound = "buttons/button11.wav";

}  // namespace

// One move runs from Use through Move to Arrive. Use judges the train and stores the verdict in
// m_code, Move starts the plat and ties the train to it, and Arrive sets the train on the track
// there. The verdict has to stay the same for the whole move.
class CFuncTrackChange : public CFuncPlatRot {
 public:
  enum TrainCode : int { kTrainSafe = 0, kTrainBlocking = 1, kTrainFollowing = 2 };

  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  void Touch(CBaseEntity*) override {}
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void ResetAfterTransition() override;
  int IsToggled() override { return 1; }
  void GoUp() override;
  void GoDown() override;
  void ArriveTop() override;
  void ArriveBottom() override;

  virtual void SetTrackStates(int state);

  void Find();

  EntityHandle m_trackTop;
  EntityHandle m_trackBottom;
  EntityHandle m_train;
  StringHandle m_trackTopName;
  StringHandle m_trackBottomName;
  StringHandle m_trainName;
  // The latest verdict of EvaluateTrain. Move, Arrive and the automatic changer's SetTrackStates
  // act on it, so it has to be settled before GoUp or GoDown.
  int m_code = kTrainSafe;
  // The end that the automatic changer heads for. It starts as the end opposite to the one where
  // the changer spawns.
  int m_targetState = 0;
  // 1 while the changer stands ready, 0 from a use that starts a move until Arrive has finished.
  int m_use = 0;

 protected:
  CPathTrack* Top() const { return CPathTrack::FromSlot(m_trackTop.Slot()); }
  CPathTrack* Bottom() const { return CPathTrack::FromSlot(m_trackBottom.Slot()); }
  // Null for an empty slot or an entity of another class, so each caller checks the result.
  CFuncTrackTrain* Train() const { return CFuncTrackTrain::FromSlot(m_train.Slot()); }
  // The node at the end where the changer stands; null while it moves.
  CPathTrack* NodeAtEnd() const;
  int EvaluateTrain(CPathTrack* node);
  void CarryTrain(Vec3 destination_angles);
  void Move(bool up);
  void Arrive(CPathTrack* track);

  // m_code and m_train are in the table so that a move saved halfway can still end its carry in
  // Arrive.
  SAVE_TABLE(CFuncTrackChange, CFuncPlatRot, FIELD(m_trackTop), FIELD(m_trackBottom),
             FIELD(m_train), FIELD(m_trackTopName), FIELD(m_trackBottomName), FIELD(m_trainName),
             FIELD(m_code), FIELD(m_targetState), BOOL_FIELD(m_use));
};

// A train that has stopped on this changer is carried to the end held in m_targetState, while a
// use by anything else may select the other end.
class CFuncTrackAutoChange : public CFuncTrackChange {
 public:
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void SetTrackStates(int state) override;
};

void CFuncTrackChange::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "train", m_trainName) || TakeKey(key, "toptrack", m_trackTopName) ||
      TakeKey(key, "bottomtrack", m_trackBottomName)) {
    return;
  }
  CFuncPlatRot::KeyValue(key);
}

void CFuncTrackChange::Precache() {
  g_engine.PrecacheSound(kAlarmSound);
  CFuncPlatRot::Precache();
}

void CFuncTrackChange::Spawn() {
  EntityVars& v = *m_pVars;
  Setup();
  // The lower position takes the spawn height, so a changer that only turns is not set lower when
  // it starts at the bottom.
  if (HasSpawnFlag(SF_TRACK_DONT_MOVE)) m_vecPosition2.z = v.origin.z;
  SetupRotation();
  if (HasSpawnFlag(SF_TRACK_STARTBOTTOM)) {
    UTIL_SetOrigin(m_pVars, m_vecPosition2);
    m_toggle_state = TS_AT_BOTTOM;
    v.angles = m_start;
    m_targetState = TS_AT_TOP;
  } else {
    UTIL_SetOrigin(m_pVars, m_vecPosition1);
    m_toggle_state = TS_AT_TOP;
    v.angles = m_end;
    m_targetState = TS_AT_BOTTOM;
  }
  m_use = 1;
  // The names are looked up later, once the other entities of the level have had time to spawn.
  SetThink<&CFuncTrackChange::Find>();
  v.nextthink = v.ltime + kFindDelay;
  Precache();
}

// Looks the tracks and the train up again for the new level. The wait is longer than the train's
// own 0.1 seconds, so the train has searched for its node by then.
void CFuncTrackChange::ResetAfterTransition() {
  SetThink<&CFuncTrackChange::Find>();
  m_pVars->nextthink = m_pVars->ltime + kTransitionDelay;
}

// If a track is missing on the first search, both handles stay empty. EvaluateTrain then reports
// safe and SetTrackStates returns at once, so the plat moves without touching a track.
void CFuncTrackChange::Find() {
  const char* name = Text(m_pVars->targetname);
  CPathTrack* top = CPathTrack::FromEntity(UTIL_NextEntityByName(nullptr, Text(m_trackTopName)));
  CPathTrack* bottom =
      CPathTrack::FromEntity(UTIL_NextEntityByName(nullptr, Text(m_trackBottomName)));
  CBaseEntity* named_train =
      m_trainName ? UTIL_NextEntityByName(nullptr, Text(m_trainName)) : nullptr;
  CFuncTrackTrain* train = named_train ? CFuncTrackTrain::FromSlot(named_train->Slot()) : nullptr;
  // A name of something that is not a track, or not a train, is as good as a missing one.
  if (!m_trackTopName || !top) {
    g_engine.ConsoleMessage(kConsoleLevelData, "Can't find top track for track change! %s\n", name);
    return;
  }
  if (!m_trackBottomName || !bottom) {
    g_engine.ConsoleMessage(kConsoleLevelData, "Can't find bottom track for track change! %s\n",
                            name);
    return;
  }
  // Without its train the changer still switches its two tracks as it moves.
  m_trackTop = top;
  m_trackBottom = bottom;
  if (!train) {
    g_engine.ConsoleMessage(kConsoleLevelData, "Can't find train for track change! %s\n", name);
    return;
  }
  m_train = train;
  const Vec3 middle = (m_pVars->absmin + m_pVars->absmax) * 0.5f;
  // The named nodes only say which track is meant. The node nearest to the changer's middle takes
  // their place, because EvaluateTrain compares the train's node with this one and its direct
  // neighbours.
  m_trackBottom = bottom->NearestNode(middle);
  m_trackTop = top->NearestNode(middle);
  SetTrackStates(m_toggle_state);
  ClearThink();
}

CPathTrack* CFuncTrackChange::NodeAtEnd() const {
  if (m_toggle_state == TS_AT_TOP) return Top();
  if (m_toggle_state == TS_AT_BOTTOM) return Bottom();
  return nullptr;
}

// Decides whether the changer may move. With m_length 100, a standing train 60 units from the
// changer's origin follows, one at 150 blocks, and one at 260 is beyond 100 + 150 and safe.
// Distances of exactly 100 and 250 block.
int CFuncTrackChange::EvaluateTrain(CPathTrack* node) {
  CFuncTrackTrain* train = Train();
  if (!node || !train) return kTrainSafe;
  CPathTrack* on = train->Path();
  // A train that has no node of its own is on nobody's track, whatever ends there.
  if (!on || (on != node && on != node->GetPrevious() && on != node->GetNext())) return kTrainSafe;
  // Near this end a moving train blocks at any distance, since it could roll on or off during the
  // move.
  if (train->m_pVars->speed != 0) return kTrainBlocking;
  const float h = (m_pVars->origin - train->m_pVars->origin).Length2D();
  if (h < train->m_length) return kTrainFollowing;
  if (h > train->m_length + kSafeMargin) return kTrainSafe;
  return kTrainBlocking;
}

// Enables the track whose end equals state and disables the other. Move passes a going state,
// which equals neither end, so both tracks are closed during the move.
void CFuncTrackChange::SetTrackStates(int state) {
  CPathTrack* top = Top();
  CPathTrack* bottom = Bottom();
  if (!top || !bottom) return;
  top->SetDisabled(state != TS_AT_TOP);
  bottom->SetDisabled(state != TS_AT_BOTTOM);
}

void CFuncTrackChange::Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  // A use during a move is dropped, so it cannot change m_code under the running move.
  if (m_toggle_state != TS_AT_TOP && m_toggle_state != TS_AT_BOTTOM) return;
  m_code = EvaluateTrain(NodeAtEnd());
  if (m_code == kTrainBlocking) {
    EmitEntitySound(this, CHAN_VOICE, kAlarmSound, VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
    return;
  }
  m_use = 0;
  if (m_toggle_state == TS_AT_TOP)
    GoDown();
  else
    GoUp();
}

void CFuncTrackChange::Move(bool up) {
  if (m_code == kTrainBlocking) return;
  const Vec3 angles = up ? m_end : m_start;
  // The automatic changer may start the train in this call. CarryTrain comes later and overwrites
  // the velocity and think time that such a start leaves.
  SetTrackStates(up ? TS_GOING_UP : TS_GOING_DOWN);
  if (HasSpawnFlag(SF_TRACK_DONT_MOVE)) {
    // This branch bypasses the plat's own GoUp and GoDown, so it sets the state and the arrival
    // callback itself.
    m_toggle_state = up ? TS_GOING_UP : TS_GOING_DOWN;
    if (up)
      SetMoveDone<&CFuncPlat::CallHitTop>();
    else
      SetMoveDone<&CFuncPlat::CallHitBottom>();
    AngularMove(angles, m_pVars->speed);
  } else {
    if (up)
      CFuncPlat::GoUp();
    else
      CFuncPlat::GoDown();
    RotMove(angles);
  }
  // Comes after the move has begun, since CarryTrain copies its velocities and end time. Without a
  // path the train belongs to no track until Arrive gives it a node.
  if (m_code == kTrainFollowing) {
    CarryTrain(angles);
    if (CFuncTrackTrain* train = Train()) train->SetPath(nullptr);
  }
}

void CFuncTrackChange::GoDown() { Move(false); }
void CFuncTrackChange::GoUp() { Move(true); }

// Copies the changer's motion to the train, then corrects the velocity for the turn. An offset of
// (64, 0, 0) turned by 90 degrees of yaw becomes (0, 64, 0), which over 4 seconds adds (-16, 16,
// 0) per second. The train moves in a straight line, so its place on the changer is exact only at
// the end.
void CFuncTrackChange::CarryTrain(Vec3 destination_angles) {
  CFuncTrackTrain* train = Train();
  if (!train) return;
  EntityVars& v = *m_pVars;
  EntityVars& t = *train->m_pVars;
  const float time = v.nextthink - v.ltime;
  t.velocity = v.velocity;
  t.avelocity = v.avelocity;
  t.nextthink = t.ltime + time;
  t.flags &= ~kFlagAlwaysThink;
  // With no time left there is nothing to divide by below, and the copied velocities stand.
  if (time <= 0) return;
  // The train swings about the changer's origin as the changer turns.
  const Vec3 offset = t.origin - v.origin;
  UTIL_MakeInverseVectors(destination_angles - v.angles);
  const Vec3 local{DotProduct(offset, g_globals->forward), DotProduct(offset, g_globals->right),
                   DotProduct(offset, g_globals->up)};
  t.velocity = v.velocity + (local - offset) / time;
}

void CFuncTrackChange::Arrive(CPathTrack* track) {
  if (m_code == kTrainFollowing) {
    if (CFuncTrackTrain* train = Train()) {
      EntityVars& t = *train->m_pVars;
      // The engine may move the changer before the train in a frame: the train ends its carry
      // here, so that it stands where the changer brought it whatever the order.
      const float left = t.nextthink - t.ltime;
      // With 0.05 seconds left at 40 units per second, the train still has 2 units to go. Moving
      // ltime up to nextthink marks that time as used.
      if (left > 0) {
        UTIL_SetOrigin(&t, t.origin + t.velocity * left);
        t.angles = t.angles + t.avelocity * left;
        t.ltime = t.nextthink;
      }
      t.velocity = Vec3{};
      t.avelocity = Vec3{};
      // Set before SetTrackStates below, because the automatic changer may restart the train
      // there, and the train's Next gives up without a node.
      train->SetPath(track ? track->NearestNode(t.origin) : nullptr);
      train->ClearThink();
      t.nextthink = -1;
    }
  }
  SetTrackStates(m_toggle_state);
  // Raised last, so a pass target that the train fires while it restarts finds an automatic
  // changer still busy and is ignored.
  m_use = 1;
}

void CFuncTrackChange::ArriveBottom() {
  // The base arrival goes first, as Arrive reads m_toggle_state to choose the track to enable.
  CFuncPlatRot::ArriveBottom();
  Arrive(Bottom());
}

void CFuncTrackChange::ArriveTop() {
  CFuncPlatRot::ArriveTop();
  Arrive(Top());
}

// Ignores the given state and switches the nodes after the two ends, not the end nodes themselves.
// A train can therefore reach the changer's node but go on only from the end held in
// m_targetState.
void CFuncTrackAutoChange::SetTrackStates(int) {
  CPathTrack* top = Top();
  CPathTrack* bottom = Bottom();
  if (!top || !bottom) return;
  CPathTrack* target = m_targetState == TS_AT_TOP ? top->GetNext() : bottom->GetNext();
  CPathTrack* other = m_targetState == TS_AT_TOP ? bottom->GetNext() : top->GetNext();
  if (target) {
    // Enabled before the train is started, because its Use runs Next at once, and Next stops at a
    // disabled node.
    target->SetDisabled(false);
    CFuncTrackTrain* train = Train();
    if (m_code == kTrainFollowing && train && train->m_pVars->speed == 0)
      train->Use(this, this, USE_TYPE_ON, 0);
  }
  if (other) other->SetDisabled(true);
}

void CFuncTrackAutoChange::Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE use_type, float) {
  if (!m_use) return;
  CPathTrack* node = NodeAtEnd();
  if (activator && std::strcmp(activator->ClassName(), "func_tracktrain") == 0) {
    // The train announces itself through a pass target.
    m_code = EvaluateTrain(node);
    // EvaluateTrain calls a moving train blocking, so a carry begins only for a train that has
    // already stopped, as it has when DeadEnd fires a target.
    if (m_code == kTrainFollowing && m_toggle_state != m_targetState) {
      m_use = 0;
      if (m_toggle_state == TS_AT_TOP)
        GoDown();
      else
        GoUp();
    }
    return;
  }
  if (node) {
    CPathTrack* next = node->GetNext();
    CFuncTrackTrain* train = Train();
    // The selection stays while the train is on the node after this end, so that node is not
    // disabled under it.
    if (next && (!train || next != train->Path()) &&
        UseChangesState(use_type, m_targetState != 0)) {
      m_targetState = m_targetState == TS_AT_TOP ? TS_AT_BOTTOM : TS_AT_TOP;
    }
  }
  SetTrackStates(m_targetState);
}

ENTITY_FACTORY(func_trackchange, CFuncTrackChange)
ENTITY_FACTORY(func_trackautochange, CFuncTrackAutoChange)
EXPORT_THINK(CFuncTrackChange, Find)
EXPORT_THINK(CFuncTrackChange, GoUp)
EXPORT_THINK(CFuncTrackChange, GoDown)
