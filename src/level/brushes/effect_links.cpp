// The laser calls of laser tanks; the explosion is the effects' own CreateExplosion.
#include "level/brushes/effect_links.h"

#include "level/effects/laser.h"

namespace {

// Only an "env_laser" answers; a tank whose laser name finds something else drives nothing.
CLaser* AsLaser(CBaseEntity* entity) { return dynamic_cast<CLaser*>(entity); }

}  // namespace

void TurnLaserOn(CBaseEntity* laser) {
  if (CLaser* beam = AsLaser(laser)) beam->TurnOn();
}

void TurnLaserOff(CBaseEntity* laser) {
  if (CLaser* beam = AsLaser(laser)) beam->TurnOff();
}

void FireLaserAtPoint(CBaseEntity* laser, TraceResult& trace) {
  if (CLaser* beam = AsLaser(laser)) beam->FireAtPoint(trace);
}
