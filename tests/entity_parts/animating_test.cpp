// Animation over a studio model, and the movers' base.
#include <vector>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "support/host_fixture.h"

namespace {

// Entities own no heap memory (the engine frees them without destruction): the events go here.
std::vector<int> g_events;

// Overrides the handler that DispatchAnimEvents calls, so a test can compare the exact list of
// event numbers let through.
class CRecordingAnimating : public CBaseAnimating {
 public:
  void HandleAnimEvent(AnimationEvent* event) override { g_events.push_back(event->event); }
};

class AnimatingTest : public wf_test::HostFixture {
 protected:
  // Builds a model of three sequences and an entity using it. Sequence info is not loaded here: a
  // test sets vars.sequence and calls ReloadSequenceInfo where it needs the derived values.
  void SetUp() override {
    HostFixture::SetUp();
    host::ModelDescription model;
    model.name = "models/test.mdl";
    model.eye = {0, 0, 60};
    host::ModelSequence idle;
    idle.label = "idle";
    idle.fps = 10;
    idle.frames = 11;
    idle.loops = true;
    idle.activity = 1;
    // A weight of 0 must not hide the sequence: it is the only one of activity 1 and has to be
    // found.
    idle.weight = 0;
    idle.movement = {30, 40, 0};
    idle.events = {{2, 1004, "zombie/claw1.wav"}, {3, 5001, "client"}, {9, 7, ""}};
    idle.box_mins = {-10, -20, 0};
    idle.box_maxs = {10, 20, 72};
    host::ModelSequence walk = idle;
    walk.label = "Walk";
    walk.loops = false;
    walk.activity = 2;
    walk.weight = 3;
    host::ModelSequence run = walk;
    run.label = "run";
    run.weight = 5;
    // One frame leaves no interval, the case in which a rate divided by frames - 1 would divide by
    // zero.
    run.frames = 1;
    model.sequences = {idle, walk, run};
    // Index, type, start and end. The third has an empty range and the fourth an index past the
    // four controller bytes.
    model.controllers = {
        {0, 0x20, -90, 90}, {1, 0x08, 0, 360}, {2, 0x20, 10, 10}, {7, 0x20, 0, 90}};
    // Number of models, then base: body is the first group's choice plus 3 times the second's. The
    // third has base 0, which cannot be divided by.
    model.body_parts = {{3, 1}, {2, 3}, {4, 0}};
    AddModel(model);

    // The list outlives a test, so events left by an earlier one would be counted here.
    g_events.clear();
    entity = ConstructEntity<CRecordingAnimating>(nullptr);
    ASSERT_NE(entity, nullptr);
    g_engine.SetModel(entity->Slot(), "models/test.mdl");
  }

