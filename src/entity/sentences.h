// Sentences: the names of "sound/sentences.txt" in file order, grouped by name without trailing
// digits, and the random picks within a group that play every member once before any repeats.
// A sample "!NAME" plays the sentence NAME as "!" followed by its number.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

class CBaseEntity;

constexpr int kMaxSentences = 1536;
constexpr int kSentenceNameSize = 16;  // 15 characters and the terminator
constexpr int kMaxSentenceGroups = 200;
constexpr int kGroupPickSize = 32;  // random picks reach the first 32 members of a group
constexpr std::uint8_t kPickUsed = 255;
// Enough for "!" and any group name with a member number, or "!" and a sentence number.
constexpr int kSentenceSampleSize = 32;

struct SentenceGroup {
  char name[kSentenceNameSize] = {};
  int count = 0;  // sentences in the group
  std::uint8_t pickOrder[kGroupPickSize] = {};
};

class CSentenceTable {
 public:
  // Reads "sound/sentences.txt" once; a missing file leaves the table unloaded, to try again.
  void Load();
  // Reads the text of a sentences file; afterwards the table counts as loaded.
  void Parse(std::string_view text);
  bool Loaded() const { return m_loaded; }
  int SentenceCount() const { return m_sentenceCount; }
  int GroupCount() const { return m_groupCount; }
  const char* SentenceName(int index) const { return m_names[std::size_t(index)].data(); }
  const SentenceGroup& Group(int index) const { return m_groups[std::size_t(index)]; }

  // The number of the sentence named by the sample "!NAME" (case ignored), or -1; out receives
  // "!" and the number.
  int Index(const char* sample, std::span<char> out) const;
  // The group of that exact name, or -1.
  int GroupIndex(const char* name) const;
  // A member of the group not yet played since the last shuffle, or -1 for no such group; out
  // receives "!" with the group name and the member number.
  int PickRandom(int group, std::span<char> out);

 private:
  void Shuffle(SentenceGroup& group);
  bool AddName(std::string_view name);

  std::array<std::array<char, kSentenceNameSize>, kMaxSentences> m_names = {};
  int m_sentenceCount = 0;
  std::array<SentenceGroup, kMaxSentenceGroups> m_groups = {};
  int m_groupCount = 0;
  int m_lastGroup = -1;  // the group of the last grouped line while reading
  bool m_loaded = false;
};

// The module-wide table, loaded by the world's precache and kept for the module's life.
extern CSentenceTable g_sentences;

void LoadSentences();
int SentenceIndex(const char* sample, std::span<char> out);
int SentenceGroupIndex(const char* name);
// Plays a random member of the group on the voice channel; the member number, or -1.
int PlayRandomGroupSentence(CBaseEntity* entity, const char* group, float volume, float attenuation,
                            int flags, int pitch);
int PlayGroupSentenceByIndex(CBaseEntity* entity, int group, float volume, float attenuation,
                             int flags, int pitch);
// Plays member position (at most the last) of the group; the next position, or -1.
int PlaySequentialGroupSentence(CBaseEntity* entity, const char* group, float volume,
                                float attenuation, int flags, int pitch, int position, bool reset);
