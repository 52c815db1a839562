/*
 * Turns the rough hit of a box-shaped trace into the point a plain line strikes, trying the centre
 * line before the corners.
 */
#include "player/weapons/weapon_trace.h"

#include "entity/util.h"

namespace weapons {

void RefineHullHit(Vec3 source, TraceResult* trace, Vec3 mins, Vec3 maxs, EntitySlot* ignore) {
  // Twice the distance, so that the line passes the hull's end: a hull stopped at 30 units gives a
  // line of 60.
  const Vec3 hull_end = source + (trace->end_pos - source) * 2;
  TraceResult line;
  UTIL_TraceLine(source, hull_end, kTraceHitMonsters, ignore, &line);
  if (line.fraction < 1.0f) {
    *trace = line;
    return;
  }
  const Vec3* bounds[2] = {&mins, &maxs};
  float nearest = 1000000;
  for (const Vec3* x : bounds) {
    for (const Vec3* y : bounds) {
      for (const Vec3* z : bounds) {
        const Vec3 corner{x->x, y->y, z->z};
        UTIL_TraceLine(source, hull_end + corner, kTraceHitMonsters, ignore, &line);
        if (line.fraction >= 1.0f) continue;
        float distance = (line.end_pos - source).Length();
        if (distance < nearest) {
          *trace = line;
          nearest = distance;
        }
      }
    }
  }
}

}  // namespace weapons
