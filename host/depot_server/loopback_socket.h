// Minimal loopback TCP for the stand-in server: listen on 127.0.0.1, accept, send, receive with a
// time limit. Independent of the client library so that the two sides never share a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace depot_server {

class LoopbackSocket {
 public:
  LoopbackSocket() = default;
  explicit LoopbackSocket(std::intptr_t handle) : handle_(handle) {}
  LoopbackSocket(LoopbackSocket&& other) noexcept : handle_(other.Release()) {}
  LoopbackSocket& operator=(LoopbackSocket&& other) noexcept;
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;
  ~LoopbackSocket() { Close(); }

  // Listens on 127.0.0.1 at the port (0: any free port). Returns false with a reason.
  bool Listen(int port, std::string& error);
  int LocalPort() const;
  // Waits at most timeout_ms for a connection; an invalid socket on time-out or failure.
  LoopbackSocket Accept(int timeout_ms);

  bool Valid() const { return handle_ != kInvalid; }
  // Sends every byte; false when the peer is gone.
  bool SendAll(const void* bytes, std::size_t count);
  // Waits at most timeout_ms for bytes; >0 bytes read, 0 end of stream, -1 error, -2 time-out.
  int Receive(void* buffer, std::size_t size, int timeout_ms);
  void ShutdownSend();
  void Close();

 private:
  static constexpr std::intptr_t kInvalid = -1;
  std::intptr_t Release() {
    std::intptr_t h = handle_;
    handle_ = kInvalid;
    return h;
  }
  std::intptr_t handle_ = kInvalid;
};

// Starts the platform's socket library once per process (a no-op where there is none).
bool StartSockets();

}  // namespace depot_server
