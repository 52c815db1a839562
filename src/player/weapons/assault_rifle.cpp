// The assault rifle ("weapon_mp5", "weapon_9mmAR"): ten rounds a second from a clip of 50, and a
// launcher under the barrel whose secondary fire sends a grenade that bursts on contact.
#include "entity/factory.h"
#include "entity/sound.h"
#include "monsters/combat.h"
#include "monsters/sound_list.h"
#include "player/items/grenade.h"
#include "player/weapons/weapon_common.h"

namespace {

// Two independent fire paths share the weapon's timers: primary fire spends rounds of the clip as
// traced shots, while secondary fire takes grenades straight from the player's stock and launches
// a real projectile. Precache must run before the first shot, since it stores the event handle
// that primary fire plays. Both paths push back the idle time, and Idle plays a view animation
// only once that time has passed.
constexpr int kClipSize = 50;
constexpr int kDefaultAmmo = 25;
constexpr int kMaxCarry = 250;
constexpr int kMaxGrenades = 10;
constexpr float kCycle = 0.1f;        // seconds between shots
constexpr float kEmptyDelay = 0.15f;  // seconds
constexpr float kDeathmatchSpread = 0.05234f;
constexpr float kSpread = 0.02618f;
constexpr int kTracerFrequency = 2;
constexpr float kLaunchDelay = 1.0f;      // seconds after a grenade
constexpr float kLaunchIdleDelay = 5.0f;  // seconds
constexpr float kLaunchSpeed = 800;
constexpr float kLaunchOffset = 16;       // units in front of the eyes
constexpr float kLaunchKick = 10;         // degrees of punch
constexpr float kDangerSoundTime = 0.2f;  // seconds that monsters take the launch as danger
constexpr float kReloadDelay = 1.5f;
constexpr int kVolume = 600;
constexpr int kFlash = 256;
constexpr int kLaunchFlash = 512;

// These values go to PlayViewAnimation as sequence numbers of the view model, so they change only
// together with the model.
enum RifleAnimation : int {
  kIdle1 = 0,
  kIdle2 = 1,
  kLaunch = 2,
  kReloadAnimation = 3,
  kDeploy = 4,
};

// Precache names both samples again in its own list; a sound added here must be added there too.
constexpr const char* kLaunchSounds[] = {"weapons/glauncher.wav", "weapons/glauncher2.wav"};

}  // namespace

class CAssaultRifleWeapon : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int GiveToPlayer(CBasePlayer* player) override {
    return weapons::GiveWithPickupNotice(*this, player);
  }
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override {
    return DeployWithModels("models/v_9mmAR.mdl", "models/p_9mmAR.mdl", kDeploy, "mp5", 0);
  }
  int HudSlot() override { return 3; }
  int SecondaryAmmoType() override { return m_iSecondaryAmmoType; }
  void PrimaryFire() override;
  void SecondaryFire() override;
  void Reload() override { ReloadFromStock(kClipSize, kReloadAnimation, kReloadDelay); }
  void Idle() override;

 private:
  // Event handle set by Precache and played by PrimaryFire.
  std::uint16_t m_usFire = 0;
};

void CAssaultRifleWeapon::Spawn() {
  // Both map names end up with this one classname, whichever of them created the entity.
  m_pVars->classname = LiteralHandle("weapon_9mmAR");
  // The engine needs a model precached before SetModel uses it, so this call comes first.
  Precache();
  m_iId = WEAPON_ASSAULT_RIFLE;
  g_engine.SetModel(Slot(), "models/w_9mmAR.mdl");
  m_iDefaultAmmo = kDefaultAmmo;
  StartFalling();
}

void CAssaultRifleWeapon::Precache() {
  for (const char* model : {"models/v_9mmAR.mdl", "models/w_9mmAR.mdl", "models/p_9mmAR.mdl",
                            "models/shell.mdl", "models/grenade.mdl", "models/w_9mmARclip.mdl"}) {
    g_engine.PrecacheModel(model);
  }
  for (const char* sound :
       {"items/9mmclip1.wav", "items/clipinsert1.wav", "items/cliprelease1.wav", "weapons/hks1.wav",
        "weapons/hks2.wav", "weapons/hks3.wav", "weapons/glauncher.wav", "weapons/glauncher2.wav",
        "weapons/357_cock1.wav"}) {
    g_engine.PrecacheSound(sound);
  }
  m_usFire = weapons::PrecacheEvent("events/mp5.sc");
}

// The braces fill ItemInfo by position, so a value added or moved here must follow the order of
// the struct's fields.
int CAssaultRifleWeapon::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{2,
                   3,
                   "9mm",
                   kMaxCarry,
                   "ARgrenades",
                   kMaxGrenades,
                   ClassName(),
                   kClipSize,
                   WEAPON_ASSAULT_RIFLE,
                   0,
                   15};
  return 1;
}

