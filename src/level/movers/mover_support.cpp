/*
 * Turns the sound and sentence numbers set on movers into sample and group names, and holds the
 * few effects that several movers share. The lookups go through fixed tables, and a number outside
 * a table yields a fallback or null, never a read past its end. Doors call PrepareLockFeedback
 * while precaching to resolve their four lock numbers into handles. LockSoundAndSentence later
 * plays from those handles and keeps its ready times and sentence positions in the same
 * LockFeedback, so each entity needs one of its own.
 */
#include "level/movers/mover_support.h"

#include <array>
#include <cmath>
#include <span>

#include "entity/base_entity.h"
#include "entity/sentences.h"
#include "entity/sound.h"
#include "entity/util.h"

namespace {

constexpr const char* kNullSound = "common/null.wav";

constexpr std::array<const char*, 10> kDoorMoveSounds = {
    "doors/doormove1.wav", "doors/doormove2.wav", "doors/doormove3.wav", "doors/doormove4.wav",
    "doors/doormove5.wav", "doors/doormove6.wav", "doors/doormove7.wav", "doors/doormove8.wav",
    "doors/doormove9.wav", "doors/doormove10.wav"};
// Momentary doors reach only the first eight of the ten moving sounds; 9 and 10 give them the null
// sample.
constexpr int kMomentaryDoorSoundCount = 8;
constexpr std::array<const char*, 8> kDoorStopSounds = {
    "doors/doorstop1.wav", "doors/doorstop2.wav", "doors/doorstop3.wav", "doors/doorstop4.wav",
    "doors/doorstop5.wav", "doors/doorstop6.wav", "doors/doorstop7.wav", "doors/doorstop8.wav"};

// Button numbers have gaps, so each entry carries its own number instead of relying on its place.
struct IndexedSound {
  int index;
  const char* sample;
};
constexpr IndexedSound kButtonSounds[] = {
    {0, "common/null.wav"},
    {1, "buttons/button1.wav"},
    {2, "buttons/button2.wav"},
    {3, "buttons/button3.wav"},
    {4, "buttons/button4.wav"},
    {5, "buttons/button5.wav"},
    {6, "buttons/button6.wav"},
    {7, "buttons/button7.wav"},
    {8, "buttons/button8.wav"},
    {10, "buttons/button10.wav"},
    {11, "buttons/button11.wav"},
    {12, "buttons/latchlocked1.wav"},
    {13, "buttons/latchunlocked1.wav"},
    {14, "buttons/lightswitch2.wav"},
    {21, "buttons/lever1.wav"},
    {22, "buttons/lever2.wav"},
    {23, "buttons/lever3.wav"},
    {24, "buttons/lever4.wav"},
    {25, "buttons/lever5.wav"},
};
// Used for 9 and for any other number not in the list, such as 15.
constexpr const char* kButtonFallbackSound = "buttons/button9.wav";

constexpr std::array<const char*, 13> kPlatMoveSounds = {
    "plats/bigmove1.wav",     "plats/bigmove2.wav",    "plats/elevmove1.wav",
    "plats/elevmove2.wav",    "plats/elevmove3.wav",   "plats/freightmove1.wav",
    "plats/freightmove2.wav", "plats/heavymove1.wav",  "plats/rackmove1.wav",
    "plats/railmove1.wav",    "plats/squeekmove1.wav", "plats/talkmove1.wav",
    "plats/talkmove2.wav"};
constexpr std::array<const char*, 8> kPlatStopSounds = {
    "plats/bigstop1.wav",  "plats/bigstop2.wav",  "plats/freightstop1.wav", "plats/heavystop2.wav",
    "plats/rackstop1.wav", "plats/railstop1.wav", "plats/squeekstop1.wav",  "plats/talkstop1.wav"};
// Numbers follow the place in the table, not the file name: 5 selects ttrain6.wav.
constexpr std::array<const char*, 6> kTrackTrainSounds = {"plats/ttrain1.wav", "plats/ttrain2.wav",
                                                          "plats/ttrain3.wav", "plats/ttrain4.wav",
                                                          "plats/ttrain6.wav", "plats/ttrain7.wav"};
constexpr std::array<const char*, 5> kFanSounds = {
    "fans/fan1.wav", "fans/fan2.wav", "fans/fan3.wav", "fans/fan4.wav", "fans/fan5.wav"};
constexpr std::array<const char*, 9> kLockedSentences = {"NA",   "ND",   "NF", "NFIRE", "NCHEM",
                                                         "NRAD", "NCON", "NH", "NG"};
constexpr std::array<const char*, 8> kUnlockedSentences = {"EA",    "ED",   "EF",   "EFIRE",
                                                           "ECHEM", "ERAD", "ECON", "EH"};

// Entry index - 1 of a table counted from 1, or the fallback.
const char* FromOne(std::span<const char* const> table, int index, const char* fallback) {
  // 0 and anything past the end give the fallback. In a table of 13, index 1 is the first entry,
  // 13 the last, and 14 is already outside.
  if (index < 1 || index > int(table.size())) return fallback;
  return table[std::size_t(index - 1)];
}

constexpr float kButtonSoundWait = 0.5f;  // seconds between lock sounds of a button
constexpr float kDoorSoundWait = 3.0f;    // of a door
constexpr float kSentenceWait = 6.0f;     // seconds between lock sentences
constexpr float kSharedSoundVolume = 0.25f;
constexpr float kSentenceVolume = 0.85f;
constexpr float kSparkVolumeScale = 0.4f;

}  // namespace

