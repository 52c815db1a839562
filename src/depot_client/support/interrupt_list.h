// The interrupt clean-up list: what must be put right when the user interrupts (temporary files
// removed, console echo restored). One instance lives from load to unload; it installs the
// library's interrupt handler and, at unload, puts the previous disposition back if the library's
// handler is still the installed one.
#pragma once

#include <mutex>
#include <vector>

#include "depot_client/platform/platform.h"

namespace depot {

class InterruptList {
 public:
  using Callback = void (*)(void* data);

  static InterruptList& Instance();

  InterruptList(const InterruptList&) = delete;
  InterruptList& operator=(const InterruptList&) = delete;
  ~InterruptList();

  // Installs the library's handler and remembers the previous one; a previous handler function
  // of the host is put back, so that it keeps precedence.
  void InstallHandler();
  // Ignores the interrupt signal (while an external tool runs).
  void IgnoreInterrupts();
  void Register(Callback callback, void* data);
  // Removes the newest entry with that data.
  void Unregister(void* data);
  // Puts the previous handler back, then runs every callback, newest first.
  void RunCallbacks();
  // The handler itself: RunCallbacks, then end the process with status -1.
  static void HandleInterrupt(int signal);

  int Count();

 private:
  InterruptList();
  void RunCallbacksLocked();

  struct Node {
    Callback callback;
    void* data;
  };
  std::mutex mutex_;
  std::vector<Node> nodes_;  // oldest first
  platform::InterruptHandler previous_ = nullptr;
  bool remembered_ = false;
  bool ignoring_ = false;  // the library itself set the signal to be ignored
};

}  // namespace depot
