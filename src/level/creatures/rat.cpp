// The rat: a plain monster on the default behaviour, with nothing of its own but its body.
#include "entity/factory.h"
#include "monsters/base_monster.h"

namespace {

constexpr const char* kModel = "models/bigrat.mdl";
constexpr float kYawSpeed = 45;

class CRat : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override { g_engine.PrecacheModel(kModel); }
  int RelationshipClass() override { return CLASS_INSECT; }
  void UpdateYawSpeed() override { m_pVars->yaw_speed = kYawSpeed; }
};

void CRat::Spawn() {
  Precache();
  // Without its model a rat would neither show nor find a sequence for what it does.
  g_engine.SetModel(Slot(), kModel);
  UTIL_SetSize(m_pVars, {}, {});
  m_pVars->solid = SOLID_SLIDEBOX;
  m_pVars->movetype = MOVETYPE_STEP;
  m_bloodColor = kBloodColorRed;
  m_pVars->health = 8;
  m_pVars->view_ofs = {0, 0, 6};
  m_flFieldOfView = 0.5f;
  m_MonsterState = MONSTERSTATE_NONE;
  MonsterInit();
}

}  // namespace

ENTITY_FACTORY(monster_rat, CRat)
