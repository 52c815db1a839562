// The bubble emitter: an invisible brush, usually in water, that sends bursts of bubbles up.
#include <cmath>
#include <cstdlib>

#include "entity/factory.h"
#include "entity/temp_entity.h"
#include "entity/util.h"

namespace {

constexpr int SF_BUBBLES_STARTOFF = 0x1;
constexpr float kFirstBurst = 2;          // seconds after spawn
constexpr float kUseDelay = 0.1f;         // seconds after a use switches it on
constexpr float kSlowestInterval = 2.5f;  // seconds, at frequency 0
constexpr float kIntervalPerFrequency = 0.1f;
constexpr int kFastFrequency = 20;        // and above: the fastest bursts
constexpr float kFastestInterval = 0.5f;  // seconds

}  // namespace

class CBubbling : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override { m_bubbleModel = g_engine.PrecacheModel("sprites/bubble.spr"); }
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  void FizzThink();

  int m_density = 0;    // bubbles per burst
  int m_frequency = 0;  // bursts
  int m_bubbleModel = 0;
  int m_state = 0;

  SAVE_TABLE(CBubbling, CBaseEntity, FIELD(m_density), FIELD(m_frequency), FIELD(m_state));
};

void CBubbling::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "density", m_density) || TakeKey(key, "frequency", m_frequency)) return;
  int current = 0;
  if (TakeKey(key, "current", current)) {
    m_pVars->speed = float(current);
    return;
  }
  key.handled = 0;
}

void CBubbling::Spawn() {
  EntityVars& v = *m_pVars;
  Precache();
  g_engine.SetModel(Slot(), Text(v.model));
  v.solid = SOLID_NOT;
  v.renderamt = 0;
  v.rendermode = kRenderTransTexture;
  // The clients read the current from the render colour.
  const int speed = int(std::fmin(std::fabs(v.speed), 1e9f));  // a map's speed may be past any int
  v.rendercolor = Vec3{float(speed >> 8), float(speed & 255), v.speed < 0 ? 1.0f : 0.0f};
  if (!HasSpawnFlag(SF_BUBBLES_STARTOFF)) {
    SetThink<&CBubbling::FizzThink>();
    v.nextthink = g_globals->time + kFirstBurst;
    m_state = 1;
  } else {
    m_state = 0;
  }
}

void CBubbling::Use(CBaseEntity*, CBaseEntity*, USE_TYPE use_type, float) {
  if (!UseChangesState(use_type, m_state != 0)) return;
  m_state = !m_state;
  if (m_state) {
    SetThink<&CBubbling::FizzThink>();
    m_pVars->nextthink = g_globals->time + kUseDelay;
  } else {
    ClearThink();
    m_pVars->nextthink = 0;
  }
}

void CBubbling::FizzThink() {
  const Vec3 middle = BrushModelCenter(m_pVars);
  g_engine.MessageBegin(kMsgPas, kMsgTempEntity, &middle, nullptr);
  g_engine.WriteByte(kTeFizz);
  g_engine.WriteShort(EntityIndex());
  g_engine.WriteShort(m_bubbleModel);
  g_engine.WriteByte(m_density);
  g_engine.MessageEnd();
  m_pVars->nextthink =
      g_globals->time + (m_frequency < kFastFrequency
                             ? kSlowestInterval - kIntervalPerFrequency * float(m_frequency)
                             : kFastestInterval);
}

ENTITY_FACTORY(env_bubbles, CBubbling)
EXPORT_THINK(CBubbling, FizzThink)
