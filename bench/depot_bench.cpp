// The depot client's diff and file digest against the system's own programs on the same files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_names.h"
#include "bench/child_process.h"
#include "bench/scratch_folder.h"
#include "depot_client/diff/diff_engine.h"
#include "depot_client/files/file_object.h"

namespace bench {
namespace {

constexpr int kDiffFoundChanges = 1;  // the exit status of a diff that found differences

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void OurDiff(const std::string& output) {
  depot::ErrorReport report;
  depot::DiffEngine engine;
  engine.LoadFiles(DiffOldFile().c_str(), DiffNewFile().c_str(), "", report);
  // As the client shows a diff: on a stream, its header lines ending in "\n" alone.
  std::FILE* stream = std::fopen(output.c_str(), "wb");
  if (!stream) return;
  engine.SetOutputStream(stream);
  engine.WriteDiff("");
  engine.CloseOutput(report);
  std::fclose(stream);
}

void DiffOurs(benchmark::State& state) {
  const std::string output = ScratchPath("ours.diff");
  for (auto _ : state) OurDiff(output);
  // Both write the normal form; on these files the two agree line for line.
  std::string theirs = ScratchPath("check.diff");
  RunProgram({"diff", DiffOldFile(), DiffNewFile()}, theirs);
  state.SetLabel(ReadWhole(output) == ReadWhole(theirs) ? "same output as diff"
                                                        : "OUTPUT DIFFERS FROM diff");
}

void DiffTheirs(benchmark::State& state) {
  const std::string output = ScratchPath("theirs.diff");
  for (auto _ : state) {
    if (RunProgram({"diff", DiffOldFile(), DiffNewFile()}, output) != kDiffFoundChanges) {
      state.SkipWithError("diff did not run");
      break;
    }
  }
}

void Md5Ours(benchmark::State& state) {
  depot::TextBuffer digest;
  for (auto _ : state) {
    depot::ErrorReport report;
    auto file = depot::FileObject::Create(depot::FileType::kBinary);
    file->SetPath(BigFile().c_str());
    digest.Clear();
    file->Digest(digest, report);
    benchmark::DoNotOptimize(digest.Text());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(256) * 1024 * 1024);
}

void Md5Theirs(benchmark::State& state) {
  const std::string output = ScratchPath("md5sum.out");
  for (auto _ : state) {
    if (RunProgram({"md5sum", BigFile()}, output) != 0) {
      state.SkipWithError("md5sum did not run");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(256) * 1024 * 1024);
}

// The inputs are made before either side is timed.
const bool kRegistered = [] {
  using namespace bench_names;
  auto setup = [](const benchmark::State&) {
    DiffNewFile();
    BigFile();
  };
  RegisterWallClock(kDiffOurs, DiffOurs, setup);
  RegisterWallClock(kDiffTheirs, DiffTheirs, setup);
  RegisterWallClock(kMd5Ours, Md5Ours, setup);
  RegisterWallClock(kMd5Theirs, Md5Theirs, setup);
  return true;
}();

}  // namespace
}  // namespace bench
