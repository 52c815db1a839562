// CBasePlayer, the entity of a connected client (map class "player"). One class over several
// files, one concern each: the entity itself and its spawn (player.cpp, spawn_spot.cpp), HUD
// updates (player_hud.cpp), the frame (player_think.cpp, player_use.cpp, player_suit.cpp,
// player_animation.cpp), damage and death (player_damage.cpp, player_death.cpp), inventory
// (player_inventory.cpp) and impulses with autoaim (player_impulses.cpp, player_autoaim.cpp).
#pragma once

#include "engine/records.h"
#include "entity/entity_handle.h"
#include "monsters/base_monster.h"
#include "player/player_flags.h"

class CBasePlayerItem;
class CSound;
class CWeaponBox;
class SlotList;

constexpr int MAX_ITEM_TYPES = 6;  // HUD slots, one item list each
constexpr int MAX_ITEMS = 5;       // m_rgItems
constexpr int MAX_AMMO_SLOTS = 32;
constexpr int CSUITPLAYLIST = 4;
constexpr int CSUITNOREPEAT = 32;
constexpr int kItemAntidote = 2;  // index in m_rgItems
constexpr int kTeamNameLength = 16;
constexpr int kAnimSuffixLength = 32;
constexpr float kAirTime = 12;  // seconds of breath under water

// Codes of SetPlayerAnimation.
enum PLAYER_ANIM : int {
  PLAYER_IDLE = 0,
  PLAYER_WALK = 1,
  PLAYER_JUMP = 2,
  PLAYER_SUPERJUMP = 3,
  PLAYER_DIE = 4,
  PLAYER_ATTACK1 = 5,
};

