// Reading one value of the per-user or per-machine settings store for a lookup: the key is
// opened for reading only and never created, so that machine-wide values are visible to an
// ordinary user, and it is always closed again.
#pragma once

#include "depot_client/platform/platform.h"

namespace depot::platform {

// Appends the value's text; false when the key or the value is not there.
bool RegistryLookup(RegistryRoot root, const char* key, const char* name, TextBuffer& value);

}  // namespace depot::platform
