// How a taken pickup (item, ammunition or weapon) waits unseen at its spot and shows itself again
// under rules that bring pickups back.
#pragma once

#include "engine/vec3.h"

class CBaseEntity;

// Makes the pickup invisible and untouchable at the spot where it will come back.
void HidePickupAt(CBaseEntity* pickup, Vec3 spot);
// A hidden pickup shows itself again with a flash and a chime; a visible one is left alone.
void ShowHiddenPickup(CBaseEntity* pickup);
