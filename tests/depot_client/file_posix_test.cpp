#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "depot_client/files/file_object.h"
#include "tests/depot_client/file_fixture.h"

namespace depot {
namespace {

using testing_support::FileTest;
using testing_support::Formatted;
using testing_support::Slurp;
using testing_support::Spit;

// Making a file of someone else's writable is refused by the system; a copy of our own with the
// wanted permissions replaces it. Needs a second user, so it runs where the tests run as root.
TEST_F(FileTest, RefusedPermissionsAreMendedByCopyAndRename) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  const std::string foreign = Path("foreign");
  Spit(foreign, "line one\r\nline two\r\n");
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::all);
  EXPECT_EXIT(
      {
        if (setuid(65534) != 0) std::_Exit(2);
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
