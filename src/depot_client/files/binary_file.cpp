// The binary kinds: plain binary files (also symbolic links and resources) and the locked append
// file, which several writers share.
#include "depot_client/files/file_kinds.h"
#include "depot_client/platform/platform.h"

namespace depot::file_kinds {

namespace {

class BinaryFile final : public FileObject {
 public:
  explicit BinaryFile(int type) : FileObject(type) {}
  ~BinaryFile() override { Finish(); }
};

// Opened for reading without mode flags and for appending when writing; each write holds an
// exclusive lock.
class LockedAppendFile final : public FileObject {
 public:
  explicit LockedAppendFile(int type) : FileObject(type) {}
  ~LockedAppendFile() override { Finish(); }

  void Open(int mode, ErrorReport& report) override { OpenDescriptor(mode, true, report); }

  void Write(const char* bytes, int count, ErrorReport& report) override {
    if (!platform::LockFile(descriptor_)) {
      report.AddOsError("lock", path_);
      return;
    }
    FileObject::Write(bytes, count, report);
    if (!platform::UnlockFile(descriptor_)) report.AddOsError("unlock", path_);
  }
};

}  // namespace

std::unique_ptr<FileObject> MakeBinary(int type) { return std::make_unique<BinaryFile>(type); }

std::unique_ptr<FileObject> MakeLockedAppend(int type) {
  return std::make_unique<LockedAppendFile>(type);
}

}  // namespace depot::file_kinds
