#include "tests/monsters/test_creatures.h"
