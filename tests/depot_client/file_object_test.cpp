/*
 * Runs FileObject against real files in a scratch directory. Most tests make an object from a type
 * text, write or read through it, and then look at the disk by other means, such as Slurp or
 * std::filesystem, so that an error in the object cannot hide itself. Much takes effect when a
 * file is closed or destroyed: permissions and times are set on close, and temporary files vanish
 * with their object. Failures collect in a report whose text starts with the operation and path.
 */
#include "depot_client/files/file_object.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "depot_client/platform/platform.h"
#include "depot_client/support/interrupt_list.h"
#include "depot_client/support/md5.h"
#include "tests/depot_client/exit_status.h"
#include "tests/depot_client/file_fixture.h"

namespace depot {
namespace {

using testing_support::FileTest;
using testing_support::Formatted;
using testing_support::Slurp;
using testing_support::Spit;

// An absent or empty text counts as "0". A second digit from 1 to 4 chooses the line end and lands
// in the 0x1000 digit, so "03" gives 0x3001; "05" is outside that range and falls back to 0x1.
TEST(FileTypeTest, TypeTextsGiveKindsFlagsAndLineEnds) {
  const struct {
    const char* text;
    int type;
  } cases[] = {
      {nullptr, 0x1}, {"", 0x1},      {"0", 0x1},     {"1", 0x2},     {"2", 0x101},
      {"3", 0x102},   {"03", 0x3001}, {"01", 0x1001}, {"02", 0x2001}, {"04", 0x4001},
      {"05", 0x1},    {"4", 0x6},     {"5", 0x7},     {"8", 0xc},     {"9", 0x1001},
      {"A", 0x10c},   {"C", 0x201},   {"D", 0x202},   {"F", 0x302},   {"7", 0x107},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileObject::ParseType(c.text), c.type) << (c.text ? c.text : "(absent)");
  }
  // The line-end bits must not disturb the answer: 0x3001 is text just as 0x1 is.
  EXPECT_TRUE(FileType::IsText(0x3001));
  EXPECT_TRUE(FileType::IsText(0xc));
  EXPECT_FALSE(FileType::IsText(0x201));
}

// Writes "a\nb\n" through each type, compares the raw bytes on disk, then reads them back through
// the same type. Callers see plain newlines whatever is stored.
TEST_F(FileTest, TextLineEndsAreTranslatedBothWays) {
  const struct {
    const char* type;
    std::string stored;
    std::string read;
  } cases[] = {
      {"0", "a\r\nb\r\n", "a\nb\n"},  // default: CRLF
      {"01", "a\nb\n", "a\nb\n"},     {"02", "a\rb\r", "a\nb\n"},
      {"03", "a\r\nb\r\n", "a\nb\n"}, {"04", "a\nb\n", "a\nb\n"},
  };
  for (const auto& c : cases) {
    auto file = Make(c.type, "t");
    WriteAll(*file, "a\nb\n");
    EXPECT_EQ(Slurp(Path("t")), c.stored) << c.type;
    EXPECT_EQ(ReadAll(*file), c.read) << c.type;
  }
  Spit(Path("t"), "a\r\nb\r");
  auto crlf = Make("03", "t");
  // A carriage return is dropped just when a newline follows it. In "a\r\nb\r" the first pair
  // becomes one newline, while the last return has nothing after it and stays as data.
  EXPECT_EQ(ReadAll(*crlf), "a\nb\r");
  auto shared = Make("04", "t");
  // Type "04" stores bare newlines, as the table above shows, but still joins a return and newline
  // when reading.
  EXPECT_EQ(ReadAll(*shared), "a\nb\r");
  EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);
}

TEST_F(FileTest, CarriageReturnSplitAcrossBlocksIsStillJoined) {
  // Filling the block up to its last byte puts the carriage return at the end of one block and the
  // newline at the start of the next. The reader has to remember the return across the refill, or
  // the pair would come through unjoined.
  std::string stored(FileObject::kBlockBytes - 1, 'x');
  stored += "\r\nend";
  Spit(Path("t"), stored);
  auto file = Make("03", "t");
  EXPECT_EQ(ReadAll(*file), std::string(FileObject::kBlockBytes - 1, 'x') + "\nend");
}

