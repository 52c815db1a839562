// "ambient_generic": a sound at a point, looping or one-shot, switched by use, with a pitch
// envelope (spin up and down), a volume envelope (fade in and out), a low-frequency oscillator
// on pitch and volume, a cyclic spin-up that raises the pitch one step per use, and 27 presets.
// Pitches run 0..255 (100 plain), volumes 0..100 percent; a fraction holds its value x 256.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"

namespace {

constexpr int SF_AMBIENT_EVERYWHERE = 0x1;
constexpr int SF_AMBIENT_SMALLRADIUS = 0x2;
constexpr int SF_AMBIENT_MEDIUMRADIUS = 0x4;
constexpr int SF_AMBIENT_LARGERADIUS = 0x8;
constexpr int SF_AMBIENT_START_SILENT = 0x10;
constexpr int SF_AMBIENT_NOT_LOOPING = 0x20;

constexpr float kAttenuationSmall = 2;
constexpr float kAttenuationMedium = 1.25f;
constexpr float kAttenuationLarge = 0.8f;

// Flags of the ambient-sound operation.
constexpr int kSoundStop = 32;
constexpr int kSoundChangeVolume = 64;
constexpr int kSoundChangePitch = 128;
constexpr int kSoundSpawning = 256;

constexpr float kRampInterval = 0.2f;   // seconds between two ramp steps
constexpr float kFirstRampStep = 0.1f;  // seconds after switching
constexpr int kFractionShift = 8;       // a fixed value is the value x 256
constexpr int kLfoPhaseLimit = 0x6FFFFFFF;
constexpr int kPresetCount = 27;

enum LfoType : int { kLfoOff = 0, kLfoSquare = 1, kLfoTriangle = 2, kLfoRandom = 3 };

// The dynamic pitch and volume record, saved as it lies in memory: 25 signed 32-bit integers.
struct PitchVolume {
  int preset;
  int pitch;       // the running pitch
  int pitchstart;  // the pitch at start and stop
  int spinup;      // added to the pitch fraction per ramp step
  int spindown;
  int volume;    // the running volume
  int volstart;  // the volume at start and stop
  int fadein;    // added to the volume fraction per ramp step
  int fadeout;
  int lfotype;
  int lforate;      // added to the phase per ramp step
  int lfomodpitch;  // percent
  int lfomodvol;    // percent
  int cspinup;      // steps of the cyclic spin-up
  int cspincount;   // uses counted during the cyclic spin-up
  int pitchrun;     // the pitch being played
  int spinupsav;
  int spindownsav;
  int pitchfrac;
  int vol;  // the volume being played
  int fadeinsav;
  int fadeoutsav;
  int volfrac;
  int lfofrac;  // the phase, 0..0xFF00
  int lfomult;  // the oscillator's value, 0..255
};
constexpr int kPitchVolumeFields = 25;
static_assert(sizeof(PitchVolume) == kPitchVolumeFields * sizeof(int));

// The columns of a preset, as a map maker would give them as keys.
struct Preset {
  int pitch, pitchstart, spinup, spindown, volume, volstart, fadein, fadeout, lfotype, lforate,
      lfomodpitch, lfomodvol, cspinup;
};

constexpr Preset kPresets[kPresetCount] = {
    {255, 75, 95, 95, 10, 1, 50, 95, 0, 0, 0, 0, 0},
    {255, 85, 70, 88, 10, 1, 20, 88, 0, 0, 0, 0, 0},
    {255, 100, 50, 75, 10, 1, 10, 75, 0, 0, 0, 0, 0},
    {100, 100, 0, 0, 10, 1, 90, 90, 0, 0, 0, 0, 0},
    {100, 100, 0, 0, 10, 1, 80, 80, 0, 0, 0, 0, 0},
    {100, 100, 0, 0, 10, 1, 50, 70, 0, 0, 0, 0, 0},
    {100, 100, 0, 0, 5, 1, 40, 50, 1, 50, 0, 10, 0},
    {100, 100, 0, 0, 5, 1, 40, 50, 1, 150, 0, 10, 0},
    {100, 100, 0, 0, 5, 1, 40, 50, 1, 750, 0, 10, 0},
    {128, 100, 50, 75, 10, 1, 30, 40, 2, 8, 20, 0, 0},
    {128, 100, 50, 75, 10, 1, 30, 40, 2, 25, 20, 0, 0},
    {128, 100, 50, 75, 10, 1, 30, 40, 2, 70, 20, 0, 0},
    {50, 50, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0},
    {70, 70, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0},
    {90, 90, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0},
    {120, 120, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0},
    {180, 180, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0},
    {255, 255, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0},
    {200, 75, 90, 90, 10, 1, 50, 90, 2, 100, 20, 0, 0},
    {255, 75, 97, 90, 10, 1, 50, 90, 1, 40, 50, 0, 0},
    {100, 100, 0, 0, 10, 1, 30, 50, 3, 15, 20, 0, 0},
    {160, 160, 0, 0, 10, 1, 50, 50, 3, 500, 25, 0, 0},
    {255, 75, 88, 0, 10, 1, 40, 0, 0, 0, 0, 0, 5},
    {200, 20, 95, 70, 10, 1, 70, 70, 3, 20, 50, 0, 0},
    {180, 100, 50, 60, 10, 1, 40, 60, 2, 90, 100, 100, 0},
    {60, 60, 0, 0, 10, 1, 40, 70, 3, 80, 20, 50, 0},
    {128, 90, 10, 10, 10, 1, 20, 40, 1, 5, 10, 20, 0},
};

constexpr int kLargestRampSpeed = 100;
// A ramp speed of 1 (slowest) to 100 (fastest) as the amount added to a fraction each step.
int RampStep(int speed) { return speed > 0 ? (kLargestRampSpeed + 1 - speed) * 64 : 0; }

// A preset's whole record, its values converted as keys are.
PitchVolume LoadPreset(int number) {
  const Preset& p = kPresets[number - 1];
  PitchVolume record{};
  record.preset = number;
  record.pitch = p.pitch;
  record.pitchstart = p.pitchstart;
  record.spinup = record.spinupsav = RampStep(p.spinup);
  record.spindown = record.spindownsav = RampStep(p.spindown);
  record.volume = p.volume * 10;
  record.volstart = p.volstart * 10;
  record.fadein = record.fadeinsav = RampStep(p.fadein);
  record.fadeout = record.fadeoutsav = RampStep(p.fadeout);
  record.lfotype = p.lfotype;
  record.lforate = p.lforate * 256;
  record.lfomodpitch = p.lfomodpitch;
  record.lfomodvol = p.lfomodvol;
  record.cspinup = p.cspinup;
  return record;
}

// Values below 0 become 0, above the top the top.
int KeyInRange(const char* text, int top) { return std::clamp(ParseSaturatingInt(text), 0, top); }

constexpr int kLargestStep = kLargestRampSpeed * 64;  // the step of the slowest ramp
constexpr int kLargestLfoRate = 1000 << kFractionShift;
constexpr int kLargestPhase = (256 << kFractionShift) - 1;

// A restored record holds whatever the save data held: every value the ramps and the oscillator
// compute with is brought back into the range a key or a preset can give it, so that no sum,
// product or sign change can leave the integer range. A fraction may lie one step past its top
// or below zero, as a ramp leaves it.
void BoundRecord(PitchVolume& d) {
  for (int* pitch : {&d.pitch, &d.pitchstart, &d.pitchrun}) *pitch = std::clamp(*pitch, 0, 255);
  for (int* volume : {&d.volume, &d.volstart, &d.vol}) *volume = std::clamp(*volume, 0, 100);
  for (int* step : {&d.spinup, &d.spindown, &d.fadein, &d.fadeout, &d.spinupsav, &d.spindownsav,
                    &d.fadeinsav, &d.fadeoutsav}) {
    *step = std::clamp(*step, 0, kLargestStep);
  }
  d.pitchfrac = std::clamp(d.pitchfrac, -kLargestStep, (255 << kFractionShift) + kLargestStep);
  d.volfrac = std::clamp(d.volfrac, -kLargestStep, (100 << kFractionShift) + kLargestStep);
  d.lforate = std::clamp(d.lforate, -kLargestLfoRate, kLargestLfoRate);
  d.lfomodpitch = std::clamp(d.lfomodpitch, 0, 100);
  d.lfomodvol = std::clamp(d.lfomodvol, 0, 100);
  d.cspinup = std::clamp(d.cspinup, 0, 100);
  d.cspincount = std::clamp(d.cspincount, 0, d.cspinup + 1);
  d.lfofrac = std::clamp(d.lfofrac, 0, kLargestPhase);
  d.lfomult = std::clamp(d.lfomult, 0, 255);
}

}  // namespace

