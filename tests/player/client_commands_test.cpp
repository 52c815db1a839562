// What clients may type: the commands the module answers itself, the cheats that need the
// server's permission, and hostile text that must harm nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/items/player_item.h"
#include "tests/player/player_fixture.h"

namespace {

using host::MessageRecord;

class ClientCommandsTest : public player_test::PlayerFixture {};

class CheatCommandsTest : public player_test::PlayerFixture {
 protected:
  // Grants the permission through the map's cvars, so each test of this fixture runs with cheats
  // allowed.
  wf_test::Keys MapCvars() override { return {{"sv_cheats", "1"}}; }
};

TEST_F(ClientCommandsTest, FovOnlyReportsWithoutCheatsAndUnknownWordsAreAnswered) {
  CBasePlayer& alice = Join("alice");
  const int me = alice.EntityIndex();
  // Joining leaves records of its own; they are dropped so that the checks below see the answers
  // to the commands alone.
  ClearRecords();
  ClientCommand(me, "fov 90");
  // The refused value is not stored: the field of view stays 0, and the reply reports that 0
  // instead of the 90 asked for.
  EXPECT_EQ(alice.m_iFOV, 0);
  EXPECT_TRUE(CallsHave("ClientPrint " + std::to_string(me) + " 0 \"fov\" is \"0\"\n"));

  // The dispatcher's words are case-sensitive: "Say" is no chat but an unknown command.
  ClientCommand(me, "Say hello");
  EXPECT_TRUE(MessagesNamed("SayText").empty());
  std::vector<MessageRecord> replies = Sent("TextMsg", me);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].Integers(), std::vector<int>{2});  // the console
  EXPECT_EQ(replies[0].Texts(), std::vector<std::string>{"Unknown command: Say\n"});

  ClearRecords();
  ClientCommand(me, "give weapon_crowbar");
  ClientCommand(me, "drop");  // single play: nothing is dropped
  EXPECT_EQ(FindClass("weaponbox"), nullptr);
  // The crowbar that alice joined with is an entity too, so one is expected. A second would mean
  // that the give command had worked.
  int crowbars = 0;
  for (EntitySlot* slot : Host().UsedSlots())
    crowbars += Text(slot->vars.classname) == std::string("weapon_crowbar");
  EXPECT_EQ(crowbars, 1);
  // Neither command was answered with a message, unlike the unknown word above.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ClientCommandsTest, SelectingWeaponsByNameAndGoingBack) {
  CBasePlayer& alice = Join("alice");
  const int me = alice.EntityIndex();
  // A weapon's bare name selects it. The weapon held since joining, weapon_short, becomes the last
  // one.
  ClientCommand(me, "weapon_crowbar");
  EXPECT_STREQ(alice.m_pActiveItem->ClassName(), "weapon_crowbar");
  EXPECT_STREQ(alice.m_pLastItem->ClassName(), "weapon_short");
  // "use" followed by a name selects just as the bare name does.
  ClientCommand(me, "use weapon_expand");
  EXPECT_STREQ(alice.m_pActiveItem->ClassName(), "weapon_expand");
  // Going back swaps the two: the crowbar becomes active again and weapon_expand becomes the last
  // item, so a second lastinv would return to it.
  ClientCommand(me, "lastinv");
  EXPECT_STREQ(alice.m_pActiveItem->ClassName(), "weapon_crowbar");
  EXPECT_STREQ(alice.m_pLastItem->ClassName(), "weapon_expand");
  // Names that nobody carries, or none at all, change nothing.
  for (const char* line : {"weapon_", "weapon_rpg", "use", "use weapon_nothing"}) {
    ClientCommand(me, line);
    EXPECT_STREQ(alice.m_pActiveItem->ClassName(), "weapon_crowbar") << line;
  }
}

TEST_F(CheatCommandsTest, GiveAndFovWorkWhenTheServerAllowsCheats) {
  CBasePlayer& alice = Join("alice");
  const int me = alice.EntityIndex();
  // Everything is taken away first, so that having weapon_expand afterwards can only be the work
  // of the give command.
  alice.StripAllItems(false);
  ClientCommand(me, "give weapon_expand");
  EXPECT_TRUE(alice.HasItemNamed("weapon_expand"));
  ClientCommand(me, "give no_such_thing");
  EXPECT_TRUE(ConsoleHas("NULL Ent in GiveNamedItem!\n", kConsoleNotice));
  ClientCommand(me, "fov 75");
  EXPECT_EQ(alice.m_iFOV, 75);
  ClearRecords();
  // The command stores the value at once, but the client is told while the next frame runs.
  // Clearing the records first ties the SetFOV message to that frame.
  RunFrames(1);
  EXPECT_EQ(Sent("SetFOV", me).at(0).Integers(), std::vector<int>{75});
}

