// The module's copy of the engine's operation table and its pointer to the engine's globals.
// Both are set once at load (GiveFnptrsToDll); every call into the engine goes through them.
#pragma once

#include "engine/engine_table.h"
#include "engine/records.h"

extern EngineFunctionTable g_engine;
extern EngineGlobals* g_globals;

// The text of a string handle; "" for the empty handle.
inline const char* Text(StringHandle handle) {
  return handle ? g_globals->string_base + handle.offset : "";
}

// A handle for a text that lives as long as the module (a literal), without copying it.
inline StringHandle LiteralHandle(const char* text) {
  return StringHandle{reinterpret_cast<std::intptr_t>(text) -
                      reinterpret_cast<std::intptr_t>(g_globals->string_base)};
}

// A new handle for a copy of the text in the engine's string pool.
inline StringHandle AllocString(const char* text) { return g_engine.AllocString(text); }

inline EntityVars* VarsOf(EntitySlot* slot) { return slot ? &slot->vars : nullptr; }
inline EntitySlot* SlotOf(EntityVars* vars) { return vars ? vars->containing_slot : nullptr; }