class CBasePlayer : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override;
  // The monster's blocks, then "PLAYER".
  int Save(CSave& save) override;
  int Restore(CSaveReader& reader) override;
  int Capabilities() override { return 0; }
  int RelationshipClass() override { return 2; }
  void TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction, TraceResult* trace,
                    int damage_type) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void Killed(EntityVars* attacker, int gib_mode) override;
  void AddPoints(int score, int allow_negative) override;
  void AddPointsToTeam(int score, int allow_negative) override;
  int AddPlayerItem(CBasePlayerItem* item) override;
  int RemovePlayerItem(CBasePlayerItem* item) override;
  // The ammunition's index, or -1 when none could be taken at all.
  int GiveAmmo(int amount, const char* name, int maximum) override;
  void SneakOn() override;
  void SneakOff() override;
  int InSneakMode() override;
  int IsAlive() override;
  int IsPlayer() override { return 1; }
  int IsNetworkClient() override { return 1; }
  const char* TeamName() override;
  int BecomeProne() override;
  Vec3 AimPoint(Vec3 looker) override;
  int LightLevel() override;
  bool ShouldFadeOnDeath() override { return false; }
  void GrabbedByBarnacle(EntityVars* barnacle) override;
  void ReleasedByBarnacle() override;
  Vec3 GunPosition() override;
  void DeathSound() override;

  // Added by the player, in this order.
  virtual void StartJump();
  virtual void HoldDuck();
  virtual void BeforeMoveThink();
  virtual void AfterMoveThink();
  // Sends the client what changed since the last update.
  virtual void SendHudUpdates();
  // The use key, then the impulse of this frame.
  virtual void RunImpulse();

  // Frame (player_think.cpp, player_use.cpp, player_suit.cpp, player_animation.cpp).
  void SetPlayerAnimation(PLAYER_ANIM animation);
  // Queues a suit sentence (or with group set, a sentence group); no_repeat in seconds, 0 for
  // none. A null name empties the play list.
  void QueueSuitSpeech(const char* name, bool group, float no_repeat);
  void PlayerDeathThink();

  // HUD (player_hud.cpp).
  bool FlashlightIsOn() const;
  void FlashlightTurnOn();
  void FlashlightTurnOff();
  void UpdateGeiger();

  // Inventory (player_inventory.cpp).
  void SelectHeldItem(const char* class_name);
  void SelectPreviousItem();
  int SwitchToWeapon(CBasePlayerItem* weapon);
  int HasSameItem(CBasePlayerItem* item) const;
  int HasItemNamed(const char* class_name) const;
  int HasAnyItems() const;
  // Makes an entity of the class at the player and lets the player touch it. The name must
  // outlive the entity: it becomes the entity's class name handle.
  // False when no entity of that class could be made.
  bool GiveNamedItem(const char* class_name);
  void DropWeapon(const char* class_name);
  void StripAllItems(bool remove_suit);
  int AmmoCountByIndex(int index) const;
  // What the player holds. Save data can set a reference of the player's to an item that names
  // no holder or another player, and an item acts through its holder, so the module reads the
  // references below only through these: each yields an item only while it names this player.
  CBasePlayerItem* ActiveItem() const;
  CBasePlayerItem* LastItem() const;
  CBasePlayerItem* LastSentItem() const;
  SlotList ItemsInSlot(int slot) const;  // 0 .. MAX_ITEM_TYPES - 1
  CBasePlayerItem* HeldItem(CBasePlayerItem* item) const;

  // Impulses and autoaim (player_impulses.cpp, player_autoaim.cpp).
  // A unit shot direction, bent toward the best target whose score is within the cone.
  Vec3 AutoaimDirection(float cone);
  void ClearAutoaim();
  void SetControlAllowed(bool allowed);
  void SetCustomSprayFrames(int frames);

  // Damage bookkeeping shared with the multiplayer rules.

  int m_iTargetVolume = 0;
  int m_iWeaponVolume = 0;  // decays 250 per second
  int m_iExtraSoundTypes = 0;
  int m_iWeaponFlash = 0;  // decays 256 per second
  float m_flExtraSoundEndTime = 0;
  float m_flFlashLightTime = 0;  // next battery step; 0 none
  int m_iFlashBattery = 0;       // 0..100
  int m_afButtonLast = 0;
  int m_afButtonPressed = 0;
  int m_afButtonReleased = 0;
  EntityHandle m_pRoomSoundEntity;  // written by the environment-sound entity
  float m_flRoomSoundType = 0;
  float m_flRoomSoundRange = 0;
  float m_flFallVelocity = 0;  // downward speed while airborne
  int m_rgItems[MAX_ITEMS] = {};
  int m_fWeaponListSent = 0;
  int m_afPhysicsFlags = 0;  // PFLAG_ bits
  float m_flSuicideAllowedTime = 0;
  // The depot objects ignore this player's touches until this time.
  float m_flNextDepotTouch = 0;
  float m_flTimeStepSound = 0;
  float m_flTimeWeaponIdle = 0;
  float m_flSwimTime = 0;
  float m_flDuckTime = 0;
  float m_flWallJumpTime = 0;
  float m_flSuitUpdate = 0;  // next suit speech; 0 none pending
  // Positive: a sentence index; negative: a negated group index.
  int m_rgSuitPlayList[CSUITPLAYLIST] = {};
  int m_iSuitPlayNext = 0;
  int m_rgiSuitNoRepeat[CSUITNOREPEAT] = {};
  float m_rgflSuitNoRepeatTime[CSUITNOREPEAT] = {};
  int m_lastDamageAmount = 0;
  float m_tbdPrev = 0;
  float m_flGeigerRange = 0;  // 1000 = no radiation near
  float m_flGeigerNextTime = 0;
  int m_iGeigerRangeSent = 0;
  int m_idrowndmg = 0;
  int m_idrownrestored = 0;
  int m_bitsHUDDamage = 0;  // -1 forces a resend
  int m_fInitHUD = 0;
  int m_fFirstHudDone = 0;
  int m_iTrain = 0;  // TRAIN_ bits and the speed code
  int m_fCurWeaponSent = 0;
  EntityHandle m_pTank;
  float m_flDeathTime = 0;
  int m_fSilent = 0;
  int m_fLongJump = 0;
  float m_tSneaking = 0;
  int m_iHealthSent = 0;
  int m_iArmorSent = 0;
  int m_iHideHUD = 0;
  int m_iHideHudSent = 0;
  int m_iFOV = 0;  // 0 default
  int m_iFovSent = 0;
  // An item removed while listed here reads as null (and ends its slot list). Read through the
  // accessors above.
  EntityHandleOf<CBasePlayerItem> m_rgpPlayerItems[MAX_ITEM_TYPES];
  EntityHandleOf<CBasePlayerItem> m_pActiveItem;
  EntityHandleOf<CBasePlayerItem> m_pLastSentItem;
  EntityHandleOf<CBasePlayerItem> m_pLastItem;
  int m_rgAmmo[MAX_AMMO_SLOTS] = {};
  int m_rgAmmoSent[MAX_AMMO_SLOTS] = {};
  Vec3 m_vecAimOffset;  // pitch, yaw, roll
  int m_fAimOnTarget = 0;
  int m_iDeathCount = 0;
  float m_flRespawnFrames = 0;
  int m_iCrosshairPitchSent = 0;
  int m_iCrosshairYawSent = 0;
  int m_iSprayFrames = 0;  // 1..7, -1 none
  float m_flNextSprayTime = 0;
  char m_szTeam[kTeamNameLength] = {};
  char m_szAnimSuffix[kAnimSuffixLength] = {};  // written by the weapon in hand
  int m_iStepLeft = 0;
  unsigned int m_randomSeed = 0;  // of the user command being run

 private:
  void SetSizeForStance();
  void PlayerUse();
  void WaterMove();
  void CheckTimeBasedDamage();
  void CheckSuitUpdate();
  // False when the player lost control of the train and the frame ends.
  bool PlayerTrainControl();
  CBaseEntity* ControlledTrain();
  CBasePlayerItem* FindItemNamed(const char* class_name) const;
  void HolsterActive();
  // The sequence named by the prefix and the weapon's animation suffix; 0 when there is none.
  int SequenceWithSuffix(const char* prefix);
  void RestartSequence(int sequence);
  void UpdateStepTiming();
  void UpdatePlayerSound();
  void LandingDamage();
  void PackItemsOnDeath();
  void StartDeathCam();
  void CheatImpulse(int impulse);
  Vec3 AutoaimDeflection(Vec3 source, float distance, float cone);

  SAVE_FIELDS(CBasePlayer, TIME_FIELD(m_flFlashLightTime), FIELD(m_iFlashBattery),
              FIELD(m_afButtonLast), FIELD(m_afButtonPressed), FIELD(m_afButtonReleased),
              FIELD(m_rgItems), FIELD(m_afPhysicsFlags), TIME_FIELD(m_flTimeStepSound),
              TIME_FIELD(m_flTimeWeaponIdle), TIME_FIELD(m_flSwimTime), TIME_FIELD(m_flDuckTime),
              TIME_FIELD(m_flWallJumpTime), TIME_FIELD(m_flSuitUpdate), FIELD(m_rgSuitPlayList),
              FIELD(m_iSuitPlayNext), FIELD(m_rgiSuitNoRepeat), TIME_FIELD(m_rgflSuitNoRepeatTime),
              FIELD(m_lastDamageAmount), FIELD(m_rgpPlayerItems), FIELD(m_pActiveItem),
              FIELD(m_pLastItem), FIELD(m_rgAmmo), FIELD(m_idrowndmg), FIELD(m_idrownrestored),
              TIME_FIELD(m_tSneaking), FIELD(m_iTrain), FIELD(m_bitsHUDDamage),
              FIELD(m_flFallVelocity), FIELD(m_iTargetVolume), FIELD(m_iWeaponVolume),
              FIELD(m_iExtraSoundTypes), FIELD(m_iWeaponFlash), BOOL_FIELD(m_fLongJump),
              BOOL_FIELD(m_fInitHUD), TIME_FIELD(m_tbdPrev), FIELD(m_pTank), FIELD(m_iHideHUD),
              FIELD(m_iFOV));
};

