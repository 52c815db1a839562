/*
 * Sets up running games for the item and rules tests on top of HostFixture. One fixture gives a
 * single player on a floor; the other a deathmatch for up to four clients, with its maps, cycle
 * file and variables written before the base class starts the map. Joining and model changes go
 * through the client's info text, and the remaining helpers read back what the game said, logged
 * or chose.
 */
#include "tests/player_items/game_fixture.h"

#include <cstdio>

#include "player/hud_messages.h"
#include "player/items/item_info.h"
#include "player/rules/map_cycle.h"
#include "tests/player_items/test_items.h"

namespace items_test {

void SinglePlayerFixture::SetUp() {
  ResetHudMessageIds();
  HostFixture::SetUp();
  RegisterTestWeapons();
  AddFloor();
  player_ = static_cast<CBasePlayer*>(CBaseEntity::Instance(ConnectPlayer("gordon")));
  TakeAwayBeamWeapons(*player_);
  RunFrames(1);
}

int SinglePlayerFixture::Stock(const char* ammo) {
  return player_->m_rgAmmo[AmmoIndexByName(ammo)];
}

host::HostOptions GameFixture::Options() {
  host::HostOptions options;
  options.max_clients = 4;
  return options;
}

void GameFixture::StartMap() {
  Globals().deathmatch = 1;
  const char* map = "{\n\"classname\" \"worldspawn\"\nbox -512 -512 -16 512 512 0 floor\n}\n";
  WriteGameFile("maps/alpha.wmap", map);
  WriteGameFile("maps/bravo.wmap", map);
  // The file's second line reads bravo "\mp_fraglimit\30", a map name followed by its settings as
  // key and value pairs.
  WriteGameFile("mapcycle.txt", "alpha\nbravo \"\\mp_fraglimit\\30\"\n");
  SetCvar("mapcyclefile", "mapcycle.txt");
  // Values set by an earlier test would otherwise still hold here.
  for (const char* name :
       {"mp_timelimit", "mp_fraglimit", "mp_weaponstay", "mp_friendlyfire", "mp_defaultteam"}) {
    SetCvar(name, "0");
  }
  // TeamPlay is virtual, so a derived fixture picks team play by overriding it, and the choice is
  // in place before the map starts.
  SetCvar("mp_teamplay", TeamPlay() ? "1" : "0");
  SetCvar("mp_teamlist", "hgrunt;scientist");
  HostFixture::StartMap();
}

void GameFixture::SetUp() {
  // Module-wide state that outlives one host within a test program.
  ResetHudMessageIds();
  ForgetMapCycle();
  HostFixture::SetUp();
  RegisterTestWeapons();
}

CBasePlayer& GameFixture::Join(const std::string& name, const std::string& model) {
  EntityVars* vars = ConnectPlayer(name);
  int index = Index(*vars);
  // The info text is written before the first frame runs, so that frame already sees the name and
  // model. A text too long for the buffer is cut.
  std::snprintf(Host().Client(index).info, sizeof Host().Client(index).info,
                "\\name\\%s\\model\\%s", name.c_str(), model.c_str());
  RunFrames(1);
  TakeAwayBeamWeapons(PlayerOf(*vars));
  return PlayerOf(*vars);
}

void GameFixture::ChangeModel(CBasePlayer& player, const std::string& model) {
  char* info = Host().Client(player.EntityIndex()).info;
  // The key is changed first, since the callback is handed the same buffer and has to find the new
  // model in it.
  g_engine.SetClientInfoValue(player.EntityIndex(), info, "model", model.c_str());
  Host().Entries().OnClientInfoChanged(player.Slot(), info);
}

std::string GameFixture::Tag(CBasePlayer& player) {
  char tag[128];
  std::snprintf(tag, sizeof tag, "\"%s<%d>\"", Text(player.m_pVars->netname),
                Host().Client(player.EntityIndex()).user_id);
  return tag;
}

std::string GameFixture::InfoValue(CBasePlayer& player, const char* key) {
  return g_engine.InfoValueForKey(Host().Client(player.EntityIndex()).info, key);
}

std::vector<std::string> GameFixture::SaidTo(int client) {
  std::vector<std::string> texts;
  for (const host::MessageRecord& message : MessagesNamed("SayText")) {
    if (message.client == client) texts.push_back(message.Texts().at(0));
  }
  return texts;
}

std::string GameFixture::ChangedTo() {
  // An empty result means that no level change is pending.
  auto change = Host().PendingLevelChange();
  return change ? change->first : "";
}

}  // namespace items_test
