// "trigger_camera": takes a player's view for a cut scene, turns toward its target, may travel
// along a chain of corners, and after its wait hands the view back and fires its target.
#include "entity/base_delay.h"
#include "entity/factory.h"
#include "entity/util.h"
#include "level/movers/paths.h"
#include "player/player.h"

namespace {

constexpr int SF_CAMERA_PLAYER_POSITION = 0x1;
constexpr int SF_CAMERA_PLAYER_TARGET = 0x2;
constexpr int SF_CAMERA_PLAYER_TAKECONTROL = 0x4;

constexpr float kDefaultRate = 500;  // units per second per second
// The gain is multiplied by frame time as well as by the error, so the turn rate falls as the
// camera closes on its target and also depends on the frame length.
constexpr float kTurnGain = 40;      // angular velocity per degree of error, per second of frame
constexpr float kVelocityDecay = 0.8f;
constexpr float kRestSpeed = 10;  // units per second below which the drift stops

CBasePlayer* AsPlayer(CBaseEntity* entity) {
  return entity && entity->IsPlayer() ? static_cast<CBasePlayer*>(entity) : nullptr;
}

}  // namespace

// Use starts or ends a scene. While one runs, FollowTarget thinks every frame to steer the view
// and calls Move for travel along the corners; m_hPlayer and m_hTarget carry the scene from Use to
// those thinks.
class CTriggerCamera : public CBaseDelay {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void FollowTarget();

  EntityHandle m_hPlayer;
  EntityHandle m_hTarget;
  EntityHandle m_pentPath;  // the corner ahead; empty when not on a path
  StringHandle m_sPath;
  float m_flWait = 0;  // seconds
  float m_flReturnTime = 0;
  float m_flStopTime = 0;    // braking at the corner until then
  float m_moveDistance = 0;  // left to the corner ahead
  float m_targetSpeed = 0;
  float m_initialSpeed = 0;
  float m_acceleration = 0;
  float m_deceleration = 0;
  int m_state = 0;

 private:
  void Move();

  SAVE_TABLE(CTriggerCamera, CBaseDelay, FIELD(m_hPlayer), FIELD(m_hTarget), FIELD(m_pentPath),
             FIELD(m_sPath), FIELD(m_flWait), TIME_FIELD(m_flReturnTime), TIME_FIELD(m_flStopTime),
             FIELD(m_moveDistance), FIELD(m_targetSpeed), FIELD(m_initialSpeed),
             FIELD(m_acceleration), FIELD(m_deceleration), FIELD(m_state));
};

void CTriggerCamera::Spawn() {
  EntityVars& v = *m_pVars;
  v.movetype = MOVETYPE_NOCLIP;
  v.solid = SOLID_NOT;
  v.renderamt = 0;
  v.rendermode = kRenderTransTexture;
  // Move changes the entity's speed as it brakes and accelerates, so the map's value is kept here
  // and Use puts it back for each run.
  m_initialSpeed = v.speed;
  if (m_acceleration == 0) m_acceleration = kDefaultRate;
  if (m_deceleration == 0) m_deceleration = kDefaultRate;
}

void CTriggerCamera::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "wait", m_flWait)) return;
  if (TakeKey(key, "moveto", m_sPath)) return;
  if (TakeKey(key, "acceleration", m_acceleration)) return;
  if (TakeKey(key, "deceleration", m_deceleration)) return;
  CBaseDelay::KeyValue(key);
}

void CTriggerCamera::Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE use_type, float) {
  if (!UseChangesState(use_type, m_state != 0)) return;
  if (m_state) {
    m_state = 0;
    // FollowTarget compares with a strict less-than, so a think at this same time still follows
    // the target; the first later one ends the scene.
    m_flReturnTime = g_globals->time;  // the view goes back at the next think
    return;
  }

  EntityVars& v = *m_pVars;
  const float now = g_globals->time;
  // A scene started by something other than a player, such as a relay, is shown to the player in
  // slot 1.
  if (!activator || !activator->IsPlayer()) activator = UTIL_PlayerInSlot(1);
  if (!activator) return;  // nobody to show the scene to: the camera stays off
  m_state = 1;
  m_hPlayer = activator;
  m_flReturnTime = now + m_flWait;
  v.speed = m_initialSpeed;
  m_targetSpeed = m_initialSpeed;

  if (HasSpawnFlag(SF_CAMERA_PLAYER_TARGET)) {
    m_hTarget = activator;
  } else {
    m_hTarget = v.target ? UTIL_NextEntityByName(nullptr, Text(v.target)) : nullptr;
  }
  if (!m_hTarget) return;

  CBasePlayer* player = AsPlayer(activator);
  if (player && HasSpawnFlag(SF_CAMERA_PLAYER_TAKECONTROL)) player->SetControlAllowed(false);

  if (m_sPath) {
    CBaseEntity* corner = UTIL_NextEntityByName(nullptr, Text(m_sPath));
    m_pentPath = corner ? corner : Instance(g_engine.EntityOfIndex(0));
  } else {
    m_pentPath.Clear();
  }
  m_flStopTime = now;
  if (CBaseEntity* corner = m_pentPath.Get()) {
    // A corner speed of 0 means no change, so the camera keeps its own initial speed.
    if (corner->m_pVars->speed != 0) m_targetSpeed = corner->m_pVars->speed;
    m_flStopTime += corner->GetDelay();
  }

  const EntityVars& seen = *activator->m_pVars;
  if (HasSpawnFlag(SF_CAMERA_PLAYER_POSITION)) {
    UTIL_SetOrigin(&v, seen.origin + seen.view_ofs);
    // The camera's pitch has the opposite sign to the player's: a player pitch of 10 becomes -10
    // here. FollowTarget negates its goal pitch for the same reason.
    v.angles = Vec3{-seen.angles.x, seen.angles.y, 0};
    v.velocity = seen.velocity;
  } else {
    v.velocity = Vec3{};
  }

  if (player) g_engine.SetView(activator->Slot(), Slot());
  g_engine.SetModel(Slot(), Text(seen.model));
  SetThink<&CTriggerCamera::FollowTarget>();
  v.nextthink = now;
  // With no distance left, the Move below counts the first corner as reached at once: it fires
  // that corner's message and sets out for the corner's target instead of travelling to the first
  // corner.
  m_moveDistance = 0;
  Move();
}

