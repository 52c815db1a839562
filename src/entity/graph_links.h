// The one call from the entity framework into the node graph: a removed entity that stood on
// graph links is forgotten by every link that names it.
#pragma once

class CBaseEntity;

void ForgetGraphLinksTo(CBaseEntity* entity);