const char* const kSparkSounds[kSparkSoundCount] = {"buttons/spark1.wav", "buttons/spark2.wav",
                                                    "buttons/spark3.wav", "buttons/spark4.wav",
                                                    "buttons/spark5.wav", "buttons/spark6.wav"};

const char* DoorMoveSound(int index) { return FromOne(kDoorMoveSounds, index, kNullSound); }
const char* DoorStopSound(int index) { return FromOne(kDoorStopSounds, index, kNullSound); }
const char* MomentaryDoorMoveSound(int index) {
  return FromOne(std::span(kDoorMoveSounds).first(kMomentaryDoorSoundCount), index, kNullSound);
}
const char* ButtonSound(int index) {
  for (const IndexedSound& sound : kButtonSounds) {
    if (sound.index == index) return sound.sample;
  }
  return kButtonFallbackSound;
}
const char* PlatMoveSound(int index) { return FromOne(kPlatMoveSounds, index, kNullSound); }
const char* PlatStopSound(int index) { return FromOne(kPlatStopSounds, index, kNullSound); }
// Answers null rather than the null sample for an unknown number, so a caller must test the result
// before using it as a name.
const char* TrackTrainSound(int index) { return FromOne(kTrackTrainSounds, index, nullptr); }
const char* FanSound(int index) { return FromOne(kFanSounds, index, kNullSound); }
const char* LockedSentenceGroup(int index) { return FromOne(kLockedSentences, index, nullptr); }
const char* UnlockedSentenceGroup(int index) { return FromOne(kUnlockedSentences, index, nullptr); }

void PrecacheSparkSounds() {
  for (const char* sample : kSparkSounds) g_engine.PrecacheSound(sample);
}

void EmitSparkBurst(CBaseEntity* entity, Vec3 location) {
  // Half the size is added to reach the middle of the brush, so location is expected to be its
  // lowest corner.
  UTIL_Sparks(location + entity->m_pVars->size * 0.5f);
  // The result lies between 0.1 and 0.3.
  const float volume = g_engine.RandomFloat(0.25f, 0.75f) * kSparkVolumeScale;
  // The random number may be exactly 1, which gives 6, one past the last sample; the test below
  // then leaves the burst without sound.
  const int choice = int(g_engine.RandomFloat(0, 1) * kSparkSoundCount);
  if (choice < kSparkSoundCount) {
    EmitEntitySound(entity, CHAN_VOICE, kSparkSounds[choice], volume, ATTN_NORM, 0, PITCH_NORM);
  }
}

