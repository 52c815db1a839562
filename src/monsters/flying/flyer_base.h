// CFlyerBase: a layer over the monster base for creatures that fly or swim. They move in three
// dimensions with momentum, bank into their turns, hover when they stop, and probe ceilings,
// floors and water surfaces around them.
#pragma once

#include "monsters/base_monster.h"

constexpr int kFlyerEventWingBeat = 8;
constexpr int kFlyerEventWingSound = 9;

class CFlyerBase : public CBaseMonster {
 public:
  int TestLocalMove(Vec3 start, Vec3 end, CBaseEntity* target, float* distance) override;
  int StoppedActivity() override;
  void StopMoving() override;
  float ChangeYaw(float speed) override;
  void Killed(EntityVars* attacker, int gib_mode) override;
  void HandleAnimEvent(AnimationEvent* event) override;
  void Move(float interval) override;
  bool WaypointReached(float distance) override;
  void ExecuteMove(CBaseEntity* target, Vec3 direction, float interval) override;

  // The height above the position where it can rise no more: a ceiling, or for a swimmer the
  // water's surface.
  float CeilingZ(Vec3 position);
  // The floor below the position, or 2048 units down when there is none.
  float FloorZ(Vec3 position);
  // Whether the way from the position to the probe point crosses into other contents; fraction
  // is the part of the way before the change (0 when the monster is already where it does not
  // belong, 1 when nothing changes).
  bool ProbeZ(Vec3 position, Vec3 probe, float* fraction);

  bool Flying() const { return m_pVars->movetype == MOVETYPE_FLY; }
  bool Swimmer() const { return (m_pVars->flags & FL_SWIM) != 0; }

  Vec3 m_vecLastTravel;  // unit direction of the last move
  float m_flFlightSpeed = 0;
  float m_flStopTime = 0;
  float m_flMomentum = 0;               // weight of the previous direction in the next
  const char* m_szWingSound = nullptr;  // played on the wing-beat sound event
};
