// What a parent sees of a process that ended with exit(-1): POSIX keeps the low eight bits of
// the status, Windows the whole value.
#pragma once

namespace depot::testing_support {

#ifdef _WIN32
inline constexpr int kExitedWithMinusOne = -1;
#else
inline constexpr int kExitedWithMinusOne = 255;
#endif

}  // namespace depot::testing_support
