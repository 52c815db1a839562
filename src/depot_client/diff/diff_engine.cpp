#include "depot_client/diff/diff_engine.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace depot {

namespace {

constexpr int kDefaultContext = 3;
// More lines of context than any file the diff can hold, with room for a hunk's bounds.
constexpr int kWidestContext = std::numeric_limits<int>::max() / 4;
constexpr int kCostCeiling = 10000;
constexpr int kCostFloor = 42;

// The furthest-reaching paths of one direction of the search, by diagonal k = x - y relative to
// the corner of the range; kUnreached where no path of this cost lands.
constexpr int kUnreached = -1;

class MiddleSnake {
 public:
  MiddleSnake(DiffSequence& a, DiffSequence& b, int limit)
      : a_(a),
        b_(b),
        limit_(limit),
        forward_(static_cast<std::size_t>(2 * limit + 3), kUnreached),
        reverse_(static_cast<std::size_t>(2 * limit + 3), kUnreached) {}

  // The snake of A[a, c) and B[b, d): its start (x0, y0) and end (x1, y1).
  void Find(int a, int c, int b, int d, int& x0, int& y0, int& x1, int& y1) {
    // A common prefix or suffix is the snake at once.
    if (a < c && b < d && DiffSequence::Alike(a_, a, b_, b)) {
      x0 = x1 = a;
      y0 = y1 = b;
      while (x1 < c && y1 < d && DiffSequence::Alike(a_, x1, b_, y1)) ++x1, ++y1;
      return;
    }
    if (a < c && b < d && DiffSequence::Alike(a_, c - 1, b_, d - 1)) {
      x0 = x1 = c;
      y0 = y1 = d;
      while (x0 > a && y0 > b && DiffSequence::Alike(a_, x0 - 1, b_, y0 - 1)) --x0, --y0;
      return;
    }
    if (Search(a, c, b, d, x0, y0, x1, y1)) return;
    // Past the cost limit: give up the optimal answer and cut at the middle.
    x0 = x1 = a + (c - a) / 2;
    y0 = y1 = b + (d - b) / 2;
    while (x0 > a && y0 > b && DiffSequence::Alike(a_, x0 - 1, b_, y0 - 1)) --x0, --y0;
    while (x1 < c && y1 < d && DiffSequence::Alike(a_, x1, b_, y1)) ++x1, ++y1;
  }

 private:
  int& Forward(int k) { return forward_[static_cast<std::size_t>(k + limit_ + 1)]; }
  // Reverse diagonals are kept relative to their centre, delta.
  int& Reverse(int k) { return reverse_[static_cast<std::size_t>(k - delta_ + limit_ + 1)]; }

