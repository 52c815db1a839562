// The AppleSingle/AppleDouble pair: a data file at the path and a header file "%" + name beside
// it. Read, the pair is one AppleSingle stream; written, a stream's data fork goes to the data
// file and every other entry to the header file in AppleDouble form.
#include <algorithm>

#include "depot_client/files/file_kinds.h"
#include "depot_client/files/path_syntax.h"
#include "depot_client/support/apple_stream.h"

namespace depot::file_kinds {

namespace {

// Writes the data fork into the data file.
class DataForkHandler final : public AppleEntryHandler {
 public:
  explicit DataForkHandler(FileObject& data) : data_(data) {}
  bool Accepts(int id) override { return id == kAppleDataFork; }
  void Begin(int /*id*/, ErrorReport& /*report*/) override {}
  void WriteEntry(const char* bytes, int count, ErrorReport& report) override {
    data_.Write(bytes, count, report);
  }
  void End(ErrorReport& /*report*/) override {}

 private:
  FileObject& data_;
};

// The pair owns two binary files and one stream converter in each direction. For writing, Write
// feeds parser_, which sends the data fork straight to data_ and leaves the other entries in
// builder_ until Close puts them in the header file. For reading, Open loads both files into
// builder_, and Read only drains it.
class ApplePairFile final : public FileObject {
 public:
  explicit ApplePairFile(int type)
      : FileObject(type),
        data_(FileObject::Create(FileType::kBinary)),
        header_(FileObject::Create(FileType::kBinary)),
        data_handler_(*data_) {
    parser_.AddHandler(&data_handler_);  // the data fork first; the builder takes the rest
    parser_.AddHandler(&builder_);
  }
  // Called while both halves still exist, so the virtual Close and Remove reach this class and a
  // temporary pair loses both its files.
  ~ApplePairFile() override { Finish(); }

  // The pair never sets the base's descriptor_, so open_ has to stand in for it.
  bool IsOpen() const override { return open_; }

  // For "dir/pic" the header file becomes "dir/%pic".
  void SetPath(TextRef path) override {
    FileObject::SetPath(path);
    data_->SetPath(path);
    std::unique_ptr<PathSyntax> syntax = PathSyntax::CreateLocal();
    syntax->Set(path);
    TextBuffer name;
    // With no parent to strip, the whole path serves as the name.
    if (!syntax->ToParent(&name)) name.Set(path);
    TextBuffer header_name("%");
    header_name.AppendBuffer(name);
    syntax->SetLocal(syntax->Path(), header_name);
    header_->SetPath(syntax->Path());
  }

  // Each half is registered for interrupts on its own and removes its file only when its own flag
  // is set.
  void SetTemporary(bool temporary) override {
    FileObject::SetTemporary(temporary);
    data_->SetTemporary(temporary);
    header_->SetTemporary(temporary);
  }

  void Open(int mode, ErrorReport& report) override {
    mode_ = mode;
    parser_.Reset();
    builder_.Reset();
    if (mode == kFileWrite) {
      data_->SetWritableFlag(writable_);
      data_->Open(kFileWrite, report);
      open_ = data_->IsOpen();
      return;
    }
    // No file stays open after reading: both are loaded and closed below.
    open_ = true;
    ErrorReport local;
    // A missing header is no error; the data file alone then makes up the stream.
    if (header_->Stat() & FileStat::kExists) {
      // A parser of its own, because parser_ would pass a data fork on to the data file instead of
      // builder_.
      AppleStreamParser header_parser;
      header_parser.AddHandler(&builder_);
      header_->Open(kFileRead, local);
      char block[kBlockBytes];
      for (int n; header_->IsOpen() && (n = header_->Read(block, kBlockBytes, local)) > 0;) {
        header_parser.Feed(block, n, local);
      }
      header_parser.Finish(local);
      header_->Close(local);
      if (!local.IsEmpty()) {
        report.AppendFrom(local);
        report.AddSeverityMessage(kSeverityFailed, "Unable to read AppleDouble Header.");
        return;
      }
    }
    // A header file that carries a data fork itself supplies the contents, and the data file is
    // not read.
    if (!builder_.HasDataFork()) {
      builder_.Begin(kAppleDataFork, local);
      data_->Open(kFileRead, local);
      char block[kBlockBytes];
      for (int n; data_->IsOpen() && (n = data_->Read(block, kBlockBytes, local)) > 0;) {
        builder_.WriteEntry(block, n, local);
      }
      data_->Close(local);
      builder_.End(local);
      if (!local.IsEmpty()) {
        report.AppendFrom(local);
        report.AddSeverityMessage(kSeverityFailed, "Unable to read AppleDouble Data.");
      }
    }
  }

