// A game with the depot-information object at the world's origin, the sample depot served over
// TCP, and players who fire real beams at the objects through the stand-in engine.
#pragma once

#include <string>
#include <vector>

#include "player/player.h"
#include "tests/depot_world/depot_world_fixture.h"

namespace wf_test {

// One screen text that a client was sent, with its preset.
struct HudText {
  std::string text;
  std::string preset;  // "info", "error", "warning", or "other"
  int client = 0;
};

enum class BeamKind { kShort, kLong, kExpand };

class DepotGameTest : public DepotWorldTest {
 protected:
  host::HostOptions Options() override;
  void SetUp() override;

  // The first player; a loaded game has it anew.
  CBasePlayer& Player() {
    return *static_cast<CBasePlayer*>(CBaseEntity::Instance(Host().SlotAt(1)));
  }
  CBasePlayer& JoinPlayer(const std::string& name);
  EntityVars& Root() { return *root_; }

  // A beam of the kind fired at the middle of the target's box from 150 units away, owned by the
  // player; the frames until it has flown. Directories and revisions stand in rows along -x and
  // are shot from above, everything else from +x.
  void Shoot(BeamKind kind, EntityVars& target, CBasePlayer* owner = nullptr);
  void ShootFrom(BeamKind kind, EntityVars& target, Vec3 from, CBasePlayer* owner = nullptr);
  // Expands the root, then each named object in turn, letting each settle and cool down.
  void ExpandPath(const std::vector<std::string>& names);
  // Long enough for every object to reach home.
  void Settle() { RunFor(12); }
  // Past every short cool-down.
  void CoolDown() { RunFor(0.6); }

  // The depot objects of a class, in slot order; the one of that name, or null.
  std::vector<EntityVars*> Objects(const std::string& class_name);
  EntityVars* Named(const std::string& name);
  std::string NameOf(const EntityVars& object);
  const char* ModelOf(const EntityVars& object) { return Text(object.model); }
  // Screen texts sent since the test began or since ClearRecords.
  std::vector<HudText> HudTexts();
  std::vector<std::string> TextsIn(const std::string& preset);
  // The beams that revision objects drew: "from -> to r g b brightness life".
  std::vector<std::string> Beams();
  int UsedSlotCount() { return int(Host().UsedSlots().size()); }
  // "(x y z)" of an entity's origin.
  static std::string At(const EntityVars& vars);

 private:
  EntityVars* root_ = nullptr;
};

}  // namespace wf_test
