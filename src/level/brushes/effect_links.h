// The calls of breakables and tanks into the level's effects: the explosion and the laser.
#pragma once

#include "engine/records.h"

class CBaseEntity;

// Makes an "env_explosion" of the magnitude at the centre and sets it off at once; without
// damage it only shows.
void CreateExplosion(Vec3 centre, Vec3 angles, EntitySlot* owner, int magnitude, bool damage);

// A laser tank drives its "env_laser" through these.
void TurnLaserOn(CBaseEntity* laser);
void TurnLaserOff(CBaseEntity* laser);
void FireLaserAtPoint(CBaseEntity* laser, TraceResult& trace);
