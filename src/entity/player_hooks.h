// The world's calls into the client and player code, which lives above the framework.
#pragma once

// Forgets the spawn spot that the last player was put at.
void ForgetLastSpawnSpot();
// Precaches the resources of the clients' players.
void PrecachePlayerResources();
