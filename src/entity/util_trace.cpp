// Traces, placement and entity searches of the UTIL_ family.
#include <cstring>

#include "entity/base_entity.h"
#include "entity/util.h"

namespace {

// Wraps the engine's traces, point tests and entity searches, and adds scans of its own over the
// entity slots. The UTIL_Next functions go step by step: the caller hands back the last object
// found to get the next, until null. The UTIL_Collect functions walk the slots through
// ForEachEntitySlot and fill the caller's list until it is full. Neither kind returns the world.
constexpr int kTraceOptionIgnoreMonsters = 0x1;
constexpr int kTraceOptionIgnoreGlass = 0x100;

// The object of a slot that a search returned; the world and an empty result are none.
CBaseEntity* FoundEntity(EntitySlot* slot) {
  // Offset 0 is the world's slot. It must become null, because loops such as the one in
  // UTIL_FindEntityByNameOrNearest end only on null.
  if (!slot || g_engine.OffsetOfEntity(slot) == 0) return nullptr;
  return CBaseEntity::Instance(slot);
}

// A null object gives a null slot, which makes the engine's search start from the beginning.
EntitySlot* SlotOfEntity(CBaseEntity* entity) { return entity ? entity->Slot() : nullptr; }

bool BoxesTouch(const EntityVars& vars, Vec3 mins, Vec3 maxs) {
  for (int i = 0; i < 3; ++i) {
    // One axis with a gap is enough to part the boxes. Boxes that merely share a face, such as one
    // ending at 10 and one starting at 10, do touch.
    if (vars.absmin[i] > maxs[i] || vars.absmax[i] < mins[i]) return false;
  }
  return true;
}

// Calls visit for each slot 1 to max_entities - 1 that is in use, has an object and has one of
// the flags of flag_mask (any, when 0), until it returns false. The engine's slots lie one after
// the other from the world's. Searches run over every slot many times a frame and most slots fail
// the flags, so the flags are tested first: for most slots no other part of it is read.
template <typename Visit>
void ForEachEntitySlot(int flag_mask, Visit visit) {
  EntitySlot* world = g_engine.EntityOfIndex(0);
  if (!world) return;
  for (int i = 1; i < g_globals->max_entities; ++i) {
    EntitySlot* slot = world + i;
    if (flag_mask && !(slot->vars.flags & flag_mask)) continue;
    // Flags alone do not show that a slot is in use. A slot marked kFlagKillMe but not yet free is
    // still visited.
    if (slot->free) continue;
    CBaseEntity* entity = CBaseEntity::Instance(slot);
    if (entity && !visit(slot->vars, entity)) return;
  }
}

}  // namespace

void UTIL_TraceLine(Vec3 start, Vec3 end, MonstersMode mode, EntitySlot* ignore, TraceResult* out) {
  int options = mode == kTraceIgnoreMonsters ? kTraceOptionIgnoreMonsters : 0;
  g_engine.TraceLine(&start, &end, options, ignore, out);
}

void UTIL_TraceLineGlass(Vec3 start, Vec3 end, MonstersMode mode, IgnoreGlass glass,
                         EntitySlot* ignore, TraceResult* out) {
  // The two options are separate bits, so ignoring both glass and monsters gives 0x101.
  int options = glass == kTraceIgnoreGlass ? kTraceOptionIgnoreGlass : 0;
  if (mode == kTraceIgnoreMonsters) options |= kTraceOptionIgnoreMonsters;
  g_engine.TraceLine(&start, &end, options, ignore, out);
}

void UTIL_TraceHull(Vec3 start, Vec3 end, MonstersMode mode, int hull, EntitySlot* ignore,
                    TraceResult* out) {
  // The mode goes to the engine as its plain number, so the values of MonstersMode must keep
  // matching what the engine expects.
  g_engine.TraceHull(&start, &end, int(mode), hull, ignore, out);
}

void UTIL_TraceAgainstModel(Vec3 start, Vec3 end, int hull, EntitySlot* entity, TraceResult* out) {
  g_engine.TraceModel(&start, &end, hull, entity, out);
}

// Reads the result that the engine left in its globals, so it has to be called before another
// trace replaces it.
void UTIL_CopyLastTrace(TraceResult* out) {
  out->all_solid = int(g_globals->trace_all_solid);
  out->start_solid = int(g_globals->trace_start_solid);
  out->in_open = int(g_globals->trace_in_open);
  out->in_water = int(g_globals->trace_in_water);
  out->fraction = g_globals->trace_fraction;
  out->end_pos = g_globals->trace_end;
  out->plane_dist = g_globals->trace_plane_dist;
  out->plane_normal = g_globals->trace_plane_normal;
  out->hit_entity = g_globals->trace_hit_entity;
  out->hit_group = g_globals->trace_hit_group;
}

void UTIL_StepTowardGoal(EntitySlot* slot, Vec3 goal, float distance, int mode) {
  g_engine.MoveToward(slot, &goal, distance, mode);
}

