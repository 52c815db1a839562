// The compressed form of one routing-table row: the next hop from a source toward each
// destination 0 .. N - 1, as runs. A byte -k (k from 1 to 128) covers the next k destinations,
// each its own next hop; a byte k >= 0 and a signed delta cover the next k + 1 destinations,
// whose next hop is source + delta wrapped once into 0 .. N - 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr int kMaxDirectRun = 128;
constexpr int kMaxSharedRun = 127;

struct RouteRun {
  int first = 0;      // first destination of the run
  int length = 0;     // destinations covered
  int next_hop = -1;  // shared next hop; -1 for a direct run
};

// Walks the row that starts at `offset` for `count` destinations and calls visit(run) for each
// run until it returns false. False when the row runs past the data or past the last
// destination, or a shared next hop lies outside 0 .. count - 1.
template <typename Visit>
bool WalkRouteRow(std::span<const std::uint8_t> data, int offset, int source, int count,
                  Visit visit) {
  if (offset < 0) return false;
  auto at = std::size_t(offset);
  int covered = 0;
  while (covered < count) {
    if (at >= data.size()) return false;
    auto code = std::int8_t(data[at++]);
    RouteRun run;
    run.first = covered;
    if (code < 0) {
      run.length = -code;
    } else {
      if (at >= data.size()) return false;
      int hop = source + std::int8_t(data[at++]);
      if (hop < 0) {
        hop += count;
      } else if (hop >= count) {
        hop -= count;
      }
      if (hop < 0 || hop >= count) return false;
      run.length = code + 1;
      run.next_hop = hop;
    }
    if (run.length > count - covered) return false;
    covered += run.length;
    if (!visit(run)) return true;
  }
  return true;
}

// Compresses one row of next hops (index = destination) from a source into `out`.
void CompressRouteRow(std::span<const int> next_hops, int source, std::vector<std::uint8_t>& out);
