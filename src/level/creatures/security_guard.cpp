// The security guard: a friendly talker with a pistol. It follows a player who uses it, draws
// and shoots at enemies, takes cover when badly hurt, turns on a player who keeps shooting it,
// and comments through the "BA_" sentence groups. Also its corpse in a fixed pose.
#include <cstring>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "level/creatures/creature_support.h"
#include "monsters/combat.h"
#include "monsters/sound_list.h"
#include "monsters/talk_monster.h"
#include "player/skill_data.h"

namespace {

// GetSchedule chooses a behaviour from the current conditions and monster state, and
// GetScheduleOfType replaces some of the talk class's choices with the task lists below. Animation
// events then do the physical work: HandleAnimEvent swaps the gun body, sets m_fGunDrawn and fires
// the shot. That flag feeds back into GetSchedule, which in combat asks for the draw until it is
// set. Incoming hits are scaled by body part in TakeTraceHit, while TakeDamage decides whether a
// player's hit is forgiven or provokes the guard. The corpse class shares only the model and runs
// none of this.
constexpr const char* kModel = "models/dudeze.mdl";
constexpr int kCapabilities = 0x7C0;  // doors, the head turning toward a speaker
constexpr int kVoicePitch = 100;
// Both the line-of-fire test and the real shot start at this height, so a clear test describes the
// path the bullet will take.
constexpr float kGunHeight = 55;
constexpr float kFireRange = 1024;
// For unit vectors 0.5 is 60 degrees to either side of the facing direction.
constexpr float kFireCone = 0.5f;           // dot product of facing and enemy direction
constexpr float kFireCheckInterval = 1.5f;  // seconds a line-of-fire answer is kept
constexpr Vec3 kPistolSpread{0.01745f, 0.01745f, 0.01745f};
constexpr int kTracerEvery = 4;
constexpr int kShotSoundVolume = 384;
constexpr float kShotSoundDuration = 0.3f;
// 0.96 allows about 16 degrees to either side of the player's view direction.
constexpr float kFacingDot = 0.96f;   // a player looking this straight at the guard means it
constexpr int kMemoryShotOnce = 0x4;  // a player has shot it once
constexpr int kVestDamage = DMG_BULLET | DMG_SLASH | DMG_BLAST;
constexpr int kHelmetDamage = DMG_BULLET | DMG_SLASH | DMG_CLUB;
constexpr float kHelmetAbsorbs = 20;
constexpr float kRunYawSpeed = 90;
constexpr float kYawSpeed = 70;
constexpr float kEnemyPlayerFireRate = 1.5f;

// The order matters: Killed treats every value below kGunGone as a guard that still has a pistol
// to drop.
enum Body : int { kGunHolstered = 0, kGunDrawn = 1, kGunGone = 2 };
enum GuardEvent : int { kEventDraw = 2, kEventShoot = 3, kEventHolster = 4 };

// A sample added here must also go into the list in Precache, because the engine plays only
// precached sounds, and the RandomInt(0, 2) in PainSound must be widened to reach it.
constexpr const char* kPainSounds[] = {"dudeze/ba_pain1.wav", "dudeze/ba_pain2.wav",
                                       "dudeze/ba_pain3.wav"};
constexpr const char* kDeathSounds[] = {"dudeze/ba_die1.wav", "dudeze/ba_die2.wav",
                                        "dudeze/ba_die3.wav"};

// Entries are matched to the TLK_ groups by position, since Precache copies them index by index.
// The null entries hold the places of groups with no sentences here, and removing one would shift
// every later group.
constexpr const char* kTalkGroups[TLK_GROUP_COUNT] = {
    "BA_ANSWER", "BA_QUESTION", "BA_IDLE",   "BA_STARE", "BA_OK",    "BA_WAIT",
    "BA_STOP",   "BA_SCARED",   "BA_HELLO",  nullptr,    nullptr,    "BA_PQUEST",
    "!BA_CUREA", "!BA_CUREB",   "!BA_CUREC", "BA_SMELL", "BA_WOUND", "BA_MORTAL"};

// Follow and FaceTarget hand over to each other through their last tasks: chase to within 128
// units, turn to the target, chase again. The loop runs until a condition in the schedule's mask
// interrupts it or a task fails.
constexpr Task kFollow[] = {{TASK_MOVE_TO_TARGET_RANGE, 128},
                            {TASK_SET_SCHEDULE, SCHED_TARGET_FACE}};
constexpr Task kEnemyDraw[] = {
    {TASK_STOP_MOVING, 0}, {TASK_FACE_ENEMY, 0}, {TASK_PLAY_SEQUENCE_FACE_ENEMY, ACT_ARM}};
constexpr Task kFaceTarget[] = {{TASK_SET_ACTIVITY, ACT_IDLE},
                                {TASK_FACE_TARGET, 0},
                                {TASK_SET_ACTIVITY, ACT_IDLE},
                                {TASK_SET_SCHEDULE, SCHED_TARGET_CHASE}};
constexpr Task kIdleStand[] = {
    {TASK_STOP_MOVING, 0}, {TASK_SET_ACTIVITY, ACT_IDLE}, {TASK_WAIT, 2}, {TASK_TLK_HEADRESET, 0}};

// The names are lookup keys, so renaming an entry also means changing the strings in
// GetScheduleOfType. The draw has empty masks, so no condition cuts it short before its animation
// event has marked the gun as drawn.
constexpr Schedule kSchedules[] = {
    MakeSchedule("Follow", kFollow, 0x38300, 0x20),
    MakeSchedule("Dudeze Enemy Draw", kEnemyDraw, 0, 0),
    MakeSchedule("FaceTarget", kFaceTarget, 0x10038300, 0x20),
    MakeSchedule("IdleStand", kIdleStand, 0x78300, 0x79),
};

// Compares the text, not the pointer, because the talk class returns its own schedule object,
// which may share a name with one in kSchedules. A null schedule or a null name gives false.
bool IsNamed(const Schedule* schedule, const char* name) {
  return schedule && schedule->name && std::strcmp(schedule->name, name) == 0;
}

}  // namespace

