/*
 * Groups monsters into squads whose shared state lives on the leader: the member handles, the mask
 * of attack slots in use and the last known enemy position. ReadyMonster recruits at the start;
 * afterwards the overridden monster hooks keep the squad in step. A new enemy is passed on before
 * the ideal state is computed, its position is synchronised when enemy conditions update, and a
 * schedule change gives the held slot back. Killed must free the slot before leaving, because the
 * mask can only be reached through the leader.
 */
#include "monsters/squad/squad_monster.h"

#include <cstring>

#include "monsters/squad_links.h"

namespace {

constexpr float kRecruitRadius = 1024;
constexpr float kCoverApart = 128;       // no cover this near a member
constexpr float kFireLaneWidths = 1.5f;  // a member this many widths from the aim is in the way
constexpr int kAlienMonsterClass = 7;
constexpr int kGruntGunGroup = 1;

}  // namespace

CSquadMonster* CSquadMonster::Leader() {
  CSquadMonster* leader = m_hSquadLeader.As<CSquadMonster>();
  return leader ? leader : this;
}

// Goes through the leader, so each member sees the same places in the same order. The index must
// be 0 to kMaxSquadMembers; 3, for example, reads m_hSquadMember[2].
CSquadMonster* CSquadMonster::Member(int index) {
  CSquadMonster* leader = Leader();
  if (index == 0) return leader;
  return leader->m_hSquadMember[index - 1].As<CSquadMonster>();
}

// Called on the leader. It takes the first empty place and sets the back link, so the two handles
// agree; false means that no place was empty and leaves the monster untouched.
bool CSquadMonster::AddMember(CSquadMonster* monster) {
  for (EntityHandle& member : m_hSquadMember) {
    if (!member) {
      member = monster;
      monster->m_hSquadLeader = this;
      return true;
    }
  }
  return false;
}

void CSquadMonster::RemoveMember(CSquadMonster* monster) {
  // A leader that leaves dissolves the squad: each member's back link is cleared before its place,
  // which is the only way to reach it.
  if (monster == this) {
    for (EntityHandle& member : m_hSquadMember) {
      if (CSquadMonster* other = member.As<CSquadMonster>()) other->m_hSquadLeader.Clear();
      member.Clear();
    }
  } else {
    for (EntityHandle& member : m_hSquadMember) {
      if (member == monster) member.Clear();
    }
  }
  monster->m_hSquadLeader.Clear();
}

int CSquadMonster::MemberCount() {
  if (!InSquad()) return 0;
  int count = 0;
  for (int i = 0; i <= kMaxSquadMembers; ++i) count += Member(i) != nullptr;
  return count;
}

// A recruiter with a netname takes monsters of the same name at any distance; one without searches
// the radius. Places run out through AddMember, while maximum is only tested for being at least 2.
int CSquadMonster::SquadRecruit(float radius, int maximum) {
  if (InSquad() || maximum < 2) return 0;
  m_hSquadLeader = this;
  int size = 1;
  if (m_pVars->netname) {
    const char* name = Text(m_pVars->netname);
    for (CBaseEntity* entity = UTIL_NextEntityByKey(nullptr, "netname", name); entity;
         entity = UTIL_NextEntityByKey(entity, "netname", name)) {
      CSquadMonster* recruit = entity->GetSquadMonsterPointer();
      if (!recruit || recruit == this || recruit->InSquad() ||
          recruit->RelationshipClass() != RelationshipClass()) {
        continue;
      }
      if (!AddMember(recruit)) break;
      ++size;
    }
  } else {
    for (CBaseEntity* entity = UTIL_NextEntityInRadius(nullptr, m_pVars->origin, radius); entity;
         entity = UTIL_NextEntityInRadius(entity, m_pVars->origin, radius)) {
      CSquadMonster* recruit = entity->GetSquadMonsterPointer();
      // Named monsters are passed over here, which leaves them to the leader of their own group.
      if (!recruit || recruit == this || !recruit->IsAlive() || recruit->Cine() ||
          recruit->InSquad() || recruit->RelationshipClass() != RelationshipClass() ||
          recruit->m_pVars->netname) {
        continue;
      }
      // This class recruits only monsters of the same entity class; others need just an equal
      // relationship class.
      if (RelationshipClass() == kAlienMonsterClass &&
          std::strcmp(recruit->ClassName(), ClassName()) != 0) {
        continue;
      }
      TraceResult trace;
      // Monsters don't block this trace, so only other obstacles between the two pairs of eyes
      // prevent recruiting.
      UTIL_TraceLine(EyePosition(), recruit->EyePosition(), kTraceIgnoreMonsters, Slot(), &trace);
      if (trace.fraction != 1.0f) continue;
      if (!AddMember(recruit)) break;
      ++size;
    }
  }
  // Nobody joined: no squad of one.
  if (size == 1) m_hSquadLeader.Clear();
  return size;
}

