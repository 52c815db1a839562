// The engine operations, in three groups; each group fills its slots of the table.
#pragma once

#include "engine/engine_table.h"
#include "host/core/host.h"

namespace host {

void InstallEntityOperations(EngineFunctionTable& table);
void InstallWorldOperations(EngineFunctionTable& table);
void InstallServiceOperations(EngineFunctionTable& table);

// The basis vectors of pitch, yaw and roll in degrees.
void AnglesToVectors(Vec3 angles, Vec3* forward, Vec3* right, Vec3* up);

}  // namespace host
