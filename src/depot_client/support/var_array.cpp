/*
 * Sorts by moving the owning pointers, so texts handed out earlier stay valid, and equal texts
 * keep their order.
 */
#include "depot_client/support/var_array.h"

#include <algorithm>

#include "depot_client/support/text_ops.h"

namespace depot {

void TextArray::Sort(bool fold_case) {
  std::stable_sort(texts_.begin(), texts_.end(), [fold_case](const auto& a, const auto& b) {
    if (fold_case) return TextOps::CompareNoCase(a->Text(), b->Text()) < 0;
    return a->View() < b->View();
  });
}

}  // namespace depot