bool CSquadMonster::OccupySlot(int wanted_slots) {
  if (!InSquad()) return true;
  // Members with different enemies need not take turns, so this slot is given without being marked
  // in the leader's mask.
  if (EnemiesDiffer()) {
    m_iMySlot = kSquadSlotSplit;
    return true;
  }
  CSquadMonster* leader = Leader();
  if (wanted_slots == leader->m_afSlotsInUse) return false;
  // Takes the lowest wanted bit that is free. With 0x3 wanted and 0x1 in use, bit 0 is skipped,
  // 0x2 is granted and the mask becomes 0x3.
  for (int i = 0; i < kSquadSlotCount; ++i) {
    int slot = 1 << i;
    if ((wanted_slots & slot) && !(leader->m_afSlotsInUse & slot)) {
      leader->m_afSlotsInUse |= slot;
      m_iMySlot = slot;
      return true;
    }
  }
  return false;
}

void CSquadMonster::FreeSlot() {
  if (m_iMySlot && InSquad()) Leader()->m_afSlotsInUse &= ~m_iMySlot;
  m_iMySlot = 0;
}

void CSquadMonster::SquadMakeEnemy(CBaseEntity* enemy) {
  if (!InSquad()) return;
  if (!enemy) {
    g_engine.ConsoleMessage(kConsoleNotice, "ERROR: SquadMakeEnemy() - pEnemy is NULL!\n");
    return;
  }
  for (int i = 0; i <= kMaxSquadMembers; ++i) {
    CSquadMonster* member = Member(i);
    // A member that can see its own enemy keeps it. The others store their old enemy and its
    // position in memory before both are overwritten.
    if (!member || member->m_hEnemy == enemy || member->HasConditions(COND_ENEMY_IN_SIGHT)) {
      continue;
    }
    if (CBaseEntity* old = member->m_hEnemy.Get())
      member->RememberEnemy(old, member->m_vecEnemyLKP);
    member->m_hEnemy = enemy;
    member->m_vecEnemyLKP = enemy->m_pVars->origin;
    member->SetConditions(COND_ENEMY_CHANGED);
  }
}

void CSquadMonster::ShareEnemyPosition() { Leader()->m_vecEnemyLKP = m_vecEnemyLKP; }

void CSquadMonster::TakeSharedEnemyPosition() { m_vecEnemyLKP = Leader()->m_vecEnemyLKP; }

bool CSquadMonster::EnemiesDiffer() {
  if (!InSquad()) return false;
  CBaseEntity* leaders = Leader()->m_hEnemy.Get();
  for (int i = 0; i <= kMaxSquadMembers; ++i) {
    CSquadMonster* member = Member(i);
    CBaseEntity* theirs = member ? member->m_hEnemy.Get() : nullptr;
    // Members without an enemy don't count, but a member with one differs from a leader that has
    // none.
    if (theirs && theirs != leaders) return true;
  }
  return false;
}

bool CSquadMonster::MemberNear(Vec3 position, float distance) {
  for (int i = 0; i <= kMaxSquadMembers; ++i) {
    CSquadMonster* member = Member(i);
    if (member && (position - member->m_pVars->origin).Length2D() <= distance) return true;
  }
  return false;
}

