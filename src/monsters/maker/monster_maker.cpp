// "monstermaker": makes monsters of one class at its own place, on a timer or when used, up to
// a total count and a limit of live children, never on top of a player or monster. Children
// carry the maker as their owner and tell it when they die; it decides whether their corpses
// fade.
#include "engine/entries.h"
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "monsters/base_monster.h"

namespace {

constexpr int SF_MONSTERMAKER_START_ON = 0x1;
constexpr int SF_MONSTERMAKER_CYCLIC = 0x4;  // each use makes one monster
constexpr int SF_MONSTERMAKER_MONSTER_CLIP = 0x8;
constexpr int kChildNoDropToFloor = int(0x80000000);
constexpr int kChildMonsterClip = 0x4;
constexpr float kGroundProbe = 2048;
constexpr float kClearance = 34;  // half the width of the box that must be free of creatures
constexpr int kCreaturesLookedAt = 2;

}  // namespace

class CMonsterMaker : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override { UTIL_PrecacheOther(Text(m_iszMonsterClassname)); }
  void KeyValue(KeyValueRecord& key) override;
  void OnOwnedDeath(EntityVars* child) override;

  void MakerThink();
  void CyclicUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void ToggleUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void MakeMonster();

 private:
  void Start() {
    m_fActive = 1;
    SetThink<&CMonsterMaker::MakerThink>();
  }

  StringHandle m_iszMonsterClassname;
  int m_cNumMonsters = 0;  // still to make; a negative count never runs out
  int m_cLiveChildren = 0;
  int m_iMaxLiveChildren = 0;  // 0 or less: no limit
  float m_flGround = 0;        // height of the floor below, 0 until measured
  int m_fActive = 0;
  int m_fFadeChildren = 0;

  SAVE_TABLE(CMonsterMaker, CBaseMonster, FIELD(m_iszMonsterClassname), FIELD(m_cNumMonsters),
             FIELD(m_cLiveChildren), FIELD(m_iMaxLiveChildren), FIELD(m_flGround),
             BOOL_FIELD(m_fActive), BOOL_FIELD(m_fFadeChildren));
};

void CMonsterMaker::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "monstertype", m_iszMonsterClassname)) return;
  if (TakeKey(key, "monstercount", m_cNumMonsters)) return;
  if (TakeKey(key, "m_imaxlivechildren", m_iMaxLiveChildren)) return;
  CBaseMonster::KeyValue(key);
}

void CMonsterMaker::Spawn() {
  m_pVars->solid = SOLID_NOT;
  m_cLiveChildren = 0;
  Precache();
  if (m_pVars->targetname) {
    if (HasSpawnFlag(SF_MONSTERMAKER_CYCLIC)) {
      SetUse<&CMonsterMaker::CyclicUse>();
    } else {
      SetUse<&CMonsterMaker::ToggleUse>();
    }
    if (HasSpawnFlag(SF_MONSTERMAKER_START_ON)) {
      Start();
      m_pVars->nextthink = g_globals->time + m_flDelay;
    } else {
      m_fActive = 0;
      SetThink<&CBaseEntity::SUB_DoNothing>();
    }
  } else {
    Start();
    m_pVars->nextthink = g_globals->time + m_flDelay;
  }
  m_fFadeChildren = m_cNumMonsters != 1;
  m_flGround = 0;
}

void CMonsterMaker::MakerThink() {
  m_pVars->nextthink = g_globals->time + m_flDelay;
  MakeMonster();
}

void CMonsterMaker::CyclicUse(CBaseEntity*, CBaseEntity*, USE_TYPE, float) { MakeMonster(); }

void CMonsterMaker::ToggleUse(CBaseEntity*, CBaseEntity*, USE_TYPE use_type, float) {
  if (!UseChangesState(use_type, m_fActive != 0)) return;
  if (m_fActive) {
    m_fActive = 0;
    ClearThink();
  } else {
    Start();
    m_pVars->nextthink = g_globals->time;
  }
}

void CMonsterMaker::MakeMonster() {
  if (m_iMaxLiveChildren > 0 && m_cLiveChildren >= m_iMaxLiveChildren) return;
  Vec3 origin = m_pVars->origin;
  if (m_flGround == 0) {
    TraceResult trace;
    UTIL_TraceLine(origin, origin - Vec3{0, 0, kGroundProbe}, kTraceIgnoreMonsters, Slot(), &trace);
    m_flGround = trace.end_pos.z;
  }
  Vec3 mins{origin.x - kClearance, origin.y - kClearance, m_flGround};
  Vec3 maxs{origin.x + kClearance, origin.y + kClearance, origin.z};
  CBaseEntity* in_the_way[kCreaturesLookedAt] = {};
  if (UTIL_CollectEntitiesInBox(in_the_way, mins, maxs, kFlagClient | kFlagMonster) > 0) return;

  EntitySlot* slot = g_engine.CreateNamedEntity(m_iszMonsterClassname);
  if (!slot) {
    g_engine.ConsoleMessage(kConsoleNotice, "NULL Ent in MonsterMaker!\n");
    return;
  }
  if (m_pVars->target) FireNamedTargets(Text(m_pVars->target), this, this, USE_TYPE_TOGGLE, 0);

  EntityVars& child = slot->vars;
  child.origin = origin;
  child.angles = m_pVars->angles;
  child.spawnflags |= kChildNoDropToFloor;
  if (HasSpawnFlag(SF_MONSTERMAKER_MONSTER_CLIP)) child.spawnflags |= kChildMonsterClip;
  EntityHandle made(slot);
  HandleSpawn(slot);
  // A class that removes itself at spawn leaves nothing to own, but its make is used up all the
  // same.
  if (made.Get()) {
    child.owner = Slot();
    if (m_pVars->netname) child.targetname = m_pVars->netname;
    m_cLiveChildren = SaturatingNarrow(std::int64_t(m_cLiveChildren) + 1);
  }
  m_cNumMonsters = SaturatingNarrow(std::int64_t(m_cNumMonsters) - 1);
  if (m_cNumMonsters == 0) {
    ClearThink();
    ClearUse();
  }
}

void CMonsterMaker::OnOwnedDeath(EntityVars* child) {
  m_cLiveChildren = SaturatingNarrow(std::int64_t(m_cLiveChildren) - 1);
  if (!m_fFadeChildren && child) child->owner = nullptr;
}

ENTITY_FACTORY(monstermaker, CMonsterMaker)
EXPORT_THINK(CMonsterMaker, MakerThink)
EXPORT_USE(CMonsterMaker, CyclicUse)
EXPORT_USE(CMonsterMaker, ToggleUse)
