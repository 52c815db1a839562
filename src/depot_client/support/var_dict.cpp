/*
 * Builds the convenience operations on the four virtual slots, so they work alike for each kind of
 * dictionary. Indexed names are composed in the shared scratch text, and whole dictionaries are
 * walked by calling GetVarAt from 0 until it returns false.
 */
#include "depot_client/support/var_dict.h"

#include <cstring>

#include "depot_client/files/file_object.h"

namespace depot {

void VarDict::SetVar(TextRef name, int value) {
  NumberText digits(value);
  SetVar(name, digits);
}

const TextBuffer& VarDict::IndexedName(TextRef name, int index) {
  // The result is the scratch text itself and lasts only until the next indexed name is composed.
  scratch_.Set(name);
  scratch_.AppendNumber(index);
  return scratch_;
}

const TextBuffer& VarDict::IndexedName(TextRef name, int x, int y) {
  scratch_.Set(name);
  scratch_.AppendNumber(x);
  // The comma keeps pairs apart: "f" with 1 and 12 gives "f1,12", with 11 and 2 "f11,2".
  scratch_.AppendChar(',');
  scratch_.AppendNumber(y);
  return scratch_;
}

void VarDict::SetVarIndexed(TextRef name, int index, TextRef value) {
  if (value.IsNull()) return;
  // The composed name lives in the scratch text, which the value must not be.
  const TextBuffer composed(IndexedName(name, index));
  SetVar(composed, value);
}

void VarDict::SetVarIndexed(TextRef name, int x, int y, TextRef value) {
  if (value.IsNull()) return;
  const TextBuffer composed(IndexedName(name, x, y));
  SetVar(composed, value);
}

void VarDict::SetVarFromText(TextRef text) {
  const std::string_view all = text.View();
  // Only the first "=" splits, so "a=b=c" sets "a" to "b=c".
  const std::size_t equals = all.find('=');
  if (equals == std::string_view::npos) {
    SetVarEmpty(text);
    return;
  }
  SetVar(TextRef(all.data(), static_cast<int>(equals)),
         TextRef(all.data() + equals + 1, static_cast<int>(all.size() - equals - 1)));
}

void VarDict::ReplaceVar(TextRef name, TextRef value) {
  // SetVar may add a second entry beside the old one, which lookups would still find first. A null
  // value therefore just removes the variable.
  if (!GetVar(name).IsNull()) RemoveVar(name);
  SetVar(name, value);
}

TextRef VarDict::GetVarRequired(TextRef name, ErrorReport& report) {
  const TextRef value = GetVar(name);
  if (value.IsNull()) report.AddMessage(msg::dict::kRequiredParameter).AddArgBuffer(name);
  return value;
}

TextRef VarDict::GetVarIndexed(TextRef name, int index) { return GetVar(IndexedName(name, index)); }

TextRef VarDict::GetVarIndexed(TextRef name, int x, int y) {
  return GetVar(IndexedName(name, x, y));
}

void VarDict::SetPositionalArgs(int count, const char* const* texts) {
  // A null text becomes a null reference and is not stored, so later arguments move up one place.
  for (int i = 0; i < count; ++i) SetVar(TextRef("", 0), TextRef(texts[i]));
}

void VarDict::Load(FileObject& file, ErrorReport& report) {
  TextBuffer line;
  while (file.ReadLine(line, report)) {
    // Tested before the "=", so a commented-out "#a=b" is not loaded.
    if (line.View().starts_with('#')) continue;
    if (line.View().find('=') != std::string_view::npos) SetVarFromText(line);
  }
}

void VarDict::Dump(FileObject& file, ErrorReport& report) {
  TextRef name;
  TextRef value;
  TextBuffer line;
  for (int i = 0; GetVarAt(i, name, value); ++i) {
    line.Set(name);
    line.AppendChar('=');
    line.AppendBuffer(value);
    line.AppendChar('\n');
    file.Write(line.Text(), line.Length(), report);
  }
}

void StrBufDict::CopyFrom(VarDict& source) {
  // Clearing first would empty the source when a dictionary is copied onto itself.
  if (&source == this) return;
  entries_.clear();
  TextRef name;
  TextRef value;
  for (int i = 0; source.GetVarAt(i, name, value); ++i) SetVar(name, value);
}

}  // namespace depot
