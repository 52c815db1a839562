// Damage along a beam that hurts what it strikes, shared by the lightning beams and the laser.
#pragma once

#include "engine/records.h"

class CBeam;

// Spawn flag of a damaging beam: decals where the damage meets a brush model.
constexpr int SF_BEAM_DECALS = 0x40;

// Relinks the beam to its ends and, when the trace struck an entity, gives it the beam's dmg (a
// rate per second) times the time since the beam's dmgtime, as energy-beam damage. The beam's
// dmgtime then becomes now.
void ApplyBeamDamage(CBeam& beam, TraceResult& trace);
