#include "engine/entries.h"
#include "entity/game_cvars.h"
#include "entity/global_state.h"

namespace {

ModuleFunctionTable BuildEntries() {
  ModuleFunctionTable entries{};
  entries.RegisterGameCvars = RegisterGameCvars;
  entries.HandleSpawn = HandleSpawn;
  entries.HandleThink = HandleThink;
  entries.HandleUse = HandleUse;
  entries.HandleTouch = HandleTouch;
  entries.HandleBlocked = HandleBlocked;
  entries.HandleKeyValue = HandleKeyValue;
  entries.HandleSave = HandleSave;
  entries.HandleRestore = HandleRestore;
  entries.HandleSetAbsBox = HandleSetAbsBox;
  entries.HandleSaveFields = HandleSaveFields;
  entries.HandleRestoreFields = HandleRestoreFields;
  entries.SaveGlobalStates = SaveGlobalStates;
  entries.RestoreGlobalStates = RestoreGlobalStates;
  entries.ClearGlobalStates = ClearGlobalStates;
  return entries;
}

}  // namespace

const ModuleFunctionTable& ModuleEntries() {
  static const ModuleFunctionTable kEntries = BuildEntries();
  return kEntries;
}
