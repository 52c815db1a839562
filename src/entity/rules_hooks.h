// The framework's calls into the game rules, which live above it.
#pragma once

class CBaseEntity;

// False when game rules exist and refuse the entity.
bool RulesAllowSpawn(CBaseEntity* entity);
