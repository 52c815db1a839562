/*
 * Runs a multiplayer match from join to map change. Think compares the clock and the scores with
 * the limits and starts the intermission; from then on g_fGameOver sends it to IntermissionThink,
 * which waits for a key press or a timeout before moving on through the map cycle. PlayerThink
 * supplies that key press through a shared member. The other methods answer the game's questions
 * about spawning, scoring, weapon choice, pickups and respawns, mostly from console variables read
 * at the time of the call.
 */
#include "player/rules/multiplay_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "entity/base_entity.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "player/hud_messages.h"
#include "player/items/item.h"
#include "player/items/item_info.h"
#include "player/items/player_ammo.h"
#include "player/items/player_item.h"
#include "player/items/slot_list.h"
#include "player/player.h"
#include "player/rules/game_over.h"
#include "player/rules/map_cycle.h"
#include "player/rules_factory.h"
#include "player/skill_data.h"
#include "player/weapons/satchel.h"

namespace {

constexpr float kIntermissionMinimum = 6;       // seconds before a key press ends it
constexpr float kIntermissionMaximum = 120;     // seconds after the minimum without a press
constexpr int kEndIntermissionButtons = 0x827;  // attack, jump, use, secondary attack
constexpr int kMessageIntermission = 30;
constexpr float kFallSafeSpeed = 580;
constexpr float kFallDamagePerSpeed = 0.22522523f;
constexpr float kFixedFallDamage = 10;
constexpr float kWeaponRespawnDelay = 20;  // seconds
constexpr float kItemRespawnDelay = 30;
constexpr float kAmmoRespawnDelay = 20;
constexpr int kSpareEntitySlots = 100;
constexpr float kFootstepSpeed = 220;
constexpr std::size_t kMotdChunk = 60;
constexpr std::size_t kMotdLimit = 240;

// The frags and seconds left as last published; reset with the module.
struct PublishedRemaining {
  // Kept between frames so that PublishRemaining can tell whether anything has changed.
  int frags = 0;
  int time = 0;
};
PublishedRemaining g_published;

float Cvar(const char* name) { return g_engine.CvarFloat(name); }

const char* NameOf(CBasePlayer* player) {
  const char* name = Text(player->m_pVars->netname);
  return *name ? name : "unconnected";
}

int UserId(CBaseEntity* entity) { return g_engine.PlayerUserId(entity->Slot()); }

void SendIntermission(MessageTo to) {
  g_engine.MessageBegin(to.destination, kMessageIntermission, nullptr, to.client);
  g_engine.MessageEnd();
}

// Does nothing when the variable is not registered. Sixteen characters hold any 32-bit integer
// with its sign and terminator.
void SetCvarDirect(const char* name, int value) {
  CvarRecord* record = g_engine.FindCvar(name);
  if (!record) return;
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  g_engine.SetCvarValueDirect(record, text);
}

int WeightOf(CBasePlayerItem* item) { return ItemInfoOf(item->m_iId).weight; }

bool LimitedInWorld(CBasePlayerItem* weapon) {
  return (ItemInfoOf(weapon->m_iId).flags & kItemFlagLimitInWorld) != 0;
}

// The name a death notice gives to what killed: the weapon or the entity, without its family.
std::string KillerWeaponName(EntityVars* killer, EntityVars* inflictor, bool killer_is_client) {
  const char* name = "world";
  if (inflictor) {
    name = Text(inflictor->classname);
    // A client that is its own inflictor struck with what it holds, so the active item gives the
    // name; with empty hands it stays "world". When the inflictor is a separate entity, its own
    // class name is used.
    if (killer_is_client && inflictor == killer) {
      name = "world";
      CBasePlayer* player = ExistingPlayer(SlotOf(killer));
      if (CBasePlayerItem* active = player ? player->ActiveItem() : nullptr) {
        const char* item_name = ItemInfoOf(active->m_iId).name;
        name = item_name ? item_name : active->ClassName();
      }
    }
  }
  // At most one prefix is removed, so "weapon_crowbar" is reported as "crowbar".
  for (const char* prefix : {"weapon_", "monster_", "func_"}) {
    std::size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) == 0) {
      name += length;
      break;
    }
  }
  return name;
}

}  // namespace

