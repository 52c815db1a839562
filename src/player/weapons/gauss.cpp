// The gauss gun ("weapon_gauss"): an instant beam that hurts what it meets, glances off walls it
// meets at a shallow angle with a blast at each bounce, and, charged by the secondary fire,
// punches through one wall. A charge held too long discharges into its holder.
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "monsters/combat.h"
#include "monsters/sound_list.h"
#include "player/items/damage_accumulator.h"
#include "player/skill_data.h"
#include "player/weapons/weapon_common.h"

namespace {

constexpr int kDefaultAmmo = 20;
constexpr int kMaxCarry = 100;
// With a single unit left the primary fire refuses, but a charge can still be started.
constexpr int kShotCost = 2;             // units of a primary shot
constexpr float kFullChargeTime = 4.0f;  // seconds to a full charge
constexpr float kFullChargeTimeMultiplayer = 1.5f;
// A charge costs one unit at the start, then burns more from the end of the spin-up until it is
// full: about a dozen in single play over the remaining 3.5 s.
constexpr float kBurnInterval = 0.3f;  // seconds between units burnt while charging
constexpr float kBurnIntervalMultiplayer = 0.1f;
constexpr float kOverchargeTime = 10;  // seconds until the charge discharges
constexpr float kOverchargeDamage = 50;
constexpr float kFullChargeDamage = 200;
// Applied as speed: a full charge of 200 throws the holder back at 1000 units a second.
constexpr float kRecoilPerDamage = 5;
constexpr int kStartPitch = 110;
constexpr int kMaxPitch = 250;
constexpr int kPitchChangeState = 128;  // m_iSpinSoundState once the spin plays
constexpr float kBeamRange = 8192;
// Bounds the loop in TraceBeam(), since passing through a thing that doesn't reflect costs the
// beam no damage.
constexpr int kMaxBeamHits = 10;
constexpr float kMinBeamDamage = 10;   // a beam this weak or weaker ends
constexpr float kShallowAngle = 0.5f;  // cosine: glances off above 60 degrees
constexpr float kBlastRadiusPerDamage = 2.5f;
constexpr float kPunchRadiusPerDamageMultiplayer = 1.75f;
constexpr int kVolume = 450;
constexpr int kChargeVolume = 256;
constexpr float kEmptyDelay = 0.15f;   // seconds
constexpr float kRefusedDelay = 0.5f;  // seconds

// Sequence numbers of the view model, so they must follow its order.
enum GaussAnimation : int {
  kIdle = 0,
  kSpinUp = 3,
  kSpin = 4,
  kHolster = 7,
  kDraw = 8,
};

// m_fInAttack.
enum ChargeState : int { kNotCharging = 0, kSpinningUp = 1, kCharging = 2 };

// Being negative it can't be a real due time, but now is always greater than it, so
// SecondaryFire() has to test for it explicitly.
constexpr float kNoMoreBurning = -1;  // m_flNextAmmoBurn once fully charged

constexpr const char* kAftershocks[] = {"weapons/electro4.wav", "weapons/electro5.wav",
                                        "weapons/electro6.wav"};

}  // namespace

