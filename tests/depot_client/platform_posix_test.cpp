/*
 * Checks the POSIX side of the platform layer against the real system: files, child processes and
 * quoting, a per-user store with sealed data, and the interrupt handler of a loadable module. File
 * tests work in temporary directories, and the store tests point XDG_CONFIG_HOME at one, which
 * keeps them away from the settings of whoever runs them. Piped commands are handled in a fixed
 * order: write, close the child's input, read to the end, then wait.
 */
#include "depot_client/platform/platform.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "depot_client/support/text_ops.h"
#include "tests/depot_client/temp_dir.h"

namespace depot {
namespace {

using testing_support::FileContents;
using testing_support::TempDir;

void Spit(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(PlatformFilesTest, ExclusiveCreateReplaceAndStatus) {
  TempDir dir;
  const std::string a = dir.File("a");
  const int fd = platform::Open(a.c_str(), platform::OpenMode::kCreateNew);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(platform::Write(fd, "hello", 5), 5);
  EXPECT_TRUE(platform::Close(fd));
  EXPECT_LT(platform::Open(a.c_str(), platform::OpenMode::kCreateNew), 0);  // taken
  EXPECT_EQ(FileContents(a), "hello");

  platform::FileStatus status;
  ASSERT_TRUE(platform::GetFileStatus(a.c_str(), status));
  EXPECT_TRUE(status.exists && status.regular && status.writable);
  EXPECT_EQ(status.size, 5);
  struct stat st {};
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  // A new file is open to its owner alone; the mask drops the file type bits before the
  // comparison.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string b = dir.File("b");
  Spit(b, "old");
  // Replacing moves the file: b takes over the contents and a no longer exists.
  ASSERT_TRUE(platform::ReplaceFile(a.c_str(), b.c_str()));
  EXPECT_EQ(FileContents(b), "hello");
  EXPECT_FALSE(platform::GetFileStatus(a.c_str(), status));
  EXPECT_FALSE(platform::ReplaceFile(a.c_str(), b.c_str()));  // a has gone; b stays
  EXPECT_EQ(FileContents(b), "hello");

  ASSERT_TRUE(platform::SetFileTime(b.c_str(), 1000000000));
  ASSERT_TRUE(platform::GetFileStatus(b.c_str(), status));
  EXPECT_EQ(status.modified, 1000000000);
  ASSERT_TRUE(platform::SetPermissions(b.c_str(), 0444));
  ASSERT_TRUE(platform::GetFileStatus(b.c_str(), status));
  EXPECT_FALSE(status.writable);

  std::vector<std::string> names;
  // Only b is listed, so the "." and ".." entries must be left out.
  ASSERT_TRUE(platform::ListDirectory(dir.Path().c_str(), names));
  EXPECT_EQ(names, std::vector<std::string>{"b"});
}

TEST(PlatformFilesTest, LockAndSeek) {
  TempDir dir;
  const std::string path = dir.File("log");
  const int fd = platform::Open(path.c_str(), platform::OpenMode::kAppend);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(platform::LockFile(fd));
  EXPECT_EQ(platform::Write(fd, "line\n", 5), 5);
  EXPECT_TRUE(platform::UnlockFile(fd));
  platform::Close(fd);
  const int in = platform::Open(path.c_str(), platform::OpenMode::kRead);
  ASSERT_GE(in, 0);
  // Skipping 2 of the 5 bytes in "line\n" leaves 3 to read. The buffer starts zeroed, so the text
  // read ends in a null.
  EXPECT_EQ(platform::Seek(in, 2), 2);
  char buffer[8] = {};
  EXPECT_EQ(platform::Read(in, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "ne\n");
  platform::Close(in);
}

TEST(PlatformProcessTest, PipedCommandEchoesAndWriteToAGoneReaderFails) {
  platform::ChildProcess child;
  ASSERT_TRUE(platform::StartPipedCommand("tr a-z A-Z", child));
  EXPECT_EQ(platform::Write(child.to_child, "depot\n", 6), 6);
  // tr ends only when its input does. With this end left open, the read loop below would wait
  // forever.
  platform::Close(child.to_child);
  char buffer[16] = {};
  int got = 0;
  // Asks for at most 15 bytes in all, so the last byte of the buffer stays zero and ends the
  // string.
  for (int n; (n = platform::Read(child.from_child, buffer + got, 15 - got)) > 0;) got += n;
  platform::Close(child.from_child);
  EXPECT_STREQ(buffer, "DEPOT\n");
  EXPECT_EQ(platform::WaitChild(child), 0);

  platform::ChildProcess sleeper;
  // exec puts sleep in place of the shell, so the process waited for is the sleeper itself. It
  // runs for 1 second: 50 milliseconds is too short and 5000 is plenty.
  ASSERT_TRUE(platform::StartPipedCommand("exec sleep 1", sleeper));
  EXPECT_FALSE(platform::WaitChildFor(sleeper, 50));
  EXPECT_TRUE(platform::WaitChildFor(sleeper, 5000));
  EXPECT_EQ(sleeper.id, -1);
  EXPECT_TRUE(platform::WaitChildFor(sleeper, 0));  // once reaped, there is nothing to wait for
  platform::Close(sleeper.to_child);
  platform::Close(sleeper.from_child);

  platform::ChildProcess quitter;
  ASSERT_TRUE(platform::StartPipedCommand("exit 3", quitter));
  EXPECT_EQ(platform::WaitChild(quitter), 3);
  platform::Close(quitter.from_child);
  const std::string block(1 << 16, 'x');
  // The command has been reaped, so nobody holds the reading end of the pipe. The write must come
  // back as -1; the broken pipe signal, left at its default, would end the test process.
  EXPECT_EQ(platform::Write(quitter.to_child, block.data(), static_cast<int>(block.size())), -1);
  platform::Close(quitter.to_child);
}

TEST(PlatformProcessTest, ProgramsAndQuotedCommandLines) {
  int status = 0;
  // These arrays have no null at the end, unlike an argument list passed to exec.
  const char* ok[] = {"sh", "-c", "exit 4"};
  EXPECT_TRUE(platform::RunProgram(ok, status));
  EXPECT_EQ(status, 4);
  // An ended-by-signal program still counts as run, with status -1 in place of an exit code; false
  // is kept for a program that could not be started.
  const char* killed[] = {"sh", "-c", "kill -9 $$"};
  EXPECT_TRUE(platform::RunProgram(killed, status));  // it started; it ended by a signal
  EXPECT_EQ(status, -1);
  const char* missing[] = {"no-such-program-anywhere"};
  EXPECT_FALSE(platform::RunProgram(missing, status));

  TempDir dir;
  // Every character that could end the word or start a command stays inside it.
  TextBuffer line("printf %s ");
  // The shell must hand printf one word with each character unchanged, so the file is compared
  // with the raw text. Were the quote inside to end the word, the rest would run as commands.
  platform::QuoteArgument("a'b;$(echo x)|&>`c` \"d\"", line);
  line.AppendText(" > ");
  platform::QuoteArgument(dir.File("out"), line);
  EXPECT_EQ(platform::RunCommandLine(line.Text()), 0);
  EXPECT_EQ(FileContents(dir.File("out")), "a'b;$(echo x)|&>`c` \"d\"");
}

// Gives each test an empty store by pointing XDG_CONFIG_HOME at a fresh directory, and puts the
// variable back afterwards.
class PlatformUserStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    saved_ = old ? old : "";
    // Remembers whether the variable was set at all, since saved_ is empty both for an unset
    // variable and for one set to nothing.
    had_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (had_) {
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  TempDir dir_;
  std::string saved_;
  bool had_ = false;
};

TEST_F(PlatformUserStoreTest, RegistryValuesSetReadAndDelete) {
  constexpr const char* kKey = "software\\quillon\\environment";
  const auto user = platform::RegistryRoot::kCurrentUser;
  TextBuffer value;
  EXPECT_FALSE(platform::RegistryGet(user, kKey, "QLPORT", value));
  EXPECT_EQ(platform::RegistrySet(user, kKey, "QLPORT", "host:1666"),
            platform::RegistryStatus::kOk);
  // A line break, an equals sign and a backslash are what a line-based text store could trip over;
  // the value has to come back exactly.
  EXPECT_EQ(platform::RegistrySet(user, kKey, "QLUSER", "line\nbreak=\\"),
            platform::RegistryStatus::kOk);
  EXPECT_EQ(platform::RegistrySet(user, kKey, "QLEMPTY", ""), platform::RegistryStatus::kOk);
  // Key and value names match without regard to case.
  ASSERT_TRUE(platform::RegistryGet(user, "Software\\Quillon\\Environment", "qlport", value));
  EXPECT_EQ(value.View(), "host:1666");
  value.Clear();
  ASSERT_TRUE(platform::RegistryGet(user, kKey, "QLUSER", value));
  EXPECT_EQ(value.View(), "line\nbreak=\\");
  value.Clear();
  // A value that is set but empty is still found, which tells it from a missing one.
  EXPECT_TRUE(platform::RegistryGet(user, kKey, "QLEMPTY", value));
  EXPECT_EQ(value.View(), "");
  platform::RegistryDelete(user, kKey, "QLPORT");
  EXPECT_FALSE(platform::RegistryGet(user, kKey, "QLPORT", value));
  EXPECT_TRUE(platform::RegistryGet(user, kKey, "QLUSER", value));
  // A key that climbs out with ".." is refused, so a key name cannot reach files outside the
  // store.
  EXPECT_EQ(platform::RegistrySet(user, "..\\escape", "x", "y"),
            platform::RegistryStatus::kKeyFailed);
}

TEST_F(PlatformUserStoreTest, ProtectedDataIsNeverClearAndRejectsTampering) {
  const std::string secret = "s3cret-password";
  TextBuffer sealed;
  ASSERT_TRUE(platform::ProtectData(secret, sealed));
  EXPECT_EQ(sealed.View().find(secret), std::string_view::npos);
  TextBuffer again;
  ASSERT_TRUE(platform::ProtectData(secret, again));
  EXPECT_NE(sealed.View(), again.View());  // a fresh nonce each time

  TextBuffer clear;
  ASSERT_TRUE(platform::UnprotectData(sealed, clear));
  EXPECT_EQ(clear.View(), secret);

  TextBuffer tampered(sealed);
  // Flips a single bit. Unsealing has to fail outright and not return altered text.
  tampered.Data()[22] ^= 1;
  clear.Clear();
  EXPECT_FALSE(platform::UnprotectData(tampered, clear));
  EXPECT_FALSE(platform::UnprotectData("plain text value", clear));

  struct stat st {};
  // Protecting the data has created the key file under the redirected directory, readable by its
  // owner alone.
  ASSERT_EQ(stat(dir_.File("wrenfall/protect.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A key that others may read is not trusted.
  ASSERT_EQ(chmod(dir_.File("wrenfall/protect.key").c_str(), 0644), 0);
  // The same sealed value opened before the mode changed, so the failure comes from the key's
  // permissions and not from the data.
  EXPECT_FALSE(platform::UnprotectData(sealed, clear));
}

// Unloading the module must not leave its interrupt handler behind: an interrupt would jump into
// code that is gone.
TEST(InterruptUnloadTest, UnloadingTheModulePutsThePreviousDispositionBack) {
  void* probe = dlopen("./wrenfall.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(probe, nullptr) << dlerror();
  dlclose(probe);
  // RTLD_NOLOAD returns a handle only if the module is still in memory. In that case dlclose would
  // not run its unload code and the check below would prove nothing, so the test stops here; the
  // extra reference is given back first.
  void* kept = dlopen("./wrenfall.so", RTLD_NOW | RTLD_NOLOAD);
  if (kept) dlclose(kept);
  ASSERT_EQ(kept, nullptr) << "closing the module left it loaded, so unloading cannot be tried";
  // Runs in a child process, so neither the changed signal handling nor the loaded module touches
  // the other tests. Exit code 2 means the module did not load, 1 that its handler was not
  // installed or not taken out again, and 0 that both steps worked.
  EXPECT_EXIT(
      {
        std::signal(SIGINT, SIG_DFL);
        void* module = dlopen("./wrenfall.so", RTLD_NOW | RTLD_LOCAL);
        if (!module) std::_Exit(2);
        const bool installed = platform::CurrentInterruptHandler() != SIG_DFL;
        dlclose(module);
        const bool restored = platform::CurrentInterruptHandler() == SIG_DFL;
        std::_Exit(installed && restored ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace depot
