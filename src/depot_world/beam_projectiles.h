// The invisible projectiles of the beam weapons. Each flies straight at 2000 units a second,
// leaves a coloured trail, and on touching anything passes the touch on with itself as the
// toucher; the depot objects tell the three kinds apart by IsExpandBeam and IsLongBeam.
#pragma once

#include "entity/util.h"
#include "player/items/grenade.h"

class CBeamProjectile : public CGrenade {
 public:
  void Precache() override;
  int Capabilities() override { return CAP_DONT_SAVE; }
  // Never saved: one that an engine brings back from a save goes at once.
  int Restore(CSaveReader& /*reader*/) override {
    UTIL_MarkForRemoval(this);
    return 0;
  }

  void Trail();
  void Hit(CBaseEntity* other);

  int m_iTrail = 0;  // the trail sprite's model index

 protected:
  struct Kind {
    const char* classname;
    Vec3 mins, maxs;
    int red, green, blue;
    float damage;
  };
  void SpawnAs(const Kind& kind);

 private:
  Kind m_kind{};
  bool m_fInHit = false;  // a touch is being passed on: two beams that meet touch once
};

// The short beam shows a name.
class CShortBeam : public CBeamProjectile {
 public:
  void Spawn() override;
  static CShortBeam* Shoot(Vec3 origin, Vec3 angles, CBaseEntity* owner);
};

// The long beam asks for a description.
class CLongBeam : public CBeamProjectile {
 public:
  void Spawn() override;
  int IsLongBeam() override { return 1; }
  static CLongBeam* Shoot(Vec3 origin, Vec3 angles, CBaseEntity* owner);
};

// The expand beam expands what it hits.
class CExpandBeam : public CBeamProjectile {
 public:
  void Spawn() override;
  int IsExpandBeam() override { return 1; }
  static CExpandBeam* Shoot(Vec3 origin, Vec3 angles, CBaseEntity* owner);
};