// m_fInAttack carries the charge between calls: SecondaryFire() moves it from kNotCharging through
// kSpinningUp to kCharging, and Idle() fires it once the button is let go. Both kinds of shot end
// in ReleaseShot() and TraceBeam(), which tell them apart by m_fPrimaryFire. A shot can kill its
// own holder and leave m_pPlayer null, so code after one has to check it.
class CGauss : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int GiveToPlayer(CBasePlayer* player) override {
    return weapons::GiveWithPickupNotice(*this, player);
  }
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override {
    return DeployWithModels("models/v_gauss.mdl", "models/p_gauss.mdl", kDraw, "gauss", 0);
  }
  void Holster(int skip_local) override;
  int HudSlot() override { return 4; }
  void PrimaryFire() override;
  void SecondaryFire() override;
  void Idle() override;

 private:
  void ReleaseShot();
  void TraceBeam(Vec3 source, Vec3 direction, float damage);
  void PlaySpin(int pitch);
  // The crackle of a charge lost without a shot. Each is raised in pitch by a random 0 to 63, so
  // that two in a row differ.
  void Zap(int channel, int base_pitch) {
    EmitEntitySound(m_pPlayer, channel,
                    channel == CHAN_WEAPON ? "weapons/electro4.wav" : "weapons/electro6.wav", 1.0f,
                    ATTN_NORM, 0, base_pitch + weapons::RandomInt(0, 63));
  }
  float FullChargeTime() const {
    return weapons::IsMultiplayer() ? kFullChargeTimeMultiplayer : kFullChargeTime;
  }
  int Stock() const { return weapons::AmmoStock(m_pPlayer, m_iPrimaryAmmoType); }

  int m_fInAttack = kNotCharging;
  float m_flStartCharge = 0;
  float m_flPlayAftershock = 0;  // the next after-shock sound; 0 none
  float m_flNextAmmoBurn = 0;
  // Must be set before ReleaseShot(): it picks the damage, turns the recoil on or off and decides
  // whether the beam may punch through a wall.
  int m_fPrimaryFire = 0;  // the last shot was a primary one
  // Not in the save table, so it is 0 again after a restore, even in the middle of a charge.
  int m_iSpinSoundState = 0;
  std::uint16_t m_usGaussFireEvent = 0;
  std::uint16_t m_usGaussSpinEvent = 0;

 public:
  SAVE_TABLE(CGauss, CBasePlayerWeapon, FIELD(m_fInAttack), TIME_FIELD(m_flStartCharge),
             TIME_FIELD(m_flPlayAftershock), TIME_FIELD(m_flNextAmmoBurn),
             BOOL_FIELD(m_fPrimaryFire));
};

void CGauss::Spawn() {
  weapons::SpawnInWorld(*this, WEAPON_GAUSS, "models/w_gauss.mdl", kDefaultAmmo);
}

void CGauss::Precache() {
  weapons::PrecacheModels({"models/w_gauss.mdl", "models/v_gauss.mdl", "models/p_gauss.mdl",
                           "sprites/hotglow.spr", "sprites/smoke.spr"});
  weapons::PrecacheSounds({"items/9mmclip1.wav", "weapons/gauss2.wav", "weapons/electro4.wav",
                           "weapons/electro5.wav", "weapons/electro6.wav",
                           "ambience/pulsemachine.wav"});
  m_usGaussFireEvent = weapons::PrecacheEvent("events/gauss.sc");
  m_usGaussSpinEvent = weapons::PrecacheEvent("events/gaussspin.sc");
}

int CGauss::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{3, 1, "uranium", kMaxCarry, nullptr, -1, ClassName(), -1, WEAPON_GAUSS, 0, 20};
  return 1;
}

// A charge is dropped without a shot, and the units it burnt aren't given back.
void CGauss::Holster(int /*skip_local*/) {
  m_pPlayer->m_flNextAttack = g_globals->time + kRefusedDelay;
  PlayViewAnimation(kHolster);
  m_fInAttack = kNotCharging;
  // Silences the spin.
  EmitEntitySound(m_pPlayer, CHAN_WEAPON, "common/null.wav", 1.0f, ATTN_NORM, 0, 100);
}

void CGauss::PrimaryFire() {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  if (weapons::HeadUnderWater(player)) {
    EmptyClick();
    m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + kEmptyDelay;
    return;
  }
  if (Stock() < kShotCost) {
    EmptyClick();
    player->m_flNextAttack = now + kRefusedDelay;
    return;
  }
  player->m_iWeaponVolume = kVolume;
  // The flag and the ammo are both settled before the shot, because afterwards m_pPlayer may be
  // null.
  m_fPrimaryFire = 1;
  weapons::UseAmmo(player, m_iPrimaryAmmoType, kShotCost);
  ReleaseShot();
  m_fInAttack = kNotCharging;
  m_flTimeWeaponIdle = now + 1.0f;
  // The shot may have killed its holder, who then holds nothing.
  if (m_pPlayer) m_pPlayer->m_flNextAttack = now + 0.2f;
}

