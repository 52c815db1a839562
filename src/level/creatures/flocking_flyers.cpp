// Flocks of small birds. A spawner places a flock around itself and goes; a bird placed alone
// flies as a leader of its own. Once a player can see their area the leader flies straight on
// and turns away from whatever is ahead, and the followers match its heading, keep their
// distance and catch up. The flock is a list through m_pSquadNext that starts at the leader;
// every member's m_pSquadLeader is the leader.
#include <cmath>
#include <cstring>

#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "monsters/base_monster.h"

namespace {

constexpr const char* kModel = "models/boid.mdl";
constexpr const char* kAlertSounds[] = {"boid/boid_alert1.wav", "boid/boid_alert2.wav"};
constexpr const char* kIdleSounds[] = {"boid/boid_idle1.wav", "boid/boid_idle2.wav"};

constexpr float kRecruitRadius = 1024;
constexpr float kCruiseSpeed = 125;          // units per second
constexpr float kMostFollowerSpeed = 250;    // units per second
constexpr float kFollowerAcceleration = 10;  // units per second, each think
constexpr float kLeaderAcceleration = 5;     // units per second, each think
constexpr float kTurnRate = 75;              // degrees per second
constexpr float kLookAhead = 192;
constexpr float kSideOffset = 12;
constexpr float kGroundCheck = 16;
constexpr float kTooClose = 100;
constexpr float kTooFar = 256;
constexpr float kThinkInterval = 0.1f;   // seconds, in flight
constexpr float kIdleInterval = 0.2f;    // seconds, waiting to be seen
constexpr float kOpenSkyBeforeTurn = 6;  // seconds without an obstacle before a random turn
constexpr float kAlarmTime = 15;         // seconds of alert cries after a death
constexpr float kFlockHeight = 16;       // a flock is placed up to this high above its spawner
constexpr float kMostFlapRate = 1.9f;
constexpr float kLeastFlapRate = 0.25f;

void PrecacheFlock() {
  g_engine.PrecacheModel(kModel);
  for (const char* sample : kAlertSounds) g_engine.PrecacheSound(sample);
  for (const char* sample : kIdleSounds) g_engine.PrecacheSound(sample);
}

class CFlockingFlyer : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override { PrecacheFlock(); }
  void Killed(EntityVars* attacker, int gib_mode) override;

  // Thinks.
  void IdleThink();
  void Start();
  void FormFlock();
  void FlockLeaderThink();
  void FlockFollowerThink();
  void FallHack();

  // What every bird is given, alone or in a flock.
  void SpawnCommonCode();
  // Makes the bird a leader with a flock of itself alone.
  void BecomeLeader() {
    m_pSquadLeader = this;
    m_pSquadNext.Clear();
  }
  // On the leader: the bird joins the flock right after the leader.
  void SquadAdd(CFlockingFlyer* bird);

 private:
  CFlockingFlyer* Leader() const { return m_pSquadLeader.As<CFlockingFlyer>(); }
  CFlockingFlyer* Next() const { return m_pSquadNext.As<CFlockingFlyer>(); }
  bool IsLeader() const { return Leader() == this; }
  // Calls the function on every bird of the flock in list order; a bird without a leader is a
  // flock of its own. The walk stops after as many birds as there can be entities.
  template <typename Fn>
  void ForEachBird(Fn fn) {
    ForEachBirdFrom(Leader() ? Leader() : this, fn);
  }
  // The same from any bird of the list on.
  template <typename Fn>
  static void ForEachBirdFrom(CFlockingFlyer* first, Fn fn);
  int SquadCount();
  void SquadDisband();
  void SquadRemove();

  bool PathBlocked(Vec3 forward, Vec3 right);
  void SpreadFromLeader();
  void PlayFlockSound();
  // The end of every flight think: the wings beat with the change of speed.
  void WingAdvance();

