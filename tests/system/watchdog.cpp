/*
 * Runs a second thread that sleeps until the step changes, the watchdog ends or the limit passes,
 * and aborts the program in the last case. Step feeds both that thread, under m_mutex, and the
 * text for the host's failure handler, under a separate global mutex.
 */
#include "tests/system/watchdog.h"

#include <cstdio>
#include <cstdlib>

#include "host/core/host.h"

namespace wf_system {

namespace {

// The step that the host's failure report names; one watchdog runs at a time.
std::string g_running;
std::mutex g_running_mutex;

void ReportStep(const std::string& message) {
  std::lock_guard lock(g_running_mutex);
  std::fprintf(stderr, "during %s: %s\n", g_running.c_str(), message.c_str());
}

}  // namespace

Watchdog::Watchdog(std::string context, std::chrono::seconds limit)
    : m_context(std::move(context)), m_limit(limit), m_thread([this] { Watch(); }) {
  host::SetFailureHandler(ReportStep);
  Step("start");
}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(m_mutex);
    m_done = true;
  }
  // The thread must wake and finish before the members it uses are destroyed.
  m_wake.notify_all();
  m_thread.join();
  host::SetFailureHandler(nullptr);
}

void Watchdog::Step(const std::string& step) {
  {
    std::lock_guard lock(m_mutex);
    m_step = step;
    ++m_steps;
  }
  std::lock_guard lock(g_running_mutex);
  g_running = m_context + ", " + step;
  m_wake.notify_all();
}

void Watchdog::Watch() {
  std::unique_lock lock(m_mutex);
  while (!m_done) {
    long steps = m_steps;
    // Counting steps, not comparing names, restarts the limit even when a step repeats its name.
    if (m_wake.wait_for(lock, m_limit, [&] { return m_done || m_steps != steps; })) continue;
    std::fprintf(stderr, "%s: %s has run for more than %lld s\n", m_context.c_str(), m_step.c_str(),
                 static_cast<long long>(m_limit.count()));
    std::fflush(stderr);
    std::abort();
  }
}

}  // namespace wf_system
