/*
 * Reads the names in the sentences file into one shared table and turns requests for a group into
 * voice sounds. Parsing stores names in file order, counts consecutive names with the same stem as
 * a group, then shuffles each group. Playing finds the group, writes a sample such as "!ALARM2"
 * and hands it to EmitEntitySound, which calls back into the table to swap the name for the
 * sentence's number. Lookups by group find nothing until a file has been parsed.
 */
#include "entity/sentences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "entity/config_lines.h"
#include "entity/sound.h"
#include "entity/text_compare.h"

CSentenceTable g_sentences;

namespace {

constexpr const char* kSentencesFile = "sound/sentences.txt";
constexpr int kShufflesPerMember = 4;

// The end of a line is no blank here, so Parse can tell a lone name from one followed by text.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Members that a random pick reaches.
int PickableCount(const SentenceGroup& group) { return std::min(group.count, kGroupPickSize); }

void WriteSample(std::span<char> out, const char* name, int number) {
  if (!out.empty()) std::snprintf(out.data(), out.size(), "!%s%d", name, number);
}

}  // namespace

void CSentenceTable::Load() {
  if (m_loaded) return;
  ReadGameFile(kSentencesFile, [this](std::string_view text) { Parse(text); });
}

void CSentenceTable::Parse(std::string_view text) {
  while (!text.empty()) {
    std::string_view line = NextConfigLine(text);
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    // Skips empty lines, comments and names that do not begin with a letter, so at least one
    // character is left once AddName strips the digits.
    if (start == line.size() || line[start] == '/' || !IsAsciiLetter(line[start])) continue;
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    // Only a name followed by its sentence counts.
    if (end == line.size()) continue;
    // A full table ends the reading, but the names already stored stay usable and the table still
    // counts as loaded.
    if (!AddName(line.substr(start, end - start))) break;
  }
  m_loaded = true;
  // The shuffle waits for the whole file, because a group's count grows while its lines are read.
  for (int i = 0; i < m_groupCount; ++i) Shuffle(m_groups[std::size_t(i)]);
}

bool CSentenceTable::AddName(std::string_view name) {
  constexpr std::size_t kMaxName = kSentenceNameSize - 1;
  if (name.size() > kMaxName) {
    // A string_view has no terminator, so %s needs this copy.
    std::string whole(name);
    g_engine.ConsoleMessage(kConsoleWarning, "Sentence %s longer than %d letters\n", whole.c_str(),
                            int(kMaxName));
    name = name.substr(0, kMaxName);
  }
  if (m_sentenceCount == kMaxSentences) {
    g_engine.ConsoleMessage(kConsoleLevelData, "Too many sentences in sentences.txt!\n");
    return false;
  }
  // The slot number is the sentence number that Index returns. Names without a group take a slot
  // too.
  char* stored = m_names[std::size_t(m_sentenceCount++)].data();
  std::memcpy(stored, name.data(), name.size());
  stored[name.size()] = 0;

  // Names that differ only in their trailing digits form a group.
  std::size_t stem = name.size();
  while (stem > 0 && IsAsciiDigit(name[stem - 1])) --stem;
  // A name without trailing digits belongs to no group and leaves m_lastGroup alone, so ALARM0,
  // BELL, ALARM1 still gives ALARM a count of 2.
  if (stem == name.size() || stem == 0) return true;
  std::string_view group_name = name.substr(0, stem);
  // Only the latest group is compared, so the members of a group must not be split by another
  // group's names.
  if (m_lastGroup >= 0 && group_name == m_groups[std::size_t(m_lastGroup)].name) {
    ++m_groups[std::size_t(m_lastGroup)].count;
    return true;
  }
  if (m_groupCount == kMaxSentenceGroups) {
    g_engine.ConsoleMessage(kConsoleLevelData, "Too many sentence groups in sentences.txt!\n");
    return false;
  }
  SentenceGroup& group = m_groups[std::size_t(m_groupCount)];
  std::memcpy(group.name, group_name.data(), group_name.size());
  group.name[group_name.size()] = 0;
  group.count = 1;
  m_lastGroup = m_groupCount++;
  return true;
}

