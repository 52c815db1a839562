// The rules of a single-player game: no respawning pickups, nothing dropped at death, the
// starting weapons at every spawn.
#include <memory>

#include "engine/engine.h"
#include "player/client_state.h"
#include "player/game_rules.h"
#include "player/inventory_links.h"
#include "player/player.h"
#include "player/rules_factory.h"

namespace {

constexpr float kSafeFallSpeed = 580;               // units per second
constexpr float kFallDamagePerSpeed = 0.22522523f;  // damage per unit per second above it

// Keeps no state of its own: nearly every answer is a constant, and what does change lives in the
// player or in the shared client state.
class CSinglePlayerRules final : public CGameRules {
 public:
  CSinglePlayerRules() { LoadSkillSettings(); }

  void Think() override {}
  int FlashlightAllowed() override { return 1; }
  // The new weapon is not looked at; only an active weapon that may not be holstered prevents the
  // switch.
  int ShouldSwitchToWeapon(CBasePlayer* player, CBasePlayerItem* /*weapon*/) override {
    CBasePlayerItem* active = player->ActiveItem();
    return !active || active->MayHolster() ? 1 : 0;
  }
  int SwitchToBestWeapon(CBasePlayer* /*player*/, CBasePlayerItem* /*current*/) override {
    return 0;
  }
  int IsMultiplayer() override { return 0; }
  int IsDeathmatch() override { return 0; }
  int IsCoop() override { return 0; }
  void PlayerJoined(CBasePlayer* /*player*/) override {}
  void ClientDisconnected(EntitySlot* /*client*/) override {}
  void SendGameMode(CBasePlayer* /*player*/) override {}
  // Writes the lowered speed back into the player.
  float FallDamage(CBasePlayer* player) override {
    // A landing at 1024 units per second leaves 444, which makes about 100 damage. Nothing is
    // clamped, so 580 or less gives zero or a negative result, and a second call for the same
    // landing would subtract again.
    player->m_flFallVelocity -= kSafeFallSpeed;
    return player->m_flFallVelocity * kFallDamagePerSpeed;
  }
  void PlayerSpawned(CBasePlayer* player) override {
    // Sets the suit's bit alone and keeps the other weapon bits.
    player->m_pVars->weapons |= kWeaponSuit;
    player->GiveNamedItem("weapon_crowbar");
    player->GiveNamedItem("weapon_expand");
    player->GiveNamedItem("weapon_short");
  }
  void PlayerThink(CBasePlayer* /*player*/) override {}
  // With IsCoop and IsDeathmatch both 0, the search goes straight to the named start spot or,
  // without a name, to "info_player_start".
  CBaseEntity* PickSpawnSpot(CBasePlayer* player) override { return PlaceAtSpawnSpot(player); }
  // Follows the "skill" variable as OnFrameStart copies it each frame, so the answer can change
  // during a game, apart from the level kept in gSkillData.
  int AutoCrosshairAllowed() override { return g_clientState.skill_level == 1 ? 1 : 0; }
  void PlayerKilled(CBasePlayer*, EntityVars*, EntityVars*) override {}
  void ReportDeath(CBasePlayer*, EntityVars*, EntityVars*) override {}
  // The -1 times below go with these "no respawn" policies and are not delays to wait for.
  int WeaponRespawnPolicy(CBasePlayerItem*) override { return GR_WEAPON_RESPAWN_NO; }
  float WeaponRespawnTime(CBasePlayerItem*) override { return -1; }
  float WeaponMaterializeDelay(CBasePlayerItem*) override { return 0; }
  int ItemRespawnPolicy(CItem*) override { return GR_ITEM_RESPAWN_NO; }
  float ItemRespawnTime(CItem*) override { return -1; }
  int AmmoRespawnPolicy(CBasePlayerAmmo*) override { return GR_AMMO_RESPAWN_NO; }
  float AmmoRespawnTime(CBasePlayerAmmo*) override { return -1; }
  float HealthChargerRechargeTime() override { return 0; }
  float SuitChargerRechargeTime() override { return 0; }
  int DeadPlayerWeaponsPolicy(CBasePlayer*) override { return GR_PLR_DROP_GUN_NO; }
  int DeadPlayerAmmoPolicy(CBasePlayer*) override { return GR_PLR_DROP_AMMO_NO; }
  int TextureHitSoundsAllowed() override { return 1; }
  int FootstepsAudible(CBasePlayer*, float) override { return 1; }
  void EndGame() override {}
};

}  // namespace

// The class is local to this file, so other files can make one only through this function.
std::unique_ptr<CGameRules> MakeSinglePlayerRules() {
  return std::make_unique<CSinglePlayerRules>();
}
