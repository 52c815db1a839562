// Level changes: the landmark that two maps share, the transition volumes that choose what
// travels with the player, and the level list that the engine's change-level entry asks for.
#pragma once

#include "engine/records.h"

class CBaseEntity;

constexpr int kMaxTransitionEntities = 512;  // recorded per landmark
// Entity-table flags of travelling entities; bit i marks the landmark of level-list entry i.
constexpr int kEntityTableTravels = 0x20000000;
constexpr int kEntityTableGlobal = 0x10000000;

// The first "info_landmark" of that targetname; null (with a level-data message) when none.
EntitySlot* FindLandmarkEntity(const char* name);
// Whether the entity travels through the named landmark's transition volumes.
int EntityInTransitionVolume(CBaseEntity* entity, const char* landmark_name);
// Adds an entry unless an argument is missing or the same landmark to the same map is listed
// among the first count entries; 1 when added.
int AddLevelTransition(LevelTransitionEntry* list, int count, const char* map_name,
                       const char* landmark_name, EntitySlot* landmark);
// Fills the list from the map's level change volumes and flags the entities that travel in the
// engine's save record; the number of entries.
int FillTransitionList(LevelTransitionEntry* list, int maximum);