// A line longer than the limit is handed out in parts: 5000 characters come as 4096 and then 904.
// The result is 1 for a part and for a whole line alike, so a caller cannot tell them apart by it.
TEST_F(FileTest, LongLinesComeInPiecesOf4096) {
  Spit(Path("t"), std::string(5000, 'q') + "\nlast");
  auto file = Make("01", "t");
  file->Open(kFileRead, report_);
  TextBuffer line;
  ASSERT_EQ(file->ReadLine(line, report_), 1);
  EXPECT_EQ(line.Length(), 4096);
  ASSERT_EQ(file->ReadLine(line, report_), 1);
  EXPECT_EQ(line.Length(), 904);
  ASSERT_EQ(file->ReadLine(line, report_), 1);
  // The final line has no newline and is still delivered; the end of the file shows in the next
  // call, which returns 0.
  EXPECT_EQ(line.View(), "last");
  EXPECT_EQ(file->ReadLine(line, report_), 0);
  file->Close(report_);
}

TEST_F(FileTest, ModificationTimesPassUnchanged) {
  auto file = Make("1", "b");
  // Has to be set before WriteAll, whose Close applies it; otherwise the file would keep the time
  // of writing.
  file->SetModTimeOnClose(1234567890);
  WriteAll(*file, "x");
  EXPECT_EQ(file->ModTime(), 1234567890);
  file->SetModTime(1000000000, report_);
  // Asks the platform layer directly, so the second time is checked without going through the file
  // object.
  platform::FileStatus status;
  ASSERT_TRUE(platform::GetFileStatus(Path("b").c_str(), status));
  EXPECT_EQ(status.modified, 1000000000);
  EXPECT_TRUE(report_.IsEmpty());
}

// Windows has no execute permission: a file is a program by its name.
#ifdef _WIN32
constexpr const char* kProgramName = "program.bat";
#else
constexpr const char* kProgramName = "program";
#endif

// A file closes read-only unless SetWritableFlag(true) was called first. The executable bit comes
// from the type, here "3" (0x102), and not from a flag set by the caller.
TEST_F(FileTest, WritableFlagAndExecutableBitAreAppliedOnClose) {
  auto plain = Make("1", "ro");
  WriteAll(*plain, "x");
  EXPECT_EQ(plain->Stat() & (FileStat::kWritable | FileStat::kExecutable), 0);
  auto exec = Make("3", kProgramName);
  exec->SetWritableFlag(true);
  WriteAll(*exec, "x");
  EXPECT_EQ(exec->Stat() & (FileStat::kWritable | FileStat::kExecutable),
            FileStat::kWritable | FileStat::kExecutable);
  // Takes effect at once on the closed file, with no need to open it again.
  exec->SetPerms("r", report_);
  EXPECT_EQ(exec->Stat() & FileStat::kWritable, 0);
  EXPECT_TRUE(report_.IsEmpty());
}

