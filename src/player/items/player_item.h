// The carried items: CBasePlayerItem, an entity that lies in the world until a player touches it
// and then follows that player invisibly in one of its six slot lists, and CBasePlayerWeapon,
// which turns the player's buttons into primary fire, secondary fire, reload and idle frame by
// frame. Every weapon class derives from CBasePlayerWeapon and fills in its own operations.
#pragma once

#include "entity/base_animating.h"
#include "player/items/item_info.h"
#include "player/player_flags.h"

class CBasePlayer;
class CBasePlayerWeapon;

// The reload button of EntityVars::button; the fire buttons are IN_ATTACK and IN_ATTACK2.
constexpr int kButtonReload = 0x2000;

// Spawn flag of an item given to a player rather than placed in the map: it never respawns.
constexpr int kSpawnFlagNoRespawn = 0x40000000;

// Engine message that plays a view-model animation on the carrying client.
constexpr int kMessageWeaponAnimation = 35;

class CBasePlayerItem : public CBaseAnimating {
 public:
  void SetAbsBox() override;
  CBaseEntity* Respawn() override;
  // A carried item that a map removes (a kill target naming it) leaves its player's lists first.
  void BeforeRemoval() override;

  // Takes the item into the player's hands; 0 when it refuses.
  virtual int GiveToPlayer(CBasePlayer* player);
  // Hands this pickup's ammunition to the same item already held; non-zero when it merged.
  virtual int MergeDuplicate(CBasePlayerItem* held);
  // Fills the weapon's record; 0 for an item without one.
  virtual int FillItemInfo(ItemInfo* /*info*/) { return 0; }
  virtual int MayDeploy() { return 1; }
  virtual int Deploy() { return 1; }
  virtual int MayHolster() { return 1; }
  virtual void Holster(int skip_local = 0);
  virtual void RefreshItemInfo() {}
  // The player's pre-think, for the item in hand.
  virtual void PreFrame() {}
  // The player's post-think, for the item in hand: the weapon logic.
  virtual void PostFrame() {}
  virtual void Drop();
  virtual void Kill();
  virtual void AttachToOwner(CBasePlayer* player);
  virtual int PrimaryAmmoType() { return -1; }
  virtual int SecondaryAmmoType() { return -1; }
  // Tells the player's client about this item and the rest of its slot list; 1.
  virtual int SendWeaponState(CBasePlayer* player);
  // Tells the player's client about this item alone; an item without a weapon's state sends none.
  virtual void SendOwnState(CBasePlayer* /*player*/) {}
  virtual CBasePlayerWeapon* AsWeapon() { return nullptr; }
  // Which of the player's slot lists holds the item: its record's slot.
  virtual int HudSlot() { return ItemInfoOf(m_iId).slot; }

  // Saved behaviours.
  void FallThink();
  void Materialize();
  void AttemptToMaterialize();
  void DefaultTouch(CBaseEntity* other);
  void DestroyItem();

  // Lets the item drop to the floor; every weapon's Spawn ends with it.
  void StartFalling();
  // Called by the player when it takes the item: respawns a placed copy under rules that want it.
  void RespawnPickupByPolicy();

  const ItemInfo& Info() const { return ItemInfoOf(m_iId); }

  // Both read as null once their entity is gone: a list that named a removed item ends there.
  EntityHandleOf<CBasePlayer> m_pPlayer;    // the carrying player; null in the world
  EntityHandleOf<CBasePlayerItem> m_pNext;  // the next item of the same slot list
  int m_iId = 0;

  SAVE_TABLE(CBasePlayerItem, CBaseAnimating, FIELD(m_pPlayer), FIELD(m_pNext), FIELD(m_iId));
};

class CBasePlayerWeapon : public CBasePlayerItem {
 public:
  int GiveToPlayer(CBasePlayer* player) override;
  int MergeDuplicate(CBasePlayerItem* held) override;
  int MayDeploy() override;
  void Holster(int skip_local = 0) override;
  void PostFrame() override;
  int PrimaryAmmoType() override { return m_iPrimaryAmmoType; }
  void SendOwnState(CBasePlayer* player) override;
  CBasePlayerWeapon* AsWeapon() override { return this; }

