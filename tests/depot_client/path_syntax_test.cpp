/*
 * Pins down how paths are joined, cut to their parent and matched against a root under NT and UNIX
 * rules, and which names and numbers select a set of rules. A syntax object holds one current
 * path: SetLocal, SetRelative and Set replace it, ToParent shortens it in place, and Path and
 * GetCanon read it.
 */
#include "depot_client/files/path_syntax.h"

#include <gtest/gtest.h>

#include "tests/depot_client/exit_status.h"
#include "tests/depot_client/file_fixture.h"

namespace depot {
namespace {

using testing_support::Formatted;

// The report is dropped and callers use the result without a null check, so this relies on the
// name NT being accepted.
std::unique_ptr<PathSyntax> Nt() {
  ErrorReport report;
  return PathSyntax::CreateByName("NT", report);
}

TEST(PathSyntaxTest, NtJoinsNames) {
  auto nt = Nt();
  const struct {
    const char* directory;
    const char* name;
    bool relative;
    const char* expected;
  } cases[] = {
      {"c:\\work", "..\\x", true, "c:\\x"},
      {"c:\\work", "d:\\y", true, "d:\\y"},
      {"c:\\work\\", "a/b", false, "c:\\work\\a\\b"},
      {"c:\\work\\", "a/b", true, "c:\\work\\a/b"},
      {"c:\\work\\sub", "./../../x", true, "c:\\x"},
      {"c:\\work", "\\\\server\\share", true, "\\\\server\\share"},
      {"null", "file", false, "file"},
      {"c:\\work", "", true, "c:\\work"},
  };
  for (const auto& c : cases) {
    if (c.relative) {
      nt->SetRelative(c.directory, c.name);
    } else {
      nt->SetLocal(c.directory, c.name);
    }
    EXPECT_EQ(nt->Path().View(), c.expected) << c.directory << " + " << c.name;
  }
}

TEST(PathSyntaxTest, NtParentsAndCanonicalForms) {
  auto nt = Nt();
  // The path is cut before its last component and the one separator in front of it.
  const struct {
    const char* path;
    int result;
    const char* parent;
    const char* removed;
  } parents[] = {
      {"c:\\a\\b", 1, "c:\\a", "b"}, {"c:\\", 0, "c:\\", ""},
      {"c:\\a\\", 1, "c:\\", "a"},   {"c:\\a\\\\b", 1, "c:\\a\\", "b"},
      {"c:/a//b/", 1, "c:/a/", "b"}, {"\\\\server\\share", 1, "\\\\server", "share"},
  };
  for (const auto& c : parents) {
    nt->Set(c.path);
    TextBuffer removed;
    EXPECT_EQ(nt->ToParent(&removed), c.result) << c.path;
    EXPECT_EQ(nt->Path().View(), c.parent) << c.path;
    EXPECT_EQ(removed.View(), c.removed) << c.path;
  }

  nt->Set("C:\\Root\\Sub\\F");
  TextBuffer canon;
  // The root matches without regard to case or slash direction, but the remainder keeps the case
  // it was set with.
  EXPECT_EQ(nt->GetCanon("c:/root", canon), 1);
  EXPECT_EQ(canon.View(), "/Sub/F");
  canon.Clear();
  EXPECT_EQ(nt->GetCanon("c:\\ro", canon), 0);  // not a whole component
  EXPECT_EQ(nt->GetCanon("d:\\root", canon), 0);
  // The root "null" matches any drive, so the drive itself becomes the first component.
  EXPECT_EQ(nt->GetCanon("null", canon), 1);
  EXPECT_EQ(canon.View(), "/C:/Root/Sub/F");
}

TEST(PathSyntaxTest, UnixJoinsAndSteps) {
  ErrorReport report;
  auto unix_syntax = PathSyntax::CreateByName("UNIX", report);
  ASSERT_TRUE(unix_syntax);
  // Only the leading dot steps are resolved; the "./" after "other" stays in the path.
  unix_syntax->SetRelative("/home/me/work", "../other/./f");
  EXPECT_EQ(unix_syntax->Path().View(), "/home/me/other/./f");
  unix_syntax->SetRelative("/home/me", "/etc/x");
  EXPECT_EQ(unix_syntax->Path().View(), "/etc/x");
  unix_syntax->SetLocal("/tmp", "t1t0.tmp");
  EXPECT_EQ(unix_syntax->Path().View(), "/tmp/t1t0.tmp");
  TextBuffer removed;
  EXPECT_EQ(unix_syntax->ToParent(&removed), 1);
  EXPECT_EQ(unix_syntax->Path().View(), "/tmp");
  EXPECT_EQ(unix_syntax->ToParent(&removed), 1);
  EXPECT_EQ(unix_syntax->Path().View(), "/");
  EXPECT_EQ(unix_syntax->ToParent(&removed), 0);
}

TEST(PathSyntaxTest, NamesAreComparedExactly) {
  // Case counts, so "nt" and "Unix" are refused just like systems with no rules here. The caller
  // gets null and a message.
  for (const char* name : {"nt", "Unix", "VMS", "vms", "Mac", "OS2"}) {
    ErrorReport report;
    EXPECT_EQ(PathSyntax::CreateByName(name, report), nullptr) << name;
    EXPECT_EQ(Formatted(report),
              std::string("Don't know how to translate paths for OS '") + name + "'!\n");
  }
}

TEST(PathSyntaxDeathTest, AnUnknownNumberEndsTheProcess) {
  // Unlike a bad name, a bad number gives no null to handle: the process ends. The call therefore
  // runs in a child process, whose exit code and error output are checked.
  EXPECT_EXIT(PathSyntax::Create(7),
              ::testing::ExitedWithCode(testing_support::kExitedWithMinusOne),
              "Don't know how to translate paths for OS 'current'!");
}

}  // namespace
}  // namespace depot
