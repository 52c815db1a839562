// Checks that any test of the whole game makes of every entity after a step.
#pragma once

#include <string>

#include "engine/records.h"

namespace wf_system {

// The name of the first variable of the entity that holds a NaN or an infinity, or "" when
// all are numbers. Flags are bits kept in a float and are not read as a number.
std::string FirstNonFiniteField(const EntityVars& vars);

}  // namespace wf_system
