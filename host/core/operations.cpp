#include "host/core/operations.h"

#include <cstring>
#include <utility>

namespace host {

namespace {

// Slots the module never calls: calling one is a fault of the module.
template <int kSlot>
void UnusedOperation() {
  Fail("engine operation %d is not provided", kSlot);
}

template <std::size_t... kSlots>
void FillUnused(void** words, std::index_sequence<kSlots...>) {
  ((words[kSlots] = nullptr), ...);
  (([&] {
     void (*operation)() = &UnusedOperation<int(kSlots)>;
     std::memcpy(&words[kSlots], &operation, sizeof(void*));
   }()),
   ...);
}

}  // namespace

void InstallOperations(EngineFunctionTable& table) {
  void* words[kEngineOperationCount];
  FillUnused(words, std::make_index_sequence<kEngineOperationCount>{});
  std::memcpy(&table, words, sizeof(table));
  InstallEntityOperations(table);
  InstallWorldOperations(table);
  InstallServiceOperations(table);
}

}  // namespace host