class CAmbientGeneric : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }

  void ToggleUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void RampThink();

  float m_flAttenuation = 0;
  PitchVolume m_dpv{};
  int m_fActive = 0;   // a looping sound is playing
  int m_fLooping = 0;  // the sound loops

 private:
  const char* Sample() const { return Text(m_pVars->message); }
  void Emit(float volume, float attenuation, int flags, int pitch);
  void StopSound() { Emit(0, m_flAttenuation, kSoundStop, 0); }
  void InitModulation();

  SAVE_TABLE(CAmbientGeneric, CBaseEntity, FIELD(m_flAttenuation),
             save_detail::Describe<int[kPitchVolumeFields]>("m_dpv", offsetof(ThisClass, m_dpv),
                                                            FIELD_INTEGER, 0),
             BOOL_FIELD(m_fActive), BOOL_FIELD(m_fLooping));
};

void CAmbientGeneric::KeyValue(KeyValueRecord& key) {
  PitchVolume& d = m_dpv;
  const char* name = key.key;
  const char* value = key.value;
  key.handled = 1;
  if (std::strcmp(name, "preset") == 0) {
    d.preset = ParseSaturatingInt(value);
  } else if (std::strcmp(name, "pitch") == 0) {
    d.pitch = KeyInRange(value, 255);
  } else if (std::strcmp(name, "pitchstart") == 0) {
    d.pitchstart = KeyInRange(value, 255);
  } else if (std::strcmp(name, "spinup") == 0) {
    d.spinup = d.spinupsav = RampStep(KeyInRange(value, kLargestRampSpeed));
  } else if (std::strcmp(name, "spindown") == 0) {
    d.spindown = d.spindownsav = RampStep(KeyInRange(value, kLargestRampSpeed));
  } else if (std::strcmp(name, "volstart") == 0) {
    d.volstart = KeyInRange(value, 10) * 10;
  } else if (std::strcmp(name, "fadein") == 0) {
    d.fadein = d.fadeinsav = RampStep(KeyInRange(value, kLargestRampSpeed));
  } else if (std::strcmp(name, "fadeout") == 0) {
    d.fadeout = d.fadeoutsav = RampStep(KeyInRange(value, kLargestRampSpeed));
  } else if (std::strcmp(name, "lfotype") == 0) {
    d.lfotype = std::max(ParseSaturatingInt(value), 0);
    if (d.lfotype > 4) d.lfotype = kLfoTriangle;
  } else if (std::strcmp(name, "lforate") == 0) {
    d.lforate = KeyInRange(value, 1000) * 256;
  } else if (std::strcmp(name, "lfomodpitch") == 0) {
    d.lfomodpitch = KeyInRange(value, 100);
  } else if (std::strcmp(name, "lfomodvol") == 0) {
    d.lfomodvol = KeyInRange(value, 100);
  } else if (std::strcmp(name, "cspinup") == 0) {
    d.cspinup = KeyInRange(value, 100);
  } else {
    key.handled = 0;
  }
}

