/*
 * Starts the server as a child process with its standard output on a pipe, reads the first line it
 * prints and keeps that as the port. There is one Start and Stop pair for Windows and one for
 * POSIX, and both Starts end in TakePort, which sets the address or records the error and stops
 * the child. One object holds one server: a non-null handle or non-zero process id means it still
 * has to be stopped, so call Stop before a second Start.
 */
#include "tests/system/depot_server_process.h"

#include <cctype>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace wf_system {

namespace {

constexpr int kStartLimitMs = 20000;  // the server prints its port at once; allow a slow machine

// The port from the first line that the server prints, or "" when it is not a number.
std::string PortOf(const std::string& line) {
  std::string digits;
  // "27015\r\n" gives "27015"; "port 27015" gives "" at its first letter, and so does an empty
  // line.
  for (char c : line) {
    if (c == '\r' || c == '\n') break;
    if (!std::isdigit(static_cast<unsigned char>(c))) return "";
    digits += c;
  }
  return digits;
}

}  // namespace

bool DepotServerProcess::TakePort(const std::string& program, const std::string& line) {
  std::string port = PortOf(line);
  if (port.empty()) {
    m_error = program + " gave no port";
    Stop();
    return false;
  }
  m_address = "127.0.0.1:" + port;
  return true;
}

#if defined(_WIN32)

bool DepotServerProcess::Start(const std::string& program, const std::string& depot_file) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) {
    m_error = "no pipe for the server's output";
    return false;
  }
  // Only the write end should pass to the child; CreatePipe made both ends inheritable.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::string command = "\"" + program + "\" \"" + depot_file + "\" 0";
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &startup, &process);
  // While this process held a write end too, ReadFile would never see the end of the pipe if the
  // server died without printing a line.
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    m_error = "cannot start " + program;
    return false;
  }
  CloseHandle(process.hThread);
  m_process = process.hProcess;
  std::string line;
  char c = 0;
  DWORD got = 0;
  while (line.find('\n') == std::string::npos && ReadFile(read_end, &c, 1, &got, nullptr) && got) {
    line += c;
  }
  CloseHandle(read_end);
  return TakePort(program, line);
}

void DepotServerProcess::Stop() {
  if (!m_process) return;
  TerminateProcess(static_cast<HANDLE>(m_process), 0);
  WaitForSingleObject(static_cast<HANDLE>(m_process), INFINITE);
  CloseHandle(static_cast<HANDLE>(m_process));
  m_process = nullptr;
}

#else

extern "C" char** environ;

bool DepotServerProcess::Start(const std::string& program, const std::string& depot_file) {
  int out[2];
  if (pipe(out) != 0) {
    m_error = "no pipe for the server's output";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child runs these actions in the order they are added, so the pipe must become standard
  // output before its original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  // Its notes would hold the test's own output open after a test that died left it running.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string port_argument = "0";
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(depot_file.c_str()),
                  port_argument.data(), nullptr};
  pid_t pid = 0;
  int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed) {
    close(out[0]);
    m_error = "cannot start " + program;
    return false;
  }
  m_pid = pid;
  std::string line;
  pollfd wait_for{out[0], POLLIN, 0};
  // The time limit starts again at each wait. A timeout, or a read of 0 when the server has
  // exited, ends the loop, and TakePort judges what arrived.
  while (line.find('\n') == std::string::npos && poll(&wait_for, 1, kStartLimitMs) > 0) {
    char buffer[64];
    ssize_t got = read(out[0], buffer, sizeof(buffer));
    if (got <= 0) break;
    line.append(buffer, std::size_t(got));
  }
  close(out[0]);
  return TakePort(program, line);
}

void DepotServerProcess::Stop() {
  if (!m_pid) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  // Collects the ended child so that it does not stay a zombie; the zeroed id then makes the
  // destructor's Stop do nothing.
  waitpid(m_pid, &status, 0);
  m_pid = 0;
}

#endif

}  // namespace wf_system
