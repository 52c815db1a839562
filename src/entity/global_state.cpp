/*
 * Keeps the state and the level of each global entity in a singly linked list that owns its
 * entries, newest first. Lookups and changes go through Find, which takes a name that may be
 * longer than the stored one. Saving writes a header with the count and then the entries;
 * restoring empties the table and adds them again one by one. The free functions at the end apply
 * this to the one module-wide table.
 */
#include "entity/global_state.h"

#include <cstring>

#include "engine/engine.h"
#include "entity/util.h"

CGlobalEntityStates g_globalEntityStates;
int g_hudInitPending = 1;

namespace {

constexpr const char* kStateWords[] = {"Off", "On", "Dead"};

}  // namespace

// Returns null for an empty or unknown name. Two names that share their first 63 characters count
// as the same entry.
GlobalEntityEntry* CGlobalEntityStates::Find(StringHandle name) const {
  if (!name) return nullptr;
  const char* text = Text(name);
  for (GlobalEntityEntry* entry = m_pList.get(); entry; entry = entry->next.get()) {
    // Names are kept cut to 63 characters; compare that much, so a longer name is still found.
    if (std::strncmp(entry->name, text, sizeof(entry->name) - 1) == 0 &&
        (std::strlen(text) >= sizeof(entry->name) - 1 || std::strcmp(entry->name, text) == 0)) {
      return entry;
    }
  }
  return nullptr;
}

int CGlobalEntityStates::Add(StringHandle name, StringHandle level, GLOBALESTATE state) {
  return Add(Text(name), Text(level), state);
}

// Puts the entry at the head without looking for an equal name, so callers use Find first to avoid
// a duplicate; Find would meet the newer one. Returns the new count.
int CGlobalEntityStates::Add(const char* name, const char* level, int state) {
  auto entry = std::make_unique<GlobalEntityEntry>();
  UTIL_CopyCut(entry->name, name);
  UTIL_CopyCut(entry->levelName, level);
  entry->state = state;
  entry->next = std::move(m_pList);
  m_pList = std::move(entry);
  return ++m_listCount;
}

void CGlobalEntityStates::SetState(StringHandle name, GLOBALESTATE state) {
  if (GlobalEntityEntry* entry = Find(name)) entry->state = state;
}

void CGlobalEntityStates::UpdateLevel(StringHandle name, StringHandle level) {
  if (GlobalEntityEntry* entry = Find(name)) {
    UTIL_CopyCut(entry->levelName, Text(level));
  }
}

// An unknown name reads as off, so use Find to tell it from an entity that is really off.
GLOBALESTATE CGlobalEntityStates::GetState(StringHandle name) const {
  const GlobalEntityEntry* entry = Find(name);
  return entry ? GLOBALESTATE(entry->state) : GLOBALSTATE_OFF;
}

void CGlobalEntityStates::Dump() const {
  g_engine.ConsoleMessage(kConsoleNotice, "-- Globals --\n");
  for (const GlobalEntityEntry* entry = m_pList.get(); entry; entry = entry->next.get()) {
    // The state may come from save data, so one outside 0 to 2 is printed as "Off" and does not
    // index past the three words.
    int state = entry->state >= 0 && entry->state <= 2 ? entry->state : 0;
    g_engine.ConsoleMessage(kConsoleNotice, "%s: %s (%s)\n", entry->name, entry->levelName,
                            kStateWords[state]);
  }
}

int CGlobalEntityStates::Save(CSave& save) {
  if (!save.WriteFields("GLOBAL", this, SaveTable())) return 0;
  // The entries go out from the head and Add puts each one in front, so a list of C, B, A comes
  // back as A, B, C.
  for (GlobalEntityEntry* entry = m_pList.get(); entry; entry = entry->next.get()) {
    if (!save.WriteFields("GENT", entry, GlobalEntityEntry::SaveTable())) return 0;
  }
  return 1;
}

int CGlobalEntityStates::Restore(CSaveReader& reader) {
  // The old entries go first, whatever the read brings; if a later entry fails to read, those
  // added before it stay in the table.
  Clear();
  int count = 0;
  struct Header {
    int m_listCount = 0;
    SAVE_FIELDS(Header, FIELD(m_listCount));
  } header;
  if (!reader.ReadFields("GLOBAL", &header, Header::SaveTable())) return 0;
  // Read the count into a local: each entry added raises the table's own count.
  count = header.m_listCount;
  for (int i = 0; i < count; ++i) {
    GlobalEntityEntry read;
    if (!reader.ReadFields("GENT", &read, GlobalEntityEntry::SaveTable())) return 0;
    // Saved bytes may fill the whole array, so both texts are ended here before Add reads them as
    // strings.
    read.name[sizeof(read.name) - 1] = 0;
    read.levelName[sizeof(read.levelName) - 1] = 0;
    Add(read.name, read.levelName, read.state);
  }
  return 1;
}

void CGlobalEntityStates::Clear() {
  // Unlink one at a time so that a long list does not recurse through the destructors.
  while (m_pList) m_pList = std::move(m_pList->next);
  m_listCount = 0;
}

void SaveGlobalStates(SaveRestoreData* data) {
  CSave save(data);
  g_globalEntityStates.Save(save);
}

int RestoreGlobalStates(SaveRestoreData* data) {
  CSaveReader reader(data, false, true);
  return g_globalEntityStates.Restore(reader);
}

void ClearGlobalStates() {
  g_globalEntityStates.Clear();
  g_hudInitPending = 1;
}