void CAmbientGeneric::Spawn() {
  EntityVars& v = *m_pVars;
  if (HasSpawnFlag(SF_AMBIENT_EVERYWHERE)) {
    m_flAttenuation = ATTN_NONE;
  } else if (HasSpawnFlag(SF_AMBIENT_SMALLRADIUS)) {
    m_flAttenuation = kAttenuationSmall;
  } else if (HasSpawnFlag(SF_AMBIENT_MEDIUMRADIUS)) {
    m_flAttenuation = kAttenuationMedium;
  } else if (HasSpawnFlag(SF_AMBIENT_LARGERADIUS)) {
    m_flAttenuation = kAttenuationLarge;
  } else {
    m_flAttenuation = kAttenuationMedium;
  }

  if (!*Sample()) {
    g_engine.ConsoleMessage(kConsoleLevelData, "EMPTY AMBIENT AT: %f, %f, %f\n", double(v.origin.x),
                            double(v.origin.y), double(v.origin.z));
    SetThink<&CBaseEntity::SUB_Remove>();
    v.nextthink = g_globals->time + 0.1f;
    return;
  }
  v.solid = SOLID_NOT;
  v.movetype = MOVETYPE_NONE;
  SetThink<&CAmbientGeneric::RampThink>();
  v.nextthink = 0;
  SetUse<&CAmbientGeneric::ToggleUse>();
  m_fActive = 0;
  m_fLooping = !HasSpawnFlag(SF_AMBIENT_NOT_LOOPING);
  Precache();
}

