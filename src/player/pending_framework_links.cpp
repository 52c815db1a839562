// Temporary definitions of the utility-library, sentence and world functions that the player
// calls, until the framework provides them; each is the plainest form that keeps the player
// working, and the file goes once the framework's own definitions exist.
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "entity/base_entity.h"
#include "player/hud_messages.h"
#include "player/world_links.h"

// The engine takes a plain 0 or 1 here: a value of monsters other than kIgnoreMonsters is passed
// as 0.
void UTIL_TraceLine(Vec3 start, Vec3 end, int monsters, EntitySlot* ignore, TraceResult* out) {
  g_engine.TraceLine(&start, &end, monsters == kIgnoreMonsters ? 1 : 0, ignore, out);
}

void UTIL_ComputeBasisVectors(Vec3 angles) { g_engine.MakeVectors(&angles); }

Vec3 UTIL_AnglesOfVector(Vec3 direction) {
  Vec3 angles;
  g_engine.VectorToAngles(&direction, &angles);
  return angles;
}

// Handles each axis alone: an axis within the box adds nothing, one outside adds its signed
// distance past the face. With half_size 16, 16, 36 and point 20, 0, -40 the excess is 4, 0, -4,
// which normalizes to about 0.71, 0, -0.71.
Vec3 UTIL_BoxExcessDirection(Vec3 point, Vec3 half_size) {
  Vec3 excess;
  for (int i = 0; i < 3; ++i) {
    if (point[i] > half_size[i])
      excess[i] = point[i] - half_size[i];
    else if (point[i] < -half_size[i])
      excess[i] = point[i] + half_size[i];
  }
  // A point inside the box or on its face has no excess and so no direction to normalize; straight
  // up stands in.
  return excess.IsZero() ? Vec3{0, 0, 1} : excess.Normalize();
}

int UTIL_ContentsAt(Vec3 point) { return g_engine.PointContents(&point); }

namespace {

// The slot, not the entity, carries the search position, so a skipped slot does not restart the
// search. A null after starts from the beginning. The world (index 0) and slots without an entity
// object are passed over.
CBaseEntity* NextByField(CBaseEntity* after, const char* field, const char* value) {
  EntitySlot* slot = after ? after->Slot() : nullptr;
  while ((slot = g_engine.FindEntityByField(slot, field, value))) {
    if (g_engine.IndexOfEntity(slot) == 0) continue;
    if (CBaseEntity* entity = CBaseEntity::Instance(slot)) return entity;
  }
  return nullptr;
}

}  // namespace

CBaseEntity* UTIL_NextEntityByClass(CBaseEntity* after, const char* class_name) {
  return NextByField(after, "classname", class_name);
}

CBaseEntity* UTIL_NextEntityByName(CBaseEntity* after, const char* name) {
  return NextByField(after, "targetname", name);
}

CBaseEntity* UTIL_NextEntityInRadius(CBaseEntity* after, Vec3 centre, float radius) {
  EntitySlot* slot = after ? after->Slot() : nullptr;
  while ((slot = g_engine.FindEntityInSphere(slot, &centre, radius))) {
    if (g_engine.IndexOfEntity(slot) == 0) continue;
    if (CBaseEntity* entity = CBaseEntity::Instance(slot)) return entity;
  }
  return nullptr;
}

void UTIL_ClientPrint(EntityVars* client, int destination, const char* text, const char* arg1,
                      const char* arg2, const char* arg3, const char* arg4) {
  // A null entity or one without a network client drops the text silently, since the message goes
  // to that one client.
  CBaseEntity* entity = CBaseEntity::Instance(client);
  if (!entity || !entity->IsNetworkClient()) return;
  hud::TextMsg(MessageTo::One(entity), destination, text, arg1, arg2, arg3, arg4);
}

void UTIL_SprayDecalAtTraceEnd(const TraceResult&, int, int, bool) {}
void UTIL_BloodDecalAtTraceEnd(const TraceResult&, int) {}
void UTIL_FadeAllScreens(Vec3, float, float, int, int) {}
void UTIL_ShowMessageAll(const char*) {}

// Every name counts as not found, and the second argument's buffer stays unwritten, so callers
// must test the index before reading it.
int SentenceIndex(const char*, char*) { return -1; }
int SentenceGroupIndex(const char*) { return -1; }
void PlaySuitGroupSentence(CBaseEntity*, const char*) {}
void PlaySuitGroupSentenceByIndex(CBaseEntity*, int) {}

bool TakeShowGameTitle() { return false; }
void CopyToBodyQueue(EntityVars*) {}
// Read anew on each call; a fraction is cut toward zero, so 1.9 gives 1.
int LanguageSetting() { return int(g_engine.CvarFloat("sv_language")); }
