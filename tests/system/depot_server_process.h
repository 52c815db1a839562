// The stand-in depot server program, started on a free loopback port for as long as this object
// lives, and stopped with it.
#pragma once

#include <string>

namespace wf_system {

class DepotServerProcess {
 public:
  DepotServerProcess() = default;
  ~DepotServerProcess() { Stop(); }
  DepotServerProcess(const DepotServerProcess&) = delete;
  DepotServerProcess& operator=(const DepotServerProcess&) = delete;

  // Runs the program on the depot file; false with the reason in Error() when it gives no port.
  bool Start(const std::string& program, const std::string& depot_file);
  void Stop();
  // "127.0.0.1:port" once started.
  const std::string& Address() const { return m_address; }
  const std::string& Error() const { return m_error; }

 private:
  // Takes the address from the first line the server printed; stops it when there is none.
  bool TakePort(const std::string& program, const std::string& line);

  std::string m_address;
  std::string m_error;
#if defined(_WIN32)
  void* m_process = nullptr;
#else
  int m_pid = 0;
#endif
};

}  // namespace wf_system
