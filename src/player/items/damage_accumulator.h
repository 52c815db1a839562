// Damage that several hits of one attack (the pellets of a blast, the ticks of a beam) do to one
// victim, collected and applied as a single TakeDamage; and the blood and bullet-hole helpers
// that shots and melee hits use beside it.
#pragma once

#include "engine/records.h"

class CBaseEntity;

// Forgets any collected damage.
void ResetPendingDamage();
// Sets the kinds that the pending damage starts with; hits add theirs.
void SetPendingDamageType(int damage_bits);
// Applies the collected damage to its victim, when there is one. The amount stays collected:
// callers reset before the next attack.
void ApplyPendingDamage(EntityVars* inflictor, EntityVars* attacker);
// Adds a hit; a hit on another victim first applies what the previous victim collected, with the
// inflictor as the attacker. The damage bits of every hit are kept together.
void AddPendingDamage(EntityVars* inflictor, CBaseEntity* victim, float amount, int damage_bits);

// Blood sprayed at a point in the direction of the last attack.
void EmitBloodAt(Vec3 position, int blood_colour, float amount);
// The decal for damage of a type on an entity; a random bullet hole for the world (null).
int EntityDamageDecal(CBaseEntity* entity, int damage_type);
// A bullet hole (or, for melee hits and bolts, a plain damage decal) where a trace met a brush.
void GunshotDecal(TraceResult* trace, int bullet_type);