int CSentenceTable::Index(const char* sample, std::span<char> out) const {
  if (!sample || sample[0] != '!') return -1;
  // The first match wins when a name occurs twice. For the name in slot 37, out receives "!37".
  for (int i = 0; i < m_sentenceCount; ++i) {
    if (EqualsIgnoringCase(m_names[std::size_t(i)].data(), sample + 1)) {
      if (!out.empty()) std::snprintf(out.data(), out.size(), "!%d", i);
      return i;
    }
  }
  return -1;
}

int CSentenceTable::GroupIndex(const char* name) const {
  if (!m_loaded || !name) return -1;
  for (int i = 0; i < m_groupCount && m_groups[std::size_t(i)].count; ++i) {
    if (std::strcmp(m_groups[std::size_t(i)].name, name) == 0) return i;
  }
  return -1;
}

// Fills the order with 0, 1, 2 and so on, then swaps random pairs. A group of 5 gets 20 swaps; one
// of 40 gets 160, all among its first 32 members. Every group starts with a count of 1, so the
// random range is never empty.
void CSentenceTable::Shuffle(SentenceGroup& group) {
  int pickable = PickableCount(group);
  for (int i = 0; i < pickable; ++i) group.pickOrder[i] = std::uint8_t(i);
  for (int i = 0; i < kShufflesPerMember * group.count; ++i) {
    int a = g_engine.RandomInt(0, pickable - 1);
    int b = g_engine.RandomInt(0, pickable - 1);
    std::swap(group.pickOrder[a], group.pickOrder[b]);
  }
}

int CSentenceTable::PickRandom(int group_index, std::span<char> out) {
  if (group_index < 0 || group_index >= m_groupCount) return -1;
  SentenceGroup& group = m_groups[std::size_t(group_index)];
  int pickable = PickableCount(group);
  if (pickable <= 0) return -1;
  // Once every member has played, the group is shuffled again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Takes the first unused entry in the shuffled order and marks it. With the order 2, 0, 1
    // three calls return 2, 0 and 1; the fourth finds only used entries, shuffles and succeeds on
    // the second attempt. Member numbers stay below 32, so none can equal kPickUsed.
    for (int i = 0; i < pickable; ++i) {
      if (group.pickOrder[i] == kPickUsed) continue;
      int picked = group.pickOrder[i];
      group.pickOrder[i] = kPickUsed;
      WriteSample(out, group.name, picked);
      return picked;
    }
    Shuffle(group);
  }
  return -1;
}

void LoadSentences() { g_sentences.Load(); }

int SentenceIndex(const char* sample, std::span<char> out) {
  return g_sentences.Index(sample, out);
}

int SentenceGroupIndex(const char* name) { return g_sentences.GroupIndex(name); }

int PlayRandomGroupSentence(CBaseEntity* entity, const char* group, float volume, float attenuation,
                            int flags, int pitch) {
  // Without this check an unloaded table would be reported as a missing group, since GroupIndex
  // returns -1 for both.
  if (!g_sentences.Loaded()) return -1;
  int index = g_sentences.GroupIndex(group);
  if (index < 0) {
    g_engine.ConsoleMessage(kConsoleNotice, "No such sentence group %s\n", group ? group : "");
    return -1;
  }
  return PlayGroupSentenceByIndex(entity, index, volume, attenuation, flags, pitch);
}

int PlayGroupSentenceByIndex(CBaseEntity* entity, int group, float volume, float attenuation,
                             int flags, int pitch) {
  if (!g_sentences.Loaded()) return -1;
  char sample[kSentenceSampleSize];
  int picked = g_sentences.PickRandom(group, sample);
  // A failed pick leaves sample unwritten, so it must not be played.
  if (picked >= 0) EmitEntitySound(entity, CHAN_VOICE, sample, volume, attenuation, flags, pitch);
  return picked;
}

int PlaySequentialGroupSentence(CBaseEntity* entity, const char* group, float volume,
                                float attenuation, int flags, int pitch, int position,
                                bool /*reset*/) {
  int index = g_sentences.GroupIndex(group);
  if (index < 0) return -1;
  const SentenceGroup& found = g_sentences.Group(index);
  // In a group of 4, position 9 becomes 3 and the call returns 4. Passing that 4 back plays member
  // 3 again: the sequence stays on its last member and does not wrap.
  if (position > found.count - 1) position = found.count - 1;
  char sample[kSentenceSampleSize];
  WriteSample(sample, found.name, position);
  EmitEntitySound(entity, CHAN_VOICE, sample, volume, attenuation, flags, pitch);
  return position + 1;
}
