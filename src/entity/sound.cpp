#include "entity/sound.h"

#include <algorithm>

#include "entity/base_entity.h"
#include "entity/sentences.h"
#include "entity/util.h"

namespace {

constexpr int kMaxPitch = 255;
constexpr float kSuitSilence = 0.05f;  // at or below this volume the suit says nothing

// The suit speaks at "suitvolume", now and then a little lower in pitch.
struct SuitVoice {
  float volume;
  int pitch;
};

SuitVoice ChooseSuitVoice() {
  float volume = g_engine.CvarFloat("suitvolume");
  int pitch = PITCH_NORM;
  if (g_engine.RandomInt(0, 1) == 1) pitch = 98 + g_engine.RandomInt(0, 6);
  return {volume, pitch};
}

// The sample as the engine plays it: a sentence name becomes "!" and its number. False for an
// unknown sentence and for an empty name (a map's sound key left blank), which names no sound.
bool EngineSample(const char*& sample, char (&converted)[kSentenceSampleSize], bool report) {
  if (!sample || !*sample) return false;
  if (sample[0] != '!') return true;
  if (SentenceIndex(sample, converted) < 0) {
    if (report) {
      g_engine.ConsoleMessage(kConsoleDeveloper, "Unable to find %s in sentences.txt\n", sample);
    }
    return false;
  }
  sample = converted;
  return true;
}

// The engine takes a volume of 0 to 1, an attenuation of 0 or more and a pitch of 0 to 255. A
// saved game or a map key can carry a sound's numbers past those, so every sound is kept to them
// here, where the module hands its sounds to the engine; a number that is not one counts as 0.
struct EngineLevels {
  float volume;
  float attenuation;
  int pitch;
};

EngineLevels KeptToEngineRanges(float volume, float attenuation, int pitch) {
  return {volume > 0 ? std::min(volume, 1.0f) : 0.0f, attenuation > 0 ? attenuation : 0.0f,
          std::clamp(pitch, 0, kMaxPitch)};
}

}  // namespace

void EmitEntitySound(CBaseEntity* entity, int channel, const char* sample, float volume,
                     float attenuation, int flags, int pitch) {
  if (!entity) return;
  char converted[kSentenceSampleSize];
  if (!EngineSample(sample, converted, true)) return;
  const EngineLevels levels = KeptToEngineRanges(volume, attenuation, pitch);
  g_engine.EmitSound(entity->Slot(), channel, sample, levels.volume, levels.attenuation, flags,
                     levels.pitch);
}

void UTIL_PlayPositionalSound(EntitySlot* entity, Vec3 position, const char* sample, float volume,
                              float attenuation, int flags, int pitch) {
  char converted[kSentenceSampleSize];
  if (!EngineSample(sample, converted, false)) return;
  const EngineLevels levels = KeptToEngineRanges(volume, attenuation, pitch);
  g_engine.EmitAmbientSound(entity, &position, sample, levels.volume, levels.attenuation, flags,
                            levels.pitch);
}

void EmitSuitSound(CBaseEntity* entity, const char* sample) {
  SuitVoice voice = ChooseSuitVoice();
  if (voice.volume <= kSuitSilence) return;
  EmitEntitySound(entity, CHAN_STATIC, sample, voice.volume, ATTN_NORM, 0, voice.pitch);
}

void PlaySuitGroupSentenceByIndex(CBaseEntity* entity, int group) {
  SuitVoice voice = ChooseSuitVoice();
  if (voice.volume <= kSuitSilence) return;
  PlayGroupSentenceByIndex(entity, group, voice.volume, ATTN_NORM, 0, voice.pitch);
}

void PlaySuitGroupSentence(CBaseEntity* entity, const char* group) {
  SuitVoice voice = ChooseSuitVoice();
  if (voice.volume <= kSuitSilence) return;
  PlayRandomGroupSentence(entity, group, voice.volume, ATTN_NORM, 0, voice.pitch);
}
