// The fire-and-remove entity that a level change leaves for the next level.
#pragma once

#include "engine/records.h"

class CBaseEntity;

// Makes and spawns a "fireanddie" at the point that fires the target once the next level has
// started, after the delay (seconds); null when no entity could be made.
CBaseEntity* CreateFireAndRemove(StringHandle target, float delay, Vec3 origin);
