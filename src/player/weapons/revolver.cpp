// The .357 revolver ("weapon_python", "weapon_357"): six heavy rounds, a slow cycle, and in
// multiplayer a scope that the secondary fire toggles.
#include "entity/factory.h"
#include "entity/sound.h"
#include "monsters/combat.h"
#include "player/weapons/weapon_common.h"

namespace {

constexpr int kClipSize = 6;
constexpr int kMaxCarry = 36;
constexpr float kSpread = 0.00873f;
constexpr float kCycle = 0.75f;         // seconds between shots
constexpr float kEmptyDelay = 0.15f;    // seconds
constexpr float kZoomDelay = 0.5f;      // seconds between zoom toggles
constexpr float kReloadDelay = 2.0f;    // seconds
// Falls inside the 2 s reload, so the sound comes before the reload is over.
constexpr float kReloadSoundAt = 1.5f;  // seconds into a reload
constexpr float kHolsterDelay = 1.0f;   // seconds
constexpr int kZoomedFov = 40;          // degrees
constexpr int kScopeBody = 1;           // the view model's scope, shown in multiplayer
constexpr int kVolume = 1000;
constexpr int kFlash = 512;

enum RevolverAnimation : int {
  kIdle1 = 0,
  kFidget = 1,
  kReloadAnimation = 3,
  kHolster = 4,
  kDraw = 5,
  kIdle2 = 6,
  kIdle3 = 7,
};

}  // namespace

// The scope is the player's field of view together with m_fScoped, and reloading or holstering
// must end it. The reload sound is only scheduled by Reload(); Idle() plays it when its time
// comes.
class CRevolverWeapon : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int GiveToPlayer(CBasePlayer* player) override {
    return weapons::GiveWithPickupNotice(*this, player);
  }
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override;
  void Holster(int skip_local) override;
  int HudSlot() override { return 2; }
  void PrimaryFire() override;
  void SecondaryFire() override;
  void Reload() override;
  void Idle() override;

 private:
  // A field of view of 0 gives the player the normal view back. Calling this without a zoom does
  // no harm.
  void EndZoom() {
    m_pPlayer->m_iFOV = 0;
    m_fScoped = 0;
  }

  std::uint16_t m_usFire = 0;
  // Must change together with the player's m_iFOV, as EndZoom() and SecondaryFire() do.
  int m_fScoped = 0;
  float m_flReloadSoundTime = 0;  // the delayed reload sound; 0 none
};

void CRevolverWeapon::Spawn() {
  // Both entity names end up as this one class name.
  m_pVars->classname = LiteralHandle("weapon_357");
  weapons::SpawnInWorld(*this, WEAPON_REVOLVER, "models/w_357.mdl", kClipSize);
}

void CRevolverWeapon::Precache() {
  weapons::PrecacheModels(
      {"models/v_357.mdl", "models/w_357.mdl", "models/p_357.mdl", "models/w_357ammobox.mdl"});
  weapons::PrecacheSounds({"items/9mmclip1.wav", "weapons/357_reload1.wav", "weapons/357_cock1.wav",
                           "weapons/357_shot1.wav", "weapons/357_shot2.wav"});
  m_usFire = weapons::PrecacheEvent("events/python.sc");
}

int CRevolverWeapon::FillItemInfo(ItemInfo* info) {
  *info =
      ItemInfo{1, 1, "357", kMaxCarry, nullptr, -1, ClassName(), kClipSize, WEAPON_REVOLVER, 0, 15};
  return 1;
}

int CRevolverWeapon::Deploy() {
  // Chosen at each draw, so the scope shows only in multiplayer.
  m_pVars->body = weapons::IsMultiplayer() ? kScopeBody : 0;
  return DeployWithModels("models/v_357.mdl", "models/p_357.mdl", kDraw, "python", 0);
}

void CRevolverWeapon::Holster(int /*skip_local*/) {
  // Putting the gun away gives up a reload in progress.
  m_fReloading = 0;
  // The zoom belongs to the player and would stay on with the next weapon. With m_fScoped set, the
  // toggle can only switch it off.
  if (m_fScoped) SecondaryFire();
  const float now = g_globals->time;
  m_pPlayer->m_flNextAttack = now + kHolsterDelay;
  m_flTimeWeaponIdle = now + 10 + weapons::RandomFloat(0, 5);
  PlayViewAnimation(kHolster);
}

