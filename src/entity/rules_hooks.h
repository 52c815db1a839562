// The framework's calls into the game rules and the client state beside them, which live above
// it. Each is defined by the rules.
#pragma once

class CBaseEntity;
class CBasePlayer;
class CBasePlayerItem;

// False when game rules exist and refuse the entity.
bool RulesAllowSpawn(CBaseEntity* entity);
// Deletes the rules object of the last level and creates the rules for the current mode.
void InstallGameRules();
// Clears the game-over flag that the multiplayer rules set when a game ends.
void ClearGameOver();
// Whether bullets make impact sounds on textures.
bool RulesAllowTextureHitSounds();
bool RulesAreMultiplayer();
bool RulesAreTeamplay();
// The rules' choice of the player's next weapon; 1 when it switched.
int RulesSwitchToBestWeapon(CBasePlayer* player, CBasePlayerItem* current);