CMultiplayerRules::CMultiplayerRules() {
  // The constructor runs this class's reading, not a derived one's.
  CMultiplayerRules::LoadSkillSettings();
  m_flIntermissionEndTime = 0;

  // Dedicated and listen servers name their config file in different variables. The file is run as
  // a queued server command, not read here.
  bool dedicated = g_engine.IsDedicatedServer() != 0;
  const char* file = g_engine.CvarString(dedicated ? "servercfgfile" : "lservercfgfile");
  if (file && *file) {
    g_engine.ConsoleMessage(kConsoleNotice, dedicated ? "Executing dedicated server config file\n"
                                                      : "Executing listen server config file\n");
    char command[256];
    std::snprintf(command, sizeof command, "exec %s\n", file);
    g_engine.ServerCommand(command);
  }
}

void CMultiplayerRules::LoadSkillSettings() {
  // The base settings must come first, since the multiplayer values below overwrite part of them.
  CGameRules::LoadSkillSettings();
  SkillData& skill = gSkillData;
  skill.suitcharger = 30;
  skill.plr_crowbar = 25;
  skill.plr_9mm_bullet = 12;
  skill.plr_357_bullet = 40;
  skill.plr_9mmAR_bullet = 12;
  skill.plr_9mmAR_grenade = 100;
  skill.plr_buckshot = 20;
  skill.plr_xbow_bolt_client = 20;
  skill.plr_rpg = 120;
  skill.plr_egon_narrow = 10;
  skill.plr_egon_wide = 20;
  skill.plr_hornet_damage = 10;
  skill.plr_hand_grenade = 100;
  skill.plr_satchel = 120;
  skill.plr_tripmine = 150;
}

// An intermission begun at time 100 has its end time at 106. A press at 102 is remembered and
// changes the level on the first frame after 106; with no press, the change comes after 226.
void CMultiplayerRules::IntermissionThink() {
  const float now = g_globals->time;
  if (m_flIntermissionEndTime >= now) return;
  if (m_iEndIntermissionButtonHit || m_flIntermissionEndTime + kIntermissionMaximum < now) {
    ChangeLevel();
  }
}

// The caller owns the two published values, which are updated on each call whether or not a
// variable was written.
void CMultiplayerRules::PublishRemaining(int frags_left, int time_left, int& frags_published,
                                         int& time_published) {
  if (frags_left != frags_published) SetCvarDirect("mp_fragsleft", frags_left);
  // Compared with the variable rather than the new value, so it follows one frame late.
  if (time_published != SaturatingInt(Cvar("mp_timeleft"))) SetCvarDirect("mp_timeleft", time_left);
  frags_published = frags_left;
  time_published = time_left;
}

void CMultiplayerRules::PublishRemaining(int frags_left, int time_left) {
  PublishRemaining(frags_left, time_left, g_published.frags, g_published.time);
}

// Gives the distance of the leading player from the limit, or no value once someone has reached
// it. With a limit of 20 and scores of 12 and 17, the result is 3. With no players it stays at
// 9999.
std::optional<int> CMultiplayerRules::FragsLeft(float frag_limit) {
  int frags_left = 9999;
  for (int i = 1; i <= g_globals->max_clients; ++i) {
    CBasePlayer* player = PlayerInClientSlot(i);
    if (!player) continue;
    float frags = player->m_pVars->frags;
    if (frags >= frag_limit) return std::nullopt;
    frags_left = std::min(frags_left, SaturatingInt(frag_limit - frags));
  }
  return frags_left;
}

