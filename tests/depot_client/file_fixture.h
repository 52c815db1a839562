// What tests of local files share: a scratch directory and whole-file reads and writes.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "depot_client/files/file_object.h"
#include "tests/depot_client/temp_dir.h"

namespace depot::testing_support {

// Reads in binary mode, so carriage returns show up as stored. A file that cannot be opened gives
// an empty string.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before the caller goes on.
inline void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Formatted(const ErrorReport& report) {
  TextBuffer out;
  report.FormatAll(out);
  return std::string(out.View());
}

class FileTest : public ::testing::Test {
 protected:
  std::unique_ptr<FileObject> Make(int type, const std::string& name) {
    auto file = FileObject::Create(type);
    file->SetPath(dir_.File(name));
    return file;
  }
  std::unique_ptr<FileObject> Make(const char* type_text, const std::string& name) {
    return Make(FileObject::ParseType(type_text), name);
  }
  // Failures are gathered in report_ and not asserted here; a test that cares checks report_
  // itself. Close also applies permissions and times.
  void WriteAll(FileObject& file, const std::string& bytes) {
    file.Open(kFileWrite, report_);
    file.Write(bytes.data(), static_cast<int>(bytes.size()), report_);
    file.Close(report_);
  }
  // Needs no Open beforehand, and returns the text after line-end translation.
  std::string ReadAll(FileObject& file) {
    TextBuffer out;
    file.ReadAll(out, report_);
    return std::string(out.View());
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }

  TempDir dir_;
  ErrorReport report_;
};

}  // namespace depot::testing_support
