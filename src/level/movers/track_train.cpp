/*
 * Drives a brush train along linked track nodes through a chain of thinks. Spawn schedules Find,
 * which puts the train on its target node; Next then repeats, turning points further along the
 * track into velocity and turn rates, until the track gives out and DeadEnd fires the end's
 * target. Next reads the current speed from v.speed, whose sign gives the direction, while Use and
 * passed nodes change it. m_ppath holds the train's node, and a track changer empties it during a
 * carry. A second, short-lived entity gives the train the box that IsControlVolumeFor tests.
 */
#include "level/movers/track_train.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "level/movers/mover_support.h"
#include "level/movers/paths.h"

namespace {

constexpr float kDefaultSpeed = 100;      // units per second
constexpr float kDefaultWheelbase = 100;  // units
constexpr float kControlHeight = 72;      // units of the control volume above the train's box
constexpr float kFirstThink = 0.1f;       // seconds after spawn, or after a level change
constexpr float kDriveStep = 0.1f;        // seconds of travel that one velocity covers
// Has to stay the inverse of kDriveStep: at speed 200 one step covers 20 units, and 20 * 10 gives
// back 200 units per second.
constexpr float kDriveRate = 10;          // 1 / kDriveStep
constexpr float kDriveInterval = 0.5f;    // seconds between drive steps
constexpr float kVolumeScale = 0.1f;      // of the "volume" key
constexpr float kSpeedStep = 0.25f;       // fraction of the top speed per set-speed use
constexpr float kAngleRate = 10;          // 1 / the step time, for angular velocities
constexpr float kBankYawRate = 5;         // degrees per second of yaw before the train banks
constexpr float kNearbyTrack = 1024;      // units searched after a level change
constexpr float kLiftLimit = 50;          // units per second given to a rider that blocks it
constexpr int kNotTrackFlags = 0x28;      // clients and monsters
constexpr int kEventReliableUpdate = 10;
constexpr int kMaxDeadEndWalk = 9999;  // nodes followed to the end of the track
constexpr const char* kBrakeSound = "plats/ttrain_brake1.wav";
constexpr const char* kStartSound = "plats/ttrain_start1.wav";

// 725 becomes 5 and -90 becomes 270, while 720 becomes 360 and not 0.
float Wrap360(float angle) {
  // The same angle in [0, 360]: 360 itself stays, as stepping down by whole turns leaves it. A
  // number that is not finite is left to show itself.
  if (!std::isfinite(angle) || (angle >= 0 && angle <= 360)) return angle;
  const bool above = angle > 360;
  angle = std::fmod(angle, 360.0f);
  if (angle < 0) angle += 360;
  return above && angle == 0 ? 360 : angle;
}

Vec3 Wrap360(Vec3 angles) { return {Wrap360(angles.x), Wrap360(angles.y), Wrap360(angles.z)}; }

// Speed 500 gives 60 + 70 = 130, forwards or backwards. The 64-bit value keeps the absolute value
// of the lowest int, and the product with 140, from overflowing.
int SoundPitch(float speed) {
  return 60 + int(std::abs(std::int64_t(SaturatingInt(speed))) * 140 / 1000);
}

}  // namespace

// Sets or clears the every-frame flag on each call, so a single timed think does not inherit it
// from an earlier drive step.
template <auto Member>
void CFuncTrackTrain::ScheduleThink(float time, bool always) {
  SetThink<Member>();
  m_pVars->nextthink = time;
  if (always)
    m_pVars->flags |= kFlagAlwaysThink;
  else
    m_pVars->flags &= ~kFlagAlwaysThink;
}

// The class name is compared before the cast, so a slot that holds another kind of entity gives
// null.
CFuncTrackTrain* CFuncTrackTrain::FromSlot(EntitySlot* slot) {
  if (!slot || !slot->private_data ||
      std::strcmp(Text(slot->vars.classname), "func_tracktrain") != 0) {
    return nullptr;
  }
  return static_cast<CFuncTrackTrain*>(CBaseEntity::Instance(slot));
}

CPathTrack* CFuncTrackTrain::Path() const { return CPathTrack::FromSlot(m_ppath.Slot()); }
void CFuncTrackTrain::SetPath(CPathTrack* node) { m_ppath = node; }

