// Alien hair: a model that sways, by itself or in step with the rest of the map's hair.
#include "entity/factory.h"
#include "entity/util.h"
#include "level/creatures/act_animating.h"

namespace {

constexpr const char* kHairModel = "models/hair.mdl";
constexpr int kSynchronised = 0x1;          // every hair of the map sways in step
constexpr float kHairThinkInterval = 0.5f;  // seconds

// Hair that sways on its own.
class CXenHair : public CActAnimating {
 public:
  void Spawn() override;
  void Precache() override { g_engine.PrecacheModel(kHairModel); }
  void Think() override;
};

void CXenHair::Spawn() {
  Precache();
  g_engine.SetModel(Slot(), kHairModel);
  UTIL_SetSize(m_pVars, {-4, -4, 0}, {4, 4, 32});
  m_pVars->sequence = 0;
  if (!HasSpawnFlag(kSynchronised)) {
    m_pVars->frame = g_engine.RandomFloat(0, 255);
    m_pVars->framerate = g_engine.RandomFloat(0.7f, 1.4f);
  }
  ReloadSequenceInfo();
  m_pVars->solid = SOLID_NOT;
  m_pVars->movetype = MOVETYPE_NONE;
  m_pVars->nextthink = g_globals->time + g_engine.RandomFloat(0.1f, 0.4f);
}

void CXenHair::Think() {
  AdvanceFrame();
  m_pVars->nextthink = g_globals->time + kHairThinkInterval;
}

}  // namespace

ENTITY_FACTORY(xen_hair, CXenHair)
