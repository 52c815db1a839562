// The HUD's user messages: registered with the engine by name and size once, and sent only
// through the typed functions below, one per message, so that each payload is written in one
// place. A message that is not registered (id 0) is not sent.
#pragma once

#include <cstddef>

#include "engine/engine_table.h"
#include "engine/records.h"

class CBaseEntity;

enum class HudMessage : int {
  SelAmmo,
  CurWeapon,
  Geiger,
  Flashlight,
  FlashBat,
  Health,
  Damage,
  Battery,
  Train,
  HudText,
  SayText,
  TextMsg,
  WeaponList,
  ResetHUD,
  InitHUD,
  GameTitle,
  DeathMsg,
  ScoreInfo,
  TeamInfo,
  TeamScore,
  GameMode,
  MOTD,
  AmmoPickup,
  WeapPickup,
  ItemPickup,
  HideWeapon,
  SetFOV,
  ShowMenu,
  ScreenShake,
  ScreenFade,
  AmmoX,
  Logo,  // registered on demand only
};
constexpr int kHudMessageCount = 32;
constexpr int kLinkedHudMessageCount = 31;  // all but "Logo"

// The most bytes one user message carries; the engine refuses a larger one. Texts sent through
// the functions below are cut to fit.
constexpr std::size_t kMaxUserMessageBytes = 192;

// Registers the 31 messages; nothing when they are registered already.
void LinkUserMessages();
// The engine's id of a message; 0 while it is not registered.
int HudMessageId(HudMessage message);
// Registers "Logo" (size 1).
void RegisterLogoMessage();
// Forgets the id of "Logo", so that the next RegisterLogoMessage registers it again.
void ForgetLogoMessage();
// Forgets every id (a new engine session).
void ResetHudMessageIds();

// Who gets a message.
struct MessageTo {
  int destination = kMsgAll;
  EntitySlot* client = nullptr;

  static MessageTo One(EntitySlot* client) { return {kMsgOne, client}; }
  static MessageTo One(CBaseEntity* client);
  static MessageTo All() { return {kMsgAll, nullptr}; }
};

// CurWeapon states.
constexpr int kWeaponStateInactive = 0;
constexpr int kWeaponStateActive = 1;
constexpr int kWeaponStateOnTarget = 64;

// TextMsg destinations.
constexpr int HUD_PRINTNOTIFY = 1;
constexpr int HUD_PRINTCONSOLE = 2;
constexpr int HUD_PRINTTALK = 3;
constexpr int HUD_PRINTCENTER = 4;

namespace hud {

void CurWeapon(MessageTo to, int state, int weapon_id, int clip);
void Geiger(MessageTo to, int range);  // the distance x 0.25
void Flashlight(MessageTo to, bool on, int battery);
void FlashBat(MessageTo to, int battery);
void Health(MessageTo to, int health);  // 0 when not above 0
void Damage(MessageTo to, int armor, int damage, int damage_bits, Vec3 source);
void Battery(MessageTo to, int armor);
void Train(MessageTo to, int speed_code);
void HudText(MessageTo to, const char* text);
void SayText(MessageTo to, int sender_index, const char* text);
// Up to four optional parameters; a null one and those after it are left out.
void TextMsg(MessageTo to, int destination, const char* message, const char* param1 = nullptr,
             const char* param2 = nullptr, const char* param3 = nullptr,
             const char* param4 = nullptr);
struct WeaponListEntry {
  const char* name = nullptr;  // "Empty" when null
  int primary_ammo = -1;       // ammo indices, -1 for none
  int primary_max = 0;
  int secondary_ammo = -1;
  int secondary_max = 0;
  int slot = 0;
  int position = 0;
  int id = 0;
  int flags = 0;
};
void WeaponList(MessageTo to, const WeaponListEntry& entry);
void ResetHUD(MessageTo to);
void InitHUD(MessageTo to);
void GameTitle(MessageTo to);
void DeathMsg(MessageTo to, int killer_index, int victim_index, const char* weapon);
void ScoreInfo(MessageTo to, int player_index, int frags, int deaths);
void TeamInfo(MessageTo to, int player_index, const char* team);
void GameMode(MessageTo to, int mode);  // 0 multiplayer, 1 team play
void Motd(MessageTo to, bool last_chunk, const char* chunk);
void AmmoPickup(MessageTo to, int ammo_index, int amount);
void WeapPickup(MessageTo to, int weapon_id);
void ItemPickup(MessageTo to, const char* class_name);
void HideWeapon(MessageTo to, int hide_bits);
void SetFOV(MessageTo to, int fov);
// Values in the message's own units: amplitude and duration x 4096, frequency x 256.
void ScreenShake(MessageTo to, int amplitude, int duration, int frequency);
// Duration and hold time x 4096.
void ScreenFade(MessageTo to, int duration, int hold_time, int flags, int red, int green, int blue,
                int alpha);
void AmmoX(MessageTo to, int ammo_index, int count);  // the count is limited to 0..254
void Logo(MessageTo to, int flag);

}  // namespace hud
