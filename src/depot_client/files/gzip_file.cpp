// The gzip kind: a binary file whose contents are stored in gzip form.
#include "depot_client/files/file_kinds.h"
#include "depot_client/support/gzip_stream.h"

namespace depot::file_kinds {

namespace {

class GzipFile final : public FileObject {
 public:
  explicit GzipFile(int type)
      : FileObject(type),
        stream_([this](const char* bytes, int count,
                       ErrorReport& report) { FileObject::Write(bytes, count, report); },
                [this](char* buffer, int size, ErrorReport& report) {
                  return FileObject::Read(buffer, size, report);
                }) {}
  ~GzipFile() override { Finish(); }

  void Open(int mode, ErrorReport& report) override {
    stream_.Reset();
    FileObject::Open(mode, report);
  }

  void Write(const char* bytes, int count, ErrorReport& report) override {
    if (count > 0) stream_.Write(bytes, count, report);
  }

  int Read(char* buffer, int size, ErrorReport& report) override {
    return stream_.Read(buffer, size, report);
  }

  void Close(ErrorReport& report) override {
    if (IsOpen() && mode_ == kFileWrite) stream_.Write(nullptr, 0, report);  // the trailer
    FileObject::Close(report);
  }

 private:
  GzipStream stream_;
};

}  // namespace

std::unique_ptr<FileObject> MakeGzip(int type) { return std::make_unique<GzipFile>(type); }

}  // namespace depot::file_kinds
