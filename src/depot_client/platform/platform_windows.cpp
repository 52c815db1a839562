// The Windows implementation of the platform interface: Windows Sockets 1.1, the registry,
// the system's per-user data protection, console modes and the C runtime's descriptors.
// Order matters: sockets before the rest of the system, which the cipher header needs.
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/utime.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

// The interface's own names, not the system's macros.
#undef ReplaceFile
#undef RemoveDirectory

#include "depot_client/platform/platform.h"

namespace depot::platform {

namespace {

constexpr DWORD kPipeBytes = 8192;

HKEY RootKey(RegistryRoot root) {
  return root == RegistryRoot::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// Opens a key, creating it when missing; the registry's error becomes the thread's last error.
bool OpenKey(RegistryRoot root, const char* key, HKEY& handle) {
  const LONG result =
      RegCreateKeyExA(RootKey(root), key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &handle, nullptr);
  if (result != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(result));
  return result == ERROR_SUCCESS;
}

sockaddr_in ToSockaddr(const SocketAddress& address) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(static_cast<u_short>(address.port));
  std::memcpy(&in.sin_addr, address.bytes, 4);
  return in;
}

void FromSockaddr(const sockaddr_in& in, SocketAddress& address) {
  std::memcpy(address.bytes, &in.sin_addr, 4);
  address.port = ntohs(in.sin_port);
}

SOCKET Raw(Socket socket) { return static_cast<SOCKET>(socket); }

// One argument as the C runtime splits a command line: inside quotes, backslashes count only
// before a quote, where they are doubled.
void AppendProgramArgument(std::string& line, const char* argument) {
  line += '"';
  int backslashes = 0;
  for (const char* p = argument; *p; ++p) {
    if (*p == '\\') {
      ++backslashes;
      continue;
    }
    if (*p == '"') {
      line.append(static_cast<std::size_t>(backslashes * 2 + 1), '\\');
    } else {
      line.append(static_cast<std::size_t>(backslashes), '\\');
    }
    backslashes = 0;
    line += *p;
  }
  line.append(static_cast<std::size_t>(backslashes * 2), '\\');
  line += '"';
}

}  // namespace

void LastErrorText(TextBuffer& output) {
  const DWORD error = GetLastError();
  char buffer[256] = {};
  DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer - 1, nullptr);
  while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r')) --length;
  output.AppendBytes(buffer, static_cast<int>(length));
}

int LastNetError() { return WSAGetLastError(); }

int Open(const char* path, OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead:
      return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    case OpenMode::kReadDefault:
      return _open(path, _O_RDONLY | _O_NOINHERIT);
    case OpenMode::kWrite:
      return _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
    case OpenMode::kCreateNew:
      return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
    case OpenMode::kAppend:
      return _open(path, _O_WRONLY | _O_CREAT | _O_APPEND | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  }
  return -1;
}

int Read(int descriptor, void* buffer, int size) {
  return _read(descriptor, buffer, static_cast<unsigned>(size));
}

int Write(int descriptor, const void* bytes, int count) {
  const char* p = static_cast<const char*>(bytes);
  int left = count;
  while (left > 0) {
    const int n = _write(descriptor, p, static_cast<unsigned>(left));
    if (n <= 0) return -1;
    p += n;
    left -= n;
  }
  return count;
}

bool Close(int descriptor) { return _close(descriptor) == 0; }

long long Seek(int descriptor, long long offset) { return _lseeki64(descriptor, offset, SEEK_SET); }

namespace {
OVERLAPPED HighestByte() {
  OVERLAPPED where{};
  where.Offset = 0xffffffff;
  where.OffsetHigh = 0x7fffffff;
  return where;
}
}  // namespace

bool LockFile(int descriptor) {
  OVERLAPPED where = HighestByte();
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &where) != 0;
}

bool UnlockFile(int descriptor) {
  OVERLAPPED where = HighestByte();
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  return UnlockFileEx(handle, 0, 1, 0, &where) != 0;
}

void SetBinaryMode(int descriptor, bool binary) {
  _setmode(descriptor, binary ? _O_BINARY : _O_TEXT);
}

bool GetFileStatus(const char* path, FileStatus& status) {
  status = FileStatus{};
  struct _stat64 st {};
  if (_stat64(path, &st) != 0) return false;
  status.exists = true;
  status.directory = (st.st_mode & _S_IFDIR) != 0;
  status.regular = (st.st_mode & _S_IFREG) != 0;
  status.writable = (st.st_mode & _S_IWRITE) != 0;
  status.executable = (st.st_mode & _S_IEXEC) != 0;
  status.size = st.st_size;
  status.modified = st.st_mtime;
  return true;
}