Vec3 MoverTravelEnd(const EntityVars& v, float lip) {
  const Vec3 d = v.movedir;
  // Size counts only along the direction of travel, and the absolute values keep the length
  // positive for a negative direction. The 2 makes up for the engine's bounds, which are a unit
  // larger on each side. A brush 64 long that moves along x with a lip of 8 travels 62 - 8 = 54
  // units, leaving the lip showing.
  const float travel = std::fabs(d.x * (v.size.x - 2)) + std::fabs(d.y * (v.size.y - 2)) +
                       std::fabs(d.z * (v.size.z - 2)) - lip;
  return v.origin + d * travel;
}

void StopStaticSound(CBaseEntity* entity, StringHandle sample) {
  // The engine finds the sound to stop by entity, channel and sample, so all three must match
  // those it was started with.
  if (sample)
    EmitEntitySound(entity, CHAN_STATIC, Text(sample), 0, ATTN_NORM, SND_STOP, PITCH_NORM);
}

void PrepareLockFeedback(LockFeedback& feedback, int locked_sound, int locked_sentence,
                         int unlocked_sound, int unlocked_sentence) {
  auto sound = [](int index) {
    // 0 leaves the handle empty, so LockSoundAndSentence skips the sound. Passed on to
    // ButtonSound, it would give the null sample, which would count as a sound and start the wait.
    if (index == 0) return StringHandle{};
    const char* sample = ButtonSound(index);
    g_engine.PrecacheSound(sample);
    return LiteralHandle(sample);
  };
  auto group = [](const char* name) { return name ? LiteralHandle(name) : StringHandle{}; };
  feedback.lockedSound = sound(locked_sound);
  feedback.unlockedSound = sound(unlocked_sound);
  feedback.lockedSentence = group(LockedSentenceGroup(locked_sentence));
  feedback.unlockedSentence = group(UnlockedSentenceGroup(unlocked_sentence));
}

void LockSoundAndSentence(CBaseEntity* entity, LockFeedback& f, bool locked, bool button) {
  const float now = g_globals->time;
  const float sound_wait = button ? kButtonSoundWait : kDoorSoundWait;
  const StringHandle sound = locked ? f.lockedSound : f.unlockedSound;
  const StringHandle group = locked ? f.lockedSentence : f.unlockedSentence;
  // References, so that the code below updates the fields of the list chosen here.
  std::uint8_t& exhausted = locked ? f.lockedGroupExhausted : f.unlockedGroupExhausted;
  int& position = locked ? f.lockedSentenceIndex : f.unlockedSentenceIndex;
  int& other_position = locked ? f.unlockedSentenceIndex : f.lockedSentenceIndex;

  // Sound and sentence have separate waits, but locked and unlocked share them. If a door plays
  // both at time 10, the sound is ready after 13 and the sentence after 16; a touch at 14 plays
  // the sound alone.
  const bool play_sound = sound && now > f.soundReadyTime;
  const bool play_sentence = group && !exhausted && now > f.sentenceReadyTime;
  if (play_sound) {
    // Both choices are made before anything plays, so the sound can be lowered to let a sentence
    // be heard over it.
    const float volume = play_sentence ? kSharedSoundVolume : VOL_NORM;
    EmitEntitySound(entity, CHAN_ITEM, Text(sound), volume, ATTN_NORM, 0, PITCH_NORM);
    f.soundReadyTime = now + sound_wait;
  }
  if (play_sentence) {
    const int passed = position;
    // A group that the sentence table does not know answers -1 and plays nothing; passed back
    // the next time, the same answer marks the group as spent.
    const int reached = PlaySequentialGroupSentence(entity, Text(group), kSentenceVolume, ATTN_NORM,
                                                    0, PITCH_NORM, passed, false);
    position = reached;
    // Playing from one list starts the other again from its first sentence.
    other_position = 0;
    // The last argument above asks the group not to start over at its end, so an unchanged
    // position means nothing is left to say. From then on this list is skipped and its sound plays
    // at full volume.
    if (reached == passed) exhausted = 1;
    f.sentenceReadyTime = now + kSentenceWait;
  }
}
