// A test fixture for the player: a floor, a start spot, and clients that join through the
// module's client entries, with helpers that read what each client was sent.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "player/hud_messages.h"
#include "player/player.h"
#include "tests/player/stand_in_weapons.h"
#include "tests/support/host_fixture.h"

namespace player_test {

constexpr int kButtonAttack = 0x1;
constexpr Vec3 kStartSpot{64, 32, 36};

class PlayerFixture : public wf_test::HostFixture {
 protected:
  void SetUp() override {
    // Every test has an engine of its own; the ids of the previous one mean nothing to it.
    ResetHudMessageIds();
    HostFixture::SetUp();
  }
  host::HostOptions Options() override {
    host::HostOptions options;
    options.max_clients = 2;
    return options;
  }
  // Variables that the world reads when it spawns ("sv_cheats", "skill").
  virtual wf_test::Keys MapCvars() { return {}; }
  void StartMap() override {
    for (const auto& [name, value] : MapCvars()) SetCvar(name, value);
    AddStandInWeapons(Host());
    HostFixture::StartMap();
    AddFloor(0);
    Spawn("info_player_start", {{"origin", "64 32 36"}, {"angles", "0 90 0"}});
  }

  CBasePlayer& Join(const std::string& name) {
    EntityVars* vars = ConnectPlayer(name);
    EXPECT_NE(vars, nullptr);
    return *static_cast<CBasePlayer*>(
        CBaseEntity::Instance(vars ? vars->containing_slot : World().containing_slot));
  }
  // The buttons the client holds from the next frame on: the host gives the player the buttons
  // of the client's command before each think.
  void Hold(const CBasePlayer& player, int buttons) {
    Host().Client(player.EntityIndex()).command.buttons = std::uint16_t(buttons);
  }
  std::vector<std::string> NamesOfMessagesTo(int client) {
    std::vector<std::string> names;
    for (const host::MessageRecord& message : Messages()) {
      if (message.client == client) names.push_back(message.name);
    }
    return names;
  }
  std::vector<host::MessageRecord> Sent(const std::string& name, int client) {
    std::vector<host::MessageRecord> found;
    for (const host::MessageRecord& message : MessagesNamed(name)) {
      if (message.client == client) found.push_back(message);
    }
    return found;
  }
  // The first text a message carries: the line of a chat or a notice.
  static std::string TextOf(const host::MessageRecord& message) {
    return message.Texts().empty() ? "" : message.Texts().front();
  }
  int CountOf(const std::string& server_command) {
    const auto& commands = Records().server_commands;
    return int(std::count(commands.begin(), commands.end(), server_command));
  }
};

}  // namespace player_test
