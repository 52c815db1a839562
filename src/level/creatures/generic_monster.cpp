// The generic monster: whatever model the map names, shown as a monster that scripted scenes
// drive. It hears nothing and fights no one.
#include <cstring>

#include "entity/factory.h"
#include "monsters/base_monster.h"

namespace {

constexpr int kNotSolid = 0x4;
constexpr float kYawSpeed = 90;
constexpr float kHealth = 8;
// Models whose origin is the middle of the body rather than the feet.
constexpr const char* kCentredModels[] = {"models/player.mdl", "models/holo.mdl"};

class CGenericMonster : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override { g_engine.PrecacheModel(Text(m_pVars->model)); }
  int RelationshipClass() override { return CLASS_PLAYER_ALLY; }
  void UpdateYawSpeed() override { m_pVars->yaw_speed = kYawSpeed; }
  int SoundMask() override { return 0; }
};

bool IsCentredModel(const char* model) {
  for (const char* centred : kCentredModels) {
    if (std::strcmp(model, centred) == 0) return true;
  }
  return false;
}

void CGenericMonster::Spawn() {
  Precache();
  EntityVars& v = *m_pVars;
  const char* model = Text(v.model);
  g_engine.SetModel(Slot(), model);
  if (IsCentredModel(model)) {
    UTIL_SetSize(m_pVars, {-16, -16, -36}, {16, 16, 36});
  } else {
    UTIL_SetSize(m_pVars, {-16, -16, 0}, {16, 16, 72});
  }
  v.solid = SOLID_SLIDEBOX;
  v.movetype = MOVETYPE_STEP;
  m_bloodColor = kBloodColorRed;
  v.health = kHealth;
  m_flFieldOfView = 0.5f;
  m_MonsterState = MONSTERSTATE_NONE;
  MonsterInit();
  if (HasSpawnFlag(kNotSolid)) {
    v.solid = SOLID_NOT;
    v.takedamage = DAMAGE_NO;
  }
}

}  // namespace

ENTITY_FACTORY(monster_generic, CGenericMonster)
