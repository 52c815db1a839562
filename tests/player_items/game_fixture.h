// A multiplayer game in the stand-in host: deathmatch on, a map cycle of two maps, the test
// weapons registered, and players that join with a player model of their choice.
#pragma once

#include <string>

#include "entity/base_entity.h"
#include "player/player.h"
#include "tests/support/host_fixture.h"

namespace items_test {

// A single-player game with one player ("gordon") standing on a floor.
class SinglePlayerFixture : public wf_test::HostFixture {
 protected:
  void SetUp() override;
  int Stock(const char* ammo);

  CBasePlayer* player_ = nullptr;
};

class GameFixture : public wf_test::HostFixture {
 protected:
  host::HostOptions Options() override;
  void StartMap() override;
  void SetUp() override;
  // Set before the map starts; the game's variables live in the module past one host.
  virtual bool TeamPlay() { return false; }

  // Connects a client whose "model" info key is the model and runs its first frame.
  CBasePlayer& Join(const std::string& name, const std::string& model = "player");
  // Changes a client's "model" key as its user-info update would.
  void ChangeModel(CBasePlayer& player, const std::string& model);
  void Kill(CBasePlayer& victim, EntityVars* killer) { victim.TakeDamage(killer, killer, 1000, 0); }
  std::string Log() { return ConsoleText(kConsoleLog); }
  bool Logged(const std::string& line) { return Log().find(line) != std::string::npos; }
  // The player as the log names it: "name<user id>" in quotes.
  std::string Tag(CBasePlayer& player);
  std::string InfoValue(CBasePlayer& player, const char* key);
  // The texts of the SayText messages sent to one client (0: sent to all).
  std::vector<std::string> SaidTo(int client);
  std::string ChangedTo();
  CBasePlayer& PlayerOf(EntityVars& vars) {
    return *static_cast<CBasePlayer*>(CBaseEntity::Instance(&vars));
  }
};

}  // namespace items_test
