/*
 * Parses the map cycle text, keeps the result for later changes and steps through it at each level
 * change. ChangeToNextMap drives the rest: it reloads through LoadMapCycle when the file name
 * differs, counts players, picks an entry and turns its settings into commands. The list and its
 * position live in g_mapCycle, so the rotation carries on from one change to the next until
 * ForgetMapCycle empties it.
 */
#include "player/rules/map_cycle.h"

#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "entity/base_entity.h"
#include "entity/saturating_int.h"
#include "entity/text_compare.h"
#include "player/rules/game_over.h"

namespace {

// Used when no cycle entry could be loaded.
constexpr const char* kDefaultFirstMap = "wfdm1";
constexpr std::size_t kInfoTextLength = 1024;

// The cycle lasts for the module's life and is read again only when "mapcyclefile" changes.
struct MapCycleState {
  MapCycle cycle;
  std::string loaded_file;  // compared without regard to case
};

MapCycleState g_mapCycle;

// Everything at or below the blank as a signed character separates tokens, so control
// characters and every byte from 0x80 up count as blanks.
bool IsTokenBlank(char c) { return static_cast<signed char>(c) <= ' '; }

bool IsSingleCharacterToken(char c) {
  return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'' || c == ',';
}

// The limit counts a terminator, as for a fixed buffer: with a limit of 32 and 30 characters held,
// one more fits. Excess text is dropped silently.
void AppendCut(std::string& out, const char* text, std::size_t length, std::size_t limit) {
  if (out.size() >= limit - 1) return;
  out.append(text, std::min(length, limit - 1 - out.size()));
}

// The decimal player count of an info key, held within 0..the client maximum; 0 when absent.
int PlayerLimit(const char* info, const char* key) {
  const char* value = g_engine.InfoValueForKey(info, key);
  if (!value || !*value) return 0;
  int limit = ParseSaturatingInt(value);
  if (limit < 1) limit = 0;
  if (limit > g_globals->max_clients) limit = g_globals->max_clients;
  return limit;
}

}  // namespace

// The token is emptied first, so callers can take an empty token as the end of the text.
const char* MapCycleNextToken(const char* p, std::string& token) {
  token.clear();
  if (!p) return nullptr;
  for (;;) {
    while (*p && IsTokenBlank(*p)) ++p;
    if (!*p) return nullptr;
    // After a comment the blanks must be skipped again, hence the outer loop.
    if (p[0] == '/' && p[1] == '/') {
      while (*p && *p != '\n') ++p;
      continue;
    }
    break;
  }
  // Quotes let a token hold blanks and braces. There is no escape, and an unclosed quote runs to
  // the end of the text.
  if (*p == '"') {
    const char* start = ++p;
    while (*p && *p != '"') ++p;
    AppendCut(token, start, std::size_t(p - start), kMapCycleTokenLength);
    return *p ? p + 1 : p;
  }
  // These characters end a word and stand alone, so "a,b" reads as three tokens.
  if (IsSingleCharacterToken(*p)) {
    token.assign(1, *p);
    return p + 1;
  }
  // Comments are recognised only at the start of a token; a "//" inside a word stays part of it.
  const char* start = p;
  while (*p && !IsTokenBlank(*p) && !IsSingleCharacterToken(*p)) ++p;
  AppendCut(token, start, std::size_t(p - start), kMapCycleTokenLength);
  return p;
}

int MapCycleTokenOnLine(const char* p) {
  if (!p) return 0;
  for (; *p && *p != '\n'; ++p) {
    if (p[0] == '/' && p[1] == '/') return 0;
    if (!IsTokenBlank(*p)) return 1;
  }
  return 0;
}

// Entries are appended to the cycle, so the caller empties it first. Each entry is a map name and,
// optionally, one settings token on the same line.
int LoadMapCycle(const char* file_name, MapCycle& cycle) {
  int length = 0;
  std::uint8_t* file = g_engine.LoadFile(file_name, &length);
  if (!file) return 0;
  if (length <= 0) {
    g_engine.FreeFile(file);
    return 0;
  }
  // The engine's buffer ends with a terminator; the copy makes sure of it.
  std::string text(reinterpret_cast<const char*>(file), std::size_t(length));
  g_engine.FreeFile(file);

  std::string map;
  std::string info;
  const char* p = text.c_str();
  for (;;) {
    p = MapCycleNextToken(p, map);
    if (map.empty()) break;
    info.clear();
    // Without the line check, the map name on the next line would be read as this map's settings.
    if (MapCycleTokenOnLine(p)) p = MapCycleNextToken(p, info);

    // The settings token has already been consumed here, so skipping drops the whole entry and the
    // next read starts at a map name.
    if (!g_engine.IsMapValid(map.c_str())) {
      g_engine.ConsoleMessage(kConsoleNotice, "Skipping %s from mapcycle, not a valid map\n",
                              map.c_str());
      continue;
    }
    MapCycleEntry entry;
    AppendCut(entry.map, map.data(), map.size(), kMapCycleMapNameLength);
    if (!info.empty()) {
      // The info-key calls need a writable, terminated C string. The zero fill and the copy of at
      // most 1023 characters keep the last byte zero.
      char buffer[kInfoTextLength] = {};
      std::memcpy(buffer, info.data(), std::min(info.size(), kInfoTextLength - 1));
      entry.min_players = PlayerLimit(buffer, "minplayers");
      entry.max_players = PlayerLimit(buffer, "maxplayers");
      // Both limits are read before they are removed; what remains becomes server commands.
      g_engine.RemoveInfoKey(buffer, "minplayers");
      g_engine.RemoveInfoKey(buffer, "maxplayers");
      AppendCut(entry.rules, buffer, std::strlen(buffer), kMapCycleRulesLength);
    }
    cycle.entries.push_back(std::move(entry));
  }
  cycle.next = 0;
  return cycle.entries.empty() ? 0 : 1;
}

