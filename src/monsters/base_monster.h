// CBaseMonster, the base of every creature that thinks for itself: states, senses, a route and
// the movement along it, schedules of tasks, damage and death. The members are split over files
// by concern: monster_think.cpp (spawn, think, states, activities), senses.cpp, routes.cpp and
// movement.cpp, schedule_driver.cpp and tasks.cpp, combat.cpp and corpse.cpp, and the rest.
#pragma once

#include "entity/base_entity.h"
#include "entity/base_toggle.h"
#include "entity/entity_handle.h"
#include "entity/sentences.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "monsters/monster_types.h"
#include "monsters/schedule.h"

class CCineMonster;
class CSound;

// One waypoint of a route (16 bytes); type 0 ends the route.
struct RouteWaypoint {
  Vec3 location;
  int type = 0;
};
constexpr int kRouteSize = 8;

class CBaseMonster : public CBaseToggle {
 public:
  // Operations of CBaseEntity.
  void KeyValue(KeyValueRecord& key) override;
  int Save(CSave& save) override;
  int Restore(CSaveReader& reader) override;
  void TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction, TraceResult* trace,
                    int damage_type) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  int TakeHealth(float amount, int damage_type) override;
  void Killed(EntityVars* attacker, int gib_mode) override;
  int GetBloodColor() override { return m_bloodColor; }
  CBaseMonster* GetMonsterPointer() override { return this; }
  int IsMoving() override { return m_iMoveGoalKind != MOVEGOAL_NONE; }
  int IsAlive() override { return m_pVars->deadflag != DEAD_DEAD; }
  int BecomeProne() override;
  Vec3 AimPoint(Vec3 looker) override;
  void HandleAnimEvent(AnimationEvent* event) override;

  // Operations added by the monster, in their declared order.
  virtual void Look(int distance);
  virtual void ThinkAI();
  virtual bool ShouldFadeOnDeath();
  virtual float ChangeYaw(float speed);
  virtual void MonsterThink();
  virtual int GetRelationship(CBaseEntity* other);
  virtual void MonsterInit();
  virtual void InitCorpse();
  virtual void BecomeCorpse();
  virtual void ReadyMonster();
  virtual CBaseEntity* BestVisibleEnemy();
  virtual bool IsPointInViewCone(Vec3 point);
  virtual bool IsInViewCone(CBaseEntity* entity);
  virtual int TestLocalMove(Vec3 start, Vec3 end, CBaseEntity* target, float* distance);
  virtual void Move(float interval);
  virtual void ExecuteMove(CBaseEntity* target, Vec3 direction, float interval);
  virtual bool WaypointReached(float distance) { return distance <= 8; }
  virtual int StoppedActivity() { return ACT_IDLE; }
  virtual void StopMoving() { m_IdealActivity = StoppedActivity(); }
  virtual bool CheckRangeAttack1(float dot, float distance);
  virtual bool CheckRangeAttack2(float dot, float distance);
  virtual bool CheckMeleeAttack1(float dot, float distance);
  virtual bool CheckMeleeAttack2(float dot, float distance);
  virtual const Schedule* ScheduleFromName(const char* name);
  virtual void StartTask(const Task* task);
  virtual void RunTask(const Task* task);
  virtual const Schedule* GetScheduleOfType(int type);
  virtual const Schedule* GetSchedule();
  virtual void OnScheduleChange() {}
  virtual bool CanPlaySequence(bool ignore_state, int interrupt_level);
  virtual bool CanPlaySentence(bool /*ignore_state*/) { return IsAlive(); }
  virtual void PlaySentence(const char* name, float duration, float volume, float attenuation);
  virtual void PlayScriptedSentence(const char* name, float duration, float volume,
                                    float attenuation, bool concurrent, CBaseEntity* listener);
  virtual void StopSentence();
  virtual int ComputeIdealState();
  virtual void SetActivity(int activity);
  virtual void PrintAIState();
  virtual bool UpdateEnemyConditions(CBaseEntity* enemy);
  virtual bool RouteAroundObstacle(Vec3 start, Vec3 end, float distance, CBaseEntity* target,
                                   Vec3* apex);
  virtual void UpdateYawSpeed() {}
  virtual bool BuildNearestRoute(Vec3 threat, Vec3 view_offset, float minimum, float maximum);
  virtual bool FindCover(Vec3 threat, Vec3 view_offset, float minimum, float maximum);
  virtual bool IsValidCover(Vec3 /*position*/) { return true; }
  virtual float CoverRadius() { return 784; }
  virtual bool CanCheckAttacks();
  virtual void UpdateExtraConditions() {}
  virtual int IgnoreConditions();
  virtual bool IsValidHintType(std::int16_t /*hint*/) { return false; }
  virtual bool CanActiveIdle() { return false; }
  virtual int SoundMask() { return 0x7; }
  virtual CSound* PNearestSound();
  virtual CSound* PBestScent();
  virtual float HearingSensitivity() { return 1.0f; }
  virtual void GrabbedByBarnacle(EntityVars* barnacle);
  virtual void ReleasedByBarnacle();
  virtual void BeforeScheduleThink() {}
  virtual int DeathActivity();
  virtual void Gib();
  virtual bool GibsAsHuman();
  virtual bool GibsAsAlien();
  virtual void FadeCorpse();
  virtual Vec3 GunPosition();
  virtual void DeathSound() {}
  virtual void AlertSound() {}
  virtual void IdleSound() {}
  virtual void PainSound() {}
  virtual void StopFollowing(bool /*clear_schedule*/) {}

  // Behaviours, exported for save data.
  void CallMonsterThink() { MonsterThink(); }
  void MonsterInitThink() { ReadyMonster(); }
  void MonsterUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void CorpseFallThink();

  // States and activities.
  void SetState(int state);
  void SetWaitTime(float seconds);
  bool IsHungry() const;
  void FireAITrigger();
  void SetSequenceByName(const char* name);
  float YawToIdeal();
  bool FacesIdealYaw();
  void SetTurnActivity();
  bool HasActivity(int activity) { return SequenceForActivity(activity) != kNoSequence; }
  Vec3 ShootDirection(Vec3 gun_position);
  CBaseEntity* DropItem(const char* class_name, Vec3 position, Vec3 angles);
  bool HasConditions(int bits) const { return (m_afConditions & bits) != 0; }
  bool HasAllConditions(int bits) const { return (m_afConditions & bits) == bits; }
  void SetConditions(int bits) { m_afConditions |= bits; }
  void ClearConditions(int bits) { m_afConditions &= ~bits; }
  bool HasMemory(int bits) const { return (m_afMemory & bits) != 0; }
  void Remember(int bits) { m_afMemory |= bits; }
  void Forget(int bits) { m_afMemory &= ~bits; }

  // The path corner or scripted sequence that the monster heads for; empty once it is gone.
  CBaseEntity* GoalEntity();
  void SetGoalEntity(CBaseEntity* goal);
  CCineMonster* Cine() const;
  void SetCine(CCineMonster* cine);

  // Senses.
  bool UpdateEnemy();
  void RememberEnemy(CBaseEntity* enemy, Vec3 position);
  bool RecallEnemy();
  void UpdateAttackConditions(CBaseEntity* enemy, float distance);
  void Listen();

  // Schedules.
  const Schedule* FindScheduleInList(const char* name, std::span<const Schedule> list);
  void ChangeSchedule(const Schedule* schedule);
  void ClearSchedule();
  void AdvanceTask();
  bool IsScheduleDone() const { return HasConditions(COND_SCHEDULE_FINISHED); }
  bool IsScheduleValid() const;
  int IsScheduleInterrupted() const;
  const Task* CurrentTask() const;
  bool HasSchedule() const { return m_pCurrentSchedule != nullptr; }
  bool TaskIsRunning() const;
  void TaskComplete();
  void TaskFail() { SetConditions(COND_TASK_FAILURE); }
  void DriveSchedule();
  bool IsFlatCorpseBox();

  // Routes and movement.
  void ClearRoute();
  bool IsRouteClear() const;
  bool RouteRefresh();
  bool BuildRoute(Vec3 location, int type_bits, CBaseEntity* target);
  bool NodeRoute(Vec3 goal);
  void SimplifyRoute(CBaseEntity* target);
  void InsertWaypoint(Vec3 location, int type_bits);
  static int GoalTypeOfWaypoint(int type_bits);
  bool MoveToTarget(int activity, float wait_time);
  bool MoveToLocation(int activity, float wait_time, Vec3 location);
  bool MoveToEnemy(int activity, float wait_time);
  bool MoveToNode(int activity, float wait_time, Vec3 position);
  void AdvanceRoute(float distance);
  void MovementComplete();
  float OpenDoorAndWait(CBaseEntity* door);
  int find_hintnode();
  bool FindSideCover(Vec3 threat, Vec3 threat_view_offset);
  float VecToYawOrCurrent(Vec3 vector);
  void SetIdealYawToward(Vec3 target);

  // Combat.
  bool TakeDamageWhileDead(EntityVars* inflictor, EntityVars* attacker, float damage,
                           int damage_type);
  float PushSpeedForDamage(float damage);
  bool ShouldGib(int gib_mode);
  void GibOrFade();
  void BlastFromSelf(EntityVars* inflictor, EntityVars* attacker, float damage, int ignore_class,
                     int damage_type);
  void RadiusDamageAt(Vec3 source, EntityVars* inflictor, EntityVars* attacker, float damage,
                      int ignore_class, int damage_type);
  CBaseEntity* CheckTraceHullAttack(float distance, float damage, int damage_type);

  // Scripts.
  bool EndScript();
  void LeaveScript();

  int m_afConditions = 0;
  EntityHandle m_hEnemy;
  EntityHandle m_hTargetEnt;
  EntityHandle m_hOldEnemy[4];
  Vec3 m_vecOldEnemy[4];
  float m_flFieldOfView = 0;  // cosine of the half angle of the view cone
  float m_flWaitFinished = 0;
  float m_flMoveWaitFinished = 0;
  int m_Activity = ACT_RESET;
  int m_IdealActivity = ACT_RESET;
  int m_LastHitGroup = HITGROUP_GENERIC;
  int m_MonsterState = MONSTERSTATE_NONE;
  int m_IdealMonsterState = MONSTERSTATE_NONE;
  int m_iTaskStatus = TASKSTATUS_NEW;
  const Schedule* m_pCurrentSchedule = nullptr;
  int m_iScheduleIndex = 0;
  RouteWaypoint m_aWaypoints[kRouteSize];
  int m_iMoveGoalKind = MOVEGOAL_NONE;
  int m_iWaypoint = 0;
  float m_flMoveWaitUntil = 0;  // seconds to wait for a moving blocker; 0 never waits
  Vec3 m_vecMoveGoal;
  int m_movementActivity = ACT_RESET;
  int m_iHeardSoundList = -1;
  int m_afHeardSoundTypes = 0;
  Vec3 m_vecLastPosition;
  int m_iHintNode = -1;
  int m_afMemory = 0;
  int m_iMaxHealth = 0;
  Vec3 m_vecEnemyLKP;
  int m_cAmmoLoaded = 0;
  int m_afCapability = 0;
  float m_flNextAttack = 0;
  int m_bitsDamageType = 0;
  std::uint8_t m_rgbTimeBasedDamage[8] = {};
  int m_bloodColor = 0;
  int m_failSchedule = SCHED_NONE;
  float m_flHungryTime = 0;
  float m_flDistTooFar = 0;
  float m_flDistLook = 0;
  int m_iTriggerCondition = 0;
  StringHandle m_iszTriggerTarget;
  Vec3 m_HackedGunPos;
  int m_scriptState = SCRIPT_PLAYING;
  // The owning sequence; saved as its entity, like a pointer, but empty once the sequence goes.
  EntityHandle m_pCine;

 protected:
  bool MoveToTargetForTask(int activity, float wait_time);
  // Starts toward the target entity with the activity: complete when already there, failed
  // without a target or a way to it.
  void StartMoveToTargetRange(int activity, float wait_time);
  // Sets the movement and the goal kind (and position, when given), then builds the route.
  bool MoveToGoal(int kind, int activity, float wait_time, const Vec3* location);
  // Completes the task when it is done, else fails it with the developer notice, if any.
  void CompleteOrFail(bool done, const char* notice = nullptr);

  SAVE_FIELDS(CBaseMonster, FIELD(m_hEnemy), FIELD(m_hTargetEnt), FIELD(m_hOldEnemy),
              POSITION_FIELD(m_vecOldEnemy), FIELD(m_flFieldOfView), TIME_FIELD(m_flWaitFinished),
              TIME_FIELD(m_flMoveWaitFinished), FIELD(m_Activity), FIELD(m_IdealActivity),
              FIELD(m_LastHitGroup), FIELD(m_MonsterState), FIELD(m_IdealMonsterState),
              FIELD(m_iTaskStatus), FIELD(m_iScheduleIndex), FIELD(m_afConditions),
              POSITION_FIELD(m_vecMoveGoal), FIELD(m_movementActivity),
              POSITION_FIELD(m_vecLastPosition), FIELD(m_iHintNode), FIELD(m_afMemory),
              FIELD(m_iMaxHealth), POSITION_FIELD(m_vecEnemyLKP), FIELD(m_cAmmoLoaded),
              FIELD(m_afCapability), TIME_FIELD(m_flNextAttack), FIELD(m_bitsDamageType),
              FIELD_AS(m_rgbTimeBasedDamage, FIELD_CHARACTER), FIELD(m_bloodColor),
              FIELD(m_failSchedule), TIME_FIELD(m_flHungryTime), FIELD(m_flDistTooFar),
              FIELD(m_flDistLook), FIELD(m_iTriggerCondition), FIELD(m_iszTriggerTarget),
              FIELD(m_HackedGunPos), FIELD(m_scriptState), FIELD(m_pCine));
};

// Module-wide: the inflictor of the killing blow while Killed runs; null at any other time. The
// damage entry of monsters owns it.
extern EntityVars* LastKillInflictor;

// A random point of the target's box, shrunk by the margin, that the looker's eye can see.
bool FindVisiblePointInBox(EntityVars* looker, EntityVars* target, Vec3* point, float margin);
