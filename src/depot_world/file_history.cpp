/*
 * Builds a graph of file histories by fetching one log per path and following integration links in
 * both directions. The graph's constructor fetches the root and starts the walks from it: sources
 * are resolved from the oldest revision up to the one a link names, targets from the named one to
 * the newest. Each walk recurses from file to file through FindOrCreateHistory, which keeps one
 * history per path. The walks share the resolved flags, the depth counter and the set of change
 * numbers.
 */
#include "depot_world/file_history.h"

#include <utility>

#include "depot_world/collectors.h"
#include "depot_world/depot_session.h"
#include "engine/engine.h"

FileRevision::FileRevision(depot::TextRef revision_text, depot::TextRef change_text,
                           FileHistory* owner, std::int16_t action_code)
    : history(owner), revision(revision_text), change(change_text), action(action_code) {}

// Each pass detaches the next revision before deleting the current one, so a long history does not
// nest destructor calls.
FileRevision::~FileRevision() {
  while (older) older = std::move(older->older);
}

FileHistory::FileHistory(depot::TextRef file_path, FileHistoryGraph* owner)
    : graph(owner), path(file_path) {}

FileHistory::~FileHistory() {
  newest.reset();
  while (next) next = std::move(next->next);
}

void FileHistory::FetchLog() {
  FileLogCollector collector(this);
  DepotSession session;
  if (session.Connect()) {
    // Set once connected, so a log cut off by a later failure still counts as fetched and keeps
    // its parsed revisions.
    fetched = true;
    session.Run("filelog", {path}, collector);
    if (session.Disconnect()) return;
  }
  g_engine.ConsoleMessage(kConsoleNotice, "%s", session.ErrorText().Text());
}

// Lines for #3, #2, #1 leave newest at #3 and oldest at #1; the log collector relies on oldest
// being the revision just added.
FileRevision* FileHistory::AddRevision(depot::TextRef revision_text, depot::TextRef change_text,
                                       std::int16_t action_code) {
  auto revision = std::make_unique<FileRevision>(revision_text, change_text, this, action_code);
  FileRevision* added = revision.get();
  if (oldest) {
    added->newer = oldest;
    oldest->older = std::move(revision);
  } else {
    newest = std::move(revision);
  }
  oldest = added;
  return added;
}

void FileHistory::FindTargets(FileRevision& revision) {
  revision.target_paths.ForEachText(
      [&](depot::TextRef target) { graph->FindOrCreateHistory(target, false, this); });
}

void FileHistory::FollowSource(FileRevision& revision) {
  if (revision.source_path.Empty()) return;
  if (FileHistory* history = graph->FindOrCreateHistory(revision.source_path, true, this)) {
    revision.source = history->ResolveSourcesUpTo(revision.source_revision);
  }
}

// Pops both lists in step, so each path keeps its own revision and each pair is followed at most
// once.
void FileHistory::FollowTargets(FileRevision& revision) {
  for (;;) {
    depot::TextBuffer target = revision.target_paths.PopText();
    depot::TextBuffer target_revision = revision.target_revisions.PopText();
    if (target.Empty()) return;
    if (FileHistory* history = graph->FindOrCreateHistory(target, false, this)) {
      history->MarkTargetsFrom(target_revision, &revision);
    }
  }
}

// The first pass creates the directly linked histories before the second follows any link, so they
// land in the root's source or target list instead of behind some deeper relative.
void FileHistory::BuildFromRoot() {
  for (FileRevision* r = oldest; r; r = r->newer) {
    if (!r->sources_resolved) {
      if (!r->source_path.Empty()) graph->FindOrCreateHistory(r->source_path, true, this);
      graph->change_numbers.Insert(r->change);
    }
    if (!r->targets_resolved) {
      FindTargets(*r);
      graph->change_numbers.Insert(r->change);
    }
  }
  for (FileRevision* r = oldest; r; r = r->newer) {
    if (!r->sources_resolved) {
      r->sources_resolved = 1;
      FollowSource(*r);
    }
    if (!r->targets_resolved) {
      r->targets_resolved = 1;
      FollowTargets(*r);
    }
  }
}

