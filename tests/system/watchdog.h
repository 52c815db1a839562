// A guard against a step that never ends: when one step runs past the limit, it reports what
// was running and stops the program, so that a hang fails with its cause instead of a timeout.
// It also names the step in the host's report of a misuse.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace wf_system {

class Watchdog {
 public:
  explicit Watchdog(std::string context, std::chrono::seconds limit = std::chrono::seconds(120));
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Step(const std::string& step);

 private:
  void Watch();

  std::string m_context;
  std::chrono::seconds m_limit;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::string m_step;
  long m_steps = 0;
  bool m_done = false;
  std::thread m_thread;
};

}  // namespace wf_system
