// The save-data fuzz target's kept corpus, and the check that it reaches every saved class.
//
//   fuzz_save_corpus write <maps folder> <corpus folder>
//     plays each map of the folder (save_corpus/) in the stand-in host, with the module taken
//     from this program, and writes the saved game as corpus/save_data/<map>;
//   fuzz_save_corpus check <corpus folder> <source folder>
//     finds every block that a class writes into save data, from the source's save tables and
//     hand-written saves, and fails unless each block's name is in some file of the corpus, so
//     that a class that gains a save table also gains a corpus entry.
//
// A block's name is a token of the saved level: it is in the level's token table exactly when
// some entity wrote that block.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/user_command.h"
#include "host/core/host.h"
#include "player/hud_messages.h"

namespace fs = std::filesystem;

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// An entity made through its factory with keys but never spawned: a class whose spawn frees the
// entity at once, as the flock's spawner does, is saved only by a save that others wrote.
struct Unspawned {
  const char* class_name;
  Keys keys;
};

// One saved game of the corpus: a map of save_corpus/, how the game is set up, and what the
// player does before the save.
struct CorpusGame {
  const char* map;
  bool deathmatch = false;
  // The player's console lines, one a frame; "+attack N" holds the trigger for N frames.
  std::vector<std::string> commands;
  int frames = 0;  // frames run after the commands, before the save
  std::vector<Unspawned> unspawned;
};

constexpr const char* kHoldAttack = "+attack ";

const std::vector<CorpusGame>& CorpusGames() {
  static const std::vector<CorpusGame> games = {
      {"movers", false, {}, 30, {}},
      {"creatures",
       false,
       {},
       30,
       {{"monster_flyer_flock",
         {{"origin", "-600 -600 200"}, {"iFlockSize", "4"}, {"flFlockRadius", "96"}}}}},
      {"player",
       false,
       {"give weapon_crowbar",
        "give weapon_9mmhandgun",
        "give weapon_357",
        "give weapon_9mmAR",
        "give weapon_shotgun",
        "give weapon_crossbow",
        "give weapon_rpg",
        "give weapon_gauss",
        "give weapon_egon",
        "give weapon_hornetgun",
        "give weapon_handgrenade",
        "give weapon_tripmine",
        "give weapon_satchel",
        "give weapon_snark",
        "give item_suit",
        "give item_battery",
        "give item_longjump",
        "give ammo_9mmclip",
        "give ammo_buckshot",
        "give ammo_rpgclip",
        "give ammo_gaussclip",
        "give ammo_crossbow",
        "weapon_hornetgun",
        "+attack 10",
        "weapon_rpg",
        "+attack 6"},
       0,
       {}},
      {"deathmatch",
       true,
       {"give weapon_shotgun", "give ammo_buckshot", "weapon_shotgun", "drop weapon_shotgun"},
       5,
       {}},
  };
  return games;
}

