// The 9 mm pistol ("weapon_glock", "weapon_9mmhandgun"): a clip weapon with a careful, aimed
// primary fire and a quick, wide secondary fire; a silenced one (body 1) is quieter and dimmer.
#include "entity/factory.h"
#include "entity/sound.h"
#include "monsters/combat.h"
#include "player/weapons/weapon_common.h"

namespace {

constexpr int kClipSize = 17;
constexpr int kMaxCarry = 250;
constexpr float kAimedSpread = 0.01f;
constexpr float kAimedCycle = 0.3f;  // seconds between shots
constexpr float kQuickSpread = 0.1f;
constexpr float kQuickCycle = 0.2f;
// Keeps a held trigger on an empty clip from clicking at every frame.
constexpr float kEmptyDelay = 0.2f;
constexpr float kReloadDelay = 1.5f;
constexpr int kSilencedBody = 1;
constexpr int kSilencedVolume = 200;
constexpr int kSilencedFlash = 128;
constexpr int kVolume = 600;
constexpr int kFlash = 256;

enum PistolAnimation : int {
  kIdle1 = 0,
  kIdle2 = 1,
  kIdle3 = 2,
  kReloadEmpty = 5,
  kReloadChambered = 6,
  kDraw = 7,
};

}  // namespace

// Both triggers go through Fire() and differ only in spread, cycle and autoaim. Idle() prepares
// the empty click that Fire() later tests for.
class CPistolWeapon : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override;
  int HudSlot() override { return 2; }
  void PrimaryFire() override { Fire(kAimedSpread, kAimedCycle, true); }
  void SecondaryFire() override { Fire(kQuickSpread, kQuickCycle, false); }
  void Reload() override;
  void Idle() override;

 private:
  void Fire(float spread, float cycle, bool autoaim);
  // Draws from the player's own random seed and not from the general generator, giving 10 to 15 s.
  float SeededIdleDelay() { return UTIL_SeededRandomFloat(m_pPlayer->m_randomSeed, 10, 15); }

  // Event numbers filled in by Precache(), one for each trigger.
  std::uint16_t m_usAimedFire = 0;
  std::uint16_t m_usQuickFire = 0;
};

void CPistolWeapon::Spawn() {
  // The gun can be created under two names; from here on both carry this one.
  m_pVars->classname = LiteralHandle("weapon_9mmhandgun");
  weapons::SpawnInWorld(*this, WEAPON_PISTOL, "models/w_9mmhandgun.mdl", kClipSize);
}

void CPistolWeapon::Precache() {
  weapons::PrecacheModels({"models/v_9mmhandgun.mdl", "models/w_9mmhandgun.mdl",
                           "models/p_9mmhandgun.mdl", "models/shell.mdl"});
  weapons::PrecacheSounds({"items/9mmclip1.wav", "items/9mmclip2.wav", "weapons/pl_gun1.wav",
                           "weapons/pl_gun2.wav", "weapons/pl_gun3.wav"});
  m_usAimedFire = weapons::PrecacheEvent("events/glock1.sc");
  m_usQuickFire = weapons::PrecacheEvent("events/glock2.sc");
}

int CPistolWeapon::FillItemInfo(ItemInfo* info) {
  *info =
      ItemInfo{1, 2, "9mm", kMaxCarry, nullptr, -1, ClassName(), kClipSize, WEAPON_PISTOL, 0, 10};
  return 1;
}

int CPistolWeapon::Deploy() {
  return DeployWithModels("models/v_9mmhandgun.mdl", "models/p_9mmhandgun.mdl", kDraw, "onehanded",
                          0);
}

void CPistolWeapon::Fire(float spread, float cycle, bool autoaim) {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  if (m_iClip <= 0) {
    // An empty gun stays silent until the click has been armed, and no path here spends a round.
    if (m_fFireOnEmpty) {
      EmptyClick();
      m_flNextPrimaryAttack = now + kEmptyDelay;
    }
    return;
  }

  // Must come before the event and the dry warning, which both look at what is left. When the last
  // round goes, the clip is 0 and the event gets a 1.
  --m_iClip;
  player->m_pVars->effects |= kEffectMuzzleFlash;
  weapons::PlayEvent(player, autoaim ? m_usAimedFire : m_usQuickFire, weapons::kEventFlagsNone, 0,
                     0, 0, 0, m_iClip == 0 ? 1 : 0, 0);
  player->SetPlayerAnimation(PLAYER_ATTACK1);
  // The body number alone decides between the silenced and the loud values; spread and cycle are
  // the same for both.
  if (m_pVars->body == kSilencedBody) {
    weapons::MarkShot(player, kSilencedVolume, kSilencedFlash);
  } else {
    weapons::MarkShot(player, kVolume, kFlash);
  }

  Vec3 direction;
  if (autoaim) {
    direction = player->AutoaimDirection(weapons::kAutoaimCone10Degrees);
  } else {
    // The view's own vectors, as the think computed them: the punch does not steer this shot.
    direction = weapons::Forward();
  }
  // The spread is equal on all axes: 0.01 for an aimed shot and ten times that for a quick one.
  player->FireHitscanShots(1, player->GunPosition(), direction, Vec3{spread, spread, spread},
                           weapons::kHitscanRange, BULLET_PLAYER_9MM, 0, 0);

  // Both triggers wait, so switching between them cannot beat the cycle of the last shot.
  m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + cycle;
  weapons::WarnWhenDry(player, m_iClip, weapons::AmmoStock(player, m_iPrimaryAmmoType));
  m_flTimeWeaponIdle = now + SeededIdleDelay();
}

void CPistolWeapon::Reload() {
  // A cartridge left in the chamber lets the reload start with a full clip of 17 in stock; the
  // clip still ends at 17.
  const bool empty = m_iClip == 0;
  // The idle time moves only if a reload really starts; a refused one leaves the current animation
  // alone.
  if (ReloadFromStock(empty ? kClipSize : kClipSize + 1, empty ? kReloadEmpty : kReloadChambered,
                      kReloadDelay)) {
    m_flTimeWeaponIdle = g_globals->time + SeededIdleDelay();
  }
}

void CPistolWeapon::Idle() {
  ArmEmptyClick();
  // The returned direction is dropped: the call is made for what it updates in the player.
  m_pPlayer->AutoaimDirection(weapons::kAutoaimCone10Degrees);
  const float now = g_globals->time;
  // An empty pistol plays no idle animation.
  if (m_flTimeWeaponIdle > now || m_iClip == 0) return;

  // Limits for one roll, in rising order: 0.45 is above 0.3 and within 0.6, so it picks kIdle1.
  // The odds are 30, 30 and 40 percent.
  static constexpr weapons::IdleChoice kIdles[] = {
      {0.3f, kIdle3, 3.0625f}, {0.6f, kIdle1, 3.75f}, {1.0f, kIdle2, 2.5f}};
  weapons::PlayIdleChoice(*this, UTIL_SeededRandomFloat(m_pPlayer->m_randomSeed, 0, 1), kIdles);
}

ENTITY_FACTORY(weapon_glock, CPistolWeapon)
ENTITY_FACTORY(weapon_9mmhandgun, CPistolWeapon)
