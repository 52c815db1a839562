// Forwards to the framework's utility and sound headers for the code that still includes this
// name; it goes once nothing includes it.
#pragma once

#include "entity/sound.h"
#include "entity/util.h"
