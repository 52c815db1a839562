/*
 * Fills the engine's function table so that no slot is left unset. Each slot first gets a function
 * of its own that fails with the slot's number, and the three groups then put their operations
 * over these. OperationProvided makes the same set again and takes a slot as provided when its
 * pointer differs.
 */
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
  (([&] {
     void (*operation)() = &UnusedOperation<int(kSlots)>;
     std::memcpy(&words[kSlots], &operation, sizeof(void*));
   }()),
   ...);
}

void UnusedWords(void** words) {
  FillUnused(words, std::make_index_sequence<kEngineOperationCount>{});
}

}  // namespace

void InstallOperations(EngineFunctionTable& table) {
  void* words[kEngineOperationCount];
  UnusedWords(words);
  // Must come before the three installs, since it overwrites the whole table. The table has to be
  // exactly as large as the array of words, one pointer a slot.
  std::memcpy(&table, words, sizeof(table));
  InstallEntityOperations(table);
  InstallWorldOperations(table);
  InstallServiceOperations(table);
}

bool OperationProvided(const EngineFunctionTable& table, int slot) {
  void* unused[kEngineOperationCount];
  UnusedWords(unused);
  void* words[kEngineOperationCount];
  std::memcpy(words, &table, sizeof(table));
  return slot >= 0 && slot < kEngineOperationCount && words[slot] != unused[slot];
}

}  // namespace host