// Blocks that no saved game of the module holds, each with the reason. Each must be missing from
// the corpus; once a class writes its block, it leaves this list.
const std::map<std::string, std::string>& UnreachedBlocks() {
  static const std::map<std::string, std::string> blocks = {
      {"CSquadMonster", "no creature of the module is a squad monster yet"},
      {"CCyclerSprite", "the sprite cycler asks never to be saved"},
  };
  return blocks;
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Write(const fs::path& maps, const fs::path& corpus) {
  for (const CorpusGame& game : CorpusGames()) {
    std::optional<std::string> text = ReadFile(maps / (std::string(game.map) + ".wmap"));
    if (!text) {
      std::fprintf(stderr, "save corpus: no map %s in %s\n", game.map, maps.c_str());
      return 1;
    }
    host::HostOptions options;
    options.max_clients = game.deathmatch ? 2 : 1;
    // Each game has a host of its own, and the module's objects outlive the last one: the
    // message numbers it kept are that host's.
    ResetHudMessageIds();
    host::Host engine(options);
    if (!engine.LoadModuleFromProgram()) {
      std::fprintf(stderr, "save corpus: the module did not load: %s\n", engine.Error().c_str());
      return 1;
    }
    engine.NewGame();
    engine.SetCvar("sv_cheats", "1");
    engine.SetCvar("deathmatch", game.deathmatch ? "1" : "0");
    engine.Globals().deathmatch = game.deathmatch ? 1 : 0;
    engine.SetCvar("mp_weaponstay", "0");
    if (!engine.LoadMapText(game.map, *text, game.map)) {
      std::fprintf(stderr, "save corpus: %s\n", engine.Error().c_str());
      return 1;
    }
    engine.ActivateServer();
    if (!engine.ConnectClient("player")) {
      std::fprintf(stderr, "save corpus: no player on %s: %s\n", game.map, engine.Error().c_str());
      return 1;
    }
    for (const Unspawned& made : game.unspawned) {
      EntitySlot* slot = engine.CreateNamed(made.class_name);
      if (!slot) {
        std::fprintf(stderr, "save corpus: no factory for %s\n", made.class_name);
        return 1;
      }
      for (const auto& [key, value] : made.keys) engine.SendKey(slot, key, value);
    }
    engine.RunFrames(2);
    for (const std::string& line : game.commands) {
      if (line.starts_with(kHoldAttack)) {
        engine.Client(1).command.buttons |= IN_ATTACK;
        engine.RunFrames(std::atoi(line.c_str() + std::strlen(kHoldAttack)));
        engine.Client(1).command.buttons =
            std::uint16_t(engine.Client(1).command.buttons & ~IN_ATTACK);
      } else {
        engine.ClientCommand(1, line);
        engine.RunFrame();
      }
    }
    engine.RunFrames(game.frames);
    fs::path file = corpus / game.map;
    if (!engine.WriteSaveFile(engine.SaveGame(), file)) {
      std::fprintf(stderr, "save corpus: %s\n", engine.Error().c_str());
      return 1;
    }
    std::printf("save corpus: wrote %s (%ju bytes)\n", file.c_str(),
                std::uintmax_t(fs::file_size(file)));
  }
  return 0;
}

// The blocks of the source: SAVE_TABLE(Class, ...) writes the block "Class", and a hand-written
// save names its block in WriteFields("NAME", ...). Each with the file that writes it.
std::map<std::string, std::string> SavedBlocks(const fs::path& source) {
  static const std::regex table(R"(SAVE_TABLE\(\s*([A-Za-z_]\w*)\s*,)");
  static const std::regex written(R"(WriteFields\(\s*"([^"]+)\")");
  std::map<std::string, std::string> blocks;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(source, error)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.find("#define") != std::string::npos) continue;
      for (const std::regex* pattern : {&table, &written}) {
        for (std::sregex_iterator match(line.begin(), line.end(), *pattern), end; match != end;
             ++match) {
          blocks.emplace((*match)[1].str(), fs::relative(entry.path(), source).string());
        }
      }
    }
  }
  return blocks;
}

int Check(const fs::path& corpus, const fs::path& source) {
  const std::map<std::string, std::string> blocks = SavedBlocks(source);
  // Far fewer than the module has: the wrong folder, or the patterns no longer match.
  constexpr std::size_t kFewestBlocks = 20;
  if (blocks.size() < kFewestBlocks) {
    std::fprintf(stderr, "save corpus: only %zu saved blocks found in %s\n", blocks.size(),
                 source.c_str());
    return 1;
  }

  host::Host reader;
  std::set<std::string> tokens;
  int files = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(corpus, error)) {
    if (!entry.is_regular_file()) continue;
    std::optional<host::SavedGame> game = reader.ReadSaveFile(entry.path());
    if (!game) continue;  // a damaged input that the fuzzer kept: no saved game
    ++files;
    std::vector<const host::SavedLevel*> levels = {&game->current};
    for (const auto& [name, level] : game->visited) levels.push_back(&level);
    for (const host::SavedLevel* level : levels) {
      for (const std::string& token : level->tokens) {
        if (!token.empty()) tokens.insert(token);
      }
    }
  }
  if (files == 0) {
    std::fprintf(stderr, "save corpus: no saved games in %s\n", corpus.c_str());
    return 1;
  }

  int missing = 0;
  for (const auto& [block, file] : blocks) {
    const bool present = tokens.count(block) != 0;
    const bool unreached = UnreachedBlocks().count(block) != 0;
    if (!present && !unreached) {
      std::fprintf(stderr, "save corpus: no saved game holds the block %s (%s)\n", block.c_str(),
                   file.c_str());
      ++missing;
    } else if (present && unreached) {
      std::fprintf(stderr, "save corpus: %s is saved now: take it off the unreached list\n",
                   block.c_str());
      ++missing;
    }
  }
  if (missing) {
    std::fprintf(stderr,
                 "save corpus: put the class on a map of tests/fuzz/save_corpus/ and write the "
                 "corpus again (fuzz_save_corpus write)\n");
    return 1;
  }
  std::printf("save corpus: %zu saved blocks, all in the %d saved games of %s\n", blocks.size(),
              files, corpus.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 4 ? argv[1] : "";
  if (mode == "write") return Write(argv[2], argv[3]);
  if (mode == "check") return Check(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: fuzz_save_corpus write <maps folder> <corpus folder>\n"
               "       fuzz_save_corpus check <corpus folder> <source folder>\n");
  return 2;
}
