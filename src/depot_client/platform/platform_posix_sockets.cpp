// The POSIX sockets of the platform interface, with errors in Windows Sockets numbering so that
// reports read alike on both systems.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "depot_client/platform/platform.h"
#include "depot_client/support/text_ops.h"

namespace depot::platform {

namespace {

thread_local int g_net_error = 0;

struct ErrnoName {
  int error;
  int code;
};

constexpr ErrnoName kNetCodes[] = {
    {EINTR, 10004},           {EBADF, 10009},        {EACCES, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},       {EMFILE, 10024},
    {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},  {EALREADY, 10037},
    {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},        {ENETUNREACH, 10051},  {ENETRESET, 10052},
    {ECONNABORTED, 10053},    {ECONNRESET, 10054},   {EPIPE, 10054},
    {ENOBUFS, 10055},         {ENOMEM, 10055},       {EISCONN, 10056},
    {ENOTCONN, 10057},        {ESHUTDOWN, 10058},    {ETOOMANYREFS, 10059},
    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061}, {ELOOP, 10062},
    {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},
    {ENOTEMPTY, 10066},       {EUSERS, 10068},       {EDQUOT, 10069},
    {ESTALE, 10070},          {EREMOTE, 10071},
};

// A system error without a Windows Sockets counterpart reads as "unknown network error" with
// 10000 plus its own number.
constexpr int kUnmappedNetBase = 20000;

void RecordNetErrno() {
  const int error = errno;
  for (const auto& entry : kNetCodes) {
    if (entry.error == error) {
      g_net_error = entry.code;
      return;
    }
  }
  g_net_error = kUnmappedNetBase + error;
}

void RecordLookupError(int eai) {
  switch (eai) {
    case EAI_NONAME:
      g_net_error = 11001;
      break;
    case EAI_AGAIN:
      g_net_error = 11002;
      break;
    case EAI_FAIL:
      g_net_error = 11003;
      break;
    case EAI_SYSTEM:
      RecordNetErrno();
      break;
    default:
      g_net_error = 11004;
      break;
  }
}

// The first IPv4 stream address that the system's lookup gives a host or a service; on failure
// the lookup's error is recorded, or missing when it found none.
bool LookUpFirstAddress(const char* host, const char* service, int missing, sockaddr_in& out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(host, service, &hints, &found);
  if (result != 0 || !found) {
    RecordLookupError(result != 0 ? result : missing);
    return false;
  }
  std::memcpy(&out, found->ai_addr, sizeof out);
  freeaddrinfo(found);
  return true;
}

sockaddr_in ToSockaddr(const SocketAddress& address) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(static_cast<std::uint16_t>(address.port));
  std::memcpy(&in.sin_addr, address.bytes, 4);
  return in;
}

void FromSockaddr(const sockaddr_in& in, SocketAddress& address) {
  std::memcpy(address.bytes, &in.sin_addr, 4);
  address.port = ntohs(in.sin_port);
}

int Fd(Socket socket) { return static_cast<int>(socket); }

}  // namespace

int LastNetError() { return g_net_error; }

bool NetStartup() { return true; }
void NetCleanup() {}

bool ResolveHost(const char* name, SocketAddress& address) {
  in_addr numeric{};
  if (inet_pton(AF_INET, name, &numeric) == 1) {
    std::memcpy(address.bytes, &numeric, 4);
    return true;
  }
  sockaddr_in in{};
  if (!LookUpFirstAddress(name, nullptr, EAI_NONAME, in)) return false;
  std::memcpy(address.bytes, &in.sin_addr, 4);
  return true;
}

bool ResolveService(const char* name, int& port) {
  sockaddr_in in{};
  if (!LookUpFirstAddress(nullptr, name, EAI_SERVICE, in)) return false;
  port = ntohs(in.sin_port);
  return true;
}

