// The AI sound list that monsters hear: a fixed pool of records that game code inserts where
// something noteworthy happens (gunfire, explosions, footsteps, corpses, gibs), linked into a free
// list and an active list and expired by the one "soundent" entity of the map.
#pragma once

#include <cstdint>

#include "entity/base_entity.h"

// Sound types (CSound::m_iTypeBits).
constexpr int bits_SOUND_COMBAT = 0x1;
constexpr int bits_SOUND_WORLD = 0x2;
constexpr int bits_SOUND_PLAYER = 0x4;
constexpr int bits_SOUND_CARCASS = 0x8;
constexpr int bits_SOUND_MEAT = 0x10;
constexpr int bits_SOUND_DANGER = 0x20;
constexpr int bits_SOUND_GARBAGE = 0x40;
constexpr int bits_SOUND_ALL = 0x7f;
constexpr int kSoundTypes =
    bits_SOUND_COMBAT | bits_SOUND_WORLD | bits_SOUND_PLAYER | bits_SOUND_DANGER;
constexpr int kScentTypes = bits_SOUND_CARCASS | bits_SOUND_MEAT | bits_SOUND_GARBAGE;
constexpr int kFoodTypes = bits_SOUND_CARCASS | bits_SOUND_MEAT;

constexpr int kSoundListSize = 64;
constexpr int kSoundListEnd = -1;
constexpr float kSoundNeverExpires = -1;

// Kinds of CSoundEnt::ListCount.
constexpr int SOUNDLISTTYPE_FREE = 1;
constexpr int SOUNDLISTTYPE_ACTIVE = 2;

// One record of the pool (32 bytes).
class CSound {
 public:
  void Clear();
  // Empties the record but keeps its expiry and its links: a client's reserved record stays
  // on the active list for the whole map.
  void Reset();
  bool IsSound() const { return (m_iTypeBits & kSoundTypes) != 0; }
  bool IsScent() const { return (m_iTypeBits & kScentTypes) != 0; }

  Vec3 m_vecPosition;
  std::int32_t m_iTypeBits = 0;
  std::int32_t m_iRadius = 0;  // units within which it is heard
  float m_flExpiry = 0;        // game time; -1 never
  std::int32_t m_iNextIndex = kSoundListEnd;
  std::int32_t m_iNextHeard = kSoundListEnd;  // next record of one monster's audible list
};
static_assert(sizeof(CSound) == 32);

class CSoundEnt : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override {}
  void Think() override;
  int Capabilities() override { return CAP_DONT_SAVE; }

  void Initialize();
  int AllocSound();
  void FreeSound(int index, int previous);
  int ListCount(int kind);

  static int ActiveList();
  static int FreeList();
  static int ClientRecordIndex(CBaseEntity* client);

  int m_iFreeHead = 0;
  int m_iActiveHead = kSoundListEnd;
  int m_cLastActive = 0;
  bool m_fReport = false;
  CSound m_records[kSoundListSize];
};

// The map's sound list, or null before the world has made it.
CSoundEnt* SoundList();

void InsertSound(int type, Vec3 origin, int volume, float duration);
int AllocSound();
CSound* SoundPointerForIndex(int index);
