// The stand-in host that the fuzz targets of the module's own inputs share: made once per
// process with the module's exports taken from the program itself, a fresh game on an empty map
// before each input.
#pragma once

#include "host/core/host.h"

namespace wf_fuzz {

// The host, with a new game started on the empty map "fuzz".
host::Host& FreshHost();

}  // namespace wf_fuzz
