// Explosions of level entities: a scorch, a fireball, blast damage, smoke and sparks at a point.
#pragma once

#include "engine/records.h"

// Makes an "env_explosion" of the magnitude at the centre, with those angles and owner, and sets
// it off at once; without do_damage it hurts nothing.
void CreateExplosion(Vec3 centre, Vec3 angles, EntitySlot* owner, int magnitude, bool do_damage);
