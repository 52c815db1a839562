// "speaker": public-address announcements, random sentences of a group at random intervals or
// one sentence per activation, taking turns with the talking monsters.
#include "entity/factory.h"
#include "entity/sentences.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "monsters/talk_monster.h"

namespace {

// A think timer drives the announcements, and the pending think time doubles as the on/off state.
// Spawn installs SpeakerThink and ToggleUse, then Precache schedules the first announcement unless
// the speaker starts silent. SpeakerThink puts itself off while NextTalkTime, shared with the
// talking monsters, has not passed, and moves that time forward after a group sentence.
constexpr int SF_SPEAKER_START_SILENT = 0x1;

constexpr float kSpeakerAttenuation = 0.3f;
constexpr float kTalkPause = 5;  // seconds without idle speech after an announcement

// Sentence groups of the presets 1 to 12; preset 0 names its sentence in the message.
const char* const kPresetGroups[] = {"C1A0_", "C1A1_", "C1A2_", "C1A3_", "C1A4_", "C2A1_",
                                     "C2A2_", "C2A3_", "C2A4_", "C2A5_", "C3A1_", "C3A2_"};
constexpr int kPresetCount = int(sizeof kPresetGroups / sizeof kPresetGroups[0]);

}  // namespace

class CSpeaker : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override {
    if (!HasSpawnFlag(SF_SPEAKER_START_SILENT)) {
      // The first announcement comes 5 to 15 seconds after this runs. Spawn sets nextthink to 0
      // before it calls Precache; in the other order this time would be lost and the speaker would
      // start inactive.
      m_pVars->nextthink = g_globals->time + g_engine.RandomFloat(5, 15);
    }
  }
  void KeyValue(KeyValueRecord& key) override {
    if (!TakeKey(key, "preset", m_preset)) key.handled = 0;
  }
  int Capabilities() override { return 0; }

  void ToggleUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void SpeakerThink();

  int m_preset = 0;

 private:
  // The sentence or group of the preset; null for a preset outside the table.
  const char* SentenceName() const;

  SAVE_TABLE(CSpeaker, CBaseEntity, FIELD(m_preset));
};

void CSpeaker::Spawn() {
  EntityVars& v = *m_pVars;
  if (m_preset == 0 && !*Text(v.message)) {
    g_engine.ConsoleMessage(kConsoleLevelData, "SPEAKER with no Level/Sentence! at: %f, %f, %f\n",
                            double(v.origin.x), double(v.origin.y), double(v.origin.z));
    SetThink<&CBaseEntity::SUB_Remove>();
    v.nextthink = g_globals->time + 0.1f;
    return;
  }
  v.solid = SOLID_NOT;
  v.movetype = MOVETYPE_NONE;
  SetThink<&CSpeaker::SpeakerThink>();
  v.nextthink = 0;
  SetUse<&CSpeaker::ToggleUse>();
  Precache();
}

const char* CSpeaker::SentenceName() const {
  if (m_preset == 0) return Text(m_pVars->message);
  // Presets count from 1 and the table from 0: preset 1 gives "C1A0_", preset 12 gives "C3A2_",
  // while 13 or -1 gives null.
  return m_preset >= 1 && m_preset <= kPresetCount ? kPresetGroups[m_preset - 1] : nullptr;
}

void CSpeaker::SpeakerThink() {
  EntityVars& v = *m_pVars;
  const float now = g_globals->time;
  if (now <= NextTalkTime) {
    // With the shared time at 103 and now at 100, the next try falls between 108 and 113.
    v.nextthink = NextTalkTime + g_engine.RandomFloat(5, 10);
    return;
  }
  const char* name = SentenceName();
  if (!name) return;  // no such preset: silent
  // Health holds the volume in tenths: 5 gives 0.5 and 10 gives full volume.
  const float volume = v.health * 0.1f;
  // A name with '!' is one fixed sentence, not a group: it plays once, and clearing the think
  // leaves the speaker inactive, so the next toggle plays it again.
  if (name[0] == '!') {
    UTIL_PlayPositionalSound(Slot(), v.origin, name, volume, kSpeakerAttenuation, 0, PITCH_NORM);
    v.nextthink = 0;
    return;
  }
  if (PlayRandomGroupSentence(this, name, volume, kSpeakerAttenuation, 0, PITCH_NORM) < 0) {
    g_engine.ConsoleMessage(kConsoleNotice,
                            "Level Design Error!\nSPEAKER has bad sentence group name: %s\n", name);
  }
  v.nextthink = now + g_engine.RandomFloat(15, 135);
  NextTalkTime = now + kTalkPause;
}

void CSpeaker::ToggleUse(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE use_type,
                         float /*value*/) {
  EntityVars& v = *m_pVars;
  // No separate flag exists: a positive think time means active.
  const bool active = v.nextthink > 0;
  // Asking for the state it already has changes nothing, so an "on" does not bring a waiting
  // announcement forward.
  if (use_type != USE_TYPE_TOGGLE) {
    if ((active && use_type == USE_TYPE_ON) || (!active && use_type == USE_TYPE_OFF)) return;
  }
  if (use_type == USE_TYPE_ON) {
    v.nextthink = g_globals->time + 0.1f;
  } else if (use_type == USE_TYPE_OFF) {
    v.nextthink = 0;
  } else {
    v.nextthink = active ? 0 : g_globals->time + 0.1f;
  }
}

ENTITY_FACTORY(speaker, CSpeaker)
EXPORT_USE(CSpeaker, ToggleUse)
EXPORT_THINK(CSpeaker, SpeakerThink)
