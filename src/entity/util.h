// The UTIL_ family: small free functions over the engine's operations that every entity class
// uses. Time and the shared random generator, angles and vectors, traces and placement, entity
// searches, messages to clients, temporary effects, blood, keys and formatting.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/engine.h"
#include "engine/records.h"

class CBaseEntity;
class CBasePlayer;
class CBasePlayerItem;

// ---- Time and the shared random generator (server and client prediction must agree) ----

inline float UTIL_CurrentTime() { return g_globals->time; }
void UTIL_SharedRandomSeed(std::uint32_t seed);
std::uint32_t UTIL_SharedRandomNext();
int UTIL_SharedRandomInt(std::uint32_t seed, int low, int high);
// The range high - low is truncated to a whole number first: (seed, 0, 0.5) is always 0.
float UTIL_SeededRandomFloat(std::uint32_t seed, float low, float high);

// ---- Angles and vectors (degrees) ----

// The angle in [0, 360).
float UTIL_WrapAngle360(float angle);
float UTIL_AngleDelta(float destination, float source);
// a - b brought into -180..180.
float UTIL_WrapAngleDifference(float a, float b);
// The value kept between two bounds that a map may give in either order.
inline float UTIL_ClampBetween(float value, float a, float b) {
  return std::clamp(value, std::min(a, b), std::max(a, b));
}
// One step of at most speed from value toward target.
float UTIL_MoveValueToward(float target, float value, float speed);
// The same for angles, the short way round.
float UTIL_MoveAngleToward(float target, float value, float speed);
Vec3 UTIL_AnglesOfVector(Vec3 direction);
float UTIL_YawOfVector(Vec3 direction);
// Leave forward, right and up of the angles in the engine's globals.
void UTIL_ComputeBasisVectors(Vec3 angles);
void UTIL_MakeVectorsPitchFlipped(Vec3 angles);
// The transpose of the basis, with right negated.
void UTIL_MakeInverseVectors(Vec3 angles);
// How far the direction points, in the horizontal plane, from one point toward another.
float UTIL_DotToPoint2D(Vec3 from, Vec3 to, Vec3 direction);
// The unit direction in which a point lies outside a box of the given half size; up inside it.
Vec3 UTIL_BoxExcessDirection(Vec3 point, Vec3 half_size);
inline Vec3 BrushModelCenter(const EntityVars* vars) { return vars->absmin + vars->size * 0.5f; }

// ---- Traces and placement ----

enum MonstersMode : int { kTraceHitMonsters = 0, kTraceIgnoreMonsters = 1, kTraceMissile = 2 };
enum IgnoreGlass : int { kTraceHitGlass = 0, kTraceIgnoreGlass = 1 };

void UTIL_TraceLine(Vec3 start, Vec3 end, MonstersMode mode, EntitySlot* ignore, TraceResult* out);
void UTIL_TraceLineGlass(Vec3 start, Vec3 end, MonstersMode mode, IgnoreGlass glass,
                         EntitySlot* ignore, TraceResult* out);
void UTIL_TraceHull(Vec3 start, Vec3 end, MonstersMode mode, int hull, EntitySlot* ignore,
                    TraceResult* out);
void UTIL_TraceAgainstModel(Vec3 start, Vec3 end, int hull, EntitySlot* entity, TraceResult* out);
// The engine's last trace, from the globals.
void UTIL_CopyLastTrace(TraceResult* out);

void UTIL_SetOrigin(EntityVars* vars, Vec3 position);
void UTIL_SetSize(EntityVars* vars, Vec3 mins, Vec3 maxs);
void UTIL_StepTowardGoal(EntitySlot* slot, Vec3 goal, float distance, int mode);
int UTIL_ContentsAt(Vec3 point);
// The height of the water surface above the position between the two heights, to within a unit.
float UTIL_WaterSurfaceHeight(Vec3 position, float low_z, float high_z);

// ---- Entity searches: entity objects, never the world ----