  CRecordingAnimating* entity = nullptr;
};

TEST_F(AnimatingTest, LoopingFramesWrapAndOthersHoldAtTheEnd) {
  EntityVars& vars = *entity->m_pVars;
  vars.sequence = 0;
  entity->ReloadSequenceInfo();
  EXPECT_FLOAT_EQ(entity->m_flFrameRate, 256);  // 11 frames at 10 per second
  // The movement (30, 40, 0) is 50 long and a cycle lasts (11 - 1) / 10 = 1 second.
  EXPECT_FLOAT_EQ(entity->m_flGroundSpeed, 50);
  EXPECT_TRUE(entity->m_fSequenceLoops);

  vars.frame = 250;
  vars.animtime = 1;  // an animation that has started
  // The frame advances by 256 * 10 / 256 = 10 to 260, which wraps to 4 and still marks the
  // sequence finished.
  entity->AdvanceFrame(10.0f / 256);
  EXPECT_FLOAT_EQ(vars.frame, 4);
  EXPECT_TRUE(entity->m_fSequenceFinished);

  vars.sequence = 1;
  entity->ReloadSequenceInfo();
  vars.frame = 250;
  vars.animtime = 1;
  // The same step to 260 is held at 255, because this sequence does not loop.
  entity->AdvanceFrame(10.0f / 256);
  EXPECT_FLOAT_EQ(vars.frame, 255);

  vars.sequence = 2;
  entity->ReloadSequenceInfo();
  // With a single frame the rate is still 256, but the speed is 0 although the sequence has a
  // movement.
  EXPECT_FLOAT_EQ(entity->m_flFrameRate, 256);
  EXPECT_FLOAT_EQ(entity->m_flGroundSpeed, 0);
}

TEST_F(AnimatingTest, SequencesOutOfRangeAreNone) {
  EntityVars& vars = *entity->m_pVars;
  EXPECT_EQ(entity->SequenceByName("WALK"), 1);
  EXPECT_EQ(entity->SequenceByName("jump"), -1);
  // Sequences 1 and 2 share the activity with weights 3 and 5, so 2 wins.
  EXPECT_EQ(entity->HeaviestSequenceForActivity(2), 2);
  EXPECT_EQ(entity->HeaviestSequenceForActivity(1), 0);
  EXPECT_EQ(entity->SequenceForActivity(9), -1);
  // Valid indexes are 0 to 2, so 3 is the first past the end. Each call below must give a neutral
  // answer: rate and flags 0, the blend value unchanged, no box, the goal itself as the next
  // sequence, and no events.
  for (int bad : {-1, 3, 1000}) {
    vars.sequence = bad;
    entity->ReloadSequenceInfo();
    EXPECT_FLOAT_EQ(entity->m_flFrameRate, 0) << bad;
    EXPECT_EQ(entity->CurrentSequenceFlags(), 0);
    EXPECT_FLOAT_EQ(entity->SetBlendValue(0, 12), 12);
    Vec3 mins, maxs;
    EXPECT_FALSE(entity->SequenceBox(bad, mins, maxs));
    EXPECT_EQ(entity->NextTransitionSequence(bad, 1, nullptr), 1);
    entity->DispatchAnimEvents();
  }
  EXPECT_TRUE(g_events.empty());
}

TEST_F(AnimatingTest, EventsOfTheNextTenthAreDispatchedWithoutClientEvents) {
  EntityVars& vars = *entity->m_pVars;
  vars.sequence = 0;
  entity->ReloadSequenceInfo();
  // Frames 0..10 map onto 0..256; a tenth of a second from 40 reaches 65.6, past frame 2.
  vars.frame = 40;
  // With the last check equal to animtime no time has passed, so the window starts at the frame
  // itself.
  entity->m_flLastEventCheck = vars.animtime;
  entity->DispatchAnimEvents();
  EXPECT_EQ(g_events, (std::vector<int>{1004}));
  g_events.clear();
  // The window is now 70 to 95.6: frame 2, at 51.2, lies behind it and frame 3, at 76.8, inside.
  vars.frame = 70;
  entity->m_flLastEventCheck = vars.animtime;
  entity->DispatchAnimEvents();
  EXPECT_TRUE(g_events.empty());  // frame 3 carries only a client event
}

TEST_F(AnimatingTest, ControllersStoreTheirSettingAndReturnTheValueSet) {
  EntityVars& vars = *entity->m_pVars;
  // (100 + 90) / 180 * 255 = 269 is limited to 255, which reads back as 90.
  EXPECT_FLOAT_EQ(entity->SetControllerValue(0, 100), 90);
  EXPECT_EQ(vars.controller[0], 255);
  // A value of 0 gives 127.5, cut to 127, and -90 + 127 * 180 / 255 = -0.353. The caller gets what
  // the byte can hold, not what it asked for.
  EXPECT_NEAR(entity->SetControllerValue(0, 0), -0.353f, 0.001f);
  EXPECT_EQ(vars.controller[0], 127);
  // A full turn brings the value into 0..360.
  EXPECT_NEAR(entity->SetControllerValue(1, -90), 270, 1);
  // A controller without a range or beyond the four bytes stores nothing.
  vars.controller[2] = 9;
  // Scaling by an empty range would divide by zero, so the value comes back as given and the byte
  // keeps its 9.
  EXPECT_FLOAT_EQ(entity->SetControllerValue(2, 5), 5);
  EXPECT_EQ(vars.controller[2], 9);
  EXPECT_FLOAT_EQ(entity->SetControllerValue(7, 45), 45);
  EXPECT_FLOAT_EQ(entity->SetControllerValue(5, 45), 45);  // no such controller
}

TEST_F(AnimatingTest, BodyGroupsChangeTheirDigitOfBody) {
  EntityVars& vars = *entity->m_pVars;
  vars.body = 0;
  entity->SetBodyGroupValue(0, 2);
  entity->SetBodyGroupValue(1, 1);
  EXPECT_EQ(vars.body, 2 + 3);
  // Reading divides by the base and takes the remainder by the number of models: 5 / 1 % 3 = 2,
  // and below 5 / 3 % 2 = 1.
  EXPECT_EQ(entity->BodyGroupValue(0), 2);
  EXPECT_EQ(entity->BodyGroupValue(1), 1);
  entity->SetBodyGroupValue(1, 2);  // beyond the group's models
  entity->SetBodyGroupValue(2, 1);  // a group without a base
  entity->SetBodyGroupValue(9, 1);
  EXPECT_EQ(vars.body, 5);
  EXPECT_EQ(entity->BodyGroupValue(2), 0);
}

TEST_F(AnimatingTest, SizeToSequenceTurnsTheBoxByTheYaw) {
  EntityVars& vars = *entity->m_pVars;
  vars.sequence = 0;
  vars.angles = {0, 90, 0};
  // At yaw 90 the sides of the 20 by 40 box change places: x runs from -20 to 20 and y from -10 to
  // 10. The height does not come from the sequence's 72; it runs from 0 to 1.
  entity->SizeToSequence();
  EXPECT_NEAR(vars.mins.x, -20, 0.001f);
  EXPECT_NEAR(vars.maxs.y, 10, 0.001f);
  EXPECT_FLOAT_EQ(vars.mins.z, 0);
  EXPECT_FLOAT_EQ(vars.maxs.z, 1);
}

TEST_F(AnimatingTest, SoundEventsOfASequenceArePrecached) {
  PrecacheSequenceSounds(entity->ModelData(), "IDLE");
  EXPECT_TRUE(Host().SoundPrecached("zombie/claw1.wav"));
  Vec3 eye;
  GetEyePosition(entity->ModelData(), &eye);
  EXPECT_EQ(eye, (Vec3{0, 0, 60}));
}

// Standing poses in nodes 1, 2 and 3 of a transition graph, a way from node 1 to 2, and one from
// 3 to 2 that may also play backwards, from 2 to 3.
class TransitionTest : public wf_test::HostFixture {
 protected:
  // The order of the sequences matters, because the tests name them by index: 0 to 5 for the
  // poses, 6 to 8 for the three blended ones.
  void SetUp() override {
    HostFixture::SetUp();
    auto pose = [](const char* label, int entry, int exit, int flags = 0) {
      host::ModelSequence sequence;
      sequence.label = label;
      sequence.entry_node = entry;
      sequence.exit_node = exit;
      sequence.node_flags = flags;
      return sequence;
    };
    host::ModelDescription model;
    model.name = "models/poses.mdl";
    model.sequences = {pose("a", 1, 1), pose("b", 2, 2),       pose("up", 1, 2),
                       pose("c", 3, 3), pose("down", 3, 2, 1), pose("loose", 0, 0)};
    // Row: from node 1, 2, 3; column: toward node 1, 2, 3.
    model.transition_width = 3;
    // Entry (from - 1) * 3 + (toward - 1) is the node to go to next, and 0 means no step. From 1
    // toward 3 that is entry 2, which holds node 2.
    model.transitions = {0, 2, 2, 1, 0, 3, 0, 2, 0};
    host::ModelSequence blended = pose("aim", 0, 0);
    blended.blend_type[0] = 0x08;
    blended.blend_start[0] = -45;
    blended.blend_end[0] = 45;
    model.sequences.push_back(blended);
    blended.blend_start[0] = 45;  // a reversed range
    blended.blend_end[0] = -45;
    model.sequences.push_back(blended);
    blended.blend_start[0] = 0;
    blended.blend_end[0] = 90;
    model.sequences.push_back(blended);
    AddModel(model);
    entity = ConstructEntity<CRecordingAnimating>(nullptr);
    ASSERT_NE(entity, nullptr);
    g_engine.SetModel(entity->Slot(), "models/poses.mdl");
  }