  EntityHandle m_pSquadLeader;
  EntityHandle m_pSquadNext;
  int m_fTurning = 0;
  int m_fCourseAdjust = 0;
  int m_fPathBlocked = 0;
  Vec3 m_vecReferencePoint;
  Vec3 m_vecAdjustedVelocity;
  float m_flGoalSpeed = 0;
  float m_flLastBlockedTime = 0;
  float m_flFakeBlockedTime = 0;
  float m_flAlertTime = 0;
  float m_flNextSound = 0;  // game time; not saved

  SAVE_TABLE(CFlockingFlyer, CBaseMonster, FIELD(m_pSquadLeader), FIELD(m_pSquadNext),
             BOOL_FIELD(m_fTurning), BOOL_FIELD(m_fCourseAdjust), BOOL_FIELD(m_fPathBlocked),
             POSITION_FIELD(m_vecReferencePoint), FIELD(m_vecAdjustedVelocity),
             FIELD(m_flGoalSpeed), TIME_FIELD(m_flLastBlockedTime), TIME_FIELD(m_flFakeBlockedTime),
             TIME_FIELD(m_flAlertTime));
};

void CFlockingFlyer::SpawnCommonCode() {
  EntityVars& v = *m_pVars;
  v.deadflag = DEAD_NO;
  v.classname = LiteralHandle("monster_flyer");
  v.solid = SOLID_SLIDEBOX;
  v.movetype = MOVETYPE_FLY;
  v.takedamage = DAMAGE_NO;
  v.health = 1;
  m_fPathBlocked = 0;
  m_flFieldOfView = 0.2f;
  g_engine.SetModel(Slot(), kModel);
  UTIL_SetSize(m_pVars, {-5, -5, 0}, {5, 5, 2});
}

void CFlockingFlyer::Spawn() {
  Precache();
  SpawnCommonCode();
  m_pVars->frame = 0;
  SetThink<&CFlockingFlyer::IdleThink>();
  m_pVars->nextthink = g_globals->time + 0.1f;
}

template <typename Fn>
void CFlockingFlyer::ForEachBirdFrom(CFlockingFlyer* first, Fn fn) {
  CFlockingFlyer* bird = first;
  for (int walked = 0; bird && walked < g_globals->max_entities; ++walked) {
    CFlockingFlyer* next = bird->Next();
    fn(bird);
    bird = next;
  }
}

void CFlockingFlyer::SquadAdd(CFlockingFlyer* bird) {
  bird->m_pSquadNext = m_pSquadNext;
  m_pSquadNext = bird;
  bird->m_pSquadLeader = this;
}

int CFlockingFlyer::SquadCount() {
  int count = 0;
  ForEachBird([&count](CFlockingFlyer*) { ++count; });
  return count;
}

void CFlockingFlyer::SquadDisband() {
  ForEachBird([](CFlockingFlyer* bird) {
    bird->m_pSquadLeader.Clear();
    bird->m_pSquadNext.Clear();
  });
}

void CFlockingFlyer::SquadRemove() {
  CFlockingFlyer* leader = Leader();
  if (!leader || SquadCount() <= 2) {
    SquadDisband();
    return;
  }
  if (leader == this) {
    CFlockingFlyer* heir = Next();
    heir->m_vecEnemyLKP = m_vecEnemyLKP;
    ForEachBirdFrom(heir, [heir](CFlockingFlyer* bird) { bird->m_pSquadLeader = heir; });
  } else {
    ForEachBird([this](CFlockingFlyer* bird) {
      if (bird->Next() == this) bird->m_pSquadNext = m_pSquadNext;
    });
  }
  m_pSquadLeader.Clear();
  m_pSquadNext.Clear();
}