void CTriggerCamera::FollowTarget() {
  CBaseEntity* watcher = m_hPlayer.Get();
  if (!watcher) return;
  EntityVars& v = *m_pVars;
  const float now = g_globals->time;

  CBaseEntity* target = m_hTarget.Get();
  // A wait that has run out, a target that has gone and a use that switched the camera off all end
  // here. The targets fire even if the watcher is dead, and no new think is set, so the camera
  // stays idle until the next Use.
  if (!target || m_flReturnTime < now) {
    CBasePlayer* player = AsPlayer(watcher);
    if (player && player->IsAlive()) {
      g_engine.SetView(player->Slot(), player->Slot());
      player->SetControlAllowed(true);
    }
    UseTargets(this, USE_TYPE_TOGGLE, 0);
    v.avelocity = Vec3{};
    m_state = 0;
    return;
  }

  Vec3 goal = UTIL_AnglesOfVector(target->m_pVars->origin - v.origin);
  goal.x = -goal.x;
  // One turn is enough to bring the yaw back into range between thinks: 365 becomes 5 and -10
  // becomes 350.
  if (v.angles.y > 360) {
    v.angles.y -= 360;
  } else if (v.angles.y < 0) {
    v.angles.y += 360;
  }
  const float frame = g_globals->frame_time;
  // An error of 30 degrees in a frame of 0.02 seconds gives 30 * 40 * 0.02 = 24 degrees per
  // second.
  v.avelocity.x = UTIL_WrapAngleDifference(goal.x, v.angles.x) * kTurnGain * frame;
  v.avelocity.y = UTIL_WrapAngleDifference(goal.y, v.angles.y) * kTurnGain * frame;

  if (!HasSpawnFlag(SF_CAMERA_PLAYER_TAKECONTROL)) {
    // The decay applies once per think, not per second. Off a path, a drift of 100 falls to 80,
    // then 64, and is cut to zero at the eleventh think, when it would be about 8.6.
    v.velocity = v.velocity * kVelocityDecay;
    if (v.velocity.Length() < kRestSpeed) v.velocity = Vec3{};
  }
  // A think time of now is already due on the next frame, which keeps the steering continuous.
  v.nextthink = now;
  Move();
}

void CTriggerCamera::Move() {
  CBaseEntity* corner = m_pentPath.Get();
  if (!corner) return;
  EntityVars& v = *m_pVars;
  const float now = g_globals->time;
  const float frame = g_globals->frame_time;

  // Progress is counted down from the speed, not measured from the position: 100 units at speed 50
  // with frames of 0.1 seconds lose 5 a think and are used up after 20.
  m_moveDistance -= v.speed * frame;
  if (m_moveDistance <= 0) {
    EntityVars& reached = *corner->m_pVars;
    if (reached.message) {
      FireNamedTargets(Text(reached.message), this, this, USE_TYPE_TOGGLE, 0);
      // Clearing the message on the corner itself silences it for everything else that passes it
      // later, not just for this camera.
      if (reached.spawnflags & SF_CORNER_FIRE_ONCE) reached.message = StringHandle{};
    }
    CBaseEntity* next =
        reached.target ? UTIL_NextEntityByName(nullptr, Text(reached.target)) : nullptr;
    m_pentPath = next;
    if (!next) {
      v.velocity = Vec3{};
    } else {
      if (next->m_pVars->speed != 0) m_targetSpeed = next->m_pVars->speed;
      const Vec3 toward = next->m_pVars->origin - v.origin;
      m_moveDistance = toward.Length();
      // Two corners at the same spot give a distance of 0, so a fixed upward direction replaces
      // the division.
      v.movedir = m_moveDistance > 0 ? toward * (1 / m_moveDistance) : Vec3{0, 0, 1};
      // The delay of the corner ahead counts from the moment the camera sets out for it, so the
      // braking happens on leaving the old corner.
      m_flStopTime = now + next->GetDelay();
    }
  }

  if (m_flStopTime > now) {
    v.speed = UTIL_MoveValueToward(0, v.speed, m_deceleration * frame);
  } else {
    v.speed = UTIL_MoveValueToward(m_targetSpeed, v.speed, m_acceleration * frame);
  }
  // The velocity is blended toward the path direction, which rounds off the corners: a frame of
  // 0.05 seconds gives f = 0.1, a tenth of the new course and nine tenths of the old.
  const float f = 2 * frame;
  v.velocity = v.movedir * (v.speed * f) + v.velocity * (1 - f);
}

ENTITY_FACTORY(trigger_camera, CTriggerCamera)
EXPORT_THINK(CTriggerCamera, FollowTarget)