void CMultiplayerRules::Think() {
  // Once the match is over the limits are no longer tested, and the published values stay as they
  // were.
  if (g_fGameOver) {
    IntermissionThink();
    return;
  }
  const float now = g_globals->time;
  // The variable is in minutes and the clock in seconds, so 20 becomes 1200. Zero means no limit,
  // for frags as well as time.
  const float time_limit = Cvar("mp_timelimit") * 60;
  const float frag_limit = Cvar("mp_fraglimit");
  if (time_limit != 0 && now >= time_limit) {
    StartIntermission();
    return;
  }
  // Without a time limit, zero is published as the time left.
  const float time_left = time_limit != 0 ? time_limit - now : 0;

  int frags_left = 0;
  if (frag_limit != 0) {
    std::optional<int> left = FragsLeft(frag_limit);
    if (!left) {
      StartIntermission();
      return;
    }
    frags_left = *left;
  }
  PublishRemaining(frags_left, SaturatingInt(time_left));
}

int CMultiplayerRules::FlashlightAllowed() { return Cvar("mp_flashlight") != 0 ? 1 : 0; }

// A heavier weapon wins; one of equal weight does not displace the weapon in hand. With nothing in
// hand, any weapon that may be deployed is accepted.
int CMultiplayerRules::ShouldSwitchToWeapon(CBasePlayer* player, CBasePlayerItem* weapon) {
  if (!weapon->MayDeploy()) return 0;
  CBasePlayerItem* active = player->ActiveItem();
  if (!active) return 1;
  if (!active->MayHolster()) return 0;
  return WeightOf(weapon) > WeightOf(active) ? 1 : 0;
}

// Looks for a replacement for the current weapon. One of the same weight is taken as soon as it is
// met, even if a heavier one was seen before; failing that, the heaviest deployable one is used.
int CMultiplayerRules::SwitchToBestWeapon(CBasePlayer* player, CBasePlayerItem* current) {
  if (current && !current->MayHolster()) return 0;
  CBasePlayerItem* best = nullptr;
  int best_weight = -1;  // the crowbar (0) qualifies; weights below 0 never do
  for (int slot = 0; slot < MAX_ITEM_TYPES; ++slot) {
    for (CBasePlayerItem* item : player->ItemsInSlot(slot)) {
      if (item == current) continue;
      int weight = WeightOf(item);
      if (current && weight >= 0 && weight == WeightOf(current)) {
        // A refused switch does not end the search; the remaining items are still considered.
        if (item->MayDeploy() && player->SwitchToWeapon(item)) return 1;
      } else if (weight > best_weight && item->MayDeploy()) {
        best_weight = weight;
        best = item;
      }
    }
  }
  if (!best) return 0;
  player->SwitchToWeapon(best);
  return 1;
}

int CMultiplayerRules::IsCoop() { return int(g_globals->coop); }

// Announces the newcomer to everyone, then brings that client up to date with the mode, the
// message of the day and the scores.
void CMultiplayerRules::PlayerJoined(CBasePlayer* player) {
  const char* name = NameOf(player);
  hud::TextMsg(MessageTo::All(), HUD_PRINTNOTIFY, "%s has joined the game\n", name);
  UTIL_LogFormatted("\"%s<%i>\" has entered the game\n", name, UserId(player));

  SendGameMode(player);
  MessageTo to_player = MessageTo::One(player->Slot());
  hud::ScoreInfo(to_player, player->EntityIndex(), 0, 0);
  SendMotd(player);

  // The newcomer missed earlier score messages, so the current score of each player present is
  // sent to this client alone.
  for (int i = 1; i <= g_globals->max_clients; ++i) {
    CBasePlayer* other = PlayerInClientSlot(i);
    if (other)
      hud::ScoreInfo(to_player, i, SaturatingInt(other->m_pVars->frags), other->m_iDeathCount);
  }
  // The broadcast from StartIntermission went out before this client joined, so it is repeated
  // here.
  if (g_fGameOver) SendIntermission(to_player);
}

