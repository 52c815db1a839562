// The game rules: every decision that differs between single play, free-for-all multiplayer and
// team play goes through the one rules object behind g_pGameRules. The base class holds the
// behaviour that all rules share; the operations that the multiplayer rules change are pure.
#pragma once

#include <memory>

#include "engine/records.h"

class CBaseEntity;
class CBasePlayer;
class CBasePlayerItem;
class CBasePlayerAmmo;
class CItem;

// Answers of the respawn and dead-player policy operations.
enum RulesCode : int {
  GR_WEAPON_RESPAWN_YES = 1,
  GR_WEAPON_RESPAWN_NO = 2,
  GR_AMMO_RESPAWN_YES = 3,
  GR_AMMO_RESPAWN_NO = 4,
  GR_ITEM_RESPAWN_YES = 5,
  GR_ITEM_RESPAWN_NO = 6,
  GR_PLR_DROP_GUN_ALL = 7,
  GR_PLR_DROP_GUN_ACTIVE = 8,
  GR_PLR_DROP_GUN_NO = 9,
  GR_PLR_DROP_AMMO_ALL = 10,
  GR_PLR_DROP_AMMO_ACTIVE = 11,
  GR_PLR_DROP_AMMO_NO = 12,
};

// Answers of RelationBetween.
enum TeamRelation : int { GR_NOTTEAMMATE = 0, GR_TEAMMATE = 1 };

constexpr int kRejectReasonSize = 128;  // the engine's reject-reason buffer

class CGameRules {
 public:
  CGameRules() = default;
  CGameRules(const CGameRules&) = delete;
  CGameRules& operator=(const CGameRules&) = delete;
  // The rules of the previous map are deleted through this base.
  virtual ~CGameRules() = default;

  // Reads the skill level and the skill settings from their console variables.
  virtual void LoadSkillSettings();
  virtual void Think() = 0;
  virtual int AllowSpawn(CBaseEntity* /*entity*/) { return 1; }
  virtual int FlashlightAllowed() = 0;
  virtual int ShouldSwitchToWeapon(CBasePlayer* player, CBasePlayerItem* weapon) = 0;
  virtual int SwitchToBestWeapon(CBasePlayer* player, CBasePlayerItem* current) = 0;

  virtual int IsMultiplayer() = 0;
  virtual int IsDeathmatch() = 0;
  virtual int IsTeamPlay() { return 0; }
  virtual int IsCoop() = 0;
  virtual const char* GameDescription() { return "Wrenfall"; }

  // Client connection; 1 accepts. The reason buffer holds kRejectReasonSize bytes.
  virtual int ClientConnected(EntitySlot* /*client*/, const char* /*name*/, const char* /*address*/,
                              char* /*reject_reason*/) {
    return 1;
  }
  virtual void PlayerJoined(CBasePlayer* player) = 0;
  virtual void ClientDisconnected(EntitySlot* client) = 0;
  virtual void SendGameMode(CBasePlayer* player) = 0;

  // Damage of a landing; may lower the player's stored fall speed.
  virtual float FallDamage(CBasePlayer* player) = 0;
  virtual int DamageAllowed(CBasePlayer* /*player*/, CBaseEntity* /*attacker*/) { return 1; }
  virtual int AutoaimAllowed(CBasePlayer* /*player*/, CBaseEntity* /*target*/) { return 1; }

  virtual void PlayerSpawned(CBasePlayer* player) = 0;
  virtual void PlayerThink(CBasePlayer* player) = 0;
  virtual int PlayerMayRespawn(CBasePlayer* /*player*/) { return 1; }
  virtual float PlayerSpawnTime(CBasePlayer* player);
  // Chooses a spawn spot and puts the player there; the spot, or the world's entity.
  virtual CBaseEntity* PickSpawnSpot(CBasePlayer* player) = 0;

  virtual int AutoCrosshairAllowed() = 0;
  // 1 when the rules handled the client command.
  virtual int ClientCommand(CBasePlayer* /*player*/, const char* /*command*/) { return 0; }
  virtual void UserInfoChanged(CBasePlayer* /*player*/, char* /*info*/) {}