  // Myers' search from both corners, cost D = 0, 1, ... up to the limit. Coordinates are
  // relative to (a, b); the reverse search runs on diagonals centred on delta = n - m.
  bool Search(int a, int c, int b, int d, int& x0, int& y0, int& x1, int& y1) {
    const int n = c - a;
    const int m = d - b;
    const int delta = n - m;
    delta_ = delta;
    auto alike = [&](int x, int y) { return DiffSequence::Alike(a_, a + x, b_, b + y); };
    auto in_forward = [&](int k, int cost) { return k >= -cost && k <= cost && k >= -m && k <= n; };
    auto in_reverse = [&](int k, int cost) {
      return k >= delta - cost && k <= delta + cost && k >= -m && k <= n;
    };
    for (int cost = 0; cost <= limit_; ++cost) {
      // Forward: diagonal k is reached from k - 1 by a step right or from k + 1 by a step down.
      for (int k = -cost; k <= cost; k += 2) {
        if (!in_forward(k, cost)) continue;
        int x = kUnreached;
        if (cost == 0) {
          x = 0;
        } else {
          if (in_forward(k - 1, cost - 1) && Forward(k - 1) != kUnreached &&
              Forward(k - 1) + 1 <= n) {
            x = Forward(k - 1) + 1;
          }
          if (in_forward(k + 1, cost - 1) && Forward(k + 1) != kUnreached &&
              Forward(k + 1) - k <= m && Forward(k + 1) > x) {
            x = Forward(k + 1);
          }
        }
        if (x == kUnreached) {
          Forward(k) = kUnreached;
          continue;
        }
        const int start_x = x;
        while (x < n && x - k < m && alike(x, x - k)) ++x;
        Forward(k) = x;
        if (cost > 0 && in_reverse(k, cost - 1) && Reverse(k) != kUnreached && x >= Reverse(k)) {
          x0 = a + start_x;
          y0 = b + start_x - k;
          x1 = a + x;
          y1 = b + x - k;
          return true;
        }
      }
      // Reverse: diagonal k is reached from k + 1 by a step left or from k - 1 by a step up.
      for (int k = delta - cost; k <= delta + cost; k += 2) {
        if (!in_reverse(k, cost)) continue;
        int x = kUnreached;
        int best = n + 1;
        if (cost == 0) {
          best = n;
        } else {
          if (in_reverse(k + 1, cost - 1) && Reverse(k + 1) != kUnreached &&
              Reverse(k + 1) - 1 >= 0 && Reverse(k + 1) - 1 - k >= 0) {
            best = Reverse(k + 1) - 1;
          }
          if (in_reverse(k - 1, cost - 1) && Reverse(k - 1) != kUnreached &&
              Reverse(k - 1) - k >= 0 && Reverse(k - 1) < best) {
            best = Reverse(k - 1);
          }
        }
        if (best > n) {
          Reverse(k) = kUnreached;
          continue;
        }
        x = best;
        const int end_x = x;
        while (x > 0 && x - k > 0 && alike(x - 1, x - k - 1)) --x;
        Reverse(k) = x;
        if (in_forward(k, cost) && Forward(k) != kUnreached && Forward(k) >= x) {
          x0 = a + x;
          y0 = b + x - k;
          x1 = a + end_x;
          y1 = b + end_x - k;
          return true;
        }
      }
    }
    return false;
  }

  DiffSequence& a_;
  DiffSequence& b_;
  int limit_;
  int delta_ = 0;
  std::vector<int> forward_;
  std::vector<int> reverse_;
};

}  // namespace

struct DiffEngine::Gap {
  int a_start, a_end, b_start, b_end;
};

DiffEngine::~DiffEngine() {
  if (own_output_ && output_) std::fclose(output_);
}

void DiffEngine::LoadFiles(const char* path_a, const char* path_b, const char* flags,
                           ErrorReport& report) {
  const auto kind =
      flags && flags[0] == 'h' ? DiffSequence::Kind::kWords : DiffSequence::Kind::kLines;
  const bool loaded_a = a_.Load(path_a, kind, report);
  const bool loaded_b = b_.Load(path_b, kind, report);
  if (loaded_a && loaded_b) Analyse();
}

void DiffEngine::OpenOutputFile(const char* path, ErrorReport& report) {
  output_ = std::fopen(path, "wb");
  if (!output_) {
    report.AddOsError("write", path);
    return;
  }
  own_output_ = true;
  translate_ = false;
  line_end_ = "\r\n";
}

void DiffEngine::SetOutputStream(std::FILE* stream) {
  output_ = stream;
  own_output_ = false;
  translate_ = true;
  line_end_ = "\n";
}

void DiffEngine::CloseOutput(ErrorReport& report) {
  if (!own_output_ || !output_) return;
  if (std::fflush(output_) != 0 || std::ferror(output_)) report.AddOsError("write", "diff");
  std::fclose(output_);
  output_ = nullptr;
  own_output_ = false;
}

