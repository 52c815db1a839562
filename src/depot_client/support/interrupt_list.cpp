#include "depot_client/support/interrupt_list.h"

#include <cstdlib>

namespace depot {

namespace {
// Creates the list, and with it the handler, when the module loads.
[[maybe_unused]] const bool g_created_at_load = (InterruptList::Instance(), true);
}  // namespace

InterruptList& InterruptList::Instance() {
  static InterruptList list;
  return list;
}

InterruptList::InterruptList() { InstallHandler(); }

InterruptList::~InterruptList() {
  // An interrupt after unload must not jump into code that is gone.
  if (platform::CurrentInterruptHandler() == &HandleInterrupt && remembered_) {
    platform::SetInterruptHandler(previous_);
  }
}

void InterruptList::InstallHandler() {
  const platform::InterruptHandler previous = platform::SetInterruptHandler(&HandleInterrupt);
  if (previous != &HandleInterrupt && !(ignoring_ && !platform::IsHandlerFunction(previous))) {
    previous_ = previous;
    remembered_ = true;
  }
  ignoring_ = false;
  if (platform::IsHandlerFunction(previous) && previous != &HandleInterrupt) {
    platform::SetInterruptHandler(previous);
  }
}

void InterruptList::IgnoreInterrupts() {
  platform::IgnoreInterrupts();
  ignoring_ = true;
}

void InterruptList::Register(Callback callback, void* data) {
  std::lock_guard lock(mutex_);
  nodes_.push_back({callback, data});
}

void InterruptList::Unregister(void* data) {
  std::lock_guard lock(mutex_);
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (it->data == data) {
      nodes_.erase(std::next(it).base());
      return;
    }
  }
}

int InterruptList::Count() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(nodes_.size());
}

void InterruptList::RunCallbacksLocked() {
  if (remembered_) platform::SetInterruptHandler(previous_);
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) it->callback(it->data);
}

void InterruptList::RunCallbacks() {
  std::lock_guard lock(mutex_);
  RunCallbacksLocked();
}

void InterruptList::HandleInterrupt(int /*signal*/) {
  InterruptList& list = Instance();
  // The library has one thread: when the lock is held, the interrupt came in the middle of a
  // change to the list, which must not be walked now.
  if (list.mutex_.try_lock()) {
    list.RunCallbacksLocked();
    list.mutex_.unlock();
  }
  std::_Exit(-1);
}

}  // namespace depot