class CDudeze : public CTalkMonster {
 public:
  void Spawn() override;
  void Precache() override;
  int Capabilities() override { return CAP_ACROSS_TRANSITION | CAP_IMPULSE_USE; }
  int RelationshipClass() override { return CLASS_PLAYER_ALLY; }
  int SoundMask() override { return bits_SOUND_ALL; }
  void UpdateYawSpeed() override {
    m_pVars->yaw_speed = m_Activity == ACT_RUN ? kRunYawSpeed : kYawSpeed;
  }
  void AlertSound() override;
  void PainSound() override;
  void DeathSound() override;
  bool CheckRangeAttack1(float dot, float distance) override;
  void HandleAnimEvent(AnimationEvent* event) override;
  void TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction, TraceResult* trace,
                    int damage_type) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void Killed(EntityVars* attacker, int gib_mode) override;
  const Schedule* ScheduleFromName(const char* name) override;
  void RunTask(const Task* task) override;
  const Schedule* GetScheduleOfType(int type) override;
  const Schedule* GetSchedule() override;
  void DeclineFollowing() override { PlaySentence("BA_POK", 2, VOL_NORM, ATTN_NORM); }

 private:
  void FirePistol();

  // Holds 0 or 1 and changes together with the body value in HandleAnimEvent. GetSchedule reads
  // this flag, while Killed reads the body.
  int m_fGunDrawn = 0;
  // Game time before which PainSound stays silent.
  float m_painTime = 0;
  // Game time up to which m_lastAttackCheck is reused instead of tracing again.
  float m_checkAttackTime = 0;
  int m_lastAttackCheck = 0;
  float m_flPlayerDamage = 0;  // from players, kept but not read

  // The two absolute game times are listed as time fields, so that they are adjusted to the clock
  // after a load. A new member that must survive a save needs an entry here.
  SAVE_TABLE(CDudeze, CTalkMonster, BOOL_FIELD(m_fGunDrawn), TIME_FIELD(m_painTime),
             TIME_FIELD(m_checkAttackTime), BOOL_FIELD(m_lastAttackCheck), FIELD(m_flPlayerDamage));
};

