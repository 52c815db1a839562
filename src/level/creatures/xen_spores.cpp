// Alien fungus in three sizes. They only animate, and nothing hurts them; the largest stands on
// a stem too thin for its box, so invisible solid hulls around the stem keep walkers out.
#include "entity/factory.h"
#include "entity/util.h"
#include "level/creatures/act_animating.h"
#include "monsters/monster_types.h"

namespace {

constexpr float kThinkInterval = 0.1f;  // seconds

struct SporeSize {
  int skin;
  const char* model;
  Vec3 mins;
  Vec3 maxs;
};
constexpr SporeSize kSmall{0, "models/fungus(small).mdl", {-16, -16, 0}, {16, 16, 64}};
constexpr SporeSize kMedium{1, "models/fungus.mdl", {-40, -40, 0}, {40, 40, 120}};
constexpr SporeSize kLarge{2, "models/fungus(large).mdl", {-48, -48, 110}, {48, 48, 240}};

// Where the large spore's hulls stand: forward and right of its origin, along its facing.
struct HullOffset {
  float forward;
  float right;
};
constexpr HullOffset kHullOffsets[] = {{90, -25}, {25, 75}, {-15, -100}, {-90, -35}, {-90, 60}};

// One invisible solid block that a large spore owns.
class CXenHullBlock : public CPointEntity {
 public:
  int RelationshipClass() override { return CLASS_BARNACLE; }
};

template <const SporeSize& kSize>
class CXenSpore : public CActAnimating {
 public:
  void Spawn() override;
  void Precache() override { g_engine.PrecacheModel(kSize.model); }
  void Think() override {
    AdvanceFrame();
    m_pVars->nextthink = g_globals->time + kThinkInterval;
  }
  void Touch(CBaseEntity*) override {}
  int TakeDamage(EntityVars*, EntityVars*, float, int) override { return 0; }
};

template <const SporeSize& kSize>
void CXenSpore<kSize>::Spawn() {
  EntityVars& v = *m_pVars;
  v.skin = kSize.skin;
  Precache();
  g_engine.SetModel(Slot(), kSize.model);
  UTIL_SetSize(m_pVars, kSize.mins, kSize.maxs);
  v.movetype = MOVETYPE_NONE;
  v.solid = SOLID_BBOX;
  v.takedamage = DAMAGE_YES;
  v.sequence = 0;
  v.frame = g_engine.RandomFloat(0, 255);
  v.framerate = g_engine.RandomFloat(0.7f, 1.4f);
  ReloadSequenceInfo();
  v.nextthink = g_globals->time + g_engine.RandomFloat(0.1f, 0.4f);
}

using CXenSporeSmall = CXenSpore<kSmall>;
using CXenSporeMedium = CXenSpore<kMedium>;

class CXenSporeLarge : public CXenSpore<kLarge> {
 public:
  void Spawn() override;
};

void CXenSporeLarge::Spawn() {
  CXenSpore<kLarge>::Spawn();
  EntityVars& v = *m_pVars;
  UTIL_ComputeBasisVectors(v.angles);
  Vec3 forward = g_globals->forward;
  Vec3 right = g_globals->right;
  for (const HullOffset& offset : kHullOffsets) {
    CXenHullBlock* hull = ConstructEntity<CXenHullBlock>(nullptr);
    if (!hull) return;
    EntityVars& h = *hull->m_pVars;
    h.classname = LiteralHandle("xen_hull");
    UTIL_SetOrigin(&h, v.origin + forward * offset.forward + right * offset.right);
    g_engine.SetModel(hull->Slot(), kLarge.model);
    h.solid = SOLID_BBOX;
    h.movetype = MOVETYPE_NONE;
    h.owner = Slot();
    UTIL_SetSize(&h, {-12, -12, 0}, {12, 12, 120});
    h.rendermode = kRenderTransTexture;
    h.renderamt = 0;
  }
}

}  // namespace

ENTITY_FACTORY(xen_spore_small, CXenSporeSmall)
ENTITY_FACTORY(xen_spore_medium, CXenSporeMedium)
ENTITY_FACTORY(xen_spore_large, CXenSporeLarge)
ENTITY_FACTORY(xen_hull, CXenHullBlock)
