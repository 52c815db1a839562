// The POSIX implementation of the platform interface: files, what the system says of itself,
// the console and interrupts. Where Windows has a service of its own, the POSIX side chooses:
// - Network errors are given in Windows Sockets numbering, so that reports read alike
//   (platform_posix_sockets.cpp).
// - The settings store is one file of "name=value" lines per key (platform_posix_settings.cpp).
// - Data protection seals bytes with a per-user key file of mode 0600
//   (platform_posix_sealing.cpp).
// Programs are started in platform_posix_processes.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "depot_client/platform/platform.h"
#include "depot_client/platform/posix_user_files.h"
#include "depot_client/support/text_ops.h"

namespace depot::platform {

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

void LastErrorText(TextBuffer& output) {
  const int error = errno;
  char buffer[256];
  const char* text = strerror_r(error, buffer, sizeof buffer);
  output.AppendBytes(text, static_cast<int>(strnlen(text, 255)));
}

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