void CFuncTrackTrain::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "wheels", m_length) || TakeKey(key, "height", m_height) ||
      TakeKey(key, "startspeed", m_startSpeed) || TakeKey(key, "sounds", m_sounds) ||
      TakeKey(key, "bank", m_flBank)) {
    return;
  }
  int volume = 0;
  if (TakeKey(key, "volume", volume)) {
    // 10 gives full volume, 5 gives half, and larger values stay at 1. A volume of 0 becomes 1 in
    // Precache.
    m_flVolume = std::clamp(float(volume) * kVolumeScale, 0.0f, 1.0f);
    return;
  }
  key.handled = 0;
}

void CFuncTrackTrain::Spawn() {
  EntityVars& v = *m_pVars;
  // The speed set in the level is the top speed and moves to m_speed. From here on v.speed is the
  // current speed, which stays 0 until Find applies m_startSpeed.
  m_speed = v.speed != 0 ? v.speed : kDefaultSpeed;
  v.speed = 0;
  v.velocity = Vec3{};
  v.avelocity = Vec3{};
  v.impulse = SaturatingInt(m_speed);
  m_dir = 1;
  if (!v.target) g_engine.ConsoleMessage(kConsoleNotice, "FuncTrain with no target");
  v.solid = HasSpawnFlag(SF_TRACKTRAIN_PASSABLE) ? SOLID_NOT : SOLID_BSP;
  v.movetype = MOVETYPE_PUSH;
  g_engine.SetModel(Slot(), Text(v.model));
  UTIL_SetSize(m_pVars, v.mins, v.maxs);
  UTIL_SetOrigin(m_pVars, v.origin);
  // Keeps the spawn position for SetControlVolume, which may run after Find has moved the train to
  // its track.
  v.oldorigin = v.origin;
  // Until a control brush replaces it, the control box is the train's own box, made taller.
  m_controlMins = v.mins;
  m_controlMaxs = v.maxs + Vec3{0, 0, kControlHeight};
  ScheduleThink<&CFuncTrackTrain::Find>(v.ltime + kFirstThink, false);
  Precache();
}

void CFuncTrackTrain::Precache() {
  if (m_flVolume == 0) m_flVolume = 1;
  const char* running = TrackTrainSound(m_sounds);
  if (running) {
    g_engine.PrecacheSound(running);
    m_pVars->noise = LiteralHandle(running);
  } else {
    // An empty noise keeps the train silent, as UpdateSound and StopSound both test it before they
    // play anything.
    m_pVars->noise = StringHandle{};
  }
  g_engine.PrecacheSound(kBrakeSound);
  g_engine.PrecacheSound(kStartSound);
  m_usAdjustPitch = std::uint16_t(g_engine.PrecacheEvent(1, "events/train.sc"));
}

// The train's origin rides m_height above the track, so the point is lowered for the walk and
// raised again after it. Null means that there is no path or that the track gives out within the
// distance. The point is set in either case, and Next rolls to it.
CPathTrack* CFuncTrackTrain::LookAlong(Vec3& point, float distance, bool move) {
  CPathTrack* path = Path();
  point = m_pVars->origin;
  point.z -= m_height;
  CPathTrack* reached = path ? path->WalkAlong(point, distance, move) : nullptr;
  point.z += m_height;
  return reached;
}

void CFuncTrackTrain::Find() {
  EntityVars& v = *m_pVars;
  CBaseEntity* target = FindTargetEntity();
  // Without a target the train stays where it spawned, and no further think is scheduled.
  if (!target) return;
  CPathTrack* node = CPathTrack::FromEntity(target);
  if (!node) {
    g_engine.ConsoleMessage(kConsoleLevelData,
                            "func_track_train must be on a path of path_track\n");
    m_ppath.Clear();
    return;
  }
  SetPath(node);
  Vec3 ahead = node->m_pVars->origin;
  // The facing comes from a point one wheelbase along the track, which is also how Next steers.
  node->WalkAlong(ahead, m_length, false);
  ahead.z += m_height;
  Vec3 place = node->m_pVars->origin;
  place.z += m_height;
  Vec3 angles = UTIL_AnglesOfVector(ahead - place);
  // The train's own x axis points to its rear, so a track that runs at yaw 90 gives the train yaw
  // 270.
  angles.y += 180;
  if (HasSpawnFlag(SF_TRACKTRAIN_NOPITCH)) angles.x = 0;
  UTIL_SetOrigin(m_pVars, place);
  v.angles = angles;
  ScheduleThink<&CFuncTrackTrain::Next>(v.ltime + kFirstThink, false);
  v.speed = m_startSpeed;
  UpdateSound();
}

