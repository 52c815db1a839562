/*
 * Keeps change numbers in a singly linked list sorted by value, so one walk finds both the place
 * to insert and a change's rank. Insert and Position compare through ValueOf, so they agree on
 * which texts mean the same change.
 */
#include "depot_world/change_number_set.h"

#include <limits>
#include <utility>

ChangeNumberSet::~ChangeNumberSet() {
  // One node at a time: the chain may be long.
  while (head_) head_ = std::move(head_->next);
}

std::int32_t ChangeNumberSet::ValueOf(depot::TextRef change) {
  std::string_view text = change.View();
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // The magnitude of the smallest 32-bit value. Capping after each digit keeps the 64-bit product
  // from overflowing on long input: "2147483648" gives 2147483647, "-2147483648" is exact.
  constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return std::int32_t(-value);
  return std::int32_t(value == kLimit ? kLimit - 1 : value);
}

void ChangeNumberSet::Insert(depot::TextRef change) {
  if (head_ && head_->text.Ref() == change) return;
  std::int32_t value = ValueOf(change);
  std::unique_ptr<ChangeNumberNode>* link = &head_;
  while (*link && (*link)->value < value) link = &(*link)->next;
  if (*link && (*link)->value == value) return;
  auto node = std::make_unique<ChangeNumberNode>();
  node->text.Set(change);
  node->value = value;
  node->next = std::move(*link);
  *link = std::move(node);
}

int ChangeNumberSet::Position(depot::TextRef change) const {
  std::int32_t value = ValueOf(change);
  int rank = 1;
  // With 5, 12 and 40 stored, 12 has rank 2; 20 stops at 40 and gives 0.
  for (const ChangeNumberNode* node = head_.get(); node; node = node->next.get(), ++rank) {
    if (node->value >= value) return node->value == value ? rank : 0;
  }
  return 0;
}
