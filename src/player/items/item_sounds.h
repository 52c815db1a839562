// Sounds of weapons, ammunition and pickups: the channels they use and the common attenuation.
#pragma once

class CBaseEntity;

enum SoundChannel : int {
  kChannelWeapon = 1,
  kChannelVoice = 2,
  kChannelItem = 3,
  kChannelBody = 4,
};

constexpr float kItemSoundAttenuation = 0.8f;

// Plays a sample on an entity with the common attenuation and no flags.
void PlayItemSound(CBaseEntity* entity, int channel, const char* sample, float volume, int pitch);
