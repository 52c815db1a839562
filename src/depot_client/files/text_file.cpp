// The text kinds: 4096-byte buffers in each direction with line-end translation.
#include <cstring>

#include "depot_client/files/file_kinds.h"

namespace depot::file_kinds {

namespace {

enum class LineEnd { kLf, kCr, kCrlf, kShared };

LineEnd LineEndOf(int type) {
  switch (type & FileType::kLineEndMask) {
    case FileType::kLineEndLf:
      return LineEnd::kLf;
    case FileType::kLineEndCr:
      return LineEnd::kCr;
    case FileType::kLineEndShared:
      return LineEnd::kShared;
    default:
      return LineEnd::kCrlf;
  }
}

class TextFile final : public FileObject {
 public:
  explicit TextFile(int type) : FileObject(type), line_end_(LineEndOf(type)) {}
  ~TextFile() override { Finish(); }

  void Open(int mode, ErrorReport& report) override {
    fill_ = 0;
    position_ = 0;
    at_end_ = false;
    FileObject::Open(mode, report);
  }

  void Write(const char* bytes, int count, ErrorReport& report) override {
    for (int i = 0; i < count; ++i) {
      if (fill_ + 2 > kBlockBytes) Flush(report);
      const char c = bytes[i];
      if (c != '\n') {
        buffer_[fill_++] = c;
      } else if (line_end_ == LineEnd::kCr) {
        buffer_[fill_++] = '\r';
      } else if (line_end_ == LineEnd::kCrlf) {
        buffer_[fill_++] = '\r';
        buffer_[fill_++] = '\n';
      } else {
        buffer_[fill_++] = '\n';
      }
    }
  }

  int Read(char* out, int size, ErrorReport& report) override {
    int n = 0;
    while (n < size) {
      if (position_ == fill_ && !Refill(0, report)) break;
      char c = buffer_[position_];
      if (c == '\r' && (line_end_ == LineEnd::kCrlf || line_end_ == LineEnd::kShared)) {
        // The line feed that joins this carriage return may be in the next block.
        if (position_ + 1 == fill_) {
          buffer_[0] = '\r';
          position_ = 0;
          fill_ = 1;
          Refill(1, report);
        }
        if (position_ + 1 < fill_ && buffer_[position_ + 1] == '\n') {
          out[n++] = '\n';
          position_ += 2;
          continue;
        }
      } else if (c == '\r' && line_end_ == LineEnd::kCr) {
        c = '\n';
      }
      out[n++] = c;
      ++position_;
    }
    return n;
  }

  void Close(ErrorReport& report) override {
    if (IsOpen() && mode_ == kFileWrite) Flush(report);
    FileObject::Close(report);
  }

 private:
  // Reads more bytes after the first keep ones; false when nothing more came.
  bool Refill(int keep, ErrorReport& report) {
    if (at_end_) return false;
    if (keep == 0) {
      position_ = 0;
      fill_ = 0;
    }
    const int n = FileObject::Read(buffer_ + keep, kBlockBytes - keep, report);
    if (n <= 0) {
      at_end_ = true;
      return false;
    }
    fill_ = keep + n;
    return true;
  }

  void Flush(ErrorReport& report) {
    if (fill_ > 0) FileObject::Write(buffer_, fill_, report);
    fill_ = 0;
  }

  LineEnd line_end_;
  char buffer_[kBlockBytes] = {};
  int fill_ = 0;      // bytes in the buffer
  int position_ = 0;  // next byte to read
  bool at_end_ = false;
};

}  // namespace

std::unique_ptr<FileObject> MakeText(int type) { return std::make_unique<TextFile>(type); }

}  // namespace depot::file_kinds
