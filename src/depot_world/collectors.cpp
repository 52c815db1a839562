#include "depot_world/collectors.h"

#include <algorithm>
#include <string_view>

#include "depot_world/line_cursor.h"

namespace {

constexpr std::size_t kLineWidth = 78;    // characters kept of one line of a text
constexpr std::size_t kDepotWord = 6;     // "Depot " before a depot's name
constexpr std::size_t kActionOffset = 3;  // from the blank after "#rev" to the action: " - a"
constexpr int kMaxBlockBytes = 500;       // kept of one block of file contents

bool Full(std::int16_t count) { return count >= kMaxCollectedItems; }

void AppendCutLine(depot::TextBuffer& text, depot::TextRef line) {
  text.AppendBuffer(depot::TextRef(line.View().substr(0, kLineWidth)));
  text.AppendChar('\n');
}

}  // namespace

void DepotListCollector::OutputInfo(char /*level*/, depot::TextRef line) {
  if (Full(count)) return;
  if (mode == kCollectText) {
    std::string_view block = line.View();
    while (!block.empty() && block.front() == '#') {
      std::size_t end = block.find('\n');
      block = end == std::string_view::npos ? std::string_view{} : block.substr(end + 1);
    }
    text.AppendBuffer(depot::TextRef(block));
    return;
  }
  LineCursor cursor(line);
  cursor.Skip(kDepotWord);
  items.AppendText(depot::TextRef(cursor.TakeUntil(' ')));
  ++count;
}

void LineListCollector::OutputInfo(char /*level*/, depot::TextRef line) {
  if (Full(count)) return;
  if (mode == kCollectText) {
    AppendCutLine(text, line);
    return;
  }
  items.AppendText(line);
  ++count;
}

void FileListCollector::OutputInfo(char level, depot::TextRef line) {
  if (Full(count)) return;
  if (mode != kCollectList) {
    if (level != '1') return;
    AppendCutLine(text, line);
    ++count;
    return;
  }
  LineCursor cursor(line);
  std::string_view path = cursor.TakeUntil('#');
  if (cursor.AtEnd()) return;
  // A line without an action word is kept: nothing says that its head revision was deleted.
  if (cursor.SkipPast(' ')) {
    cursor.Skip(kActionOffset - 1);
    if (cursor.Peek() == 'd') return;
  }
  items.AppendText(depot::TextRef(path));
  ++count;
}

void TextCollector::OutputInfo(char level, depot::TextRef line) {
  if (level == '1') text.AppendText("... ");
  if (level == '2') text.AppendText("... ... ");
  text.AppendBuffer(line);
  text.AppendChar('\n');
}

void TextCollector::OutputText(const char* data, int length) {
  if (length > 0) text.AppendBytes(data, std::min(length, kMaxBlockBytes));
}
