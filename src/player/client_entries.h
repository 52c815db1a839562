// The module entries of the client life cycle (15 to 33): connection, commands, user info,
// server activation, the per-player think hand-off, the start of the frame, level transitions,
// the game description, spray customization and spectators.
#pragma once

#include "engine/module_table.h"
#include "engine/records.h"

int OnClientConnect(EntitySlot* slot, const char* name, const char* address,
                    char reject_reason[128]);
void OnClientDisconnect(EntitySlot* slot);
void OnClientSuicide(EntitySlot* slot);
void ClientEnterServer(EntitySlot* slot);
void OnClientCommand(EntitySlot* slot);
void OnClientInfoChanged(EntitySlot* slot, char* info);
void OnServerActivate(EntitySlot* first, int count, int client_max);
void OnServerDeactivate();
void BeforePlayerThink(EntitySlot* slot);
void AfterPlayerThink(EntitySlot* slot);
void OnFrameStart();
void EmptyEntry26();
void SaveLevelTransitions();
const char* GameDescriptionText();
void PlayerCustomization(EntitySlot* slot, Customization* custom);
void OnSpectatorConnect(EntitySlot* slot);
void OnSpectatorDisconnect(EntitySlot* slot);
void OnSpectatorThink(EntitySlot* slot);
void EmptyEntry33(const char* error);

// Sends the arguments of the current "say" or "say_team" command as the sender's chat.
void BroadcastChat(EntitySlot* sender, bool team_only);