void CDudeze::Precache() {
  g_engine.PrecacheModel(kModel);
  for (const char* sample : {"dudeze/ba_attack1.wav", "dudeze/ba_attack2.wav",
                             "dudeze/ba_pain1.wav", "dudeze/ba_pain2.wav", "dudeze/ba_pain3.wav",
                             "dudeze/ba_die1.wav", "dudeze/ba_die2.wav", "dudeze/ba_die3.wav"}) {
    g_engine.PrecacheSound(sample);
  }
  // InitTalk comes first, so the groups and pitch assigned after it are the ones that stand when
  // CTalkMonster::Precache runs.
  InitTalk();
  for (int i = 0; i < TLK_GROUP_COUNT; ++i) m_rgszTalkGroup[i] = kTalkGroups[i];
  m_iBasePitch = kVoicePitch;
  CTalkMonster::Precache();
}

void CDudeze::Spawn() {
  Precache();
  g_engine.SetModel(Slot(), kModel);
  UTIL_SetSize(m_pVars, {-16, -16, 0}, {16, 16, 72});
  m_pVars->solid = SOLID_SLIDEBOX;
  m_pVars->movetype = MOVETYPE_STEP;
  m_bloodColor = kBloodColorRed;
  m_pVars->health = gSkillData.dudeze_health;
  m_pVars->view_ofs = {0, 0, 50};
  // A negative dot product gives a view wider than a half circle, about 134 degrees to either
  // side.
  m_flFieldOfView = -0.7f;
  m_MonsterState = MONSTERSTATE_NONE;
  m_pVars->body = kGunHolstered;
  m_fGunDrawn = 0;
  m_afCapability = kCapabilities;
  MonsterInit();
  // Set after MonsterInit so that this handler replaces whatever use handler that call may
  // install. Killed clears it again.
  SetUse<&CTalkMonster::FollowerUse>();
}

void CDudeze::AlertSound() {
  if (m_hEnemy && IsOkToSpeak()) {
    PlaySentence("BA_ATTACK", g_engine.RandomFloat(2.8f, 3.2f), VOL_NORM, ATTN_IDLE);
  }
}

// Limits how often hits are voiced. With a cry at time 20 and a random delay of 0.6, further hits
// are silent until 20.6.
void CDudeze::PainSound() {
  float now = g_globals->time;
  if (now < m_painTime) return;
  m_painTime = now + g_engine.RandomFloat(0.5f, 0.75f);
  EmitEntitySound(this, CHAN_VOICE, kPainSounds[g_engine.RandomInt(0, 2)], VOL_NORM, ATTN_NORM, 0,
                  VoicePitch());
}

void CDudeze::DeathSound() {
  EmitEntitySound(this, CHAN_VOICE, kDeathSounds[g_engine.RandomInt(0, 2)], VOL_NORM, ATTN_NORM, 0,
                  VoicePitch());
}

// Range and cone are tested on every call, and only the trace result is cached. A trace made at
// time 10 answers all calls up to and including 11.5.
bool CDudeze::CheckRangeAttack1(float dot, float distance) {
  CBaseEntity* enemy = m_hEnemy.Get();
  if (!enemy || distance > kFireRange || dot < kFireCone) return false;
  float now = g_globals->time;
  if (now <= m_checkAttackTime) return m_lastAttackCheck != 0;
  Vec3 gun = m_pVars->origin + Vec3{0, 0, kGunHeight};
  // Moves the aim point to where the enemy was last known to be. If the enemy has since gone 40
  // units to one side, the traced point lies 40 units back from its real aim point.
  Vec3 target = enemy->AimPoint(gun) + (m_vecEnemyLKP - enemy->m_pVars->origin);
  TraceResult trace;
  UTIL_TraceLine(gun, target, kTraceHitMonsters, Slot(), &trace);
  // A trace that hits nothing also counts as clear, since the enemy may no longer stand at the
  // last known position.
  m_lastAttackCheck = trace.fraction == 1.0f || Instance(trace.hit_entity) == enemy;
  m_checkAttackTime = now + kFireCheckInterval;
  return m_lastAttackCheck != 0;
}

