// The module's table of 50 entry points, which the engine fetches with GetEntityAPI or
// GetEntityAPI2, and the three exported entry points themselves.
#pragma once

#include <cstdint>

#include "engine/engine_table.h"
#include "engine/records.h"

// Engine records that only the player movement and the network entries look inside.
struct PlayerMove;
// The table only passes pointers to these records, so incomplete types are enough here. Code that
// reads their fields needs the full definition, such as the one of EntityState in network_state.h.
struct EntityState;
struct ClientData;
struct UserCommand;
struct WeaponData;
struct Customization;
struct NetAddress;

// Both table getters demand an exact match. Given 139, GetEntityAPI just returns 0, while
// GetEntityAPI2 also writes 140 back through its pointer.
constexpr int kInterfaceVersion = 140;
constexpr int kModuleEntryCount = 50;

// The engine gets this as a raw block of pointers, so a member's position is its contract and its
// name matters only inside the module. The trailing numbers are zero-based slots. Inserting,
// removing or reordering members makes callers reach the wrong function.
struct ModuleFunctionTable {
  void (*RegisterGameCvars)();                                                // 0
  int (*HandleSpawn)(EntitySlot* slot);                                       // 1
  void (*HandleThink)(EntitySlot* slot);                                      // 2
  void (*HandleUse)(EntitySlot* used, EntitySlot* other);                     // 3
  void (*HandleTouch)(EntitySlot* touched, EntitySlot* other);                // 4
  void (*HandleBlocked)(EntitySlot* blocked, EntitySlot* other);              // 5
  void (*HandleKeyValue)(EntitySlot* slot, KeyValueRecord* key);              // 6
  void (*HandleSave)(EntitySlot* slot, SaveRestoreData* data);                // 7
  int (*HandleRestore)(EntitySlot* slot, SaveRestoreData* data, int global);  // 8
  void (*HandleSetAbsBox)(EntitySlot* slot);                                  // 9
  void (*HandleSaveFields)(SaveRestoreData* data, const char* name, void* base,
                           FieldDescription* fields, int count);  // 10
  int (*HandleRestoreFields)(SaveRestoreData* data, const char* name, void* base,
                             FieldDescription* fields, int count);  // 11
  void (*SaveGlobalStates)(SaveRestoreData* data);                  // 12
  int (*RestoreGlobalStates)(SaveRestoreData* data);                // 13
  void (*ClearGlobalStates)();                                      // 14
  // The array bound is only a note to the reader: the parameter is a plain char*, so sizeof on it
  // gives the pointer size and the compiler does not enforce 128.
  int (*OnClientConnect)(EntitySlot* slot, const char* name, const char* address,
                         char reject_reason[128]);                         // 15
  void (*OnClientDisconnect)(EntitySlot* slot);                            // 16
  void (*OnClientSuicide)(EntitySlot* slot);                               // 17
  void (*ClientEnterServer)(EntitySlot* slot);                             // 18
  void (*OnClientCommand)(EntitySlot* slot);                               // 19
  void (*OnClientInfoChanged)(EntitySlot* slot, char* info);               // 20
  void (*OnServerActivate)(EntitySlot* first, int count, int client_max);  // 21
  void (*OnServerDeactivate)();                                            // 22
  void (*BeforePlayerThink)(EntitySlot* slot);                             // 23
  void (*AfterPlayerThink)(EntitySlot* slot);                              // 24
  void (*OnFrameStart)();                                                  // 25
  // Placeholder slots must stay, since they hold later entries in place: without this one,
  // SaveLevelTransitions would move from 27 to 26.
  void (*EmptyEntry26)();                                                  // 26
  void (*SaveLevelTransitions)();                                          // 27
  const char* (*GameDescriptionText)();                                    // 28
  void (*PlayerCustomization)(EntitySlot* slot, Customization* custom);    // 29
  void (*OnSpectatorConnect)(EntitySlot* slot);                            // 30
  void (*OnSpectatorDisconnect)(EntitySlot* slot);                         // 31
  void (*OnSpectatorThink)(EntitySlot* slot);                              // 32
  void (*EmptyEntry33)(const char* error);                                 // 33
  void (*MovePlayer)(PlayerMove* move, int server);                        // 34
  void (*InitPlayerMove)(PlayerMove* move);                                // 35
  char (*FindTextureType)(const char* texture);                            // 36
  void (*ComputeClientVisibility)(EntitySlot* view, EntitySlot* client, std::uint8_t** visible,
                                  std::uint8_t** audible);                       // 37
  void (*FillClientState)(EntitySlot* slot, int send_weapons, ClientData* out);  // 38
  int (*AddToPacket)(EntityState* state, int number, EntitySlot* entity, EntitySlot* host,
                     int host_flags, int player, std::uint8_t* visible);  // 39
  void (*BuildEntityBaseline)(int player, int number, EntityState* state, EntitySlot* entity,
                              int player_model, const Vec3* player_mins,
                              const Vec3* player_maxs);                  // 40
  void (*RegisterDeltaEncoders)();                                       // 41
  int (*ClearWeaponDataArray)(EntitySlot* player, WeaponData* weapons);  // 42
  void (*CommandStart)(EntitySlot* slot, const UserCommand* command,
                       unsigned int random_seed);  // 43
  void (*CommandEnd)(EntitySlot* slot);            // 44
  int (*ZeroReplyEntry)(const NetAddress* from, const char* packet, char* reply,
                        int* reply_length);                                        // 45
  int (*HullNumberValid)(int hull, float* mins, float* maxs);                      // 46
  void (*EmptyEntry47)();                                                          // 47
  // The signature carries no size for message; kDisconnectMessageSize in network_state.h gives it
  // as 256, not the 128 of reject_reason.
  int (*CheckFileConsistency)(EntitySlot* slot, const char* file, char* message);  // 48
  int (*ZeroEntry49)();                                                            // 49
};

// Catches a member added or dropped without changing the count: 50 pointers make 200 bytes on a
// 32-bit target. It cannot catch two swapped members, and when their signatures match, as with
// HandleThink and HandleSetAbsBox, nothing else here does either.
static_assert(sizeof(ModuleFunctionTable) == kModuleEntryCount * sizeof(void*));

#if defined(_WIN32)
// C linkage turns off C++ name mangling, and with it overloading, which is why the second getter
// needs its own name.
#define WF_EXPORT extern "C" __declspec(dllexport)
// With stdcall on 32-bit x86 the called function pops its arguments, so caller and callee must
// agree or the stack pointer ends up wrong. Only GiveFnptrsToDll uses it; the two getters keep the
// default convention.
#define WF_SYSTEM_CALL __attribute__((stdcall))
#else
// Keeps the symbol exported even when the build hides symbols by default.
#define WF_EXPORT extern "C" __attribute__((visibility("default")))
#define WF_SYSTEM_CALL
#endif

// The exported entry points, in the order the engine calls them.
WF_EXPORT void WF_SYSTEM_CALL GiveFnptrsToDll(EngineFunctionTable* functions,
                                              EngineGlobals* globals);
// Returns 1 after copying the whole table into the caller's storage, or 0 with that storage
// untouched.
WF_EXPORT int GetEntityAPI(ModuleFunctionTable* table, int version);
// Here version is both input and output, so a null pointer is refused before anything else is
// checked. A null table with a matching version also returns 0.
WF_EXPORT int GetEntityAPI2(ModuleFunctionTable* table, int* version);