void CGauss::PlaySpin(int pitch) {
  // The flag tells the event whether the spin is already playing: 0 on the first call of a charge,
  // 1 on later ones, which just change its pitch.
  weapons::PlayEvent(m_pPlayer, m_usGaussSpinEvent, weapons::kEventFlagsNone, 0, 0, pitch, 0,
                     m_iSpinSoundState == kPitchChangeState ? 1 : 0, 0);
  m_iSpinSoundState = kPitchChangeState;
}

void CGauss::SecondaryFire() {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  if (weapons::HeadUnderWater(player)) {
    if (m_fInAttack != kNotCharging) {
      // Going under water wastes the charge: it crackles out with no beam, and the units stay
      // spent.
      Zap(CHAN_WEAPON, 80);
      PlayViewAnimation(kIdle);
      m_fInAttack = kNotCharging;
    } else {
      EmptyClick();
    }
    m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + kRefusedDelay;
    return;
  }

  switch (m_fInAttack) {
    case kNotCharging:
      if (Stock() <= 0) {
        EmitEntitySound(player, CHAN_WEAPON, "weapons/357_cock1.wav", 0.8f, ATTN_NORM, 0, 100);
        player->m_flNextAttack = now + kRefusedDelay;
        return;
      }
      m_fPrimaryFire = 0;
      weapons::UseAmmo(player, m_iPrimaryAmmoType, 1);
      // Already due, but nothing is burnt before kCharging is reached, so the second unit goes on
      // the first charging call.
      m_flNextAmmoBurn = now;
      player->m_iWeaponVolume = kChargeVolume;
      PlayViewAnimation(kSpinUp);
      m_fInAttack = kSpinningUp;
      // Serves as the spin-up timer too. Idle() waits for it as well, so even a quick tap fires no
      // sooner than 0.5 s after the press, with about 25 damage in single play.
      m_flTimeWeaponIdle = now + 0.5f;
      m_flStartCharge = now;
      m_iSpinSoundState = 0;  // every charge starts its spin sound afresh
      PlaySpin(kStartPitch);
      return;
    case kSpinningUp:
      if (m_flTimeWeaponIdle < now) {
        PlayViewAnimation(kSpin);
        m_fInAttack = kCharging;
      }
      return;
    default:
      break;
  }

  // Charging.
  if (Stock() <= 0) {
    // Tested before the burn below, so the call after the one that took the last unit fires what
    // has been gathered. Starting with one unit thus gives a shot right after the spin-up.
    ReleaseShot();
    m_fInAttack = kNotCharging;
    m_flTimeWeaponIdle = now + 1.0f;
    if (m_pPlayer) m_pPlayer->m_flNextAttack = now + 1.0f;
    return;
  }
  const float full = FullChargeTime();
  if (now > m_flNextAmmoBurn && m_flNextAmmoBurn != kNoMoreBurning) {
    weapons::UseAmmo(player, m_iPrimaryAmmoType, 1);
    m_flNextAmmoBurn = now + (weapons::IsMultiplayer() ? kBurnIntervalMultiplayer : kBurnInterval);
  }
  const float charge = now - m_flStartCharge;
  // A full charge can be held without further cost until it discharges.
  if (charge >= full) m_flNextAmmoBurn = kNoMoreBurning;

  // Pitch climbs from 100 to 250 as the charge fills: 2 s of 4 gives 175. The cap holds it at 250
  // while a full charge is kept.
  int pitch = SaturatingInt(charge * 150 / full + 100);
  if (pitch > kMaxPitch) pitch = kMaxPitch;
  // Starting a charge leaves the state at kPitchChangeState, so 0 here means that the charge was
  // restored from a save.
  if (m_iSpinSoundState == 0) {
    g_engine.ConsoleMessage(kConsoleNotice, "sound state %d\n", m_iSpinSoundState);
  }
  PlaySpin(pitch);
  player->m_iWeaponVolume = kChargeVolume;

  if (now - kOverchargeTime > m_flStartCharge) {
    // Held too long: the charge goes into the holder.
    Zap(CHAN_WEAPON, 80);
    Zap(CHAN_ITEM, 75);
    // The charge is cleared and the delays set before the damage, which may take the gun from its
    // holder.
    m_fInAttack = kNotCharging;
    m_flTimeWeaponIdle = now + 1.0f;
    player->m_flNextAttack = now + 1.0f;
    // Entity 0 is the world, named as both inflictor and attacker, so the shock counts as nobody's
    // hit.
    EntityVars* world = &g_engine.EntityOfIndex(0)->vars;
    player->TakeDamage(world, world, kOverchargeDamage, DMG_SHOCK);
    UTIL_FadeScreen(player, Vec3{255, 128, 0}, 2.0f, 0.5f, 128, 0);
    // The shock may have killed its holder, who then holds nothing.
    if (m_pPlayer) PlayViewAnimation(kIdle);
  }
}