void CDudeze::FirePistol() {
  UTIL_ComputeBasisVectors(m_pVars->angles);
  Vec3 gun = m_pVars->origin + Vec3{0, 0, kGunHeight};
  Vec3 direction = ShootDirection(gun);
  // The pitch of the shot drives the first blend, so the pose tilts with the aim.
  SetBlendValue(0, UTIL_AnglesOfVector(direction).x);
  m_pVars->effects = kEffectMuzzleFlash;
  FireHitscanShots(1, gun, direction, kPistolSpread, kFireRange, BULLET_MONSTER_9MM, kTracerEvery,
                   0);
  int r = g_engine.RandomInt(0, 20);
  // Varies the sound a little: r = 14 plays at normal pitch, while r = 3 gives 98. The varied
  // range is 95 to 105.
  EmitEntitySound(this, CHAN_WEAPON, "dudeze/ba_attack2.wav", VOL_NORM, ATTN_NORM, 0,
                  r > 10 ? PITCH_NORM : 95 + r);
  // The emitted sound is for players' ears; this entry in the sound list is what lets other
  // monsters hear the shot.
  InsertSound(bits_SOUND_COMBAT, m_pVars->origin, kShotSoundVolume, kShotSoundDuration);
  // Widened to 64 bits first, so that the subtraction itself cannot overflow.
  m_cAmmoLoaded = SaturatingNarrow(std::int64_t(m_cAmmoLoaded) - 1);
}

void CDudeze::HandleAnimEvent(AnimationEvent* event) {
  switch (event->event) {
    case kEventDraw:
      m_pVars->body = kGunDrawn;
      m_fGunDrawn = 1;
      break;
    case kEventShoot:
      FirePistol();
      break;
    case kEventHolster:
      m_pVars->body = kGunHolstered;
      m_fGunDrawn = 0;
      break;
    default:
      CTalkMonster::HandleAnimEvent(event);
  }
}

// Reduces the damage before the base class sees it. A bullet of 40 to the chest becomes 20. On the
// helmet 40 also becomes 20, but 15 falls below zero, so it ricochets and passes on 0.01, which
// keeps the hit from arriving as no damage at all.
void CDudeze::TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction, TraceResult* trace,
                           int damage_type) {
  switch (trace->hit_group) {
    case HITGROUP_CHEST:
    case HITGROUP_STOMACH:
      if (damage_type & kVestDamage) damage *= 0.5f;
      break;
    case creatures::kHitGroupArmour:
      if (damage_type & kHelmetDamage) {
        damage -= kHelmetAbsorbs;
        if (damage <= 0) {
          UTIL_Ricochet(trace->end_pos, 1);
          damage = 0.01f;
        }
      }
      // Relabelled only after the helmet has taken its share, and for every damage type, so that
      // the base class handles the hit as one to the head.
      trace->hit_group = HITGROUP_HEAD;
      break;
    default:
      break;
  }
  CTalkMonster::TakeTraceHit(attacker, damage, direction, trace, damage_type);
}

