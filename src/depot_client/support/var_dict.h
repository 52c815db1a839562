// Named-variable dictionaries of the depot client library. Requests, replies, settings files
// and the facade pass names and values through VarDict as TextRefs; an empty name makes a
// positional argument where a dictionary supports them.
#pragma once

#include <vector>

#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

class FileObject;

// Four virtual slots that concrete dictionaries implement (GetVar, SetVar, RemoveVar and
// GetVarAt); the other operations are plain functions over them. A null value is never stored:
// every dictionary that stores skips one. A class that overrides SetVar brings the base's other
// SetVar back into view.
class VarDict {
 public:
  VarDict() = default;
  VarDict(const VarDict&) = delete;
  VarDict& operator=(const VarDict&) = delete;
  virtual ~VarDict() = default;

  // The value, or a null reference when there is none.
  virtual TextRef GetVar(TextRef name) = 0;
  // Nothing when the value is null.
  virtual void SetVar(TextRef name, TextRef value) = 0;
  virtual void RemoveVar(TextRef /*name*/) {}
  // The variable at index in insertion order; false once the index is past the end.
  virtual bool GetVarAt(int /*index*/, TextRef& /*name*/, TextRef& /*value*/) { return false; }

  void SetVar(TextRef name, int value);
  void SetVarEmpty(TextRef name) { SetVar(name, TextRef("", 0)); }
  // The name followed by the decimal index, or by x, "," and y.
  void SetVarIndexed(TextRef name, int index, TextRef value);
  void SetVarIndexed(TextRef name, int x, int y, TextRef value);
  // "name=value"; without "=" the whole text is the name and the value is empty.
  void SetVarFromText(TextRef text);
  void ReplaceVar(TextRef name, TextRef value);
  // Adds "Required parameter '%1' not set!" when absent.
  TextRef GetVarRequired(TextRef name, ErrorReport& report);
  TextRef GetVarIndexed(TextRef name, int index);
  TextRef GetVarIndexed(TextRef name, int x, int y);
  // One variable with an empty name per text, in order; nothing for a count of 0 or less.
  void SetPositionalArgs(int count, const char* const* texts);

  // Reads "name=value" lines (at most 4096 characters each) from an open text file; lines
  // beginning "#" and lines without "=" are skipped.
  void Load(FileObject& file, ErrorReport& report);
  // Writes every variable as "name=value" and a line feed.
  void Dump(FileObject& file, ErrorReport& report);

 protected:
  TextBuffer scratch_;  // composes indexed names

 private:
  const TextBuffer& IndexedName(TextRef name, int index);
  const TextBuffer& IndexedName(TextRef name, int x, int y);
};

// Entries of a name and a value in insertion order. A second variable of a name stays beside the
// first, lookups keep finding the first, and removal takes the first away. The array grows by
// 10 entries at a time.
template <class Text>
class EntryDict : public VarDict {
 public:
  using VarDict::SetVar;

  void Clear() { entries_.clear(); }
  int Count() const { return static_cast<int>(entries_.size()); }

  TextRef GetVar(TextRef name) override {
    for (const Entry& entry : entries_) {
      if (entry.name.View() == name.View()) return entry.value;
    }
    return {};
  }
  void SetVar(TextRef name, TextRef value) override {
    if (value.IsNull()) return;
    if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + kEntryStep);
    entries_.push_back({Text(name), Text(value)});
  }
  void RemoveVar(TextRef name) override {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->name.View() == name.View()) {
        entries_.erase(it);
        return;
      }
    }
  }
  bool GetVarAt(int index, TextRef& name, TextRef& value) override {
    if (index < 0 || index >= Count()) return false;
    name = entries_[static_cast<std::size_t>(index)].name;
    value = entries_[static_cast<std::size_t>(index)].value;
    return true;
  }

 protected:
  struct Entry {
    Text name;
    Text value;
  };

  static constexpr std::size_t kEntryStep = 10;
  std::vector<Entry> entries_;
};

// Entries whose names and values point into text owned elsewhere (a received message).
class StrPtrDict : public EntryDict<TextRef> {};

// Entries that own copies of their names and values. References returned by GetVar stay valid
// until that variable is removed or the dictionary cleared.
class StrBufDict : public EntryDict<TextBuffer> {
 public:
  StrBufDict() = default;
  StrBufDict(const StrBufDict& other) : EntryDict() { entries_ = other.entries_; }
  StrBufDict& operator=(const StrBufDict& other) {
    if (this != &other) entries_ = other.entries_;
    return *this;
  }
  explicit StrBufDict(VarDict& source) { CopyFrom(source); }
  StrBufDict& operator=(VarDict& source) {
    CopyFrom(source);
    return *this;
  }
  // Every variable of the source, through GetVarAt.
  void CopyFrom(VarDict& source);
};

}  // namespace depot
