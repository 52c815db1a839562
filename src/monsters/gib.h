// CGib: a piece of a burst creature that bounces, bleeds on what it hits, comes to rest, smells
// of meat for a while and fades. Gibs are never saved.
#pragma once

#include "entity/base_entity.h"

class CGib : public CBaseEntity {
 public:
  int Capabilities() override { return CAP_DONT_SAVE; }

  void Spawn(const char* model);
  void WaitTillLand();
  void BounceGibTouch(CBaseEntity* other);
  void StickyGibTouch(CBaseEntity* other);
  void ClampVelocity();

  static void ThrowHeadGib(CBaseEntity* victim);
  static void ThrowRandomGibs(CBaseEntity* victim, int count, bool human);
  static void SpawnStickyGibs(CBaseEntity* victim, Vec3 origin, int count);

  int m_bloodColor = -1;
  int m_cBloodDecals = 0;
  int m_material = 0;
  float m_lifeTime = 0;  // seconds at rest before it fades
};
