// The names under which each side of a ratio is registered, shared by the benchmarks and the
// summary that divides them.
#pragma once

#include <benchmark/benchmark.h>

namespace bench_names {

inline constexpr const char* kDiffOurs = "diff/ours";
inline constexpr const char* kDiffTheirs = "diff/gnu_diff";
inline constexpr const char* kMd5Ours = "md5/ours";
inline constexpr const char* kMd5Theirs = "md5/md5sum";
inline constexpr const char* kReceiveOurs = "receive/ours";
inline constexpr const char* kReceiveTheirs = "receive/bare_socket";
inline constexpr const char* kRoutingOurs = "routing/ours";
inline constexpr const char* kRoutingTheirs = "routing/boost_dijkstra";
inline constexpr const char* kFrameFew = "frame/100_entities";
inline constexpr const char* kFrameMany = "frame/800_entities";
inline constexpr const char* kBusyFrame = "frame/busy_map";
// Not a benchmark: the frame that the busy map's share is taken of.
inline constexpr const char* kFrameBudget = "10 ms";

inline constexpr int kFewEntities = 100;
inline constexpr int kManyEntities = 800;
inline constexpr double kFrameBudgetSeconds = 0.010;

}  // namespace bench_names

namespace bench {

// A side timed by the wall clock, in milliseconds, after the setup (when given) has made its
// inputs.
inline void RegisterWallClock(const char* name, void (*run)(benchmark::State&),
                              void (*setup)(const benchmark::State&) = nullptr) {
  auto* b = benchmark::RegisterBenchmark(name, run);
  if (setup) b->Setup(setup);
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace bench