  CRecordingAnimating* entity = nullptr;
};

TEST_F(TransitionTest, TheGraphLeadsTowardTheGoalForwardOrBackward) {
  constexpr int a = 0, b = 1, up = 2, c = 3, down = 4, loose = 5;
  struct Case {
    int end, goal, direction_in;
    int next, direction_out;
  };
  const Case cases[] = {
      {a, b, 1, up, 1},     // the way from node 1 to 2
      {a, c, 1, up, 1},     // toward 3 through 2
      {b, c, 1, down, -1},  // only backwards from 2 to 3
      {a, a, 7, a, 1},      // already in the goal's node
      {up, b, 1, b, 1},     // played forward, "up" ends in node 2
      {up, b, -1, up, 1},   // played backward, it is still in node 1
      {c, a, 1, a, 1},      // no way from 3 to 1: the goal
      {loose, b, 1, b, 1},  // outside the graph
  };
  for (const Case& t : cases) {
    // The call writes the direction back, so each case works on a copy; the 7 comes back as 1.
    int direction = t.direction_in;
    EXPECT_EQ(entity->NextTransitionSequence(t.end, t.goal, &direction), t.next)
        << t.end << " to " << t.goal;
    EXPECT_EQ(direction, t.direction_out) << t.end << " to " << t.goal;
  }
  // The table names node 1 after 2, but no sequence goes that way.
  int direction = 1;
  // Only "up" joins nodes 1 and 2 and it may not play backwards, so the goal is returned along
  // with a message.
  EXPECT_EQ(entity->NextTransitionSequence(b, a, &direction), a);
  EXPECT_TRUE(ConsoleHas("error in transition graph", 1));
  // Without a direction, a sequence that would play backwards is no answer.
  EXPECT_EQ(entity->NextTransitionSequence(a, c, nullptr), up);
  // This gives -1 where a missing way gives the goal, so a caller that passes null has to check
  // the result.
  EXPECT_EQ(entity->NextTransitionSequence(b, c, nullptr), -1);
}

TEST_F(TransitionTest, BlendersStoreTheirSettingWithinTheRange) {
  EntityVars& vars = *entity->m_pVars;
  struct Case {
    int sequence;
    float value, result;
    int setting;
  };
  // For 0 on -45 to 45, 127.5 is cut to 127. On the reversed range 10 is negated first: (-10 - 45)
  // / -90 * 255 = 155.8, cut to 155, which reads back as about -9.7. On 0 to 90, 300 lies past 45
  // + 180 = 225, so it becomes -60 and is limited to setting 0.
  const Case cases[] = {
      {6, 0, -45 + 90 * 127 / 255.0f, 127},
      {6, 60, 45, 255},                      // beyond the end
      {7, 10, 45 - 90 * 155 / 255.0f, 155},  // a reversed range turns the value round
      {8, 300, 0, 0},                        // more than 180 past the middle: -60
  };
  for (const Case& t : cases) {
    vars.sequence = t.sequence;
    EXPECT_NEAR(entity->SetBlendValue(0, t.value), t.result, 1e-4f) << t.value;
    EXPECT_EQ(vars.blending[0], t.setting) << t.value;
  }
  vars.blending[1] = 9;
  EXPECT_FLOAT_EQ(entity->SetBlendValue(1, 30), 30);  // a blender without a type
  EXPECT_EQ(vars.blending[1], 9);
}

class ToggleTest : public wf_test::HostFixture {};

TEST_F(ToggleTest, KeysAndSaveOrder) {
  auto* toggle = ConstructEntity<CBaseToggle>(nullptr);
  ASSERT_NE(toggle, nullptr);
  for (auto [key, value] :
       {std::pair{"lip", "4"}, std::pair{"wait", "2.5"}, std::pair{"distance", "90"},
        std::pair{"master", "gate"}, std::pair{"delay", "1"}}) {
    // The record starts with handled at 0; a key that is taken sets it to 1 and an unknown one
    // leaves it.
    KeyValueRecord record{"func_test", key, value, 0};
    toggle->KeyValue(record);
    EXPECT_EQ(record.handled, 1) << key;
  }
  KeyValueRecord unknown{"func_test", "colour", "red", 0};
  toggle->KeyValue(unknown);
  EXPECT_EQ(unknown.handled, 0);
  EXPECT_FLOAT_EQ(toggle->m_flLip, 4);
  // The keys "wait" and "delay" are kept apart: GetDelay gives the 2.5 of the first, m_flDelay the
  // 1 of the second.
  EXPECT_FLOAT_EQ(toggle->GetDelay(), 2.5f);
  EXPECT_FLOAT_EQ(toggle->m_flMoveDistance, 90);
  EXPECT_STREQ(Text(toggle->m_sMaster), "gate");
  EXPECT_FLOAT_EQ(toggle->m_flDelay, 1);

  auto table = CBaseToggle::SaveTable();
  // Entries are checked by position, so adding, dropping or moving a field ahead of these breaks
  // the test.
  ASSERT_EQ(table.size(), 19u);
  EXPECT_STREQ(table[0].name, "m_toggle_state");
  EXPECT_EQ(table[1].type, FIELD_TIME);
  EXPECT_EQ(table[7].type, FIELD_POSITION_VECTOR);
  EXPECT_EQ(table[13].type, FIELD_ENTITY_HANDLE);
  EXPECT_EQ(table[14].type, FIELD_FUNCTION);
  EXPECT_STREQ(table[17].name, "m_sMaster");
  EXPECT_STREQ(table[18].name, "m_bitsDamageInflict");
}

TEST_F(ToggleTest, LinearMoveToWhereItStandsEndsAtOnce) {
  auto* toggle = ConstructEntity<CBaseToggle>(nullptr);
  toggle->m_pVars->origin = {0, 0, 10};
  toggle->m_pVars->ltime = 5;
  // 100 units at 50 per second take 2 seconds, and the think is set on the entity's own ltime: 5 +
  // 2 = 7.
  toggle->LinearMove({0, 0, 110}, 50);
  EXPECT_EQ(toggle->m_pVars->velocity, (Vec3{0, 0, 50}));
  EXPECT_FLOAT_EQ(toggle->m_pVars->nextthink, 7);

  // Taken before the second move, because the entity is removed during it and must not be read
  // afterwards.
  int index = toggle->EntityIndex();
  int serial = Serial(*toggle->m_pVars);
  toggle->SetMoveDone<&CBaseEntity::SUB_Remove>();
  toggle->LinearMove(toggle->m_pVars->origin, 50);
  EXPECT_FALSE(Exists(index, serial));  // the move-done member ran in the same call
}

TEST_F(ToggleTest, MoveDirectionFromAngles) {
  EntityVars vars;
  vars.angles = {0, -1, 0};
  // A yaw of -1 means up and -2 means down, not a heading. The angles are cleared once movedir
  // holds the direction.
  SetMoveDirFromAngles(&vars);
  EXPECT_EQ(vars.movedir, (Vec3{0, 0, 1}));
  EXPECT_EQ(vars.angles, Vec3{});
  vars.angles = {0, -2, 0};
  SetMoveDirFromAngles(&vars);
  EXPECT_EQ(vars.movedir, (Vec3{0, 0, -1}));
  vars.angles = {0, 90, 0};
  SetMoveDirFromAngles(&vars);
  EXPECT_NEAR(vars.movedir.y, 1, 0.0001f);
  EXPECT_NEAR(vars.movedir.x, 0, 0.0001f);

  vars.spawnflags = SF_MOVE_AXIS_X;
  CBaseToggle::AxisDir(&vars);
  EXPECT_EQ(vars.movedir, (Vec3{1, 0, 0}));
  // With the Z flag the difference is 3 - 1 = 2. Without an axis flag it is not taken along x,
  // which would give 1.
  EXPECT_FLOAT_EQ(CBaseToggle::AxisDelta(SF_MOVE_AXIS_Z, {1, 2, 3}, {0, 0, 1}), 2);
  EXPECT_FLOAT_EQ(CBaseToggle::AxisDelta(0, {1, 2, 3}, {0, 0, 1}), 2);
}

}  // namespace
