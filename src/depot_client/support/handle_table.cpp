#include "depot_client/support/handle_table.h"

#include <cstdio>

#include "depot_client/support/debug_levels.h"

namespace depot {

namespace {
bool Tracing() { return DebugLevels::Get(DebugLevels::kHandle) > 0; }

// Trace lines read "<what> handle <name>".
void Trace(const char* what, TextRef name) {
  if (Tracing()) std::printf("%s handle %s\n", what, TextBuffer(name).Text());
}
}  // namespace

HandleObject::~HandleObject() {
  if (!slot_) return;
  Trace("finish", slot_->name);
  slot_->object = nullptr;
  slot_->error = slot_->error || error_;
}

HandleTable::~HandleTable() {
  for (int i = 0; i < count_; ++i) {
    std::unique_ptr<HandleObject> doomed = std::move(slots_[static_cast<std::size_t>(i)].owned);
    doomed.reset();
  }
}

HandleSlot* HandleTable::Find(TextRef name) {
  for (int i = 0; i < count_; ++i) {
    if (slots_[static_cast<std::size_t>(i)].name.View() == name.View()) {
      return &slots_[static_cast<std::size_t>(i)];
    }
  }
  return nullptr;
}

HandleSlot* HandleTable::FirstFree(bool with_error) {
  for (int i = 0; i < count_; ++i) {
    HandleSlot& candidate = slots_[static_cast<std::size_t>(i)];
    if (!candidate.object && (with_error || !candidate.error)) return &candidate;
  }
  return nullptr;
}

bool HandleTable::Set(TextRef name, std::unique_ptr<HandleObject> object, ErrorReport& report) {
  Trace("set", name);
  // A free entry of the same name keeps its error flag, so that a failure under a handle is
  // still there when the server asks. An object still alive keeps its entry, whatever its name.
  // Then the first free entry, a new one, and only as a last resort a free entry whose error
  // has not been asked for.
  HandleSlot* slot = Find(name);
  if (slot && slot->object) slot = nullptr;
  if (!slot) slot = FirstFree(false);
  if (!slot && count_ < kMaxHandles) {
    slot = &slots_[static_cast<std::size_t>(count_++)];
    slot->error = false;
  }
  if (!slot) slot = FirstFree(true);
  if (!slot) {
    report.AddMessage(msg::handles::kTooManyHandles).AddArgBuffer(name);
    return false;
  }
  if (slot->name.View() != name.View()) {
    slot->error = false;
    slot->name.Set(name);
  }
  slot->object = object.get();
  object->slot_ = slot;
  slot->owned = std::move(object);
  return true;
}

HandleObject* HandleTable::Get(TextRef name, ErrorReport& report) {
  Trace("get", name);
  HandleSlot* slot = Find(name);
  if (!slot) {
    report.AddMessage(msg::handles::kNoSuchHandle).AddArgBuffer(name);
    return nullptr;
  }
  if (!slot->object) {
    slot->error = true;
    report.AddMessage(msg::handles::kDeletedHandle).AddArgBuffer(name);
  }
  return slot->object;
}

std::unique_ptr<HandleObject> HandleTable::Release(HandleObject* object) {
  if (!object || !object->slot_ || object->slot_->owned.get() != object) return nullptr;
  return std::move(object->slot_->owned);
}

int HandleTable::AnyError(TextRef name) {
  HandleSlot* slot = Find(name);
  const int error = slot && slot->error ? 1 : 0;
  if (Tracing()) std::printf("anyError handle %s = %d\n", TextBuffer(name).Text(), error);
  if (slot) slot->error = false;
  return error;
}

}  // namespace depot
