// Traces that more than one weapon makes.
#pragma once

#include "engine/records.h"

namespace weapons {

// Moves a hull trace's hit to where a line from the source meets the struck surface: the line
// to twice the hull's end, else the nearest of the lines to the eight corners of the box around
// that point. The trace is left as it was when no line hits.
void RefineHullHit(Vec3 source, TraceResult* trace, Vec3 mins, Vec3 maxs, EntitySlot* ignore);

}  // namespace weapons