void DiffEngine::Analyse() {
  runs_.clear();
  const int na = a_.Count();
  const int nb = b_.Count();
  int limit = (na + nb) / 2;
  if (limit > kCostCeiling) {
    const int cut = (limit - kCostCeiling) / 10;
    limit = cut > kCostCeiling - kCostFloor ? kCostFloor : kCostCeiling - cut;
  }
  MiddleSnake snake(a_, b_, limit);

  // Divide and conquer without recursion: a range to split, or a snake to walk, in order.
  struct Task {
    bool walk;
    int a, c, b, d;
  };
  std::vector<Task> tasks{{false, 0, na, 0, nb}};
  auto add_run = [&](int x, int y, int length) {
    if (!runs_.empty() && runs_.back().a_end == x && runs_.back().b_end == y) {
      runs_.back().a_end += length;
      runs_.back().b_end += length;
    } else {
      runs_.push_back({x, x + length, y, y + length});
    }
  };
  while (!tasks.empty()) {
    const Task task = tasks.back();
    tasks.pop_back();
    if (task.walk) {
      // Elements alike by hash and length are compared in full; pairs that differ are skipped.
      int start = -1;
      for (int i = 0; i < task.c - task.a; ++i) {
        const bool equal = DiffSequence::Equal(a_, task.a + i, b_, task.b + i);
        if (equal && start < 0) start = i;
        if (!equal && start >= 0) {
          add_run(task.a + start, task.b + start, i - start);
          start = -1;
        }
      }
      if (start >= 0) add_run(task.a + start, task.b + start, task.c - task.a - start);
      continue;
    }
    if (task.a >= task.c || task.b >= task.d) continue;
    int x0, y0, x1, y1;
    snake.Find(task.a, task.c, task.b, task.d, x0, y0, x1, y1);
    const bool whole_after = x0 == task.a && y0 == task.b && x1 == x0 && y1 == y0;
    if (!whole_after) tasks.push_back({false, x1, task.c, y1, task.d});
    tasks.push_back({true, x0, x1, y0, y1});
    if (!(x0 == task.c && y0 == task.d)) tasks.push_back({false, task.a, x0, task.b, y0});
  }
  if (runs_.empty() || runs_.front().a_start != 0 || runs_.front().b_start != 0) {
    runs_.insert(runs_.begin(), DiffRun{});
  }
  if (runs_.back().a_end != na || runs_.back().b_end != nb) runs_.push_back({na, na, nb, nb});
  Normalise();
}

void DiffEngine::Normalise() {
  const int na = a_.Count();
  const int nb = b_.Count();
  for (std::size_t i = 0; i + 1 < runs_.size(); ++i) {
    for (;;) {
      DiffRun& run = runs_[i];
      DiffRun& next = runs_[i + 1];
      const bool removes = next.a_start > run.a_end;
      const bool adds = next.b_start > run.b_end;
      if (removes == adds) break;  // no gap, or a change: nothing moves
      if (run.a_end >= na || run.b_end >= nb) break;
      if (!DiffSequence::Equal(a_, run.a_end, b_, run.b_end)) break;
      ++run.a_end;
      ++run.b_end;
      ++next.a_start;
      ++next.b_start;
      // A run used up is dropped, and the gaps on either side of it become one; the last run
      // may stay empty.
      if (next.a_start >= next.a_end && i + 2 < runs_.size()) {
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      }
    }
  }
}

void DiffEngine::Put(std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), output_);
}

void DiffEngine::PutElements(DiffSequence& sequence, int first, int last, const char* prefix) {
  for (int i = first; i < last; ++i) {
    if (!prefix && i > first) continue;
    scratch_.clear();
    const int end = prefix ? i + 1 : last;
    sequence.Bytes(prefix ? i : first, end, scratch_);
    if (translate_) {
      // A word can end at the "\r" of a "\r\n": then the "\n" begins the next element.
      if (!scratch_.empty() && scratch_.back() == '\r' && end < sequence.Count()) {
        next_.clear();
        sequence.Bytes(end, end + 1, next_);
        if (!next_.empty() && next_[0] == '\n') scratch_.pop_back();
      }
      std::size_t out = 0;
      for (std::size_t j = 0; j < scratch_.size(); ++j) {
        if (scratch_[j] == '\r' && j + 1 < scratch_.size() && scratch_[j + 1] == '\n') continue;
        scratch_[out++] = scratch_[j];
      }
      scratch_.resize(out);
    }
    if (prefix) {
      Put(prefix);
      Put(scratch_);
      // A last line without a line feed must not run into what follows.
      if (scratch_.empty() || scratch_.back() != '\n') PutLineEnd();
    } else {
      Put(scratch_);
    }
  }
}

