// The HUD messages' registration and payloads, against a recording stand-in for the engine's
// message operations.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/engine.h"
#include "player/hud_messages.h"

namespace {

using Field = std::variant<int, float, std::string>;

// One recorded message. MessageBegin fills in the head and each write appends to the fields, so
// these keep the order of writing.
struct Sent {
  int destination = 0;
  int type = 0;
  EntitySlot* client = nullptr;
  std::vector<Field> fields;
};

struct Recorder {
  std::vector<std::pair<std::string, int>> registered;
  std::vector<Sent> sent;
  // True between MessageBegin and MessageEnd. It catches a message begun inside another one and an
  // end without a beginning.
  bool open = false;
};
Recorder* g_recorder = nullptr;

class HudMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_recorder = &m_recorder;
    // The real table is copied before any entry is replaced, so that TearDown can put it back
    // whole.
    m_saved = g_engine;
    g_engine.RegisterUserMessage = [](const char* name, int size) {
      g_recorder->registered.emplace_back(name, size);
      // The name is stored first, so ids start at 1 + 63 = 64. None is 0, which stands for a
      // message that is not registered.
      return int(g_recorder->registered.size()) + 63;  // ids as an engine hands them out
    };
    g_engine.MessageBegin = [](int destination, int type, const Vec3*, EntitySlot* client) {
      EXPECT_FALSE(g_recorder->open);
      g_recorder->open = true;
      g_recorder->sent.push_back({destination, type, client, {}});
    };
    g_engine.MessageEnd = [] {
      EXPECT_TRUE(g_recorder->open);
      g_recorder->open = false;
    };
    // Keeps the low 8 bits, as a byte would: an unlimited 300 would be recorded as 44, so a
    // missing limit shows up in the payload.
    g_engine.WriteByte = [](int v) { g_recorder->sent.back().fields.emplace_back(v & 0xFF); };
    g_engine.WriteShort = [](int v) { g_recorder->sent.back().fields.emplace_back(v); };
    g_engine.WriteLong = [](int v) { g_recorder->sent.back().fields.emplace_back(v); };
    g_engine.WriteCoord = [](float v) { g_recorder->sent.back().fields.emplace_back(v); };
    // The text is copied, since the caller's buffer need not outlive the call.
    g_engine.WriteString = [](const char* t) {
      g_recorder->sent.back().fields.emplace_back(std::string(t));
    };
    // The message ids outlive a single test, so they are forgotten here and again in TearDown;
    // otherwise one test's registration would leak into the next.
    ResetHudMessageIds();
  }
  void TearDown() override {
    ResetHudMessageIds();
    g_engine = m_saved;
    g_recorder = nullptr;
  }

  // Needs at least one message to have been sent, as an empty list has no last element.
  const Sent& Last() const { return m_recorder.sent.back(); }

  Recorder m_recorder;
  EngineFunctionTable m_saved{};
};

TEST_F(HudMessagesTest, RegistersTheThirtyOneMessagesOnceWithTheirSizes) {
  LinkUserMessages();
  // The second call must add nothing, or the count below would be 62.
  LinkUserMessages();
  ASSERT_EQ(m_recorder.registered.size(), 31u);
  EXPECT_EQ(m_recorder.registered.front(), (std::pair<std::string, int>{"SelAmmo", 4}));
  EXPECT_EQ(m_recorder.registered[6], (std::pair<std::string, int>{"Damage", 12}));
  EXPECT_EQ(m_recorder.registered[14], (std::pair<std::string, int>{"InitHUD", 0}));
  EXPECT_EQ(m_recorder.registered[29], (std::pair<std::string, int>{"ScreenFade", 10}));
  EXPECT_EQ(m_recorder.registered.back(), (std::pair<std::string, int>{"AmmoX", 2}));
  // The logo is not part of the common registration, so its id is still 0.
  EXPECT_EQ(HudMessageId(HudMessage::Logo), 0);
}

TEST_F(HudMessagesTest, NothingIsSentBeforeRegistration) {
  // Without an id the message is dropped before MessageBegin is reached, so not even an empty
  // record appears.
  hud::Health(MessageTo::All(), 50);
  EXPECT_TRUE(m_recorder.sent.empty());
}

TEST_F(HudMessagesTest, PayloadsKeepTheirLimits) {
  LinkUserMessages();
  EntitySlot client;
  const MessageTo me = MessageTo::One(&client);
  struct Case {
    void (*send)(MessageTo);
    std::vector<Field> fields;
  };
  // Health stops at 0 but may pass 100; ammo is held between 0 and 254. Of the damage bits 0x4000
  // | 0x2 only 0x4000 is sent. A weapon list without an item is sent as "Empty", and a null text
  // ends a TextMsg, so the "d" after it is lost.
  const Case cases[] = {
      {[](MessageTo to) { hud::Health(to, 150); }, {150}},
      {[](MessageTo to) { hud::Health(to, -20); }, {0}},
      {[](MessageTo to) { hud::AmmoX(to, 3, 300); }, {3, 254}},
      {[](MessageTo to) { hud::AmmoX(to, 3, -5); }, {3, 0}},
      // A bullet's bit lies outside the bits the HUD shows.
      {[](MessageTo to) {
         hud::Damage(to, 0, 12, 0x2, Vec3{1, 2, 3});
       },
       {0, 12, 0, 1.0f, 2.0f, 3.0f}},
      {[](MessageTo to) { hud::Damage(to, 0, 12, 0x4000 | 0x2, Vec3{}); },
       {0, 12, 0x4000, 0.0f, 0.0f, 0.0f}},
      {[](MessageTo to) { hud::WeaponList(to, {}); }, {"Empty", 0xFF, 0, 0xFF, 0, 0, 0, 0, 0}},
      {[](MessageTo to) { hud::TextMsg(to, HUD_PRINTCONSOLE, "a", "b", nullptr, "d"); },
       {2, "a", "b"}},
  };
  for (const Case& c : cases) {
    c.send(me);
    EXPECT_EQ(Last().destination, kMsgOne);
    EXPECT_EQ(Last().client, &client);
    // Variants are equal only if their types match too, so a coordinate written as an integer
    // would fail even with the same value.
    EXPECT_EQ(Last().fields, c.fields);
  }
}

TEST_F(HudMessagesTest, LogoIsRegisteredOnDemandAndForgotten) {
  LinkUserMessages();
  RegisterLogoMessage();
  EXPECT_EQ(m_recorder.registered.back(), (std::pair<std::string, int>{"Logo", 1}));
  const int id = HudMessageId(HudMessage::Logo);
  EXPECT_NE(id, 0);
  hud::Logo(MessageTo::All(), 1);
  EXPECT_EQ(Last().type, id);
  // Only the id is dropped. The engine's registration has no counterpart here, so the record stays
  // and the total below is 31 + 1 = 32.
  ForgetLogoMessage();
  EXPECT_EQ(HudMessageId(HudMessage::Logo), 0);
  LinkUserMessages();  // still linked: nothing registered again
  EXPECT_EQ(m_recorder.registered.size(), 32u);
}

}  // namespace