bool ReplaceFile(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

bool RemoveFile(const char* path) { return DeleteFileA(path) != 0; }
bool MakeDirectory(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }
bool RemoveDirectory(const char* path) { return RemoveDirectoryA(path) != 0; }

bool SetPermissions(const char* path, int mode) {
  const int mask = _umask(0);
  _umask(mask);
  const bool writable = (mode & 0200 & ~mask) != 0;
  return _chmod(path, writable ? _S_IREAD | _S_IWRITE : _S_IREAD) == 0;
}

bool SetFileTime(const char* path, long long seconds) {
  __utimbuf64 times{};
  times.actime = seconds;
  times.modtime = seconds;
  return _utime64(path, &times) == 0;
}

bool ListDirectory(const char* path, std::vector<std::string>& names) {
  std::string pattern(path);
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA entry{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (std::strcmp(entry.cFileName, ".") != 0 && std::strcmp(entry.cFileName, "..") != 0) {
      names.emplace_back(entry.cFileName);
    }
  } while (FindNextFileA(search, &entry));
  const DWORD error = GetLastError();
  FindClose(search);
  SetLastError(error);
  return error == ERROR_NO_MORE_FILES;
}

void TempDirectory(TextBuffer& output) {
  for (const char* name : {"TEMP", "TMP"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      output.AppendText(value);
      return;
    }
  }
  output.AppendText(".");
}

unsigned long ThreadId() { return GetCurrentThreadId(); }

bool CurrentDirectory(TextBuffer& output) {
  char shortForm[MAX_PATH + 1] = {};
  if (GetCurrentDirectoryA(sizeof shortForm, shortForm) == 0) return false;
  char longForm[MAX_PATH + 1] = {};
  const DWORD length = GetLongPathNameA(shortForm, longForm, sizeof longForm);
  output.AppendText(length > 0 && length < sizeof longForm ? longForm : shortForm);
  return true;
}

bool UserName(TextBuffer& output) {
  char name[256 + 1] = {};
  DWORD size = sizeof name;
  if (!GetUserNameA(name, &size)) return false;
  output.AppendText(name);
  return true;
}

bool HostName(TextBuffer& output) {
  WSADATA data{};
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
  char name[256] = {};
  const bool ok = gethostname(name, sizeof name - 1) == 0;
  WSACleanup();
  if (ok) output.AppendText(name);
  return ok;
}

bool ComputerName(TextBuffer& output) {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  if (!GetComputerNameA(name, &size)) return false;
  output.AppendText(name);
  return true;
}

int LocalPathSyntax() { return 2; }

bool NetStartup() {
  WSADATA data{};
  const int result = WSAStartup(MAKEWORD(1, 1), &data);
  if (result != 0) WSASetLastError(result);
  return result == 0;
}

void NetCleanup() { WSACleanup(); }

bool ResolveHost(const char* name, SocketAddress& address) {
  const unsigned long numeric = inet_addr(name);
  if (numeric != INADDR_NONE || std::strcmp(name, "255.255.255.255") == 0) {
    std::memcpy(address.bytes, &numeric, 4);
    return true;
  }
  const hostent* host = gethostbyname(name);
  if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0]) return false;
  std::memcpy(address.bytes, host->h_addr_list[0], 4);
  return true;
}

bool ResolveService(const char* name, int& port) {
  const servent* service = getservbyname(name, "tcp");
  if (!service) return false;
  port = ntohs(static_cast<u_short>(service->s_port));
  return true;
}

bool ReverseLookup(const SocketAddress& address, TextBuffer& host) {
  const hostent* entry = gethostbyaddr(reinterpret_cast<const char*>(address.bytes), 4, AF_INET);
  if (!entry || !entry->h_name) return false;
  host.AppendText(entry->h_name);
  return true;
}

Socket OpenTcpSocket() {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  return s == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(s);
}

namespace {
bool SetOption(Socket socket, int level, int option) {
  const BOOL on = TRUE;
  return setsockopt(Raw(socket), level, option, reinterpret_cast<const char*>(&on), sizeof on) == 0;
}
}  // namespace

bool SetReuseAddress(Socket socket) { return SetOption(socket, SOL_SOCKET, SO_REUSEADDR); }
bool SetKeepAlive(Socket socket) { return SetOption(socket, SOL_SOCKET, SO_KEEPALIVE); }
bool SetNoDelay(Socket socket) { return SetOption(socket, IPPROTO_TCP, TCP_NODELAY); }

