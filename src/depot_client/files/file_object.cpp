/*
 * Turns type codes into file objects and gives them their shared behaviour: descriptor input and
 * output, permissions, times, temporary names and replacement by rename. An object gets a path, or
 * a temporary one, then is opened, read or written, and closed; closing after a write is what
 * applies the modification time and permissions. The whole-file helpers such as CopyTo, Digest and
 * ContentsDiffer go through the virtual Open, Read, Write and Close, so they see the contents as
 * each kind presents them. Every object is registered with the interrupt list for its whole life,
 * and a temporary one removes its file when destroyed or interrupted.
 */
#include "depot_client/files/file_object.h"

#include <cstdio>
#include <cstring>

#include "depot_client/files/file_kinds.h"
#include "depot_client/files/path_syntax.h"
#include "depot_client/platform/platform.h"
#include "depot_client/support/interrupt_list.h"
#include "depot_client/support/md5.h"

namespace depot {

namespace {

// Module-wide: one more per temporary name made.
int g_temp_counter = 0;

// Tries this many names before giving up on a crowded directory.
constexpr int kTempAttempts = 1000;

// DetectKind judges a file by at most this many leading bytes.
constexpr int kDetectBytes = 1024;

// Permission bits of the permission rule.
constexpr int kReadBits = 0444;
constexpr int kWriteBits = 0222;
constexpr int kExecuteBits = 0111;
constexpr int kOwnerReadWrite = 0600;

// Read-only text gives 0444, and a writable executable gives 0777.
int Permissions(bool writable, int type) {
  return kReadBits | (writable ? kWriteBits : 0) |
         ((type & FileType::kExecutable) ? kExecuteBits : 0);
}

// Copies the file's bytes to a fresh file of the given permissions; false with the failure in
// the report.
bool CopyRaw(const char* from, const char* to, int permissions, ErrorReport& report) {
  const int in = platform::Open(from, platform::OpenMode::kRead);
  if (in < 0) {
    report.AddOsError("open for read", from);
    return false;
  }
  // Fails when the name is taken, which lets SetWritable move on to another name.
  const int out = platform::Open(to, platform::OpenMode::kCreateNew);
  if (out < 0) {
    report.AddOsError("open for write", to);
    platform::Close(in);
    return false;
  }
  char block[FileObject::kBlockBytes];
  bool ok = true;
  for (;;) {
    const int n = platform::Read(in, block, sizeof block);
    if (n < 0) {
      report.AddOsError("read", from);
      ok = false;
      break;
    }
    if (n == 0) break;
    // A short write counts as a failure, since the copy would be incomplete.
    if (platform::Write(out, block, n) != n) {
      report.AddOsError("write", to);
      ok = false;
      break;
    }
  }
  platform::Close(in);
  // Some systems report a failed write only on closing, so the copy is not good until this
  // succeeds. An earlier failure keeps its own message.
  if (!platform::Close(out) && ok) {
    report.AddOsError("close", to);
    ok = false;
  }
  if (ok && !platform::SetPermissions(to, permissions)) {
    report.AddOsError("chmod", to);
    ok = false;
  }
  // Reached only after this function created the file, so somebody else's file under that name is
  // not removed.
  if (!ok) platform::RemoveFile(to);
  return ok;
}

}  // namespace

std::unique_ptr<FileObject> FileObject::Create(int type) {
  // KindOf drops the executable and line-end bits: 0x3101, executable text with CRLF, is masked to
  // 1 and becomes a text file.
  switch (FileType::KindOf(type)) {
    case FileType::kText:
    case FileType::kSecondText:
      return file_kinds::MakeText(type);
    case FileType::kGzip:
      return file_kinds::MakeGzip(type);
    case FileType::kLockedAppend:
      return file_kinds::MakeLockedAppend(type);
    case FileType::kAppleSingle:
    case FileType::kAppleDouble:
      return file_kinds::MakeApplePair(type);
    default:  // binary, and symbolic links and resources handled as binary
      return file_kinds::MakeBinary(type);
  }
}

int FileObject::ParseType(TextRef text) {
  if (text.IsNull() || text.Empty()) return FileType::kText;
  // Characters below ":" count as digits; others as letter digits, "A" being 10.
  auto digit = [](char c) { return c < ':' ? c - '0' : c - 55; };
  // Bit 1 of the first digit asks for execute permission and is masked off for the choice of kind.
  // For "F3", F is 15 and 15 & ~2 is 13, so the kind is 0x202; the execute bit and the second
  // digit then add 0x100 and 0x3000, giving 0x3302.
  const int d = digit(text.text[0]);
  int type;
  switch (d & ~2) {
    case 0:
      type = FileType::kText;
      break;
    case 4:
      type = FileType::kSymbolicLink;
      break;
    case 5:
      type = FileType::kResource;
      break;
    case 8:
      type = FileType::kSecondText;
      break;
    case 9:
      type = FileType::kLineEndLf | FileType::kText;
      break;
    case 12:
      type = FileType::kAppleSingle;
      break;
    case 13:
      type = FileType::kAppleDouble;
      break;
    default:
      type = FileType::kBinary;
      break;
  }
  if (d & 2) type |= FileType::kExecutable;
  if (text.length > 1) {
    const int e = digit(text.text[1]);
    // The digits 1 to 4 land in the line-end field, so 4 becomes 0x4000, kLineEndShared. Other
    // values are ignored.
    if (e >= 1 && e <= 4) type |= e << 12;
  }
  return type;
}

FileObject::FileObject(int type) : type_(type) {
  // Registered whether temporary or not, because the flag may be set later; OnInterrupt looks at
  // it when it runs.
  InterruptList::Instance().Register(&OnInterrupt, this);
}

FileObject::~FileObject() {
  // Comes before unregistering, so the object stays known to the interrupt list until its
  // temporary file is gone.
  Finish();
  InterruptList::Instance().Unregister(this);
}

void FileObject::Finish() {
  // Both the derived and the base destructor call this; only the first call, where the overrides
  // still apply, does the work.
  if (finished_) return;
  finished_ = true;
  if (IsOpen()) {
    // A destructor has nobody to report to, so a failed close is dropped here. Callers who need to
    // know must call Close themselves.
    ErrorReport ignored;
    Close(ignored);
  }
  if (temporary_) Remove(nullptr);
}

void FileObject::OnInterrupt(void* data) {
  auto* file = static_cast<FileObject*>(data);
  if (!file->temporary_) return;
  // Works on the descriptor directly and not through Close, so no pending output is completed. The
  // standard streams are left open.
  if (file->descriptor_ > platform::kStandardError) platform::Close(file->descriptor_);
  file->descriptor_ = -1;
  if (!file->path_.Empty()) platform::RemoveFile(file->path_.Text());
}

bool FileObject::OpenDescriptor(int mode, bool append, ErrorReport& report) {
  mode_ = mode;
  if (IsStandardStream()) {
    // Later writes bypass stdio, so text still in its buffer would otherwise come out after them.
    if (mode == kFileWrite) std::fflush(stdout);
    descriptor_ = mode == kFileWrite ? platform::kStandardOutput : platform::kStandardInput;
    return true;
  }
  if (mode == kFileRead) {
    descriptor_ = platform::Open(
        path_.Text(), append ? platform::OpenMode::kReadDefault : platform::OpenMode::kRead);
    if (descriptor_ < 0) report.AddOsError("open for read", path_);
    return descriptor_ >= 0;
  }
  if (append) {
    descriptor_ = platform::Open(path_.Text(), platform::OpenMode::kAppend);
  } else if (!temp_directory_.Empty()) {
    // A fresh temporary name: never take over a file that is there already.
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
      descriptor_ = platform::Open(path_.Text(), platform::OpenMode::kCreateNew);
      if (descriptor_ >= 0) break;
      platform::FileStatus status;
      // An existing file under this name means it was taken, and the next name is tried. If
      // nothing is there, creation failed for a reason that another name would not cure.
      if (!platform::GetFileStatus(path_.Text(), status)) break;  // failed for another reason
      NextTempName();
    }
    // The name is now ours. Clearing the directory makes a later open for writing reuse this file
    // instead of creating a new one.
    if (descriptor_ >= 0) temp_directory_.Clear();
  } else {
    descriptor_ = platform::Open(path_.Text(), platform::OpenMode::kWrite);
  }
  if (descriptor_ < 0) report.AddOsError("open for write", path_);
  return descriptor_ >= 0;
}

