#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "depot_client/files/file_object.h"
#include "tests/depot_client/file_fixture.h"

namespace depot {
namespace {

using testing_support::FileTest;
using testing_support::Formatted;
using testing_support::Slurp;
using testing_support::Spit;

// The first id of `user`'s subordinate range in a subordinate id file, or -1.
long SubordinateId(const char* file, const std::string& user) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, first, count;
    if (std::getline(fields, name, ':') && std::getline(fields, first, ':') &&
        std::getline(fields, count) && name == user && std::stol(count) > 0) {
      return std::stol(first);
    }
  }
  return -1;
}

// Makes this process another user than the one that owns the test's files: as root, the user
// nobody; otherwise uid 1 of a user namespace where the test's user is 0 and uid 1 is the first of
// its subordinate ids, mapped by newuidmap and newgidmap. False when neither can be had.
bool BecomeAnotherUser() {
  if (geteuid() == 0) return setuid(65534) == 0;
  const passwd* me = getpwuid(getuid());
  if (!me) return false;
  const long uid = SubordinateId("/etc/subuid", me->pw_name);
  const long gid = SubordinateId("/etc/subgid", me->pw_name);
  if (uid < 0 || gid < 0) return false;
  const pid_t self = getpid();
  int ready[2];
  if (pipe(ready) != 0) return false;
  // The maps are written from outside the new namespace, by a process started before it.
  const pid_t mapper = fork();
  if (mapper == 0) {
    char byte = 0;
    close(ready[1]);
    if (read(ready[0], &byte, 1) != 1) std::_Exit(1);
    const std::string pid = std::to_string(self);
    const std::string map_uid = "newuidmap " + pid + " 0 " + std::to_string(getuid()) + " 1 1 " +
                                std::to_string(uid) + " 1";
    const std::string map_gid = "newgidmap " + pid + " 0 " + std::to_string(getgid()) + " 1 1 " +
                                std::to_string(gid) + " 1";
    std::_Exit(std::system(map_uid.c_str()) == 0 && std::system(map_gid.c_str()) == 0 ? 0 : 1);
  }
  close(ready[0]);
  if (mapper < 0) return false;
  const bool unshared = unshare(CLONE_NEWUSER) == 0;
  const char byte = unshared ? 1 : 0;
  const bool told = write(ready[1], &byte, 1) == 1;
  close(ready[1]);
  int status = 0;
  if (waitpid(mapper, &status, 0) != mapper || !unshared || !told) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return setgid(1) == 0 && setuid(1) == 0;
}

// Making a file of someone else's writable is refused by the system; a copy of our own with the
// wanted permissions replaces it.
TEST_F(FileTest, RefusedPermissionsAreMendedByCopyAndRename) {
  const std::string foreign = Path("foreign");
  Spit(foreign, "line one\r\nline two\r\n");
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::all);
  EXPECT_EXIT(
      {
        if (!BecomeAnotherUser()) {
          std::fputs(
              "cannot become a second user: needs root, or newuidmap with subordinate ids "
              "in /etc/subuid and /etc/subgid\n",
              stderr);
          std::_Exit(2);
        }
        ErrorReport report;
        report.AddSeverityMessage(kSeverityWarning, "earlier");
        auto file = FileObject::Create(FileObject::ParseType("03"));
        file->SetPath(foreign);
        const bool ok = file->SetWritable(true, report);
        const bool bytes_kept = Slurp(foreign) == "line one\r\nline two\r\n";
        const bool writable = (file->Stat() & FileStat::kWritable) != 0;
        const bool only_earlier = Formatted(report) == "earlier\n";
        std::_Exit(ok && bytes_kept && writable && only_earlier ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace depot