void DiffEngine::WriteDiff(const char* flags) {
  if (!output_) return;
  const char form = flags ? flags[0] : 0;
  // The flags can come from the server: a wider context is as good as the widest, whose hunk
  // bounds still fit.
  const long long asked = form ? std::strtoll(flags + 1, nullptr, 10) : 0;
  const int context = asked > 0 ? int(std::min<long long>(asked, kWidestContext)) : kDefaultContext;
  switch (form) {
    case 'c':
    case 'C':
      WriteContext(context);
      break;
    case 'h':
    case 'H':
      WriteMarkedUp();
      break;
    case 'u':
    case 'U':
      WriteUnified(context);
      break;
    case 'n':
      WriteRcs();
      break;
    case 's':
      WriteSummary();
      break;
    default:
      WriteNormal();
      break;
  }
}

void DiffEngine::WriteNormal() {
  for (std::size_t i = 0; i + 1 < runs_.size(); ++i) {
    const int a = runs_[i].a_end;
    const int c = runs_[i + 1].a_start;
    const int b = runs_[i].b_end;
    const int d = runs_[i + 1].b_start;
    if (a == c && b == d) continue;
    const char letter = a < c && b < d ? 'c' : a < c ? 'd' : 'a';
    std::fprintf(output_, "%d", a < c ? a + 1 : a);
    if (c - a > 1) std::fprintf(output_, ",%d", c);
    std::fprintf(output_, "%c%d", letter, letter == 'd' ? b : b + 1);
    if (d - b > 1) std::fprintf(output_, ",%d", d);
    PutLineEnd();
    PutElements(a_, a, c, "< ");
    if (letter == 'c') {
      Put("---");
      PutLineEnd();
    }
    PutElements(b_, b, d, "> ");
  }
}

void DiffEngine::WriteRcs() {
  for (std::size_t i = 0; i + 1 < runs_.size(); ++i) {
    const DiffRun& run = runs_[i];
    const DiffRun& next = runs_[i + 1];
    if (next.a_start > run.a_end) {
      std::fprintf(output_, "d%d %d%s", run.a_end + 1, next.a_start - run.a_end, line_end_);
    }
    if (next.b_start > run.b_end) {
      std::fprintf(output_, "a%d %d%s", next.a_start, next.b_start - run.b_end, line_end_);
      PutElements(b_, run.b_end, next.b_start, nullptr);
    }
  }
}

std::vector<std::pair<std::size_t, std::size_t>> DiffEngine::Hunks(int context) const {
  // Gap g lies between runs g and g + 1. Gaps share a hunk while the common run between them is
  // at most twice the context long.
  std::vector<std::pair<std::size_t, std::size_t>> hunks;
  for (std::size_t g = 0; g + 1 < runs_.size(); ++g) {
    const DiffRun& run = runs_[g];
    const DiffRun& next = runs_[g + 1];
    if (next.a_start == run.a_end && next.b_start == run.b_end) continue;
    if (!hunks.empty() && run.a_end - run.a_start <= 2 * context) {
      hunks.back().second = g;
    } else {
      hunks.emplace_back(g, g);
    }
  }
  return hunks;
}

void DiffEngine::WriteContextSide(bool old_side, std::size_t first, std::size_t last, int from,
                                  int to) {
  // One side of a context hunk: the gaps that touch this side, with the common lines around
  // them; nothing when no gap touches it.
  DiffSequence& sequence = old_side ? a_ : b_;
  bool any = false;
  for (std::size_t i = first; i <= last; ++i) {
    const DiffRun& run = runs_[i];
    const DiffRun& next = runs_[i + 1];
    const int start = old_side ? run.a_end : run.b_end;
    const int end = old_side ? next.a_start : next.b_start;
    const bool other_side = old_side ? next.b_start > run.b_end : next.a_start > run.a_end;
    if (end == start) continue;
    PutElements(sequence, from, start, "  ");
    PutElements(sequence, start, end, other_side ? "! " : old_side ? "- " : "+ ");
    from = end;
    any = true;
  }
  if (any) PutElements(sequence, from, to, "  ");
}

