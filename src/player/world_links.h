// What the player needs of the utility library, sounds and sentences, the world entity and the
// level-transition list, declared here until their own headers declare them (defined for now
// in pending_framework_links.cpp and pending_level_links.cpp).
#pragma once

#include "engine/records.h"
#include "player/items/pending_framework.h"

class CBaseEntity;

constexpr int kDontIgnoreMonsters = 0;
constexpr int kIgnoreMonsters = 1;

void UTIL_TraceLine(Vec3 start, Vec3 end, int monsters, EntitySlot* ignore, TraceResult* out);
void UTIL_ComputeBasisVectors(Vec3 angles);
Vec3 UTIL_AnglesOfVector(Vec3 direction);
Vec3 UTIL_BoxExcessDirection(Vec3 point, Vec3 half_size);
int UTIL_ContentsAt(Vec3 point);
CBaseEntity* UTIL_NextEntityByClass(CBaseEntity* after, const char* class_name);
CBaseEntity* UTIL_NextEntityByName(CBaseEntity* after, const char* name);
CBaseEntity* UTIL_NextEntityInRadius(CBaseEntity* after, Vec3 centre, float radius);
void UTIL_ClientPrint(EntityVars* client, int destination, const char* text,
                      const char* arg1 = nullptr, const char* arg2 = nullptr,
                      const char* arg3 = nullptr, const char* arg4 = nullptr);
void UTIL_SprayDecalAtTraceEnd(const TraceResult& trace, int player, int decal, bool custom);
void UTIL_BloodDecalAtTraceEnd(const TraceResult& trace, int colour);
void UTIL_FadeAllScreens(Vec3 colour, float fade_time, float hold_time, int alpha, int flags);
void UTIL_ShowMessageAll(const char* message);

int SentenceIndex(const char* name, char* out);
int SentenceGroupIndex(const char* group);
void PlaySuitGroupSentence(CBaseEntity* entity, const char* group);
void PlaySuitGroupSentenceByIndex(CBaseEntity* entity, int group);

// The world: its show-game-title flag (read once and cleared), the corpse queue, and the
// language setting it read.
bool TakeShowGameTitle();
void CopyToBodyQueue(EntityVars* player);
int LanguageSetting();

// The level-transition list: fills the levels and answers how many.
int BuildTransitionList(LevelListEntry* levels, int maximum);
