// The module's entry points as plain functions, each defined beside the code it serves, and the
// table that lists them for the engine.
#pragma once

#include "engine/module_table.h"

const ModuleFunctionTable& ModuleEntries();

// Entity creation and dispatch.
int HandleSpawn(EntitySlot* slot);
void HandleThink(EntitySlot* slot);
void HandleUse(EntitySlot* used, EntitySlot* other);
void HandleTouch(EntitySlot* touched, EntitySlot* other);
void HandleBlocked(EntitySlot* blocked, EntitySlot* other);
void HandleKeyValue(EntitySlot* slot, KeyValueRecord* key);
void HandleSave(EntitySlot* slot, SaveRestoreData* data);
int HandleRestore(EntitySlot* slot, SaveRestoreData* data, int global);
void HandleSetAbsBox(EntitySlot* slot);
void HandleSaveFields(SaveRestoreData* data, const char* name, void* base, FieldDescription* fields,
                      int count);
int HandleRestoreFields(SaveRestoreData* data, const char* name, void* base,
                        FieldDescription* fields, int count);

// Set only while the node graph is being built: no touch is delivered then.
extern bool g_touchDisabled;
