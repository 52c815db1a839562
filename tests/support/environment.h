// Setting the process's environment variables in tests, the same call on every system.
#pragma once

#include <cstdlib>

namespace wf_test {

// Sets the variable, or removes it when the value is null.
inline void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

}  // namespace wf_test