// Walks along the track twice, once for the place to move to and once for the direction to face,
// then handles a newly reached node and schedules itself again. At speed 0 or without a path it
// stops the sound and schedules nothing.
void CFuncTrackTrain::Next() {
  EntityVars& v = *m_pVars;
  if (v.speed == 0) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "TRAIN(%s): Speed is 0\n", Text(v.targetname));
    StopSound();
    return;
  }
  if (!Path()) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "TRAIN(%s): Lost path\n", Text(v.targetname));
    StopSound();
    return;
  }
  UpdateSound();

  Vec3 next_position;
  // A negative speed gives a negative distance, which makes the walk go backwards.
  CPathTrack* pnext = LookAlong(next_position, v.speed * kDriveStep, true);
  v.velocity = (next_position - v.origin) * kDriveRate;

  Vec3 front;
  // This look is always forwards, so a train in reverse keeps its facing and does not turn round.
  LookAlong(front, m_length > 0 ? m_length : kDefaultWheelbase, false);
  const Vec3 delta = front - v.origin;
  Vec3 target = UTIL_AnglesOfVector(delta);
  target.y += 180;
  target = Wrap360(target);
  v.angles = Wrap360(v.angles);
  // At the end of the track, or with the front point straight above or below, the present angles
  // become the target, which leaves no pitch or yaw to make up.
  if (!pnext || (delta.x == 0 && delta.y == 0)) target = v.angles;

  // The rates close the gap in a tenth of a second, so a difference of 2 degrees becomes 20
  // degrees per second.
  v.avelocity.x = HasSpawnFlag(SF_TRACKTRAIN_NOPITCH)
                      ? 0
                      : kAngleRate * UTIL_WrapAngleDifference(target.x, v.angles.x);
  v.avelocity.y = kAngleRate * UTIL_WrapAngleDifference(target.y, v.angles.y);
  v.avelocity.z = 0;
  // Yaw faster than 5 degrees per second leans the train towards m_flBank on the side of the turn,
  // and slower yaw brings it back level. The remaining roll serves as the rate without the factor
  // of ten, so the lean eases in; only the return to level is sped up, by four.
  if (m_flBank != 0) {
    const float roll = v.angles.z;
    if (v.avelocity.y < -kBankYawRate) {
      v.avelocity.z =
          UTIL_WrapAngleDifference(UTIL_MoveValueToward(-m_flBank, roll, m_flBank * 2), roll);
    } else if (v.avelocity.y > kBankYawRate) {
      v.avelocity.z =
          UTIL_WrapAngleDifference(UTIL_MoveValueToward(m_flBank, roll, m_flBank * 2), roll);
    } else {
      v.avelocity.z =
          UTIL_WrapAngleDifference(UTIL_MoveValueToward(0, roll, m_flBank * 4), roll) * 4;
    }
  }

  if (pnext) {
    CPathTrack* old_path = Path();
    if (pnext != old_path) {
      // Picks the same node in both directions: with A followed by B, going from A to B passes B,
      // and backing from B to A passes B again.
      CPathTrack* passed = v.speed >= 0 ? pnext : old_path;
      // The new node is stored before the targets fire, since a track changer among them judges
      // the train by its path.
      SetPath(pnext);
      if (passed->m_pVars->message) {
        FireNamedTargets(Text(passed->m_pVars->message), this, this, USE_TYPE_TOGGLE, 0);
        if (passed->HasSpawnFlag(SF_PATH_FIRE_ONCE)) passed->m_pVars->message = StringHandle{};
      }
      if (passed->HasSpawnFlag(SF_PATH_DISABLE_TRAIN)) v.spawnflags |= SF_TRACKTRAIN_NOCONTROL;
      // Comes after the line that can take control away, so a node that does so also applies its
      // own speed. The velocity of this step is already set, so the new speed counts from the next
      // one.
      if (HasSpawnFlag(SF_TRACKTRAIN_NOCONTROL) && passed->m_pVars->speed != 0) {
        v.speed = passed->m_pVars->speed;
        g_engine.ConsoleMessage(kConsoleDeveloper, "TrackTrain %s speed to %4.2f\n",
                                Text(v.targetname), double(v.speed));
      }
    }
    // The engine moves a pusher only up to its next think time, so half a second ahead keeps the
    // train rolling, while the flag has Next run every frame and renew it.
    ScheduleThink<&CFuncTrackTrain::Next>(v.ltime + kDriveInterval, true);
    return;
  }

  // The end of the track, or a disabled node: roll up to it and stop.
  StopSound();
  v.velocity = next_position - v.origin;
  v.avelocity = Vec3{};
  // DeadEnd needs the old sign to know which way to walk. v.speed has to be 0 by then, so that a
  // track changer fired from there counts the train as standing.
  m_oldSpeed = v.speed;
  v.speed = 0;
  const float distance = v.velocity.Length();
  const float rate = std::fabs(m_oldSpeed);
  if (distance > 0) {
    // 30 units at speed 100 take 0.3 seconds. The rate cannot be 0, as Next has already returned
    // at speed 0. The think is scheduled without the every-frame flag, so that DeadEnd waits until
    // the train is there.
    v.velocity = v.velocity * (rate / distance);
    ScheduleThink<&CFuncTrackTrain::DeadEnd>(v.ltime + distance / rate, false);
  } else {
    DeadEnd();
  }
}

