// CSquadMonster: a monster that forms a squad when it starts, one leader and up to four members
// that share their enemy and its last known position, hand out attack slots so that only some
// attack at once, keep out of each other's line of fire and do not take cover side by side.
#pragma once

#include "monsters/base_monster.h"

constexpr int kCapabilitySquad = 0x8;         // m_afCapability: forms squads
constexpr int SF_SQUADMONSTER_LEADER = 0x20;  // the designated leader of a "netname" group
constexpr int kMaxSquadMembers = 4;           // besides the leader
constexpr int kSquadSlotCount = 11;           // slot bits 0x1 to 0x400
constexpr int kSquadSlotSplit = 0x400;        // also given whenever members fight apart

// A half of space: the side of a plane that its normal points into.
struct HalfSpace {
  Vec3 normal;
  float distance = 0;
  bool set = false;

  void Set(Vec3 plane_normal, Vec3 point) {
    normal = plane_normal;
    distance = DotProduct(plane_normal, point);
    set = true;
  }
  bool Contains(Vec3 point) const { return set && DotProduct(normal, point) - distance >= 0; }
};

class CSquadMonster : public CBaseMonster {
 public:
  CSquadMonster* GetSquadMonsterPointer() override { return this; }
  void Killed(EntityVars* attacker, int gib_mode) override;
  void ReadyMonster() override;
  void OnScheduleChange() override;
  bool UpdateEnemyConditions(CBaseEntity* enemy) override;
  int ComputeIdealState() override;
  bool IsValidCover(Vec3 position) override;
  const Schedule* GetScheduleOfType(int type) override;

  // The squad's size with the recruiter, 0 when it could not recruit.
  int SquadRecruit(float radius, int maximum);
  bool AddMember(CSquadMonster* monster);
  void RemoveMember(CSquadMonster* monster);
  int MemberCount();
  bool OccupySlot(int wanted_slots);
  void FreeSlot();
  void SquadMakeEnemy(CBaseEntity* enemy);
  void ShareEnemyPosition();
  void TakeSharedEnemyPosition();
  bool EnemiesDiffer();
  bool MemberNear(Vec3 position, float distance);
  bool LineOfFireClear();

  bool InSquad() const { return bool(m_hSquadLeader); }
  bool IsLeader() { return Leader() == this; }
  // The leader, or this monster when its leader is gone.
  CSquadMonster* Leader();
  // One of the five: 0 the leader, 1 to 4 the leader's members; null for an empty place.
  CSquadMonster* Member(int index);

  EntityHandle m_hSquadLeader;                    // on the leader, itself; empty outside a squad
  EntityHandle m_hSquadMember[kMaxSquadMembers];  // on the leader only
  int m_afSlotsInUse = 0;                         // on the leader; not saved
  float m_flLastEnemySightTime = 0;
  int m_fEnemyEluded = 0;
  int m_iMySlot = 0;  // the slot bit held, 0 for none

  SAVE_TABLE(CSquadMonster, CBaseMonster, FIELD(m_hSquadLeader), FIELD(m_hSquadMember),
             TIME_FIELD(m_flLastEnemySightTime), BOOL_FIELD(m_fEnemyEluded), FIELD(m_iMySlot));
};
