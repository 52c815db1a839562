/*
 * Reads a line-based description of depots, changes, files and revisions into a model and answers
 * client commands from it. Load hands the file's text to Parse, which refuses a description whose
 * references don't resolve. The answering methods build on that: each file has at least one
 * revision, and each revision's change exists. Answer picks a handler by the command's name, and
 * the handlers append their messages, errors included, to one list without changing the model.
 */
#include "depot_server/depot_model.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace depot_server {
namespace {

// Code words of the server's own messages: severity, argument count, generic code, subsystem 10.
constexpr std::uint32_t kNoSuchFiles = 0x21110a01;     // warning
constexpr std::uint32_t kUnknownCommand = 0x31010a02;  // failed
constexpr std::uint32_t kNoSuchDepot = 0x31110a03;     // failed
constexpr std::uint32_t kUsage = 0x31010a04;           // failed

// Parse refuses a word that isn't listed, so a new action or kind of integration must be added
// here before a description can use it.
constexpr const char* kActions[] = {"add", "edit", "delete", "branch", "integrate", "import"};
constexpr const char* kHows[] = {"branch", "copy", "merge", "ignored", "edit", "add"};

template <std::size_t N>
bool OneOf(std::string_view word, const char* const (&words)[N]) {
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// Splits off the first blank-separated word.
std::string_view NextWord(std::string_view& rest) {
  // Only a blank separates words; a tab is part of one. A missing word comes back empty, which is
  // how Parse notices a missing field.
  std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  std::size_t end = rest.find(' ');
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return word;
}

// Takes digits only, without a sign. The limit of nine keeps the value within a 32-bit int,
// 999999999 at most. A failure can leave part of a number behind, as "12x" leaves 12, so value
// mustn't be used then.
bool ToNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// "//path#3" or "//path#2,#5".
bool ParseSource(std::string_view text, IntegrationEntry& entry) {
  // For "//depot/a#2,#5" revs is "2,#5", the comma is found at 1 and the range is 2 to 5. A single
  // "#3" sets both ends to 3. A range that runs backwards is refused.
  std::size_t hash = text.find('#');
  if (hash == std::string_view::npos || text.substr(0, 2) != "//") return false;
  entry.source = std::string(text.substr(0, hash));
  std::string_view revs = text.substr(hash + 1);
  std::size_t comma = revs.find(",#");
  if (comma == std::string_view::npos) {
    if (!ToNumber(revs, entry.first_revision)) return false;
    entry.last_revision = entry.first_revision;
    return true;
  }
  return ToNumber(revs.substr(0, comma), entry.first_revision) &&
         ToNumber(revs.substr(comma + 2), entry.last_revision) &&
         entry.first_revision <= entry.last_revision;
}

// Makes lines that end in CR LF read like those that end in LF. Parse trims before it looks at a
// line, so revision content loses its trailing blanks too.
std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  return std::string(text);
}

// The directory part of a depot path pattern ending in "/*" or "/...".
bool SplitPattern(std::string_view arg, std::string& prefix, bool& recursive) {
  if (arg.size() > 2 && arg.substr(arg.size() - 2) == "/*") {
    prefix = std::string(arg.substr(0, arg.size() - 1));
    recursive = false;
    return true;
  }
  if (arg.size() > 4 && arg.substr(arg.size() - 4) == "/...") {
    prefix = std::string(arg.substr(0, arg.size() - 3));
    recursive = true;
    return true;
  }
  return false;
}

}  // namespace

// The level tells how deep a line is nested: answers use '0' for top lines, and AnswerFilelog adds
// '1' for a revision and '2' for the integrations below it.
WireMessage InfoRequest(char level, std::string_view line) {
  WireMessage m;
  m.Set("level", std::string(1, level)).Set("data", line).Set("func", "client-OutputInfo");
  return m;
}

WireMessage TextRequest(std::string_view data) {
  WireMessage m;
  m.Set("data", data).Set("func", "client-OutputText");
  return m;
}

