/*
 * Keeps a fixed pool of sound and scent records, each on either the free or the active list, both
 * linked by index through m_iNextIndex. InsertSound moves a record to the active list and gives it
 * an expiry time, and Think moves it back once that has passed. Monsters walk the active list
 * through ActiveList and SoundPointerForIndex. The pool lives in one entity held by handle, so the
 * free functions look it up on each call and do nothing, or return null or kSoundListEnd, while
 * there is none.
 */
#include "monsters/sound_list.h"

#include "entity/factory.h"
#include "entity/sound_list_hooks.h"

namespace {

constexpr float kExpireInterval = 0.3f;  // seconds between expiry passes
constexpr float kFirstThink = 1.0f;

// Owned by the world: made when it precaches, gone with the map (the entity is never saved).
EntityHandle g_soundList;

}  // namespace

// Cuts both links, so it suits a record that is not in use on a list. Reset leaves the links and
// the expiry alone, and the record keeps its place.
void CSound::Clear() {
  m_vecPosition = {};
  m_iTypeBits = 0;
  m_iRadius = 0;
  m_flExpiry = 0;
  m_iNextIndex = kSoundListEnd;
  m_iNextHeard = kSoundListEnd;
}

void CSound::Reset() {
  m_vecPosition = {};
  m_iTypeBits = 0;
  m_iRadius = 0;
}

CSoundEnt* SoundList() { return g_soundList.As<CSoundEnt>(); }

bool CreateSoundEntityList() {
  auto* list = static_cast<CSoundEnt*>(CBaseEntity::Create("soundent", Vec3{}, Vec3{}));
  if (!list) {
    g_soundList.Clear();
    return false;
  }
  list->m_pVars->classname = LiteralHandle("soundent");
  g_soundList.Set(list);
  return true;
}

void CSoundEnt::Spawn() {
  m_pVars->solid = SOLID_NOT;
  g_soundList.Set(this);
  Initialize();
  m_pVars->nextthink = g_globals->time + kFirstThink;
}

void CSoundEnt::Initialize() {
  m_iFreeHead = 0;
  m_iActiveHead = kSoundListEnd;
  m_cLastActive = 0;
  for (int i = 0; i < kSoundListSize; ++i) {
    m_records[i].Clear();
    m_records[i].m_iNextIndex = i + 1;
  }
  m_records[kSoundListSize - 1].m_iNextIndex = kSoundListEnd;

  // Client n owns record n - 1: the free list starts at 0 and is taken in order.
  for (int client = 1; client <= g_globals->max_clients; ++client) {
    // With max_clients at 4 this takes records 0 to 3, leaving 4 as the free head and 3 as the
    // active head.
    int index = AllocSound();
    if (index == kSoundListEnd) {
      g_engine.ConsoleMessage(kConsoleNotice, "Could not AllocSound() for Client Reserve! (DLL)\n");
      break;
    }
    m_records[index].m_flExpiry = kSoundNeverExpires;
  }
  m_fReport = g_engine.CvarFloat("displaysoundlist") == 1;
}

// Moves the free head to the front of the active list. The record still has its old contents, so
// the caller must fill in position, type, radius and expiry.
int CSoundEnt::AllocSound() {
  if (m_iFreeHead == kSoundListEnd) {
    g_engine.ConsoleMessage(kConsoleNotice, "Free Sound List is full!\n");
    return kSoundListEnd;
  }
  int index = m_iFreeHead;
  m_iFreeHead = m_records[index].m_iNextIndex;
  m_records[index].m_iNextIndex = m_iActiveHead;
  m_iActiveHead = index;
  return index;
}

// previous must be the record just before index on the active list, or kSoundListEnd when index is
// its head.
void CSoundEnt::FreeSound(int index, int previous) {
  if (index < 0 || index >= kSoundListSize) return;
  if (previous != kSoundListEnd) {
    m_records[previous].m_iNextIndex = m_records[index].m_iNextIndex;
  } else {
    m_iActiveHead = m_records[index].m_iNextIndex;
  }
  m_records[index].m_iNextIndex = m_iFreeHead;
  m_iFreeHead = index;
}

int CSoundEnt::ListCount(int kind) {
  int index;
  if (kind == SOUNDLISTTYPE_FREE) {
    index = m_iFreeHead;
  } else if (kind == SOUNDLISTTYPE_ACTIVE) {
    index = m_iActiveHead;
  } else {
    g_engine.ConsoleMessage(kConsoleNotice, "Unknown Sound List Type!\n");
    return 0;
  }
  int count = 0;
  // The lists are disjoint and cover the pool, so a walk ends within its size.
  while (index != kSoundListEnd && count < kSoundListSize) {
    ++count;
    index = m_records[index].m_iNextIndex;
  }
  return count;
}

void CSoundEnt::Think() {
  m_pVars->nextthink = g_globals->time + kExpireInterval;
  int previous = kSoundListEnd;
  int index = m_iActiveHead;
  while (index != kSoundListEnd) {
    // Read before FreeSound, which points this link into the free list. After a removal previous
    // stays where it is, since it is now the predecessor of next.
    int next = m_records[index].m_iNextIndex;
    float expiry = m_records[index].m_flExpiry;
    // Removal waits for a pass: with passes at 10.0 and 10.3, a record expiring at 10.1 goes at
    // 10.3.
    if (expiry != kSoundNeverExpires && expiry <= g_globals->time) {
      FreeSound(index, previous);
    } else {
      previous = index;
    }
    index = next;
  }
  if (m_fReport) {
    int active = ListCount(SOUNDLISTTYPE_ACTIVE);
    g_engine.ConsoleMessage(kConsoleDeveloper, "Soundlist: %d / %d  (%d)\n", active,
                            ListCount(SOUNDLISTTYPE_FREE), active - m_cLastActive);
    m_cLastActive = active;
  }
}

int CSoundEnt::ActiveList() {
  CSoundEnt* list = SoundList();
  return list ? list->m_iActiveHead : kSoundListEnd;
}

int CSoundEnt::FreeList() {
  CSoundEnt* list = SoundList();
  return list ? list->m_iFreeHead : kSoundListEnd;
}

// Matches the order of reservation in Initialize: entity index 1 gives record 0.
int CSoundEnt::ClientRecordIndex(CBaseEntity* client) { return client->EntityIndex() - 1; }

int AllocSound() {
  CSoundEnt* list = SoundList();
  return list ? list->AllocSound() : kSoundListEnd;
}

void InsertSound(int type, Vec3 origin, int volume, float duration) {
  CSoundEnt* list = SoundList();
  if (!list) return;
  int index = list->AllocSound();
  if (index == kSoundListEnd) {
    g_engine.ConsoleMessage(kConsoleNotice, "Could not AllocSound() for InsertSound() (DLL)\n");
    return;
  }
  CSound& sound = list->m_records[index];
  sound.m_vecPosition = origin;
  sound.m_iTypeBits = type;
  sound.m_iRadius = volume;
  sound.m_flExpiry = g_globals->time + duration;
}

CSound* SoundPointerForIndex(int index) {
  CSoundEnt* list = SoundList();
  if (!list) return nullptr;
  if (index < 0) {
    g_engine.ConsoleMessage(kConsoleNotice, "SoundPointerForIndex() - Index < 0!\n");
    return nullptr;
  }
  if (index >= kSoundListSize) {
    g_engine.ConsoleMessage(kConsoleNotice, "SoundPointerForIndex() - Index too large!\n");
    return nullptr;
  }
  return &list->m_records[index];
}

ENTITY_FACTORY(soundent, CSoundEnt)
