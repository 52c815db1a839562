// Temporary declarations of the monster subsystem's blast damage and AI sounds that the grenade
// uses, until its own headers provide them. Defined in pending_combat.cpp.
#pragma once

#include "engine/records.h"

void InsertSound(int type, Vec3 origin, int volume, float duration);
void ApplyBlastDamage(Vec3 source, EntityVars* inflictor, EntityVars* attacker, float damage,
                      float radius, int class_ignored, int damage_bits);