CBaseEntity* UTIL_NextEntityInRadius(CBaseEntity* after, Vec3 centre, float radius);
CBaseEntity* UTIL_NextEntityByKey(CBaseEntity* after, const char* key, const char* value);
CBaseEntity* UTIL_NextEntityByClass(CBaseEntity* after, const char* class_name);
CBaseEntity* UTIL_NextEntityByName(CBaseEntity* after, const char* target_name);
// The entity of that targetname, else the one of that classname nearest the point within radius.
CBaseEntity* UTIL_FindEntityByNameOrNearest(const char* name, Vec3 point, float radius);
// The player of client slot index (1 to max_clients), or null.
CBaseEntity* UTIL_PlayerInSlot(int index);
// Entities whose box touches the box; with a non-zero mask only those sharing a flag with it.
int UTIL_CollectEntitiesInBox(std::span<CBaseEntity*> list, Vec3 mins, Vec3 maxs, int flag_mask);
// Clients and monsters within the radius (horizontal origin, vertical box middle).
int UTIL_CollectCreaturesInRadius(std::span<CBaseEntity*> list, Vec3 centre, float radius);
bool UTIL_IsLiveSlot(const EntitySlot* slot);

// ---- Messages to clients; nothing goes to an entity that is not a network client ----

struct HudTextParms {
  float x = 0;
  float y = 0;
  int effect = 0;
  std::uint8_t r1 = 0, g1 = 0, b1 = 0, a1 = 0;
  std::uint8_t r2 = 0, g2 = 0, b2 = 0, a2 = 0;
  float fadeinTime = 0;   // seconds
  float fadeoutTime = 0;  // seconds
  float holdTime = 0;     // seconds
  float fxTime = 0;       // seconds; sent only with effect 2
  int channel = 0;
};
static_assert(sizeof(HudTextParms) == 40);