// The code, the format with its %1 still in place and the argument go to EncodeReport separately.
// The formats used here take one argument each.
WireMessage ErrorRequest(std::uint32_t code, std::string_view format, std::string_view arg) {
  WireMessage m;
  m.Set("data", EncodeReport({{code, std::string(format), {std::string(arg)}}}))
      .Set("func", "client-HandleError");
  return m;
}

std::optional<DepotModel> DepotModel::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto model = Parse(text.str(), error);
  if (!model) error = path + ": " + error;
  return model;
}

// While the lines are read, file and rev point at the entries that later "rev", "from" and "|"
// lines add to. A vector can move its entries when it grows, so each pointer is set again right
// after a push_back.
std::optional<DepotModel> DepotModel::Parse(std::string_view text, std::string& error) {
  DepotModel model;
  FileEntry* file = nullptr;
  RevisionEntry* rev = nullptr;
  int line_number = 0;
  auto fail = [&](const std::string& reason) {
    error = "line " + std::to_string(line_number) + ": " + reason;
    return std::nullopt;
  };
  while (!text.empty()) {
    ++line_number;
    std::size_t end = text.find('\n');
    std::string line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Content is handled before keywords and comments, so it may begin with any word or a '#'. "|
    // int x;" loses its first two characters and becomes "int x;", and a bare "|" gives an empty
    // line.
    if (line.rfind("|", 0) == 0) {
      if (!rev) return fail("content before any revision");
      rev->content += line.size() > 2 ? line.substr(2) : "";
      rev->content += '\n';
      continue;
    }
    std::string_view rest = line;
    std::string_view keyword = NextWord(rest);
    if (keyword.empty() || keyword[0] == '#') continue;
    if (keyword == "info") {
      model.info_.emplace_back(rest);
    } else if (keyword == "depot") {
      DepotEntry d;
      d.name = NextWord(rest);
      d.date = NextWord(rest);
      d.type = NextWord(rest);
      d.description = rest;
      // The words are taken in order, so a missing name or date leaves the type empty as well, and
      // this one check covers all three.
      if (d.type.empty()) return fail("a depot needs a name, a date and a type");
      model.depots_.push_back(d);
    } else if (keyword == "change") {
      ChangeEntry c;
      if (!ToNumber(NextWord(rest), c.number)) return fail("a change needs a number");
      c.date = NextWord(rest);
      c.who = NextWord(rest);
      c.description = rest;
      if (c.who.find('@') == std::string::npos) return fail("a change needs user@client");
      // Strictly ascending, which also rules out two changes with the same number.
      if (!model.changes_.empty() && model.changes_.back().number >= c.number) {
        return fail("changes must ascend");
      }
      model.changes_.push_back(c);
    } else if (keyword == "file") {
      FileEntry f;
      f.path = NextWord(rest);
      f.type = NextWord(rest);
      if (f.path.rfind("//", 0) != 0 || f.type.empty()) {
        return fail("a file needs a depot path and a type");
      }
      // For "//depot/src/a.c" the slash is found at 7, and substr(2, 5) gives "depot". The depot's
      // line must come before the file's.
      std::string depot = f.path.substr(2, f.path.find('/', 2) - 2);
      if (std::none_of(model.depots_.begin(), model.depots_.end(),
                       [&](const DepotEntry& d) { return d.name == depot; })) {
        return fail("no depot named " + depot);
      }
      if (model.FindFile(f.path)) return fail("file listed twice: " + f.path);
      model.files_.push_back(f);
      file = &model.files_.back();
      // Without this, a "from" or "|" line straight after the file line would add to a revision of
      // the previous file.
      rev = nullptr;
    } else if (keyword == "rev") {
      if (!file) return fail("a revision outside a file");
      RevisionEntry r;
      if (!ToNumber(NextWord(rest), r.revision) || !ToNumber(NextWord(rest), r.change)) {
        return fail("a revision needs its number and its change");
      }
      r.action = NextWord(rest);
      if (!OneOf(r.action, kActions)) return fail("unknown action " + r.action);
      // Keeps revision n at position n - 1, where AnswerPrint looks for it.
      if (r.revision != static_cast<int>(file->revisions.size()) + 1) {
        return fail("revisions of a file count up from 1");
      }
      // This is what lets AnswerChanges and AnswerFilelog use the result of FindChange without
      // testing for null.
      if (!model.FindChange(r.change)) return fail("no change " + std::to_string(r.change));
      file->revisions.push_back(r);
      rev = &file->revisions.back();
    } else if (keyword == "from") {
      if (!rev) return fail("an integration outside a revision");
      IntegrationEntry i;
      i.how = NextWord(rest);
      if (!OneOf(i.how, kHows)) return fail("unknown integration " + i.how);
      if (!ParseSource(NextWord(rest), i)) return fail("a source is //path#rev or //path#rev,#rev");
      rev->sources.push_back(i);
    } else {
      return fail("unknown keyword " + std::string(keyword));
    }
  }
  // Sources are checked only now, because one may name a file or revision listed further down.
  // ParseSource has already refused a first revision above the last, so only the last is compared
  // with the list. A file without revisions is refused because AnswerFiles takes revisions.back().
  for (const auto& f : model.files_) {
    if (f.revisions.empty()) return fail("file without revisions: " + f.path);
    for (const auto& r : f.revisions) {
      for (const auto& s : r.sources) {
        const FileEntry* source = model.FindFile(s.source);
        if (!source || s.last_revision > static_cast<int>(source->revisions.size())) {
          return fail("integration from an unknown revision of " + s.source);
        }
      }
    }
  }
  return model;
}