void FileObject::Open(int mode, ErrorReport& report) { OpenDescriptor(mode, false, report); }

void FileObject::Write(const char* bytes, int count, ErrorReport& report) {
  if (count <= 0) return;
  if (platform::Write(descriptor_, bytes, count) != count) report.AddOsError("write", path_);
}

int FileObject::Read(char* buffer, int size, ErrorReport& report) {
  const int n = platform::Read(descriptor_, buffer, size);
  if (n < 0) {
    report.AddOsError("read", path_);
    return 0;
  }
  return n;
}

// Reads byte by byte through the virtual Read, so a kind's translation applies. The "\n" counts as
// taken, which tells an empty line from the end: "a\n\nb" yields "a", "", "b" and then 0. A longer
// line is handed out in pieces.
int FileObject::ReadLine(TextBuffer& output, ErrorReport& report) {
  output.Clear();
  int taken = 0;
  char c = 0;
  while (taken < kMaxLine && Read(&c, 1, report) == 1) {
    ++taken;
    if (c == '\n') return 1;
    output.AppendChar(c);
  }
  return taken > 0 ? 1 : 0;
}

void FileObject::CloseDescriptor(ErrorReport& report) {
  if (descriptor_ < 0) return;
  const int descriptor = descriptor_;
  // Cleared before closing, so the object counts as closed even when the close fails, and the
  // descriptor is not closed twice.
  descriptor_ = -1;
  // The process's own streams are only let go, not closed.
  if (descriptor == platform::kStandardInput || descriptor == platform::kStandardOutput) {
    if (descriptor == platform::kStandardOutput) std::fflush(stdout);
    return;
  }
  if (!platform::Close(descriptor)) report.AddOsError("close", path_);
}

