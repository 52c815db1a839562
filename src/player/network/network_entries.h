// The module entries of a client's network update (37 to 49): what a client sees and hears,
// its own state, which entities go into its packet and with what, the baselines, the delta
// encoders, the bracket around each user command, and the fixed answers to the remaining
// network queries.
#pragma once

#include <cstdint>

#include "engine/module_table.h"
#include "engine/network_state.h"
#include "engine/records.h"
#include "engine/user_command.h"

void ComputeClientVisibility(EntitySlot* view, EntitySlot* client, std::uint8_t** visible,
                             std::uint8_t** audible);
void FillClientState(EntitySlot* slot, int send_weapons, ClientData* out);
int AddToPacket(EntityState* state, int number, EntitySlot* entity, EntitySlot* host,
                int host_flags, int player, std::uint8_t* visible);
void BuildEntityBaseline(int player, int number, EntityState* state, EntitySlot* entity,
                         int player_model, const Vec3* player_mins, const Vec3* player_maxs);
void RegisterDeltaEncoders();
int ClearWeaponDataArray(EntitySlot* player, WeaponData* weapons);
void CommandStart(EntitySlot* slot, const UserCommand* command, unsigned int random_seed);
void CommandEnd(EntitySlot* slot);
int ZeroReplyEntry(const NetAddress* from, const char* packet, char* reply, int* reply_length);
int HullNumberValid(int hull, float* mins, float* maxs);
void EmptyEntry47();
int CheckFileConsistency(EntitySlot* slot, const char* file, char* message);
int ZeroEntry49();
