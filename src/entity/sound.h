// Sound emission: every entity sound goes through EmitEntitySound, which turns a sample "!NAME"
// into the sentence's number; and the suit's sounds at the volume of "suitvolume".
#pragma once

class CBaseEntity;

enum SoundChannel : int {
  CHAN_AUTO = 0,
  CHAN_WEAPON = 1,
  CHAN_VOICE = 2,
  CHAN_ITEM = 3,
  CHAN_BODY = 4,
  CHAN_STATIC = 6,
};

constexpr float ATTN_NONE = 0;
constexpr float ATTN_NORM = 0.8f;
constexpr float VOL_NORM = 1.0f;
constexpr int PITCH_NORM = 100;
constexpr int SND_STOP = 32;  // stops the sound playing on the channel

void EmitEntitySound(CBaseEntity* entity, int channel, const char* sample, float volume,
                     float attenuation, int flags, int pitch);
// One of the suit's sounds on the static channel.
void EmitSuitSound(CBaseEntity* entity, const char* sample);
void PlaySuitGroupSentenceByIndex(CBaseEntity* entity, int group);
void PlaySuitGroupSentence(CBaseEntity* entity, const char* group);