void CFlockingFlyer::FormFlock() {
  if (!Leader()) {
    BecomeLeader();
    for (CBaseEntity* found = UTIL_NextEntityInRadius(nullptr, m_pVars->origin, kRecruitRadius);
         found; found = UTIL_NextEntityInRadius(found, m_pVars->origin, kRecruitRadius)) {
      CBaseMonster* monster = found->GetMonsterPointer();
      if (!monster || monster == this || !monster->IsAlive() || monster->Cine()) continue;
      if (std::strcmp(monster->ClassName(), "monster_flyer") != 0) continue;
      // The class name is a variable that save data can set on any entity.
      if (auto* flyer = dynamic_cast<CFlockingFlyer*>(monster)) SquadAdd(flyer);
    }
  }
  SetThink<&CFlockingFlyer::IdleThink>();
  m_pVars->nextthink = g_globals->time;
}

void CFlockingFlyer::IdleThink() {
  m_pVars->nextthink = g_globals->time + kIdleInterval;
  EntitySlot* client = g_engine.FindClientInVisibleSet(Slot());
  if (client && g_engine.OffsetOfEntity(client) != 0) {
    SetThink<&CFlockingFlyer::Start>();
    m_pVars->nextthink = g_globals->time + 0.1f;
  }
}

void CFlockingFlyer::Start() {
  m_pVars->nextthink = g_globals->time + kThinkInterval;
  if (IsLeader()) {
    SetThink<&CFlockingFlyer::FlockLeaderThink>();
  } else {
    SetThink<&CFlockingFlyer::FlockFollowerThink>();
  }
  SetActivity(ACT_FLY);
  ReloadSequenceInfo();
  WingAdvance();
  m_pVars->speed = kCruiseSpeed;
}

void CFlockingFlyer::WingAdvance() {
  EntityVars& v = *m_pVars;
  float flap = std::fabs(v.speed - v.armorvalue) / 10;
  if (flap < kLeastFlapRate) flap = kLeastFlapRate;
  if (flap > kMostFlapRate) flap = kMostFlapRate;
  v.framerate = flap;
  v.armorvalue = v.armorvalue * 0.8f + v.speed * 0.2f;
  v.avelocity.x = -(v.angles.x + flap * 5);
  v.avelocity.z = -(v.angles.z + v.avelocity.y);
  AdvanceFrame(0.1f);
}

bool CFlockingFlyer::PathBlocked(Vec3 forward, Vec3 right) {
  float now = g_globals->time;
  if (m_flFakeBlockedTime > now) {
    m_flLastBlockedTime = now;
    return true;
  }
  Vec3 origin = m_pVars->origin;
  bool blocked = false;
  for (Vec3 start : {origin, origin + right * kSideOffset, origin - right * kSideOffset}) {
    TraceResult trace;
    UTIL_TraceLine(start, start + forward * kLookAhead, kTraceIgnoreMonsters, Slot(), &trace);
    if (trace.fraction != 1.0f) {
      m_flLastBlockedTime = now;
      blocked = true;
    }
  }
  if (!blocked && now - m_flLastBlockedTime > kOpenSkyBeforeTurn) {
    // Open sky: pretend to be blocked now and then, so that the flock wanders.
    m_flFakeBlockedTime = now + float(g_engine.RandomInt(1, 3));
  }
  return blocked;
}

void CFlockingFlyer::SpreadFromLeader() {
  ForEachBird([this](CFlockingFlyer* bird) {
    if (bird == this) return;
    EntityVars& b = *bird->m_pVars;
    Vec3 away = b.origin - m_pVars->origin;
    if (away.Length() > kTooClose) return;
    float speed = b.velocity.Length();
    Vec3 direction = ((b.velocity.Normalize() + away.Normalize()) * 0.5f).Normalize();
    b.velocity = direction * speed;
  });
}

void CFlockingFlyer::PlayFlockSound() {
  float now = g_globals->time;
  if (m_flNextSound > now) return;
  const char* const* pair = m_flAlertTime > now ? kAlertSounds : kIdleSounds;
  EmitEntitySound(this, CHAN_WEAPON, pair[g_engine.RandomInt(0, 1)], VOL_NORM, ATTN_NORM, 0,
                  PITCH_NORM);
  m_flNextSound = now + g_engine.RandomFloat(1, 3);
}

