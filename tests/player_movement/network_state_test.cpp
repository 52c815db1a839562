// The network entries: which entities go into a client's packet and with which values, the
// baselines, the three delta encoders, the client's own state and the fixed answers.
#include <cstring>

#include "engine/engine.h"
#include "engine/network_state.h"
#include "entity/factory.h"
#include "player/player.h"
#include "tests/support/host_fixture.h"

namespace wf_test {
namespace {

constexpr int kNoDraw = 0x80;
constexpr int kSpectator = 0x4000000;

// Tests share one client in slot 1 and one other entity. Add() writes into state_ and Cleared()
// into last_set_, so an assertion on either sees just the latest call and has to come before the
// next one.
class NetworkStateTest : public HostFixture {
 protected:
  // The base set-up has to run first, since it prepares the host whose slots are taken here. Both
  // slots get a model index other than 0 because an entity without a model is kept out of packets;
  // otherwise unrelated tests would see 0 from Add().
  void SetUp() override {
    HostFixture::SetUp();
    client_ = Host().SlotAt(1);
    client_->vars.modelindex = 1;
    entity_ = Host().AllocateSlot();
    entity_->vars.modelindex = 2;
  }
  const ModuleFunctionTable& Entries() { return Host().Entries(); }
  // Entry 39 for the entity as client 1 sees it.
  int Add(EntitySlot* entity, int host_flags = 0, int player = 0) {
    return Entries().AddToPacket(&state_, Host().IndexOf(entity), entity, client_, host_flags,
                                 player, Host().visible_set.data());
  }
  // The encoders' fields, in the same order for every test: each encoder looks them up once.
  DeltaDescription* Delta() {
    // A field's place in this list is the number the expected results use: origin 0 to 2, angles 3
    // to 5, skin 6, sequence 7, animtime 8, frame 9. Moving a name changes the meaning of each
    // expected list below.
    return Host().MakeDeltaDescription({"origin[0]", "origin[1]", "origin[2]", "angles[0]",
                                        "angles[1]", "angles[2]", "skin", "sequence", "animtime",
                                        "frame"});
  }
  // Runs one encoder on a fresh description, so fields cleared by an earlier call can't show up in
  // this result. Returns the cleared field numbers and leaves the explicitly set ones in
  // last_set_.
  std::vector<int> Cleared(const std::string& encoder, const EntityState& from,
                           const EntityState& to) {
    // Registers on first use, so a test may either register the encoders itself or go straight to
    // a comparison.
    if (Host().DeltaEncoders().empty()) Entries().RegisterDeltaEncoders();
    DeltaDescription* delta = Delta();
    Host().DeltaEncoders().at(encoder)(delta, reinterpret_cast<const std::uint8_t*>(&from),
                                       reinterpret_cast<const std::uint8_t*>(&to));
    last_set_ = delta->set_fields;
    return delta->cleared_fields;
  }

