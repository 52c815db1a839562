// The map cycle: the list of maps a multiplayer server moves through at the end of each match,
// read from the file that "mapcyclefile" names, with each entry's player-count range and the
// settings it runs as server commands after the change.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t kMapCycleTokenLength = 1500;  // a token is cut to 1499 characters
constexpr std::size_t kMapCycleMapNameLength = 32;  // a map name keeps 31 characters
constexpr std::size_t kMapCycleRulesLength = 1024;  // an entry's settings keep 1023 characters
constexpr std::size_t kMapCycleCommandLength = 1500;

struct MapCycleEntry {
  std::string map;
  int min_players = 0;  // 0: no minimum
  int max_players = 0;  // 0: no maximum
  std::string rules;    // "\key\value" pairs, without minplayers and maxplayers
};

// The entries in file order; after the last comes the first again.
struct MapCycle {
  std::vector<MapCycleEntry> entries;
  std::size_t next = 0;  // the entry to consider first at the next change
};

// Reads one token of the cycle file into the token; returns the position after it, or null at the
// end of the text (the token is then empty).
const char* MapCycleNextToken(const char* p, std::string& token);
// 1 when another token starts before the end of the line; a "//" comment ends the line.
int MapCycleTokenOnLine(const char* p);
// Reads the file into the cycle; 1 when it holds at least one entry.
int LoadMapCycle(const char* file_name, MapCycle& cycle);
void FreeMapCycle(MapCycle& cycle);
// Appends one server command line per "\key\value" pair of the settings.
void RulesToServerCommands(const char* rules, std::string& output);
// The number of client slots that hold a player.
int CountConnectedPlayers();

// Picks the next map from the cycle, reloading the cycle when "mapcyclefile" names another
// file, reports the choice on the console and asks the engine to change to it.
void ChangeToNextMap();
// Frees the cycle and forgets which file it came from, so the next change reads it again.
void ForgetMapCycle();
