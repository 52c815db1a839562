// Local files as the client reads and writes them for the server. A type code, built from the
// server's type text, selects the kind of file: text with line-end translation, binary,
// gzip-compressed, locked append file, or an AppleSingle/AppleDouble pair.
#pragma once

#include <memory>

#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"
#include "depot_client/support/var_array.h"

namespace depot {

// The parts of a type code.
namespace FileType {
inline constexpr int kText = 1;
inline constexpr int kBinary = 2;
inline constexpr int kGzip = 3;
inline constexpr int kLockedAppend = 4;
inline constexpr int kSymbolicLink = 6;
inline constexpr int kResource = 7;
inline constexpr int kSecondText = 12;
inline constexpr int kAppleSingle = 0x201;
inline constexpr int kAppleDouble = 0x202;
inline constexpr int kKindMask = 0x20f;    // bits 0-3 and 9
inline constexpr int kExecutable = 0x100;  // bit 8
inline constexpr int kCompressed = 0x400;  // detected kinds only: already-compressed binary
inline constexpr int kLineEndMask = 0xf000;
inline constexpr int kLineEndLf = 0x1000;
inline constexpr int kLineEndCr = 0x2000;
inline constexpr int kLineEndCrlf = 0x3000;
inline constexpr int kLineEndShared = 0x4000;

constexpr int KindOf(int type) { return type & kKindMask; }
// The two text kinds, 1 and 12, with bit 9 clear.
constexpr bool IsText(int type) { return KindOf(type) == kText || KindOf(type) == kSecondText; }
}  // namespace FileType

// What DetectKind answers besides type codes.
namespace DetectedKind {
inline constexpr int kDirectory = 5;
inline constexpr int kNotRegular = 8;
inline constexpr int kMissing = 9;
inline constexpr int kUnreadable = 10;
inline constexpr int kEmpty = 11;
}  // namespace DetectedKind

// FileObject::Stat flags; 0 when the file cannot be examined.
namespace FileStat {
inline constexpr int kExists = 0x1;
inline constexpr int kWritable = 0x2;
inline constexpr int kDirectory = 0x4;
inline constexpr int kSymbolicLink = 0x8;  // never set: links are followed
inline constexpr int kNotRegular = 0x10;
inline constexpr int kExecutable = 0x20;
inline constexpr int kEmpty = 0x40;
}  // namespace FileStat

enum FileMode : int { kFileRead = 0, kFileWrite = 1 };

class FileObject {
 public:
  static constexpr int kBlockBytes = 4096;
  static constexpr int kMaxLine = 4096;

  // The kind's object for the type code, registered for removal on interrupt when temporary.
  static std::unique_ptr<FileObject> Create(int type);
  // The type code of a server type text; absent or empty is text.
  static int ParseType(TextRef text);

  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;
  virtual ~FileObject();

  virtual void SetPath(TextRef path) { path_.Set(path); }
  // Whether the kind may be replaced through a temporary file.
  virtual bool CanReplaceViaTemp() const { return true; }
  // "-" is standard input for reading and standard output for writing.
  virtual void Open(int mode, ErrorReport& report);
  virtual void Write(const char* bytes, int count, ErrorReport& report);
  // Bytes read; 0 at the end or on failure (with the failure in the report).
  virtual int Read(char* buffer, int size, ErrorReport& report);
  // One line without its "\n", at most 4096 bytes; 0 at the end with nothing read.
  virtual int ReadLine(TextBuffer& output, ErrorReport& report);
  // After writing, applies a set modification time, then the writable flag.
  virtual void Close(ErrorReport& report);
  virtual int Stat();
  // Seconds since 1970, or 0.
  virtual int ModTime();
  virtual void Truncate(ErrorReport& report);
  // Makes the file writable for its owner and removes it; failures reported only with a report.
  virtual void Remove(ErrorReport* report);
  // Replaces the target's file with this one in one step. On failure the target is left as it
  // was and this file is removed; on success the target takes this file's writable flag.
  virtual void RenameTo(FileObject& target, ErrorReport& report);
  // Read, plus write by the flag, plus execute by the type's executable bit, under the creation
  // mask. True on success (a refusal mended by copying counts as success).
  virtual bool SetWritable(bool writable, ErrorReport& report);
  virtual void SetModTime(int seconds, ErrorReport& report);
  virtual void SetTemporary(bool temporary) { temporary_ = temporary; }

  // A fresh name "t<thread>t<counter>.tmp" in TEMP, else TMP, else "."; the file is created
  // exclusively when first opened for writing, moving on to the next counter if taken.
  void MakeTempPath();
  // The same kind of name in the directory of path.
  void MakeTempPathNear(TextRef path);
  // 1 when the contents differ, or when either cannot be read; 0 when identical.
  static int ContentsDiffer(FileObject& a, FileObject& b, ErrorReport& report);
  void CopyTo(FileObject& target, bool writable, ErrorReport& report);
  // MD5 of the contents as read through this object, as 32 upper-case hexadecimal digits.
  void Digest(TextBuffer& output, ErrorReport& report);
  void ReadAll(TextBuffer& output, ErrorReport& report);
  // SetWritable with 1 for "rw", else 0.
  void SetPerms(TextRef text, ErrorReport& report) { SetWritable(text.View() == "rw", report); }
  static void MakeParentDirs(TextRef path, ErrorReport& report);
  static void RemoveEmptyParents(TextRef path);
  int DetectKind();
  TextArray ScanDir(ErrorReport& report);

  const TextBuffer& Path() const { return path_; }
  int Type() const { return type_; }
  bool IsTemporary() const { return temporary_; }
  virtual bool IsOpen() const { return descriptor_ >= 0; }
  int Mode() const { return mode_; }
  void SetWritableFlag(bool writable) { writable_ = writable; }
  bool WritableFlag() const { return writable_; }
  void SetModTimeOnClose(int seconds) { mod_time_ = seconds; }

 protected:
  explicit FileObject(int type);
  // Closes and removes a temporary file; the most derived destructor calls it so that its own
  // Close runs.
  void Finish();
  // Opens the descriptor in the given platform mode; reports "open for read"/"open for write".
  bool OpenDescriptor(int mode, bool append, ErrorReport& report);
  void CloseDescriptor(ErrorReport& report);
  void AfterWriting(ErrorReport& report);
  bool IsStandardStream() const { return path_.View() == "-"; }

  int mode_ = kFileRead;
  bool writable_ = false;
  int mod_time_ = 0;
  TextBuffer path_;
  int type_ = FileType::kText;
  bool temporary_ = false;
  int descriptor_ = -1;

 private:
  static void OnInterrupt(void* data);
  void NextTempName();

  TextBuffer temp_directory_;  // where a fresh temporary name lives; empty when none
  bool finished_ = false;
};

}  // namespace depot
