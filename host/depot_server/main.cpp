// wrenfall-depot: a stand-in depot server on the loopback address, answering the read-only
// commands of the game from a depot described in a text file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "depot_server/depot_session.h"

namespace {

constexpr int kIdleLimitMs = 10 * 60 * 1000;  // a silent client is dropped after ten minutes

constexpr const char kHelp[] =
    "Usage: wrenfall-depot [options] DEPOT-FILE PORT\n"
    "\n"
    "Serves the depot described in DEPOT-FILE on 127.0.0.1 at PORT, to any number of\n"
    "clients at once, until it is stopped. It answers the commands info, depots, depot -o,\n"
    "dirs, files, changes, filelog and print. With PORT 0 it takes any free port and\n"
    "prints that port alone on the first line of its standard output.\n"
    "The format of DEPOT-FILE is described at the top of sample/depot/sample.depot.\n"
    "\n"
    "Options:\n"
    "  --compress     ask each client to compress the connection\n"
    "  --server2 N    the protocol level to announce (default 11)\n"
    "  --xfiles N     the file-type level to announce (default 3)\n"
    "  --help         show this text\n";

bool ParseLevel(const char* text, int& value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < 0 || v > 1000) return false;
  value = static_cast<int>(v);
  return true;
}

int Usage(const char* problem) {
  std::fprintf(stderr, "wrenfall-depot: %s\n\n%s", problem, kHelp);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  depot_server::SessionOptions options;
  const char* positional[2] = {nullptr, nullptr};
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (!std::strcmp(a, "--compress")) {
      options.compress = true;
    } else if (!std::strcmp(a, "--server2") || !std::strcmp(a, "--xfiles")) {
      int* target = a[2] == 's' ? &options.server2 : &options.xfiles;
      if (i + 1 >= argc || !ParseLevel(argv[++i], *target)) return Usage("a level is 0 to 1000");
    } else if (a[0] == '-' && a[1]) {
      return Usage("unknown option");
    } else if (count < 2) {
      positional[count++] = a;
    } else {
      return Usage("too many arguments");
    }
  }
  if (count != 2) return Usage("a depot file and a port are needed");
  char* end = nullptr;
  long port = std::strtol(positional[1], &end, 10);
  if (!*positional[1] || *end || port < 0 || port > 65535) return Usage("the port is 0 to 65535");

  std::string error;
  auto model = depot_server::DepotModel::Load(positional[0], error);
  if (!model) {
    std::fprintf(stderr, "wrenfall-depot: %s\n", error.c_str());
    return 1;
  }
  depot_server::LoopbackSocket listener;
  if (!listener.Listen(static_cast<int>(port), error)) {
    std::fprintf(stderr, "wrenfall-depot: %s\n", error.c_str());
    return 1;
  }
  if (port == 0) {
    std::printf("%d\n", listener.LocalPort());
    std::fflush(stdout);
  }
  for (;;) {
    depot_server::LoopbackSocket socket = listener.Accept(-1);
    if (!socket.Valid()) continue;
    std::thread([&model, &options, s = std::move(socket)]() mutable {
      depot_server::ServerStream stream(std::move(s));
      stream.SetTimeout(kIdleLimitMs);
      depot_server::ServeSession(stream, *model, options);
    }).detach();
  }
}
