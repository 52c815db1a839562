// The POSIX implementation of the platform interface. Where Windows has a service of its own,
// this file chooses:
// - Network errors are given in Windows Sockets numbering, so that reports read alike.
// - The settings store is one file of "name=value" lines per key (see RegistryKeyFile).
// - Data protection seals bytes with a per-user key file of mode 0600 (see ProtectData).
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "depot_client/platform/platform.h"
#include "depot_client/support/md5.h"
#include "depot_client/support/text_ops.h"

extern char** environ;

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

// Creates every missing directory of path (a directory itself), mode 0700.
bool MakeDirectories(const std::string& path) {
  std::string partial;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    partial = path.substr(0, slash);
    if (!partial.empty() && mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    at = slash + 1;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The per-user configuration folder of the library.
std::string UserConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/wrenfall";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/wrenfall";
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found) {
    return std::string(found->pw_dir) + "/.config/wrenfall";
  }
  return {};
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  contents.clear();
  char block[4096];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const bool ok = n == 0;
      close(fd);
      return ok;
    }
    contents.append(block, static_cast<std::size_t>(n));
  }
}

// Writes a file in one step: a fresh file beside it, then a rename over it.
bool WriteFileReplacing(const std::string& path, const std::string& contents) {
  TextBuffer temporary_name(path);
  temporary_name.AppendText(".new");
  temporary_name.AppendNumber(static_cast<int>(getpid()));
  const std::string temporary(temporary_name.View());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = Write(fd, contents.data(), static_cast<int>(contents.size())) ==
                       static_cast<int>(contents.size());
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

// Settings store: the key "software\quillon\environment" of the user is the file
// <config>/registry/software/quillon/environment/values. Each line is a name, "=" and a value,
// with "\", line ends and (in names) "=" escaped by a backslash.
std::string RegistryKeyDirectory(RegistryRoot root, const char* key) {
  std::string path = root == RegistryRoot::kCurrentUser ? UserConfigDirectory() + "/registry"
                                                        : std::string("/etc/wrenfall/registry");
  if (path == "/registry") return {};
  std::string component;
  auto flush = [&]() {
    if (component.empty()) return true;
    if (component == "." || component == "..") return false;
    path += '/';
    path += component;
    component.clear();
    return true;
  };
  for (const char* p = key; *p; ++p) {
    if (*p == '\\' || *p == '/') {
      if (!flush()) return {};
    } else {
      component += static_cast<char>(TextOps::FoldCase(static_cast<unsigned char>(*p)));
    }
  }
  if (!flush()) return {};
  return path;
}

void Escape(std::string_view text, bool is_name, std::string& out) {
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '=' && is_name) {
      out += "\\=";
    } else {
      out += c;
    }
  }
}

struct StoredValue {
  std::string name;
  std::string value;
};

std::vector<StoredValue> ParseValues(const std::string& contents) {
  std::vector<StoredValue> values;
  std::size_t at = 0;
  while (at < contents.size()) {
    std::size_t end = contents.find('\n', at);
    if (end == std::string::npos) end = contents.size();
    StoredValue entry;
    bool in_name = true;
    bool complete = false;
    for (std::size_t i = at; i < end; ++i) {
      char c = contents[i];
      if (c == '\\' && i + 1 < end) {
        const char next = contents[++i];
        c = next == 'n' ? '\n' : next == 'r' ? '\r' : next;
      } else if (c == '=' && in_name) {
        in_name = false;
        complete = true;
        continue;
      }
      (in_name ? entry.name : entry.value) += c;
    }
    if (complete) values.push_back(std::move(entry));
    at = end + 1;
  }
  return values;
}

bool SameName(const std::string& a, const char* b) {
  return TextOps::CompareNoCase(a.c_str(), b) == 0;
}

// Data protection: a 32-byte random key in <config>/protect.key, created with mode 0600 and
// refused when anyone but its owner could read it. A sealed value is "WFP1", a 16-byte random
// nonce, the bytes enciphered with a keystream of HMAC-MD5(Ke, nonce | block counter), and a
// 16-byte tag HMAC-MD5(Ka, everything before it); Ke and Ka are HMAC-MD5 of the key with
// "encrypt" and "authenticate".
constexpr char kSealMagic[4] = {'W', 'F', 'P', '1'};
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 16;
constexpr int kTagBytes = Md5::kDigestBytes;