const ChangeEntry* DepotModel::FindChange(int number) const {
  for (const auto& c : changes_) {
    if (c.number == number) return &c;
  }
  return nullptr;
}

const FileEntry* DepotModel::FindFile(std::string_view path) const {
  for (const auto& f : files_) {
    if (f.path == path) return &f;
  }
  return nullptr;
}

std::string DepotModel::RevisionSummary(const FileEntry& file, const RevisionEntry& rev) const {
  return file.path + "#" + std::to_string(rev.revision) + " - " + rev.action + " change " +
         std::to_string(rev.change) + " (" + file.type + ")";
}

std::vector<WireMessage> DepotModel::Answer(std::string_view command,
                                            const std::vector<std::string>& args,
                                            const ClientIdentity& identity) const {
  std::vector<WireMessage> out;
  // The commands dirs, files and filelog look at the last argument only and pass over those before
  // it.
  std::string_view last = args.empty() ? std::string_view{} : std::string_view{args.back()};
  if (command == "info") {
    out.push_back(InfoRequest('0', "User name: " + identity.user));
    out.push_back(InfoRequest('0', "Client name: " + identity.client));
    out.push_back(InfoRequest('0', "Client host: " + identity.host));
    out.push_back(InfoRequest('0', "Current directory: " + identity.cwd));
    for (const auto& line : info_) out.push_back(InfoRequest('0', line));
  } else if (command == "depots") {
    for (const auto& d : depots_) {
      out.push_back(InfoRequest('0', "Depot " + d.name + " " + d.date + " " + d.type + " " +
                                         d.name + "/... '" + d.description + " '"));
    }
  } else if (command == "depot") {
    AnswerDepotSpec(args, out);
  } else if (command == "dirs" || command == "files" || command == "filelog") {
    if (args.empty()) {
      out.push_back(ErrorRequest(kUsage, "Usage: %1 path", command));
    } else if (command == "dirs") {
      AnswerDirs(last, out);
    } else if (command == "files") {
      AnswerFiles(last, out);
    } else {
      AnswerFilelog(last, out);
    }
  } else if (command == "changes") {
    AnswerChanges(args, out);
  } else if (command == "print") {
    AnswerPrint(args, out);
  } else {
    out.push_back(ErrorRequest(kUnknownCommand, "Unknown command '%1'.", command));
  }
  return out;
}

