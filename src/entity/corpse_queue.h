// The corpse queue: a ring of four "bodyque" entities that keep copies of dead players' bodies,
// the oldest overwritten first.
#pragma once

#include "engine/records.h"

constexpr int kCorpseQueueLength = 4;

// Makes the ring for a new level.
void CreateCorpseQueue();
// Copies a dead player's body into the next entity of the ring.
void CopyToBodyQueue(EntityVars* player);
// The entity of the ring that the next body goes into; null before a level made the ring.
EntitySlot* NextCorpseSlot();