void HmacMd5(const std::uint8_t* key, int key_length, const void* data, std::size_t length,
             std::uint8_t out[Md5::kDigestBytes]) {
  std::uint8_t block[64] = {};
  std::memcpy(block, key, static_cast<std::size_t>(key_length));  // keys here are at most 32
  std::uint8_t pad[64];
  for (int i = 0; i < 64; ++i) pad[i] = block[i] ^ 0x36;
  Md5 inner;
  inner.Update(pad, 64);
  inner.Update(data, length);
  std::uint8_t inner_digest[Md5::kDigestBytes];
  inner.Final(inner_digest);
  for (int i = 0; i < 64; ++i) pad[i] = block[i] ^ 0x5c;
  Md5 outer;
  outer.Update(pad, 64);
  outer.Update(inner_digest, sizeof inner_digest);
  outer.Final(out);
}

bool RandomBytes(std::uint8_t* out, std::size_t count) {
  while (count > 0) {
    const ssize_t n = getrandom(out, count, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ProtectionKey(std::uint8_t key[kKeyBytes]) {
  const std::string directory = UserConfigDirectory();
  if (directory.empty() || !MakeDirectories(directory)) return false;
  const std::string path = directory + "/protect.key";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    const bool ok = RandomBytes(key, kKeyBytes) && Write(fd, key, kKeyBytes) == kKeyBytes;
    if (close(fd) != 0 || !ok) {
      unlink(path.c_str());
      return false;
    }
    return true;
  }
  if (errno != EEXIST) return false;
  fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  const bool trusted = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                       (st.st_mode & 077) == 0 && st.st_size == kKeyBytes;
  const bool ok = trusted && Read(fd, key, kKeyBytes) == kKeyBytes;
  close(fd);
  if (!trusted) errno = EACCES;
  return ok;
}

void SealKeys(const std::uint8_t key[kKeyBytes], std::uint8_t cipher_key[16],
              std::uint8_t tag_key[16]) {
  HmacMd5(key, kKeyBytes, "encrypt", 7, cipher_key);
  HmacMd5(key, kKeyBytes, "authenticate", 12, tag_key);
}

void ApplyKeystream(const std::uint8_t cipher_key[16], const std::uint8_t* nonce, char* bytes,
                    int length) {
  std::uint8_t counter_block[kNonceBytes + 4];
  std::memcpy(counter_block, nonce, kNonceBytes);
  std::uint8_t stream[Md5::kDigestBytes];
  for (int at = 0, block = 0; at < length; ++block) {
    for (int i = 0; i < 4; ++i) {
      counter_block[kNonceBytes + i] = static_cast<std::uint8_t>(block >> (24 - 8 * i));
    }
    HmacMd5(cipher_key, 16, counter_block, sizeof counter_block, stream);
    for (int i = 0; i < Md5::kDigestBytes && at < length; ++i, ++at) {
      bytes[at] = static_cast<char>(bytes[at] ^ stream[i]);
    }
  }
}

}  // namespace

void LastErrorText(TextBuffer& output) {
  const int error = errno;
  char buffer[256];
  const char* text = strerror_r(error, buffer, sizeof buffer);
  output.AppendBytes(text, static_cast<int>(strnlen(text, 255)));
}

int LastNetError() { return g_net_error; }

int Open(const char* path, OpenMode mode) {
  int flags = O_CLOEXEC;
  mode_t permissions = 0600;
  switch (mode) {
    case OpenMode::kRead:
    case OpenMode::kReadDefault:
      flags |= O_RDONLY;
      break;
    case OpenMode::kWrite:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case OpenMode::kCreateNew:
      flags |= O_WRONLY | O_CREAT | O_EXCL;
      break;
    case OpenMode::kAppend:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      permissions = 0666;
      break;
  }
  int fd;
  do {
    fd = open(path, flags, permissions);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int Read(int descriptor, void* buffer, int size) {
  for (;;) {
    const ssize_t n = read(descriptor, buffer, static_cast<std::size_t>(size));
    if (n >= 0 || errno != EINTR) return static_cast<int>(n);
  }
}

int Write(int descriptor, const void* bytes, int count) {
  // A reader that has gone must not end the process: hold the pipe signal back for this write
  // and take it away again if the write raised it.
  sigset_t pipe_signal;
  sigset_t previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  const char* p = static_cast<const char*>(bytes);
  int left = count;
  int result = count;
  while (left > 0) {
    const ssize_t n = write(descriptor, p, static_cast<std::size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      result = -1;
      break;
    }
    p += n;
    left -= static_cast<int>(n);
  }
  const int error = errno;
  if (result < 0 && error == EPIPE && !was_pending) {
    const timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return result;
}

bool Close(int descriptor) { return close(descriptor) == 0 || errno == EINTR; }

long long Seek(int descriptor, long long offset) {
  return static_cast<long long>(lseek(descriptor, static_cast<off_t>(offset), SEEK_SET));
}

namespace {
bool LockByte(int descriptor, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = std::numeric_limits<off_t>::max();
  lock.l_len = 1;
  for (;;) {
    if (fcntl(descriptor, F_SETLKW, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}
}  // namespace

bool LockFile(int descriptor) { return LockByte(descriptor, F_WRLCK); }
bool UnlockFile(int descriptor) { return LockByte(descriptor, F_UNLCK); }

void SetBinaryMode(int /*descriptor*/, bool /*binary*/) {}

bool GetFileStatus(const char* path, FileStatus& status) {
  status = FileStatus{};
  struct stat st {};
  if (stat(path, &st) != 0) return false;
  status.exists = true;
  status.directory = S_ISDIR(st.st_mode);
  status.regular = S_ISREG(st.st_mode);
  status.writable = (st.st_mode & S_IWUSR) != 0;
  status.executable = (st.st_mode & S_IXUSR) != 0;
  status.size = static_cast<long long>(st.st_size);
  status.modified = static_cast<long long>(st.st_mtime);
  return true;
}

bool ReplaceFile(const char* from, const char* to) { return rename(from, to) == 0; }
bool RemoveFile(const char* path) { return unlink(path) == 0; }
bool MakeDirectory(const char* path) { return mkdir(path, 0777) == 0; }
bool RemoveDirectory(const char* path) { return rmdir(path) == 0; }

bool SetPermissions(const char* path, int mode) {
  const mode_t mask = umask(0);
  umask(mask);
  return chmod(path, static_cast<mode_t>(mode) & 0777 & ~mask) == 0;
}

bool SetFileTime(const char* path, long long seconds) {
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  return utimensat(AT_FDCWD, path, times, 0) == 0;
}

bool ListDirectory(const char* path, std::vector<std::string>& names) {
  DIR* directory = opendir(path);
  if (!directory) return false;
  errno = 0;
  while (const dirent* entry = readdir(directory)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  const int error = errno;
  closedir(directory);
  errno = error;
  return error == 0;
}

void TempDirectory(TextBuffer& output) {
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      output.AppendText(value);
      return;
    }
  }
  output.AppendText(".");
}

unsigned long ThreadId() { return static_cast<unsigned long>(gettid()); }

bool CurrentDirectory(TextBuffer& output) {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) {
      output.AppendText(buffer.c_str());
      return true;
    }
    if (errno != ERANGE) return false;
    buffer.resize(buffer.size() * 2);
  }
}

bool UserName(TextBuffer& output) {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found) return false;
  output.AppendText(found->pw_name);
  return true;
}

bool HostName(TextBuffer& output) {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return false;
  output.AppendText(name);
  return true;
}

bool ComputerName(TextBuffer& output) {
  utsname system{};
  if (uname(&system) != 0) return false;
  output.AppendText(system.nodename);
  return true;
}

int LocalPathSyntax() { return 0; }

bool NetStartup() { return true; }
void NetCleanup() {}

bool ResolveHost(const char* name, SocketAddress& address) {
  in_addr numeric{};
  if (inet_pton(AF_INET, name, &numeric) == 1) {
    std::memcpy(address.bytes, &numeric, 4);
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(name, nullptr, &hints, &found);
  if (result != 0 || !found) {
    RecordLookupError(result != 0 ? result : EAI_NONAME);
    return false;
  }
  const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  std::memcpy(address.bytes, &in->sin_addr, 4);
  freeaddrinfo(found);
  return true;
}

bool ResolveService(const char* name, int& port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(nullptr, name, &hints, &found);
  if (result != 0 || !found) {
    RecordLookupError(result != 0 ? result : EAI_SERVICE);
    return false;
  }
  port = ntohs(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_port);
  freeaddrinfo(found);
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

bool LocalAddress(Socket socket, SocketAddress& address) {
  sockaddr_in in{};
  socklen_t length = sizeof in;
  if (getsockname(Fd(socket), reinterpret_cast<sockaddr*>(&in), &length) != 0) {
    RecordNetErrno();
    return false;
  }
  FromSockaddr(in, address);
  return true;
}

bool PeerAddress(Socket socket, SocketAddress& address) {
  sockaddr_in in{};
  socklen_t length = sizeof in;
  if (getpeername(Fd(socket), reinterpret_cast<sockaddr*>(&in), &length) != 0) {
    RecordNetErrno();
    return false;
  }
  FromSockaddr(in, address);
  return true;
}

namespace {
// Spawns a program; the result of posix_spawn(p), with errno set from it on failure.
int Spawn(bool search, const char* program, char* const* argv,
          const posix_spawn_file_actions_t* actions, pid_t& pid) {
  const int error = search ? posix_spawnp(&pid, program, actions, nullptr, argv, environ)
                           : posix_spawn(&pid, program, actions, nullptr, argv, environ);
  if (error != 0) errno = error;
  return error;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunShell(const char* command_line, const posix_spawn_file_actions_t* actions, pid_t& pid) {
  char shell[] = "/bin/sh";
  char flag[] = "-c";
  std::string line(command_line);
  char* argv[] = {shell, flag, line.data(), nullptr};
  return Spawn(false, shell, argv, actions, pid);
}
}  // namespace

bool StartPipedCommand(const char* command_line, ChildProcess& child) {
  int to_child[2];
  int from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0) return false;
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    const int error = errno;
    close(to_child[0]);
    close(to_child[1]);
    errno = error;
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  pid_t pid = -1;
  const int error = RunShell(command_line, &actions, pid);
  posix_spawn_file_actions_destroy(&actions);
  close(to_child[0]);
  close(from_child[1]);
  if (error != 0) {
    close(to_child[1]);
    close(from_child[0]);
    errno = error;
    return false;
  }
  child.id = pid;
  child.to_child = to_child[1];
  child.from_child = from_child[0];
  return true;
}

int WaitChild(ChildProcess& child) {
  if (child.id < 0) return -1;
  const int status = WaitFor(static_cast<pid_t>(child.id));
  child.id = -1;
  return status;
}

bool WaitChildFor(ChildProcess& child, int timeout_ms) {
  constexpr int kPollMs = 10;
  for (int waited = 0; child.id >= 0; waited += kPollMs) {
    const pid_t ended = waitpid(static_cast<pid_t>(child.id), nullptr, WNOHANG);
    if (ended < 0 && errno == EINTR) continue;
    if (ended != 0) {  // reaped, or no longer a child of ours
      child.id = -1;
      break;
    }
    if (waited >= timeout_ms) return false;
    poll(nullptr, 0, kPollMs);
  }
  return true;
}

bool RunProgram(std::span<const char* const> argv, int& status) {
  status = -1;
  if (argv.empty() || !argv[0]) {
    errno = EINVAL;
    return false;
  }
  std::vector<std::string> words(argv.begin(), argv.end());
  std::vector<char*> pointers;
  for (auto& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  if (Spawn(true, pointers[0], pointers.data(), nullptr, pid) != 0) return false;
  status = WaitFor(pid);
  return true;
}

int RunCommandLine(const char* command_line) {
  pid_t pid = -1;
  if (RunShell(command_line, nullptr, pid) != 0) return -1;
  return WaitFor(pid);
}

void QuoteArgument(TextRef argument, TextBuffer& output) {
  // Inside single quotes the shell gives no character a meaning; a quote itself is closed,
  // escaped and reopened.
  output.AppendChar('\'');
  for (char c : argument.View()) {
    if (c == '\'') {
      output.AppendText("'\\''");
    } else {
      output.AppendChar(c);
    }
  }
  output.AppendChar('\'');
}

bool RegistryGet(RegistryRoot root, const char* key, const char* name, TextBuffer& value) {
  const std::string directory = RegistryKeyDirectory(root, key);
  std::string contents;
  if (directory.empty() || !ReadWholeFile(directory + "/values", contents)) return false;
  for (const auto& entry : ParseValues(contents)) {
    if (SameName(entry.name, name)) {
      value.AppendBytes(entry.value.data(), static_cast<int>(entry.value.size()));
      return true;
    }
  }
  return false;
}

namespace {
bool StoreValues(const std::string& directory, const char* name, const TextRef* value) {
  std::string contents;
  const std::string path = directory + "/values";
  if (!ReadWholeFile(path, contents) && errno != ENOENT) return false;
  std::string updated;
  bool found = false;
  for (const auto& entry : ParseValues(contents)) {
    if (SameName(entry.name, name)) {
      found = true;
      continue;
    }
    Escape(entry.name, true, updated);
    updated += '=';
    Escape(entry.value, false, updated);
    updated += '\n';
  }
  if (!value && !found) return true;
  if (value) {
    Escape(name, true, updated);
    updated += '=';
    Escape(value->View(), false, updated);
    updated += '\n';
  }
  return WriteFileReplacing(path, updated);
}
}  // namespace

RegistryStatus RegistrySet(RegistryRoot root, const char* key, const char* name, TextRef value) {
  const std::string directory = RegistryKeyDirectory(root, key);
  if (directory.empty()) {
    errno = EINVAL;
    return RegistryStatus::kKeyFailed;
  }
  if (!MakeDirectories(directory)) return RegistryStatus::kKeyFailed;
  return StoreValues(directory, name, &value) ? RegistryStatus::kOk : RegistryStatus::kValueFailed;
}

void RegistryDelete(RegistryRoot root, const char* key, const char* name) {
  const std::string directory = RegistryKeyDirectory(root, key);
  if (!directory.empty()) StoreValues(directory, name, nullptr);
}

bool ProtectData(TextRef clear, TextBuffer& sealed) {
  std::uint8_t key[kKeyBytes];
  std::uint8_t nonce[kNonceBytes];
  if (!ProtectionKey(key) || !RandomBytes(nonce, sizeof nonce)) return false;
  std::uint8_t cipher_key[16];
  std::uint8_t tag_key[16];
  SealKeys(key, cipher_key, tag_key);
  TextBuffer out;
  out.AppendBytes(kSealMagic, 4);
  out.AppendBytes(reinterpret_cast<const char*>(nonce), kNonceBytes);
  const int body = out.Length();
  out.AppendBuffer(clear);
  ApplyKeystream(cipher_key, nonce, out.Data() + body, clear.length);
  std::uint8_t tag[kTagBytes];
  HmacMd5(tag_key, 16, out.Text(), static_cast<std::size_t>(out.Length()), tag);
  out.AppendBytes(reinterpret_cast<const char*>(tag), kTagBytes);
  sealed.AppendBuffer(out);
  std::memset(key, 0, sizeof key);
  return true;
}

bool UnprotectData(TextRef sealed, TextBuffer& clear) {
  const int header = 4 + kNonceBytes;
  if (sealed.length < header + kTagBytes || std::memcmp(sealed.text, kSealMagic, 4) != 0) {
    errno = EINVAL;
    return false;
  }
  std::uint8_t key[kKeyBytes];
  if (!ProtectionKey(key)) return false;
  std::uint8_t cipher_key[16];
  std::uint8_t tag_key[16];
  SealKeys(key, cipher_key, tag_key);
  std::memset(key, 0, sizeof key);
  const int signed_length = sealed.length - kTagBytes;
  std::uint8_t tag[kTagBytes];
  HmacMd5(tag_key, 16, sealed.text, static_cast<std::size_t>(signed_length), tag);
  unsigned char difference = 0;
  for (int i = 0; i < kTagBytes; ++i) {
    difference |= static_cast<unsigned char>(
        tag[i] ^ static_cast<std::uint8_t>(sealed.text[signed_length + i]));
  }
  if (difference != 0) {
    errno = EACCES;
    return false;
  }
  const int start = clear.Length();
  clear.AppendBytes(sealed.text + header, signed_length - header);
  ApplyKeystream(cipher_key, reinterpret_cast<const std::uint8_t*>(sealed.text + 4),
                 clear.Data() + start, signed_length - header);
  return true;
}

bool EchoOff(ConsoleMode& previous) {
  static_assert(sizeof(termios) <= sizeof previous.state);
  termios mode{};
  if (tcgetattr(kStandardInput, &mode) != 0) return false;
  std::memcpy(previous.state, &mode, sizeof mode);
  previous.saved = true;
  mode.c_lflag &= static_cast<tcflag_t>(~ECHO);
  return tcsetattr(kStandardInput, TCSANOW, &mode) == 0;
}

void RestoreConsole(const ConsoleMode& previous) {
  if (!previous.saved) return;
  termios mode{};
  std::memcpy(&mode, previous.state, sizeof mode);
  tcsetattr(kStandardInput, TCSANOW, &mode);
}

InterruptHandler SetInterruptHandler(InterruptHandler handler) {
  struct sigaction action {};
  struct sigaction old {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGINT, &action, &old) != 0) return SIG_DFL;
  return old.sa_handler;
}

InterruptHandler CurrentInterruptHandler() {
  struct sigaction old {};
  if (sigaction(SIGINT, nullptr, &old) != 0) return SIG_DFL;
  return old.sa_handler;
}

void IgnoreInterrupts() { SetInterruptHandler(SIG_IGN); }

bool IsHandlerFunction(InterruptHandler handler) {
  return handler != SIG_DFL && handler != SIG_IGN && handler != nullptr;
}

}  // namespace depot::platform