int CDudeze::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                        int damage_type) {
  // The base class applies the damage first, so the checks below see whether the guard survived
  // and which enemy it has now.
  int result = CTalkMonster::TakeDamage(inflictor, attacker, damage, damage_type);
  if (!IsAlive() || m_pVars->deadflag == DEAD_DYING || m_MonsterState == MONSTERSTATE_PRONE ||
      !attacker || !(attacker->flags & FL_CLIENT)) {
    return result;
  }
  m_flPlayerDamage += damage;
  // During a fight a player's hit is never remembered as a provocation. The guard complains if its
  // enemy is not a player and otherwise says nothing.
  if (CBaseEntity* enemy = m_hEnemy.Get()) {
    if (!enemy->IsPlayer() && m_pVars->deadflag == DEAD_NO) {
      PlaySentence("BA_SHOT", 4, VOL_NORM, ATTN_NORM);
    }
    return result;
  }
  // Only the yaw is used, so looking up or down does not change whether the player counts as
  // facing the guard.
  UTIL_ComputeBasisVectors({0, attacker->v_angle.y, 0});
  bool faced =
      UTIL_DotToPoint2D(attacker->origin, m_pVars->origin, g_globals->forward) > kFacingDot;
  // A first hit from a player looking 40 degrees away (dot about 0.77) only draws a complaint and
  // is remembered; the next such hit provokes. At 10 degrees (about 0.98) the first hit is enough.
  if (HasMemory(kMemoryShotOnce) || faced) {
    PlaySentence("BA_MAD", 4, VOL_NORM, ATTN_NORM);
    Remember(MEMORY_PROVOKED);
    StopFollowing(true);
  } else {
    PlaySentence("BA_SHOT", 4, VOL_NORM, ATTN_NORM);
    Remember(kMemoryShotOnce);
  }
  return result;
}

void CDudeze::Killed(EntityVars* attacker, int gib_mode) {
  // The body is marked first, so a second call for the same guard drops no second pistol.
  if (m_pVars->body < kGunGone) {
    m_pVars->body = kGunGone;
    Vec3 position;
    Vec3 angles;
    AttachmentPosition(0, position, angles);
    DropItem("weapon_9mmhandgun", position, angles);
  }
  ClearUse();
  CTalkMonster::Killed(attacker, gib_mode);
}

const Schedule* CDudeze::ScheduleFromName(const char* name) {
  // The local list is searched first, so its "IdleStand" takes precedence over a schedule of that
  // name in the base class.
  if (const Schedule* own = FindScheduleInList(name, kSchedules)) return own;
  return CTalkMonster::ScheduleFromName(name);
}

void CDudeze::RunTask(const Task* task) {
  if (task->number == TASK_RANGE_ATTACK1) {
    CBaseEntity* enemy = m_hEnemy.Get();
    // Shots are fired by animation events, so playing the attack at 1.5 times the speed also makes
    // them come faster against a player.
    if (enemy && enemy->IsPlayer()) m_pVars->framerate = kEnemyPlayerFireRate;
  }
  CTalkMonster::RunTask(task);
}

const Schedule* CDudeze::GetScheduleOfType(int type) {
  switch (type) {
    case SCHED_ARM_WEAPON:
      if (m_hEnemy) return ScheduleFromName("Dudeze Enemy Draw");
      break;
    // The talk class is asked first because it may choose something to say or do. Only its plain
    // "IdleStand" is replaced, and any other answer is kept. SCHED_IDLE_STAND below works the same
    // way.
    case SCHED_TARGET_FACE: {
      const Schedule* talk = CTalkMonster::GetScheduleOfType(type);
      return IsNamed(talk, "IdleStand") ? ScheduleFromName("FaceTarget") : talk;
    }
    case SCHED_TARGET_CHASE:
      return ScheduleFromName("Follow");
    case SCHED_IDLE_STAND: {
      const Schedule* talk = CTalkMonster::GetScheduleOfType(type);
      return IsNamed(talk, "IdleStand") ? ScheduleFromName("IdleStand") : talk;
    }
    default:
      break;
  }
  return CTalkMonster::GetScheduleOfType(type);
}