void FileObject::AfterWriting(ErrorReport& report) {
  if (mode_ != kFileWrite || IsStandardStream()) return;
  // Set after the descriptor is closed, since a later write would move the time again, and before
  // the permissions, since some systems refuse to change the time of a read-only file. A mod_time_
  // of 0 means none was given.
  if (mod_time_ != 0) SetModTime(mod_time_, report);
  SetWritable(writable_, report);
}

void FileObject::Close(ErrorReport& report) {
  if (!IsOpen()) return;
  CloseDescriptor(report);
  AfterWriting(report);
}

int FileObject::Stat() {
  platform::FileStatus status;
  if (!platform::GetFileStatus(path_.Text(), status)) return 0;
  // A writable, empty regular file gives 0x1 | 0x2 | 0x40 = 0x43.
  int flags = FileStat::kExists;
  if (status.writable) flags |= FileStat::kWritable;
  if (status.directory) flags |= FileStat::kDirectory;
  if (!status.regular) flags |= FileStat::kNotRegular;
  if (status.executable) flags |= FileStat::kExecutable;
  if (status.size == 0) flags |= FileStat::kEmpty;
  return flags;
}

int FileObject::ModTime() {
  // File times pass unchanged: the system's seconds are already UTC on both sides.
  platform::FileStatus status;
  if (!platform::GetFileStatus(path_.Text(), status)) return 0;
  return static_cast<int>(status.modified);
}

void FileObject::SetModTime(int seconds, ErrorReport& report) {
  if (!platform::SetFileTime(path_.Text(), seconds)) report.AddOsError("utime", path_);
}

void FileObject::Truncate(ErrorReport& report) {
  // Opening for write already empties the file, so closing it at once completes the job.
  const int descriptor = platform::Open(path_.Text(), platform::OpenMode::kWrite);
  if (descriptor < 0 || !platform::Close(descriptor)) report.AddOsError("truncate", path_);
}

