// The world's call into the depot world, which lives above the framework.
#pragma once

// A new map, or a loaded game, starts without a depot tree: forgets what the last one held.
void ForgetDepotTree();
