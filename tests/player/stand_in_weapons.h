// The three weapons every player spawns with, as plain carried weapons without ammunition, for
// the tests of the player until the module builds them: the host makes them only for class
// names the module has no factory of.
#pragma once

#include "host/core/host.h"

namespace player_test {

void AddStandInWeapons(host::Host& host);

}  // namespace player_test