void CRevolverWeapon::PrimaryFire() {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  // Under water the trigger only clicks and no round is lost.
  if (weapons::HeadUnderWater(player)) {
    EmptyClick();
    m_flNextPrimaryAttack = now + kEmptyDelay;
    return;
  }
  if (m_iClip <= 0) {
    // The first pull on an empty clip reloads; once Idle() has armed the click, the hammer is
    // heard instead.
    if (!m_fFireOnEmpty) {
      Reload();
      return;
    }
    EmitEntitySound(player, CHAN_WEAPON, "weapons/357_cock1.wav", 0.8f, ATTN_NORM, 0, 100);
    m_flNextPrimaryAttack = now + kEmptyDelay;
    return;
  }

  weapons::PlayEvent(player, m_usFire, weapons::kEventFlagsNone);
  weapons::MarkShot(player, kVolume, kFlash);
  --m_iClip;
  player->SetPlayerAnimation(PLAYER_ATTACK1);
  player->m_pVars->effects |= kEffectMuzzleFlash;
  weapons::ComputeViewVectors(player, true);
  Vec3 direction = player->AutoaimDirection(weapons::kAutoaimCone10Degrees);
  player->FireHitscanShots(1, player->GunPosition(), direction, Vec3{kSpread, kSpread, kSpread},
                           weapons::kHitscanRange, BULLET_PLAYER_357, 0, 0);
  weapons::WarnWhenDry(player, m_iClip, weapons::AmmoStock(player, m_iPrimaryAmmoType));
  // Only the primary trigger waits, so the player can zoom between shots.
  m_flNextPrimaryAttack = now + kCycle;
  m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
}

void CRevolverWeapon::SecondaryFire() {
  // Outside multiplayer the trigger does nothing, and m_fScoped therefore stays 0.
  if (!weapons::IsMultiplayer()) return;
  if (m_fScoped) {
    EndZoom();
  } else {
    m_pPlayer->m_iFOV = kZoomedFov;
    m_fScoped = 1;
  }
  m_flNextSecondaryAttack = g_globals->time + kZoomDelay;
}

void CRevolverWeapon::Reload() {
  // The zoom ends even if no reload follows, for instance with nothing left in stock.
  EndZoom();
  // The sound is scheduled only for a reload that starts: one begun at 20.0 s is heard at the
  // first idle call from 21.5 s on.
  if (ReloadFromStock(kClipSize, kReloadAnimation, kReloadDelay)) {
    m_flReloadSoundTime = g_globals->time + kReloadSoundAt;
  }
}

void CRevolverWeapon::Idle() {
  ArmEmptyClick();
  m_pPlayer->AutoaimDirection(weapons::kAutoaimCone10Degrees);
  const float now = g_globals->time;
  // Stands before the idle test below, which returns early for 10 s or more after a shot and would
  // hold the sound back. Setting the time to 0 makes it play once.
  if (m_flReloadSoundTime != 0 && m_flReloadSoundTime <= now) {
    EmitEntitySound(m_pPlayer, CHAN_WEAPON, "weapons/357_reload1.wav",
                    weapons::RandomFloat(0.8f, 0.9f), ATTN_NORM, 0, 100);
    m_flReloadSoundTime = 0;
  }
  if (m_flTimeWeaponIdle > now) return;

  // One roll against rising limits gives 50, 20, 20 and 10 percent; a roll of 0.95 picks kFidget.
  static constexpr weapons::IdleChoice kIdles[] = {{0.5f, kIdle1, 2.3333333333333335f},
                                                   {0.7f, kIdle2, 2.0f},
                                                   {0.9f, kIdle3, 2.933333333333333f},
                                                   {1.0f, kFidget, 5.666666666666667f}};
  weapons::PlayIdleChoice(*this, weapons::RandomFloat(0, 1), kIdles);
}

ENTITY_FACTORY(weapon_python, CRevolverWeapon)
ENTITY_FACTORY(weapon_357, CRevolverWeapon)