  virtual int PointsForKill(CBasePlayer* /*attacker*/, CBasePlayer* /*victim*/) { return 1; }
  virtual void PlayerKilled(CBasePlayer* victim, EntityVars* killer, EntityVars* inflictor) = 0;
  virtual void ReportDeath(CBasePlayer* victim, EntityVars* killer, EntityVars* inflictor) = 0;

  // The rule that every rules kind shares: the living may take a weapon whose ammunition they
  // can still take, or one of a class they do not hold.
  virtual int MayPickUpWeapon(CBasePlayer* player, CBasePlayerItem* weapon);
  virtual void WeaponPickedUp(CBasePlayer* /*player*/, CBasePlayerItem* /*weapon*/) {}
  virtual int WeaponRespawnPolicy(CBasePlayerItem* weapon) = 0;
  virtual float WeaponRespawnTime(CBasePlayerItem* weapon) = 0;
  virtual float WeaponMaterializeDelay(CBasePlayerItem* weapon) = 0;  // seconds
  virtual Vec3 WeaponRespawnSpot(CBasePlayerItem* weapon);

  virtual int MayPickUpItem(CBasePlayer* /*player*/, CItem* /*item*/) { return 1; }
  virtual void ItemPickedUp(CBasePlayer* /*player*/, CItem* /*item*/) {}
  virtual int ItemRespawnPolicy(CItem* item) = 0;
  virtual float ItemRespawnTime(CItem* item) = 0;
  virtual Vec3 ItemRespawnSpot(CItem* item);

  // 1 when the player's stock of the named ammunition is below the maximum.
  virtual int MayTakeAmmo(CBasePlayer* player, const char* name, int maximum);
  virtual void AmmoTaken(CBasePlayer* /*player*/, const char* /*name*/, int /*count*/) {}
  virtual int AmmoRespawnPolicy(CBasePlayerAmmo* ammo) = 0;
  virtual float AmmoRespawnTime(CBasePlayerAmmo* ammo) = 0;
  virtual Vec3 AmmoRespawnSpot(CBasePlayerAmmo* ammo);

  virtual float HealthChargerRechargeTime() = 0;  // seconds; 0 never refills
  virtual float SuitChargerRechargeTime() = 0;
  virtual int DeadPlayerWeaponsPolicy(CBasePlayer* player) = 0;
  virtual int DeadPlayerAmmoPolicy(CBasePlayer* player) = 0;

  virtual const char* TeamOf(CBasePlayer* /*player*/) { return ""; }
  virtual int RelationBetween(CBaseEntity* /*player*/, CBaseEntity* /*other*/) {
    return GR_NOTTEAMMATE;
  }
  virtual int TeamIndex(const char* /*team*/) { return -1; }
  virtual const char* TeamName(int /*index*/) { return ""; }
  virtual int IsValidTeam(const char* /*team*/) { return 1; }
  virtual void ChangePlayerTeam(CBasePlayer* /*player*/, const char* /*team*/, int /*kill*/,
                                int /*gib*/) {}
  virtual const char* DefaultTeamFor(CBasePlayer* /*player*/) { return ""; }

  virtual int TextureHitSoundsAllowed() = 0;
  virtual int FootstepsAudible(CBasePlayer* player, float unused) = 0;
  virtual int MonstersAllowed() { return 1; }
  virtual void EndGame() = 0;
  // Only the multiplayer rules change levels and hold intermissions.
  virtual void ChangeLevel() {}
  virtual void StartIntermission() {}
};

// The current rules; made anew by the world entity of every map.
extern std::unique_ptr<CGameRules> g_pGameRules;

// Whether the rules in force are a multiplayer game's.
inline bool InMultiplayer() { return g_pGameRules && g_pGameRules->IsMultiplayer(); }

// Executes "game.cfg" and makes the rules that the engine's deathmatch value and "mp_teamplay"
// ask for.
std::unique_ptr<CGameRules> CreateRulesForMode();
// The base spawn choice: the spot of SelectSpawnSpot, with the player placed 1 unit above it,
// still and facing as the spot does. The spot, or the world.
CBaseEntity* PlaceAtSpawnSpot(CBasePlayer* player);
