// The depot server's byte stream as the client receives it for one command: the input is sent
// over loopback after the client's command, then the server's side ends. The client writes,
// reads and removes files where the server says. The kept inputs name their files by absolute
// paths inside the scratch folder below, which is emptied after every input; the working folder
// is left alone, so that the fuzzer's own folders, named relative to it, stay where they are.
// The client starts no process (the interface never runs a tool) and the server's "exit" does
// not end this one. The client trusts its server with any path: run this fuzzer where an
// absolute path can do no harm.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
// Fixed, so that inputs can name files in it; private to this user, and held by one process at
// a time (a second waits for the first to end).
constexpr const char* kScratchFolder = "/tmp/wf-depot-fuzz";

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

[[noreturn]] void StopFor(const char* what) {
  std::fprintf(stderr, "depot stream fuzz: %s: %s\n", kScratchFolder, what);
  std::abort();
}

// Makes the scratch folder or takes the one left by an earlier run, refusing any that is not a
// plain folder of this user's, and locks it for the life of the process.
void ClaimScratch() {
  if (mkdir(kScratchFolder, 0700) != 0 && errno != EEXIST) StopFor("cannot be made");
  int folder = open(kScratchFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) StopFor("is not a folder");
  struct stat status {};
  if (fstat(folder, &status) != 0 || status.st_uid != geteuid()) StopFor("belongs to another user");
  if (flock(folder, LOCK_EX) != 0) StopFor("cannot be locked");
  // The descriptor stays open: it holds the lock until the process ends.
}

const fs::path& Scratch() {
  static const fs::path folder = [] {
    ClaimScratch();
    fs::path made(kScratchFolder);
    fs::create_directories(made / "config");
    // The client's settings, its store and its temporary files all stay in the folder.
    setenv("HOME", made.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (made / "config").c_str(), 1);
    setenv("TEMP", made.c_str(), 1);
    setenv("TMP", made.c_str(), 1);
    setenv("QLUSER", "fuzz", 1);
    setenv("QLCLIENT", "fuzz", 1);
    setenv("QLHOST", "fuzzhost", 1);
    for (const char* name : {"QLCONFIG", "QLPASSWD", "QLEDITOR", "QLDIFF", "QLPAGER", "QLMERGE",
                             "EDITOR", "DIFF", "PAGER", "MERGE"}) {
      unsetenv(name);
    }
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
