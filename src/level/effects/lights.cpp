// Lights that switch at run time: a named light with a light style of 32 or more switches that
// style between its pattern and darkness; a style beyond the engine's last is left alone. Unnamed
// lights are compiled into the map and go. The environment light also publishes the sky colour and
// the sun's direction for the clients.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/util.h"

namespace {

constexpr int SF_LIGHT_START_OFF = 0x1;  // at run time: the light is off
constexpr int kFirstSwitchableStyle = 32;
constexpr int kLightStyleCount = 64;  // the engine's styles are 0 to 63
const char* const kDark = "a";
const char* const kDefaultPattern = "m";

// A colour channel at an intensity out of 255, truncated; a map's numbers are not bounded, so the
// product is formed wide and the result kept in range.
int Scaled(int colour, int intensity) {
  const std::int64_t scaled = std::int64_t{colour} * intensity / 255;
  return int(std::clamp<std::int64_t>(scaled, INT32_MIN, INT32_MAX));
}

// The sky colour that the clients are given for a colour value of the map.
int SkyColour(int value) {
  const double v = std::max(value, 0);
  return int(std::min(std::pow(v / 114.0, 0.6) * 264, double(INT32_MAX)));
}

}  // namespace

class CLight : public CPointEntity {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  int m_iStyle = 0;
  StringHandle m_iszPattern;

 private:
  // A map may hold any number; the engine has no style beyond its last.
  bool Switchable() const {
    return m_iStyle >= kFirstSwitchableStyle && m_iStyle < kLightStyleCount;
  }
  const char* Pattern() const { return *Text(m_iszPattern) ? Text(m_iszPattern) : kDefaultPattern; }

  SAVE_TABLE(CLight, CPointEntity, FIELD(m_iStyle), FIELD(m_iszPattern));
};

void CLight::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "style", m_iStyle) || TakeKey(key, "pattern", m_iszPattern)) return;
  if (TakeKey(key, "pitch", m_pVars->angles.x)) return;
  key.handled = 0;
}

void CLight::Spawn() {
  if (!m_pVars->targetname) {
    g_engine.RemoveEntity(Slot());
    return;
  }
  if (Switchable()) {
    g_engine.LightStyle(m_iStyle, HasSpawnFlag(SF_LIGHT_START_OFF) ? kDark : Pattern());
  }
}

void CLight::Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE use_type,
                 float /*value*/) {
  if (!Switchable()) return;
  const bool on = !HasSpawnFlag(SF_LIGHT_START_OFF);
  if (!UseChangesState(use_type, on)) return;
  if (on) {
    g_engine.LightStyle(m_iStyle, kDark);
    m_pVars->spawnflags |= SF_LIGHT_START_OFF;
  } else {
    g_engine.LightStyle(m_iStyle, Pattern());
    m_pVars->spawnflags &= ~SF_LIGHT_START_OFF;
  }
}

class CEnvLight : public CLight {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
};

void CEnvLight::KeyValue(KeyValueRecord& key) {
  if (std::strcmp(key.key, "_light") != 0) {
    CLight::KeyValue(key);
    return;
  }
  // Red, green, blue and intensity; channels that are not given are 0.
  int channels[4] = {};
  const int count = ParseSaturatingInts(channels, key.value);
  auto& [r, g, b, intensity] = channels;
  if (count == 1) {
    g = b = r;
  } else if (count == 4) {
    r = Scaled(r, intensity);
    g = Scaled(g, intensity);
    b = Scaled(b, intensity);
  }
  key.handled = 1;
  char text[16];
  std::snprintf(text, sizeof text, "%d", SkyColour(r));
  g_engine.SetCvarString("sv_skycolor_r", text);
  std::snprintf(text, sizeof text, "%d", SkyColour(g));
  g_engine.SetCvarString("sv_skycolor_g", text);
  std::snprintf(text, sizeof text, "%d", SkyColour(b));
  g_engine.SetCvarString("sv_skycolor_b", text);
}

void CEnvLight::Spawn() {
  UTIL_MakeVectorsPitchFlipped(m_pVars->angles);
  const Vec3 forward = g_globals->forward;
  char text[64];
  std::snprintf(text, sizeof text, "%f", double(forward.x));
  g_engine.SetCvarString("sv_skyvec_x", text);
  std::snprintf(text, sizeof text, "%f", double(forward.y));
  g_engine.SetCvarString("sv_skyvec_y", text);
  std::snprintf(text, sizeof text, "%f", double(forward.z));
  g_engine.SetCvarString("sv_skyvec_z", text);
  CLight::Spawn();
}

ENTITY_FACTORY(light, CLight)
ENTITY_FACTORY(light_spot, CLight)
ENTITY_FACTORY(light_environment, CEnvLight)