void FileObject::Remove(ErrorReport* report) {
  platform::SetPermissions(path_.Text(), kOwnerReadWrite);
  if (path_.Empty()) return;
  if (!platform::RemoveFile(path_.Text()) && report) report->AddOsError("unlink", path_);
}

bool FileObject::SetWritable(bool writable, ErrorReport& report) {
  const int permissions = Permissions(writable, type_);
  if (platform::SetPermissions(path_.Text(), permissions)) return true;
  // Refused (a file of someone else's in a folder of ours): a copy of our own with the wanted
  // permissions replaces it. Tried once, with raw bytes; only its own "chmod" message is
  // dropped when it works.
  const ErrorReport before(report);
  report.AddOsError("chmod", path_);
  FileObject copy(type_);
  // The copy goes in the same directory, so that putting it in place is a rename within one file
  // system.
  copy.MakeTempPathNear(path_);
  ErrorReport attempt;
  bool replaced = false;
  for (int i = 0; i < kTempAttempts && !replaced; ++i) {
    attempt.Clear();
    // The copy gets its permissions before it replaces the file, so the path never shows the new
    // file with the wrong ones.
    if (CopyRaw(path_.Text(), copy.path_.Text(), permissions, attempt)) {
      replaced = platform::ReplaceFile(copy.path_.Text(), path_.Text());
      if (!replaced) {
        attempt.AddOsError("rename", path_);
        platform::RemoveFile(copy.path_.Text());
        // The copy itself worked, so another temporary name would not help.
        break;
      }
    } else {
      platform::FileStatus status;
      if (!platform::GetFileStatus(copy.path_.Text(), status)) break;  // not a name clash
      copy.NextTempName();
    }
  }
  if (replaced) {
    // Takes back the "chmod" message added above while keeping what the caller's report held
    // before.
    report.CopyFrom(before);
    return true;
  }
  // The report keeps only the "chmod" message; what the copy gathered in attempt is dropped.
  return false;
}

void FileObject::RenameTo(FileObject& target, ErrorReport& report) {
  if (!SetWritable(true, report)) return;
  // Some systems refuse to replace a read-only file: make it writable first, and put its
  // permissions back when the replacement fails.
  platform::FileStatus status;
  const bool target_read_only =
      platform::GetFileStatus(target.path_.Text(), status) && !status.writable && !status.directory;
  if (target_read_only) platform::SetPermissions(target.path_.Text(), Permissions(true, type_));
  if (!platform::ReplaceFile(path_.Text(), target.path_.Text())) {
    report.AddOsError("rename", target.path_);
    if (target_read_only) {
      // type_ describes this file, not the target, so the target's own execute permission is taken
      // from the status read before the change.
      platform::SetPermissions(target.path_.Text(),
                               Permissions(false, type_) | (status.executable ? kExecuteBits : 0));
    }
    Remove(nullptr);
    return;
  }
  // This file was made writable for the rename, so its real flag is applied only now, at the new
  // path.
  target.writable_ = writable_;
  target.SetWritable(writable_, report);
}

// Thread 12 with the counter at 0 gives "t12t0.tmp". The counter is not reset, so a retry gets a
// different name.
void FileObject::NextTempName() {
  TextBuffer name("t");
  name.AppendNumber(static_cast<int>(platform::ThreadId()));
  name.AppendChar('t');
  name.AppendNumber(g_temp_counter++);
  name.AppendText(".tmp");
  std::unique_ptr<PathSyntax> syntax = PathSyntax::CreateLocal();
  syntax->SetLocal(temp_directory_, name);
  path_.Set(syntax->Path());
}

void FileObject::MakeTempPath() {
  temp_directory_.Clear();
  // A non-empty temp_directory_ is also the sign for OpenDescriptor to create the file
  // exclusively.
  platform::TempDirectory(temp_directory_);
  NextTempName();
}

