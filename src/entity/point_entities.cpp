// Plain map points: player starts, landmarks, deathmatch spots and the entity that removes
// itself.
#include "entity/factory.h"
#include "entity/util.h"

namespace {

class CInfoNull : public CBaseEntity {
 public:
  void Spawn() override { g_engine.RemoveEntity(Slot()); }
};

class CDeathmatchSpot : public CPointEntity {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (!TakeKey(key, "master", m_pVars->netname)) key.handled = 0;
  }
  int PassesMaster(CBaseEntity* activator) override {
    return UTIL_MasterAllows(m_pVars->netname, activator);
  }
};

}  // namespace

ENTITY_FACTORY(info_null, CInfoNull)
ENTITY_FACTORY(info_player_start, CPointEntity)
ENTITY_FACTORY(info_landmark, CPointEntity)
ENTITY_FACTORY(info_player_deathmatch, CDeathmatchSpot)