// Works out the damage and the recoil, then fires. The callers clear m_fInAttack themselves, and
// must treat m_pPlayer as possibly null afterwards.
void CGauss::ReleaseShot() {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  weapons::ComputeViewVectors(player, true);
  const Vec3 aim = weapons::Forward();
  const Vec3 source = player->GunPosition();

  float damage;
  if (m_fPrimaryFire) {
    damage = gSkillData.plr_gauss;
  } else {
    const float full = FullChargeTime();
    const float charge = now - m_flStartCharge;
    // Grows in a straight line and stops at 200: in single play 1 s gives 50 and 2 s gives 100,
    // while in multiplayer 1 s already gives about 133.
    damage = charge > full ? kFullChargeDamage : kFullChargeDamage * charge / full;

    // Thrown back; in single play only along the ground.
    EntityVars& vars = *player->m_pVars;
    const float lift = vars.velocity.z;
    vars.velocity = vars.velocity - aim * damage * kRecoilPerDamage;
    if (!weapons::IsDeathmatch()) vars.velocity.z = lift;
  }

  player->SetPlayerAnimation(PLAYER_ATTACK1);
  // Only sets the time; Idle() plays the sound, and a new shot before then moves it on.
  m_flPlayAftershock = now + weapons::RandomFloat(0.3f, 0.8f);
  TraceBeam(source, aim, damage);
}

