#include "entity/sound.h"

#include "entity/base_entity.h"
#include "entity/sentences.h"
#include "entity/util.h"

namespace {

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

}  // namespace

void EmitEntitySound(CBaseEntity* entity, int channel, const char* sample, float volume,
                     float attenuation, int flags, int pitch) {
  if (!entity) return;
  char converted[kSentenceSampleSize];
  if (!EngineSample(sample, converted, true)) return;
  g_engine.EmitSound(entity->Slot(), channel, sample, volume, attenuation, flags, pitch);
}

void UTIL_PlayPositionalSound(EntitySlot* entity, Vec3 position, const char* sample, float volume,
                              float attenuation, int flags, int pitch) {
  char converted[kSentenceSampleSize];
  if (!EngineSample(sample, converted, false)) return;
  g_engine.EmitAmbientSound(entity, &position, sample, volume, attenuation, flags, pitch);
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
