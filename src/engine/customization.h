// The engine's record of one client customization (a spray logo and the like), as the player
// customization entry receives it. Its layout has not been matched against an engine.
#pragma once

#include <cstddef>

struct Customization {
  int resource_type = 0;  // 3 is a decal: the spray logo
  int frame_count = 0;    // frames of the logo
};

static_assert(offsetof(Customization, frame_count) == 4);
