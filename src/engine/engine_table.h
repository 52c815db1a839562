// The engine's table of 140 operations, handed to the module at load. The slot order is the
// engine's; the module copies the table once and calls the engine only through its copy.
#pragma once

#include <cstdint>

#include "engine/records.h"

// Lays out the engine's operations as a struct of function pointers, together with the constants
// some of them take. A member's position is what counts: a call through g_engine reaches whatever
// the engine put at that distance from the start, whatever the member is called. Several
// operations form sequences, such as MessageBegin, the writes and MessageEnd, or the three
// checksum calls, and others hand out an index that a later call takes. The assertions at the end
// check the size and a few positions at compile time.
struct DeltaDescription;  // the engine's field list of one delta-compressed record

using DeltaEncoderFn = void (*)(DeltaDescription* delta, const std::uint8_t* from,
                                const std::uint8_t* to);

#if defined(__GNUC__)
// fmt and args are positions counted from 1. ConsoleMessage uses 2 and 3: the format is its second
// parameter and the values start at the third, so the compiler can check one against the other.
#define WF_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define WF_PRINTF(fmt, args)
#endif

// Console message levels.
enum ConsoleLevel : int {
  kConsoleNotice = 1,     // notices and data errors
  kConsoleDeveloper = 2,  // developer notices: AI, routes, target firing, graph building
  kConsoleWarning = 3,
  kConsoleLevelData = 4,  // level-data and save errors
  kConsoleLog = 5,        // server-log lines
};

// Network message destinations.
enum MessageDestination : int {
  // The numbers go to the engine as they stand, so the gap at 3 has to stay.
  kMsgAllUnreliable = 0,
  kMsgOne = 1,
  kMsgAll = 2,
  // This and kMsgPas need the origin argument of MessageBegin; SendBeam passes its target's origin
  // and a null client.
  kMsgPvs = 4,  // clients that can see the origin
  kMsgPas = 5,  // clients that can hear the origin
};

constexpr int kContentsWater = -3;

