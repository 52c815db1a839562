// "env_blood": a spurt or stream of blood, at the entity or at a player, with a decal where it
// lands.
#include <cstdlib>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/util.h"

namespace {

// The flags combine freely: 0x2 + 0x8 = 10 gives a stream that also leaves a decal.
constexpr int SF_BLOOD_RANDOM = 0x1;
constexpr int SF_BLOOD_STREAM = 0x2;
constexpr int SF_BLOOD_PLAYER = 0x4;
constexpr int SF_BLOOD_DECAL = 0x8;

constexpr int kRedStreamColour = 70;  // a red stream is drawn in this palette entry
constexpr float kPlayerScatter = 10;  // units around a player's eyes

}  // namespace

class CEnvBlood : public CPointEntity {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

 private:
  // The colour is kept in impulse, the amount in dmg.
  int Colour() const { return m_pVars->impulse; }
  float Amount() const { return m_pVars->dmg; }
  Vec3 Direction() const;
  Vec3 Position(CBaseEntity* activator) const;
};

void CEnvBlood::Spawn() {
  m_pVars->solid = SOLID_NOT;
  m_pVars->movetype = MOVETYPE_NONE;
  m_pVars->effects = 0;
  m_pVars->frame = 0;
  SetMoveDirFromAngles(m_pVars);
}

void CEnvBlood::KeyValue(KeyValueRecord& key) {
  int colour = 0;
  if (TakeKey(key, "color", colour)) {
    // Only 1 selects yellow; 0 and every other number give red.
    m_pVars->impulse = colour == 1 ? kBloodColorYellow : kBloodColorRed;
  } else if (!TakeKey(key, "amount", m_pVars->dmg)) {
    key.handled = 0;
  }
}

Vec3 CEnvBlood::Direction() const {
  return HasSpawnFlag(SF_BLOOD_RANDOM) ? UTIL_RandomSplashDirection() : m_pVars->movedir;
}

Vec3 CEnvBlood::Position(CBaseEntity* activator) const {
  if (HasSpawnFlag(SF_BLOOD_PLAYER)) {
    // An activator who is not a player is replaced by the player in slot 1. With nobody there
    // either, the blood comes from the entity's own origin.
    CBaseEntity* player = activator && activator->IsPlayer() ? activator : UTIL_PlayerInSlot(1);
    if (player) {
      const EntityVars& p = *player->m_pVars;
      return p.origin + p.view_ofs +
             Vec3{g_engine.RandomFloat(-kPlayerScatter, kPlayerScatter),
                  g_engine.RandomFloat(-kPlayerScatter, kPlayerScatter),
                  g_engine.RandomFloat(-kPlayerScatter, kPlayerScatter)};
    }
  }
  return m_pVars->origin;
}

void CEnvBlood::Use(CBaseEntity* activator, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
                    float /*value*/) {
  // Both are drawn once and kept, because each may be random: calling them again for the trace
  // below would put the decal off the line of the visible blood.
  const Vec3 direction = Direction();
  const Vec3 position = Position(activator);
  if (HasSpawnFlag(SF_BLOOD_STREAM)) {
    // Only a red stream is remapped to the palette entry; yellow streams, sprays and decals take
    // the stored colour as it is.
    UTIL_BloodJet(position, direction, Colour() == kBloodColorRed ? kRedStreamColour : Colour(),
                  SaturatingInt(Amount()));
  } else {
    UTIL_BloodSpray(position, direction, Colour(), SaturatingInt(Amount()));
  }
  if (HasSpawnFlag(SF_BLOOD_DECAL)) {
    TraceResult trace;
    // The reach grows with the amount: 100 looks 200 units along the blood's direction. Monsters
    // are ignored, so the decal can land on a surface behind one. A fraction of 1 means nothing
    // was met, and no decal is placed.
    UTIL_TraceLine(position, position + direction * (Amount() * 2), kTraceIgnoreMonsters, nullptr,
                   &trace);
    if (trace.fraction != 1.0f) UTIL_BloodDecalAtTraceEnd(trace, Colour());
  }
}

ENTITY_FACTORY(env_blood, CEnvBlood)