bool ReverseLookup(const SocketAddress& address, TextBuffer& host) {
  const sockaddr_in in = ToSockaddr(address);
  char name[NI_MAXHOST] = {};
  const int result = getnameinfo(reinterpret_cast<const sockaddr*>(&in), sizeof in, name,
                                 sizeof name, nullptr, 0, NI_NAMEREQD);
  if (result != 0) {
    RecordLookupError(result);
    return false;
  }
  host.AppendText(name);
  return true;
}

Socket OpenTcpSocket() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) RecordNetErrno();
  return fd < 0 ? kNoSocket : fd;
}

namespace {
bool SetOption(Socket socket, int level, int option) {
  const int on = 1;
  if (setsockopt(Fd(socket), level, option, &on, sizeof on) == 0) return true;
  RecordNetErrno();
  return false;
}
}  // namespace

bool SetReuseAddress(Socket socket) { return SetOption(socket, SOL_SOCKET, SO_REUSEADDR); }
bool SetKeepAlive(Socket socket) { return SetOption(socket, SOL_SOCKET, SO_KEEPALIVE); }
bool SetNoDelay(Socket socket) { return SetOption(socket, IPPROTO_TCP, TCP_NODELAY); }

bool Bind(Socket socket, const SocketAddress& address) {
  const sockaddr_in in = ToSockaddr(address);
  if (bind(Fd(socket), reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0) return true;
  RecordNetErrno();
  return false;
}

bool Listen(Socket socket, int backlog) {
  if (listen(Fd(socket), backlog) == 0) return true;
  RecordNetErrno();
  return false;
}

Socket Accept(Socket listener, SocketAddress* peer) {
  for (;;) {
    sockaddr_in in{};
    socklen_t length = sizeof in;
    const int fd = accept4(Fd(listener), reinterpret_cast<sockaddr*>(&in), &length, SOCK_CLOEXEC);
    if (fd >= 0) {
      if (peer) FromSockaddr(in, *peer);
      return fd;
    }
    if (errno != EINTR) {
      RecordNetErrno();
      return kNoSocket;
    }
  }
}

bool Connect(Socket socket, const SocketAddress& address) {
  const sockaddr_in in = ToSockaddr(address);
  if (connect(Fd(socket), reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0) return true;
  RecordNetErrno();
  return false;
}

int Send(Socket socket, const char* bytes, int count) {
  for (;;) {
    const ssize_t n = send(Fd(socket), bytes, static_cast<std::size_t>(count), MSG_NOSIGNAL);
    if (n >= 0) return static_cast<int>(n);
    if (errno != EINTR) {
      RecordNetErrno();
      return -1;
    }
  }
}

int Receive(Socket socket, char* buffer, int size) {
  for (;;) {
    const ssize_t n = recv(Fd(socket), buffer, static_cast<std::size_t>(size), 0);
    if (n >= 0) return static_cast<int>(n);
    if (errno != EINTR) {
      RecordNetErrno();
      return -1;
    }
  }
}

bool WaitReadable(Socket socket, int timeout_ms) {
  pollfd wanted{Fd(socket), POLLIN, 0};
  for (;;) {
    const int ready = poll(&wanted, 1, timeout_ms);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) {
      RecordNetErrno();
      return false;
    }
  }
}

bool ShutdownSend(Socket socket) {
  if (shutdown(Fd(socket), SHUT_WR) == 0) return true;
  RecordNetErrno();
  return false;
}

void CloseSocket(Socket socket) {
  if (socket != kNoSocket) close(Fd(socket));
}

namespace {

// One end's address, by getsockname or getpeername.
bool EndAddress(Socket socket, SocketAddress& address, int (*query)(int, sockaddr*, socklen_t*)) {
  sockaddr_in in{};
  socklen_t length = sizeof in;
  if (query(Fd(socket), reinterpret_cast<sockaddr*>(&in), &length) != 0) {
    RecordNetErrno();
    return false;
  }
  FromSockaddr(in, address);
  return true;
}

}  // namespace

bool LocalAddress(Socket socket, SocketAddress& address) {
  return EndAddress(socket, address, getsockname);
}

bool PeerAddress(Socket socket, SocketAddress& address) {
  return EndAddress(socket, address, getpeername);
}

}  // namespace depot::platform