TEST_F(ClientCommandsTest, HostileTextHarmsNothing) {
  const std::string long_name(300, 'N');
  CBasePlayer& evil = Join(long_name);
  // A name made of conversion specifiers would show up at once if a name were ever used as a
  // format string.
  CBasePlayer& fmt = Join("%s%n%x%p");
  const int e = evil.EntityIndex();
  ClearRecords();
  // Covers empty lines, unclosed quotes, missing arguments, words and chat far beyond the line
  // limit, and format characters in both the command and its argument.
  const std::vector<std::string> lines = {
      "",
      " ",
      "\"",
      "say",
      "say \"",
      "say      ",
      "say %s%n%s%n %x",
      "say " + std::string(500, 'x'),
      "say_team \"" + std::string(200, 'q'),
      "%s%n",
      "fov",
      "fov %n",
      "give",
      "drop %s",
      "use",
      "weapon_%s%n",
      std::string(1000, 'w'),
  };
  // Both players send each line, so every text is combined with an overlong name and with one full
  // of format characters.
  for (const std::string& line : lines) {
    ClientCommand(e, line);
    ClientCommand(fmt.EntityIndex(), line);
  }
  // Changes the name in the middle of the game; the chat check at the end expects this new name,
  // not the one given on joining.
  Host().ChangeClientInfo(fmt.EntityIndex(), "name", "%n%n%n%n");
  // Work that the commands left for later frames gets done while both players are still connected.
  RunFrames(2);
  Host().DisconnectClient(e);

  for (const MessageRecord& message : MessagesNamed("SayText")) {
    for (const std::string& text : message.Texts()) EXPECT_LE(text.size(), 255u);
  }
  // A long name fills the chat line by itself; the line stays within its limit and ends.
  ClearRecords();
  // The same long name joins again after its first owner has left, now with clean records, so that
  // exactly one chat line is expected.
  CBasePlayer& again = Join(long_name);
  ClientCommand(again.EntityIndex(), "say hi");
  std::vector<MessageRecord> said = Sent("SayText", again.EntityIndex());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(TextOf(said[0]).size(), 127u);
  EXPECT_EQ(TextOf(said[0]).back(), '\n');
  // Format characters arrive as they were typed.
  ClearRecords();
  ClientCommand(fmt.EntityIndex(), "say 100%s");
  ASSERT_EQ(Sent("SayText", fmt.EntityIndex()).size(), 1u);
  EXPECT_EQ(TextOf(Sent("SayText", fmt.EntityIndex())[0]), "\x02%n%n%n%n: 100%s\n");
}

TEST_F(ClientCommandsTest, EmptyOrInvisibleChatSendsNothingAndLongChatIsCut) {
  CBasePlayer& alice = Join("alice");
  const int me = alice.EntityIndex();
  ClearRecords();
  // No argument, blanks, a lone quote, an empty quoted text and a tab all leave nothing visible to
  // say.
  for (const char* line : {"say", "say    ", "say \"", "say \"\"", "say \t"}) {
    ClientCommand(me, line);
    EXPECT_TRUE(MessagesNamed("SayText").empty()) << line;
  }
  ClientCommand(me, "say " + std::string(200, 'z'));
  std::vector<MessageRecord> said = Sent("SayText", me);
  ASSERT_EQ(said.size(), 1u);
  // The literal is split because a hex escape takes in all hex digits that follow: in "\x02alice"
  // the "a" would become part of the number.
  const std::string prefix =
      "\x02"
      "alice: ";
  // The prefix has 8 characters, so 126 - 8 = 118 of the 200 letters fit. The newline makes it 127
  // and is kept despite the cut.
  EXPECT_EQ(TextOf(said[0]), prefix + std::string(126 - prefix.size(), 'z') + "\n");
}

TEST_F(ClientCommandsTest, SuicideWorksOncePerSecondAndNeverOnACorpse) {
  Globals().coop = 1;
  CBasePlayer& alice = Join("alice");
  const int me = alice.EntityIndex();
  Host().ClientKill(me);
  EXPECT_EQ(alice.m_pVars->deadflag, DEAD_DYING);
  // A suicide that is carried out moves this time to one second from now, which makes it a trace
  // of whether a later one was accepted.
  const float allowed = alice.m_flSuicideAllowedTime;
  EXPECT_FLOAT_EQ(allowed, float(Time()) + 1);
  // By now the one-second wait is over, so only being dead can hold back the second attempt. Had
  // it been accepted, the time would have moved on.
  RunFor(1.5);
  Host().ClientKill(me);  // a corpse is not killed again
  EXPECT_EQ(alice.m_flSuicideAllowedTime, allowed);
}

}  // namespace