// The "ScreenFade" payload: durations in 1/4096 seconds.
struct ScreenFadeParms {
  std::uint16_t duration = 0;
  std::uint16_t holdTime = 0;
  std::int16_t fadeFlags = 0;
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

constexpr int kScreenTextLimit = 511;  // characters of one screen text

// 1 when sent.
int UTIL_SendScreenText(CBaseEntity* entity, const HudTextParms& parms, const char* text);
void UTIL_SendScreenTextAll(const HudTextParms& parms, const char* text);
void UTIL_SendHudText(const char* text, CBaseEntity* entity);
void UTIL_SendHudTextAll(const char* text);
// TextMsg destinations of the first byte.
enum TextMsgDestination : int {
  kPrintNotify = 1,
  kPrintConsole = 2,
  kPrintTalk = 3,
  kPrintCenter = 4
};
void UTIL_SendTextMsgAll(int destination, const char* text, const char* arg1 = nullptr,
                         const char* arg2 = nullptr, const char* arg3 = nullptr,
                         const char* arg4 = nullptr);
void UTIL_ClientPrint(EntityVars* client, int destination, const char* text,
                      const char* arg1 = nullptr, const char* arg2 = nullptr,
                      const char* arg3 = nullptr, const char* arg4 = nullptr);
void UTIL_SendSayText(const char* text, CBaseEntity* entity);
void UTIL_SendSayTextAll(const char* text, CBaseEntity* sender);
// Shakes the screens of players on the ground within the radius (every one for radius 0).
void UTIL_ShakeScreens(Vec3 centre, float amplitude, float frequency, float duration, float radius);
void UTIL_ShakeAllScreens(Vec3 centre, float amplitude, float frequency, float duration);
void UTIL_SendScreenFade(const ScreenFadeParms& fade, CBaseEntity* entity);
ScreenFadeParms UTIL_BuildScreenFade(Vec3 colour, float fade_time, float hold_time, int alpha,
                                     int flags);
void UTIL_FadeAllScreens(Vec3 colour, float fade_time, float hold_time, int alpha, int flags);
void UTIL_FadeScreen(CBaseEntity* entity, Vec3 colour, float fade_time, float hold_time, int alpha,
                     int flags);
// trunc(value * scale), clamped to 0..65535 or -32768..32767.
int UTIL_FixedUnsigned16(float value, float scale);
int UTIL_FixedSigned16(float value, float scale);

// ---- Temporary effects and decals ----

constexpr int kBloodColorRed = 247;
constexpr int kBloodColorYellow = 195;
constexpr int kDontBleed = -1;

void UTIL_BloodJet(Vec3 origin, Vec3 direction, int colour, int amount);
void UTIL_BloodSpray(Vec3 origin, Vec3 direction, int colour, int amount);
void UTIL_Sparks(Vec3 origin);
void UTIL_Ricochet(Vec3 origin, float scale);
// Decal numbers index the world's decal list.
void UTIL_DecalAtTraceEnd(const TraceResult& trace, int decal_number);
// With custom set, decal is already an engine decal index.
void UTIL_SprayDecalAtTraceEnd(const TraceResult& trace, int player_number, int decal, bool custom);
void UTIL_ShotDecalAtTraceEnd(const TraceResult& trace, int decal_number);
void UTIL_BubbleBox(Vec3 mins, Vec3 maxs, int count);
void UTIL_BubbleLine(Vec3 from, Vec3 to, int count);
void UTIL_ParticleBurst(Vec3 position, Vec3 direction, int colour, int count);

bool UTIL_BloodAllowed(int colour);
void UTIL_BloodDecalAtTraceEnd(const TraceResult& trace, int colour);
Vec3 UTIL_RandomSplashDirection();

// The language setting, read when the world precaches; 1 turns red blood into colour 0.
extern int g_language;

// ---- Sound ----

// An ambient sound at a position; a sample "!NAME" plays sentence NAME (nothing when unknown).
void UTIL_PlayPositionalSound(EntitySlot* entity, Vec3 position, const char* sample, float volume,
                              float attenuation, int flags, int pitch);

// ---- Entities, keys and formatting ----

// Marks an entity for removal; the engine frees it after the frame.
void UTIL_MarkForRemoval(CBaseEntity* entity);
// Runs the precache of a class (a text that lives as long as the module) on a scratch entity.
void UTIL_PrecacheOther(const char* class_name);
// 1 without a master, else whether the named master lets the activator through.
int UTIL_MasterAllows(StringHandle master, CBaseEntity* activator);
// Outside team play everyone is on one team.
bool UTIL_SameTeam(const char* team_a, const char* team_b);
// A number of a map key. Text that is not a finite number (NaN, an infinity) reads as 0, and a
// number beyond a billion either way is cut to a billion, so that no key can put a NaN or an
// infinity into the game.
float UTIL_ParseFloat(const char* text);
// Up to three numbers separated by single blanks, each read as UTIL_ParseFloat reads it; an
// empty field and missing ones read as 0.
void UTIL_ParseVector(Vec3& out, const char* text);
// The same for up to out.size() integers.
void UTIL_ParseInts(std::span<int> out, const char* text);
// Copies the text up to its first '#' into out, cut to fit; returns where the copy stopped in
// the text (the '#', the terminator, or the first character that did not fit).
const char* UTIL_StripHashSuffix(const char* text, std::span<char> out);
// Copies as much of the text as fits into the buffer, always terminated; null copies as "".
void UTIL_CopyCut(std::span<char> out, const char* text);

constexpr std::size_t kFormatBufferSize = 1024;
// Formats into one module-wide buffer (cut at 1023 characters) and returns it.
const char* UTIL_FormatStatic(const char* format, ...) WF_PRINTF(1, 2);
// Formats a server-log line.
void UTIL_LogFormatted(const char* format, ...) WF_PRINTF(1, 2);

// The group mask of later traces and visibility tests.
constexpr int kTraceGroupAnd = 0;  // the operation that tests the masks' common bits
void UTIL_SetTraceGroup(int mask, int operation);
void UTIL_ClearTraceGroup();
// Sets a trace group for its lifetime, then puts the previous one back.
class CGroupTraceScope {
 public:
  CGroupTraceScope(int mask, int operation);
  ~CGroupTraceScope();
  CGroupTraceScope(const CGroupTraceScope&) = delete;
  CGroupTraceScope& operator=(const CGroupTraceScope&) = delete;

 private:
  int m_oldMask = 0;
  int m_oldOperation = 0;
};

int UTIL_SwitchToBestWeapon(CBasePlayer* player, CBasePlayerItem* current);
