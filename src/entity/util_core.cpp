// Placement, removal, masters, teams, trace groups and key parsing of the UTIL_ family.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "entity/base_entity.h"
#include "entity/rules_hooks.h"
#include "entity/saturating_int.h"
#include "entity/text_compare.h"
#include "entity/util.h"

namespace {

// No key means more than this; a bigger number is cut to it, so that the squares and products
// of keys (lengths, speed times direction) stay within a float.
constexpr double kMaxKeyNumber = 1e9;

// The group mask last given to the engine, and its operation.
int g_traceGroupMask = 0;
int g_traceGroupOperation = 0;

}  // namespace

void UTIL_SetOrigin(EntityVars* vars, Vec3 position) {
  g_engine.SetOrigin(SlotOf(vars), &position);
}

void UTIL_SetSize(EntityVars* vars, Vec3 mins, Vec3 maxs) {
  // The engine takes a box only with its least corner first. Numbers from a saved game or a map
  // can give the corners the other way round on an axis, and the box between them is meant.
  for (int axis = 0; axis < 3; ++axis) {
    if (mins[axis] > maxs[axis]) std::swap(mins[axis], maxs[axis]);
  }
  g_engine.SetSize(SlotOf(vars), &mins, &maxs);
}

void UTIL_MarkForRemoval(CBaseEntity* entity) {
  if (!entity) return;
  entity->RemovalCleanup();
  entity->m_pVars->flags |= kFlagKillMe;
  entity->m_pVars->targetname = StringHandle{};
}

int UTIL_MasterAllows(StringHandle master, CBaseEntity* activator) {
  if (!master) return 1;
  EntitySlot* slot = g_engine.FindEntityByField(nullptr, "targetname", Text(master));
  CBaseEntity* entity =
      slot && g_engine.OffsetOfEntity(slot) ? CBaseEntity::Instance(slot) : nullptr;
  // Any capability bit at the master bit or above counts, the never-saved bit included.
  if (entity && std::uint32_t(entity->Capabilities()) >= std::uint32_t(CAP_MASTER)) {
    return entity->PassesMaster(activator);
  }
  g_engine.ConsoleMessage(kConsoleNotice, "Master was null or not a master!\n");
  return 1;
}

namespace {

// Calls take(i, field) for up to count fields of the text (its first 127 characters) separated
// by single blanks; an empty field is passed as it is.
template <typename Take>
void ForEachBlankField(const char* text, std::size_t count, Take take) {
  constexpr std::size_t kMaxText = 127;
  char buffer[kMaxText + 1];
  std::size_t length = std::strlen(text);
  if (length > kMaxText) length = kMaxText;
  std::memcpy(buffer, text, length);
  buffer[length] = 0;

  char* field = buffer;
  for (std::size_t i = 0; i < count && field; ++i) {
    char* blank = std::strchr(field, ' ');
    if (blank) *blank = 0;
    take(i, field);
    field = blank ? blank + 1 : nullptr;
  }
}

}  // namespace

float UTIL_ParseFloat(const char* text) {
  double value = std::strtod(text, nullptr);
  if (!std::isfinite(value)) return 0;
  return float(std::clamp(value, -kMaxKeyNumber, kMaxKeyNumber));
}

void UTIL_ParseVector(Vec3& out, const char* text) {
  out = Vec3{};
  ForEachBlankField(
      text, 3, [&](std::size_t i, const char* field) { out[int(i)] = UTIL_ParseFloat(field); });
}

void UTIL_ParseInts(std::span<int> out, const char* text) {
  for (int& value : out) value = 0;
  ForEachBlankField(text, out.size(),
                    [&](std::size_t i, const char* field) { out[i] = ParseSaturatingInt(field); });
}

void UTIL_PrecacheOther(const char* class_name) {
  EntitySlot* slot = g_engine.CreateNamedEntity(LiteralHandle(class_name));
  CBaseEntity* entity =
      slot && g_engine.OffsetOfEntity(slot) ? CBaseEntity::Instance(slot) : nullptr;
  if (!entity) {
    g_engine.ConsoleMessage(kConsoleNotice, "NULL Ent in UTIL_PrecacheOther\n");
    return;
  }
  entity->Precache();
  g_engine.RemoveEntity(slot);
}

bool UTIL_SameTeam(const char* team_a, const char* team_b) {
  if (!RulesAreTeamplay()) return true;
  return team_a && team_b && *team_a && *team_b && EqualsIgnoringCase(team_a, team_b);
}

void UTIL_SetTraceGroup(int mask, int operation) {
  g_traceGroupMask = mask;
  g_traceGroupOperation = operation;
  g_engine.SetGroupMask(mask, operation);
}

void UTIL_ClearTraceGroup() { UTIL_SetTraceGroup(0, 0); }

CGroupTraceScope::CGroupTraceScope(int mask, int operation)
    : m_oldMask(g_traceGroupMask), m_oldOperation(g_traceGroupOperation) {
  UTIL_SetTraceGroup(mask, operation);
}

CGroupTraceScope::~CGroupTraceScope() { UTIL_SetTraceGroup(m_oldMask, m_oldOperation); }

int UTIL_SwitchToBestWeapon(CBasePlayer* player, CBasePlayerItem* current) {
  return RulesSwitchToBestWeapon(player, current);
}
