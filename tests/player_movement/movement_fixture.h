// A host with a floor and one client whose slot the shared movement drives command by command,
// without a player object: what the movement alone does with the player's variables.
#pragma once

#include <string>

#include "engine/user_command.h"
#include "entity/materials.h"
#include "player/movement/mover.h"
#include "tests/support/host_fixture.h"

namespace wf_test {

constexpr float kStandingHeight = 36;  // origin above the floor of a standing player
constexpr int kOnGround = 0x200;
constexpr int kDucking = 0x4000;

class MovementTest : public HostFixture {
 protected:
  void SetUp() override {
    // Module-wide: each test reads its own file.
    g_materials = CMaterialTable{};
    movement::g_stepMaterials = CMaterialTable{};
    HostFixture::SetUp();
    for (const char* kind :
         {"step", "metal", "dirt", "duct", "grate", "tile", "slosh", "wade", "ladder"}) {
      for (int i = 1; i <= 5; ++i) {
        Host().PrecacheSound("player/pl_" + std::string(kind) + std::to_string(i) + ".wav");
      }
    }
    Host().PrecacheSound("player/pl_fallpain3.wav");
    Host().PrecacheSound("player/plyrjmp8.wav");
    AddFloor();
  }

  // The client in slot 1, standing (or falling) at the origin, alive and walking.
  EntityVars& PlaceMover(Vec3 origin, bool on_ground = true) {
    host::ClientState& client = Host().Client(1);
    client.connected = true;
    client.in_game = true;
    EntitySlot* slot = Host().SlotAt(1);
    EntityVars& vars = slot->vars;
    vars = EntityVars{};
    vars.containing_slot = slot;
    vars.origin = origin;
    vars.movetype = 3;
    vars.solid = 3;
    vars.health = 100;
    vars.friction = 1;
    vars.gravity = 1;
    vars.view_ofs = Vec3{0, 0, 28};
    vars.mins = Vec3{-16, -16, -36};
    vars.maxs = Vec3{16, 16, 36};
    vars.flags = 0x8 | (on_ground ? kOnGround : 0);
    vars.groundentity = on_ground ? Host().SlotAt(0) : nullptr;
    return vars;
  }
  EntityVars& Mover() { return Host().SlotAt(1)->vars; }
  // A non-solid brush entity marked as a ladder: the box x 100..108, y -32..32, z 0..200.
  void AddLadder() {
    std::string model = AddBrushModel({Box{{100, -32, 0}, {108, 32, 200}, "ladder"}});
    EntitySlot* slot = Host().AllocateSlot();
    slot->vars.model = Host().AllocString(model.c_str());
    slot->vars.modelindex = Host().ModelIndexOf(model);
    slot->vars.skin = -16;
  }
  UserCommand& Command() { return Host().Client(1).command; }
  PlayerMove& Record() { return Host().Movement().Record(); }
  void SetPhysicsKey(const std::string& key, const std::string& value) {
    std::string text = std::string(Host().Client(1).physics) + "\\" + key + "\\" + value;
    std::snprintf(Host().Client(1).physics, sizeof(Host().Client(1).physics), "%s", text.c_str());
  }
  // The sounds whose sample begins with the prefix.
  std::vector<host::SoundRecord> SoundsStarting(const std::string& prefix) {
    std::vector<host::SoundRecord> found;
    for (const host::SoundRecord& sound : Sounds()) {
      if (sound.sample.rfind(prefix, 0) == 0) found.push_back(sound);
    }
    return found;
  }
};

}  // namespace wf_test
