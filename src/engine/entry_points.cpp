// The three exported entry points through which the engine and the module meet at load.
#include <cstring>

#include "engine/engine.h"
#include "engine/entries.h"
#include "engine/module_table.h"

EngineFunctionTable g_engine;
EngineGlobals* g_globals = nullptr;

#if defined(_WIN32)
#include <windows.h>

// The library's entry routine: nothing to do for any reason code.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif

WF_EXPORT void WF_SYSTEM_CALL GiveFnptrsToDll(EngineFunctionTable* functions,
                                              EngineGlobals* globals) {
  std::memcpy(&g_engine, functions, sizeof(g_engine));
  g_globals = globals;
}

WF_EXPORT int GetEntityAPI(ModuleFunctionTable* table, int version) {
  if (!table || version != kInterfaceVersion) return 0;
  *table = ModuleEntries();
  return 1;
}

WF_EXPORT int GetEntityAPI2(ModuleFunctionTable* table, int* version) {
  if (!version) return 0;  // nowhere to tell the engine the version wanted
  if (!table || *version != kInterfaceVersion) {
    *version = kInterfaceVersion;
    return 0;
  }
  *table = ModuleEntries();
  return 1;
}
