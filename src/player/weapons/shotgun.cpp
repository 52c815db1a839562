// The shotgun ("weapon_shotgun"): one barrel on primary fire, both on secondary, a pump after
// each shot, and a reload of one shell at a time that a shot interrupts.
#include "entity/factory.h"
#include "entity/sound.h"
#include "monsters/combat.h"
#include "player/weapons/weapon_common.h"

namespace {

constexpr int kClipSize = 8;
constexpr int kDefaultAmmo = 12;
constexpr int kMaxCarry = 125;
constexpr float kPelletRange = 2048;
constexpr float kEmptyDelay = 0.15f;  // seconds
constexpr int kVolume = 1000;
constexpr int kFlash = 256;

// All that differs between the two triggers and the two game modes. PrimaryFire and SecondaryFire
// each pick a row, and Shoot applies it without knowing which trigger was pulled.
struct Blast {
  int pellets;
  Vec3 spread;
  int shells;
  float pump_delay;  // seconds from the shot to the pump sound
  float cycle;       // seconds to the next shot
  float idle_delay;  // seconds to the next idle with shells left
};
constexpr Blast kSingle{6, {0.08716f, 0.08716f, 0.08716f}, 1, 0.5f, 0.75f, 5.0f};
// Deathmatch fires 4 pellets instead of 6, for the same single shell and with the same timing.
constexpr Blast kSingleDeathmatch{4, {0.08716f, 0.04362f, 0.0f}, 1, 0.5f, 0.75f, 5.0f};
constexpr Blast kDouble{12, {0.08716f, 0.08716f, 0.08716f}, 2, 0.95f, 1.5f, 6.0f};
constexpr Blast kDoubleDeathmatch{8, {0.17365f, 0.04362f, 0.0f}, 2, 0.95f, 1.5f, 6.0f};

// The reload's steps, in seconds.
constexpr float kReloadStartTime = 0.6f;
constexpr float kReloadStartHold = 1.0f;  // no shot before this
constexpr float kShellTime = 0.5f;
constexpr float kPumpIdleDelay = 1.5f;

// m_fInReload.
enum ReloadState : int { kNotReloading = 0, kShellReady = 1, kShellGoingIn = 2 };

enum ShotgunAnimation : int {
  kIdle = 0,
  kInsertShell = 3,
  kPump = 4,
  kStartReload = 5,
  kDraw = 6,
  kIdleRare = 8,
  kIdleDeep = 9,
};

constexpr const char* kShellSounds[] = {"weapons/reload1.wav", "weapons/reload3.wav"};

}  // namespace

// Shots go through Shoot, which sets the timers that Idle later acts on. A reload is a small state
// machine: each call of Reload takes at most one step, and Idle keeps calling it until the clip is
// full or the stock is gone. Shoot resets the state, which is how a shot interrupts a reload.
class CShotgun : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int GiveToPlayer(CBasePlayer* player) override {
    return weapons::GiveWithPickupNotice(*this, player);
  }
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override {
    return DeployWithModels("models/v_shotgun.mdl", "models/p_shotgun.mdl", kDraw, "shotgun", 0);
  }
  int HudSlot() override { return 3; }
  void PrimaryFire() override;
  void SecondaryFire() override;
  void Reload() override;
  void Idle() override;

 private:
  void Shoot(const Blast& blast, std::uint16_t event);
  void PlayPump();
  int Stock() const { return weapons::AmmoStock(m_pPlayer, m_iPrimaryAmmoType); }

  // Earliest time for the next reload step; set as a shell goes in, so that the shell is counted
  // only after its animation.
  float m_flNextReload = 0;
  // Says what the next Reload call will do: start, push a shell in, or count the shell pushed in.
  int m_fInReload = kNotReloading;
  float m_flPumpTime = 0;  // the pending pump sound; 0 none
  std::uint16_t m_usSingleFire = 0;
  std::uint16_t m_usDoubleFire = 0;

 public:
  // The next-reload time stands twice in the table, as saved games have it.
  SAVE_TABLE(CShotgun, CBasePlayerWeapon, TIME_FIELD(m_flNextReload), FIELD(m_fInReload),
             TIME_FIELD(m_flNextReload), TIME_FIELD(m_flPumpTime));
};

void CShotgun::Spawn() {
  weapons::SpawnInWorld(*this, WEAPON_SHOTGUN, "models/w_shotgun.mdl", kDefaultAmmo);
}

void CShotgun::Precache() {
  weapons::PrecacheModels({"models/v_shotgun.mdl", "models/w_shotgun.mdl", "models/p_shotgun.mdl",
                           "models/shotgunshell.mdl"});
  weapons::PrecacheSounds({"items/9mmclip1.wav", "weapons/dbarrel1.wav", "weapons/sbarrel1.wav",
                           "weapons/reload1.wav", "weapons/reload3.wav", "weapons/357_cock1.wav",
                           "weapons/scock1.wav"});
  m_usSingleFire = weapons::PrecacheEvent("events/shotgun1.sc");
  m_usDoubleFire = weapons::PrecacheEvent("events/shotgun2.sc");
}

int CShotgun::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{2,           1,         "buckshot",     kMaxCarry, nullptr, -1,
                   ClassName(), kClipSize, WEAPON_SHOTGUN, 0,         15};
  return 1;
}

void CShotgun::PrimaryFire() {
  if (weapons::HeadUnderWater(m_pPlayer)) {
    EmptyClick();
    m_flNextPrimaryAttack = g_globals->time + kEmptyDelay;
    return;
  }
  if (m_iClip <= 0) {
    Reload();
    // Reload may just have counted a shell, so the clip is looked at again and the click comes
    // only if it is still empty.
    if (m_iClip == 0) EmptyClick();
    return;
  }
  Shoot(weapons::IsDeathmatch() ? kSingleDeathmatch : kSingle, m_usSingleFire);
}

