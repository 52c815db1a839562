// What the player needs of the framework and of the level entities, in one place: the utility
// library, sounds and sentences, the world's settings, the corpse queue and the level-transition
// list.
#pragma once

#include "engine/records.h"
#include "entity/corpse_queue.h"
#include "entity/sentences.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "entity/world.h"

// The level-transition list: fills the levels and answers how many.
int BuildTransitionList(LevelTransitionEntry* levels, int maximum);
