// Temporary: the breakables' material sounds, until the level entities provide them.
#include "monsters/material_links.h"

void PlayMaterialDebrisSound(CBaseEntity*, int, float) {}