void CMultiplayerRules::ClientDisconnected(EntitySlot* client) {
  CBasePlayer* player = ExistingPlayer(client);
  if (!player) return;
  // The targets fire before the items are stripped, while the player still carries them.
  FireNamedTargets("game_playerleave", player, player, USE_TYPE_TOGGLE, 0);
  UTIL_LogFormatted("\"%s<%i>\" disconnected\n", Text(player->m_pVars->netname), UserId(player));
  player->StripAllItems(true);
}

void CMultiplayerRules::SendGameMode(CBasePlayer* player) {
  hud::GameMode(MessageTo::One(player->Slot()), 0);
}

// Unless "mp_falldamage" is 1, the damage is fixed at 10. Otherwise only the speed above 580
// counts: a fall at 1024 leaves 444, which gives about 100. The reduced speed is stored back in
// the player, so a second call for the same fall would subtract again.
float CMultiplayerRules::FallDamage(CBasePlayer* player) {
  if (SaturatingInt(Cvar("mp_falldamage")) != 1) return kFixedFallDamage;
  player->m_flFallVelocity -= kFallSafeSpeed;
  return player->m_flFallVelocity * kFallDamagePerSpeed;
}

void CMultiplayerRules::PlayerSpawned(CBasePlayer* player) {
  player->m_pVars->weapons |= kWeaponSuit;
  bool equipped = false;
  EntitySlot* slot = nullptr;
  // The search resumes after the last slot found. A result at offset 0 is the world, which the
  // engine returns when there are no more matches, so it must end the loop.
  while ((slot = g_engine.FindEntityByField(slot, "classname", "game_player_equip")) &&
         g_engine.OffsetOfEntity(slot) != 0) {
    equipped = true;
    if (CBaseEntity* equip = CBaseEntity::Instance(slot)) equip->Touch(player);
  }
  // A single equip entity on the map replaces the whole default set.
  if (!equipped) {
    player->GiveNamedItem("weapon_crowbar");
    player->GiveNamedItem("weapon_expand");
    player->GiveNamedItem("weapon_short");
  }
}

void CMultiplayerRules::PlayerThink(CBasePlayer* player) {
  if (!g_fGameOver) return;
  // The press must be recorded before the buttons are cleared. Clearing them keeps input from
  // acting on the player during the intermission.
  if (player->m_afButtonPressed & kEndIntermissionButtons) m_iEndIntermissionButtonHit = 1;
  player->m_afButtonPressed = 0;
  player->m_pVars->button = 0;
  player->m_afButtonReleased = 0;
}

CBaseEntity* CMultiplayerRules::PickSpawnSpot(CBasePlayer* player) {
  CBaseEntity* spot = PlaceAtSpawnSpot(player);
  // A spawn spot may name targets to fire, with the player as both activator and caller.
  if (spot && spot->m_pVars->target) {
    FireNamedTargets(Text(spot->m_pVars->target), player, player, USE_TYPE_TOGGLE, 0);
  }
  return spot;
}

int CMultiplayerRules::AutoCrosshairAllowed() { return Cvar("mp_autocrosshair") != 0 ? 1 : 0; }

// The death is reported with the original killer, which may be null; only the scoring below puts
// the world in its place.
void CMultiplayerRules::PlayerKilled(CBasePlayer* victim, EntityVars* killer,
                                     EntityVars* inflictor) {
  ReportDeath(victim, killer, inflictor);

  ++victim->m_iDeathCount;
  FireNamedTargets("game_playerdie", victim, victim, USE_TYPE_TOGGLE, 0);

  // Death by nothing in particular is death by the world.
  EntityVars* killer_vars = killer ? killer : VarsOf(g_engine.EntityOfIndex(0));
  CBaseEntity* killer_entity = CBaseEntity::Instance(killer_vars);
  CBasePlayer* killing_player = killer_entity && killer_entity->RelationshipClass() == 2
                                    ? static_cast<CBasePlayer*>(killer_entity)
                                    : nullptr;

  // Killing another player earns points. A suicide takes one frag from the victim, since killer
  // and victim are then the same, and any other killer also loses one.
  if (killer_vars != victim->m_pVars && killer_entity && killer_entity->IsPlayer()) {
    killer_vars->frags += float(PointsForKill(killing_player, victim));
    FireNamedTargets("game_playerkill", killer_entity, killer_entity, USE_TYPE_TOGGLE, 0);
  } else if (killer_vars) {
    killer_vars->frags -= 1;
  }

  // Scores go out after the frags and the death count have changed, so clients receive the new
  // totals.
  hud::ScoreInfo(MessageTo::All(), victim->EntityIndex(), SaturatingInt(victim->m_pVars->frags),
                 victim->m_iDeathCount);
  if (killing_player) {
    hud::ScoreInfo(MessageTo::All(), killing_player->EntityIndex(),
                   SaturatingInt(killing_player->m_pVars->frags), killing_player->m_iDeathCount);
    killing_player->m_flNextSprayTime = g_globals->time;
  }
  if (victim->HasItemNamed("weapon_satchel")) DeactivateSatchels(victim);
}

