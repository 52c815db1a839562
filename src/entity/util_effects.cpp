// Temporary effects (blood, sparks, decals, bubbles) and the blood settings.
#include <algorithm>

#include "entity/base_entity.h"
#include "entity/decals.h"
#include "entity/rules_hooks.h"
#include "entity/saturating_int.h"
#include "entity/temp_entity.h"
#include "entity/util.h"

// Tells clients to show temporary effects. Each message sender opens a message, writes a type code
// and then that type's fields in a fixed order, and closes it. The decal senders first turn the
// number they are given into an engine index and stay silent when it is negative or when the trace
// hit nothing. The bubble senders first measure the water above them. The jet and the spray share
// g_language, which can replace the colour of red blood, while blood decals depend on console
// settings.
int g_language = 0;

namespace {

constexpr int kLanguageNoRedBlood = 1;
constexpr int kHighDecalIndexes = 256;  // indexes from here on travel as index - 256
constexpr float kBubbleDrift = 8;       // units the bubbles drift sideways
constexpr float kBubbleBoxReach = 1024;
constexpr float kBubbleLineReach = 256;
constexpr float kMinimumBubbleDepth = 8;
constexpr const char* kBubbleSprite = "sprites/bubble.spr";

// Only red changes, and only while g_language is 1: it then goes out as colour 0. Any other colour
// passes through as given.
int ShownBloodColour(int colour) {
  return colour == kBloodColorRed && g_language == kLanguageNoRedBlood ? 0 : colour;
}

// A fraction of 1 means that the trace ran its full length, so there is no surface to mark.
bool MissedEverything(const TraceResult& trace) { return trace.fraction == 1.0f; }

// Index 0 is the world, so a trace without a hit entity is reported as a hit on the world.
int HitEntityIndex(const TraceResult& trace) {
  return trace.hit_entity ? g_engine.IndexOfEntity(trace.hit_entity) : 0;
}

}  // namespace

void UTIL_BloodJet(Vec3 origin, Vec3 direction, int colour, int amount) {
  g_engine.MessageBegin(kMsgPvs, kMsgTempEntity, &origin, nullptr);
  g_engine.WriteByte(kTeBloodJet);
  WriteCoords(origin);
  WriteCoords(direction);
  g_engine.WriteByte(ShownBloodColour(colour));
  g_engine.WriteByte(std::min(amount, 255));
  g_engine.MessageEnd();
}

void UTIL_BloodSpray(Vec3 origin, Vec3 /*direction*/, int colour, int amount) {
  if (colour == kDontBleed || amount == 0) return;
  if (RulesAreMultiplayer()) amount *= 2;
  // The doubling comes before the limits. An amount of 50 gives scale 5, or 10 in multiplayer; a
  // small amount such as 10 is raised to 3 in either case, and a doubled amount of 160 or more
  // stays at 16.
  int scale = std::clamp(std::min(amount, 255) / 10, 3, 16);

  g_engine.MessageBegin(kMsgPvs, kMsgTempEntity, &origin, nullptr);
  g_engine.WriteByte(kTeBloodSpray);
  WriteCoords(origin);
  g_engine.WriteShort(g_engine.ModelIndex("sprites/bloodspray.spr"));
  g_engine.WriteShort(g_engine.ModelIndex("sprites/blood.spr"));
  g_engine.WriteByte(ShownBloodColour(colour));
  g_engine.WriteByte(scale);
  g_engine.MessageEnd();
}

void UTIL_Sparks(Vec3 origin) {
  g_engine.MessageBegin(kMsgPvs, kMsgTempEntity, &origin, nullptr);
  g_engine.WriteByte(kTeSparks);
  WriteCoords(origin);
  g_engine.MessageEnd();
}

void UTIL_Ricochet(Vec3 origin, float scale) {
  g_engine.MessageBegin(kMsgPvs, kMsgTempEntity, &origin, nullptr);
  g_engine.WriteByte(kTeRicochet);
  WriteCoords(origin);
  // The scale travels in tenths: 1.5 is sent as 15.
  g_engine.WriteByte(SaturatingInt(scale * 10));
  g_engine.MessageEnd();
}

void UTIL_DecalAtTraceEnd(const TraceResult& trace, int decal_number) {
  int index = EngineDecalIndex(decal_number);
  if (index < 0 || MissedEverything(trace)) return;
  // Decals go on the world and on brush entities only.
  int entity_index = HitEntityIndex(trace);
  CBaseEntity* hit = CBaseEntity::Instance(trace.hit_entity);
  // A hit entity that has an index but no object is not turned away here; only an object that says
  // it is no brush model is.
  if (entity_index && hit && !hit->IsBrushModel()) return;

  int code;
  // The index has one byte in the message, so the upper range needs type codes of its own. On the
  // world, index 255 goes out unchanged as kTeWorldDecal, while 300 goes out as kTeWorldDecalHigh
  // with 44.
  if (index < kHighDecalIndexes) {
    code = entity_index ? kTeEntityDecal : kTeWorldDecal;
  } else {
    code = entity_index ? kTeEntityDecalHigh : kTeWorldDecalHigh;
    index -= kHighDecalIndexes;
  }
  g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
  g_engine.WriteByte(code);
  WriteCoords(trace.end_pos);
  g_engine.WriteByte(index);
  // The type code chosen above tells the reader whether this field follows, so both must depend on
  // the same test of entity_index.
  if (entity_index) g_engine.WriteShort(entity_index);
  g_engine.MessageEnd();
}