void CAssaultRifleWeapon::PrimaryFire() {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  // A submerged head or an empty clip gives a click and a 0.15 s wait; no round is spent and the
  // idle time stays as it was.
  if (weapons::HeadUnderWater(player) || m_iClip <= 0) {
    EmptyClick();
    m_flNextPrimaryAttack = now + kEmptyDelay;
    return;
  }

  weapons::PlayEvent(player, m_usFire, weapons::kEventFlagsNone);
  weapons::MarkShot(player, kVolume, kFlash);
  // The round is taken off before WarnWhenDry runs, so the last shot is reported with a clip of 0.
  --m_iClip;
  player->SetPlayerAnimation(PLAYER_ATTACK1);
  Vec3 direction = player->AutoaimDirection(weapons::kAutoaimCone5Degrees);
  // The deathmatch spread is about twice the normal one.
  const float spread = weapons::IsDeathmatch() ? kDeathmatchSpread : kSpread;
  player->FireHitscanShots(1, player->GunPosition(), direction, Vec3{spread, spread, spread},
                           weapons::kHitscanRange, BULLET_PLAYER_MP5, kTracerFrequency, 0);
  weapons::WarnWhenDry(player, m_iClip, weapons::AmmoStock(player, m_iPrimaryAmmoType));

  // The cadence holds across uneven frames; after a pause it starts again from now.
  m_flNextPrimaryAttack += kCycle;
  // With the next shot due at 10.00 and fired at 10.03, the following one is due at 10.10, not
  // 10.13. After a pause until 12.00 the sum 10.10 lies in the past, so the time becomes 12.10;
  // without this line the rifle would fire a burst to catch up.
  if (m_flNextPrimaryAttack < now) m_flNextPrimaryAttack = now + kCycle;
  m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
}

void CAssaultRifleWeapon::SecondaryFire() {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  if (weapons::HeadUnderWater(player)) {
    EmptyClick();
    m_flNextPrimaryAttack = now + kEmptyDelay;
    return;
  }
  // Grenades have no clip, so the player's stock alone decides whether one can be launched.
  if (weapons::AmmoStock(player, m_iSecondaryAmmoType) <= 0) {
    EmptyClick();
    return;
  }

  weapons::MarkShot(player, kVolume, kLaunchFlash);
  player->m_iExtraSoundTypes = bits_SOUND_DANGER;
  player->m_flExtraSoundEndTime = now + kDangerSoundTime;
  weapons::UseAmmo(player, m_iSecondaryAmmoType, 1);
  PlayViewAnimation(kLaunch);
  player->SetPlayerAnimation(PLAYER_ATTACK1);
  EmitEntitySound(player, CHAN_WEAPON, weapons::AnyOf(kLaunchSounds), 0.8f, ATTN_NORM, 0, 100);

  // The view vectors must be computed before Forward is read below.
  weapons::ComputeViewVectors(player, true);
  EntityVars& vars = *player->m_pVars;
  const Vec3 forward = weapons::Forward();
  // The grenade starts 16 units ahead of the eyes and leaves at 800 units a second along the view.
  CGrenade::ShootContactGrenade(&vars, vars.origin + vars.view_ofs + forward * kLaunchOffset,
                                forward * kLaunchSpeed);

  // One launch holds back both fire modes for a second, so bullets cannot follow it at once.
  m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + kLaunchDelay;
  m_flTimeWeaponIdle = now + kLaunchIdleDelay;
  // This runs after UseAmmo, so launching the last grenade is what triggers the suit's message.
  if (weapons::AmmoStock(player, m_iSecondaryAmmoType) == 0) {
    player->QueueSuitSpeech(weapons::kSuitAmmoDepleted, false, 0);
  }
  // The kick comes after the launch direction was taken, so it does not bend this grenade's path.
  vars.punchangle.x -= kLaunchKick;
}

void CAssaultRifleWeapon::Idle() {
  ArmEmptyClick();
  m_pPlayer->AutoaimDirection(weapons::kAutoaimCone5Degrees);
  const float now = g_globals->time;
  // Every shot moves the idle time forward, which keeps idle animations from cutting into fire.
  if (m_flTimeWeaponIdle > now) return;
  PlayViewAnimation(weapons::RandomInt(0, 1) ? kIdle2 : kIdle1);
  m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
}

ENTITY_FACTORY(weapon_mp5, CAssaultRifleWeapon)
ENTITY_FACTORY(weapon_9mmAR, CAssaultRifleWeapon)
