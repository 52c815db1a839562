/*
 * Keeps the decal names with their engine indexes, and defines the map entity that puts one decal
 * on a nearby surface. The table gives -1 for its entries until ResolveDecalIndexes has run.
 * CDecal does not use the table: its KeyValue looks the texture up into skin, Spawn picks the
 * immediate or the triggered way, and both trace for a surface, place the decal and remove the
 * entity.
 */
#include "entity/decals.h"

#include <cstring>

#include "engine/engine.h"
#include "entity/factory.h"
#include "entity/temp_entity.h"
#include "entity/util.h"

// Entries are found by position, so the order must match DecalNumber: DECAL_SCORCH1 is 11, and
// element 11 is "{scorch1".
std::array<DecalEntry, kDecalCount> g_decals = {{
    {"{shot1", -1},     {"{shot2", -1},     {"{shot3", -1},     {"{shot4", -1},
    {"{shot5", -1},     {"{varlo01", -1},   {"{varlo02", -1},   {"{varlo03", -1},
    {"{varlo04", -1},   {"{varlo05", -1},   {"{varlo06", -1},   {"{scorch1", -1},
    {"{scorch2", -1},   {"{blood1", -1},    {"{blood2", -1},    {"{blood3", -1},
    {"{blood4", -1},    {"{blood5", -1},    {"{blood6", -1},    {"{yblood1", -1},
    {"{yblood2", -1},   {"{yblood3", -1},   {"{yblood4", -1},   {"{yblood5", -1},
    {"{yblood6", -1},   {"{break1", -1},    {"{break2", -1},    {"{break3", -1},
    {"{bigshot1", -1},  {"{bigshot2", -1},  {"{bigshot3", -1},  {"{bigshot4", -1},
    {"{bigshot5", -1},  {"{spit1", -1},     {"{spit2", -1},     {"{bproof1", -1},
    {"{gargstomp", -1}, {"{smscorch1", -1}, {"{smscorch2", -1}, {"{smscorch3", -1},
    {"{mommablob", -1}, {"{mommablob", -1},
}};

int EngineDecalIndex(int decal_number) {
  if (decal_number < 0 || decal_number >= kDecalCount) return -1;
  return g_decals[std::size_t(decal_number)].index;
}

void ResolveDecalIndexes() {
  for (DecalEntry& decal : g_decals) decal.index = g_engine.DecalIndex(decal.name);
}

namespace {

constexpr int SF_DECAL_NOTINDEATHMATCH = 0x800;
constexpr float kDecalReach = 5;  // units the decal looks for a surface around its origin

}  // namespace

// A decal that a map places: at once on the first think, or when triggered.
class CDecal : public CBaseEntity {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (std::strcmp(key.key, "texture") != 0) {
      CBaseEntity::KeyValue(key);
      return;
    }
    m_pVars->skin = g_engine.DecalIndex(key.value);
    if (m_pVars->skin < 0) {
      g_engine.ConsoleMessage(kConsoleNotice, "Can't find decal %s\n", key.value);
    }
    key.handled = 1;
  }

  void Spawn() override {
    // A negative skin means that KeyValue did not find the texture, so there is nothing to draw.
    if (m_pVars->skin < 0 ||
        (g_globals->deathmatch != 0 && HasSpawnFlag(SF_DECAL_NOTINDEATHMATCH))) {
      g_engine.RemoveEntity(Slot());
      return;
    }
    if (m_pVars->targetname) {
      SetThink<&CBaseEntity::SUB_DoNothing>();
      SetUse<&CDecal::TriggerDecal>();
    } else {
      SetThink<&CDecal::StaticDecal>();
      // Due at the current time, so the trace waits for the first think instead of running inside
      // Spawn.
      m_pVars->nextthink = g_globals->time;
    }
  }

  void TriggerDecal(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
                    float /*value*/) {
    TraceResult trace = SurfaceTrace();
    // Index 0 is the world, and it also stands for a trace that hit nothing.
    int entity_index = trace.hit_entity ? g_engine.IndexOfEntity(trace.hit_entity) : 0;
    g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
    g_engine.WriteByte(kTeBrushDecal);
    WriteCoords(m_pVars->origin);
    g_engine.WriteShort(m_pVars->skin);
    g_engine.WriteShort(entity_index);
    // The message is one short longer for an entity other than the world, so a reader has to test
    // the index before reading on. The order of the writes is part of the format.
    if (entity_index) g_engine.WriteShort(trace.hit_entity->vars.modelindex);
    g_engine.MessageEnd();
    // Replaces the idle think set in Spawn, so the entity goes a tenth of a second after the use
    // instead of during it.
    SetThink<&CBaseEntity::SUB_Remove>();
    m_pVars->nextthink = g_globals->time + 0.1f;
  }

  void StaticDecal() {
    TraceResult trace = SurfaceTrace();
    int entity_index = trace.hit_entity ? g_engine.IndexOfEntity(trace.hit_entity) : 0;
    int model_index = entity_index ? trace.hit_entity->vars.modelindex : 0;
    g_engine.StaticDecal(&m_pVars->origin, m_pVars->skin, entity_index, model_index);
    SUB_Remove();
  }

 private:
  TraceResult SurfaceTrace() {
    TraceResult trace;
    Vec3 reach{kDecalReach, kDecalReach, kDecalReach};
    // One diagonal line, not a search in all directions: an origin of (100, 100, 100) is traced
    // from (95, 95, 95) to (105, 105, 105). Monsters and the decal entity itself are passed over.
    UTIL_TraceLine(m_pVars->origin - reach, m_pVars->origin + reach, kTraceIgnoreMonsters, Slot(),
                   &trace);
    return trace;
  }
};

ENTITY_FACTORY(infodecal, CDecal)
EXPORT_USE(CDecal, TriggerDecal)
EXPORT_THINK(CDecal, StaticDecal)
