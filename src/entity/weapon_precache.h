// The world's call into the weapon and item framework, which lives above it.
#pragma once

// Precaches every weapon, ammunition and item and the effects they share.
void PrecacheWeaponsAndItems();