TEST_F(FileTest, TemporaryNamesDifferAndNeverTakeAnExistingFile) {
  auto first = Make("1", "unused");
  auto second = Make("1", "unused");
  first->MakeTempPathNear(Path("target"));
  second->MakeTempPathNear(Path("target"));
  EXPECT_NE(first->Path().View(), second->Path().View());
  const std::string name = std::filesystem::path(first->Path().Text()).filename().string();
  // The name is "t", the thread id, "t", a counter and ".tmp", and it lies in the folder of the
  // target, so a later rename stays within one folder.
  EXPECT_EQ(name.rfind(std::string("t") + std::to_string(platform::ThreadId()) + "t", 0), 0u)
      << name;
  EXPECT_TRUE(name.ends_with(".tmp"));
  EXPECT_EQ(std::filesystem::path(first->Path().Text()).parent_path(), dir_.Path());

  // Someone else's file under the next name stays untouched; the next counter is taken.
  auto probe = Make("1", "unused");
  // Uses up one counter value to learn where the counter stands. No other temporary name may be
  // made between here and the one for temp, or the predicted name would be wrong.
  probe->MakeTempPathNear(Path("target"));
  const std::string taken = probe->Path().Text();
  const std::string stem = taken.substr(0, taken.size() - 4);  // without ".tmp"
  // For example, with thread 12 and counter 7 the stem ends in "t12t7": the digits after the last
  // "t" give 7, so the file planted is "t12t8.tmp".
  const int next = std::stoi(stem.substr(stem.rfind('t') + 1)) + 1;
  std::string planted = stem.substr(0, stem.rfind('t') + 1) + std::to_string(next) + ".tmp";
  Spit(planted, "precious");
  auto temp = Make("1", "unused");
  temp->SetTemporary(true);
  temp->MakeTempPathNear(Path("target"));
  // MakeTempPathNear proposes the name without looking whether it is taken. The clash is settled
  // later, when the file is written, which is why the path differs after WriteAll.
  ASSERT_EQ(std::string(temp->Path().Text()), planted);
  WriteAll(*temp, "mine");
  EXPECT_NE(std::string(temp->Path().Text()), planted);
  EXPECT_EQ(Slurp(temp->Path().Text()), "mine");
  const std::string written = temp->Path().Text();
  // Destroying the object removes the file it really wrote; the planted one, whose name it held
  // for a while, must survive.
  temp.reset();
  EXPECT_EQ(Slurp(planted), "precious");
  EXPECT_FALSE(std::filesystem::exists(written));
}

TEST_F(FileTest, RenameReplacesInOneStepAndKeepsTheTargetOnFailure) {
  auto yours = Make("1", "yours");
  WriteAll(*yours, "old");  // read-only once closed
  auto theirs = Make("1", "theirs");
  // Set on the source, because its permissions are the ones that arrive at the target, as the last
  // check of this half shows.
  theirs->SetWritableFlag(true);
  WriteAll(*theirs, "new");
  theirs->RenameTo(*yours, report_);
  EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);
  EXPECT_EQ(Slurp(Path("yours")), "new");
  EXPECT_FALSE(std::filesystem::exists(Path("theirs")));
  EXPECT_TRUE(yours->Stat() & FileStat::kWritable);

  // A target that cannot be replaced (a folder holding a file) is left as it was.
  std::filesystem::create_directory(Path("folder"));
  Spit(Path("folder/inside"), "keep");
  auto folder = Make("1", "folder");
  auto source = Make("1", "source");
  WriteAll(*source, "data");
  source->RenameTo(*folder, report_);
  // The message names the target, which is the path that could not be replaced, and not the
  // source.
  EXPECT_EQ(Formatted(report_).rfind(std::string("rename: ") + Path("folder") + ": ", 0), 0u)
      << Formatted(report_);
  EXPECT_EQ(Slurp(Path("folder/inside")), "keep");
}

TEST_F(FileTest, AnEarlierWriteErrorSurvivesTheCommit) {
  // A report of its own stands for a failed write earlier in the same operation; the setup below
  // uses report_ so that this one holds just that error.
  ErrorReport report;
  report.AddOsError("write", "yours");  // a short file must not look committed
  auto yours = Make("1", "yours");
  WriteAll(*yours, "old");
  auto theirs = Make("1", "theirs");
  WriteAll(*theirs, "new");
  theirs->RenameTo(*yours, report);
  // RenameTo has neither cleared the earlier error nor added one, so a caller who tests the report
  // afterwards still sees the failure.
  EXPECT_EQ(report.Count(), 1);
  EXPECT_EQ(Formatted(report).rfind("write: yours: ", 0), 0u);
}