void DepotModel::AnswerDepotSpec(const std::vector<std::string>& args,
                                 std::vector<WireMessage>& out) const {
  if (args.size() != 2 || args[0] != "-o") {
    out.push_back(ErrorRequest(kUsage, "Usage: %1 -o name", "depot"));
    return;
  }
  for (const auto& d : depots_) {
    if (d.name != args[1]) continue;
    out.push_back(InfoRequest('0',
                              "# A depot specification.\n"
                              "#  Depot:       the name of the depot.\n"
                              "#  Date:        when the depot was made.\n"
                              "#  Type:        the kind of depot.\n"
                              "#  Map:         where its files are kept.\n"
                              "#  Description: what it holds.\n"
                              "\n"
                              "Depot:\t" +
                                  d.name + "\n\nDate:\t" + d.date + "\n\nType:\t" + d.type +
                                  "\n\nMap:\t" + d.name + "/...\n\nDescription:\n\t" +
                                  d.description + "\n"));
    return;
  }
  out.push_back(ErrorRequest(kNoSuchDepot, "Depot '%1' doesn't exist.", args[1]));
}

void DepotModel::AnswerDirs(std::string_view arg, std::vector<WireMessage>& out) const {
  std::string prefix;
  bool recursive = false;
  // Many files can share a directory; the set drops the repeats and gives the names in sorted
  // order.
  std::set<std::string> dirs;
  if (SplitPattern(arg, prefix, recursive) && !recursive) {
    for (const auto& f : files_) {
      if (f.path.rfind(prefix, 0) != 0) continue;
      std::size_t slash = f.path.find('/', prefix.size());
      if (slash != std::string::npos) dirs.insert(f.path.substr(0, slash));
    }
  }
  if (dirs.empty()) out.push_back(ErrorRequest(kNoSuchFiles, "%1 - no such file(s).", arg));
  for (const auto& d : dirs) out.push_back(InfoRequest('0', d));
}

void DepotModel::AnswerFiles(std::string_view arg, std::vector<WireMessage>& out) const {
  std::string prefix;
  bool recursive = false;
  bool pattern = SplitPattern(arg, prefix, recursive);
  std::vector<const FileEntry*> found;
  for (const auto& f : files_) {
    bool match = pattern ? f.path.rfind(prefix, 0) == 0 &&
                               (recursive || f.path.find('/', prefix.size()) == std::string::npos)
                         : f.path == arg;
    if (match) found.push_back(&f);
  }
  // files_ keeps the order of the description, so the answer is put in path order here.
  std::sort(found.begin(), found.end(),
            [](const FileEntry* a, const FileEntry* b) { return a->path < b->path; });
  if (found.empty()) out.push_back(ErrorRequest(kNoSuchFiles, "%1 - no such file(s).", arg));
  for (const FileEntry* f : found) {
    out.push_back(InfoRequest('0', RevisionSummary(*f, f->revisions.back())));
  }
}

void DepotModel::AnswerChanges(const std::vector<std::string>& args,
                               std::vector<WireMessage>& out) const {
  int limit = 0;
  std::string_view arg;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-m" && i + 1 < args.size()) {
      // A limit of 0 means no limit, and a number that can't be read is treated the same way.
      if (!ToNumber(args[++i], limit)) limit = 0;
    } else {
      arg = args[i];
    }
  }
  std::string prefix;
  bool recursive = false;
  bool pattern = SplitPattern(arg, prefix, recursive);
  // Changes are collected through the revisions of the matching files, so one that touched several
  // files appears once, and one that touched none of them doesn't appear. The set ascends; walking
  // it backwards below gives the newest first.
  std::set<int> touched;
  for (const auto& f : files_) {
    bool match = arg.empty() || (pattern ? f.path.rfind(prefix, 0) == 0 : f.path == arg);
    if (!match) continue;
    for (const auto& r : f.revisions) touched.insert(r.change);
  }
  if (touched.empty()) {
    out.push_back(ErrorRequest(kNoSuchFiles, "%1 - no such file(s).", arg));
    return;
  }
  int shown = 0;
  for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
    // With a limit of 2, shown is 0, 1 and then 2 at this test, so the loop ends after two
    // changes.
    if (limit > 0 && shown++ == limit) break;
    const ChangeEntry* c = FindChange(*it);
    out.push_back(InfoRequest('0', "Change " + std::to_string(c->number) + " on " + c->date +
                                       " by " + c->who + " '" + c->description + " '"));
  }
}