// The order of the tests is the order of priority. A danger sound comes before everything else, in
// any state, and a break leaves the choice to CBaseMonster.
const Schedule* CDudeze::GetSchedule() {
  if (HasConditions(COND_HEAR_SOUND)) {
    CSound* sound = PNearestSound();
    if (sound && (sound->m_iTypeBits & bits_SOUND_DANGER)) {
      return GetScheduleOfType(SCHED_TAKE_COVER_FROM_BEST_SOUND);
    }
  }
  if (HasConditions(COND_ENEMY_KILLED) && IsOkToSpeak()) {
    PlaySentence("BA_KILL", 4, VOL_NORM, ATTN_NORM);
  }
  switch (m_MonsterState) {
    case MONSTERSTATE_COMBAT:
      // With the enemy just killed there is nothing to draw on or hide from, so the base class
      // chooses what comes next.
      if (HasConditions(COND_ENEMY_KILLED)) break;
      if (HasAllConditions(COND_ENEMY_CHANGED | COND_DAMAGED)) {
        return GetScheduleOfType(SCHED_SMALL_FLINCH);
      }
      // Tested before the cover check, so a badly hurt guard with a holstered gun draws first and
      // takes cover on a later pass.
      if (!m_fGunDrawn) return GetScheduleOfType(SCHED_ARM_WEAPON);
      if (HasConditions(COND_BADLY_DAMAGED)) return GetScheduleOfType(SCHED_TAKE_COVER_FROM_ENEMY);
      break;
    case MONSTERSTATE_IDLE:
    case MONSTERSTATE_ALERT:
      if (HasConditions(kDamageConditions)) return GetScheduleOfType(SCHED_SMALL_FLINCH);
      if (!m_hEnemy && IsFollowing()) {
        if (!m_hTargetEnt.Get()->IsAlive()) {
          // A dead leader ends the following, and the base class then picks the schedule.
          StopFollowing(false);
          break;
        }
        // A follower that is being pushed steps aside; otherwise it enters the face and chase
        // loop.
        return GetScheduleOfType(HasConditions(COND_PLAYER_PUSHES) ? SCHED_MOVE_AWAY_FOLLOW
                                                                   : SCHED_TARGET_FACE);
      }
      if (HasConditions(COND_PLAYER_PUSHES)) return GetScheduleOfType(SCHED_MOVE_AWAY);
      // Only gives the guard a chance to remark on a smell; the schedule still comes from the base
      // class.
      CommentOnSmell();
      break;
    default:
      break;
  }
  return CBaseMonster::GetSchedule();
}

namespace {

// The map's "pose" number is an index into this list, so reordering it would change the corpses in
// existing maps.
constexpr const char* kDeadPoses[] = {"lying_on_back", "lying_on_side", "lying_on_stomach"};

// A guard's corpse, lying in the pose that the map names.
class CDeadDudeze : public CBaseMonster {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override {
    if (!TakeKey(key, "pose", m_iPose)) CBaseMonster::KeyValue(key);
  }
  int RelationshipClass() override { return CLASS_PLAYER_ALLY; }

 private:
  int m_iPose = 0;  // from the map; not saved
};

void CDeadDudeze::Spawn() {
  g_engine.PrecacheModel(kModel);
  // The model must be set before SequenceByName can look up a pose in it.
  g_engine.SetModel(Slot(), kModel);
  m_pVars->effects = 0;
  m_pVars->yaw_speed = 8;
  m_pVars->sequence = kNoSequence;
  if (m_iPose >= 0 && m_iPose < int(std::size(kDeadPoses))) {
    m_pVars->sequence = SequenceByName(kDeadPoses[m_iPose]);
  }
  // Catches both a number outside the list, such as 5, and a name the model lacks. Either way a
  // notice is printed and sequence 0 is used.
  if (m_pVars->sequence == kNoSequence) {
    g_engine.ConsoleMessage(kConsoleNotice, "Dead dudeze with bad pose\n");
    m_pVars->sequence = 0;
  }
  m_bloodColor = kBloodColorRed;
  m_pVars->health = 8;
  InitCorpse();
}

}  // namespace

ENTITY_FACTORY(monster_dudeze, CDudeze)
ENTITY_FACTORY(monster_dudeze_dead, CDeadDudeze)