TEST_F(FileTest, ContentsDifferCountsAFailedComparisonAsDifferent) {
  Spit(Path("a"), std::string(9000, 'a'));
  Spit(Path("b"), std::string(9000, 'a'));
  // Agrees with the others for 9000 bytes and then has one more, so the length has to count too.
  // It is compared in both orders, since either file may end first.
  Spit(Path("c"), std::string(9000, 'a') + "!");
  auto a = Make("1", "a");
  auto b = Make("1", "b");
  auto c = Make("1", "c");
  auto missing = Make("1", "missing");
  EXPECT_EQ(FileObject::ContentsDiffer(*a, *b, report_), 0);
  EXPECT_EQ(FileObject::ContentsDiffer(*a, *c, report_), 1);
  EXPECT_EQ(FileObject::ContentsDiffer(*c, *a, report_), 1);
  EXPECT_TRUE(report_.IsEmpty());
  // A file that cannot be read counts as different, and the report tells this apart from a real
  // difference. A caller that treats 0 as "same" therefore never mistakes an error for equality.
  EXPECT_EQ(FileObject::ContentsDiffer(*a, *missing, report_), 1);
  EXPECT_FALSE(report_.IsEmpty());
}

// The stored bytes end in a return and newline, but the digest is taken of what a reader sees,
// "abc\n". The same text thus has the same digest whichever line end is stored.
TEST_F(FileTest, DigestReadsThroughTheKind) {
  Spit(Path("t"), "abc\r\n");
  auto text = Make("03", "t");
  TextBuffer digest;
  text->Digest(digest, report_);
  TextBuffer expected;
  Md5::HexOf("abc\n", expected);  // the LF form
  EXPECT_EQ(digest.View(), expected.View());
}

// The kind comes from the contents, not from the type "1" given to Make. A known beginning wins
// over the look of the rest: the PDF sample is all printable and still counts as 2. Explicit
// lengths keep the NUL bytes in some samples.
TEST_F(FileTest, DetectKindTable) {
  const struct {
    const char* name;
    std::string bytes;
    int kind;
  } cases[] = {
      {"short", "abc", 1},
      {"text", "plain text\n\twith tabs\r\n", 1},
      {"pdf", "%PDF-1.4 text-looking", 2},
      {"gif", "GIF89a\x01\x02", 1026},
      {"jpeg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10), 1026},
      {"gzip", std::string("\x1f\x8b\x08\x00\x00\x00", 6), 1026},
      {"binary", std::string("\x01\x02\x03\x04\x05\x06", 6), 2},
      {"tiny", std::string("\x01\x02", 2), 2},
      {"empty", "", 11},
  };
  for (const auto& c : cases) {
    Spit(Path(c.name), c.bytes);
    EXPECT_EQ(Make("1", c.name)->DetectKind(), c.kind) << c.name;
  }
  EXPECT_EQ(Make("1", "absent")->DetectKind(), 9);
  std::filesystem::create_directory(Path("dir"));
  EXPECT_EQ(Make("1", "dir")->DetectKind(), 5);
  // The same three bytes gave 1 for "short" above; the execute permission adds 256, which makes
  // 257.
  Spit(Path(kProgramName), "abc");
  std::filesystem::permissions(Path(kProgramName), std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(Make("1", kProgramName)->DetectKind(), 257);
}

TEST_F(FileTest, ParentDirectoriesAreMadeAndRemoved) {
  const std::string deep = Path("a/b/c/file");
  // Makes the folders above the last part of the path and leaves that part, "file", alone.
  FileObject::MakeParentDirs(deep, report_);
  EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);
  EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/c")));
  // Gives the climb a place to stop: c and b are empty and go, while a still holds this file and
  // stays.
  Spit(Path("a/keep"), "x");
  FileObject::RemoveEmptyParents(deep);
  EXPECT_FALSE(std::filesystem::exists(Path("a/b")));
  EXPECT_TRUE(std::filesystem::exists(Path("a/keep")));

  Spit(Path("plain"), "x");
  // "plain" is a file, so no folder can be made beneath it, and the error names the folder that
  // failed.
  FileObject::MakeParentDirs(Path("plain/sub/file"), report_);
  EXPECT_EQ(Formatted(report_).rfind(std::string("mkdir: ") + Path("plain/sub") + ": ", 0), 0u)
      << Formatted(report_);
}

TEST_F(FileTest, ScanDirListsEntries) {
  Spit(Path("one"), "");
  Spit(Path("two"), "");
  // The name is a placeholder; the next line points the object at the scratch directory itself.
  auto dir = Make("1", "");
  dir->SetPath(dir_.Path());
  TextArray names = dir->ScanDir(report_);
  // The system lists a folder in no fixed order, so the names are sorted before comparing. A count
  // of two also shows that "." and ".." are left out.
  names.Sort(false);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Get(0)->View(), "one");
  EXPECT_EQ(names.Get(1)->View(), "two");
}

