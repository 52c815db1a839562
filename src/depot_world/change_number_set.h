// The change numbers of the revisions that a file's history shows, in ascending order and
// without duplicates; a change's rank places its revisions along the history's time axis.
#pragma once

#include <cstdint>
#include <memory>

#include "depot_client/support/text_buffer.h"

struct ChangeNumberNode {
  virtual ~ChangeNumberNode() = default;

  depot::TextBuffer text;                  // as inserted
  std::int32_t value = 0;                  // the text's leading decimal number
  std::unique_ptr<ChangeNumberNode> next;  // the next larger value
};

class ChangeNumberSet {
 public:
  ChangeNumberSet() = default;
  ChangeNumberSet(const ChangeNumberSet&) = delete;
  ChangeNumberSet& operator=(const ChangeNumberSet&) = delete;
  virtual ~ChangeNumberSet();

  // Adds the change unless its value is present already ("12" and "012" are one change).
  void Insert(depot::TextRef change);
  // The 1-based rank of the change's value, 0 when it is not in the set.
  int Position(depot::TextRef change) const;

  // The leading decimal number of a text after optional blanks and a sign; 0 when it does not
  // begin with one. Values beyond 32 bits stop at the nearest limit.
  static std::int32_t ValueOf(depot::TextRef change);

 private:
  std::unique_ptr<ChangeNumberNode> head_;
};