void CFuncTrackTrain::DeadEnd() {
  EntityVars& v = *m_pVars;
  g_engine.ConsoleMessage(kConsoleDeveloper, "TRAIN(%s): Dead end ", Text(v.targetname));
  CPathTrack* start = Path();
  CPathTrack* last = start;
  // The limit ends the walk on a track that joins itself beyond the start, such as A, B, C and
  // back to B, where the test against the start never succeeds.
  int walked = 0;
  // A circular track ends where it began.
  while (last && walked++ < kMaxDeadEndWalk) {
    CPathTrack* further =
        CPathTrack::UsableNode(m_oldSpeed < 0 ? last->GetPrevious() : last->GetNext(), true);
    if (!further || further == start) break;
    last = further;
  }
  v.velocity = Vec3{};
  v.avelocity = Vec3{};
  if (last) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "at %s\n", Text(last->m_pVars->targetname));
    if (last->m_pVars->netname)
      FireNamedTargets(Text(last->m_pVars->netname), this, this, USE_TYPE_TOGGLE, 0);
  } else {
    g_engine.ConsoleMessage(kConsoleDeveloper, "\n");
  }
}

void CFuncTrackTrain::NearestPath() {
  EntityVars& v = *m_pVars;
  CPathTrack* nearest = nullptr;
  // Starting from the search radius leaves out nodes whose origin is 1024 units away or more.
  float best = kNearbyTrack;
  for (CBaseEntity* entity = UTIL_NextEntityInRadius(nullptr, v.origin, kNearbyTrack); entity;
       entity = UTIL_NextEntityInRadius(entity, v.origin, kNearbyTrack)) {
    if (entity->m_pVars->flags & kNotTrackFlags) continue;
    CPathTrack* node = CPathTrack::FromEntity(entity);
    if (!node) continue;
    const float distance = (v.origin - node->m_pVars->origin).Length();
    if (distance < best) {
      best = distance;
      nearest = node;
    }
  }
  if (!nearest) {
    g_engine.ConsoleMessage(kConsoleNotice, "Can't find a nearby track !!!\n");
    ClearThink();
    return;
  }
  g_engine.ConsoleMessage(kConsoleDeveloper, "TRAIN: %s, Nearest track is %s\n", Text(v.targetname),
                          Text(nearest->m_pVars->targetname));
  if (CPathTrack* next = nearest->GetNext();
      next && (v.origin - next->m_pVars->origin).Length() <
                  (v.origin - nearest->m_pVars->origin).Length()) {
    nearest = next;
  }
  SetPath(nearest);
  // A standing train needs no think here, because Use calls Next itself when it starts the train.
  if (v.speed != 0) ScheduleThink<&CFuncTrackTrain::Next>(v.ltime + kFirstThink, false);
}