void CShotgun::SecondaryFire() {
  if (weapons::HeadUnderWater(m_pPlayer)) {
    EmptyClick();
    m_flNextPrimaryAttack = g_globals->time + kEmptyDelay;
    return;
  }
  // Never a single barrel from the double trigger.
  if (m_iClip < 2) {
    // One shell is not enough here, so it leads to a reload and a click, and the shell stays in
    // the clip.
    Reload();
    EmptyClick();
    return;
  }
  Shoot(weapons::IsDeathmatch() ? kDoubleDeathmatch : kDouble, m_usDoubleFire);
}

void CShotgun::Shoot(const Blast& blast, std::uint16_t event) {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  weapons::PlayEvent(player, event, weapons::kEventFlagsNone);
  weapons::MarkShot(player, kVolume, kFlash);
  // The callers make sure the clip holds enough, at least 1 for a single and 2 for a double, so
  // this cannot go below zero.
  m_iClip -= blast.shells;
  player->SetPlayerAnimation(PLAYER_ATTACK1);

  Vec3 direction = player->AutoaimDirection(weapons::kAutoaimCone5Degrees);
  player->FireHitscanShots(blast.pellets, player->GunPosition(), direction, blast.spread,
                           kPelletRange, BULLET_PLAYER_BUCKSHOT, 0, 0);
  weapons::WarnWhenDry(player, m_iClip, Stock());

  // The shot that empties the clip schedules no pump; the reload ends with one of its own.
  if (m_iClip != 0) m_flPumpTime = now + blast.pump_delay;
  // A single shot at time 20 with shells left gives the pump sound at 20.5, the next shot at 20.75
  // and the idle at 25.
  m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + blast.cycle;
  // Empty, the idle time is a fixed time long past, so the reload starts at the next idle.
  m_flTimeWeaponIdle = m_iClip != 0 ? now + blast.idle_delay : blast.cycle;
  // Drops a reload in progress. A shell that was going in but not yet counted is still in the
  // stock, so none is lost.
  m_fInReload = kNotReloading;
}

void CShotgun::Reload() {
  const float now = g_globals->time;
  // The attack time set at the start of a reload blocks this too: for a start at time 20 the idle
  // time passes at 20.6, but the first shell goes in no earlier than 21 and is counted no earlier
  // than 21.5.
  if (Stock() <= 0 || m_iClip == kClipSize || m_flNextReload > now || m_flNextPrimaryAttack > now) {
    return;
  }
  switch (m_fInReload) {
    case kNotReloading:
      PlayViewAnimation(kStartReload);
      m_fInReload = kShellReady;
      m_pPlayer->m_flNextAttack = now + kReloadStartTime;
      m_flTimeWeaponIdle = now + kReloadStartTime;
      m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + kReloadStartHold;
      break;
    case kShellReady:
      // Idle has already made this test; it matters for calls that come from the fire methods or
      // other callers.
      if (m_flTimeWeaponIdle > now) return;
      m_fInReload = kShellGoingIn;
      {
        // The sample is drawn before the pitch, each in a statement of its own.
        const char* sample = weapons::AnyOf(kShellSounds);
        EmitEntitySound(m_pPlayer, CHAN_ITEM, sample, 1.0f, ATTN_NORM, 0,
                        85 + weapons::RandomInt(0, 31));
      }
      PlayViewAnimation(kInsertShell);
      m_flNextReload = now + kShellTime;
      m_flTimeWeaponIdle = now + kShellTime;
      break;
    default:
      // Clip and stock change together, one shell at a time. No timer is set, so the next call may
      // push in another shell straight away.
      ++m_iClip;
      weapons::UseAmmo(m_pPlayer, m_iPrimaryAmmoType, 1);
      m_fInReload = kShellReady;
      break;
  }
}

void CShotgun::PlayPump() {
  EmitEntitySound(m_pPlayer, CHAN_ITEM, "weapons/scock1.wav", 1.0f, ATTN_NORM, 0,
                  95 + weapons::RandomInt(0, 31));
}

void CShotgun::Idle() {
  ArmEmptyClick();
  m_pPlayer->AutoaimDirection(weapons::kAutoaimCone5Degrees);
  const float now = g_globals->time;
  // Checked ahead of the idle gate, because the pump falls due seconds before the idle time.
  // Clearing the time makes it sound once per shot.
  if (m_flPumpTime != 0 && m_flPumpTime < now) {
    PlayPump();
    m_flPumpTime = 0;
  }
  if (!(m_flTimeWeaponIdle < now)) return;

  // An empty gun with shells in stock starts its reload without the player asking.
  if (m_iClip == 0 && m_fInReload == kNotReloading && Stock() > 0) {
    Reload();
  } else if (m_fInReload != kNotReloading) {
    if (m_iClip < kClipSize && Stock() > 0) {
      Reload();
    } else {
      // The reload must be ended here: with a full clip or no stock, Reload returns before its
      // state switch and would leave the state as it is.
      PlayViewAnimation(kPump);
      PlayPump();
      m_fInReload = kNotReloading;
      m_flTimeWeaponIdle = now + kPumpIdleDelay;
    }
  } else {
    static constexpr weapons::IdleChoice kIdles[] = {{0.8f, kIdleDeep, 5.0f},
                                                     {0.95f, kIdle, 2.2222222222222223f},
                                                     {1.0f, kIdleRare, 2.2222222222222223f}};
    weapons::PlayIdleChoice(*this, weapons::RandomFloat(0, 1), kIdles);
  }
}

ENTITY_FACTORY(weapon_shotgun, CShotgun)