// Follows the beam piece by piece: each pass of the loop traces from source to destination, then
// passes through, glances off, punches through or ends. The player and his variables are kept in
// locals because m_pPlayer may be cleared by a hit or a blast on the way.
void CGauss::TraceBeam(Vec3 source, Vec3 direction, float damage) {
  CBasePlayer* player = m_pPlayer;
  EntityVars* shooter = player->m_pVars;
  player->m_iWeaponVolume = kVolume;
  Vec3 destination = source + direction * kBeamRange;
  weapons::PlayEvent(player, m_usGaussFireEvent, weapons::kEventReliable, damage, 0, 0, 0,
                     m_fPrimaryFire, 0);

  EntitySlot* ignore = player->Slot();
  bool first_hit = true;
  bool punched = false;
  for (int hits = 0; hits < kMaxBeamHits && damage > kMinBeamDamage; ++hits) {
    TraceResult trace;
    UTIL_TraceLine(source, destination, kTraceHitMonsters, ignore, &trace);
    if (trace.all_solid) break;
    CBaseEntity* struck = weapons::LiveEntity(trace.hit_entity);
    if (!struck) break;

    if (first_hit) {
      shooter->effects |= kEffectMuzzleFlash;
      first_hit = false;
    }
    if (struck->m_pVars->takedamage != DAMAGE_NO) {
      // Applied for each thing struck and not once at the end, so every victim has taken its
      // damage before the beam goes on.
      ResetPendingDamage();
      struck->TakeTraceHit(shooter, damage, direction, &trace, DMG_BULLET);
      ApplyPendingDamage(shooter, shooter);
      // The shot may have freed what it struck.
      struck = weapons::LiveEntity(trace.hit_entity);
      if (!struck) break;
    }

    if (!struck->ReflectsBeam()) {
      // The beam carries on with full damage from one unit past the contact point, and ignores the
      // thing just hit so as not to strike it again.
      source = trace.end_pos + direction;
      ignore = struck->Slot();
      continue;
    }

    // The cosine of the angle between the beam and the surface normal: 1 for a head-on hit, near 0
    // for one that skims the surface.
    float n = -DotProduct(trace.plane_normal, direction);
    if (n < kShallowAngle) {
      // Glances off, with a blast where it touched, losing that share of its energy.
      direction = trace.plane_normal * (2 * n) + direction;
      // Starts a little way off along the new direction so the next trace doesn't begin in the
      // surface just left. The destination has to be worked out anew, since the direction has
      // changed.
      source = trace.end_pos + direction * 8;
      destination = source + direction * kBeamRange;
      // With 100 damage and n = 0.3 the blast does 30 within 75 units and the beam goes on with
      // 70.
      float blast = damage * n;
      ApplyBlastDamage(trace.end_pos, m_pVars, shooter, blast, blast * kBlastRadiusPerDamage, 0,
                       DMG_BLAST);
      // Only after the blast has been worked out: a perfectly level touch makes no blast but still
      // costs a tenth, so that each bounce weakens the beam.
      if (n == 0) n = 0.1f;
      damage = damage * (1 - n);
      continue;
    }

    // Steep: a charged beam punches through one wall thinner than its damage.
    if (punched || m_fPrimaryFire) break;
    // Allows one try per shot, whether or not the wall gives way.
    punched = true;
    TraceResult beyond;
    // Begins 8 units inside the wall and looks for what lies beyond; a trace that stays solid all
    // the way ends the beam.
    UTIL_TraceLine(trace.end_pos + direction * 8, destination, kTraceHitMonsters, nullptr, &beyond);
    if (beyond.all_solid) break;
    TraceResult exit;
    // Traced backwards from beyond the wall to find its far face, which the forward trace doesn't
    // give. The distance between the two faces is the thickness.
    UTIL_TraceLine(beyond.end_pos, trace.end_pos, kTraceHitMonsters, nullptr, &exit);
    float thickness = (exit.end_pos - trace.end_pos).Length();
    if (thickness < damage) {
      if (thickness == 0) thickness = 1;
      // A charge of 100 against a wall 30 units thick leaves 70, which is both the blast behind
      // the wall and what the beam goes on with. The radius is 175 units, or 122.5 in multiplayer.
      damage -= thickness;
      const float radius = damage * (weapons::IsMultiplayer() ? kPunchRadiusPerDamageMultiplayer
                                                              : kBlastRadiusPerDamage);
      // Set 8 units past the far face, so that it bursts in the space behind the wall and not in
      // it.
      ApplyBlastDamage(exit.end_pos + direction * 8, m_pVars, shooter, damage, radius, 0,
                       DMG_BLAST);
      InsertSound(bits_SOUND_COMBAT, m_pVars->origin, 1024, 3.0f);
      source = exit.end_pos + direction;
    }
  }
}

void CGauss::Idle() {
  ArmEmptyClick();
  const float now = g_globals->time;
  // Handled before the idle time is tested, so the sound isn't held back by the wait after a shot.
  if (m_flPlayAftershock != 0 && m_flPlayAftershock < now) {
    // Both ends are included: 0 to 2 pick a sound and 3 means silence, so about one shot in four
    // has no after-shock.
    int pick = weapons::RandomInt(0, 3);
    if (pick < 3) {
      EmitEntitySound(m_pPlayer, CHAN_WEAPON, kAftershocks[pick], weapons::RandomFloat(0.7f, 0.8f),
                      ATTN_NORM, 0, 100);
    }
    m_flPlayAftershock = 0;
  }
  if (m_flTimeWeaponIdle > now) return;

  if (m_fInAttack != kNotCharging) {
    // Letting go of the secondary fire ends here. m_fPrimaryFire is still 0 from the start of the
    // charge, so the shot is taken as a charged one. The lines after it touch only the gun's own
    // fields, as the holder may be gone.
    ReleaseShot();
    m_fInAttack = kNotCharging;
    m_flTimeWeaponIdle = now + 2.0f;
    return;
  }
  if (weapons::RandomFloat(0, 1) <= 0.75f) {
    m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
  } else {
    m_flTimeWeaponIdle = now + 3;
  }
}

ENTITY_FACTORY(weapon_gauss, CGauss)
