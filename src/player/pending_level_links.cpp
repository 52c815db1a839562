// Temporary definition of the level-transition list, until the level entities provide it: no
// transitions.
#include "player/world_links.h"

int BuildTransitionList(LevelListEntry*, int) { return 0; }
