// The laser ("env_laser"): a beam from its own origin to a named target, re-aimed ten times a
// second, with an optional glow sprite where it ends and optional damage along it. Laser tanks
// drive one through TurnOn, TurnOff and FireAtPoint, setting its origin and dmgtime themselves.
#pragma once

#include "entity/beam.h"

class CLaser : public CBeam {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  bool IsOn() const { return (m_pVars->effects & kEffectNoDraw) == 0; }
  void TurnOn();
  void TurnOff();
  // Ends the beam at the trace's end, moves the end sprite there and hurts what the trace struck.
  void FireAtPoint(TraceResult& trace);
  void StrikeThink();

  EntityHandle m_pSprite;  // the end sprite, or none
  StringHandle m_iszSpriteName;
  Vec3 m_firePosition;  // where the target was last seen

  SAVE_TABLE(CLaser, CBeam, FIELD(m_pSprite), FIELD(m_iszSpriteName),
             POSITION_FIELD(m_firePosition));
};