void CMultiplayerRules::ReportDeath(CBasePlayer* victim, EntityVars* killer,
                                    EntityVars* inflictor) {
  const bool killer_is_client = killer && (killer->flags & kFlagClient);
  // Index 0 in the death notice stands for a killer that is not a client.
  const int killer_index = killer_is_client ? g_engine.IndexOfEntity(SlotOf(killer)) : 0;
  std::string weapon = KillerWeaponName(killer, inflictor, killer_is_client);

  hud::DeathMsg(MessageTo::All(), killer_index, victim->EntityIndex(), weapon.c_str());

  // These names are for the log only; the death message above has already gone out with the
  // class-based name.
  if (weapon == "egon") weapon = "gluon gun";
  if (weapon == "gauss") weapon = "tau_cannon";

  // A null killer matches neither this test nor the client test, so it is logged as the world.
  if (killer == victim->m_pVars) {
    UTIL_LogFormatted("\"%s<%i>\" killed self with %s\n", Text(victim->m_pVars->netname),
                      UserId(victim), weapon.c_str());
  } else if (killer_is_client) {
    UTIL_LogFormatted("\"%s<%i>\" killed \"%s<%i>\" with %s\n", Text(killer->netname),
                      g_engine.PlayerUserId(SlotOf(killer)), Text(victim->m_pVars->netname),
                      UserId(victim), weapon.c_str());
  } else {
    UTIL_LogFormatted("\"%s<%i>\" killed by world with %s\n", Text(victim->m_pVars->netname),
                      UserId(victim), weapon.c_str());
  }
}

// When weapons stay in place after pickup, a player who already has this kind is refused, or the
// same one could be collected again and again. Weapons limited in the world are exempt and go
// straight to the general rules.
int CMultiplayerRules::MayPickUpWeapon(CBasePlayer* player, CBasePlayerItem* weapon) {
  if (Cvar("mp_weaponstay") > 0 && !LimitedInWorld(weapon)) {
    for (int slot = 0; slot < MAX_ITEM_TYPES; ++slot) {
      for (CBasePlayerItem* item : player->ItemsInSlot(slot)) {
        if (item->m_iId == weapon->m_iId) return 0;
      }
    }
  }
  return CGameRules::MayPickUpWeapon(player, weapon);
}

int CMultiplayerRules::WeaponRespawnPolicy(CBasePlayerItem* weapon) {
  return weapon->HasSpawnFlag(kSpawnFlagNoRespawn) ? GR_WEAPON_RESPAWN_NO : GR_WEAPON_RESPAWN_YES;
}

// A weapon that stays is due back at once; the others return after 20 seconds.
float CMultiplayerRules::WeaponRespawnTime(CBasePlayerItem* weapon) {
  const float now = g_globals->time;
  if (Cvar("mp_weaponstay") > 0 && !LimitedInWorld(weapon)) return now;
  return now + kWeaponRespawnDelay;
}

