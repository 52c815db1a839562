// What the player needs of the item framework.
#pragma once

#include "player/items/damage_accumulator.h"
#include "player/items/item_info.h"
#include "player/items/player_item.h"
#include "player/items/weapon_box.h"
