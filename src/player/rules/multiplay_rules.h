// CMultiplayerRules: the rules of a free-for-all game. They run the match clock and the frag
// limit, the intermission and the change to the next map of the cycle, announce joins and
// deaths, keep the scoreboard, write the server log, and make weapons, ammunition and items
// come back after they are taken.
#pragma once

#include <optional>

#include "player/game_rules.h"

class CMultiplayerRules : public CGameRules {
 public:
  // Reads the skill settings and runs the server configuration file.
  CMultiplayerRules();

  void LoadSkillSettings() override;
  void Think() override;
  int FlashlightAllowed() override;
  int ShouldSwitchToWeapon(CBasePlayer* player, CBasePlayerItem* weapon) override;
  int SwitchToBestWeapon(CBasePlayer* player, CBasePlayerItem* current) override;

  int IsMultiplayer() override { return 1; }
  int IsDeathmatch() override { return 1; }
  int IsCoop() override;

  void PlayerJoined(CBasePlayer* player) override;
  void ClientDisconnected(EntitySlot* client) override;
  void SendGameMode(CBasePlayer* player) override;

  float FallDamage(CBasePlayer* player) override;

  void PlayerSpawned(CBasePlayer* player) override;
  void PlayerThink(CBasePlayer* player) override;
  CBaseEntity* PickSpawnSpot(CBasePlayer* player) override;
  int AutoCrosshairAllowed() override;

  void PlayerKilled(CBasePlayer* victim, EntityVars* killer, EntityVars* inflictor) override;
  void ReportDeath(CBasePlayer* victim, EntityVars* killer, EntityVars* inflictor) override;

  int MayPickUpWeapon(CBasePlayer* player, CBasePlayerItem* weapon) override;
  int WeaponRespawnPolicy(CBasePlayerItem* weapon) override;
  float WeaponRespawnTime(CBasePlayerItem* weapon) override;
  float WeaponMaterializeDelay(CBasePlayerItem* weapon) override;

  int ItemRespawnPolicy(CItem* item) override;
  float ItemRespawnTime(CItem* item) override;
  int AmmoRespawnPolicy(CBasePlayerAmmo* ammo) override;
  float AmmoRespawnTime(CBasePlayerAmmo* ammo) override;

  float HealthChargerRechargeTime() override { return 60; }
  float SuitChargerRechargeTime() override { return 30; }
  int DeadPlayerWeaponsPolicy(CBasePlayer*) override { return GR_PLR_DROP_GUN_ACTIVE; }
  int DeadPlayerAmmoPolicy(CBasePlayer*) override { return GR_PLR_DROP_AMMO_ACTIVE; }

  int TextureHitSoundsAllowed() override { return 0; }
  int FootstepsAudible(CBasePlayer* player, float unused) override;
  void EndGame() override { StartIntermission(); }
  void ChangeLevel() override;
  void StartIntermission() override;

 protected:
  // The intermission while the game is over, then the change of level.
  void IntermissionThink();
  // The fewest frags anyone still needs to reach the limit; none once someone has reached it.
  virtual std::optional<int> FragsLeft(float frag_limit);
  // Publishes the frags and seconds left in "mp_fragsleft" and "mp_timeleft" when they changed.
  virtual void PublishRemaining(int frags_left, int time_left);
  static void PublishRemaining(int frags_left, int time_left, int& frags_published,
                               int& time_published);

  float m_flIntermissionEndTime = 0;  // seconds of game time
  int m_iEndIntermissionButtonHit = 0;
};

// Sends the message of the day ("motd.txt") to a player, in chunks.
void SendMotd(CBasePlayer* player);