// With room for 900 entities, the wait begins once 800 are in use. Only limited weapons get this
// far, so the result is then the full 20 seconds; in other cases it is zero.
float CMultiplayerRules::WeaponMaterializeDelay(CBasePlayerItem* weapon) {
  if (!weapon || weapon->m_iId == 0 || !LimitedInWorld(weapon)) return 0;
  // Near the entity limit a limited weapon waits its respawn delay before it appears.
  if (g_engine.EntityCount() >= g_globals->max_entities - kSpareEntitySlots) {
    return WeaponRespawnTime(weapon) - g_globals->time;
  }
  return 0;
}

int CMultiplayerRules::ItemRespawnPolicy(CItem* item) {
  return item->HasSpawnFlag(kSpawnFlagNoRespawn) ? GR_ITEM_RESPAWN_NO : GR_ITEM_RESPAWN_YES;
}

float CMultiplayerRules::ItemRespawnTime(CItem*) { return g_globals->time + kItemRespawnDelay; }

int CMultiplayerRules::AmmoRespawnPolicy(CBasePlayerAmmo* ammo) {
  return ammo->HasSpawnFlag(kSpawnFlagNoRespawn) ? GR_AMMO_RESPAWN_NO : GR_AMMO_RESPAWN_YES;
}

float CMultiplayerRules::AmmoRespawnTime(CBasePlayerAmmo*) {
  return g_globals->time + kAmmoRespawnDelay;
}

// A missing variable counts as footsteps on. Only horizontal speed is compared, and exactly 220 is
// still silent; a player in the fly move type is heard at any speed.
int CMultiplayerRules::FootstepsAudible(CBasePlayer* player, float /*unused*/) {
  CvarRecord* footsteps = g_engine.FindCvar("mp_footsteps");
  if (footsteps && footsteps->value == 0) return 0;
  EntityVars* vars = player->m_pVars;
  bool on_ladder = vars->movetype == MOVETYPE_FLY;
  return on_ladder || vars->velocity.Length2D() > kFootstepSpeed ? 1 : 0;
}

void CMultiplayerRules::ChangeLevel() { ChangeToNextMap(); }

void CMultiplayerRules::StartIntermission() {
  // A repeated call must not send the message again or push back the end time.
  if (g_fGameOver) return;
  SendIntermission(MessageTo::All());
  m_flIntermissionEndTime = g_globals->time + kIntermissionMinimum;
  g_fGameOver = 1;
  // Clears a press left from an earlier intermission, which would otherwise end this one at the
  // minimum time.
  m_iEndIntermissionButtonHit = 0;
}

// Sends the file in pieces of at most 60 bytes, up to 240 in total. A text of 150 bytes goes out
// as 60, 60 and 30; one of 300 stops after four pieces. An empty text sends nothing.
void SendMotd(CBasePlayer* player) {
  int length = 0;
  std::uint8_t* file = g_engine.LoadFile("motd.txt", &length);
  if (!file) return;
  const char* text = reinterpret_cast<const char*>(file);
  std::size_t size = length > 0 ? std::size_t(length) : 0;
  // A zero byte ends the text early, so the pieces never contain one.
  if (const void* end = std::memchr(text, 0, size))
    size = std::size_t(static_cast<const char*>(end) - text);

  MessageTo to = MessageTo::One(player->Slot());
  std::size_t position = 0;
  std::size_t sent = 0;
  while (position < size && sent < kMotdLimit) {
    std::size_t chunk = std::min(kMotdChunk, size - position);
    std::string piece(text + position, chunk);
    position += chunk;
    sent += chunk;
    // The last piece is flagged both at the end of the text and at the size limit, so the client
    // knows the message is complete even when it was cut.
    bool last = position >= size || sent >= kMotdLimit;
    hud::Motd(to, last, piece.c_str());
  }
  g_engine.FreeFile(file);
}

// The caller owns the rules object. Creating it already loads the skill values and queues the
// server config.
std::unique_ptr<CGameRules> MakeMultiplayerRules() { return std::make_unique<CMultiplayerRules>(); }