void CFlockingFlyer::FlockLeaderThink() {
  EntityVars& v = *m_pVars;
  v.nextthink = g_globals->time + kThinkInterval;
  UTIL_ComputeBasisVectors(v.angles);
  Vec3 forward = g_globals->forward;
  Vec3 right = g_globals->right;
  Vec3 up = g_globals->up;

  if (!PathBlocked(forward, right)) {
    m_fTurning = 0;
    v.avelocity.y = 0;
    m_fPathBlocked = 0;
    if (v.speed <= kCruiseSpeed) v.speed += kLeaderAcceleration;
    v.velocity = forward * v.speed;
    WingAdvance();
    return;
  }

  m_fPathBlocked = 1;
  if (!m_fTurning) {
    TraceResult trace;
    UTIL_TraceLine(v.origin, v.origin + right * kLookAhead, kTraceIgnoreMonsters, Slot(), &trace);
    float room_right = (trace.end_pos - v.origin).Length();
    UTIL_TraceLine(v.origin, v.origin - right * kLookAhead, kTraceIgnoreMonsters, Slot(), &trace);
    float room_left = (trace.end_pos - v.origin).Length();
    if (room_right > room_left) {
      v.avelocity.y = -kTurnRate;
    } else if (room_left > room_right) {
      v.avelocity.y = kTurnRate;
    } else {
      v.avelocity.y = g_engine.RandomInt(0, 1) == 0 ? kTurnRate : -kTurnRate;
    }
    m_fTurning = 1;
  }

  SpreadFromLeader();

  v.velocity = forward * v.speed;
  TraceResult below;
  UTIL_TraceLine(v.origin, v.origin - up * kGroundCheck, kTraceIgnoreMonsters, Slot(), &below);
  if (below.fraction != 1.0f && v.velocity.z < 0) v.velocity.z = 0;
  if (v.flags & FL_ONGROUND) {
    UTIL_SetOrigin(m_pVars, v.origin + Vec3{0, 0, 1});
    v.velocity.z = 0;
  }

  PlayFlockSound();
  WingAdvance();
}

void CFlockingFlyer::FlockFollowerThink() {
  EntityVars& v = *m_pVars;
  v.nextthink = g_globals->time + kThinkInterval;
  CFlockingFlyer* leader = Leader();
  if (!leader || leader == this) {
    SetThink<&CFlockingFlyer::FlockLeaderThink>();
    return;
  }
  EntityVars& l = *leader->m_pVars;
  Vec3 to_leader = l.origin - v.origin;
  float distance = to_leader.Length();
  Vec3 toward_leader = to_leader.Normalize();
  v.angles = l.angles;

  if (IsInViewCone(leader)) {
    if (distance > kTooFar) {
      m_flGoalSpeed = l.speed * 1.5f;
    } else if (distance < kTooClose) {
      m_flGoalSpeed = l.speed * 0.5f;
    }
  } else {
    m_flGoalSpeed = l.speed * 0.5f;
  }

  ForEachBird([this, &v](CFlockingFlyer* bird) {
    if (bird == this) return;
    Vec3 away = v.origin - bird->m_pVars->origin;
    if (away.Length() <= kTooClose) v.velocity += away.Normalize();
  });

  v.speed = v.velocity.Length();
  v.velocity = v.velocity.Normalize();
  if (distance > kTooFar) v.velocity = (v.velocity + toward_leader) * 0.5f;

  if (m_flGoalSpeed > kMostFollowerSpeed) m_flGoalSpeed = kMostFollowerSpeed;
  if (v.speed < m_flGoalSpeed) {
    v.speed += kFollowerAcceleration;
  } else if (v.speed > m_flGoalSpeed) {
    v.speed -= kFollowerAcceleration;
  }
  v.velocity = v.velocity * v.speed;
  WingAdvance();
}

