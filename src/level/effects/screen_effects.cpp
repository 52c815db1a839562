// Effects on the players' screens that a map triggers: "env_shake" shakes them, "env_fade" fades
// them, "env_message" shows a HUD title with a sound.
#include <algorithm>
#include <cstdlib>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"

namespace {

constexpr int SF_SHAKE_EVERYONE = 0x1;

constexpr int SF_FADE_IN = 0x1;
constexpr int SF_FADE_MODULATE = 0x2;
constexpr int SF_FADE_ONLYONE = 0x4;
constexpr int kFadeOut = 0x1;  // fade flags of the message
constexpr int kFadeModulate = 0x2;

constexpr int SF_MESSAGE_ONCE = 0x1;
constexpr int SF_MESSAGE_ALL = 0x2;

// Attenuations by the "messageattenuation" value; any other value is a small radius.
constexpr float kMessageAttenuations[] = {2.0f, 1.25f, 0.8f, ATTN_NONE};

void StayStill(EntityVars& v) {
  v.solid = SOLID_NOT;
  v.movetype = MOVETYPE_NONE;
  v.effects = 0;
  v.frame = 0;
}

}  // namespace

// Amplitude in scale, frequency in dmg_save, duration in dmg_take, radius in dmg.
class CEnvShake : public CPointEntity {
 public:
  void Spawn() override {
    StayStill(*m_pVars);
    if (HasSpawnFlag(SF_SHAKE_EVERYONE)) m_pVars->dmg = 0;
  }
  void KeyValue(KeyValueRecord& key) override {
    EntityVars& v = *m_pVars;
    if (!TakeKey(key, "amplitude", v.scale) && !TakeKey(key, "frequency", v.dmg_save) &&
        !TakeKey(key, "duration", v.dmg_take) && !TakeKey(key, "radius", v.dmg)) {
      key.handled = 0;
    }
  }
  void Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
           float /*value*/) override {
    const EntityVars& v = *m_pVars;
    UTIL_ShakeScreens(v.origin, v.scale, v.dmg_save, v.dmg_take, v.dmg);
  }
};

// Fade time in dmg_take, hold time in dmg_save; the colour and alpha are the render colour and
// amount.
class CEnvFade : public CPointEntity {
 public:
  void Spawn() override { StayStill(*m_pVars); }
  void KeyValue(KeyValueRecord& key) override {
    if (!TakeKey(key, "duration", m_pVars->dmg_take) &&
        !TakeKey(key, "holdtime", m_pVars->dmg_save)) {
      key.handled = 0;
    }
  }
  void Use(CBaseEntity* activator, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
           float /*value*/) override {
    const EntityVars& v = *m_pVars;
    int flags = HasSpawnFlag(SF_FADE_IN) ? 0 : kFadeOut;
    if (HasSpawnFlag(SF_FADE_MODULATE)) flags |= kFadeModulate;
    if (!HasSpawnFlag(SF_FADE_ONLYONE)) {
      UTIL_FadeAllScreens(v.rendercolor, v.dmg_take, v.dmg_save, SaturatingInt(v.renderamt), flags);
    } else if (activator && activator->IsNetworkClient()) {
      UTIL_FadeScreen(activator, v.rendercolor, v.dmg_take, v.dmg_save, SaturatingInt(v.renderamt),
                      flags);
    }
    UseTargets(activator, USE_TYPE_TOGGLE, 0);
  }
};

// The title in message, the sound in noise, its volume in scale and its attenuation in speed.
class CEnvMessage : public CPointEntity {
 public:
  void Spawn() override;
  void Precache() override {
    if (*Text(m_pVars->noise)) g_engine.PrecacheSound(Text(m_pVars->noise));
  }
  void KeyValue(KeyValueRecord& key) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
};

void CEnvMessage::KeyValue(KeyValueRecord& key) {
  EntityVars& v = *m_pVars;
  float volume = 0;
  if (TakeKey(key, "messagesound", v.noise) || TakeKey(key, "messageattenuation", v.impulse)) {
    return;
  }
  if (TakeKey(key, "messagevolume", volume)) {
    v.scale = std::clamp(volume * 0.1f, 0.0f, 1.0f);  // the engine plays nothing outside 0 to 1
    return;
  }
  key.handled = 0;
}

void CEnvMessage::Spawn() {
  EntityVars& v = *m_pVars;
  Precache();
  v.solid = SOLID_NOT;
  v.movetype = MOVETYPE_NONE;
  constexpr int kChoices = int(sizeof kMessageAttenuations / sizeof kMessageAttenuations[0]);
  v.speed = v.impulse > 0 && v.impulse < kChoices ? kMessageAttenuations[v.impulse]
                                                  : kMessageAttenuations[0];
  v.impulse = 0;
  if (v.scale <= 0) v.scale = 1;
}

void CEnvMessage::Use(CBaseEntity* activator, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
                      float /*value*/) {
  EntityVars& v = *m_pVars;
  if (HasSpawnFlag(SF_MESSAGE_ALL)) {
    UTIL_SendHudTextAll(Text(v.message));
  } else {
    CBaseEntity* player = activator && activator->IsPlayer() ? activator : UTIL_PlayerInSlot(1);
    if (player) UTIL_SendHudText(Text(v.message), player);
  }
  if (*Text(v.noise)) {
    EmitEntitySound(this, CHAN_BODY, Text(v.noise), v.scale, v.speed, 0, PITCH_NORM);
  }
  if (HasSpawnFlag(SF_MESSAGE_ONCE)) UTIL_MarkForRemoval(this);
  UseTargets(activator, USE_TYPE_TOGGLE, 0);
}

ENTITY_FACTORY(env_shake, CEnvShake)
ENTITY_FACTORY(env_fade, CEnvFade)
ENTITY_FACTORY(env_message, CEnvMessage)
