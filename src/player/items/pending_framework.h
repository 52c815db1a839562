// Temporary declarations of the framework's utility, text and sound functions that the items and
// rules call, until the framework's own headers provide them. Defined in pending_framework.cpp.
#pragma once

#include <cstdint>

#include "engine/engine_table.h"
#include "engine/records.h"

class CBaseEntity;

// Sound emission.
void EmitEntitySound(CBaseEntity* entity, int channel, const char* sample, float volume,
                     float attenuation, int flags, int pitch);
void EmitSuitSound(CBaseEntity* entity, const char* sample);

// Screen text.
struct HudTextParms {
  float x = 0;
  float y = 0;
  int effect = 0;
  std::uint8_t r1 = 0, g1 = 0, b1 = 0, a1 = 0;
  std::uint8_t r2 = 0, g2 = 0, b2 = 0, a2 = 0;
  float fade_in = 0;
  float fade_out = 0;
  float hold_time = 0;
  float fx_time = 0;
  int channel = 0;
};
int UTIL_SendScreenText(CBaseEntity* entity, const HudTextParms& parms, const char* text);
void UTIL_SendScreenTextAll(const HudTextParms& parms, const char* text);
void UTIL_SendSayText(const char* text, CBaseEntity* entity);
void UTIL_SendSayTextAll(const char* text, CBaseEntity* sender);
void UTIL_LogFormatted(const char* format, ...) WF_PRINTF(1, 2);

// Entities, teams and keys.
void UTIL_PrecacheOther(const char* class_name);
CBaseEntity* UTIL_PlayerInSlot(int index);
int UTIL_SameTeam(const char* team_a, const char* team_b);
const char* UTIL_StripHashSuffix(const char* text, char* out, int out_size);

// Traces and effects.
void UTIL_CopyLastTrace(TraceResult* out);
void UTIL_BloodSpray(Vec3 origin, Vec3 direction, int colour, int amount);
void UTIL_DecalAtTraceEnd(const TraceResult& trace, int decal);
void UTIL_ShotDecalAtTraceEnd(const TraceResult& trace, int decal);
void UTIL_BubbleBox(Vec3 mins, Vec3 maxs, int count);
