// The global-state table: the on, off or dead state of each global entity (an entity with a
// globalname) and the level that owns it, kept across level changes and in save data.
#pragma once

#include <memory>

#include "engine/records.h"
#include "entity/save_restore.h"

enum GLOBALESTATE : int { GLOBALSTATE_OFF = 0, GLOBALSTATE_ON = 1, GLOBALSTATE_DEAD = 2 };

struct GlobalEntityEntry {
  char name[64] = {};
  char levelName[32] = {};
  int state = GLOBALSTATE_OFF;
  std::unique_ptr<GlobalEntityEntry> next;

  SAVE_FIELDS(GlobalEntityEntry, FIELD(name), FIELD(levelName), FIELD(state));
};

class CGlobalEntityStates {
 public:
  GlobalEntityEntry* Find(StringHandle name) const;
  GlobalEntityEntry* Lookup(StringHandle name) const { return Find(name); }
  int Add(StringHandle name, StringHandle level, GLOBALESTATE state);
  void SetState(StringHandle name, GLOBALESTATE state);
  void UpdateLevel(StringHandle name, StringHandle level);
  GLOBALESTATE GetState(StringHandle name) const;
  void Dump() const;
  int Save(CSave& save);
  int Restore(CSaveReader& reader);
  void Clear();
  int Count() const { return m_listCount; }
  const GlobalEntityEntry* Head() const { return m_pList.get(); }

 private:
  int Add(const char* name, const char* level, int state);

  std::unique_ptr<GlobalEntityEntry> m_pList;
  int m_listCount = 0;

  SAVE_FIELDS(CGlobalEntityStates, FIELD(m_listCount));
};

// The module-wide table; entry 14 empties it for a new game.
extern CGlobalEntityStates g_globalEntityStates;
// Set at load and whenever the table is cleared for a new game, so that a player restored
// before either still gets a whole HUD; the player's HUD update clears it.
extern int g_hudInitPending;

void SaveGlobalStates(SaveRestoreData* data);
int RestoreGlobalStates(SaveRestoreData* data);
void ClearGlobalStates();