void DiffEngine::WriteContext(int context) {
  const int na = a_.Count();
  const int nb = b_.Count();
  for (const auto& [first, last] : Hunks(context)) {
    const DiffRun& r = runs_[first];
    const DiffRun& s = runs_[last + 1];
    const int h = std::max(r.a_end - context, 0);
    const int e = std::min(s.a_start + context, na);
    const int l = std::max(r.b_end - context, 0);
    const int g = std::min(s.b_start + context, nb);
    Put("***************");
    PutLineEnd();
    std::fprintf(output_, "*** %d,%d ****%s", h + 1, e, line_end_);
    WriteContextSide(true, first, last, h, e);
    std::fprintf(output_, "--- %d,%d ----%s", l + 1, g, line_end_);
    WriteContextSide(false, first, last, l, g);
  }
}

void DiffEngine::WriteUnified(int context) {
  const int na = a_.Count();
  const int nb = b_.Count();
  for (const auto& [first, last] : Hunks(context)) {
    const DiffRun& r = runs_[first];
    const DiffRun& s = runs_[last + 1];
    int h = std::max(r.a_end - context, 0);
    const int e = std::min(s.a_start + context, na);
    const int l = std::max(r.b_end - context, 0);
    const int g = std::min(s.b_start + context, nb);
    std::fprintf(output_, "@@ -%d,%d +%d,%d @@%s", h + 1, e - h, l + 1, g - l, line_end_);
    for (std::size_t i = first; i <= last; ++i) {
      const DiffRun& run = runs_[i];
      const DiffRun& next = runs_[i + 1];
      PutElements(a_, h, run.a_end, " ");
      PutElements(a_, run.a_end, next.a_start, "-");
      PutElements(b_, run.b_end, next.b_start, "+");
      h = next.a_start;
    }
    PutElements(a_, h, e, " ");
  }
}

void DiffEngine::WriteMarkedUp() {
  bool any = false;
  int common = 0;  // where the common text not yet written begins in A
  for (std::size_t i = 0; i + 1 < runs_.size(); ++i) {
    const DiffRun& run = runs_[i];
    const DiffRun& next = runs_[i + 1];
    if (next.a_start == run.a_end && next.b_start == run.b_end) continue;
    any = true;
    PutElements(a_, common, run.a_end, nullptr);
    Put("<font color=red>");
    PutElements(a_, run.a_end, next.a_start, nullptr);
    Put("</font><font color=blue>");
    PutElements(b_, run.b_end, next.b_start, nullptr);
    Put("</font>");
    common = next.a_start;
  }
  // The common text after the last change belongs to the document too.
  if (any) PutElements(a_, common, a_.Count(), nullptr);
}

void DiffEngine::WriteSummary() {
  int add_chunks = 0, added = 0, delete_chunks = 0, deleted = 0, change_chunks = 0;
  int changed_old = 0, changed_new = 0;
  for (std::size_t i = 0; i + 1 < runs_.size(); ++i) {
    const int old_count = runs_[i + 1].a_start - runs_[i].a_end;
    const int new_count = runs_[i + 1].b_start - runs_[i].b_end;
    if (old_count > 0 && new_count > 0) {
      ++change_chunks;
      changed_old += old_count;
      changed_new += new_count;
    } else if (old_count > 0) {
      ++delete_chunks;
      deleted += old_count;
    } else if (new_count > 0) {
      ++add_chunks;
      added += new_count;
    }
  }
  {
    std::fprintf(output_,
                 "add %d chunks %d lines\ndeleted %d chunks %d lines\nchanged %d chunks %d / %d "
                 "lines\n",
                 add_chunks, added, delete_chunks, deleted, change_chunks, changed_old,
                 changed_new);
  }
}

}  // namespace depot
