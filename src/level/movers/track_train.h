// The track train, a vehicle that runs along a track of path tracks and that players drive
// from its control volume, and the brush that marks out that volume.
#pragma once

#include <cstdint>

#include "entity/base_entity.h"

class CPathTrack;

constexpr int SF_TRACKTRAIN_NOPITCH = 0x1;
constexpr int SF_TRACKTRAIN_NOCONTROL = 0x2;
constexpr int SF_TRACKTRAIN_FORWARDONLY = 0x4;
constexpr int SF_TRACKTRAIN_PASSABLE = 0x8;

class CFuncTrackTrain : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return CAP_DIRECTIONAL_USE; }
  int IsControlVolumeFor(EntityVars* player) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void Blocked(CBaseEntity* other) override;
  void ResetAfterTransition() override;

  void Find();
  void Next();
  void DeadEnd();
  void NearestPath();

  // The train of a slot, else null.
  static CFuncTrackTrain* FromSlot(EntitySlot* slot);
  void SetControlVolume(EntityVars* controls);

  CPathTrack* Path() const;
  void SetPath(CPathTrack* node);
  void StopSound();

  EntityHandle m_ppath;  // the node whose segment the train is on
  float m_length = 0;    // wheelbase: how far ahead the heading is taken
  float m_height = 0;    // units of the origin above the track
  float m_speed = 0;     // top speed, units per second
  float m_dir = 0;
  float m_startSpeed = 0;
  Vec3 m_controlMins;
  Vec3 m_controlMaxs;
  int m_soundPlaying = 0;
  int m_sounds = 0;
  float m_flVolume = 0;
  float m_flBank = 0;  // degrees of bank in curves
  float m_oldSpeed = 0;
  std::uint16_t m_usAdjustPitch = 0;

 private:
  // Sets the think and its time; the engine runs the moving drive step every frame.
  template <auto Member>
  void ScheduleThink(float time, bool always);
  void UpdateSound();
  // The point distance along the track from the origin at track height, raised to train height.
  CPathTrack* LookAlong(Vec3& point, float distance, bool move);

  SAVE_TABLE(CFuncTrackTrain, CBaseEntity, FIELD(m_ppath), FIELD(m_length), FIELD(m_height),
             FIELD(m_speed), FIELD(m_dir), FIELD(m_startSpeed), FIELD(m_controlMins),
             FIELD(m_controlMaxs), FIELD(m_sounds), FIELD(m_flVolume), FIELD(m_flBank),
             FIELD(m_oldSpeed));
};