void CAmbientGeneric::Precache() {
  const char* sample = Sample();
  if (std::strlen(sample) > 1 && sample[0] != '!') g_engine.PrecacheSound(sample);
  InitModulation();
  if (!HasSpawnFlag(SF_AMBIENT_START_SILENT) && m_fLooping) m_fActive = 1;
  if (m_fActive) {
    Emit(float(m_dpv.vol) * 0.01f, m_flAttenuation, kSoundSpawning, m_dpv.pitchrun);
    m_pVars->nextthink = g_globals->time + kFirstRampStep;
  }
}

void CAmbientGeneric::Emit(float volume, float attenuation, int flags, int pitch) {
  // A one-character sample is never precached, and the engine plays no sound that was not.
  const char* sample = Sample();
  if (sample[0] != '!' && std::strlen(sample) <= 1) return;
  UTIL_PlayPositionalSound(Slot(), m_pVars->origin, sample, volume, attenuation, flags, pitch);
}

void CAmbientGeneric::InitModulation() {
  PitchVolume& d = m_dpv;
  BoundRecord(d);
  d.volume = std::clamp(SaturatingInt(m_pVars->health * 10), 0, 100);
  if (d.preset >= 1 && d.preset <= kPresetCount) d = LoadPreset(d.preset);

  d.fadein = d.fadeinsav;
  d.fadeout = 0;
  d.vol = d.fadein ? d.volstart : d.volume;

  d.spinup = d.spinupsav;
  d.spindown = 0;
  d.pitchrun = d.spinup ? d.pitchstart : d.pitch;
  if (d.pitchrun == 0) d.pitchrun = PITCH_NORM;

  d.pitchfrac = d.pitchrun << kFractionShift;
  d.volfrac = d.vol << kFractionShift;
  d.lfofrac = 0;
  d.lforate = std::abs(d.lforate);
  d.cspincount = 1;

  if (d.cspinup) d.pitch = std::min(d.pitchstart + (255 - d.pitchstart) / d.cspinup, 255);

  // A sound that will change pitch never starts at the plain pitch.
  if ((d.spinupsav || d.spindownsav || (d.lfotype && d.lfomodpitch)) && d.pitchrun == PITCH_NORM) {
    d.pitchrun = PITCH_NORM + 1;
  }
}

