// Plats: lifts that move between a top and a bottom stop, the turning plat, and the base that
// plats, trains and track changers share (sound choices, volume and keys).
#pragma once

#include <cstdint>

#include "entity/base_toggle.h"

constexpr int SF_PLAT_TOGGLE = 0x1;

class CBasePlatTrain : public CBaseToggle {
 public:
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }
  void Blocked(CBaseEntity* other) override;

  virtual int IsToggled() { return HasSpawnFlag(SF_PLAT_TOGGLE) ? 1 : 0; }
  virtual void GoUp() {}
  virtual void GoDown() {}
  virtual void ArriveTop() {}
  virtual void ArriveBottom() {}

  std::uint8_t m_bMoveSnd = 0;
  std::uint8_t m_bStopSnd = 0;
  float m_volume = 0;

 protected:
  void PlayMovingSound();
  // Stops the moving sound and plays the stopping sound on the given channel.
  void PlayStoppingSound(int channel);
  // A volume of 0 becomes the given default; then the volume is kept to 0 to 1, what the engine
  // plays, so that a negative one is silent.
  void SettleVolume(float default_volume);

  SAVE_TABLE(CBasePlatTrain, CBaseToggle, FIELD(m_bMoveSnd), FIELD(m_bStopSnd), FIELD(m_volume));
};

class CFuncPlat : public CBasePlatTrain {
 public:
  void Spawn() override;
  void Precache() override;
  void GoUp() override;
  void GoDown() override;
  void ArriveTop() override;
  void ArriveBottom() override;

  void PlatUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void CallGoDown() { GoDown(); }
  void CallHitTop() { ArriveTop(); }
  void CallHitBottom() { ArriveBottom(); }

 protected:
  // The placement and size of the plat, its stops, speed and volume.
  void Setup();
};

class CFuncPlatRot : public CFuncPlat {
 public:
  void Spawn() override;
  void GoUp() override;
  void GoDown() override;
  void ArriveTop() override;
  void ArriveBottom() override;

  Vec3 m_end;    // angles at the top
  Vec3 m_start;  // angles at the bottom

 protected:
  void SetupRotation();
  // Turns toward the angles over the time that the present move takes.
  void RotMove(Vec3 destination);

  SAVE_TABLE(CFuncPlatRot, CFuncPlat, FIELD(m_end), FIELD(m_start));
};
