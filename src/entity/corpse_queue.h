// The corpse queue: a ring of four "bodyque" entities that keep copies of dead players' bodies,
// the oldest overwritten first.
#pragma once

#include "engine/records.h"

constexpr int kCorpseQueueLength = 4;

// Makes the ring for a new level.
void CreateCorpseQueue();
// Copies a dead player's body into the next entity of the ring.
void CopyToBodyQueue(EntityVars* player);