void UTIL_SprayDecalAtTraceEnd(const TraceResult& trace, int player_number, int decal,
                               bool custom) {
  // A custom decal number is sent as it stands; only the others are translated to an engine index.
  int index = custom ? decal : EngineDecalIndex(decal);
  if (index < 0 || MissedEverything(trace)) return;
  g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
  g_engine.WriteByte(kTeSprayDecal);
  g_engine.WriteByte(player_number);
  WriteCoords(trace.end_pos);
  // Written for the world too, as 0, unlike the optional field in UTIL_DecalAtTraceEnd.
  g_engine.WriteShort(HitEntityIndex(trace));
  g_engine.WriteByte(index);
  g_engine.MessageEnd();
}

void UTIL_ShotDecalAtTraceEnd(const TraceResult& trace, int decal_number) {
  int index = EngineDecalIndex(decal_number);
  if (index < 0 || MissedEverything(trace)) return;
  g_engine.MessageBegin(kMsgPas, kMsgTempEntity, &trace.end_pos, nullptr);
  g_engine.WriteByte(kTeShotDecal);
  WriteCoords(trace.end_pos);
  g_engine.WriteShort(HitEntityIndex(trace));
  g_engine.WriteByte(index);  // one byte on the wire
  g_engine.MessageEnd();
}

void UTIL_BubbleBox(Vec3 mins, Vec3 maxs, int count) {
  Vec3 centre = (mins + maxs) * 0.5f;
  // The surface is looked for above the centre, but the height counts from the bottom of the box.
  // With a box from z 0 to 100 and the surface near 180, the height is about 180. If the centre is
  // not in water, the search returns centre.z and the height is 50.
  float height = UTIL_WaterSurfaceHeight(centre, centre.z, centre.z + kBubbleBoxReach) - mins.z;
  g_engine.MessageBegin(kMsgPas, kMsgTempEntity, &centre, nullptr);
  g_engine.WriteByte(kTeBubbleBox);
  WriteCoords(mins);
  WriteCoords(maxs);
  g_engine.WriteCoord(height);
  g_engine.WriteShort(g_engine.ModelIndex(kBubbleSprite));
  g_engine.WriteByte(count);
  g_engine.WriteCoord(kBubbleDrift);
  g_engine.MessageEnd();
}

void UTIL_BubbleLine(Vec3 from, Vec3 to, int count) {
  // A start outside water gives 0 here, because the search then returns its lower bound.
  float height = UTIL_WaterSurfaceHeight(from, from.z, from.z + kBubbleLineReach) - from.z;
  if (height < kMinimumBubbleDepth) {
    // The start is dry or too shallow, so the end of the line is tried; when that is too shallow
    // as well, nothing is sent.
    height = UTIL_WaterSurfaceHeight(to, to.z, to.z + kBubbleLineReach) - to.z;
    if (height < kMinimumBubbleDepth) return;
    // Changes the height from one above the end to one above the start, which is what the message
    // carries. With the surface at 90, the end at 60 and the start at 85, this is 30 + 60 - 85 =
    // 5.
    height += to.z - from.z;
  }
  g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
  g_engine.WriteByte(kTeBubbleLine);
  WriteCoords(from);
  WriteCoords(to);
  g_engine.WriteCoord(height);
  g_engine.WriteShort(g_engine.ModelIndex(kBubbleSprite));
  g_engine.WriteByte(std::min(count, 255));
  g_engine.WriteCoord(kBubbleDrift);
  g_engine.MessageEnd();
}

void UTIL_ParticleBurst(Vec3 position, Vec3 direction, int colour, int count) {
  g_engine.ParticleEffect(&position, &direction, float(colour), float(count));
}

// Red has one console setting and every other bleeding colour shares the second; zero turns that
// kind off. UTIL_BloodJet and UTIL_BloodSpray do not ask this themselves, so the choice is their
// caller's.
bool UTIL_BloodAllowed(int colour) {
  if (colour == kDontBleed) return false;
  const char* setting = colour == kBloodColorRed ? "violence_hblood" : "violence_ablood";
  return g_engine.CvarFloat(setting) != 0;
}

void UTIL_BloodDecalAtTraceEnd(const TraceResult& trace, int colour) {
  if (!UTIL_BloodAllowed(colour)) return;
  int first = colour == kBloodColorRed ? DECAL_BLOOD1 : DECAL_YBLOOD1;
  // Relies on six decal numbers in a row from each first one; inserting another decal between them
  // would make it appear as blood.
  UTIL_DecalAtTraceEnd(trace, first + g_engine.RandomInt(0, 5));
}

// Points sideways or up, never down, as z starts at 0. The vector is not scaled to unit length.
Vec3 UTIL_RandomSplashDirection() {
  float x = g_engine.RandomFloat(-1, 1);
  float y = g_engine.RandomFloat(-1, 1);
  float z = g_engine.RandomFloat(0, 1);
  return {x, y, z};
}
