// "env_funnel": the large funnel of sprites that the clients draw once at a point, after which
// the entity is gone.
#include "entity/base_delay.h"
#include "entity/factory.h"
#include "entity/temp_entity.h"
#include "entity/util.h"

namespace {

constexpr int SF_FUNNEL_REVERSE = 0x1;

}  // namespace

class CEnvFunnel : public CBaseDelay {
 public:
  void Precache() override { m_iSprite = g_engine.PrecacheModel("sprites/flare6.spr"); }
  void Spawn() override {
    Precache();
    m_pVars->solid = SOLID_NOT;
    m_pVars->effects = kEffectNoDraw;
  }
  void Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
           float /*value*/) override {
    g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
    g_engine.WriteByte(kTeLargeFunnel);
    WriteCoords(m_pVars->origin);
    g_engine.WriteShort(m_iSprite);
    g_engine.WriteShort(HasSpawnFlag(SF_FUNNEL_REVERSE) ? 1 : 0);
    g_engine.MessageEnd();
    SUB_Remove();
  }

 private:
  int m_iSprite = 0;  // set by every precache, also after a restore
};

ENTITY_FACTORY(env_funnel, CEnvFunnel)
