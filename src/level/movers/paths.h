// Route points: the path corner that trains and patrolling monsters go to, and the path track,
// a node of the doubly linked track that track trains run along.
#pragma once

#include "entity/base_entity.h"

// Spawn flags of "path_corner".
constexpr int SF_CORNER_WAIT_FOR_TRIGGER = 0x1;
constexpr int SF_CORNER_TELEPORT = 0x2;
constexpr int SF_CORNER_FIRE_ONCE = 0x4;

// A brush that runs from corner to corner puts its centre on each one.
inline Vec3 CentreOffset(const EntityVars& v) { return (v.mins + v.maxs) * 0.5f; }
// Corners that are reached at once (teleports, or corners in one place) with no wait are passed
// in one think at most this many at a time; the next ones follow a think later.
constexpr int kMaxHopsPerThink = 16;
constexpr float kHopDelay = 0.1f;  // seconds

// Spawn flags of "path_track".
constexpr int SF_PATH_DISABLED = 0x1;
constexpr int SF_PATH_FIRE_ONCE = 0x2;
constexpr int SF_PATH_ALT_REVERSE = 0x4;
constexpr int SF_PATH_DISABLE_TRAIN = 0x8;
constexpr int SF_PATH_ALT_ON = 0x8000;

class CPathTrack : public CPointEntity {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  void Activate() override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  // The path track of a slot, else null.
  static CPathTrack* FromSlot(EntitySlot* slot);
  static CPathTrack* FromEntity(CBaseEntity* entity) {
    return entity ? FromSlot(entity->Slot()) : nullptr;
  }
  // Null for a null node, or for a disabled one when disabled nodes count.
  static CPathTrack* UsableNode(CPathTrack* node, bool test_disabled);

  CPathTrack* GetNext() const;
  CPathTrack* GetPrevious() const;
  bool IsDisabled() const { return HasSpawnFlag(SF_PATH_DISABLED); }
  void SetDisabled(bool disabled);

  // Walks from position, on a segment that this node begins or ends, along the track by
  // distance (backward when negative). Writes the end point into position and returns the node
  // whose segment holds it; null at a dead end. With move set, disabled nodes end the track;
  // without it the walk passes them and runs on straight past the end.
  CPathTrack* WalkAlong(Vec3& position, float distance, bool move);
  // The node of this track horizontally nearest to the point; null for a track that never
  // ends nor comes back to this node.
  CPathTrack* NearestNode(Vec3 point);

  float m_length = 0;
  StringHandle m_altName;
  // Entities that a kill target or a level change frees: held as handles.
  EntityHandle m_pnext;
  EntityHandle m_pprevious;
  EntityHandle m_paltpath;

 private:
  void TakePrevious(CPathTrack* previous);

  SAVE_TABLE(CPathTrack, CPointEntity, FIELD(m_length), FIELD(m_altName), FIELD(m_pnext),
             FIELD(m_pprevious), FIELD(m_paltpath));
};
