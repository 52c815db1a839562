/*
 * Sends HUD messages to clients and keeps the ids the engine assigned to them. LinkUserMessages
 * and RegisterLogoMessage fill the id table; after that, each function in namespace hud builds one
 * Message, which looks up its id, writes the fields in order and closes the message when it is
 * destroyed. A message whose id is still 0 is dropped without any engine call, so registration has
 * to come first. The field order and widths are a contract with the client and must agree with the
 * sizes in the table.
 */
#include "player/hud_messages.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "entity/base_entity.h"
#include "entity/user_messages.h"
#include "player/player_flags.h"

namespace {

struct MessageSpec {
  const char* name;
  int size;  // bytes; -1 variable
};

// Indexed by HudMessage, so the order must follow that enumeration. A fixed size must equal the
// bytes written: Damage is two bytes, a long and three 2-byte coordinates, 1 + 1 + 4 + 6 = 12.
constexpr MessageSpec kMessages[kHudMessageCount] = {
    {"SelAmmo", 4},    {"CurWeapon", 3}, {"Geiger", 1},      {"Flashlight", 2},  {"FlashBat", 1},
    {"Health", 1},     {"Damage", 12},   {"Battery", 2},     {"Train", 1},       {"HudText", -1},
    {"SayText", -1},   {"TextMsg", -1},  {"WeaponList", -1}, {"ResetHUD", 1},    {"InitHUD", 0},
    {"GameTitle", 1},  {"DeathMsg", -1}, {"ScoreInfo", 5},   {"TeamInfo", -1},   {"TeamScore", -1},
    {"GameMode", 1},   {"MOTD", -1},     {"AmmoPickup", 2},  {"WeapPickup", 1},  {"ItemPickup", -1},
    {"HideWeapon", 1}, {"SetFOV", 1},    {"ShowMenu", -1},   {"ScreenShake", 6}, {"ScreenFade", 10},
    {"AmmoX", 2},      {"Logo", 1},
};

// Parallel to kMessages; 0 means not registered.
int g_messageIds[kHudMessageCount] = {};

int& IdOf(HudMessage message) { return g_messageIds[int(message)]; }

// One message: begun when it is registered, ended when it goes out of scope. Texts are cut to
// the room the message has left, so that a long name or command never overflows it.
class Message {
 public:
  // Openness is decided once, here, so that begin, writes and end either all reach the engine or
  // none do.
  Message(HudMessage type, MessageTo to) : m_open(IdOf(type) != 0) {
    if (m_open) g_engine.MessageBegin(to.destination, IdOf(type), nullptr, to.client);
  }
  ~Message() {
    if (m_open) g_engine.MessageEnd();
  }
  // A copy would end the same message a second time in its destructor.
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  Message& Byte(int value) {
    if (m_open) g_engine.WriteByte(value);
    // Counted even when the message is closed; the count only serves to work out the room left in
    // String.
    m_bytes += 1;
    return *this;
  }
  Message& Short(int value) {
    if (m_open) g_engine.WriteShort(value);
    m_bytes += 2;
    return *this;
  }
  Message& Long(int value) {
    if (m_open) g_engine.WriteLong(value);
    m_bytes += 4;
    return *this;
  }
  Message& Coord(float value) {
    if (m_open) g_engine.WriteCoord(value);
    m_bytes += kCoordBytes;
    return *this;
  }
  Message& String(const char* text) {
    if (!text) text = "";
    // The text and its terminator must fit; what does not is cut off the end.
    const std::size_t room =
        m_bytes < kMaxUserMessageBytes ? kMaxUserMessageBytes - m_bytes - 1 : 0;
    const std::size_t length = std::min(std::strlen(text), room);
    if (m_open) {
      if (length == std::strlen(text)) {
        g_engine.WriteString(text);
      } else {
        // The room is at most kMaxUserMessageBytes - 1, so the terminator still fits in this
        // buffer.
        char cut[kMaxUserMessageBytes];
        std::memcpy(cut, text, length);
        cut[length] = 0;
        g_engine.WriteString(cut);
      }
    }
    m_bytes += length + 1;
    return *this;
  }

 private:
  static constexpr std::size_t kCoordBytes = 2;
  bool m_open;
  std::size_t m_bytes = 0;
};

}  // namespace

void LinkUserMessages() {
  // One id stands for the whole batch: once SelAmmo is registered, further calls do nothing until
  // ResetHudMessageIds clears the table.
  if (IdOf(HudMessage::SelAmmo) != 0) return;
  for (int i = 0; i < kLinkedHudMessageCount; ++i)
    g_messageIds[i] = g_engine.RegisterUserMessage(kMessages[i].name, kMessages[i].size);
}

int HudMessageId(HudMessage message) { return IdOf(message); }

int UserMessageId(const char* name) {
  for (int i = 0; i < kHudMessageCount; ++i) {
    if (std::strcmp(kMessages[i].name, name) == 0) return g_messageIds[i];
  }
  // An unknown name and a known but unregistered message give the same answer, 0.
  return 0;
}

void RegisterLogoMessage() {
  const MessageSpec& logo = kMessages[int(HudMessage::Logo)];
  IdOf(HudMessage::Logo) = g_engine.RegisterUserMessage(logo.name, logo.size);
}

// Later Logo messages are dropped until RegisterLogoMessage runs again; the other ids are
// untouched.
void ForgetLogoMessage() { IdOf(HudMessage::Logo) = 0; }

void ResetHudMessageIds() { std::fill(std::begin(g_messageIds), std::end(g_messageIds), 0); }

// A null entity becomes a null slot here, so callers need not test for it first.
MessageTo MessageTo::One(CBaseEntity* client) { return One(client ? client->Slot() : nullptr); }