// Slots the module never calls are kept as untyped words so that the layout stays the engine's.
struct EngineFunctionTable {
  // The result is an index that messages can carry: CObjectRev keeps the one for its sprite and
  // writes it into each beam.
  int (*PrecacheModel)(const char* path);                                                     // 0
  int (*PrecacheSound)(const char* path);                                                     // 1
  // The model has to be precached first; CObjectInfo::Spawn does so for the map's own model.
  void (*SetModel)(EntitySlot* entity, const char* path);                                     // 2
  int (*ModelIndex)(const char* path);                                                        // 3
  int (*ModelFrameCount)(int model_index);                                                    // 4
  // Both corners are relative to the entity's origin, not world positions.
  void (*SetSize)(EntitySlot* entity, const Vec3* mins, const Vec3* maxs);                    // 5
  void (*ChangeLevel)(const char* map, const char* landmark);                                 // 6
  // Placeholders like this are one pointer wide. Dropping it would move the later slots down by
  // one, and ConsoleMessage would then reach the function in slot 60.
  void* unused_7;                                                                             // 7
  void* unused_8;                                                                             // 8
  float (*VectorToYaw)(const Vec3* vector);                                                   // 9
  void (*VectorToAngles)(const Vec3* vector, Vec3* angles);                                   // 10
  void (*MoveToward)(EntitySlot* entity, const Vec3* goal, float dist, int mode);             // 11
  void* unused_12;                                                                            // 12
  void* unused_13;                                                                            // 13
  // Start from null, then pass the last result back to find the next match. A miss can come back
  // as null or as the world's slot, so a caller has to test for both, as FindGlobalEntity does.
  EntitySlot* (*FindEntityByField)(EntitySlot* start, const char* field, const char* value);  // 14
  int (*EntityLightLevel)(EntitySlot* entity);                                                // 15
  EntitySlot* (*FindEntityInSphere)(EntitySlot* start, const Vec3* centre, float radius);     // 16
  EntitySlot* (*FindClientInVisibleSet)(EntitySlot* entity);                                  // 17
  EntitySlot* (*EntitiesInVisibleSet)(EntitySlot* entity);                                    // 18
  // There is no output parameter: the vectors land in the engine's globals, where the next call
  // overwrites them. AngleVectors writes to the caller's own vectors instead.
  void (*MakeVectors)(const Vec3* angles);                                                    // 19
  void (*AngleVectors)(const Vec3* angles, Vec3* forward, Vec3* right, Vec3* up);             // 20
  EntitySlot* (*CreateEntity)();                                                              // 21
  void (*RemoveEntity)(EntitySlot* entity);                                                   // 22
  // Makes the entity but does not spawn it; CBaseEntity::Create fills in the fields and calls
  // HandleSpawn afterwards.
  EntitySlot* (*CreateNamedEntity)(StringHandle class_name);                                  // 23
  void* unused_24;                                                                            // 24
  void* unused_25;                                                                            // 25
  int (*DropToFloor)(EntitySlot* entity);                                                     // 26
  int (*WalkMove)(EntitySlot* entity, float yaw, float dist, int mode);                       // 27
  // Also relinks the entity in the engine's world, which a plain write to its origin variable does
  // not do.
  void (*SetOrigin)(EntitySlot* entity, const Vec3* origin);                                  // 28
  void (*EmitSound)(EntitySlot* entity, int channel, const char* sample, float volume,
                    float attenuation, int flags, int pitch);  // 29
  void (*EmitAmbientSound)(EntitySlot* entity, const Vec3* position, const char* sample,
                           float volume, float attenuation, int flags, int pitch);  // 30
  // The result comes back through the last pointer. skip names an entity the line passes through,
  // commonly the one that is tracing.
  void (*TraceLine)(const Vec3* start, const Vec3* end, int options, EntitySlot* skip,
                    TraceResult* result);  // 31
  void* unused_32;                         // 32
  void* unused_33;                         // 33
  void (*TraceHull)(const Vec3* start, const Vec3* end, int ignore_monsters, int hull,
                    EntitySlot* skip, TraceResult* result);  // 34
  void (*TraceModel)(const Vec3* start, const Vec3* end, int hull, EntitySlot* entity,
                     TraceResult* result);                                               // 35
  const char* (*TraceTextureName)(EntitySlot* hit, const Vec3* start, const Vec3* end);  // 36
  void* unused_37;                                                                       // 37
  void (*EntityVectorQuery)(EntitySlot* entity, float speed, Vec3* direction);           // 38
  // Only queues the text, which needs a newline to end the command. ServerExecute runs the queue
  // at once.
  void (*ServerCommand)(const char* text);                                               // 39
  void (*ServerExecute)();                                                               // 40
  void (*ClientCommand)(EntitySlot* client, const char* text);                           // 41
  void (*ParticleEffect)(const Vec3* origin, const Vec3* direction, float colour,
                         float count);                                                      // 42
  void (*LightStyle)(int style, const char* pattern);                                       // 43
  int (*DecalIndex)(const char* name);                                                      // 44
  int (*PointContents)(const Vec3* point);                                                  // 45
  // Opens a message that the Write calls fill and MessageEnd sends. Only one can be open at a
  // time, so nothing between the two may begin another.
  void (*MessageBegin)(int destination, int type, const Vec3* origin, EntitySlot* client);  // 46
  void (*MessageEnd)();                                                                     // 47
  // Carries the low 8 bits, so 300 would arrive as 44. The reader must take the values in the same
  // order and sizes.
  void (*WriteByte)(int value);                                                             // 48
  void* unused_49;                                                                          // 49
  void (*WriteShort)(int value);                                                            // 50
  void (*WriteLong)(int value);                                                             // 51
  void (*WriteAngle)(float value);                                                          // 52
  // Sent in steps of an eighth of a unit, so a coordinate loses precision: 10.3 arrives as 10.25.
  void (*WriteCoord)(float value);                                                          // 53
  void (*WriteString)(const char* text);                                                    // 54
  void* unused_55;                                                                          // 55
  // The engine links the record itself into its list, so it must live as long as the module, not
  // on a stack.
  void (*RegisterCvar)(CvarRecord* cvar);                                                   // 56
  float (*CvarFloat)(const char* name);                                                     // 57
  const char* (*CvarString)(const char* name);                                              // 58
  void (*SetCvarFloat)(const char* name, float value);                                      // 59
  void (*SetCvarString)(const char* name, const char* value);                               // 60
  void (*ConsoleMessage)(int level, const char* format, ...) WF_PRINTF(2, 3);               // 61
  void* unused_62;                                                                          // 62
  // The memory belongs to the slot and goes when the entity is removed, so a pointer to the object
  // must not be kept beyond that.
  void* (*AllocEntityObject)(EntitySlot* entity, std::int32_t size);                        // 63
  void* unused_64;                                                                          // 64
  void* unused_65;                                                                          // 65
  void* unused_66;                                                                          // 66
  // Copies into a pool from which single strings are not given back, so repeated calls can use up
  // space. LiteralHandle avoids the copy for literals.
  StringHandle (*AllocString)(const char* text);                                            // 67
  void* unused_68;                                                                          // 68
  EntitySlot* (*EntityOfOffset)(int offset);                                                // 69
  // A distance in bytes, not the index that IndexOfEntity gives. Both are 0 for the world, which
  // is how dispatch.cpp recognises it.
  int (*OffsetOfEntity)(const EntitySlot* entity);                                          // 70
  int (*IndexOfEntity)(const EntitySlot* entity);                                           // 71
  EntitySlot* (*EntityOfIndex)(int index);                                                  // 72
  void* unused_73;                                                                          // 73
  void* (*GetModelData)(EntitySlot* entity);                                                // 74
  // Returns the number to pass as the type of MessageBegin. A size of -1 means that the length
  // varies.
  int (*RegisterUserMessage)(const char* name, int size);                                   // 75
  void* unused_76;                                                                          // 76
  void (*GetBonePosition)(EntitySlot* entity, int bone, Vec3* origin, Vec3* angles);        // 77
  // Together with NameForFunction this lets a save hold a function by name, since its address can
  // differ at the next load. The function must be exported to be found, which is what the
  // EXPORT_THINK and EXPORT_TOUCH lines are for.
  void* (*FunctionFromName)(const char* name);                                              // 78
  const char* (*NameForFunction)(void* function);                                           // 79
  void (*ClientPrint)(EntitySlot* client, int kind, const char* text);                      // 80
  void (*ServerPrint)(const char* text);                                                    // 81
  const char* (*CommandArguments)();                                                        // 82
  // Index 0 is the command itself, and CommandArgumentCount includes it: a command with one
  // argument counts two.
  const char* (*CommandArgument)(int index);                                                // 83
  int (*CommandArgumentCount)();                                                            // 84
  void (*GetAttachment)(EntitySlot* entity, int attachment, Vec3* origin, Vec3* angles);    // 85
  // Init first, then ProcessBuffer once for each piece, then Final, which takes the running value
  // itself rather than a pointer and returns the checksum.
  void (*Crc32Init)(std::uint32_t* crc);                                                    // 86
  void (*Crc32ProcessBuffer)(std::uint32_t* crc, const void* data, int length);             // 87
  void* unused_88;                                                                          // 88
  std::uint32_t (*Crc32Final)(std::uint32_t crc);                                           // 89
  // Both ends can come up: 0 and 3 give four possible results.
  std::int32_t (*RandomInt)(std::int32_t low, std::int32_t high);                           // 90
  float (*RandomFloat)(float low, float high);                                              // 91
  void (*SetView)(EntitySlot* client, EntitySlot* view);                                    // 92
  void* unused_93;                                                                          // 93
  void (*SetCrosshairAngle)(EntitySlot* client, float pitch, float yaw);                    // 94
  // The buffer is the engine's and must go back through FreeFile. A file that cannot be read gives
  // null.
  std::uint8_t* (*LoadFile)(const char* path, int* length);                                 // 95
  void (*FreeFile)(void* buffer);                                                           // 96
  void (*EndSection)(const char* section);                                                  // 97
  int (*CompareFileTimes)(const char* path1, const char* path2, int* result);               // 98
  // No size is passed, so the caller must bring a buffer with room for the whole text.
  void (*GetGameDirectory)(char* out);                                                      // 99
  void* unused_100;                                                                         // 100
  void* unused_101;                                                                         // 101
  void* unused_102;                                                                         // 102
  void* unused_103;                                                                         // 103
  void* unused_104;                                                                         // 104
  int (*EntityCount)();                                                                     // 105
  char* (*GetInfoBuffer)(EntitySlot* entity);                                               // 106
  const char* (*InfoValueForKey)(const char* info, const char* key);                        // 107
  void* unused_108;                                                                         // 108
  void (*SetClientInfoValue)(int client, char* info, const char* key, const char* value);   // 109
  int (*IsMapValid)(const char* map);                                                       // 110
  void (*StaticDecal)(const Vec3* origin, int decal, int entity, int model);                // 111
  void* unused_112;                                                                         // 112
  int (*PlayerUserId)(EntitySlot* entity);                                                  // 113
  void* unused_114;                                                                         // 114
  int (*IsDedicatedServer)();                                                               // 115
  // Null when no such variable exists. A record found once can be kept, which saves the lookup by
  // name that CvarFloat makes.
  CvarRecord* (*FindCvar)(const char* name);                                                // 116
  void* unused_117;                                                                         // 117
  void (*RemoveInfoKey)(char* info, const char* key);                                       // 118
  void* unused_119;                                                                         // 119
  void (*SetPhysicsValue)(EntitySlot* entity, const char* key, const char* value);          // 120
  const char* (*GetPhysicsInfo)(EntitySlot* entity);                                        // 121
  // The index returned is what PlaybackEvent takes as event.
  int (*PrecacheEvent)(int type, const char* path);                                         // 122
  void (*PlaybackEvent)(int flags, EntitySlot* entity, int event, float delay, const Vec3* origin,
                        const Vec3* angles, float f1, float f2, int i1, int i2, int b1,
                        int b2);                                           // 123
  // The set stays in the engine's memory and is meant for CheckVisibility; ask again for a new
  // point rather than keeping it.
  std::uint8_t* (*GetVisibleSet)(const Vec3* point);                       // 124
  std::uint8_t* (*GetAudibleSet)(const Vec3* point);                       // 125
  int (*CheckVisibility)(EntitySlot* entity, const std::uint8_t* set);     // 126
  void* unused_127;                                                        // 127
  void* unused_128;                                                        // 128
  void (*RegisterDeltaEncoder)(const char* name, DeltaEncoderFn encoder);  // 129
  int (*CurrentPlayerIndex)();                                             // 130
  void* unused_131;                                                        // 131
  // The field index found here is what SetDeltaField and ClearDeltaField take.
  int (*FindDeltaField)(DeltaDescription* delta, const char* field);       // 132
  void (*SetDeltaField)(DeltaDescription* delta, int field);               // 133
  void (*ClearDeltaField)(DeltaDescription* delta, int field);             // 134
  void (*SetGroupMask)(int mask, int operation);                           // 135
  void* unused_136;                                                        // 136
  void (*SetCvarValueDirect)(CvarRecord* cvar, const char* value);         // 137
  void* unused_138;                                                        // 138
  void* unused_139;                                                        // 139
};

constexpr int kEngineOperationCount = 140;
// Catches a slot added or dropped: 140 pointers are 560 bytes where a pointer has 4 and 1120 where
// it has 8.
static_assert(sizeof(EngineFunctionTable) == kEngineOperationCount * sizeof(void*));
// The total cannot show two slots exchanged, so a few are pinned as well; with 4-byte pointers
// this one lies at byte 244.
static_assert(offsetof(EngineFunctionTable, ConsoleMessage) == 61 * sizeof(void*));
static_assert(offsetof(EngineFunctionTable, AllocString) == 67 * sizeof(void*));
static_assert(offsetof(EngineFunctionTable, RandomInt) == 90 * sizeof(void*));
static_assert(offsetof(EngineFunctionTable, GetGameDirectory) == 99 * sizeof(void*));
static_assert(offsetof(EngineFunctionTable, FindCvar) == 116 * sizeof(void*));
static_assert(offsetof(EngineFunctionTable, SetCvarValueDirect) == 137 * sizeof(void*));
