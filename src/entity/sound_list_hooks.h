// The world's call into the sound-entity list that monsters hear, which lives above the
// framework.
#pragma once

// Creates and spawns the level's sound-entity list entity; false when it could not be made.
bool CreateSoundEntityList();
