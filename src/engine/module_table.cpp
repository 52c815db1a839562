/*
 * Gathers the addresses of functions from the engine, entity and player code into one table, which
 * the exported entry points copy out to the engine. ModuleEntries builds it through BuildEntries
 * on its first call and returns the same object afterwards. Building only takes addresses and
 * calls none of the listed functions, so it does not depend on g_engine or g_globals being set.
 */
#include "engine/entries.h"
#include "entity/game_cvars.h"
#include "entity/global_state.h"
#include "player/client_entries.h"
#include "player/movement/movement_entries.h"
#include "player/network/network_entries.h"

namespace {

ModuleFunctionTable BuildEntries() {
  // The empty braces null every pointer first, so a member added to the struct but not assigned
  // below stays null instead of indeterminate.
  ModuleFunctionTable entries{};
  // Assignment is by member name, so the struct alone decides the slot and the order here is free.
  // A function whose signature differs from its member fails to compile.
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
  entries.OnClientConnect = OnClientConnect;
  entries.OnClientDisconnect = OnClientDisconnect;
  entries.OnClientSuicide = OnClientSuicide;
  entries.ClientEnterServer = ClientEnterServer;
  entries.OnClientCommand = OnClientCommand;
  entries.OnClientInfoChanged = OnClientInfoChanged;
  entries.OnServerActivate = OnServerActivate;
  entries.OnServerDeactivate = OnServerDeactivate;
  entries.BeforePlayerThink = BeforePlayerThink;
  entries.AfterPlayerThink = AfterPlayerThink;
  entries.OnFrameStart = OnFrameStart;
  entries.EmptyEntry26 = EmptyEntry26;
  entries.SaveLevelTransitions = SaveLevelTransitions;
  entries.GameDescriptionText = GameDescriptionText;
  entries.PlayerCustomization = PlayerCustomization;
  entries.OnSpectatorConnect = OnSpectatorConnect;
  entries.OnSpectatorDisconnect = OnSpectatorDisconnect;
  entries.OnSpectatorThink = OnSpectatorThink;
  entries.EmptyEntry33 = EmptyEntry33;
  entries.MovePlayer = MovePlayer;
  entries.InitPlayerMove = InitPlayerMove;
  entries.FindTextureType = FindTextureType;
  entries.ComputeClientVisibility = ComputeClientVisibility;
  entries.FillClientState = FillClientState;
  entries.AddToPacket = AddToPacket;
  entries.BuildEntityBaseline = BuildEntityBaseline;
  entries.RegisterDeltaEncoders = RegisterDeltaEncoders;
  entries.ClearWeaponDataArray = ClearWeaponDataArray;
  entries.CommandStart = CommandStart;
  entries.CommandEnd = CommandEnd;
  entries.ZeroReplyEntry = ZeroReplyEntry;
  entries.HullNumberValid = HullNumberValid;
  entries.EmptyEntry47 = EmptyEntry47;
  entries.CheckFileConsistency = CheckFileConsistency;
  entries.ZeroEntry49 = ZeroEntry49;
  return entries;
}

}  // namespace

const ModuleFunctionTable& ModuleEntries() {
  // A function-local static is initialized once, even with concurrent first calls, and lives on
  // after the return, so the reference stays valid.
  static const ModuleFunctionTable kEntries = BuildEntries();
  return kEntries;
}
