// The operating-system services of the depot client library, the one place that knows which
// system it runs on: sockets, processes and pipes, files and locks, a per-user settings store,
// per-user data protection, console echo, interrupt handling and error texts.
//
// The library lives in namespace `depot`; this interface in `depot::platform`. Two
// implementations stand behind it, platform_windows.cpp and platform_posix.cpp; the build picks
// one. Functions report failure by their result (false, -1 or kNoSocket) and leave the reason to
// LastErrorText or, for sockets and name lookups, LastNetError.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "depot_client/support/text_buffer.h"

namespace depot::platform {

// Errors.

// Appends the system's message for the calling thread's last failure (at most 255 characters).
void LastErrorText(TextBuffer& output);
// The last socket or name-lookup failure, in Windows Sockets numbering on every system (10004
// interrupted, 10061 refused, 11001 host not found, ...).
int LastNetError();

// Descriptors: files, pipes and the standard streams.

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

enum class OpenMode {
  kRead,         // read-only, binary
  kWrite,        // write-only, created or truncated, binary, owner read and write (0600)
  kCreateNew,    // as kWrite, but fails when the file exists already
  kAppend,       // write-only appending, created, default permissions and translation
  kReadDefault,  // read-only in the system's default translation (the locked append kind)
};
int Open(const char* path, OpenMode mode);  // a descriptor, or -1
// Bytes read, 0 at the end, -1 on failure; interrupted reads are retried.
int Read(int descriptor, void* buffer, int size);
// Writes all the bytes (count, or -1 on failure). A pipe whose reader has gone fails with -1
// rather than raising a signal.
int Write(int descriptor, const void* bytes, int count);
bool Close(int descriptor);
long long Seek(int descriptor, long long offset);  // from the start; the new offset or -1
// An exclusive lock of one byte at the highest offset, waiting for it; and its release.
bool LockFile(int descriptor);
bool UnlockFile(int descriptor);
// Standard output in binary or text mode (the system has no such modes on POSIX).
void SetBinaryMode(int descriptor, bool binary);

struct FileStatus {
  bool exists = false;
  bool directory = false;
  bool regular = false;
  bool symbolic_link = false;
  bool writable = false;    // by its owner
  bool executable = false;  // by its owner
  long long size = 0;
  long long modified = 0;  // seconds since 1970, UTC
};
bool GetFileStatus(const char* path, FileStatus& status);
// Renames in one step, replacing an existing target; on failure the target is as it was.
bool ReplaceFile(const char* from, const char* to);
bool RemoveFile(const char* path);
bool MakeDirectory(const char* path);
bool RemoveDirectory(const char* path);
// Sets the permission bits (owner read 0400, write 0200, execute 0100, and the same for group
// and others) limited by the process's file-creation mask.
bool SetPermissions(const char* path, int mode);
// Sets access and modification time, seconds since 1970, UTC.
bool SetFileTime(const char* path, long long seconds);
// The names of a directory's entries, "." and ".." left out, in the order the system gives.
bool ListDirectory(const char* path, std::vector<std::string>& names);
// Where temporary files go: TEMP, else TMP, else (POSIX only) TMPDIR, else ".".
void TempDirectory(TextBuffer& output);
unsigned long ThreadId();
// The current directory in the spelling the file system stores.
bool CurrentDirectory(TextBuffer& output);
bool UserName(TextBuffer& output);
bool HostName(TextBuffer& output);      // the network host name
bool ComputerName(TextBuffer& output);  // the machine's own name
// The path syntax of this system: 2 "NT" on Windows, 0 "UNIX" on POSIX.
int LocalPathSyntax();

// Sockets (IPv4 stream sockets).

using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;

struct SocketAddress {
  std::uint8_t bytes[4] = {};  // in network order: 127, 0, 0, 1
  int port = 0;
};

// Starts and stops the socket library (Windows Sockets 1.1); nothing on POSIX.
bool NetStartup();
void NetCleanup();
// A dotted address or a host name; only the address bytes are filled.
bool ResolveHost(const char* name, SocketAddress& address);
// A TCP service name such as "depot" to its port.
bool ResolveService(const char* name, int& port);
bool ReverseLookup(const SocketAddress& address, TextBuffer& host);
Socket OpenTcpSocket();
bool SetReuseAddress(Socket socket);
bool SetKeepAlive(Socket socket);
// Sends small writes at once instead of waiting for the peer's delayed acknowledgement.
bool SetNoDelay(Socket socket);
bool Bind(Socket socket, const SocketAddress& address);
bool Listen(Socket socket, int backlog);
// Retries while the wait is interrupted.
Socket Accept(Socket listener, SocketAddress* peer);
bool Connect(Socket socket, const SocketAddress& address);
int Send(Socket socket, const char* bytes, int count);  // bytes sent or -1; never a signal
int Receive(Socket socket, char* buffer, int size);     // bytes, 0 at the end, -1
// Waits at most timeout_ms for bytes (or the end) to arrive; true when a receive would not wait.
bool WaitReadable(Socket socket, int timeout_ms);
bool ShutdownSend(Socket socket);
void CloseSocket(Socket socket);
bool LocalAddress(Socket socket, SocketAddress& address);
bool PeerAddress(Socket socket, SocketAddress& address);

// Processes.

struct ChildProcess {
  std::intptr_t id = -1;
  int to_child = -1;    // descriptor writing the child's standard input
  int from_child = -1;  // descriptor reading the child's standard output
};
// Starts the command line (on Windows as a detached process, on POSIX through /bin/sh) with
// pipes to its standard input and output; its standard error is the caller's. Running the line
// is the job: it comes from the user's own settings.
bool StartPipedCommand(const char* command_line, ChildProcess& child);
// Waits for the child to end and returns its exit status (-1 when unknown). Its descriptors are
// left to the caller.
int WaitChild(ChildProcess& child);
// Waits at most timeout_ms (0: only looks) for the child to end. True once it has ended and is
// reaped (its id is then -1); false while it still runs.
bool WaitChildFor(ChildProcess& child, int timeout_ms);
// Runs a program found on the search path with the given arguments (argv[0] is the program) and
// waits. False only when it cannot be started; else status is its exit status, or -1 when it
// ended otherwise (by a signal).
bool RunProgram(std::span<const char* const> argv, int& status);
// Hands a command line to the system command interpreter and waits; the exit status or -1.
int RunCommandLine(const char* command_line);
// Appends the argument quoted so that the command interpreter of RunCommandLine takes it as one
// word: no character of it can end the word or start another command.
void QuoteArgument(TextRef argument, TextBuffer& output);

// Per-user and per-machine settings store (the registry on Windows; on POSIX, a file per key
// below $XDG_CONFIG_HOME/wrenfall/registry, else ~/.config/wrenfall/registry, for the user,
// and /etc/wrenfall/registry for the machine). Key paths use "\" between components and, like
// value names, are compared without regard to case.

enum class RegistryRoot { kCurrentUser, kLocalMachine };
enum class RegistryStatus { kOk, kKeyFailed, kValueFailed };
// False when the key or the value is not there. Reading opens the key for reading only and never
// creates it, so that machine-wide values are visible to an ordinary user.
bool RegistryGet(RegistryRoot root, const char* key, const char* name, TextBuffer& value);
// Creates the key when missing and stores a text value.
RegistryStatus RegistrySet(RegistryRoot root, const char* key, const char* name, TextRef value);
// Deletes the value; a failure is not reported.
void RegistryDelete(RegistryRoot root, const char* key, const char* name);

// Per-user data protection: bytes sealed so that only the same user on the same machine can
// unseal them (Windows: the system's data protection; POSIX: see platform_posix.cpp).
bool ProtectData(TextRef clear, TextBuffer& sealed);
// False when the bytes were not sealed for this user or were changed since.
bool UnprotectData(TextRef sealed, TextBuffer& clear);

// Console echo of standard input.

struct ConsoleMode {
  alignas(8) unsigned char state[96] = {};
  bool saved = false;
};
// Turns echo off and remembers the previous mode; false when standard input is no console.
bool EchoOff(ConsoleMode& previous);
// Puts a remembered mode back; safe to call from an interrupt handler.
void RestoreConsole(const ConsoleMode& previous);

// The interrupt signal.

using InterruptHandler = void (*)(int);
// Installs the handler and returns the previous disposition (which may be the default action
// or ignoring, see IsHandlerFunction).
InterruptHandler SetInterruptHandler(InterruptHandler handler);
InterruptHandler CurrentInterruptHandler();
void IgnoreInterrupts();
// Whether a disposition is a function rather than the default action or ignoring.
bool IsHandlerFunction(InterruptHandler handler);

}  // namespace depot::platform