// After a level change the node is found by position and not by the target name that Find uses.
void CFuncTrackTrain::ResetAfterTransition() {
  ScheduleThink<&CFuncTrackTrain::NearestPath>(m_pVars->ltime + kFirstThink, false);
}

void CFuncTrackTrain::Use(CBaseEntity*, CBaseEntity*, USE_TYPE use_type, float value) {
  EntityVars& v = *m_pVars;
  // With a top speed of 400 and a speed of 200, 800 / 400 gives 2 quarters, and a value of 1 makes
  // 0.75, so the speed becomes 300. The division drops fractions: 190 counts as 1 quarter. The
  // 64-bit divisor keeps the lowest int divided by -1 from overflowing.
  if (use_type == USE_TYPE_SET) {
    // The speed moves in quarters of the top speed. A top speed below one unit a second counts
    // as standing in its first quarter.
    const int top = SaturatingInt(m_speed);
    const int quarters = top != 0 ? int(SaturatingInt(v.speed * 4) / std::int64_t(top)) : 0;
    float step = float(quarters) * kSpeedStep + kSpeedStep * value;
    if (step > 1) step = 1;
    if (step < -1) step = -1;
    if (HasSpawnFlag(SF_TRACKTRAIN_FORWARDONLY) && step < 0) step = 0;
    v.speed = m_speed * step;
    Next();
    g_engine.ConsoleMessage(kConsoleDeveloper, "TRAIN(%s), speed to %.2f\n", Text(v.targetname),
                            double(v.speed));
    return;
  }
  if (!UseChangesState(use_type, v.speed != 0)) return;
  if (v.speed == 0) {
    v.speed = m_speed * m_dir;
    Next();
  } else {
    v.speed = 0;
    v.velocity = Vec3{};
    v.avelocity = Vec3{};
    StopSound();
    ClearThink();
  }
}

void CFuncTrackTrain::Blocked(CBaseEntity* other) {
  if (!other) return;
  EntityVars& o = *other->m_pVars;
  EntityVars& v = *m_pVars;
  if ((o.flags & kFlagOnGround) && o.groundentity == Slot()) {
    // A rider is lifted, not hurt.
    if (o.velocity.z == 0) o.velocity.z = std::fmin(std::fabs(v.speed), kLiftLimit);
    return;
  }
  Vec3 away = o.origin - v.origin;
  // A blocker exactly at the train's origin gives no direction to push in, so it goes straight up.
  away = away.IsZero() ? Vec3{0, 0, 1} : away.Normalize();
  // The damage is also the push speed: 20 throws the blocker at 20 units per second and hurts it
  // by 20, while 0 takes its velocity away and does no harm.
  o.velocity = away * v.dmg;
  g_engine.ConsoleMessage(kConsoleDeveloper, "TRAIN(%s): Blocked by %s (dmg:%.2f)\n",
                          Text(v.targetname), other->ClassName(), double(v.dmg));
  if (v.dmg > 0) other->TakeDamage(m_pVars, m_pVars, v.dmg, kDamageCrush);
}

// Turns the player's offset into the train's own frame, so the box follows the train through its
// turns. The right vector points along negative y, hence the minus sign. A player exactly on the
// boundary counts as inside.
int CFuncTrackTrain::IsControlVolumeFor(EntityVars* player) {
  if (!player || HasSpawnFlag(SF_TRACKTRAIN_NOCONTROL)) return 0;
  UTIL_ComputeBasisVectors(m_pVars->angles);
  const Vec3 o = player->origin - m_pVars->origin;
  const Vec3 local{DotProduct(o, g_globals->forward), -DotProduct(o, g_globals->right),
                   DotProduct(o, g_globals->up)};
  for (int i = 0; i < 3; ++i) {
    if (local[i] < m_controlMins[i] || local[i] > m_controlMaxs[i]) return 0;
  }
  return 1;
}

