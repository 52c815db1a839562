#include "depot_server/loopback_socket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using SocketLength = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
using SocketLength = socklen_t;
#endif

#include <cstring>

namespace depot_server {
namespace {

#ifdef _WIN32
using Native = SOCKET;
constexpr Native kNativeInvalid = INVALID_SOCKET;
void CloseNative(Native s) { closesocket(s); }
int LastError() { return WSAGetLastError(); }
bool Interrupted() { return WSAGetLastError() == WSAEINTR; }
int SendFlags() { return 0; }
#else
using Native = int;
constexpr Native kNativeInvalid = -1;
void CloseNative(Native s) { ::close(s); }
int LastError() { return errno; }
bool Interrupted() { return errno == EINTR; }
int SendFlags() { return MSG_NOSIGNAL; }
#endif

Native ToNative(std::intptr_t h) { return h == -1 ? kNativeInvalid : static_cast<Native>(h); }
std::intptr_t FromNative(Native s) {
  return s == kNativeInvalid ? -1 : static_cast<std::intptr_t>(s);
}

// Waits until the socket is readable: 1 ready, 0 time-out, -1 error.
int WaitReadable(Native s, int timeout_ms) {
  for (;;) {
#ifdef _WIN32
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    int r = select(0, &set, nullptr, nullptr, timeout_ms < 0 ? nullptr : &tv);
#else
    pollfd p{s, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms);
#endif
    if (r < 0 && Interrupted()) continue;
    return r < 0 ? -1 : (r == 0 ? 0 : 1);
  }
}

}  // namespace

bool StartSockets() {
#ifdef _WIN32
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
#else
  return true;
#endif
}

LoopbackSocket& LoopbackSocket::operator=(LoopbackSocket&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.Release();
  }
  return *this;
}

bool LoopbackSocket::Listen(int port, std::string& error) {
  Close();
  if (!StartSockets()) {
    error = "the socket library did not start";
    return false;
  }
  Native s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s == kNativeInvalid) {
    error = "socket: error " + std::to_string(LastError());
    return false;
  }
  int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<unsigned short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(s, 16) != 0) {
    error = "bind 127.0.0.1:" + std::to_string(port) + ": error " + std::to_string(LastError());
    CloseNative(s);
    return false;
  }
  handle_ = FromNative(s);
  return true;
}

int LoopbackSocket::LocalPort() const {
  sockaddr_in address{};
  SocketLength length = sizeof address;
  if (::getsockname(ToNative(handle_), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return -1;
  }
  return ntohs(address.sin_port);
}

LoopbackSocket LoopbackSocket::Accept(int timeout_ms) {
  Native s = ToNative(handle_);
  if (s == kNativeInvalid || WaitReadable(s, timeout_ms) != 1) return LoopbackSocket();
  Native accepted;
  do {
    accepted = ::accept(s, nullptr, nullptr);
  } while (accepted == kNativeInvalid && Interrupted());
  if (accepted != kNativeInvalid) {
    int on = 1;
    ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  }
  return LoopbackSocket(FromNative(accepted));
}

bool LoopbackSocket::SendAll(const void* bytes, std::size_t count) {
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    int chunk = count > 65536 ? 65536 : static_cast<int>(count);
    auto sent = ::send(ToNative(handle_), at, chunk, SendFlags());
    if (sent < 0 && Interrupted()) continue;
    if (sent <= 0) return false;
    at += sent;
    count -= static_cast<std::size_t>(sent);
  }
  return true;
}

int LoopbackSocket::Receive(void* buffer, std::size_t size, int timeout_ms) {
  Native s = ToNative(handle_);
  int ready = WaitReadable(s, timeout_ms);
  if (ready <= 0) return ready == 0 ? -2 : -1;
  for (;;) {
    auto got = ::recv(s, static_cast<char*>(buffer), static_cast<int>(size), 0);
    if (got < 0 && Interrupted()) continue;
    return got < 0 ? -1 : static_cast<int>(got);
  }
}

void LoopbackSocket::ShutdownSend() {
  if (!Valid()) return;
#ifdef _WIN32
  ::shutdown(ToNative(handle_), SD_SEND);
#else
  ::shutdown(ToNative(handle_), SHUT_WR);
#endif
}

void LoopbackSocket::Close() {
  if (Valid()) CloseNative(ToNative(Release()));
}

}  // namespace depot_server
