// What the graph code shows to clients: lines along links and paths.
#pragma once

#include "engine/vec3.h"

// Engine temporary effect 102: a line between two points, sent to all clients.
void SendGraphLine(Vec3 from, Vec3 to);
