/*
 * Runs a small game for the depot tests and turns what the engine recorded into values that are
 * easy to compare. SetUp serves the depot, places the root object, joins a player and then clears
 * the records, so a test sees only what it causes itself. Shoot and ExpandPath drive the game with
 * beams, running frames as they go. Objects and Named then find the entities that are left, while
 * HudTexts and Beams read the messages sent since the records were last cleared.
 */
#include "tests/depot_world/depot_game_fixture.h"

#include <cstdio>

#include "depot_world/beam_projectiles.h"
#include "depot_world/depot_object.h"
#include "entity/temp_entity.h"
#include "entity/util.h"
#include "player/hud_messages.h"

namespace wf_test {

namespace {}  // namespace

host::HostOptions DepotGameTest::Options() {
  host::HostOptions options;
  options.max_clients = 2;
  return options;
}

void DepotGameTest::SetUp() {
  ResetHudMessageIds();
  DepotWorldTest::SetUp();
  ServeDepot();
  AddFloor(0);
  root_ = &Spawn("object_info", {{"origin", "0 0 0"}, {"model", "models/info/w_info.mdl"}});
  JoinPlayer("walker");
  // Lets the spawning and joining play out first, so that their messages are gone with the records
  // cleared next.
  RunFor(1);
  ClearRecords();
  Server().ClearLog();
}

CBasePlayer& DepotGameTest::JoinPlayer(const std::string& name) {
  EntityVars* vars = ConnectPlayer(name);
  EXPECT_TRUE(vars);
  return *static_cast<CBasePlayer*>(CBaseEntity::Instance(vars));
}

void DepotGameTest::Shoot(BeamKind kind, EntityVars& target, CBasePlayer* owner) {
  std::string type = Text(target.classname);
  // Along x, a neighbour in the row could stand in the way of the beam.
  bool in_row = type == "object_dir" || type == "object_rev";
  ShootFrom(kind, target, in_row ? Vec3{0, 0, 150} : Vec3{150, 0, 0}, owner);
}

void DepotGameTest::ShootFrom(BeamKind kind, EntityVars& target, Vec3 from, CBasePlayer* owner) {
  // The origin need not be the middle of the box: with mins.z 0 and maxs.z 20 the middle lies 10
  // above it.
  Vec3 middle = target.origin + (target.mins + target.maxs) * 0.5f;
  Vec3 start = middle + from;
  Vec3 angles = UTIL_AnglesOfVector(middle - start);
  angles.x = -angles.x;  // view pitch looks down when positive
  UTIL_ComputeBasisVectors(angles);
  CBaseEntity* by = owner ? owner : &Player();
  switch (kind) {
    case BeamKind::kShort:
      CShortBeam::Shoot(start, angles, by);
      break;
    case BeamKind::kLong:
      CLongBeam::Shoot(start, angles, by);
      break;
    case BeamKind::kExpand:
      CExpandBeam::Shoot(start, angles, by);
      break;
  }
  // Callers that compare the cool-down with Time() right after a shot rely on this number of
  // frames.
  RunFrames(2);
}

void DepotGameTest::ExpandPath(const std::vector<std::string>& names) {
  Shoot(BeamKind::kExpand, Root());
  Settle();
  for (const std::string& name : names) {
    CoolDown();
    // Looked up only now, because an object exists only once its parent has been expanded and laid
    // out. A failed assertion leaves this function but not the test that called it.
    EntityVars* object = Named(name);
    ASSERT_NE(object, nullptr) << name;
    Shoot(BeamKind::kExpand, *object);
    Settle();
  }
  CoolDown();
}

std::string DepotGameTest::At(const EntityVars& vars) {
  char text[64];
  // With %g a whole coordinate prints without decimals, so tests can write "(-90 0 0)".
  std::snprintf(text, sizeof text, "(%g %g %g)", double(vars.origin.x), double(vars.origin.y),
                double(vars.origin.z));
  return text;
}

std::vector<EntityVars*> DepotGameTest::Objects(const std::string& class_name) {
  std::vector<EntityVars*> found;
  for (EntitySlot* slot : Host().UsedSlots()) {
    // An entity marked for removal keeps its slot for a while, but counts as gone here.
    if (slot->private_data && !(slot->vars.flags & kFlagKillMe) &&
        class_name == Text(slot->vars.classname)) {
      found.push_back(&slot->vars);
    }
  }
  return found;
}

std::string DepotGameTest::NameOf(const EntityVars& object) {
  DepotObjectParts* parts = depot_parts::Find(CBaseEntity::Instance(object.containing_slot));
  return parts ? std::string(parts->name.View()) : "";
}

EntityVars* DepotGameTest::Named(const std::string& name) {
  // Names are compared across the four classes in this order, and the first match is returned.
  for (const char* type : {"object_depot", "object_dir", "object_file", "object_rev"}) {
    for (EntityVars* vars : Objects(type)) {
      if (NameOf(*vars) == name) return vars;
    }
  }
  return nullptr;
}

std::vector<HudText> DepotGameTest::HudTexts() {
  std::vector<HudText> texts;
  for (const host::MessageRecord& message : MessagesOfType(23)) {
    std::vector<int> values = message.Integers();
    if (values.empty() || values[0] != kTeScreenText || message.Texts().empty()) continue;
    // The preset is not part of the message, so it is told from the red value and the hold time
    // together. A message with too few values makes at() throw.
    int red = values.at(5);
    int hold = values.at(15);
    std::string preset = "other";
    if (red == 100 && hold == 2560) preset = "info";
    if (red == 128 && hold == 4928) preset = "error";
    if (red == 255 && hold == 2688) preset = "warning";
    texts.push_back({message.Texts()[0], preset, message.client});
  }
  return texts;
}

std::vector<std::string> DepotGameTest::TextsIn(const std::string& preset) {
  std::vector<std::string> texts;
  for (const HudText& t : HudTexts()) {
    if (t.preset == preset) texts.push_back(t.text);
  }
  return texts;
}

std::vector<std::string> DepotGameTest::Beams() {
  std::vector<std::string> beams;
  for (const host::MessageRecord& message : MessagesOfType(23)) {
    std::vector<int> v = message.Integers();
    if (v.empty() || v[0] != kTeBeamEntityPoint) continue;
    EntityVars& from = Host().SlotAt(v[1])->vars;
    // The target is named by its origin, which is the message's.
    std::string to = "?";
    // The origins are compared exactly, so a revision that has moved since the message was sent is
    // not found and the target stays "?".
    for (EntityVars* rev : Objects("object_rev")) {
      if (message.origin && rev->origin == *message.origin) to = NameOf(*rev);
    }
    char line[256];
    std::snprintf(line, sizeof line, "%s -> %s %d %d %d %d life %d", NameOf(from).c_str(),
                  to.c_str(), v[8], v[9], v[10], v[11], v[5]);
    beams.push_back(line);
  }
  // The objects draw the same beams again and again. Sorting brings equal lines together, which
  // std::unique needs, and makes the result independent of the drawing order.
  std::sort(beams.begin(), beams.end());
  beams.erase(std::unique(beams.begin(), beams.end()), beams.end());
  return beams;
}

}  // namespace wf_test