bool Bind(Socket socket, const SocketAddress& address) {
  const sockaddr_in in = ToSockaddr(address);
  return bind(Raw(socket), reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0;
}

bool Listen(Socket socket, int backlog) { return listen(Raw(socket), backlog) == 0; }

Socket Accept(Socket listener, SocketAddress* peer) {
  for (;;) {
    sockaddr_in in{};
    int length = sizeof in;
    const SOCKET s = accept(Raw(listener), reinterpret_cast<sockaddr*>(&in), &length);
    if (s != INVALID_SOCKET) {
      if (peer) FromSockaddr(in, *peer);
      return static_cast<Socket>(s);
    }
    if (WSAGetLastError() != WSAEINTR) return kNoSocket;
  }
}

bool Connect(Socket socket, const SocketAddress& address) {
  const sockaddr_in in = ToSockaddr(address);
  return connect(Raw(socket), reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0;
}

int Send(Socket socket, const char* bytes, int count) {
  const int n = send(Raw(socket), bytes, count, 0);
  return n == SOCKET_ERROR ? -1 : n;
}

int Receive(Socket socket, char* buffer, int size) {
  const int n = recv(Raw(socket), buffer, size, 0);
  return n == SOCKET_ERROR ? -1 : n;
}

bool WaitReadable(Socket socket, int timeout_ms) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(Raw(socket), &readable);
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  return select(0, &readable, nullptr, nullptr, &limit) > 0;
}

bool ShutdownSend(Socket socket) { return shutdown(Raw(socket), SD_SEND) == 0; }

void CloseSocket(Socket socket) {
  if (socket != kNoSocket) closesocket(Raw(socket));
}

bool LocalAddress(Socket socket, SocketAddress& address) {
  sockaddr_in in{};
  int length = sizeof in;
  if (getsockname(Raw(socket), reinterpret_cast<sockaddr*>(&in), &length) != 0) return false;
  FromSockaddr(in, address);
  return true;
}

bool PeerAddress(Socket socket, SocketAddress& address) {
  sockaddr_in in{};
  int length = sizeof in;
  if (getpeername(Raw(socket), reinterpret_cast<sockaddr*>(&in), &length) != 0) return false;
  FromSockaddr(in, address);
  return true;
}

bool StartPipedCommand(const char* command_line, ChildProcess& child) {
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  HANDLE child_input = nullptr;
  HANDLE to_child = nullptr;
  HANDLE from_child = nullptr;
  HANDLE child_output = nullptr;
  if (!CreatePipe(&child_input, &to_child, &inherit, kPipeBytes)) return false;
  if (!CreatePipe(&from_child, &child_output, &inherit, kPipeBytes)) {
    CloseHandle(child_input);
    CloseHandle(to_child);
    return false;
  }
  // The parent's ends stay with the parent.
  SetHandleInformation(to_child, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(from_child, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_input;
  startup.hStdOutput = child_output;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::string line(command_line);
  const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                      DETACHED_PROCESS | NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                                      &startup, &process);
  const DWORD error = GetLastError();
  CloseHandle(child_input);
  CloseHandle(child_output);
  if (!started) {
    CloseHandle(to_child);
    CloseHandle(from_child);
    SetLastError(error);
    return false;
  }
  CloseHandle(process.hThread);
  child.id = reinterpret_cast<std::intptr_t>(process.hProcess);
  child.to_child = _open_osfhandle(reinterpret_cast<intptr_t>(to_child), _O_BINARY);
  child.from_child = _open_osfhandle(reinterpret_cast<intptr_t>(from_child), _O_BINARY);
  return true;
}

namespace {
int WaitForProcess(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD status = 0;
  const bool known = GetExitCodeProcess(process, &status) != 0;
  CloseHandle(process);
  return known ? static_cast<int>(status) : -1;
}
}  // namespace

int WaitChild(ChildProcess& child) {
  if (child.id == -1) return -1;
  const int status = WaitForProcess(reinterpret_cast<HANDLE>(child.id));
  child.id = -1;
  return status;
}

bool WaitChildFor(ChildProcess& child, int timeout_ms) {
  if (child.id == -1) return true;
  const HANDLE process = reinterpret_cast<HANDLE>(child.id);
  if (WaitForSingleObject(process, static_cast<DWORD>(timeout_ms)) == WAIT_TIMEOUT) return false;
  CloseHandle(process);
  child.id = -1;
  return true;
}

bool RunProgram(std::span<const char* const> argv, int& status) {
  status = -1;
  if (argv.empty() || !argv[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string line;
  for (const char* argument : argv) {
    if (!line.empty()) line += ' ';
    AppendProgramArgument(line, argument);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  status = WaitForProcess(process.hProcess);
  return true;
}

int RunCommandLine(const char* command_line) {
  // The interpreter takes away the first and last quote of a line that begins with one; a pair
  // of our own around the line is what it takes away, and the line stays as it was.
  std::string wrapped("\"");
  wrapped += command_line;
  wrapped += '"';
  return std::system(wrapped.c_str());
}

void QuoteArgument(TextRef argument, TextBuffer& output) {
  // Inside double quotes the command interpreter gives no meaning to "&", "|", "<" or ">".
  // A quote is written twice, which keeps the quoting unbroken. The interpreter replaces a
  // defined variable between two "%" even inside quotes, so each "%" stands alone between a
  // closing and an opening quote: any name between two of them then holds quotes, which no
  // variable has, and the interpreter leaves it as it is. (A caret escape is no use here: inside
  // a line handed on through a pipe it is read once more, or it stays in the text.) Backslashes
  // before a quote are doubled for the program's own splitting.
  output.AppendChar('"');
  int backslashes = 0;
  auto flush = [&](int factor) {
    for (int i = 0; i < backslashes * factor; ++i) output.AppendChar('\\');
    backslashes = 0;
  };
  for (char c : argument.View()) {
    if (c == '\\') {
      ++backslashes;
    } else if (c == '"') {
      flush(2);
      output.AppendText("\"\"");
    } else if (c == '%') {
      flush(2);
      output.AppendText("\"%\"");
    } else {
      flush(1);
      output.AppendChar(c);
    }
  }
  flush(2);
  output.AppendChar('"');
}

bool RegistryGet(RegistryRoot root, const char* key, const char* name, TextBuffer& value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(RootKey(root), key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  DWORD size = 0;
  LONG result = RegQueryValueExA(handle, name, nullptr, &type, nullptr, &size);
  bool found = false;
  if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    std::string data(size + 1, '\0');  // a stored text need not end with its NUL
    result =
        RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (result == ERROR_SUCCESS) {
      value.AppendBytes(data.data(), static_cast<int>(strnlen(data.data(), size)));
      found = true;
    }
  }
  RegCloseKey(handle);
  return found;
}

RegistryStatus RegistrySet(RegistryRoot root, const char* key, const char* name, TextRef value) {
  HKEY handle = nullptr;
  if (!OpenKey(root, key, handle)) return RegistryStatus::kKeyFailed;
  const std::string data(value.View());
  const LONG result =
      RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>(data.size() + 1));
  RegCloseKey(handle);
  if (result != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(result));
    return RegistryStatus::kValueFailed;
  }
  return RegistryStatus::kOk;
}

void RegistryDelete(RegistryRoot root, const char* key, const char* name) {
  HKEY handle = nullptr;
  if (!OpenKey(root, key, handle)) return;
  RegDeleteValueA(handle, name);
  RegCloseKey(handle);
}

bool ProtectData(TextRef clear, TextBuffer& sealed) {
  DATA_BLOB in{static_cast<DWORD>(clear.length),
               reinterpret_cast<BYTE*>(const_cast<char*>(clear.text))};
  DATA_BLOB out{};
  if (!CryptProtectData(&in, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return false;
  }
  sealed.AppendBytes(reinterpret_cast<const char*>(out.pbData), static_cast<int>(out.cbData));
  LocalFree(out.pbData);
  return true;
}

bool UnprotectData(TextRef sealed, TextBuffer& clear) {
  DATA_BLOB in{static_cast<DWORD>(sealed.length),
               reinterpret_cast<BYTE*>(const_cast<char*>(sealed.text))};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
    return false;
  }
  clear.AppendBytes(reinterpret_cast<const char*>(out.pbData), static_cast<int>(out.cbData));
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool EchoOff(ConsoleMode& previous) {
  static_assert(sizeof(DWORD) <= sizeof previous.state);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return false;
  std::memcpy(previous.state, &mode, sizeof mode);
  previous.saved = true;
  return SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
}

void RestoreConsole(const ConsoleMode& previous) {
  if (!previous.saved) return;
  DWORD mode = 0;
  std::memcpy(&mode, previous.state, sizeof mode);
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), mode);
}

InterruptHandler SetInterruptHandler(InterruptHandler handler) {
  return std::signal(SIGINT, handler);
}

InterruptHandler CurrentInterruptHandler() {
  const InterruptHandler current = std::signal(SIGINT, SIG_IGN);
  std::signal(SIGINT, current);
  return current;
}

void IgnoreInterrupts() { std::signal(SIGINT, SIG_IGN); }

bool IsHandlerFunction(InterruptHandler handler) {
  return handler != SIG_DFL && handler != SIG_IGN && handler != SIG_ERR && handler != nullptr;
}

}  // namespace depot::platform
