// The satchel charge's clean-up that the multiplayer rules call when a player dies.
#pragma once

class CBasePlayer;

// Takes every satchel charge the player has thrown out of the world, without an explosion.
void DeactivateSatchels(CBasePlayer* player);
