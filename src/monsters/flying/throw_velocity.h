// Ballistic solvers for monsters that lob or throw: the launch velocity that carries a
// projectile from one point to another under gravity, or (0, 0, 0) when the flight would be
// blocked or is impossible.
#pragma once

#include "engine/vec3.h"

class CBaseEntity;

// A lob over a high arc whose apex stands just under what is above the middle of the way. The
// aim point wanders a little along the thrower's right and forward vectors.
Vec3 CheckTossVelocity(CBaseEntity* thrower, Vec3 from, Vec3 to, float gravity_factor);
// A throw at a given speed along a low arc.
Vec3 CheckThrowVelocity(CBaseEntity* thrower, Vec3 from, Vec3 to, float speed,
                        float gravity_factor);
