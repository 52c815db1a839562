// CBaseToggle: the base of movers. It keeps a mover's positions, angles and timing, and moves it
// linearly or angularly to a destination at a speed, calling a move-done member on arrival.
#pragma once

#include "entity/base_animating.h"

// Spawn flags that turn a mover's axis from y to z or x.
constexpr int SF_MOVE_AXIS_Z = 0x40;
constexpr int SF_MOVE_AXIS_X = 0x80;

class CBaseToggle : public CBaseAnimating {
 public:
  void KeyValue(KeyValueRecord& key) override;
  int GetToggleState() override { return m_toggle_state; }
  float GetDelay() override { return m_flWait; }

  // Moves to the destination at speed units per second; at once when already there.
  void LinearMove(Vec3 destination, float speed);
  void LinearMoveDone();
  // Turns to the destination angles at speed degrees per second; at once when already there.
  void AngularMove(Vec3 destination, float speed);
  void AngularMoveDone();

  // The member called when a move ends (saved: it must be exported like a think).
  template <auto Member>
  void SetMoveDone() {
    m_pfnCallWhenMoveDone = behaviour::Saved<Member>();
  }

  // movedir of the axis that the spawn flags choose.
  static void AxisDir(EntityVars* vars);
  // a - b on the axis that the spawn flags choose.
  static float AxisDelta(int spawnflags, Vec3 a, Vec3 b);

  int m_toggle_state = 0;
  float m_flActivateFinished = 0;
  float m_flMoveDistance = 0;
  float m_flWait = 0;
  float m_flLip = 0;
  float m_flTWidth = 0;
  float m_flTLength = 0;
  Vec3 m_vecPosition1;
  Vec3 m_vecPosition2;
  Vec3 m_vecAngle1;
  Vec3 m_vecAngle2;
  int m_cTriggersLeft = 0;
  float m_flHeight = 0;
  EntityHandle m_hActivator;
  ThinkFn m_pfnCallWhenMoveDone = nullptr;
  Vec3 m_vecFinalDest;
  Vec3 m_vecFinalAngle;
  int m_bitsDamageInflict = 0;
  StringHandle m_sMaster;

  SAVE_TABLE(CBaseToggle, CBaseAnimating, FIELD(m_toggle_state), TIME_FIELD(m_flActivateFinished),
             FIELD(m_flMoveDistance), FIELD(m_flWait), FIELD(m_flLip), FIELD(m_flTWidth),
             FIELD(m_flTLength), POSITION_FIELD(m_vecPosition1), POSITION_FIELD(m_vecPosition2),
             FIELD(m_vecAngle1), FIELD(m_vecAngle2), FIELD(m_cTriggersLeft), FIELD(m_flHeight),
             FIELD(m_hActivator), FIELD(m_pfnCallWhenMoveDone), POSITION_FIELD(m_vecFinalDest),
             FIELD(m_vecFinalAngle), FIELD(m_sMaster), FIELD(m_bitsDamageInflict));
};

// A mover's movedir from its angles: (0, -1, 0) is up, (0, -2, 0) down, any other the forward
// vector of the angles. The angles are cleared.
void SetMoveDirFromAngles(EntityVars* vars);