  // Gives this weapon's default rounds to the receiving weapon's player; the last grant's result.
  virtual int GiveAmmoTo(CBasePlayerWeapon* receiver);
  // Gives this weapon's clip to the receiving weapon's player as primary stock.
  virtual int GiveClipAmmoTo(CBasePlayerWeapon* receiver);
  // Takes this weapon's own default rounds; 1.
  virtual int StockOwnAmmo();
  // The dry click, once per arming; 0.
  virtual int EmptyClick();
  virtual void ArmEmptyClick() { m_iEmptyClickArmed = 1; }
  // Plays a view-model animation on the carrying client.
  virtual void PlayViewAnimation(int sequence, int unused = 0);
  virtual int HasAmmoToUse();
  virtual void PrimaryFire() {}
  virtual void SecondaryFire() {}
  virtual void Reload() {}
  virtual void Idle() {}
  // Puts the weapon away for good (its last round is gone) and lets the rules pick another.
  virtual void Retire();
  // 1 when Idle runs every frame, also while a fire button is held.
  virtual int AlwaysIdle() { return 0; }
  // 1 when the weapon's timers count down to 0 instead of being compared with the time.
  virtual int TimersCountDown() { return 0; }

  // Sets the player's view and weapon models, plays the draw animation and holds the next attack
  // for half a second; 0 (nothing changed) when the weapon may not be drawn.
  int DeployWithModels(const char* view_model, const char* weapon_model, int animation,
                       const char* animation_suffix, int body = 0);
  // Starts a reload of up to the clip size from the player's stock; the rounds move when the
  // delay has passed. 0 when there is nothing to load.
  int ReloadFromStock(int clip_size, int animation, float delay);
  // Gives rounds of the primary ammunition, filling an empty clip first; whether any were taken.
  int TakePrimaryAmmo(int count, const char* name, int clip_size, int max_carried);
  // Gives rounds of the secondary ammunition to the stock; whether any were taken.
  int TakeSecondaryAmmo(int count, const char* name, int max_carried);

  int m_iEmptyClickArmed = 0;
  int m_fFireOnEmpty = 0;  // a fire button was handled without ammunition
  float m_flNextPrimaryAttack = 0;
  float m_flNextSecondaryAttack = 0;
  float m_flTimeWeaponIdle = 0;
  int m_iPrimaryAmmoType = 0;  // index into the player's ammunition counts
  int m_iSecondaryAmmoType = 0;
  int m_iClip = 0;  // rounds in the clip; -1 for a weapon without one
  int m_iClientClip = 0;
  int m_iClientWeaponState = 0;
  int m_fReloading = 0;    // a reload started and its rounds have not moved yet
  int m_iDefaultAmmo = 0;  // rounds that come with the weapon when it is picked up

  SAVE_TABLE(CBasePlayerWeapon, CBasePlayerItem, TIME_FIELD(m_flNextPrimaryAttack),
             TIME_FIELD(m_flNextSecondaryAttack), TIME_FIELD(m_flTimeWeaponIdle),
             FIELD(m_iPrimaryAmmoType), FIELD(m_iSecondaryAmmoType), FIELD(m_iClip),
             FIELD(m_iDefaultAmmo));
};

// Whether an attack whose time has come may go: its time is not later than now.
inline int CanAttackAt(float attack_time, float now, int /*unused*/ = 0) {
  return attack_time <= now ? 1 : 0;
}

// Creates one entity of a weapon class to precache it and record its item info and ammunition.
void UTIL_PrecacheOtherWeapon(const char* class_name);

// Model indexes of the shared effect sprites, set by PrecacheWeaponsAndItems.
struct WeaponEffectSprites {
  int explosion = 0;        // "sprites/zerogxplode.spr"
  int water_explosion = 0;  // "sprites/WXplo1.spr"
  int smoke = 0;            // "sprites/steam1.spr"
  int bubble = 0;           // "sprites/bubble.spr"
  int blood_spray = 0;      // "sprites/bloodspray.spr"
  int blood_drop = 0;       // "sprites/blood.spr"
  int laser = 0;            // "sprites/laserbeam.spr"
  int laser_dot = 0;        // "sprites/laserdot.spr"
};
extern WeaponEffectSprites g_weaponSprites;