void CFlockingFlyer::Killed(EntityVars*, int) {
  float alarmed_until = g_globals->time + kAlarmTime;
  ForEachBird([alarmed_until](CFlockingFlyer* bird) { bird->m_flAlertTime = alarmed_until; });
  SquadRemove();
  EntityVars& v = *m_pVars;
  v.deadflag = DEAD_DEAD;
  v.framerate = 0;
  v.effects = kEffectNoInterpolation;
  UTIL_SetSize(m_pVars, {}, {});
  v.movetype = MOVETYPE_TOSS;
  SetThink<&CFlockingFlyer::FallHack>();
  v.nextthink = g_globals->time + 0.1f;
}

void CFlockingFlyer::FallHack() {
  EntityVars& v = *m_pVars;
  if (!(v.flags & FL_ONGROUND)) {
    v.nextthink = g_globals->time + 0.1f;
    return;
  }
  CBaseEntity* ground = Instance(v.groundentity);
  if (!ground || std::strcmp(ground->ClassName(), "worldspawn") != 0) {
    // It landed on something other than the world: let it fall off.
    v.flags &= ~FL_ONGROUND;
    v.nextthink = g_globals->time + 0.1f;
    return;
  }
  v.velocity = {};
  ClearThink();
}

// The spawner of a flock: it places the birds around itself and leaves at once.
class CFlockingFlyerFlock : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override { PrecacheFlock(); }
  void KeyValue(KeyValueRecord& key) override;

 private:
  void SpawnFlock();

  int m_cFlockSize = 0;
  float m_flFlockRadius = 0;

  SAVE_TABLE(CFlockingFlyerFlock, CBaseMonster, FIELD(m_cFlockSize), FIELD(m_flFlockRadius));
};

void CFlockingFlyerFlock::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "iFlockSize", m_cFlockSize)) return;
  if (TakeKey(key, "flFlockRadius", m_flFlockRadius)) return;
  CBaseEntity::KeyValue(key);
}

void CFlockingFlyerFlock::Spawn() {
  Precache();
  SpawnFlock();
  // The spawner is freed here; nothing of it may be touched after this.
  g_engine.RemoveEntity(Slot());
}

void CFlockingFlyerFlock::SpawnFlock() {
  const EntityVars& v = *m_pVars;
  float radius = m_flFlockRadius;
  CFlockingFlyer* leader = nullptr;
  for (int i = 0; i < m_cFlockSize; ++i) {
    CFlockingFlyer* bird = ConstructEntity<CFlockingFlyer>(nullptr);
    if (!bird) return;
    if (!leader) {
      leader = bird;
      bird->BecomeLeader();
    }
    EntityVars& b = *bird->m_pVars;
    Vec3 spot = v.origin;
    spot.x += g_engine.RandomFloat(-radius, radius);
    spot.y += g_engine.RandomFloat(-radius, radius);
    spot.z += g_engine.RandomFloat(0, kFlockHeight);
    UTIL_SetOrigin(&b, spot);
    bird->SpawnCommonCode();
    b.flags &= ~FL_ONGROUND;
    b.velocity = {};
    b.angles = v.angles;
    b.frame = 0;
    bird->SetThink<&CFlockingFlyer::IdleThink>();
    b.nextthink = g_globals->time + kIdleInterval;
    if (bird != leader) leader->SquadAdd(bird);
  }
}

}  // namespace

ENTITY_FACTORY(monster_flyer, CFlockingFlyer)
ENTITY_FACTORY(monster_flyer_flock, CFlockingFlyerFlock)
EXPORT_THINK(CFlockingFlyer, IdleThink)
EXPORT_THINK(CFlockingFlyer, Start)
EXPORT_THINK(CFlockingFlyer, FormFlock)
EXPORT_THINK(CFlockingFlyer, FlockLeaderThink)
EXPORT_THINK(CFlockingFlyer, FlockFollowerThink)
EXPORT_THINK(CFlockingFlyer, FallHack)