TEST_F(FileTest, RemoveAndTruncateReportOnlyWhenAsked) {
  auto file = Make("1", "f");
  WriteAll(*file, "content");
  file->Truncate(report_);
  EXPECT_EQ(Slurp(Path("f")), "");
  file->Remove(&report_);
  EXPECT_FALSE(std::filesystem::exists(Path("f")));
  EXPECT_TRUE(report_.IsEmpty());
  // The file is already gone, so this removal fails, but without a report the failure is silent.
  // The same call with a report then records it.
  file->Remove(nullptr);
  EXPECT_TRUE(report_.IsEmpty());
  file->Remove(&report_);
  EXPECT_EQ(Formatted(report_).rfind("unlink: ", 0), 0u);
}

TEST_F(FileTest, LockedAppendFileAppends) {
  auto log = Make(FileType::kLockedAppend, "log");
  WriteAll(*log, "one\n");
  // WriteAll opens the file anew, and for this type the second opening must continue at the end
  // instead of replacing the first line.
  WriteAll(*log, "two\n");
  // Written in the system's default translation, which is text on Windows.
#ifdef _WIN32
  EXPECT_EQ(Slurp(Path("log")), "one\r\ntwo\r\n");
#else
  EXPECT_EQ(Slurp(Path("log")), "one\ntwo\n");
#endif
  EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);
}

// The folder "nowhere" does not exist, so both ways of opening fail; opening for write does not
// create missing folders.
TEST_F(FileTest, FailuresNameTheOperationAndPath) {
  auto missing = Make("1", "nowhere/file");
  missing->Open(kFileRead, report_);
  EXPECT_EQ(
      Formatted(report_).rfind(std::string("open for read: ") + Path("nowhere/file") + ": ", 0),
      0u);
  // Leaves the next check to see just the failure of the second Open.
  report_.Clear();
  missing->Open(kFileWrite, report_);
  EXPECT_EQ(
      Formatted(report_).rfind(std::string("open for write: ") + Path("nowhere/file") + ": ", 0),
      0u);
}

TEST_F(FileTest, DestroyingATemporaryRemovesIt) {
  auto temp = Make("1", "temp");
  temp->SetTemporary(true);
  WriteAll(*temp, "x");
  // Closing must not remove the file, or the check after reset() would prove nothing about
  // destruction.
  EXPECT_TRUE(std::filesystem::exists(Path("temp")));
  temp.reset();
  EXPECT_FALSE(std::filesystem::exists(Path("temp")));
}

TEST_F(FileTest, AnInterruptRemovesOpenTemporaryFiles) {
  // The dying child may be a new run of this program (always so on Windows) with a scratch
  // directory of its own; it inherits the current directory, which names the files for both.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  EXPECT_EXIT(
      {
        ErrorReport report;
        auto first = FileObject::Create(FileType::kBinary);
        first->SetPath("a.tmp");
        first->SetTemporary(true);
        first->Open(kFileWrite, report);
        auto second = FileObject::Create(FileType::kText);
        second->SetPath("b.tmp");
        second->SetTemporary(true);
        second->Open(kFileWrite, report);
        if (std::filesystem::exists("a.tmp") && std::filesystem::exists("b.tmp")) {
          // Expected on the child's stderr. It proves that both files existed before the signal;
          // without it, their absence afterwards could simply mean they were never made.
          std::fputs("both open\n", stderr);
        }
        InterruptList::Instance().InstallHandler();
        std::raise(SIGINT);
      },
      ::testing::ExitedWithCode(testing_support::kExitedWithMinusOne), "both open");
  // The current directory belongs to the whole process, so it is put back before later tests run
  // and before the scratch directory goes away.
  std::filesystem::current_path(before);
  EXPECT_FALSE(std::filesystem::exists(Path("a.tmp")));
  EXPECT_FALSE(std::filesystem::exists(Path("b.tmp")));
}

}  // namespace
}  // namespace depot