namespace hud {

void CurWeapon(MessageTo to, int state, int weapon_id, int clip) {
  // The temporary lives until the semicolon, so the message is ended and sent within this
  // statement.
  Message(HudMessage::CurWeapon, to).Byte(state).Byte(weapon_id).Byte(clip);
}

void Geiger(MessageTo to, int range) { Message(HudMessage::Geiger, to).Byte(range); }

void Flashlight(MessageTo to, bool on, int battery) {
  Message(HudMessage::Flashlight, to).Byte(on ? 1 : 0).Byte(battery);
}

void FlashBat(MessageTo to, int battery) { Message(HudMessage::FlashBat, to).Byte(battery); }

// Health below zero, as after a fatal hit, is sent as 0: -20 would otherwise wrap to 236 in a
// byte.
void Health(MessageTo to, int health) { Message(HudMessage::Health, to).Byte(std::max(health, 0)); }

void Damage(MessageTo to, int armor, int damage, int damage_bits, Vec3 source) {
  Message(HudMessage::Damage, to)
      .Byte(armor)
      .Byte(damage)
      .Long(damage_bits & kDamageShownOnHud)
      .Coord(source.x)
      .Coord(source.y)
      .Coord(source.z);
}

void Battery(MessageTo to, int armor) { Message(HudMessage::Battery, to).Short(armor); }

void Train(MessageTo to, int speed_code) { Message(HudMessage::Train, to).Byte(speed_code); }

void HudText(MessageTo to, const char* text) { Message(HudMessage::HudText, to).String(text); }

void SayText(MessageTo to, int sender_index, const char* text) {
  Message(HudMessage::SayText, to).Byte(sender_index).String(text);
}

void TextMsg(MessageTo to, int destination, const char* message, const char* param1,
             const char* param2, const char* param3, const char* param4) {
  // A named object, because the number of strings varies; the message ends when the function
  // returns.
  Message msg(HudMessage::TextMsg, to);
  msg.Byte(destination).String(message);
  for (const char* param : {param1, param2, param3, param4}) {
    // The first null ends the list: with param2 null, param3 and param4 are not sent even if they
    // are set.
    if (!param) break;
    msg.String(param);
  }
}

void WeaponList(MessageTo to, const WeaponListEntry& entry) {
  Message(HudMessage::WeaponList, to)
      .String(entry.name ? entry.name : "Empty")
      .Byte(entry.primary_ammo)
      .Byte(entry.primary_max)
      .Byte(entry.secondary_ammo)
      .Byte(entry.secondary_max)
      .Byte(entry.slot)
      .Byte(entry.position)
      .Byte(entry.id)
      .Byte(entry.flags);
}

void ResetHUD(MessageTo to) { Message(HudMessage::ResetHUD, to).Byte(0); }
// Has no fields, in line with its size of 0: the temporary begins and ends the message at once.
void InitHUD(MessageTo to) { Message(HudMessage::InitHUD, to); }
void GameTitle(MessageTo to) { Message(HudMessage::GameTitle, to).Byte(0); }

void DeathMsg(MessageTo to, int killer_index, int victim_index, const char* weapon) {
  Message(HudMessage::DeathMsg, to).Byte(killer_index).Byte(victim_index).String(weapon);
}

void ScoreInfo(MessageTo to, int player_index, int frags, int deaths) {
  Message(HudMessage::ScoreInfo, to).Byte(player_index).Short(frags).Short(deaths);
}

void TeamInfo(MessageTo to, int player_index, const char* team) {
  Message(HudMessage::TeamInfo, to).Byte(player_index).String(team);
}

void GameMode(MessageTo to, int mode) { Message(HudMessage::GameMode, to).Byte(mode); }

void Motd(MessageTo to, bool last_chunk, const char* chunk) {
  // The flag goes before the text; a long text takes several calls, with last_chunk true on the
  // final one.
  Message(HudMessage::MOTD, to).Byte(last_chunk ? 1 : 0).String(chunk);
}

void AmmoPickup(MessageTo to, int ammo_index, int amount) {
  Message(HudMessage::AmmoPickup, to).Byte(ammo_index).Byte(amount);
}

void WeapPickup(MessageTo to, int weapon_id) {
  Message(HudMessage::WeapPickup, to).Byte(weapon_id);
}

void ItemPickup(MessageTo to, const char* class_name) {
  Message(HudMessage::ItemPickup, to).String(class_name);
}

void HideWeapon(MessageTo to, int hide_bits) {
  Message(HudMessage::HideWeapon, to).Byte(hide_bits);
}

void SetFOV(MessageTo to, int fov) { Message(HudMessage::SetFOV, to).Byte(fov); }

void ScreenShake(MessageTo to, int amplitude, int duration, int frequency) {
  Message(HudMessage::ScreenShake, to).Short(amplitude).Short(duration).Short(frequency);
}

void ScreenFade(MessageTo to, int duration, int hold_time, int flags, int red, int green, int blue,
                int alpha) {
  Message(HudMessage::ScreenFade, to)
      .Short(duration)
      .Short(hold_time)
      .Short(flags)
      .Byte(red)
      .Byte(green)
      .Byte(blue)
      .Byte(alpha);
}

void AmmoX(MessageTo to, int ammo_index, int count) {
  // Keeps the count within one byte: -1 is sent as 0 and 300 as 254.
  Message(HudMessage::AmmoX, to).Byte(ammo_index).Byte(std::clamp(count, 0, 254));
}

void Logo(MessageTo to, int flag) { Message(HudMessage::Logo, to).Byte(flag); }

}  // namespace hud