void CAmbientGeneric::RampThink() {
  PitchVolume& d = m_dpv;
  BoundRecord(d);
  if (!d.spinup && !d.spindown && !d.fadein && !d.fadeout && !d.lfotype) return;

  int pitch = d.pitchrun;
  int vol = d.vol;
  int flags = 0;
  bool changed = false;

  if (d.spinup || d.spindown) {
    const int previous = d.pitchfrac >> kFractionShift;
    if (d.spinup > 0) {
      d.pitchfrac += d.spinup;
    } else if (d.spindown > 0) {
      d.pitchfrac -= d.spindown;
    }
    pitch = d.pitchfrac >> kFractionShift;
    if (pitch > d.pitch) {
      pitch = d.pitch;
      d.spinup = 0;
    }
    if (pitch < d.pitchstart) {
      // Spun down below the start: silence, and no more ramps.
      d.spindown = 0;
      StopSound();
      return;
    }
    pitch = std::clamp(pitch, 1, 255);
    d.pitchrun = pitch;
    flags |= kSoundChangePitch;
    changed |= pitch != previous;
  }

  if (d.fadein || d.fadeout) {
    const int previous = d.volfrac >> kFractionShift;
    if (d.fadein > 0) {
      d.volfrac += d.fadein;
    } else if (d.fadeout > 0) {
      d.volfrac -= d.fadeout;
    }
    vol = d.volfrac >> kFractionShift;
    if (vol > d.volume) {
      vol = d.volume;
      d.fadein = 0;
    }
    if (vol < d.volstart) {
      d.fadeout = 0;
      StopSound();
      return;
    }
    vol = std::clamp(vol, 1, 100);
    d.vol = vol;
    flags |= kSoundChangeVolume;
    changed |= vol != previous;
  }

  if (d.lfotype) {
    if (d.lfofrac > kLfoPhaseLimit) d.lfofrac = 0;
    d.lfofrac += d.lforate;
    int position = d.lfofrac >> kFractionShift;
    if (d.lfofrac < 0) {
      d.lfofrac = 0;
      d.lforate = std::abs(d.lforate);
      position = 0;
    } else if (position > 255) {
      position = 255;
      d.lfofrac = 255 << kFractionShift;
      d.lforate = -std::abs(d.lforate);
    }
    switch (d.lfotype) {
      case kLfoSquare:
        d.lfomult = position < 128 ? 255 : 0;
        break;
      case kLfoRandom:
        if (position == 255) d.lfomult = g_engine.RandomInt(0, 255);
        break;
      default:
        d.lfomult = position;
        break;
    }
    // The oscillator bends what is sent, never the record.
    if (d.lfomodpitch) {
      const int before = pitch;
      pitch = std::clamp(pitch + (d.lfomult - 128) * d.lfomodpitch / 100, 1, 255);
      flags |= kSoundChangePitch;
      changed |= pitch != before;
    }
    if (d.lfomodvol) {
      const int before = vol;
      vol = std::clamp(vol + (d.lfomult - 128) * d.lfomodvol / 100, 0, 100);
      flags |= kSoundChangeVolume;
      changed |= vol != before;
    }
  }

  if (flags && changed) {
    if (pitch == PITCH_NORM) pitch = PITCH_NORM + 1;
    Emit(float(vol) * 0.01f, m_flAttenuation, flags, pitch);
  }
  m_pVars->nextthink = g_globals->time + kRampInterval;
}

void CAmbientGeneric::ToggleUse(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/,
                                USE_TYPE use_type, float value) {
  PitchVolume& d = m_dpv;
  if (use_type != USE_TYPE_TOGGLE) {
    if ((m_fActive && use_type == USE_TYPE_ON) || (!m_fActive && use_type == USE_TYPE_OFF)) return;
  }

  if (use_type == USE_TYPE_SET && m_fActive) {
    float fraction = value;
    if (fraction > 1) fraction = 1;
    if (fraction < 0) fraction = 0.01f;
    d.pitchrun = SaturatingInt(fraction * 255);
    Emit(0, ATTN_NONE, kSoundChangePitch, d.pitchrun);
    return;
  }

  if (m_fActive) {
    BoundRecord(d);
    if (d.cspinup) {
      // One more step of the cyclic spin-up while the steps last; the sound keeps playing.
      if (d.cspincount <= d.cspinup) {
        ++d.cspincount;
        d.spinup = d.spinupsav;
        d.spindown = 0;
        d.pitch = std::min(d.pitchstart + (255 - d.pitchstart) / d.cspinup * d.cspincount, 255);
        m_pVars->nextthink = g_globals->time + kFirstRampStep;
      }
      return;
    }
    m_fActive = 0;
    // A restored entity stays silent.
    m_pVars->spawnflags |= SF_AMBIENT_START_SILENT;
    if (d.spindownsav || d.fadeoutsav) {
      // The ramps stop the sound.
      d.spindown = d.spindownsav;
      d.spinup = 0;
      d.fadeout = d.fadeoutsav;
      d.fadein = 0;
      m_pVars->nextthink = g_globals->time + kFirstRampStep;
    } else {
      StopSound();
    }
    return;
  }

  if (m_fLooping) {
    m_fActive = 1;
  } else {
    // Each use restarts a one-shot sound.
    StopSound();
  }
  InitModulation();
  Emit(float(d.vol) * 0.01f, m_flAttenuation, 0, d.pitchrun);
  m_pVars->nextthink = g_globals->time + kFirstRampStep;
}

ENTITY_FACTORY(ambient_generic, CAmbientGeneric)
EXPORT_USE(CAmbientGeneric, ToggleUse)
EXPORT_THINK(CAmbientGeneric, RampThink)
