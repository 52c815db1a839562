// The UTIL_ family: small free functions over the engine's operations that every entity class
// uses.
#pragma once

#include "engine/engine.h"
#include "engine/records.h"

class CBaseEntity;

void UTIL_SetOrigin(EntityVars* vars, Vec3 position);
void UTIL_SetSize(EntityVars* vars, Vec3 mins, Vec3 maxs);
// Marks an entity for removal; the engine frees it after the frame.
void UTIL_MarkForRemoval(CBaseEntity* entity);
// 1 without a master, else whether the named master lets the activator through.
int UTIL_MasterAllows(StringHandle master, CBaseEntity* activator);
// Up to three numbers separated by single blanks; an empty field and missing ones read as 0.
void UTIL_ParseVector(Vec3& out, const char* text);
