// The user interfaces that depot commands run with inside the game. Instead of printing, each
// keeps what a depot object needs from the answer: names or paths to lay out as children, a
// text for a player's HUD, or a parsed file history. Every other operation keeps the console
// behaviour of its base. A collector lives for one command.
#pragma once

#include <cstdint>

#include "depot_client/client/console_ui.h"
#include "depot_client/support/text_buffer.h"
#include "depot_world/item_list.h"

class FileHistory;

// What a list-mode collector keeps at most: the count runs from 0 to this and stops.
constexpr int kMaxCollectedItems = 131;

enum CollectorMode : std::int32_t { kCollectList = 0, kCollectText = 1 };

// "depots": the depot names (list); "depot -o": the depot's form without its comment lines
// (text).
class DepotListCollector : public depot::ConsoleUi {
 public:
  void OutputInfo(char level, depot::TextRef line) override;

  ItemList items;
  depot::TextBuffer text;
  std::int32_t mode = kCollectList;
  std::int16_t count = 0;
};

// "dirs": the directory paths (list); "changes": the changes, each cut to 78 characters (text).
class LineListCollector : public depot::ConsoleUi {
 public:
  void OutputInfo(char level, depot::TextRef line) override;

  ItemList items;
  depot::TextBuffer text;
  std::int32_t mode = kCollectList;
  std::int16_t count = 0;
};

// "files": the paths of the files whose head revision is not deleted (list); "filelog": the
// revision lines, each cut to 78 characters (text).
class FileListCollector : public depot::ConsoleUi {
 public:
  void OutputInfo(char level, depot::TextRef line) override;

  std::uint8_t mode = kCollectList;
  std::int16_t count = 0;
  ItemList items;
  depot::TextBuffer text;
};

// "filelog" parsed into a history: revision lines and the integration lines below them.
class FileLogCollector : public depot::ConsoleUi {
 public:
  explicit FileLogCollector(FileHistory* target) : history(target) {}
  void OutputInfo(char level, depot::TextRef line) override;

  FileHistory* history = nullptr;  // not owned
};

// The whole answer as one text, nested lines marked, at most 500 bytes of each block of file
// contents.
class TextCollector : public depot::ConsoleUi {
 public:
  void OutputInfo(char level, depot::TextRef line) override;
  void OutputText(const char* data, int length) override;

  depot::TextBuffer text;
};
