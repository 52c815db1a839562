// Temporary definitions of the effects that breakables and tanks call, until the level's
// effects provide them: the explosion through its map class, and a laser that does nothing.
#include "engine/entries.h"
#include "entity/base_entity.h"
#include "entity/util.h"
#include "level/brushes/effect_links.h"

void CreateExplosion(Vec3 centre, Vec3 angles, EntitySlot* owner, int magnitude, bool damage) {
  constexpr int kNoDamage = 0x1;
  EntitySlot* slot = g_engine.CreateNamedEntity(LiteralHandle("env_explosion"));
  if (!slot || g_engine.OffsetOfEntity(slot) == 0) return;
  CBaseEntity* explosion = CBaseEntity::Instance(slot);
  if (!explosion) return;
  explosion->m_pVars->origin = centre;
  explosion->m_pVars->angles = angles;
  explosion->m_pVars->owner = owner;
  KeyValueRecord key{};
  key.class_name = explosion->ClassName();
  key.key = "iMagnitude";
  key.value = UTIL_FormatStatic("%3d", magnitude);
  explosion->KeyValue(key);
  if (!damage) explosion->m_pVars->spawnflags |= kNoDamage;
  HandleSpawn(slot);
  if (CBaseEntity* spawned = CBaseEntity::Instance(slot)) {
    spawned->Use(nullptr, nullptr, USE_TYPE_TOGGLE, 0);
  }
}

void TurnLaserOn(CBaseEntity*) {}
void TurnLaserOff(CBaseEntity*) {}
void FireLaserAtPoint(CBaseEntity*, TraceResult&) {}
