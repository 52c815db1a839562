// Time spent inside the module, told apart from the engine's: every entry the host calls and
// every operation the module calls crosses from one side to the other, a timer samples which
// side runs, and the module's share of the samples is its share of the thread's processor time.
#pragma once

#include "host/core/host.h"

namespace bench {

class ModuleClock {
 public:
  // Puts crossings into the host's entries and the module's operations, after the module is
  // loaded into this host.
  static void Install(host::Host& host);
  // Stops the sampling, before the host goes.
  static void Uninstall();
  // Counts from zero, on the engine's side.
  static void Reset();
  // Seconds on the module's side since Reset: its samples, each worth the thread time that one
  // sample stands for over all the spans timed since Install.
  static double ModuleSeconds();
};

}  // namespace bench
