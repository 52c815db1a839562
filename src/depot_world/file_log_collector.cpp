// Parsing "filelog" answers into a FileHistory.
#include <string_view>

#include "depot_world/collectors.h"
#include "depot_world/file_history.h"
#include "depot_world/line_cursor.h"

namespace {

constexpr std::size_t kChangeWord = 8;  // " change " between a revision and its change

std::int16_t ActionOf(char first, char second) {
  switch (first) {
    case 'a':
      return kActionAdd;
    case 'b':
      return kActionBranch;
    case 'd':
      return kActionDelete;
    case 'i':
      return second == 'm' ? kActionAdd : kActionIntegrate;  // import, integrate
    default:
      return kActionEdit;
  }
}

std::int16_t KindOf(char how) {
  switch (how) {
    case 'a':
    case 'e':
      return kIntegrationEdit;
    case 'b':
      return kIntegrationBranch;
    case 'c':
      return kIntegrationCopy;
    case 'i':
      return kIntegrationIgnored;
    default:
      return kIntegrationMerge;
  }
}

// "#3 change 1200 integrate on ...": a revision, newest first.
void AddRevisionLine(FileHistory& history, depot::TextRef line) {
  LineCursor cursor(line);
  cursor.SkipPast('#');
  std::string_view revision = cursor.TakeUntil(' ');
  cursor.Skip(kChangeWord);
  std::string_view change = cursor.TakeUntil(' ');
  cursor.Skip(1);
  history.AddRevision(depot::TextRef(revision), depot::TextRef(change),
                      ActionOf(cursor.Peek(), cursor.Peek(1)));
}

// "copy from //a/b#2,#5", "ignored //a/b#3" or "branch into //c/d#1": an integration of the
// revision above it.
void AddIntegrationLine(FileRevision& revision, depot::TextRef line) {
  LineCursor cursor(line);
  std::int16_t kind = KindOf(cursor.Peek());
  if (revision.action == kActionAdd || revision.action == kActionEdit) kind = kIntegrationEdit;
  cursor.TakeUntil(' ');
  cursor.Skip(1);
  if (cursor.Peek() == 'f' || cursor.Peek() == '/') {
    revision.kind = kind;
    if (cursor.Peek() != '/') cursor.SkipPast(' ');
    revision.source_path.Set(depot::TextRef(cursor.TakeUntil('#')));
    cursor.Skip(1);
    revision.source_revision.Set(depot::TextRef(cursor.TakeUntil(',')));
    if (cursor.Peek() == ',') {
      cursor.Skip(2);  // ",#" before the last revision of a range
      revision.source_revision.Set(depot::TextRef(cursor.Rest()));
    }
    return;
  }
  cursor.SkipPast(' ');
  revision.target_paths.AppendText(depot::TextRef(cursor.TakeUntil('#')));
  cursor.Skip(1);
  revision.target_revisions.AppendText(depot::TextRef(cursor.Rest()));
}

}  // namespace

void FileLogCollector::OutputInfo(char level, depot::TextRef line) {
  if (!history) return;
  if (level == '1') {
    AddRevisionLine(*history, line);
  } else if (level == '2' && history->oldest) {
    // An integration line before any revision line belongs to nothing.
    AddIntegrationLine(*history->oldest, line);
  }
}
