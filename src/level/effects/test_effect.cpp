// "test_effect": a burst of lightning beams from a point that brighten over three seconds and
// vanish, to try out beam sprites in a map.
#include "entity/base_delay.h"
#include "entity/beam.h"
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/util.h"

namespace {

// A use starts a think every tenth of a second; each think adds one beam through AddBeam until the
// arrays are full, then sets the brightness of the beams by their age. When the cycle is over, the
// think marks the beams for removal, resets the count and stops itself, ready for the next use.
// The first m_iBeam entries of the two arrays belong together by index.
constexpr int kMostBeams = 24;
constexpr float kCycle = 3;  // seconds from the first beam to their removal
constexpr float kThinkInterval = 0.1f;
constexpr float kBeamLength = 128;
constexpr float kBeamWidth = 100;
constexpr int kBeamScroll = 12;
const char* const kBeamSprite = "sprites/lgtning.spr";

}  // namespace

class CTestEffect : public CBaseDelay {
 public:
  void Precache() override { g_engine.PrecacheModel(kBeamSprite); }
  void Spawn() override { Precache(); }
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void TestThink();

 private:
  void AddBeam();

  // Not saved: a restored effect starts with no beams of its own.
  EntityHandle m_pBeam[kMostBeams];
  float m_flBeamTime[kMostBeams] = {};
  int m_iBeam = 0;
  float m_flStartTime = 0;
};

void CTestEffect::Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
                      float /*value*/) {
  SetThink<&CTestEffect::TestThink>();
  m_pVars->nextthink = g_globals->time + kThinkInterval;
  // A use during a cycle restarts its clock but keeps the beams and their count, so the removal
  // moves to three seconds from now.
  m_flStartTime = g_globals->time;
}

void CTestEffect::AddBeam() {
  CBeam* beam = CBeam::CreateBeam(kBeamSprite, kBeamWidth);
  // The count is not advanced on failure, so the next think tries the same slot again.
  if (!beam) return;
  const Vec3 origin = m_pVars->origin;
  Vec3 direction{g_engine.RandomFloat(-1, 1), g_engine.RandomFloat(-1, 1),
                 g_engine.RandomFloat(-1, 1)};
  // A zero vector has no direction to normalize, so straight up stands in for it.
  direction = direction.IsZero() ? Vec3{0, 0, 1} : direction.Normalize();
  TraceResult trace;
  UTIL_TraceLine(origin, origin + direction * kBeamLength, kTraceIgnoreMonsters, Slot(), &trace);
  beam->InitPointToPoint(origin, trace.end_pos);
  beam->SetColor(255, 180, 100);
  beam->SetWidth(kBeamWidth);
  beam->SetScrollRate(kBeamScroll);
  m_pBeam[m_iBeam].Set(beam);
  m_flBeamTime[m_iBeam] = g_globals->time;
  ++m_iBeam;
}

void CTestEffect::TestThink() {
  const float now = g_globals->time;
  // AddBeam does not check the bound itself; this test keeps its writes inside the arrays.
  if (m_iBeam < kMostBeams) AddBeam();

  if (now - m_flStartTime >= kCycle) {
    for (int i = 0; i < m_iBeam; ++i) {
      // The handle gives null when the beam is already gone.
      if (CBaseEntity* beam = m_pBeam[i].Get()) UTIL_MarkForRemoval(beam);
      m_pBeam[i].Clear();
    }
    m_flStartTime = now;
    m_iBeam = 0;
    ClearThink();
    return;
  }
  for (int i = 0; i < m_iBeam; ++i) {
    CBeam* beam = m_pBeam[i].As<CBeam>();
    if (!beam) continue;
    // Brightness rises in a line from 0 at a beam's creation to 255 at the cycle's end. A beam
    // made 1 second in has (2 - 1) / (3 - 1) * 255 = 127.5 at 2 seconds. The divisor stays above 0
    // because the cycle's end was ruled out above.
    const float brightness =
        (now - m_flBeamTime[i]) / (m_flStartTime + kCycle - m_flBeamTime[i]) * 255;
    beam->SetBrightness(SaturatingInt(brightness));
  }
  m_pVars->nextthink = now + kThinkInterval;
}

ENTITY_FACTORY(test_effect, CTestEffect)
EXPORT_THINK(CTestEffect, TestThink)