bool CSquadMonster::LineOfFireClear() {
  if (!InSquad()) return true;
  CBaseEntity* enemy = m_hEnemy.Get();
  if (!enemy) return false;
  // Fills the global basis vectors, which are copied or used below before another call can replace
  // them.
  UTIL_ComputeBasisVectors(UTIL_AnglesOfVector(enemy->Center() - m_pVars->origin));
  Vec3 origin = m_pVars->origin;
  Vec3 right = g_globals->right;
  // The lane reaches this far to each side: a monster 32 units wide gets 48 left and 48 right. It
  // has no far end, so a member behind the enemy also blocks the shot.
  Vec3 lane = right * (kFireLaneWidths * m_pVars->size.x);
  HalfSpace back;
  HalfSpace left;
  HalfSpace right_side;
  back.Set(g_globals->forward, origin);
  left.Set(right, origin - lane);
  right_side.Set(-right, origin + lane);
  for (int i = 0; i <= kMaxSquadMembers; ++i) {
    CSquadMonster* member = Member(i);
    if (!member || member == this) continue;
    Vec3 at = member->m_pVars->origin;
    if (back.Contains(at) && left.Contains(at) && right_side.Contains(at)) return false;
  }
  return true;
}

void CSquadMonster::ReadyMonster() {
  CBaseMonster::ReadyMonster();
  // The first monster ready recruits the others, which then stop here because they are already in
  // a squad.
  if (!(m_afCapability & kCapabilitySquad) || InSquad()) return;
  // A named group waits for its designated leader to recruit it.
  if (m_pVars->netname && !HasSpawnFlag(SF_SQUADMONSTER_LEADER)) return;
  int size = SquadRecruit(kRecruitRadius, kMaxSquadMembers);
  if (size) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Squad of %d %s formed\n", size, ClassName());
  }
  // SquadRecruit also returns 1 when nobody joined, so membership is tested separately.
  if (InSquad() && IsLeader() && std::strcmp(ClassName(), "monster_human_grunt") == 0) {
    SetBodyGroupValue(kGruntGunGroup, 1);
    m_pVars->skin = 0;
  }
}

void CSquadMonster::Killed(EntityVars* attacker, int gib_mode) {
  FreeSlot();
  if (InSquad()) Leader()->RemoveMember(this);
  CBaseMonster::Killed(attacker, gib_mode);
}

// A slot lasts no longer than the schedule it was taken for, which lets another member attack
// next.
void CSquadMonster::OnScheduleChange() {
  FreeSlot();
  CBaseMonster::OnScheduleChange();
}

bool CSquadMonster::UpdateEnemyConditions(CBaseEntity* enemy) {
  bool updated = CBaseMonster::UpdateEnemyConditions(enemy);
  // The leader's position serves as the common copy: a member whose update succeeded writes it,
  // the others read it. Members fighting another enemy stay out, or they would mix up two
  // positions.
  if (InSquad() && enemy && enemy == Leader()->m_hEnemy.Get()) {
    if (updated) {
      ShareEnemyPosition();
    } else {
      TakeSharedEnemyPosition();
    }
  }
  return updated;
}

int CSquadMonster::ComputeIdealState() {
  bool calm = m_MonsterState == MONSTERSTATE_IDLE || m_MonsterState == MONSTERSTATE_ALERT;
  // Only a calm monster spreads its new enemy. SquadMakeEnemy skips members that already have this
  // enemy, so the news does not circulate endlessly.
  if (calm && HasConditions(COND_ENEMY_CHANGED) && InSquad()) SquadMakeEnemy(m_hEnemy.Get());
  return CBaseMonster::ComputeIdealState();
}

bool CSquadMonster::IsValidCover(Vec3 position) {
  return !InSquad() || !MemberNear(position, kCoverApart);
}

const Schedule* CSquadMonster::GetScheduleOfType(int type) {
  if (type == SCHED_CHASE_ENEMY_FAILED) return ScheduleFromName("tlChaseEnemyFailed");
  return CBaseMonster::GetScheduleOfType(type);
}

bool SquadReportInSquad(CSquadMonster* member) { return member->InSquad(); }
bool SquadReportIsLeader(CSquadMonster* member) { return member->IsLeader(); }
