// The built-in diff: compares two local files by lines (or words) and writes their differences
// in the normal, context, unified, RCS, marked-up or summary form.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "depot_client/diff/diff_sequence.h"
#include "depot_client/support/error_report.h"

namespace depot {

// A run of common elements: A[a_start, a_end) equals B[b_start, b_end).
struct DiffRun {
  int a_start = 0;
  int a_end = 0;
  int b_start = 0;
  int b_end = 0;
};

class DiffEngine {
 public:
  DiffEngine() = default;
  DiffEngine(const DiffEngine&) = delete;
  DiffEngine& operator=(const DiffEngine&) = delete;
  ~DiffEngine();

  // Words when the flags begin with "h", else lines; reads both files and compares them.
  void LoadFiles(const char* path_a, const char* path_b, const char* flags, ErrorReport& report);
  void OpenOutputFile(const char* path, ErrorReport& report);
  // Writes to a stream already open, with "\r\n" in the files written as "\n".
  void SetOutputStream(std::FILE* stream);
  // The form by the first flag: "c"/"C" context, "h"/"H" marked-up, "u"/"U" unified, "n" RCS,
  // "s" summary, else normal; digits after c or u give the context lines (3 when absent or 0).
  void WriteDiff(const char* flags);
  void CloseOutput(ErrorReport& report);

  const std::vector<DiffRun>& Runs() const { return runs_; }

 private:
  struct Gap;
  void Analyse();
  void Normalise();
  void WriteNormal();
  void WriteRcs();
  void WriteContext(int context);
  void WriteContextSide(bool old_side, std::size_t first, std::size_t last, int from, int to);
  void WriteUnified(int context);
  void WriteMarkedUp();
  void WriteSummary();
  // Hunks of context and unified output: first and last gap index of each.
  std::vector<std::pair<std::size_t, std::size_t>> Hunks(int context) const;

  void Put(std::string_view text);
  void PutLineEnd() { Put(line_end_); }
  // Elements [first, last) of a sequence, each after the prefix (none: the bytes as they are).
  void PutElements(DiffSequence& sequence, int first, int last, const char* prefix);

  DiffSequence a_;
  DiffSequence b_;
  std::vector<DiffRun> runs_;
  std::FILE* output_ = nullptr;
  bool own_output_ = false;
  bool translate_ = false;         // "\r\n" written as "\n"
  const char* line_end_ = "\r\n";  // after headers
  std::string scratch_;
  std::string next_;  // the element after a range, when its first byte matters
};

}  // namespace depot
