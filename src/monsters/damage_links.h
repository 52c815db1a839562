// The calls from combat into the weapon code's shared damage pieces: the accumulator that turns
// many hits of one attack into one damage call, blood at a point, and bullet-hole decals.
#pragma once

#include "engine/records.h"

class CBaseEntity;

void ResetPendingDamage();
void SetPendingDamageType(int damage_bits);
void ApplyPendingDamage(EntityVars* inflictor, EntityVars* attacker);
void AddPendingDamage(EntityVars* inflictor, CBaseEntity* victim, float amount, int damage_bits);
void EmitBloodAt(Vec3 position, int blood_colour, float amount);
void GunshotDecal(TraceResult* trace, int bullet_type);