// Stores the box relative to where the train spawned. For a train spawned at x 50, a brush with
// origin x 0 and mins x 64 gives a lower bound of 14.
void CFuncTrackTrain::SetControlVolume(EntityVars* controls) {
  const Vec3 offset = controls->origin - m_pVars->oldorigin;
  m_controlMins = controls->mins + offset;
  m_controlMaxs = controls->maxs + offset;
}

void CFuncTrackTrain::UpdateSound() {
  EntityVars& v = *m_pVars;
  if (!v.noise) return;
  const int pitch = SoundPitch(v.speed);
  // The first call starts the sounds, and later calls only send the event with the new pitch and
  // volume.
  if (!m_soundPlaying) {
    EmitEntitySound(this, CHAN_ITEM, kStartSound, m_flVolume, ATTN_NORM, 0, PITCH_NORM);
    EmitEntitySound(this, CHAN_STATIC, Text(v.noise), m_flVolume, ATTN_NORM, 0, pitch);
    m_soundPlaying = 1;
    return;
  }
  // Packs three values: sound type from bit 12, a tenth of the pitch from bit 6, and volume times
  // 40 in the low six bits. Type 3, pitch 130 and full volume give 12288 + 832 + 40 = 13160.
  const int parameter = ((m_sounds & 7) << 12) | ((int(float(pitch) * 0.1f) & 63) << 6) |
                        (SaturatingInt(m_flVolume * 40) & 63);
  const Vec3 zero{};
  g_engine.PlaybackEvent(kEventReliableUpdate, Slot(), m_usAdjustPitch, 0, &zero, &zero, 0, 0,
                         parameter, 0, 0, 0);
}

void CFuncTrackTrain::StopSound() {
  if (m_soundPlaying && m_pVars->noise) {
    const Vec3 zero{};
    // The 1 near the end of the arguments, where UpdateSound sends 0, sets this event apart from a
    // pitch update.
    g_engine.PlaybackEvent(kEventReliableUpdate, Slot(), m_usAdjustPitch, 0, &zero, &zero, 0, 0,
                           (m_sounds & 7) << 12, 0, 1, 0);
    EmitEntitySound(this, CHAN_ITEM, kBrakeSound, m_flVolume, ATTN_NORM, 0, PITCH_NORM);
  }
  // Once cleared, further calls make no sound, which matters because both Use and Next may call
  // this for the same stop.
  m_soundPlaying = 0;
}

// A brush that marks out the control volume of a train and then removes itself.
class CFuncTrainControls : public CBaseEntity {
 public:
  int Capabilities() override { return 0; }
  void Spawn() override {
    EntityVars& v = *m_pVars;
    v.solid = SOLID_NOT;
    v.movetype = MOVETYPE_NONE;
    g_engine.SetModel(Slot(), Text(v.model));
    UTIL_SetSize(m_pVars, v.mins, v.maxs);
    UTIL_SetOrigin(m_pVars, v.origin);
    SetThink<&CFuncTrainControls::Find>();
    // Leaves the search to a think, so the train may spawn before or after this brush.
    v.nextthink = g_globals->time;
  }

  void Find() {
    const char* target = Text(m_pVars->target);
    for (CBaseEntity* entity = m_pVars->target ? UTIL_NextEntityByName(nullptr, target) : nullptr;
         entity; entity = UTIL_NextEntityByName(entity, target)) {
      // Several entities may share the name, and the first one that is a train gets the box.
      // SetControlVolume copies the bounds, so the brush can go afterwards.
      if (CFuncTrackTrain* train = CFuncTrackTrain::FromSlot(entity->Slot())) {
        train->SetControlVolume(m_pVars);
        UTIL_MarkForRemoval(this);
        return;
      }
    }
    // Also reached when the brush has no target. The brush then stays, and no train's control box
    // changes.
    g_engine.ConsoleMessage(kConsoleNotice, "No train %s\n", target);
  }
};

ENTITY_FACTORY(func_tracktrain, CFuncTrackTrain)
ENTITY_FACTORY(func_traincontrols, CFuncTrainControls)
EXPORT_THINK(CFuncTrackTrain, Find)
EXPORT_THINK(CFuncTrackTrain, Next)
EXPORT_THINK(CFuncTrackTrain, DeadEnd)
EXPORT_THINK(CFuncTrackTrain, NearestPath)
EXPORT_THINK(CFuncTrainControls, Find)
