// Temporary declaration of the satchel weapon's clean-up that the multiplayer rules call when a
// player dies, until the weapon's own header provides it. Defined in pending_weapons.cpp.
#pragma once

class CBasePlayer;

// Removes every satchel charge the player has thrown, without an explosion.
void DeactivateSatchels(CBasePlayer* player);