void FreeMapCycle(MapCycle& cycle) {
  cycle.entries.clear();
  cycle.next = 0;
}

// "\mp_timelimit\20\sv_gravity\" becomes "mp_timelimit 20" and "sv_gravity", each on its own line.
// A last key with no backslash after it is ignored. The settings must not be null.
void RulesToServerCommands(const char* rules, std::string& output) {
  const char* p = rules;
  if (*p == '\\') ++p;
  while (*p) {
    const char* key = p;
    const char* key_end = std::strchr(key, '\\');
    if (!key_end) return;
    const char* value = key_end + 1;
    const char* value_end = std::strchr(value, '\\');
    if (!value_end) value_end = value + std::strlen(value);
    AppendCut(output, key, std::size_t(key_end - key), kMapCycleCommandLength);
    if (value_end != value) {
      AppendCut(output, " ", 1, kMapCycleCommandLength);
      AppendCut(output, value, std::size_t(value_end - value), kMapCycleCommandLength);
    }
    AppendCut(output, "\n", 1, kMapCycleCommandLength);
    p = *value_end ? value_end + 1 : value_end;
  }
}

int CountConnectedPlayers() {
  int count = 0;
  // Client slots start at 1; entity 0 is the world.
  for (int i = 1; i <= g_globals->max_clients; ++i) {
    EntitySlot* slot = g_engine.EntityOfIndex(i);
    if (!slot || slot->free) continue;
    CBaseEntity* entity = CBaseEntity::Instance(slot);
    if (entity && entity->IsPlayer()) ++count;
  }
  return count;
}

void ChangeToNextMap() {
  std::string first_map = kDefaultFirstMap;
  std::string next_map;
  std::string rules;
  std::string commands;
  int min_found = 0;
  int max_found = 0;
  int players = CountConnectedPlayers();

  MapCycle& cycle = g_mapCycle.cycle;
  const char* file_name = g_engine.CvarString("mapcyclefile");
  if (!file_name) file_name = "";
  if (!EqualsIgnoringCase(file_name, g_mapCycle.loaded_file.c_str())) {
    // The name is stored before loading, so a file that fails is not tried again at each change
    // while the name stays the same.
    g_mapCycle.loaded_file = file_name;
    FreeMapCycle(cycle);
    if (!LoadMapCycle(file_name, cycle)) {
      g_engine.ConsoleMessage(kConsoleNotice, "Unable to load map cycle file %s\n", file_name);
    }
  }

  if (!cycle.entries.empty()) {
    // With a cycle loaded, the fallback is the current map instead of the built-in one.
    next_map = first_map = Text(g_globals->map_name);
    // The first entry from the next one on whose player range fits, else the next one itself.
    // Every limit met on the way is remembered for the log, even on an entry not taken.
    std::size_t count = cycle.entries.size();
    std::size_t start = cycle.next % count;
    std::size_t taken = start;
    // With three entries and next at 2, the order is 2, 0, 1. For 5 players, a range of 2 to 8
    // fits and a minimum of 6 does not. Taking entry 0 leaves next at 1.
    for (std::size_t i = 0; i < count; ++i) {
      const MapCycleEntry& entry = cycle.entries[(start + i) % count];
      const bool min_met = entry.min_players > 0 && players >= entry.min_players;
      const bool max_met = entry.max_players > 0 && players <= entry.max_players;
      if (min_met) min_found = entry.min_players;
      if (max_met) max_found = entry.max_players;
      if ((entry.min_players == 0 || min_met) && (entry.max_players == 0 || max_met)) {
        taken = (start + i) % count;
        break;
      }
    }
    const MapCycleEntry& entry = cycle.entries[taken];
    cycle.next = (taken + 1) % count;
    next_map = entry.map;
    rules = entry.rules;
    RulesToServerCommands(rules.c_str(), commands);
  } else {
    next_map = first_map;
  }

  // Validity is tested again because the entry was checked only when the file was loaded.
  if (!g_engine.IsMapValid(next_map.c_str())) next_map = first_map;

  g_fGameOver = 1;
  g_engine.ConsoleMessage(kConsoleNotice, "CHANGE LEVEL: %s\n", next_map.c_str());
  if (min_found || max_found) {
    g_engine.ConsoleMessage(kConsoleNotice, "PLAYER COUNT:  min %i max %i current %i\n", min_found,
                            max_found, players);
  }
  if (!rules.empty()) g_engine.ConsoleMessage(kConsoleNotice, "RULES:  %s\n", rules.c_str());

  g_engine.ChangeLevel(next_map.c_str(), nullptr);
  if (!commands.empty()) g_engine.ServerCommand(commands.c_str());
}

void ForgetMapCycle() {
  FreeMapCycle(g_mapCycle.cycle);
  g_mapCycle.loaded_file.clear();
}
