// The framework's one call into the HUD message registration, which lives with the player: the
// engine's message type of a registered HUD message, 0 until it is registered.
#pragma once

int UserMessageId(const char* name);
