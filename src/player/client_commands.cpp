// Client commands (module entry 19) and chat. Everything a client types arrives here: it is
// text from outside and is only ever passed on as an argument, never as a format.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/engine.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "player/client_entries.h"
#include "player/client_state.h"
#include "player/game_rules.h"
#include "player/hud_messages.h"
#include "player/player.h"
#include "player/world_links.h"

namespace {

constexpr std::size_t kChatBufferSize = 128;
constexpr std::size_t kChatLineLimit = 126;  // prefix and text, before the newline
constexpr char kChatColourByte = 2;

bool IsVisible(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u > ' ' && u < 0x7f;
}

}  // namespace

void BroadcastChat(EntitySlot* sender_slot, bool team_only) {
  CBasePlayer* sender = ExistingPlayer(sender_slot);
  if (!sender || g_engine.CommandArgumentCount() < 2) return;

  const char* arguments = g_engine.CommandArguments();
  std::string_view text = arguments ? arguments : "";
  if (!text.empty() && text.front() == '"') {
    // A quoted text loses its quotes; an unbalanced opening quote costs the last character.
    text.remove_prefix(1);
    if (!text.empty()) text.remove_suffix(1);
  }
  bool visible = false;
  for (char c : text) visible = visible || IsVisible(c);
  if (!visible) return;

  char line[kChatBufferSize];
  const char* name = Text(sender->m_pVars->netname);
  int prefix = team_only ? std::snprintf(line, sizeof line, "%c(TEAM) %s: ", kChatColourByte, name)
                         : std::snprintf(line, sizeof line, "%c%s: ", kChatColourByte, name);
  // A name may fill the line by itself: the prefix is cut first, then the text gets the rest.
  std::size_t used = std::min<std::size_t>(prefix < 0 ? 0 : std::size_t(prefix), kChatLineLimit);
  const std::size_t room = kChatLineLimit - used;
  const std::size_t take = std::min(text.size(), room);
  std::memcpy(line + used, text.data(), take);
  used += take;
  line[used++] = '\n';
  line[used] = '\0';

  const int sender_index = sender->EntityIndex();
  CBaseEntity* other = nullptr;
  while ((other = UTIL_NextEntityByClass(other, "player"))) {
    if (!other->m_pVars || other == sender || !other->IsNetworkClient()) continue;
    if (team_only && (!g_pGameRules || g_pGameRules->RelationBetween(other, sender) != GR_TEAMMATE))
      continue;
    hud::SayText(MessageTo::One(other), sender_index, line);
  }
  hud::SayText(MessageTo::One(sender), sender_index, line);
  g_engine.ServerPrint(line);
}

void OnClientCommand(EntitySlot* slot) {
  CBasePlayer* player = ExistingPlayer(slot);
  if (!player) return;
  const char* word = g_engine.CommandArgument(0);
  if (!word) return;
  const std::string_view command = word;
  const bool cheats = g_cheatsSetting != 0;

  if (command == "say") {
    BroadcastChat(slot, false);
  } else if (command == "say_team") {
    BroadcastChat(slot, true);
  } else if (command == "give") {
    if (cheats) {
      const char* name = g_engine.CommandArgument(1);
      // The item's class name must outlive it: it is kept in the string pool.
      if (name) player->GiveNamedItem(Text(AllocString(name)));
    }
  } else if (command == "drop") {
    player->DropWeapon(g_engine.CommandArgument(1));
  } else if (command == "fov") {
    if (cheats && g_engine.CommandArgumentCount() > 1) {
      player->m_iFOV = ParseSaturatingInt(g_engine.CommandArgument(1));
    } else {
      char reply[64];
      std::snprintf(reply, sizeof reply, "\"fov\" is \"%d\"\n", player->m_iFOV);
      g_engine.ClientPrint(slot, 0, reply);
    }
  } else if (command == "use") {
    player->SelectHeldItem(g_engine.CommandArgument(1));
  } else if (command.starts_with("weapon_")) {
    player->SelectHeldItem(word);
  } else if (command == "lastinv") {
    player->SelectPreviousItem();
  } else if (!g_pGameRules || !g_pGameRules->ClientCommand(player, word)) {
    // The reply goes out as one TextMsg (a destination byte and the text): the word is cut to
    // what that message holds.
    constexpr int kWordRoom = int(kMaxUserMessageBytes) - 2 - int(sizeof "Unknown command: \n" - 1);
    char reply[kMaxUserMessageBytes];
    std::snprintf(reply, sizeof reply, "Unknown command: %.*s\n", kWordRoom, word);
    UTIL_ClientPrint(player->m_pVars, HUD_PRINTCONSOLE, reply);
  }
}
