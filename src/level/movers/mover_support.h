// What the level's movers share: toggle states, the entity flags and damage bits they test,
// their sound tables, the locked and unlocked feedback of doors and buttons, and the spark burst.
#pragma once

#include <cstdint>

#include "engine/records.h"
#include "player/player_flags.h"

class CBaseEntity;

// m_toggle_state of CBaseToggle; for doors and buttons "up" is opening or pressing in.
enum ToggleState : int {
  TS_AT_TOP = 0,
  TS_AT_BOTTOM = 1,
  TS_GOING_UP = 2,
  TS_GOING_DOWN = 3,
};

// Bits of EntityVars::flags beside those that the player shares.
constexpr int kFlagAlwaysThink = 0x200000;  // the engine thinks the pusher every frame
constexpr int kFlagMonsterClip = 0x800000;  // blocks monsters only

constexpr int kDamageGeneric = 0;  // no damage bits

// Sound tables. An index outside a table chooses "common/null.wav".
const char* DoorMoveSound(int index);
const char* DoorStopSound(int index);
const char* MomentaryDoorMoveSound(int index);  // knows 1 to 8 only
const char* ButtonSound(int index);
const char* PlatMoveSound(int index);
const char* PlatStopSound(int index);
// The track train's running sound, or null for none.
const char* TrackTrainSound(int index);
const char* FanSound(int index);
// The sentence groups of the lock feedback, or null for none.
const char* LockedSentenceGroup(int index);
const char* UnlockedSentenceGroup(int index);

constexpr int kSparkSoundCount = 6;
extern const char* const kSparkSounds[kSparkSoundCount];
void PrecacheSparkSounds();
// Sparks at location + size / 2 and, mostly, one of the spark sounds.
void EmitSparkBurst(CBaseEntity* entity, Vec3 location);

// The second stop of a door or button: its extent along movedir, less the lip and two units of
// overlap.
Vec3 MoverTravelEnd(const EntityVars& vars, float lip);

// Stops a looping mover sound on the static channel.
void StopStaticSound(CBaseEntity* entity, StringHandle sample);

// The state of a door's or a button's locked and unlocked sounds and sentences. It is never
// saved: after a restore Precache fills the names again and the rest starts from zero.
struct LockFeedback {
  StringHandle lockedSound;
  StringHandle lockedSentence;
  StringHandle unlockedSound;
  StringHandle unlockedSentence;
  int lockedSentenceIndex = 0;    // position reached in the group
  int unlockedSentenceIndex = 0;  // position reached in the group
  float soundReadyTime = 0;       // no sound before this time
  float sentenceReadyTime = 0;    // no sentence before this time
  std::uint8_t lockedGroupExhausted = 0;
  std::uint8_t unlockedGroupExhausted = 0;
};

// Precaches the chosen sounds (0 chooses none) and names the chosen sentence groups.
void PrepareLockFeedback(LockFeedback& feedback, int locked_sound, int locked_sentence,
                         int unlocked_sound, int unlocked_sentence);
// Plays the locked or unlocked sound and sentence as their waits allow; buttons wait 0.5 s
// between sounds, doors 3 s.
void LockSoundAndSentence(CBaseEntity* entity, LockFeedback& feedback, bool locked, bool button);