// The player object of a client's slot, made there as the "player" factory makes it when the
// slot has none; null for a null slot.
CBasePlayer* PlayerOfSlot(EntitySlot* slot);
// The player object that a slot already holds, or null.
CBasePlayer* ExistingPlayer(EntitySlot* slot);
// The player object that the slot of this entity index already holds (clients are 1 to the
// maximum), or null.
CBasePlayer* PlayerInClientSlot(int index);

// The spawn spot for a player: the world's entity when the level has none.
CBaseEntity* SelectSpawnSpot(CBasePlayer* player);
// Forgets the last spawn spot used (a new map).
void ForgetLastSpawnSpot();

// The client's reserved record in the sound-entity list; null while the map has no list.
CSound* ClientSoundRecord(CBaseEntity* client);

// What hurt or killed the player: a missing attacker (a mine from the map, a hornet whose owner
// is gone) is the world.
EntityVars* AttackerOrWorld(EntityVars* attacker);

// The model index of "models/player.mdl", set at spawn and restore.
int PlayerModelIndex();
// The HUD's speed code of a train: its speed against its top speed.
int TrainSpeedCodeOf(CBaseEntity* train);
// A new "weaponbox" at the point, owned by the player; null when none could be made.
CWeaponBox* CreateWeaponBox(Vec3 origin, Vec3 angles, CBasePlayer* owner);

// Set while the give-everything cheat runs: items that cannot be taken are removed.
extern bool g_givingAll;
