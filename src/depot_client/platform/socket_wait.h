// Waiting a bounded time for a socket to become readable, for closing a connection without
// hanging on a peer that stays silent.
#pragma once

#include "depot_client/platform/platform.h"

namespace depot::platform {

// True when bytes (or the end of the stream) can be read within timeout_ms milliseconds.
bool WaitReadable(Socket socket, int timeout_ms);

}  // namespace depot::platform
