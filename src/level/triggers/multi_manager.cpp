// "multi_manager": fires a list of targets, each after its own delay from the use that started
// the run; a threaded one runs every use in a copy of its own.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/util.h"

namespace {

constexpr int SF_MANAGER_THREADED = 0x1;
constexpr int kManagerCopy = int(0x80000000);  // spawn flag of a threaded manager's copy
constexpr int kMaxManagerTargets = 16;
constexpr int kTargetNameBuffer = 128;  // characters of a target key up to its '#', terminated

}  // namespace

class CMultiManager : public CBaseToggle {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }
  int HasTargetName(StringHandle name) override;

  void ManagerUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void ManagerThink();

  int m_cTargets = 0;
  int m_index = 0;  // next target to fire
  float m_startTime = 0;
  StringHandle m_iTargetName[kMaxManagerTargets];
  float m_flTargetDelay[kMaxManagerTargets] = {};  // seconds after the start, ascending

 private:
  bool IsCopy() const { return (m_pVars->spawnflags & kManagerCopy) != 0; }
  // Counts from save data are kept inside the arrays.
  void ClampCounts() {
    m_cTargets = std::clamp(m_cTargets, 0, kMaxManagerTargets);
    m_index = std::clamp(m_index, 0, m_cTargets);
  }
  CMultiManager* MakeCopy();
  void StartRun(CBaseEntity* activator);

  SAVE_TABLE(CMultiManager, CBaseToggle, FIELD(m_cTargets), FIELD(m_index), TIME_FIELD(m_startTime),
             FIELD(m_iTargetName), FIELD(m_flTargetDelay));
};

void CMultiManager::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "wait", m_flWait)) return;
  // Any other key names a target; "door#1" and "door#2" list "door" twice.
  if (m_cTargets >= kMaxManagerTargets) {
    key.handled = 0;
    return;
  }
  char name[kTargetNameBuffer];
  UTIL_StripHashSuffix(key.key, name);
  float delay = UTIL_ParseFloat(key.value);
  if (!std::isfinite(delay)) delay = 0;
  m_iTargetName[m_cTargets] = AllocString(name);
  m_flTargetDelay[m_cTargets] = delay;
  ++m_cTargets;
  key.handled = 1;
}

void CMultiManager::Spawn() {
  m_pVars->solid = SOLID_NOT;
  SetUse<&CMultiManager::ManagerUse>();
  SetThink<&CMultiManager::ManagerThink>();
  // Passes that swap neighbours out of order keep equal delays in their key order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 1; i < m_cTargets; ++i) {
      if (m_flTargetDelay[i] < m_flTargetDelay[i - 1]) {
        std::swap(m_flTargetDelay[i], m_flTargetDelay[i - 1]);
        std::swap(m_iTargetName[i], m_iTargetName[i - 1]);
        swapped = true;
      }
    }
  }
}

int CMultiManager::HasTargetName(StringHandle name) {
  ClampCounts();
  for (int i = 0; i < m_cTargets; ++i) {
    if (std::string_view(Text(name)) == Text(m_iTargetName[i])) return 1;
  }
  return 0;
}

CMultiManager* CMultiManager::MakeCopy() {
  EntitySlot* slot = g_engine.CreateEntity();
  CMultiManager* copy = slot ? ConstructEntity<CMultiManager>(&slot->vars) : nullptr;
  if (!copy) return nullptr;
  slot->vars = *m_pVars;
  slot->vars.containing_slot = slot;
  slot->vars.spawnflags |= kManagerCopy;
  copy->m_cTargets = m_cTargets;
  for (int i = 0; i < m_cTargets; ++i) {
    copy->m_iTargetName[i] = m_iTargetName[i];
    copy->m_flTargetDelay[i] = m_flTargetDelay[i];
  }
  return copy;
}

void CMultiManager::ManagerUse(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) {
  if (HasSpawnFlag(SF_MANAGER_THREADED) && !IsCopy()) {
    if (CMultiManager* copy = MakeCopy()) copy->StartRun(activator);
    return;
  }
  StartRun(activator);
}

void CMultiManager::StartRun(CBaseEntity* activator) {
  m_hActivator = activator;
  m_index = 0;
  m_startTime = g_globals->time;
  ClearUse();  // no second run until this one ends
  SetThink<&CMultiManager::ManagerThink>();
  m_pVars->nextthink = g_globals->time;
}

void CMultiManager::ManagerThink() {
  ClampCounts();
  const float elapsed = g_globals->time - m_startTime;
  while (m_index < m_cTargets && m_flTargetDelay[m_index] <= elapsed) {
    FireNamedTargets(Text(m_iTargetName[m_index]), m_hActivator.Get(), this, USE_TYPE_TOGGLE, 0);
    ++m_index;
  }
  if (m_index < m_cTargets) {
    m_pVars->nextthink = m_startTime + m_flTargetDelay[m_index];
    return;
  }
  ClearThink();
  if (IsCopy()) {
    UTIL_MarkForRemoval(this);
  } else {
    SetUse<&CMultiManager::ManagerUse>();
  }
}

ENTITY_FACTORY(multi_manager, CMultiManager)
EXPORT_USE(CMultiManager, ManagerUse)
EXPORT_THINK(CMultiManager, ManagerThink)
