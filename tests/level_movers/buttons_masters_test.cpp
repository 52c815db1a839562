// Buttons, button targets, sparks, the momentary rotating button and the masters, alone and as a
// chain with a door.
#include <string>

#include "entity/global_state.h"
#include "tests/level_movers/level_fixture.h"

namespace level_test {
namespace {

// 8 x 32 x 32 units: with the default lip a button pressed along x travels 2 units.
const Box kButtonBrush{{-4, -16, -16}, {4, 16, 16}, ""};
// 112 units high: a door moving up with a lip of 10 travels 112 - 2 - 10 = 100 units, so its
// height in units reads as a percentage of its way.
const Box kDoorBrush{{-8, -32, 0}, {8, 32, 112}, ""};

class ButtonTest : public LevelFixture {};

TEST_F(ButtonTest, PressedItGoesInFiresWaitsAndComesBack) {
  CBasePlayer& player = Join("Ann");
  EntityVars& lamp = Counter("lamp");
  EntityVars& button =
      Spawn("func_button", {{"target", "lamp"}, {"wait", "2"}, {"speed", "20"}, {"sounds", "3"}},
            kButtonBrush);
  EXPECT_EQ(Object(button).Capabilities(), CAP_IMPULSE_USE);
  Use(button, player.m_pVars);
  EXPECT_TRUE(Played("buttons/button3.wav"));
  // 2 units at a speed of 20 take 0.1 s, so the button has just arrived, and it fires its target
  // on arrival.
  RunFor(0.1);
  EXPECT_EQ(button.origin, (Vec3{2, 0, 0}));
  EXPECT_EQ(button.frame, 1);
  EXPECT_EQ(Log(lamp).count, 1);
  EXPECT_EQ(Log(lamp).last_activator, player.Slot());
  Use(button, player.m_pVars);  // in: ignored
  // The 2 s of waiting and the 0.1 s back add up to 2.1 s, just inside this run.
  RunFor(2.2);
  EXPECT_EQ(button.origin, Vec3{});
  EXPECT_EQ(button.frame, 0);
  // The ignored use and the way back fired nothing more.
  EXPECT_EQ(Log(lamp).count, 1);
}

TEST_F(ButtonTest, StayPushedAndToggleButtons) {
  CBasePlayer& player = Join("Ann");
  EntityVars& lamp = Counter("lamp");
  EntityVars& stays =
      Spawn("func_button", {{"target", "lamp"}, {"wait", "-1"}, {"health", "5"}}, kButtonBrush);
  // A button with health is pressed by damage: 10 points against its 5 set it off instead of
  // destroying it.
  Object(stays).TakeDamage(player.m_pVars, player.m_pVars, 10, 2);
  RunFor(0.5);
  EXPECT_EQ(Log(lamp).count, 1);
  Object(stays).TakeDamage(player.m_pVars, player.m_pVars, 10, 2);
  Use(stays, player.m_pVars);
  RunFor(3);
  EXPECT_EQ(stays.origin, (Vec3{2, 0, 0}));
  EXPECT_EQ(Log(lamp).count, 1);
  // The health is back at its full 5 after the hits, so damage does not wear the button down.
  EXPECT_EQ(stays.health, 5);

  EntityVars& other = Counter("other");
  EntityVars& toggle =
      Spawn("func_button", {{"target", "other"}, {"spawnflags", "32"}}, kButtonBrush);
  Use(toggle, player.m_pVars);
  RunFor(1);
  // Spawnflag 32 makes a toggle button: it stays in after the press until the next use sends it
  // back, with no wait of its own.
  EXPECT_EQ(Log(other).count, 1);
  EXPECT_EQ(toggle.origin, (Vec3{2, 0, 0}));
  Use(toggle, player.m_pVars);
  EXPECT_EQ(Log(other).count, 1);  // fires when home
  RunFor(1);
  EXPECT_EQ(toggle.origin, Vec3{});
  EXPECT_EQ(Log(other).count, 2);

  // Pressed by touch, a toggle button fires as it starts back and again when it is home.
  EntityVars& third = Counter("third");
  // 288 is 256 for touch plus 32 for toggle.
  EntityVars& touched =
      Spawn("func_button", {{"target", "third"}, {"spawnflags", "288"}}, kButtonBrush);
  Touch(touched, *player.m_pVars);
  RunFor(1);
  Touch(touched, *player.m_pVars);
  // One fire came from the way in and one from the second touch, before the button has moved back.
  // The third follows when it is home.
  EXPECT_EQ(Log(third).count, 2);
  RunFor(1);
  EXPECT_EQ(Log(third).count, 3);
}

TEST_F(ButtonTest, ALockedButtonAnswersWithItsLockedSoundAndStays) {
  CBasePlayer& player = Join("Ann");
  Spawn("multisource", {{"targetname", "never"}});
  // The feeder is there to be the multisource's one input and is not pressed in this test, so the
  // master stays locked.
  Spawn("func_button", {{"targetname", "feeder"}, {"target", "never"}}, kButtonBrush);
  EntityVars& button =
      Spawn("func_button", {{"master", "never"}, {"spawnflags", "256"}, {"locked_sound", "12"}},
            kButtonBrush);
  RunFor(0.2);  // the multisource has its one input, which is off
  Touch(button, *player.m_pVars);
  // The second touch comes at once and adds no sound: a locked button holds its sound back for a
  // while, or a player leaning on it would hear it every frame.
  Touch(button, *player.m_pVars);
  EXPECT_EQ(CountSounds("buttons/latchlocked1.wav"), 1);
  // 0.6 s is longer than that hold-off, so the next touch is heard again.
  RunFor(0.6);
  Touch(button, *player.m_pVars);
  EXPECT_EQ(CountSounds("buttons/latchlocked1.wav"), 2);
  EXPECT_EQ(button.origin, Vec3{});

  EntityVars& used =
      Spawn("func_button", {{"master", "never"}, {"locked_sound", "12"}}, kButtonBrush);
  // Used instead of touched, the button plays its pressing sound before it asks its master, so two
  // sounds are expected in this order, although the button stays where it is.
  RunFor(0.6);
  ClearRecords();
  Use(used, player.m_pVars);
  ASSERT_EQ(Sounds().size(), 2u);
  EXPECT_EQ(Sounds()[0].sample, "common/null.wav");  // the pressing sound first
  EXPECT_EQ(Sounds()[1].sample, "buttons/latchlocked1.wav");
  RunFor(1);
  EXPECT_EQ(used.origin, Vec3{});
}

TEST_F(ButtonTest, AButtonThatDoesNotMoveStillFiresAndWaits) {
  CBasePlayer& player = Join("Ann");
  EntityVars& lamp = Counter("lamp");
  // Spawnflag 1 takes the travel away, so the button arrives where it stands, fires, and still
  // goes through its wait.
  EntityVars& button =
      Spawn("func_button", {{"target", "lamp"}, {"spawnflags", "1"}}, kButtonBrush);
  Use(button, player.m_pVars);
  RunFor(0.1);
  EXPECT_EQ(button.origin, Vec3{});
  EXPECT_EQ(Log(lamp).count, 1);
  // This use falls within the default wait and is ignored. Another 1.5 s later the wait is over
  // and the button fires again.
  Use(button, player.m_pVars);
  RunFor(0.5);
  EXPECT_EQ(Log(lamp).count, 1);
  RunFor(1);
  Use(button, player.m_pVars);
  RunFor(0.1);
  EXPECT_EQ(Log(lamp).count, 2);
}

TEST_F(ButtonTest, ButtonMultisourceAndDoorWorkAsAChain) {
  CBasePlayer& player = Join("Ann");
  EntityVars& button = Spawn("func_button", {{"target", "gate"}, {"wait", "3"}}, kButtonBrush);
  // The gate has two roles: it is the door's master, and when its input comes on it fires the door
  // itself.
  EntityVars& gate = Spawn("multisource", {{"targetname", "gate"}, {"target", "door"}});
  EntityVars& door = Spawn("func_door",
                           {{"targetname", "door"},
                            {"master", "gate"},
                            {"angles", "0 -1 0"},
                            {"lip", "10"},
                            {"wait", "-1"}},
                           kDoorBrush);
  // The multisource collects its inputs shortly after the spawn; before that it has no count to
  // judge by.
  RunFor(0.2);
  ASSERT_EQ(As<CBaseEntity>(gate).PassesMaster(nullptr), 0);
  Use(door, player.m_pVars);  // locked by its master
  RunFor(1.5);
  EXPECT_EQ(door.origin, Vec3{});

  Use(button, player.m_pVars);
  // The door is not used again: the press enables the gate, and the gate fires the door. The
  // button needs 2 / 40 = 0.05 s and the door 100 / 100 = 1 s, together less than 1.2 s.
  RunFor(1.2);
  EXPECT_EQ(door.origin, (Vec3{0, 0, 100}));
  EXPECT_TRUE(ConsoleHas("Multisource gate enabled (1 inputs)\n", 2));
  // Home again, the button turns its multisource input off: the gate closes.
  RunFor(3.5);
  EXPECT_EQ(button.origin, Vec3{});
  // The button fires its target a second time on its return, and each use flips its input in the
  // multisource.
  EXPECT_EQ(Object(gate).PassesMaster(nullptr), 0);
}

TEST_F(ButtonTest, ButtonTargetSwitchesItsFramesAndFiresOnOrOff) {
  CBasePlayer& player = Join("Ann");
  EntityVars& lamp = Counter("lamp");
  // Spawnflag 2 starts the target switched on, which shows as frame 1.
  EntityVars& target =
      Spawn("button_target", {{"target", "lamp"}, {"spawnflags", "2"}}, kButtonBrush);
  EXPECT_EQ(target.frame, 1);
  // An ON for a target that is already on changes nothing and so fires nothing.
  UseAs(target, USE_TYPE_ON, 0, player.m_pVars);
  EXPECT_EQ(Log(lamp).count, 0);
  EXPECT_EQ(Object(target).TakeDamage(player.m_pVars, player.m_pVars, 1, 2), 1);
  EXPECT_EQ(target.frame, 0);
  // The damage switches the target to the other state, and the use type passed on tells the new
  // state: OFF here, ON after the next hit.
  EXPECT_EQ(Log(lamp).last_type, USE_TYPE_OFF);
  Object(target).TakeDamage(nullptr, nullptr, 1, 2);  // no attacker: the world fires it
  EXPECT_EQ(target.frame, 1);
  EXPECT_EQ(Log(lamp).last_type, USE_TYPE_ON);
  EXPECT_EQ(Log(lamp).last_activator, Host().SlotAt(0));
}

TEST_F(ButtonTest, SwitchableSparksAreSilentUntilUsedAndSparkUntilUsedAgain) {
  // Spawnflag 32 leaves the sparks waiting for a use. Without it this first run would already show
  // bursts.
  EntityVars& spark = Spawn("env_spark", {{"spawnflags", "32"}, {"MaxDelay", "0.2"}});
  RunFor(3);
  EXPECT_TRUE(MessagesOfType(23).empty());
  UseAs(spark, USE_TYPE_TOGGLE);
  RunFor(3);
  const std::size_t bursts = MessagesOfType(23).size();
  // The pauses between bursts are random, so a lower bound is checked and not a count.
  EXPECT_GE(bursts, 5u);
  UseAs(spark, USE_TYPE_TOGGLE);
  RunFor(3);
  // The records were kept, so an unchanged total means that no burst came after the second use.
  EXPECT_EQ(MessagesOfType(23).size(), bursts);
}

TEST_F(ButtonTest, ARotatingButtonAboutZSparksAfterItsFirstReturn) {
  // The z-axis bit is the spark bit too; the spark sounds must be there when it first sparks.
  EntityVars& wheel = Spawn(
      "func_rot_button",
      {{"spawnflags", "64"}, {"distance", "90"}, {"speed", "900"}, {"wait", "0.2"}}, kButtonBrush);
  CBasePlayer& player = Join("Ann");
  Use(wheel, player.m_pVars);
  // 90 degrees at 900 take 0.1 s each way, with 0.2 s of waiting between, so the button has been
  // home since about 0.4 s.
  RunFor(1);
  // The toggle state 1 is the starting position. The sparks are set off by the return and come a
  // little later, which is why none is seen yet.
  EXPECT_EQ(As<CBaseToggle>(wheel).m_toggle_state, 1);
  EXPECT_TRUE(MessagesOfType(23).empty());
  RunFor(2);
  EXPECT_FALSE(MessagesOfType(23).empty());
}

class MomentaryButtonTest : public LevelFixture {};

TEST_F(MomentaryButtonTest, HeldItTurnsAndReportsItsFractionToTheDoor) {
  EntityVars& door =
      Spawn("momentary_door", {{"targetname", "sluice"}, {"angles", "0 -1 0"}, {"lip", "10"}},
            kDoorBrush);
  // The wheel turns through 90 degrees at 90 degrees a second, and the door travels 100 units, so
  // each tenth of a second of turning is worth 9 degrees, or 10 units of door.
  EntityVars& wheel = Spawn("momentary_rot_button",
                            {{"target", "sluice"},
                             {"distance", "90"},
                             {"speed", "90"},
                             {"spawnflags", "64"},
                             {"sounds", "21"}},
                            kButtonBrush);
  EXPECT_EQ(Object(wheel).Capabilities(), CAP_CONTINUOUS_USE);
  // The player holds use for half a second: one use a frame. Each use keeps it turning for
  // 0.2 s, so it stops 0.1 s after the last one.
  for (int i = 0; i < 5; ++i) {
    UseAs(wheel, USE_TYPE_SET, 0);
    RunFor(0.1);
  }
  EXPECT_TRUE(Played("buttons/lever1.wav"));
  RunFor(0.5);
  // Five uses turn it for 0.5 s and the last one carries it 0.1 s further: 0.6 * 90 = 54 degrees.
  // The last report, at 0.4 s, was 36 / 90 = 0.4, so the door stands at 40 of its 100 units.
  EXPECT_NEAR(wheel.angles.z, 54, 0.01f);
  EXPECT_NEAR(door.origin.z, 40, 0.01f);  // 36 degrees were reported at the last use
  // Held again it turns back toward its start, and stops there reporting 0.
  for (int i = 0; i < 7; ++i) {
    UseAs(wheel, USE_TYPE_SET, 0);
    RunFor(0.1);
  }
  EXPECT_EQ(wheel.angles, Vec3{});
  EXPECT_NEAR(door.origin.z, 0, 0.01f);
  // The sound belongs to the start of each turn, not to each use: two turns, twelve uses, two
  // sounds.
  EXPECT_EQ(CountSounds("buttons/lever1.wav"), 2);
}

TEST_F(MomentaryButtonTest, AutoReturnTurnsBackReportingFallingFractionsAndTwinsTurnTogether) {
  EntityVars& lamp = Counter("dial");
  EntityVars& wheel = Spawn("momentary_rot_button",
                            {{"target", "dial"},
                             {"distance", "100"},
                             {"speed", "100"},
                             {"returnspeed", "50"},
                             {"spawnflags", "80"}},
                            kButtonBrush);
  EntityVars& twin =
      Spawn("momentary_rot_button", {{"target", "dial"}, {"distance", "100"}, {"spawnflags", "64"}},
            kButtonBrush);
  for (int i = 0; i < 5; ++i) {
    UseAs(wheel, USE_TYPE_SET, 0);
    RunFor(0.1);
  }
  EXPECT_NEAR(wheel.angles.z, 50, 0.01f);
  // The twin is not used in this test. It turns because it shares the wheel's target, and without
  // a speed key it keeps the same pace of 100.
  EXPECT_NEAR(twin.angles.z, 50, 0.01f);
  // This lets the last use run out and the return begin, so the reports counted from here on are
  // those of the way back.
  RunFor(0.3);
  const int reports = Log(lamp).count;
  RunFor(0.4);
  EXPECT_GT(Log(lamp).count, reports);
  EXPECT_LT(Log(lamp).last_value, 0.5f);
  EXPECT_GT(Log(lamp).last_value, 0);
  // About 50 degrees at the return speed of 50 take roughly a second, so two are enough to get
  // home.
  RunFor(2);
  EXPECT_EQ(wheel.angles, Vec3{});
  EXPECT_GT(Log(lamp).last_value, 0);  // 0 itself is never reported on the way back
}

TEST_F(MomentaryButtonTest, NoTravelReportsZeroRatherThanNaN) {
  EntityVars& door =
      Spawn("momentary_door", {{"targetname", "sluice"}, {"angles", "0 -1 0"}, {"lip", "10"}},
            kDoorBrush);
  EntityVars& wheel = Spawn("momentary_rot_button", {{"target", "sluice"}}, kButtonBrush);
  UseAs(wheel, USE_TYPE_SET, 0);
  RunFor(0.3);
  // Without a distance there is nothing to divide the angle by. The fraction, kept in ideal_yaw,
  // must come out as 0, because a NaN would pass into the door's velocity.
  EXPECT_EQ(wheel.ideal_yaw, 0);
  EXPECT_TRUE(Finite(door.velocity));
  EXPECT_EQ(door.origin, Vec3{});
}

class MasterTest : public LevelFixture {};

TEST_F(MasterTest, MultisourcePassesOnlyWhileEveryInputIsOn) {
  EntityVars& gate = Spawn("multisource", {{"targetname", "gate"}});
  EntityVars& a = Spawn("func_button", {{"target", "gate"}}, kButtonBrush);
  EntityVars& b = Spawn("func_button", {{"target", "gate"}}, kButtonBrush);
  EntityVars& c = Spawn("func_button", {{"target", "gate"}}, kButtonBrush);
  EntityVars& stranger = Spawn("func_button", {}, kButtonBrush);
  CBaseEntity& master = Object(gate);
  EXPECT_EQ(master.PassesMaster(nullptr), 0);  // still collecting
  RunFor(0.2);
  // Stands in for a press of the given button. The use type has no influence: an OFF turns an
  // input on that was off, and the next one turns it off again.
  auto input = [&](EntityVars& from) { master.Use(nullptr, &Object(from), USE_TYPE_OFF, 0); };
  input(a);
  input(b);
  EXPECT_EQ(master.PassesMaster(nullptr), 0);
  input(c);
  EXPECT_EQ(master.PassesMaster(nullptr), 1);
  // This button does not target the gate, so it is not among the inputs; its use is reported and
  // leaves the result as it was.
  input(stranger);
  EXPECT_TRUE(ConsoleHas("MultiSrc:Used by non member func_button.\n", 1));
  EXPECT_EQ(master.PassesMaster(nullptr), 1);
  // A single input going off is enough to close the gate.
  input(a);
  EXPECT_EQ(master.PassesMaster(nullptr), 0);
  // An input that comes after the count is never counted.
  EntityVars& late = Spawn("func_button", {{"target", "gate"}}, kButtonBrush);
  input(a);
  input(late);
  EXPECT_TRUE(ConsoleHas("MultiSrc:Used by non member", 1));
  // With a on again all three counted inputs are on. The late button neither counts as a missing
  // input nor switches one.
  EXPECT_EQ(master.PassesMaster(nullptr), 1);
}

TEST_F(MasterTest, TheThirtyThirdInputIsIgnoredAndAGlobalStateMustBeOn) {
  EntityVars& gate = Spawn("multisource", {{"targetname", "gate"}, {"globalstate", "power"}});
  for (int i = 0; i < 33; ++i) Spawn("info_target", {{"target", "gate"}});
  RunFor(0.2);
  auto& master = Object(gate);
  // Bit 1 of the spawnflags must be clear by now, which shows that the collecting is over.
  EXPECT_EQ(reinterpret_cast<const int&>(*(&master.m_pVars->spawnflags)) & 1, 0);
  int members = 0;
  for (EntitySlot* slot : Host().UsedSlots()) {
    if (std::string(Text(slot->vars.classname)) != "info_target") continue;
    // The records are cleared for each input, or the report about one stranger would make all
    // later members look like strangers too.
    ClearRecords();
    master.Use(nullptr, CBaseEntity::Instance(slot), USE_TYPE_TOGGLE, 0);
    if (!ConsoleHas("non member")) ++members;
  }
  EXPECT_EQ(members, 32);
  // The loop used each of the 32 members once, so all inputs are on and the missing global state
  // is the only thing that keeps the gate closed.
  EXPECT_EQ(master.PassesMaster(nullptr), 0);  // no global state yet

  EntityVars& power = Spawn("env_global", {{"globalstate", "power"}, {"triggermode", "3"}});
  UseAs(power, USE_TYPE_TOGGLE);  // a missing entry is added as on
  EXPECT_EQ(g_globalEntityStates.GetState(AllocString("power")), GLOBALSTATE_ON);
  EXPECT_EQ(master.PassesMaster(nullptr), 1);
  // Trigger mode 3 flips the state, so the second use turns it off, and the gate closes with all
  // its inputs still on.
  UseAs(power, USE_TYPE_TOGGLE);
  EXPECT_EQ(master.PassesMaster(nullptr), 0);
}

TEST_F(MasterTest, GlobalStateEntityModes) {
  EntityVars& kill = Spawn("env_global", {{"globalstate", "reactor"}, {"triggermode", "2"}});
  EntityVars& toggle = Spawn("env_global", {{"globalstate", "reactor"}, {"triggermode", "3"}});
  // With spawnflag 1 the initial state is entered at the spawn, without any use.
  Spawn("env_global", {{"globalstate", "lights"}, {"initialstate", "1"}, {"spawnflags", "1"}});
  EXPECT_EQ(g_globalEntityStates.GetState(AllocString("lights")), GLOBALSTATE_ON);
  UseAs(kill, USE_TYPE_ON);
  UseAs(toggle, USE_TYPE_ON);
  // The first use, in mode 2, made the state dead. The toggle that follows must not bring it back,
  // even with a use type of ON.
  EXPECT_EQ(g_globalEntityStates.GetState(AllocString("reactor")), GLOBALSTATE_DEAD);
  // Without a state name it removes itself at once, and its spawn reports nothing left.
  EXPECT_EQ(TrySpawn("env_global", {{"triggermode", "1"}}), nullptr);
}

}  // namespace
}  // namespace level_test
