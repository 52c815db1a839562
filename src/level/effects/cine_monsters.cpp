// Older pre-animated set pieces: eight cinematic monsters that play one sequence chosen in the
// map, from the start or when triggered, and "cine_blood", which spurts blood and paints the
// floor for a couple of seconds when triggered.
#include <cstring>

#include "entity/factory.h"
#include "entity/util.h"
#include "monsters/base_monster.h"

namespace {

constexpr Vec3 kCineMins{-16, -16, 0};
constexpr Vec3 kCineMaxs{16, 16, 64};
constexpr float kCineYawSpeed = 10;
constexpr float kCineThinkInterval = 1;  // seconds

constexpr float kGushInterval = 0.1f;  // seconds
constexpr float kGushes = 20;          // counted down to 0, kept in health
constexpr float kDripChance = 0.7f;
constexpr float kDecalChance = 0.75f;
constexpr float kDecalSpread = 0.6f;
constexpr float kDecalReach = 256;

struct CineModel {
  const char* map_class;
  const char* model;
};

constexpr CineModel kCineModels[] = {
    {"monster_cine_scientist", "models/cine-scientist.mdl"},
    {"monster_cine_panther", "models/cine-panther.mdl"},
    {"monster_cine_dudeze", "models/cine-dudeze.mdl"},
    {"monster_cine2_scientist", "models/cine2-scientist.mdl"},
    {"monster_cine2_hvyweapons", "models/cine2_hvyweapons.mdl"},
    {"monster_cine2_slave", "models/cine2_slave.mdl"},
    {"monster_cine3_scientist", "models/cine3-scientist.mdl"},
    {"monster_cine3_dudeze", "models/cine3-dudeze.mdl"},
};

const char* CineModelOf(const char* map_class) {
  for (const CineModel& entry : kCineModels) {
    if (std::strcmp(entry.map_class, map_class) == 0) return entry.model;
  }
  return nullptr;
}

}  // namespace

// The eight map classes share this class and differ only in their model. The sequence to play is
// the map's impulse; any spawn flag removes the monster once its sequence has finished.
class CLegacyCineMonster : public CBaseMonster {
 public:
  void Spawn() override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void CineThink();

 private:
  void CineSpawn(const char* model);
};

void CLegacyCineMonster::Spawn() {
  // Only the factories of the table make this class.
  if (const char* model = CineModelOf(ClassName())) CineSpawn(model);
}

void CLegacyCineMonster::CineSpawn(const char* model) {
  EntityVars& v = *m_pVars;
  g_engine.PrecacheModel(model);
  g_engine.SetModel(Slot(), model);
  UTIL_SetSize(m_pVars, kCineMins, kCineMaxs);
  v.solid = SOLID_SLIDEBOX;
  v.movetype = MOVETYPE_STEP;
  v.effects = 0;
  v.health = 1;
  v.yaw_speed = kCineYawSpeed;
  v.sequence = v.impulse;
  ReloadSequenceInfo();
  v.framerate = 0;
  m_bloodColor = kBloodColorRed;
  if (!v.targetname) {
    SetThink<&CLegacyCineMonster::CineThink>();
    v.nextthink += kCineThinkInterval;
  }
}

void CLegacyCineMonster::Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/,
                             USE_TYPE /*use_type*/, float /*value*/) {
  m_pVars->animtime = 0;
  SetThink<&CLegacyCineMonster::CineThink>();
  m_pVars->nextthink = g_globals->time;
}

void CLegacyCineMonster::CineThink() {
  EntityVars& v = *m_pVars;
  // A cleared animation time starts the sequence.
  if (v.animtime == 0) ReloadSequenceInfo();
  v.nextthink = g_globals->time + kCineThinkInterval;
  if (v.spawnflags != 0 && m_fSequenceFinished) {
    SetThink<&CBaseEntity::SUB_Remove>();
  } else {
    AdvanceFrame();
  }
}

// The gushes left are kept in health.
class CCineBlood : public CBaseEntity {
 public:
  void Spawn() override {
    m_pVars->solid = SOLID_NOT;
    SetUse<&CCineBlood::BloodStart>();
    m_pVars->health = kGushes;
  }
  void BloodStart(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void BloodGush();
};

void CCineBlood::BloodStart(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/,
                            USE_TYPE /*use_type*/, float /*value*/) {
  SetThink<&CCineBlood::BloodGush>();
  m_pVars->nextthink = g_globals->time;
}

void CCineBlood::BloodGush() {
  EntityVars& v = *m_pVars;
  UTIL_ComputeBasisVectors(v.angles);
  v.nextthink = g_globals->time + kGushInterval;
  if (v.health-- < 0) {
    g_engine.RemoveEntity(Slot());
    return;
  }

  // The chance is drawn before the direction, and the jet's direction before its amount.
  if (g_engine.RandomFloat(0, 1) < kDripChance) {
    UTIL_BloodSpray(v.origin, UTIL_RandomSplashDirection(), kBloodColorRed, 10);
  } else {
    const Vec3 direction = UTIL_RandomSplashDirection();
    UTIL_BloodJet(v.origin, direction, kBloodColorRed, g_engine.RandomInt(50, 150));
  }

  if (g_engine.RandomFloat(0, 1) < kDecalChance) {
    Vec3 down{0, 0, -1};
    down += g_globals->forward * (g_engine.RandomFloat(-1, 1) * kDecalSpread);
    down += g_globals->right * (g_engine.RandomFloat(-1, 1) * kDecalSpread);
    TraceResult trace;
    UTIL_TraceLine(v.origin + Vec3{0, 0, 64}, v.origin + down * kDecalReach, kTraceIgnoreMonsters,
                   Slot(), &trace);
    if (trace.fraction != 1.0f) UTIL_BloodDecalAtTraceEnd(trace, kBloodColorRed);
  }
}

ENTITY_FACTORY(monster_cine_scientist, CLegacyCineMonster)
ENTITY_FACTORY(monster_cine_panther, CLegacyCineMonster)
ENTITY_FACTORY(monster_cine_dudeze, CLegacyCineMonster)
ENTITY_FACTORY(monster_cine2_scientist, CLegacyCineMonster)
ENTITY_FACTORY(monster_cine2_hvyweapons, CLegacyCineMonster)
ENTITY_FACTORY(monster_cine2_slave, CLegacyCineMonster)
ENTITY_FACTORY(monster_cine3_scientist, CLegacyCineMonster)
ENTITY_FACTORY(monster_cine3_dudeze, CLegacyCineMonster)
ENTITY_FACTORY(cine_blood, CCineBlood)
EXPORT_THINK(CLegacyCineMonster, CineThink)
EXPORT_USE(CCineBlood, BloodStart)
EXPORT_THINK(CCineBlood, BloodGush)
