// The depot server's byte stream as the client receives it for one command: the input is sent
// over loopback after the client's command, then the server's side ends. The client writes,
// reads and removes files where the server says, relative paths inside a scratch folder that is
// emptied after every input; it starts no process (the interface never runs a tool) and the
// server's "exit" does not end this one. The client trusts its server with any path: run this
// fuzzer where an absolute path can do no harm.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "depot_client/client/client_facade.h"
#include "depot_client/files/file_object.h"
#include "depot_client/rpc/rpc.h"
#include "depot_client/support/var_dict.h"
#include "depot_server/scripted_server.h"
#include "tests/fuzz/fuzz_target.h"

namespace fs = std::filesystem;

namespace {

constexpr int kServerTimeoutMs = 3000;
constexpr const char* kCommand = "sync";

using depot::ErrorReport;
using depot::TextBuffer;
using depot::TextRef;

// Takes everything the server hands over and answers every question, touching neither the
// console nor any tool.
class QuietUi final : public depot::ConsoleUi {
 public:
  int InputData(TextBuffer& data, ErrorReport& /*report*/) override {
    data.Set("input for the server\n");
    return data.Length();
  }
  void OutputError(TextRef text) override { Keep(text); }
  void OutputInfo(char /*level*/, TextRef text) override { Keep(text); }
  void OutputBinary(const char* data, int length) override { Keep(TextRef(data, length)); }
  void OutputText(const char* data, int length) override { Keep(TextRef(data, length)); }
  void FstatInfo(depot::VarDict& /*attributes*/) override {}
  void Prompt(TextRef message, TextBuffer& reply, bool /*no_echo*/,
              ErrorReport& /*report*/) override {
    Keep(message);
    reply.Set("y");
  }
  void ErrorPause(TextRef text, ErrorReport& /*report*/) override { Keep(text); }
  void EditFile(depot::FileObject& /*file*/, ErrorReport& /*report*/) override {}
  void DiffFiles(depot::FileObject& /*a*/, depot::FileObject& /*b*/, bool /*page*/,
                 TextRef /*diff_flags*/, ErrorReport& /*report*/) override {}
  void MergeFiles(depot::FileObject& /*base*/, depot::FileObject& /*theirs*/,
                  depot::FileObject& /*yours*/, depot::FileObject& /*result*/,
                  ErrorReport& /*report*/) override {}
  void ShowHelp(const char* const* /*lines*/) override {}

 private:
  // Reads every byte, so that a text that points outside its buffer shows.
  void Keep(TextRef text) {
    for (int i = 0; i < text.length; ++i) checksum_ += static_cast<unsigned char>(text.text[i]);
  }
  unsigned checksum_ = 0;
};

void IgnoreExit(int /*status*/) {}

const fs::path& Scratch() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "wf-depot-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    fs::path made(pattern);
    fs::create_directories(made / "config");
    // The client's settings, its store and its temporary files all stay in the folder.
    setenv("HOME", made.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (made / "config").c_str(), 1);
    setenv("TEMP", made.c_str(), 1);
    setenv("TMP", made.c_str(), 1);
    setenv("PWD", made.c_str(), 1);
    setenv("QLUSER", "fuzz", 1);
    setenv("QLCLIENT", "fuzz", 1);
    setenv("QLHOST", "fuzzhost", 1);
    for (const char* name : {"QLCONFIG", "QLPASSWD", "QLEDITOR", "QLDIFF", "QLPAGER", "QLMERGE",
                             "EDITOR", "DIFF", "PAGER", "MERGE"}) {
      unsetenv(name);
    }
    fs::current_path(made);
    depot::SetRpcExitHook(IgnoreExit);
    return made;
  }();
  return folder;
}

// Empties the folder but for the settings store's own.
void EmptyScratch() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(Scratch(), ignored)) {
    if (entry.path().filename() != "config") fs::remove_all(entry.path(), ignored);
  }
  fs::remove_all(Scratch() / "config", ignored);
  fs::create_directories(Scratch() / "config", ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& scratch = Scratch();
  std::string bytes(wf_fuzz::AsText(data, size));
  depot_server::ScriptedServer server;
  bool started = server.Start({[&bytes](depot_server::ServerStream& stream) {
    stream.SetTimeout(kServerTimeoutMs);
    depot_server::WireMessage message;
    if (!depot_server::ReadCommand(stream, message)) return;
    stream.SendBytes(bytes);
    stream.Flush();
    stream.ShutdownSend();
    while (stream.Read(message) == depot_server::ReadStatus::kFrame) {
    }
  }});
  if (!started) std::abort();

  {
    depot::ClientFacade client;
    client.SetPort(TextRef(server.Address()));
    client.SetCwd(TextRef(scratch.string()));
    ErrorReport report;
    client.Connect(report);
    if (report.IsEmpty()) {
      QuietUi ui;
      client.RunCommand(kCommand, &ui);
    }
    client.Disconnect(report);
  }
  server.Wait();
  EmptyScratch();
  return 0;
}