void FileObject::MakeTempPathNear(TextRef path) {
  std::unique_ptr<PathSyntax> syntax = PathSyntax::CreateLocal();
  syntax->Set(path);
  if (!syntax->ToParent(nullptr)) syntax->Set(path);  // already a root: the name goes inside
  // An empty parent path becomes ".", because an empty temp_directory_ would mean that no
  // temporary name is pending.
  temp_directory_.Set(syntax->Path().Empty() ? TextRef(".") : TextRef(syntax->Path()));
  NextTempName();
}

int FileObject::ContentsDiffer(FileObject& a, FileObject& b, ErrorReport& report) {
  // A comparison that cannot be made counts as a difference: "identical" lets one file replace
  // the other.
  ErrorReport local;
  a.Open(kFileRead, local);
  if (local.IsEmpty()) b.Open(kFileRead, local);
  int differ = local.IsEmpty() ? 0 : 1;
  char block_a[kBlockBytes];
  char block_b[kBlockBytes];
  while (!differ) {
    const int na = a.Read(block_a, kBlockBytes, local);
    int nb = 0;
    // If a gives 4096 bytes and b only 4000, b is asked for the remaining 96. When b ends early,
    // nb stays below na and the files differ.
    while (nb < na) {  // a short read of one side is topped up so that the blocks line up
      const int n = b.Read(block_b + nb, na - nb, local);
      if (n <= 0) break;
      nb += n;
    }
    if (!local.IsEmpty() || na != nb ||
        std::memcmp(block_a, block_b, static_cast<std::size_t>(na)) != 0) {
      differ = 1;
    } else if (na == 0) {
      // With a at its end, na is 0 and the loop above did not read b at all. One more byte from b
      // shows whether it is longer.
      char extra = 0;
      differ = b.Read(&extra, 1, local) != 0 || !local.IsEmpty() ? 1 : 0;
      break;
    }
  }
  a.Close(local);
  b.Close(local);
  report.AppendFrom(local);
  return differ;
}

void FileObject::CopyTo(FileObject& target, bool writable, ErrorReport& report) {
  // A report of its own, so that messages the caller already holds do not stop the copy.
  ErrorReport local;
  Open(kFileRead, local);
  if (!IsOpen()) {
    report.AppendFrom(local);
    return;
  }
  // Set before opening, because the target's Close turns the flag into permissions.
  target.writable_ = writable;
  target.Open(kFileWrite, local);
  char block[kBlockBytes];
  while (target.IsOpen() && local.IsEmpty()) {
    const int n = Read(block, kBlockBytes, local);
    if (n <= 0) break;
    target.Write(block, n, local);
  }
  Close(local);
  target.Close(local);
  report.AppendFrom(local);
}

// A failed open leaves output untouched. After a failed read it still receives the digest of the
// bytes read so far, so the report decides whether the digest counts.
void FileObject::Digest(TextBuffer& output, ErrorReport& report) {
  Open(kFileRead, report);
  if (!IsOpen()) return;
  Md5 md5;
  char block[kBlockBytes];
  for (int n; (n = Read(block, kBlockBytes, report)) > 0;)
    md5.Update(block, static_cast<std::size_t>(n));
  Close(report);
  md5.FinalHex(output);
}

void FileObject::ReadAll(TextBuffer& output, ErrorReport& report) {
  Open(kFileRead, report);
  if (!IsOpen()) return;
  for (;;) {
    // Appends to what output already holds. With 10 bytes there and 100 read, the length grows to
    // 4106 and is cut back to 110; the last read, of 0 bytes, removes its whole block.
    char* at = output.Grow(kBlockBytes);
    const int n = Read(at, kBlockBytes, report);
    output.SetLength(output.Length() - kBlockBytes + (n > 0 ? n : 0));
    if (n <= 0) break;
  }
  Close(report);
}