  void Write(const char* bytes, int count, ErrorReport& report) override {
    parser_.Feed(bytes, count, report);
  }

  int Read(char* buffer, int size, ErrorReport& report) override {
    return open_ ? builder_.Read(buffer, size, report) : 0;
  }

  void Close(ErrorReport& report) override {
    if (!open_) return;
    open_ = false;
    if (mode_ != kFileWrite) return;
    // Finished before data_ closes, so anything the parser still delivers finds the file open.
    parser_.Finish(report);
    // The halves apply the time and the writable flag in their own Close; the pair never calls
    // AfterWriting.
    data_->SetModTimeOnClose(mod_time_);
    data_->Close(report);
    header_->SetWritableFlag(writable_);
    header_->SetModTimeOnClose(mod_time_);
    header_->Open(kFileWrite, report);
    if (!header_->IsOpen()) {
      report.AddSeverityMessage(kSeverityFailed, "Unable to write AppleDouble Header.");
      return;
    }
    char block[kBlockBytes];
    for (int n; (n = builder_.Read(block, kBlockBytes, report)) > 0;) {
      header_->Write(block, n, report);
    }
    header_->Close(report);
  }

  // A flag is set when either half has it: a writable data file (0x3) with a read-only header
  // (0x1) gives 0x3.
  int Stat() override { return data_->Stat() | header_->Stat(); }
  // A missing half reports 0, so the existing one decides.
  int ModTime() override { return std::max(data_->ModTime(), header_->ModTime()); }

  void Truncate(ErrorReport& report) override {
    data_->Truncate(report);
    if (HeaderExists()) header_->Truncate(report);
  }

  void Remove(ErrorReport* report) override {
    data_->Remove(report);
    if (HeaderExists()) header_->Remove(report);
  }

  void RenameTo(FileObject& target, ErrorReport& report) override {
    auto* pair = dynamic_cast<ApplePairFile*>(&target);
    // A target of another kind has no header half, so only the data file moves onto it.
    if (!pair) {
      data_->RenameTo(target, report);
      return;
    }
    // Each half's RenameTo gives its own flag to its target, so both need the pair's flag first.
    data_->SetWritableFlag(writable_);
    header_->SetWritableFlag(writable_);
    data_->RenameTo(*pair->data_, report);
    if (HeaderExists()) header_->RenameTo(*pair->header_, report);
    pair->writable_ = writable_;
  }

  bool SetWritable(bool writable, ErrorReport& report) override {
    bool ok = data_->SetWritable(writable, report);
    // The call stands before "&& ok" so that the header is changed even when the data file failed.
    if (HeaderExists()) ok = header_->SetWritable(writable, report) && ok;
    return ok;
  }

  void SetModTime(int seconds, ErrorReport& report) override {
    data_->SetModTime(seconds, report);
    if (HeaderExists()) header_->SetModTime(seconds, report);
  }

 private:
  // A pair without a header is normal, so operations on existing files ask here first and do not
  // report the missing half.
  bool HeaderExists() { return (header_->Stat() & FileStat::kExists) != 0; }

  // Must stay declared before data_handler_, which is built from *data_; members are initialised
  // in declaration order.
  std::unique_ptr<FileObject> data_;
  std::unique_ptr<FileObject> header_;
  DataForkHandler data_handler_;
  AppleStreamParser parser_;
  AppleStreamBuilder builder_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<FileObject> MakeApplePair(int type) {
  return std::make_unique<ApplePairFile>(type);
}

}  // namespace depot::file_kinds