int UTIL_ContentsAt(Vec3 point) { return g_engine.PointContents(&point); }

float UTIL_WaterSurfaceHeight(Vec3 position, float low_z, float high_z) {
  Vec3 probe{position.x, position.y, low_z};
  // A start outside water returns the lower bound, so callers that subtract it get a height of 0.
  // If the upper bound is still in water, that bound is the answer.
  if (UTIL_ContentsAt(probe) != kContentsWater) return low_z;
  probe.z = high_z;
  if (UTIL_ContentsAt(probe) == kContentsWater) return high_z;

  float tested = high_z;
  // Halves the range with water kept at low_z and none at high_z. For bounds 0 and 256 and a
  // surface at 101.5 it probes 128, 64, 96, 112, 104, 100, 102 and 101, then stops and returns
  // 101. A range of 1 or less is not probed and returns high_z.
  while (high_z - low_z > 1) {
    tested = low_z + (high_z - low_z) / 2;
    probe.z = tested;
    if (UTIL_ContentsAt(probe) == kContentsWater) {
      low_z = tested;
    } else {
      high_z = tested;
    }
  }
  return tested;
}

CBaseEntity* UTIL_NextEntityInRadius(CBaseEntity* after, Vec3 centre, float radius) {
  return FoundEntity(g_engine.FindEntityInSphere(SlotOfEntity(after), &centre, radius));
}

CBaseEntity* UTIL_NextEntityByKey(CBaseEntity* after, const char* key, const char* value) {
  return FoundEntity(g_engine.FindEntityByField(SlotOfEntity(after), key, value));
}

CBaseEntity* UTIL_NextEntityByClass(CBaseEntity* after, const char* class_name) {
  return UTIL_NextEntityByKey(after, "classname", class_name);
}

CBaseEntity* UTIL_NextEntityByName(CBaseEntity* after, const char* target_name) {
  return UTIL_NextEntityByKey(after, "targetname", target_name);
}

CBaseEntity* UTIL_FindEntityByNameOrNearest(const char* name, Vec3 point, float radius) {
  // A targetname match wins at any distance; only without one is the same text tried as a class
  // name, and then the radius counts.
  if (CBaseEntity* named = UTIL_NextEntityByName(nullptr, name)) return named;
  CBaseEntity* nearest = nullptr;
  float best = radius;
  for (CBaseEntity* entity = UTIL_NextEntityByClass(nullptr, name); entity;
       entity = UTIL_NextEntityByClass(entity, name)) {
    float distance = (entity->m_pVars->origin - point).Length();
    // Strictly less, so an entity exactly at the radius is not taken, and of two equally near ones
    // the first found stays.
    if (distance < best) {
      best = distance;
      nearest = entity;
    }
  }
  return nearest;
}

CBaseEntity* UTIL_PlayerInSlot(int index) {
  // Keeps out the world at 0 and the slots above the clients, which can hold other entities.
  if (index < 1 || index > g_globals->max_clients) return nullptr;
  EntitySlot* slot = g_engine.EntityOfIndex(index);
  if (!slot || slot->free) return nullptr;
  return CBaseEntity::Instance(slot);
}

int UTIL_CollectEntitiesInBox(std::span<CBaseEntity*> list, Vec3 mins, Vec3 maxs, int flag_mask) {
  std::size_t count = 0;
  // The visitor below stores an object before it checks for room, so an empty list has to be
  // refused here.
  if (list.empty()) return 0;
  ForEachEntitySlot(flag_mask, [&](const EntityVars& vars, CBaseEntity* entity) {
    if (!BoxesTouch(vars, mins, maxs)) return true;
    list[count++] = entity;
    // Ends the scan once the list is full. A count equal to the list's size can therefore mean
    // that more entities matched.
    return count < list.size();
  });
  return int(count);
}

int UTIL_CollectCreaturesInRadius(std::span<CBaseEntity*> list, Vec3 centre, float radius) {
  std::size_t count = 0;
  if (list.empty()) return 0;
  ForEachEntitySlot(kFlagClient | kFlagMonster, [&](const EntityVars& vars, CBaseEntity* entity) {
    // Measures from the middle of the body's height, not from the origin's z: a box from z 0 to 72
    // is measured at 36.
    Vec3 at{vars.origin.x, vars.origin.y, (vars.absmin.z + vars.absmax.z) * 0.5f};
    // An entity exactly at the radius is included here, unlike in UTIL_FindEntityByNameOrNearest.
    if ((at - centre).Length() > radius) return true;
    list[count++] = entity;
    return count < list.size();
  });
  return int(count);
}

// An entity marked for removal counts as gone although its slot is not free yet. The collecting
// functions above do not test that mark.
bool UTIL_IsLiveSlot(const EntitySlot* slot) {
  return slot && !slot->free && !(slot->vars.flags & kFlagKillMe);
}
