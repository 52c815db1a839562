// A depot command's answer of 100,000 output lines over loopback: the client, from connecting to
// the last line handed to its interface, against a bare socket that reads the same bytes.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/bench_names.h"
#include "depot_client/client/client_facade.h"
#include "depot_server/depot_model.h"
#include "depot_server/depot_session.h"
#include "depot_server/scripted_server.h"

namespace bench {
namespace {

// The server writes this many text lines and ReceiveOurs checks for the same count, so one
// constant keeps the two in step.
constexpr int kAnswerLines = 100000;
constexpr std::size_t kSendChunk = 64 * 1024;
constexpr int kAcceptPollMs = 100;

// The server's bytes for one command: its protocol message, the lines, and the end.
const std::string& AnswerBytes() {
  // Built on the first call and shared from then on. Initialization of a local static is
  // thread-safe, so the server thread and the benchmark may both ask for it.
  static const std::string bytes = [] {
    depot_server::WireMessage protocol;
    protocol.Set("server2", "11").Set("xfiles", "3").Set("func", "protocol");
    std::string all = protocol.EncodeFrame();
    char line[128];
    for (int i = 0; i < kAnswerLines; ++i) {
      // For i = 100 this gives area003 (100 % 97), map000100, revision 3 (1 + 100 % 7) and change
      // 1100, so lines differ yet are the same in every run.
      std::snprintf(line, sizeof line,
                    "//depot/main/levels/area%03d/map%06d.wmap#%d - edit change %d (text)", i % 97,
                    i, 1 + i % 7, 1000 + i);
      all += depot_server::InfoRequest('0', line).EncodeFrame();
    }
    depot_server::WireMessage release;
    release.Set("func", "release");
    return all + release.EncodeFrame();
  }();
  return bytes;
}

// Serves every connection on a thread of its own until destroyed: as a depot server (the answer
// after the command, then until the client's end) or bare (the bytes at once, then the end).
class AnswerServer {
 public:
  // The thread starts only once the socket listens, which is why a joinable thread is what
  // Listening() reports.
  explicit AnswerServer(bool as_depot) : as_depot_(as_depot) {
    std::string error;
    depot_server::StartSockets();
    if (listener_.Listen(0, error)) thread_ = std::thread([this] { Run(); });
  }
  ~AnswerServer() {
    // The flag is set before the join because Run looks at it only between connections. An idle
    // server notices within one accept poll, while one serving a client finishes that client
    // first.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int Port() const { return listener_.LocalPort(); }
  bool Listening() const { return thread_.joinable(); }

 private:
  void Run() {
    const std::string& bytes = AnswerBytes();
    while (!stop_) {
      // An accept that brings no connection yields an invalid socket, and the loop goes round to
      // look at stop_ again.
      depot_server::LoopbackSocket socket = listener_.Accept(kAcceptPollMs);
      if (!socket.Valid()) continue;
      if (!as_depot_) {
        socket.SendAll(bytes.data(), bytes.size());
        // Ending the sending side is what gives the bare reader its end of file. The loop after it
        // takes in whatever the client sends until Receive returns zero or less, and only then is
        // the socket dropped.
        socket.ShutdownSend();
        char ignored[256];
        while (socket.Receive(ignored, sizeof ignored, 5000) > 0) {
        }
        continue;
      }
      depot_server::ServerStream stream(std::move(socket));
      depot_server::WireMessage command;
      if (!depot_server::ReadCommand(stream, command)) continue;
      // The last piece may be shorter than kSendChunk, since substr stops at the end of the bytes.
      // A failed flush ends the sending early.
      for (std::size_t at = 0; at < bytes.size(); at += kSendChunk) {
        stream.SendBytes(std::string_view(bytes).substr(at, kSendChunk));
        if (!stream.Flush()) break;
      }
      // The stream stays open until the client's closing message is read, so the connection does
      // not go away while the client is still taking in the answer.
      stream.ReadUntil("release2", command);
    }
  }

  bool as_depot_;
  depot_server::LoopbackSocket listener_;
  // Written by the destroying thread and read by the server thread, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// An interface that only counts what it is given.
class CountingUi : public depot::ConsoleUi {
 public:
  void OutputInfo(char, depot::TextRef text) override {
    ++lines;
    bytes += text.length;
  }
  void OutputError(depot::TextRef) override { ++errors; }
  int lines = 0;
  long long bytes = 0;
  int errors = 0;
};

// Each iteration makes a new client and interface, so connecting and disconnecting are timed along
// with the command and the counts start from zero.
void ReceiveOurs(benchmark::State& state) {
  AnswerServer server(true);
  if (!server.Listening()) {
    state.SkipWithError("no listening socket");
    return;
  }
  std::string port = "127.0.0.1:" + std::to_string(server.Port());
  // Set once before the loop, replacing values already in the environment, so the port is the one
  // this server was given.
  setenv("QLPORT", port.c_str(), 1);
  setenv("QLUSER", "bench", 1);
  setenv("QLCLIENT", "bench", 1);
  for (auto _ : state) {
    CountingUi ui;
    depot::ClientFacade client;
    depot::ErrorReport report;
    client.Connect(report);
    client.RunCommand("files", &ui);
    client.Disconnect(report);
    // A short or failed answer would pass for a fast one, so it ends the benchmark with an error.
    if (ui.lines != kAnswerLines || ui.errors != 0 || !report.IsEmpty()) {
      state.SkipWithError("the command did not receive every line");
      break;
    }
  }
  // Counts the server's framed bytes, not the text the interface saw, so that the rate compares
  // with ReceiveBare's.
  state.SetBytesProcessed(state.iterations() * std::int64_t(AnswerBytes().size()));
}

void ReceiveBare(benchmark::State& state) {
  AnswerServer server(false);
  if (!server.Listening()) {
    state.SkipWithError("no listening socket");
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(server.Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Static, which keeps 64 KiB off the stack.
  static char buffer[kSendChunk];
  for (auto _ : state) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    std::size_t total = 0;
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      // read returns 0 at the server's end and a negative value on failure, and both stop the
      // loop. A failed connect leaves total at 0, so the size check below catches all these cases.
      for (ssize_t got; (got = read(s, buffer, sizeof buffer)) > 0;) total += std::size_t(got);
    }
    close(s);
    if (total != AnswerBytes().size()) {
      state.SkipWithError("the socket did not receive every byte");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(AnswerBytes().size()));
}

const bool kRegistered = [] {
  // Asking for the bytes here lets them be made in setup, not by the first connection served.
  auto setup = [](const benchmark::State&) { AnswerBytes(); };
  RegisterWallClock(bench_names::kReceiveOurs, ReceiveOurs, setup);
  RegisterWallClock(bench_names::kReceiveTheirs, ReceiveBare, setup);
  return true;
}();

}  // namespace
}  // namespace bench
