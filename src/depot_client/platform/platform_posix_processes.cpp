// The POSIX side of starting other programs: through the shell, directly, or with pipes to
// and from the child.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "depot_client/platform/platform.h"
#include "depot_client/support/text_ops.h"

extern char** environ;

namespace depot::platform {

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

}  // namespace depot::platform