void FileObject::MakeParentDirs(TextRef path, ErrorReport& report) {
  std::unique_ptr<PathSyntax> syntax = PathSyntax::CreateLocal();
  syntax->Set(path);
  std::vector<TextBuffer> missing;  // innermost first
  // The last part of path is taken as a file name and not created. For "a/b/c.txt" with neither
  // directory present the list is "a/b", "a", and it is walked backwards so that each directory
  // finds its parent.
  while (syntax->ToParent(nullptr) && !syntax->Path().Empty()) {
    platform::FileStatus status;
    if (platform::GetFileStatus(syntax->Text(), status)) break;
    missing.push_back(syntax->Path());
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (platform::MakeDirectory(it->Text())) continue;
    platform::FileStatus status;
    // Another process may have made the directory in the meantime; only a name that is still no
    // directory is a failure.
    if (!platform::GetFileStatus(it->Text(), status) || !status.directory) {
      report.AddOsError("mkdir", *it);
      return;
    }
  }
}

void FileObject::RemoveEmptyParents(TextRef path) {
  std::unique_ptr<PathSyntax> syntax = PathSyntax::CreateLocal();
  syntax->Set(path);
  // Climbs until a directory cannot be removed, normally because it still holds something.
  while (syntax->ToParent(nullptr) && !syntax->Path().Empty() &&
         platform::RemoveDirectory(syntax->Text())) {
  }
}

int FileObject::DetectKind() {
  const int flags = Stat();
  if (flags & FileStat::kSymbolicLink) return FileType::kSymbolicLink;
  if (!(flags & FileStat::kExists)) return DetectedKind::kMissing;
  if (flags & FileStat::kDirectory) return DetectedKind::kDirectory;
  if (flags & FileStat::kNotRegular) return DetectedKind::kNotRegular;
  if (flags & FileStat::kEmpty) return DetectedKind::kEmpty;
  const int descriptor = platform::Open(path_.Text(), platform::OpenMode::kRead);
  if (descriptor < 0) return DetectedKind::kUnreadable;
  unsigned char bytes[kDetectBytes];
  int length = 0;
  // Reads may come up short, so they are gathered until the buffer is full or the file ends.
  for (int n; length < kDetectBytes &&
              (n = platform::Read(descriptor, bytes + length, kDetectBytes - length)) > 0;) {
    length += n;
  }
  platform::Close(descriptor);
  if (length == 0) return DetectedKind::kEmpty;
  const bool executable = (flags & FileStat::kExecutable) != 0;
  bool text = true;
  for (int i = 0; i < length && text; ++i) {
    const unsigned char c = bytes[i];
    // Bytes from 128 up are not control characters, so UTF-8 text passes as text. One control byte
    // other than white space makes the file binary.
    const bool control = c < 32 || c == 127;
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    text = !control || space;
  }
  const auto starts = [&](std::initializer_list<unsigned char> prefix) {
    return length >= static_cast<int>(prefix.size()) &&
           std::memcmp(bytes, prefix.begin(), prefix.size()) == 0;
  };
  // The start of a PDF can be entirely printable, so its prefix overrides the text result.
  if (text && (length < 5 || !starts({'%', 'P', 'D', 'F', '-'}))) {
    return executable ? FileType::kText | FileType::kExecutable : FileType::kText;
  }
  if (executable || length < 5) {
    return executable ? FileType::kBinary | FileType::kExecutable : FileType::kBinary;
  }
  // Tried only after the text test, so plain text that begins with "GIF" stays text. A match gives
  // 0x402.
  if (starts({'G', 'I', 'F'}) || starts({0xff, 0xd8, 0xff, 0xee}) ||
      starts({0xff, 0xd8, 0xff, 0xe0}) || starts({0x1f, 0x8b}) || starts({0xff, 0x1f}) ||
      starts({0x1f, 0x9d})) {
    return FileType::kBinary | FileType::kCompressed;
  }
  return FileType::kBinary;
}

TextArray FileObject::ScanDir(ErrorReport& report) {
  TextArray names;
  std::vector<std::string> entries;
  if (!platform::ListDirectory(path_.Text(), entries)) {
    report.AddOsError("open for read", path_);
    // Looks the same as an empty directory, so callers must check the report.
    return names;
  }
  for (const auto& entry : entries) names.Add().Set(entry);
  return names;
}

}  // namespace depot