void DepotModel::AnswerFilelog(std::string_view arg, std::vector<WireMessage>& out) const {
  std::string_view path = arg.substr(0, arg.find('#'));
  int only = 0;
  const FileEntry* file = FindFile(path);
  // What follows the '#' must be a revision the file has: "#0", "#x" or a number beyond the last
  // gets the same error as an unknown path. Without a '#', only stays 0 and all revisions are
  // shown.
  if (file && path.size() < arg.size() &&
      (!ToNumber(arg.substr(path.size() + 1), only) || only < 1 ||
       only > static_cast<int>(file->revisions.size()))) {
    file = nullptr;
  }
  if (!file) {
    out.push_back(ErrorRequest(kNoSuchFiles, "%1 - no such file(s).", arg));
    return;
  }
  // Integrations into other files whose source range ends at a revision of this one.
  std::map<int, std::vector<std::string>> targets;
  // A revision stores only where it came from, so the other direction is gathered by going through
  // the sources of every file. A source range "#2,#5" is listed under revision 5.
  for (const auto& f : files_) {
    for (const auto& r : f.revisions) {
      for (const auto& s : r.sources) {
        if (s.source != file->path) continue;
        std::string how = s.how == "ignored" ? "ignored by" : s.how + " into";
        targets[s.last_revision].push_back(how + " " + f.path + "#" + std::to_string(r.revision));
      }
    }
  }
  out.push_back(InfoRequest('0', file->path));
  for (auto it = file->revisions.rbegin(); it != file->revisions.rend(); ++it) {
    if (only && it->revision != only) continue;
    const ChangeEntry* c = FindChange(it->change);
    out.push_back(InfoRequest('1', "#" + std::to_string(it->revision) + " change " +
                                       std::to_string(it->change) + " " + it->action + " on " +
                                       c->date + " by " + c->who + " (" + file->type + ") '" +
                                       c->description + " '"));
    for (const auto& s : it->sources) {
      std::string revs = "#" + std::to_string(s.first_revision);
      if (s.last_revision != s.first_revision) revs += ",#" + std::to_string(s.last_revision);
      std::string how = s.how == "ignored" ? "ignored" : s.how + " from";
      out.push_back(InfoRequest('2', how + " " + s.source + revs));
    }
    // For a revision that no target names, operator[] makes an empty list and the loop adds no
    // lines.
    for (const auto& line : targets[it->revision]) out.push_back(InfoRequest('2', line));
  }
}

void DepotModel::AnswerPrint(const std::vector<std::string>& args,
                             std::vector<WireMessage>& out) const {
  bool quiet = false;
  std::string_view arg;
  for (const auto& a : args) {
    if (a == "-q") {
      quiet = true;
    } else {
      arg = a;
    }
  }
  std::string_view path = arg.substr(0, arg.find('#'));
  const FileEntry* file = FindFile(path);
  // Starts at the latest revision, which a '#' part then replaces. The 0 for an unknown file never
  // reaches the index below, since the error returns first.
  int revision = file ? static_cast<int>(file->revisions.size()) : 0;
  if (file && path.size() < arg.size() &&
      (!ToNumber(arg.substr(path.size() + 1), revision) || revision < 1 ||
       revision > static_cast<int>(file->revisions.size()))) {
    file = nullptr;
  }
  if (!file) {
    out.push_back(ErrorRequest(kNoSuchFiles, "%1 - no such file(s).", arg));
    return;
  }
  const RevisionEntry& rev = file->revisions[static_cast<std::size_t>(revision - 1)];
  if (!quiet) out.push_back(InfoRequest('0', RevisionSummary(*file, rev)));
  // An empty revision sends no text message, so with -q the answer to it is an empty list.
  if (!rev.content.empty()) out.push_back(TextRequest(rev.content));
}

}  // namespace depot_server
