// The table through which the server names the client's open files and merges: at most three
// handles at a time. The table owns the objects registered in it and destroys those still there
// when it goes (as when a connection breaks).
#pragma once

#include <array>
#include <memory>

#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

struct HandleSlot;

// The base of objects kept under a handle. Destroying one takes it out of its entry and adds its
// error flag to the entry's.
class HandleObject {
 public:
  HandleObject() = default;
  HandleObject(const HandleObject&) = delete;
  HandleObject& operator=(const HandleObject&) = delete;
  virtual ~HandleObject();

  void SetError() { error_ = true; }
  bool HasError() const { return error_; }

 private:
  friend class HandleTable;
  HandleSlot* slot_ = nullptr;
  bool error_ = false;
};

// One entry of a HandleTable.
struct HandleSlot {
  TextBuffer name;
  HandleObject* object = nullptr;  // none once the object is gone
  std::unique_ptr<HandleObject> owned;
  bool error = false;  // gathered from the objects registered under the name
};

class HandleTable {
 public:
  static constexpr int kMaxHandles = 3;

  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  ~HandleTable();

  // Registers the object under the name in an entry that holds no object. False, with
  // "%1: too many handles!", when all three entries hold one (an object already registered
  // under the name included); the new object is then destroyed.
  bool Set(TextRef name, std::unique_ptr<HandleObject> object, ErrorReport& report);
  // The object under the name, or null: "%1: no such handle!" for an unknown name, and
  // "%1: deleted handled!" (raising the entry's error flag) once its object is gone.
  HandleObject* Get(TextRef name, ErrorReport& report);
  // Hands an object back to the caller, who destroys it when done; it stays registered until
  // then.
  std::unique_ptr<HandleObject> Release(HandleObject* object);
  // The entry's error flag, which is then cleared; 0 for an unknown name.
  int AnyError(TextRef name);
  int Count() const { return count_; }

 private:
  HandleSlot* Find(TextRef name);
  // The first entry without an object; one with a pending error only when with_error is set.
  HandleSlot* FirstFree(bool with_error);

  std::array<HandleSlot, kMaxHandles> slots_;
  int count_ = 0;
};

}  // namespace depot
