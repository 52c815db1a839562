// CD audio: a volume and a point that start a track of the player's CD (or pause it), once.
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "level/triggers/base_trigger.h"

namespace {

constexpr int kLastTrack = 30;
constexpr int kPauseTrack = -1;
constexpr float kFirstListen = 1.0f;  // seconds after spawn
constexpr float kListenInterval = 0.5f;

// Sends the track command to the player of the first client slot.
void TriggerCDAudio(int track) {
  CBaseEntity* player = UTIL_PlayerInSlot(1);
  if (!player) return;
  if (track >= 0 && track <= kLastTrack) {
    g_engine.ClientCommand(player->Slot(), UTIL_FormatStatic("cd play %3d\n", track));
  } else if (track == kPauseTrack) {
    g_engine.ClientCommand(player->Slot(), "cd pause\n");
  } else {
    g_engine.ConsoleMessage(kConsoleNotice, "TriggerCDAudio - Track %d out of range\n", track);
  }
}

}  // namespace

class CCdAudioTrigger : public CBaseTrigger {
 public:
  void Spawn() override { SetUpVolume(); }
  void Touch(CBaseEntity* other) override {
    if (other && other->IsPlayer()) Play();
  }
  void Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) override { Play(); }

 private:
  void Play() {
    TriggerCDAudio(SaturatingInt(m_pVars->health));
    ClearTouch();
    UTIL_MarkForRemoval(this);
  }
};

// The track's number is its health; its radius is its scale.
class CCdAudioTarget : public CPointEntity {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (!TakeKey(key, "radius", m_pVars->scale)) key.handled = 0;
  }
  void Spawn() override {
    m_pVars->solid = SOLID_NOT;
    m_pVars->movetype = MOVETYPE_NONE;
    if (m_pVars->scale > 0) m_pVars->nextthink = g_globals->time + kFirstListen;
  }
  void Think() override {
    CBaseEntity* player = UTIL_PlayerInSlot(1);
    m_pVars->nextthink = g_globals->time + kListenInterval;
    if (player && (player->m_pVars->origin - m_pVars->origin).Length() <= m_pVars->scale) Play();
  }
  void Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) override { Play(); }

 private:
  void Play() {
    TriggerCDAudio(SaturatingInt(m_pVars->health));
    UTIL_MarkForRemoval(this);
  }
};

ENTITY_FACTORY(trigger_cdaudio, CCdAudioTrigger)
ENTITY_FACTORY(target_cdaudio, CCdAudioTarget)