  EntitySlot* client_ = nullptr;
  EntitySlot* entity_ = nullptr;
  EntityState state_;
  std::vector<int> last_set_;
};

TEST_F(NetworkStateTest, CheapRejectionsComeFirstAndTheHostAlwaysSeesItself) {
  struct Case {
    const char* what;
    int effects, flags, modelindex;
    bool visible;
    int expected;
  };
  // Each row changes one thing from the plain row, so a 0 has a single cause. The no-draw rows
  // show that the whole effects value is compared, not the bit: 0x80 is rejected, 0x81 goes
  // through.
  const Case cases[] = {
      {"plain", 0, 0, 2, true, 1},
      {"no-draw alone", kNoDraw, 0, 2, true, 0},
      {"no-draw with another effect", kNoDraw | 0x1, 0, 2, true, 1},
      {"no model", 0, 0, 0, true, 0},
      {"spectator", 0, kSpectator, 2, true, 0},
      {"out of sight", 0, 0, 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    entity_->vars.effects = c.effects;
    entity_->vars.flags = c.flags;
    entity_->vars.modelindex = c.modelindex;
    Host().clients_visible = c.visible;
    EXPECT_EQ(Add(entity_), c.expected);
  }
  // Three reasons for rejection at once, yet the client still gets its own entity. The model index
  // stays at 1, so this says nothing about a client without a model.
  client_->vars.effects = kNoDraw;
  client_->vars.flags = kSpectator;
  Host().clients_visible = false;
  EXPECT_EQ(Add(client_, 0, 1), 1);
}

TEST_F(NetworkStateTest, OwnedEntitiesAndTraceGroupsCanKeepAnEntityOut) {
  // The owned entity is left out only when both its flag 0x100 and the host flag 1 are present;
  // the second call drops the host flag and the entity is sent again.
  entity_->vars.flags = 0x100;
  entity_->vars.owner = client_;
  EXPECT_EQ(Add(entity_, 1), 0);
  EXPECT_EQ(Add(entity_, 0), 1);
  entity_->vars.flags = 0;

  // Groups 0x1 and 0x2 have no bit in common, so the entity stays out. With 0x3 the shared bit is
  // 0x1 and it goes in. The mask must be 0 after either outcome, or it would affect later traces.
  client_->vars.group_info = 0x1;
  entity_->vars.group_info = 0x2;
  EXPECT_EQ(Add(entity_), 0);
  EXPECT_EQ(Host().group_mask, 0);  // cleared on the way out
  entity_->vars.group_info = 0x3;
  EXPECT_EQ(Add(entity_), 1);
  EXPECT_EQ(Host().group_mask, 0);
}

TEST_F(NetworkStateTest, PacketStateCarriesTheEntityVariables) {
  EntityVars& vars = entity_->vars;
  vars.origin = Vec3{1, 2, 3};
  // The values are picked to tell cutting from rounding: 1.23456 becomes 1.234, where rounding to
  // thousandths would give 1.235, and 255.9 becomes 255. A colour of 300 wraps in its byte to 44.
  vars.animtime = 1.23456f;
  vars.renderamt = 255.9f;
  vars.rendercolor = Vec3{10, 300, 20.7f};
  vars.skin = -16;
  vars.state_class = 1;
  vars.flags = 0x20000000;
  vars.owner = Host().SlotAt(5);  // beyond the one client
  vars.aiment = client_;
  vars.extra_float[0] = 4;
  vars.extra_vector[1] = Vec3{7, 8, 9};
  ASSERT_EQ(Add(entity_), 1);
  EXPECT_EQ(state_.entity_type, 2);
  EXPECT_EQ(state_.number, Host().IndexOf(entity_));
  EXPECT_EQ(state_.origin, (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(state_.animtime, 1.234f);
  EXPECT_EQ(state_.state_flags, 1);  // animated and at rest
  EXPECT_EQ(state_.render_amount, 255);
  EXPECT_EQ(state_.render_color[0], 10);
  EXPECT_EQ(state_.render_color[1], 300 & 0xFF);
  EXPECT_EQ(state_.render_color[2], 20);
  EXPECT_EQ(state_.skin, -16);
  EXPECT_EQ(state_.state_class, 1);
  EXPECT_EQ(state_.owner, 0);
  EXPECT_EQ(state_.aiment, 1);
  EXPECT_EQ(state_.extra_value1, 4);
  EXPECT_EQ(state_.extra_vector2, (Vec3{7, 8, 9}));

  // Slot 1 lies within the one client, so the owner is now sent, unlike slot 5 above. The velocity
  // alone turns state_flags from 1 to 0, as animtime is still set.
  vars.owner = client_;
  vars.velocity = Vec3{1, 0, 0};
  ASSERT_EQ(Add(entity_), 1);
  EXPECT_EQ(state_.owner, 1);
  EXPECT_EQ(state_.state_flags, 0);

  // With the player argument at 1 the state also carries friction, gravity, health, ducking and
  // base velocity. Health is cut from 99.9 to 99, and flag 0x4000 arrives as ducking 1.
  EntityVars& player = client_->vars;
  player.friction = 0.5f;
  player.gravity = 0.25f;
  player.health = 99.9f;
  player.flags = 0x4000;
  player.basevelocity = Vec3{0, 0, 5};
  ASSERT_EQ(Add(client_, 0, 1), 1);
  EXPECT_EQ(state_.friction, 0.5f);
  EXPECT_EQ(state_.gravity, 0.25f);
  EXPECT_EQ(state_.health, 99);
  EXPECT_EQ(state_.ducking, 1);
  EXPECT_EQ(state_.base_velocity, (Vec3{0, 0, 5}));
  EXPECT_EQ(state_.weapon_model, 0);  // no weapon model
  EXPECT_EQ(state_.state_class, 0);
}

TEST_F(NetworkStateTest, BaselinesOfPlayersAreFixedAndOthersFollowTheEntity) {
  // These values differ from the fixed ones for players, so the first baseline can't pass by
  // copying the entity.
  EntityVars& vars = entity_->vars;
  vars.friction = 0.5f;
  vars.gravity = 0.5f;
  vars.framerate = 2;
  vars.movetype = 6;
  vars.solid = 2;
  vars.rendermode = 0x105;
  vars.mins = Vec3{-1, -1, -1};
  Vec3 mins{-16, -16, -36};
  Vec3 maxs{16, 16, 36};
  Entries().BuildEntityBaseline(1, 1, &state_, entity_, 7, &mins, &maxs);
  EXPECT_EQ(state_.friction, 1.0f);
  EXPECT_EQ(state_.gravity, 1.0f);
  EXPECT_EQ(state_.framerate, 1.0f);
  EXPECT_EQ(state_.movetype, 3);
  EXPECT_EQ(state_.solid, 3);
  EXPECT_EQ(state_.colormap, 1);
  EXPECT_EQ(state_.model_index, 7);
  EXPECT_EQ(state_.maxs, maxs);
  EXPECT_EQ(state_.render_mode, 5);  // its low byte

  // The same state_ is filled again. Friction is 0 although the entity has 0.5 and the player
  // baseline left 1, so neither value may come through. The model index is the entity's 2, not the
  // 7 passed for players.
  Entries().BuildEntityBaseline(0, 9, &state_, entity_, 7, &mins, &maxs);
  EXPECT_EQ(state_.gravity, 0.5f);
  EXPECT_EQ(state_.friction, 0.0f);
  EXPECT_EQ(state_.framerate, 2.0f);
  EXPECT_EQ(state_.movetype, 6);
  EXPECT_EQ(state_.solid, 2);
  EXPECT_EQ(state_.colormap, 0);
  EXPECT_EQ(state_.model_index, 2);
  EXPECT_EQ(state_.mins, (Vec3{-1, -1, -1}));
}

TEST_F(NetworkStateTest, EntityAndPlayerEncodersSpareOwnOriginsAndFollowers) {
  Entries().RegisterDeltaEncoders();
  std::vector<std::string> names;
  for (const auto& [name, encoder] : Host().DeltaEncoders()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Custom_Encode", "Entity_Encode", "Player_Encode"}));

  EntityState from;
  EntityState to;
  to.number = 3;
  Host().current_player_index = 2;  // the receiving client is entity 3
  EXPECT_EQ(Cleared("Entity_Encode", from, to), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Cleared("Player_Encode", from, to), (std::vector<int>{0, 1, 2}));

  // Number 4 is no longer the receiving client, so origins are now spared for another reason: both
  // extra values are nonzero. The entity encoder then drops angles too, while the player encoder
  // ignores them.
  to.number = 4;
  to.extra_value1 = 1;
  to.extra_value2 = 1;
  EXPECT_EQ(Cleared("Entity_Encode", from, to), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(Cleared("Player_Encode", from, to).empty());

  // One extra value at 0 switches that rule off. Move type 12 with an aiment is then enough to
  // drop the origin, but the angles stay.
  to.extra_value1 = 0;
  to.movetype = 12;
  to.aiment = 1;
  EXPECT_EQ(Cleared("Entity_Encode", from, to), (std::vector<int>{0, 1, 2}));
  to.movetype = 0;
  EXPECT_TRUE(Cleared("Player_Encode", from, to).empty());
  EXPECT_EQ(last_set_, (std::vector<int>{0, 1, 2}));  // a new aiment is always sent
}

TEST_F(NetworkStateTest, CustomEncoderSendsWhatEachBeamTypeUses) {
  struct Case {
    int type;
    std::vector<int> cleared;  // origin 0-2, angles 3-5, skin 6, sequence 7, animtime 8
  };
  // The last row shows that only the low four bits of the render mode choose the type: 0x11 clears
  // the same fields as 1.
  const Case cases[] = {{0, {6, 7, 8}},
                        {1, {3, 4, 5, 8}},
                        {2, {0, 1, 2, 3, 4, 5, 8}},
                        {3, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                        {0x10 | 1, {3, 4, 5, 8}}};
  EntityState from;
  EntityState to;
  // Animation times are compared in whole seconds: 2.1 and 2.9 both count as 2, so field 8 is
  // cleared in each row. At 3.0 the second differs and the field is sent.
  from.animtime = 2.1f;
  to.animtime = 2.9f;
  for (const Case& c : cases) {
    to.render_mode = c.type;
    EXPECT_EQ(Cleared("Custom_Encode", from, to), c.cleared) << c.type;
  }
  to.render_mode = 0;
  to.animtime = 3.0f;
  EXPECT_EQ(Cleared("Custom_Encode", from, to), (std::vector<int>{6, 7}));
}

TEST_F(NetworkStateTest, ClientDataCopiesThePlayersOwnState) {
  EntityVars& vars = client_->vars;
  vars.origin = Vec3{1, 2, 3};
  vars.health = 55;
  vars.teleport_time = 1500.7f;
  vars.max_speed = 320;
  vars.step_sound_time = 250;
  Host().Client(1).connected = true;
  std::snprintf(Host().Client(1).physics, sizeof(Host().Client(1).physics), "\\slj\\1");
  ClientData data;
  Entries().FillClientState(client_, 1, &data);
  EXPECT_EQ(data.origin, (Vec3{1, 2, 3}));
  EXPECT_EQ(data.health, 55);
  EXPECT_EQ(data.water_jump_time, 1500);
  EXPECT_EQ(data.max_speed, 320);
  EXPECT_EQ(data.step_sound_time, 250);
  EXPECT_EQ(data.view_model, 0);
  EXPECT_STREQ(data.physics_info, "\\slj\\1");
}

TEST_F(NetworkStateTest, TheViewPointSinksWhileDucking) {
  // Static because a lambda that becomes a plain function pointer can't capture a local variable.
  static Vec3 seen;
  // The engine table is global, so it must be put back at the end or later tests would call this
  // lambda. The checks in between use EXPECT, which carries on after a failure and still reaches
  // the restore.
  EngineFunctionTable saved = g_engine;
  g_engine.GetVisibleSet = [](const Vec3* point) {
    seen = *point;
    return static_cast<std::uint8_t*>(nullptr);
  };
  std::uint8_t* visible = nullptr;
  std::uint8_t* audible = nullptr;
  client_->vars.origin = Vec3{0, 0, 100};
  client_->vars.view_ofs = Vec3{0, 0, 12};
  client_->vars.flags = 0x4000;
  Entries().ComputeClientVisibility(nullptr, client_, &visible, &audible);
  // 100 plus the view offset 12 is 112, less 18 for ducking gives 94.
  EXPECT_EQ(seen, (Vec3{0, 0, 94}));
  entity_->vars.origin = Vec3{5, 0, 0};
  Entries().ComputeClientVisibility(entity_, client_, &visible, &audible);
  EXPECT_EQ(seen, (Vec3{5, 0, 0}));
  EXPECT_EQ(audible, Host().visible_set.data());
  g_engine = saved;
}

TEST_F(NetworkStateTest, CommandBracketKeepsTheSeedAndTheTraceGroup) {
  UserCommand command;
  Entries().CommandStart(client_, &command, 77);  // no player object yet: nothing happens
  CBasePlayer* player = ConstructEntity<CBasePlayer>(&client_->vars);
  client_->vars.group_info = 0x4;
  Entries().CommandStart(client_, &command, 77);
  EXPECT_EQ(player->m_randomSeed, 77u);
  EXPECT_EQ(Host().group_mask, 0x4);
  Entries().CommandEnd(client_);
  EXPECT_EQ(Host().group_mask, 0);
}

TEST_F(NetworkStateTest, FixedAnswers) {
  for (int hull : {-1, 0, 1, 2, 3}) {
    EXPECT_EQ(Entries().HullNumberValid(hull, nullptr, nullptr), hull >= 0 && hull <= 2);
  }
  WeaponData weapons;
  // Filled with nonzero bytes first, so a 0 in the last byte shows that the clearing reaches the
  // end of the area.
  std::memset(weapons.engine_bytes, 0xAB, sizeof(weapons.engine_bytes));
  EXPECT_EQ(Entries().ClearWeaponDataArray(client_, &weapons), 1);
  EXPECT_EQ(weapons.engine_bytes[kWeaponDataAreaSize - 1], 0);
  int size = 99;
  char reply[8];
  EXPECT_EQ(Entries().ZeroReplyEntry(nullptr, "ping", reply, &size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(Entries().ZeroEntry49(), 0);

  char message[kDisconnectMessageSize] = {};
  SetCvar("mp_consistency", "2");
  EXPECT_EQ(Entries().CheckFileConsistency(client_, "models/player.mdl", message), 0);
  SetCvar("mp_consistency", "1");
  EXPECT_EQ(Entries().CheckFileConsistency(client_, "models/player.mdl", message), 1);
  EXPECT_STREQ(message, "Server is enforcing file consistency for models/player.mdl\n");
  // The name alone has 400 characters. The text must be cut to fit, with the last byte of the
  // buffer kept for the terminator.
  std::string long_name(400, 'x');
  EXPECT_EQ(Entries().CheckFileConsistency(client_, long_name.c_str(), message), 1);
  EXPECT_EQ(std::strlen(message), std::size_t(kDisconnectMessageSize - 1));
}

}  // namespace
}  // namespace wf_test
