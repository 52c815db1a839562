// Runs every benchmark, then prints one line for each ratio, "name ratio", from the two sides'
// times in this run. Each side's time is its best repetition, per iteration; the ratio is ours
// against the other side (lower is better).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_names.h"

namespace {

// The console report as usual, and each benchmark's best time per iteration in seconds.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  using benchmark::ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      double seconds = run.real_accumulated_time / double(run.iterations);
      auto [at, fresh] = best_.try_emplace(run.run_name.function_name, seconds);
      if (!fresh && seconds < at->second) at->second = seconds;
    }
  }
  // The best time of a benchmark, or NaN when it did not run.
  double Best(const std::string& name) const {
    auto at = best_.find(name);
    return at == best_.end() ? std::numeric_limits<double>::quiet_NaN() : at->second;
  }

 private:
  std::map<std::string, double> best_;
};

struct Ratio {
  const char* name;
  const char* ours;
  double ours_scale;  // divides our time (per entity, for instance)
  const char* theirs;
  double theirs_scale;
};

}  // namespace

int main(int argc, char** argv) {
  // Three repetitions unless the command line says otherwise: the best of them is kept.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=3";
  bool given = false;
  for (int i = 1; i < argc; ++i)
    given |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!given) args.insert(args.begin() + 1, repetitions.data());
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  // The report is coloured only on a terminal. A coloured line ends with a colour reset after
  // its line end, so the ratios then follow an empty line that takes the last reset: each ratio
  // line is plain text that begins with its name.
  const bool colour = isatty(STDOUT_FILENO) != 0;
  CollectingReporter reporter(colour ? benchmark::ConsoleReporter::OO_Defaults
                                     : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  if (colour) std::printf("\n");

  using namespace bench_names;
  const Ratio ratios[] = {
      {"diff", kDiffOurs, 1, kDiffTheirs, 1},
      {"md5", kMd5Ours, 1, kMd5Theirs, 1},
      {"receive", kReceiveOurs, 1, kReceiveTheirs, 1},
      {"routing", kRoutingOurs, 1, kRoutingTheirs, 1},
      {"frame_growth", kFrameMany, kManyEntities, kFrameFew, kFewEntities},
      {"frame_share", kBusyFrame, 1, kFrameBudget, 1},
  };
  for (const Ratio& ratio : ratios) {
    double ours = reporter.Best(ratio.ours) / ratio.ours_scale;
    double theirs = std::string(ratio.theirs) == kFrameBudget
                        ? kFrameBudgetSeconds
                        : reporter.Best(ratio.theirs) / ratio.theirs_scale;
    std::printf("%s %.3f\n", ratio.name, ours / theirs);
  }
  return 0;
}