// In a file with revisions 1 to 5, a link to 3 marks 1, 2 and 3 here and leaves 4 and 5 untouched.
FileRevision* FileHistory::ResolveSourcesUpTo(depot::TextRef revision_text) {
  FileHistoryGraph::LinkDepth depth(*graph);
  if (depth.TooDeep()) return nullptr;
  for (FileRevision* r = oldest; r; r = r->newer) {
    if (!r->sources_resolved) {
      if (!r->source_path.Empty()) {
        graph->FindOrCreateHistory(r->source_path, true, this);
      } else {
        // Without a source there is nothing to follow, so the second loop can skip it.
        r->sources_resolved = 1;
      }
      graph->change_numbers.Insert(r->change);
    }
    if (r->revision.Ref() == revision_text) break;
  }
  for (FileRevision* r = oldest; r; r = r->newer) {
    if (!r->sources_resolved) {
      // Marked before following the link, so that two files naming each other end the walk.
      r->sources_resolved = 1;
      FollowSource(*r);
    }
    if (r->revision.Ref() == revision_text) return r;
  }
  return nullptr;
}

void FileHistory::MarkTargetsFrom(depot::TextRef revision_text, FileRevision* source_revision) {
  FileHistoryGraph::LinkDepth depth(*graph);
  if (depth.TooDeep()) return;
  FileRevision* from = oldest;
  while (from && from->revision.Ref() != revision_text) from = from->newer;
  if (!from) return;
  for (FileRevision* r = from; r; r = r->newer) {
    if (!r->targets_resolved) FindTargets(*r);
  }
  // The revision named by the link alone gets the source; newer ones are just marked and followed.
  from->source = source_revision;
  for (FileRevision* r = from; r; r = r->newer) {
    if (r->targets_resolved) continue;
    FollowTargets(*r);
    // Marked after following, unlike in the source walk; a cycle back here still ends, because
    // FollowTargets has already popped the pair it is following.
    r->targets_resolved = 1;
    graph->change_numbers.Insert(r->change);
  }
}

FileHistoryGraph::FileHistoryGraph(depot::TextRef path) {
  root = NewHistory(path);
  source_histories.reset();
  target_histories.reset();
  if (root) root->BuildFromRoot();
}

FileHistoryGraph::~FileHistoryGraph() {
  root.reset();
  FreeList(source_histories);
  FreeList(target_histories);
}

void FileHistoryGraph::FreeList(std::unique_ptr<FileHistory>& list) {
  while (list) list = std::move(list->next);
}

std::unique_ptr<FileHistory> FileHistoryGraph::NewHistory(depot::TextRef path) {
  if (history_count_ >= kMaxHistories) {
    if (!limit_reported_) {
      g_engine.ConsoleMessage(kConsoleNotice, "History stops at %d files\n", kMaxHistories);
      limit_reported_ = true;
    }
    return nullptr;
  }
  // Counted before the fetch, so a path whose log cannot be fetched uses up a place too.
  ++history_count_;
  auto history = std::make_unique<FileHistory>(path, this);
  history->FetchLog();
  return history;
}

FileHistory* FileHistoryGraph::FindOrCreateHistory(depot::TextRef path, bool source,
                                                   FileHistory* relative) {
  if (root && root->path.Ref() == path) return root.get();
  for (const auto* list : {&source_histories, &target_histories}) {
    for (FileHistory* h = list->get(); h; h = h->next.get()) {
      if (h->path.Ref() == path) return h;
    }
  }
  if (relative != root.get()) return InsertHistoryAfter(path, relative);
  return source ? AddSourceHistory(path) : AddTargetHistory(path);
}

FileHistory* FileHistoryGraph::PushFront(std::unique_ptr<FileHistory>& list, depot::TextRef path) {
  std::unique_ptr<FileHistory> history = NewHistory(path);
  if (!history) return nullptr;
  history->next = std::move(list);
  list = std::move(history);
  return list.get();
}

FileHistory* FileHistoryGraph::AddSourceHistory(depot::TextRef path) {
  return PushFront(source_histories, path);
}

FileHistory* FileHistoryGraph::AddTargetHistory(depot::TextRef path) {
  return PushFront(target_histories, path);
}

// With A, B in the list, a new C reached from A gives A, C, B, and the layout takes its rows in
// that order.
FileHistory* FileHistoryGraph::InsertHistoryAfter(depot::TextRef path, FileHistory* relative) {
  return PushFront(relative->next, path);
}
