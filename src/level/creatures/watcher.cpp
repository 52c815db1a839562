// The watcher: an invulnerable figure for scripted scenes. While it waits it turns its head
// toward whoever it last spoke to in a scripted sentence, for as long as the sentence lasts, and
// otherwise toward the player.
#include "entity/factory.h"
#include "monsters/base_monster.h"
#include "monsters/damage_links.h"

namespace {

constexpr const char* kModel = "models/watcher.mdl";
constexpr float kYawSpeed = 90;
constexpr float kHealth = 100;
constexpr float kBadDamage = 20;  // a hit of this much or more counts as a bad one
constexpr int kHeadController = 0;
constexpr int kLookAtPlayerSequence = 0;  // the only sequence in which it looks at the player

class CWatcher : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override { g_engine.PrecacheModel(kModel); }
  int RelationshipClass() override { return CLASS_NONE; }
  void UpdateYawSpeed() override { m_pVars->yaw_speed = kYawSpeed; }
  int SoundMask() override { return 0; }
  void StartTask(const Task* task) override;
  void RunTask(const Task* task) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction, TraceResult* trace,
                    int damage_type) override;
  void PlayScriptedSentence(const char* name, float duration, float volume, float attenuation,
                            bool concurrent, CBaseEntity* listener) override;

 private:
  void LookAt(CBaseEntity* target);

  EntityHandle m_hPlayer;  // not saved: found again when it next waits
  EntityHandle m_hTalkTarget;
  float m_flTalkTime = 0;

  SAVE_TABLE(CWatcher, CBaseMonster, FIELD(m_hTalkTarget), TIME_FIELD(m_flTalkTime));
};

void CWatcher::Spawn() {
  Precache();
  EntityVars& v = *m_pVars;
  g_engine.SetModel(Slot(), kModel);
  UTIL_SetSize(m_pVars, {-16, -16, 0}, {16, 16, 72});
  v.solid = SOLID_SLIDEBOX;
  v.movetype = MOVETYPE_STEP;
  m_bloodColor = kDontBleed;
  v.health = kHealth;
  m_flFieldOfView = 0.5f;
  m_MonsterState = MONSTERSTATE_NONE;
  MonsterInit();
}

void CWatcher::StartTask(const Task* task) {
  if (task->number == TASK_WAIT && !m_hPlayer) {
    m_hPlayer = UTIL_NextEntityByClass(nullptr, "player");
  }
  CBaseMonster::StartTask(task);
}

void CWatcher::RunTask(const Task* task) {
  if (task->number == TASK_WAIT) {
    CBaseEntity* listener = m_hTalkTarget.Get();
    CBaseEntity* player = m_hPlayer.Get();
    if (m_flTalkTime > g_globals->time && listener) {
      LookAt(listener);
    } else if (player && m_pVars->sequence == kLookAtPlayerSequence) {
      LookAt(player);
    } else {
      SetControllerValue(kHeadController, 0);
    }
  } else {
    SetControllerValue(kHeadController, 0);
  }
  CBaseMonster::RunTask(task);
}

void CWatcher::LookAt(CBaseEntity* target) {
  float yaw = VecToYawOrCurrent(target->m_pVars->origin - m_pVars->origin) - m_pVars->angles.y;
  if (yaw > 180) yaw -= 360;
  if (yaw < -180) yaw += 360;
  SetControllerValue(kHeadController, yaw);
}

int CWatcher::TakeDamage(EntityVars*, EntityVars*, float damage, int) {
  // It never dies, but a script waiting for it to be hurt below half its health still fires.
  m_pVars->health = m_pVars->max_health / 2;
  if (damage > 0) SetConditions(COND_DAMAGED);
  if (damage >= kBadDamage) SetConditions(COND_BADLY_DAMAGED);
  return 1;
}

void CWatcher::TakeTraceHit(EntityVars* attacker, float damage, Vec3, TraceResult* trace,
                            int damage_type) {
  UTIL_Ricochet(trace->end_pos, 1);
  AddPendingDamage(attacker, this, damage, damage_type);
}

void CWatcher::PlayScriptedSentence(const char* name, float duration, float volume,
                                    float attenuation, bool concurrent, CBaseEntity* listener) {
  CBaseMonster::PlayScriptedSentence(name, duration, volume, attenuation, concurrent, listener);
  m_flTalkTime = g_globals->time + duration;
  m_hTalkTarget = listener;
}

}  // namespace

ENTITY_FACTORY(monster_watcher, CWatcher)
