// The egon gun ("weapon_egon"): while the attack button is held it winds up and then pulls a
// damaging beam from the gun to what it points at, drawn by two beams and a spark sprite,
// draining uranium by time and shaking nearby screens. The primary fire always picks the wide
// mode; the narrow mode keeps its own values.
#include <cmath>

#include "entity/beam.h"
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/sprite.h"
#include "monsters/combat.h"
#include "player/items/damage_accumulator.h"
#include "player/skill_data.h"
#include "player/weapons/weapon_common.h"

namespace {

// In single play the wide mode spends close to ten units a second, so a gun found with 20 units
// fires for roughly two seconds; in multiplayer the doubled interval stretches that to about four.
constexpr int kDefaultAmmo = 20;
constexpr int kMaxCarry = 100;
constexpr float kBeamRange = 2048;
constexpr float kPulseInterval = 0.1f;      // seconds between narrow damage ticks
constexpr float kDischargeInterval = 0.1f;  // seconds between wide damage ticks
// Ammo is checked only at damage ticks, so this interval is in effect rounded up to a tick: with
// ticks 0.1 s apart, a unit goes at about every second one.
constexpr float kNarrowAmmoInterval = 0.166f;
constexpr float kNarrowAmmoIntervalMultiplayer = 0.1f;
constexpr float kWideAmmoInterval = 0.1f;
constexpr float kWideAmmoIntervalMultiplayer = 0.2f;
constexpr float kWindUpTime = 2.0f;  // seconds until the running sound
constexpr float kWideBlastRadius = 128;
constexpr float kShakeInterval = 1.5f;  // seconds
constexpr int kVolume = 450;
constexpr float kEmptyRetry = 0.25f;  // seconds
constexpr float kStopDelay = 0.5f;    // seconds
constexpr float kDryDelay = 1.0f;     // seconds

constexpr const char* kBeamSprite = "sprites/xbeam1.spr";
constexpr const char* kSparkSprite = "sprites/XSpark1.spr";
constexpr int kBeamFlagSine = 0x10;
constexpr int kMuzzleAttachment = 1;

// m_fireState and m_fireMode.
enum FireState : int { kOff = 0, kFiring = 1 };
// m_fireMode goes into the save table as a plain number, so renumbering these would change the
// mode a saved gun comes back with.
enum FireMode : int { kNarrow = 0, kWide = 1 };

// Sequence numbers of the view model. BeamAttack() draws one at random from kFireFirst to
// kFireLast, so those two must bound an unbroken run of firing sequences.
enum EgonAnimation : int {
  kIdle = 0,
  kFidget = 1,
  kFireFirst = 5,
  kFireLast = 8,
  kDraw = 9,
  kHolster = 10,
};

}  // namespace

// Holding the button leads to repeated BeamAttack() calls: the first starts the wind-up and sets
// the timers, later ones run BeamStep(). StopBeam() ends the burst from Idle(), Holster(), under
// water or on an empty stock. Damage, ammo and shaking each have their own due time on the game
// clock (m_pVars->dmgtime, m_flAmmoUseTime, m_shakeTime), so their pace doesn't follow the frame
// rate.
class CEgon : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int GiveToPlayer(CBasePlayer* player) override {
    return weapons::GiveWithPickupNotice(*this, player);
  }
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override {
    return DeployWithModels("models/v_egon.mdl", "models/p_egon.mdl", kDraw, "egon", 0);
  }
  void Holster(int skip_local) override;
  int HudSlot() override { return 4; }
  void PrimaryFire() override {
    m_fireMode = kWide;
    BeamAttack();
  }
  void Idle() override;

 private:
  void BeamAttack();
  void BeamStep(Vec3 source, Vec3 aim);
  void SpawnBeams();
  void RefreshBeams(Vec3 end, float blend);
  void RemoveBeams();
  void StopBeam();
  bool Wide() const { return m_fireMode == kWide; }
  int Stock() const { return weapons::AmmoStock(m_pPlayer, m_iPrimaryAmmoType); }
  // Spends one unit if the due time has come, then sets the next one. BeamStep() calls it once per
  // damage tick: in multiplayer a unit spent at 10.12 makes the next due at 10.32, so a tick at
  // 10.24 is free and one at 10.36 pays.
  void UseAmmoAtItsTime(float interval) {
    const float now = g_globals->time;
    if (m_flAmmoUseTime > now) return;
    weapons::UseAmmo(m_pPlayer, m_iPrimaryAmmoType, 1);
    m_flAmmoUseTime = now + interval;
  }

  // Something else may remove the effects: a removed one reads as null.
  EntityHandleOf<CBeam> m_pBeam;
  EntityHandleOf<CBeam> m_pNoise;
  EntityHandleOf<CSprite> m_pSprite;
  float m_shootTime = 0;  // when the running sound takes over; 0 once it has
  int m_fireState = kOff;
  int m_fireMode = kWide;
  float m_shakeTime = 0;
  float m_flAmmoUseTime = 0;

 public:
  // The effects are never saved: after a restore the handles come back empty.
  SAVE_TABLE(CEgon, CBasePlayerWeapon, FIELD(m_pBeam), FIELD(m_pNoise), FIELD(m_pSprite),
             TIME_FIELD(m_shootTime), FIELD(m_fireState), FIELD(m_fireMode),
             TIME_FIELD(m_shakeTime), TIME_FIELD(m_flAmmoUseTime));
};

void CEgon::Spawn() {
  weapons::SpawnInWorld(*this, WEAPON_EGON, "models/w_egon.mdl", kDefaultAmmo);
}

void CEgon::Precache() {
  weapons::PrecacheModels({"models/w_egon.mdl", "models/v_egon.mdl", "models/p_egon.mdl",
                           "models/w_9mmclip.mdl", kBeamSprite, kSparkSprite});
  weapons::PrecacheSounds({"items/9mmclip1.wav", "weapons/egon_off1.wav", "weapons/egon_run3.wav",
                           "weapons/egon_windup2.wav", "weapons/357_cock1.wav"});
}

// Names the same ammo and the same limit as the gauss gun, so the two draw on one stock; change
// the limit in both places.
int CEgon::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{3, 2, "uranium", kMaxCarry, nullptr, -1, ClassName(), -1, WEAPON_EGON, 0, 20};
  return 1;
}

// A gun put away while idle must not play the switch-off sound, hence the test before StopBeam().
void CEgon::Holster(int /*skip_local*/) {
  m_pPlayer->m_flNextAttack = g_globals->time + 0.5f;
  PlayViewAnimation(kHolster);
  if (m_fireState != kOff) StopBeam();
}

void CEgon::BeamAttack() {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  if (weapons::HeadUnderWater(player)) {
    // The beam entity, not m_fireState, decides here: it first exists after a BeamStep() has
    // reached RefreshBeams(), so a gun still on its very first call of a burst has nothing to shut
    // off.
    if (m_pBeam) {
      StopBeam();
    } else {
      EmptyClick();
    }
    return;
  }

  // Must come before Forward(), which reads the vectors computed here.
  weapons::ComputeViewVectors(player, true);
  const Vec3 aim = weapons::Forward();
  const Vec3 source = player->GunPosition();
  const float volume = Wide() ? 0.98f : 0.9f;
  const int pitch = Wide() ? 125 : 100;

  if (m_fireState == kOff) {
    if (Stock() <= 0) {
      m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + kEmptyRetry;
      EmptyClick();
      return;
    }
    // Due at once, so the first damage tick already costs a unit.
    m_flAmmoUseTime = now;
    PlayViewAnimation(weapons::RandomInt(kFireFirst, kFireLast));
    // Zero lies in the past, so the first wide tick of every burst shakes the screens.
    m_shakeTime = 0;
    player->m_iWeaponVolume = kVolume;
    m_flTimeWeaponIdle = now + 0.1f;
    // From here on a nonzero value means the running sound is still to come; it is set back to 0
    // below so that the loop is started once per burst.
    m_shootTime = now + kWindUpTime;
    EmitEntitySound(player, CHAN_WEAPON, "weapons/egon_windup2.wav", volume, ATTN_NORM, 0, pitch);
    // The first damage falls more than 0.1 s after the press. This call returns without tracing,
    // and the beam appears with the next one.
    m_pVars->dmgtime = now + kPulseInterval;
    m_fireState = kFiring;
    return;
  }

  BeamStep(source, aim);
  // The beam may have killed its holder.
  if (!m_pPlayer) return;
  player->m_iWeaponVolume = kVolume;
  if (m_shootTime != 0 && now > m_shootTime) {
    EmitEntitySound(player, CHAN_STATIC, "weapons/egon_run3.wav", volume, ATTN_NORM, 0, pitch);
    m_shootTime = 0;
  }
  if (Stock() <= 0) {
    StopBeam();
    m_fireState = kOff;
    // Replaces the shorter delay StopBeam() has just set: running dry costs 1 s, letting go 0.5 s.
    m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + kDryDelay;
  }
}

// Traces the beam, deals damage and spends ammo when a tick is due, and redraws the effects on
// every call that hits something. It can return with m_pPlayer null, which the caller has to
// check.
void CEgon::BeamStep(Vec3 source, Vec3 aim) {
  CBasePlayer* player = m_pPlayer;
  EntityVars* shooter = player->m_pVars;
  const float now = g_globals->time;
  const Vec3 destination = source + aim * kBeamRange;
  TraceResult trace;
  UTIL_TraceLine(source, destination, kTraceHitMonsters, player->Slot(), &trace);
  if (trace.all_solid) return;
  CBaseEntity* struck = weapons::LiveEntity(trace.hit_entity);
  if (!struck) return;

  const bool multiplayer = weapons::IsMultiplayer();
  // The spark shows only on what the beam can hurt. No sprite yet before the first refresh.
  if (CSprite* spark = multiplayer ? m_pSprite.Get() : nullptr) {
    // Done in multiplayer only; in single play the sprite's visibility is left as it was created.
    if (struck->m_pVars->takedamage != DAMAGE_NO) {
      spark->m_pVars->effects &= ~kEffectNoDraw;
    } else {
      spark->m_pVars->effects |= kEffectNoDraw;
    }
  }

  if (m_pVars->dmgtime < now) {
    // Empties the damage accumulator before the hit, so that ApplyPendingDamage() below deals with
    // this tick's hit and nothing left over.
    ResetPendingDamage();
    if (Wide()) {
      // A wall skips just this hit. The blast, the ammo cost and the shaking below still happen,
      // so firing at bare walls drains the stock as well.
      if (struck->m_pVars->takedamage != DAMAGE_NO) {
        struck->TakeTraceHit(shooter, gSkillData.plr_egon_wide, aim, &trace,
                             DMG_ENERGYBEAM | DMG_ALWAYSGIB);
      }
      ApplyPendingDamage(shooter, shooter);
      if (multiplayer) {
        // The end of the beam bursts too, and can hurt the shooter.
        ApplyBlastDamage(trace.end_pos, m_pVars, shooter, gSkillData.plr_egon_wide / 4,
                         kWideBlastRadius, 0, DMG_ENERGYBEAM | DMG_BLAST | DMG_ALWAYSGIB);
      }
      // The blast or the hit may have killed the shooter or taken the gun from him.
      // UseAmmoAtItsTime() goes through m_pPlayer, so it must not be reached then.
      if (!m_pPlayer || !player->IsAlive()) return;
      UseAmmoAtItsTime(multiplayer ? kWideAmmoIntervalMultiplayer : kWideAmmoInterval);
      // Counted from now, not from the missed due time: a tick due at 5.00 but run at 5.03 puts
      // the next at 5.13, with no catching up after a slow frame.
      m_pVars->dmgtime = now + kDischargeInterval;
      if (m_shakeTime < now) {
        UTIL_ShakeScreens(trace.end_pos, 5.0f, 150.0f, 0.75f, 250.0f);
        m_shakeTime = now + kShakeInterval;
      }
    } else {
      if (struck->m_pVars->takedamage != DAMAGE_NO) {
        struck->TakeTraceHit(shooter, gSkillData.plr_egon_narrow, aim, &trace, DMG_ENERGYBEAM);
      }
      ApplyPendingDamage(shooter, shooter);
      if (!m_pPlayer) return;
      UseAmmoAtItsTime(multiplayer ? kNarrowAmmoIntervalMultiplayer : kNarrowAmmoInterval);
      m_pVars->dmgtime = now + kPulseInterval;
    }
  }

  const float interval = Wide() ? kDischargeInterval : kPulseInterval;
  // The share of the interval still to wait: 1 right after a tick, near 0 when the next is due.
  // RefreshBeams() gets the reverse, so with 0.025 s of 0.1 s left it is passed 0.75.
  float blend = (m_pVars->dmgtime - now) / interval;
  if (blend < 0) blend = 0;
  if (blend > 1) blend = 1;
  RefreshBeams(trace.end_pos, 1 - blend);
}

void CEgon::SpawnBeams() {
  // RefreshBeams() calls in when m_pBeam alone is gone, so the noise beam or the sprite may still
  // be there; without this they would lose their handles and stay in the world.
  RemoveBeams();
  const int player_index = m_pPlayer->EntityIndex();

  CBeam* beam = CBeam::CreateBeam(kBeamSprite, 40);
  m_pBeam = beam;
  if (beam) {
    // The start is a loose point that RefreshBeams() moves to the target; the end is tied to the
    // player's muzzle attachment and follows him by itself.
    beam->InitPointToEntity(m_pVars->origin, player_index);
    beam->SetFlags(kBeamFlagSine);
    beam->SetEndAttachment(kMuzzleAttachment);
    beam->m_pVars->spawnflags |= SF_BEAM_NOT_SAVED;
    beam->SetScrollRate(Wide() ? 50 : 110);
    beam->SetNoise(Wide() ? 20 : 5);
  }

  CBeam* noise = CBeam::CreateBeam(kBeamSprite, 55);
  m_pNoise = noise;
  if (noise) {
    noise->InitPointToEntity(m_pVars->origin, player_index);
    noise->SetScrollRate(25);
    noise->SetBrightness(100);
    noise->SetEndAttachment(kMuzzleAttachment);
    noise->m_pVars->spawnflags |= SF_BEAM_NOT_SAVED;
    if (Wide()) {
      noise->SetColor(50, 50, 255);
      noise->SetNoise(8);
    } else {
      noise->SetColor(80, 120, 255);
      noise->SetNoise(2);
    }
  }

  CSprite* sprite = CSprite::CreateSprite(kSparkSprite, m_pVars->origin, false);
  m_pSprite = sprite;
  if (sprite) {
    EntityVars& spark = *sprite->m_pVars;
    spark.scale = 1.0f;
    spark.rendermode = kRenderGlow;
    spark.rendercolor = Vec3{255, 255, 255};
    spark.renderamt = 255;
    spark.renderfx = kRenderFxNoDissipation;
    spark.spawnflags |= SF_SPRITE_NOT_SAVED;
  }
}

void CEgon::RefreshBeams(Vec3 end, float blend) {
  // Also rebuilds the effects after a restore or when a creation failed: with an empty handle the
  // next step simply tries again.
  if (!m_pBeam) SpawnBeams();
  const float now = g_globals->time;
  if (CBeam* beam = m_pBeam) {
    // The beam runs from the struck point to the muzzle.
    beam->SetStartPos(end);
    // Each tick flares and then fades: brightness falls from 255 to 75 and width from 40 to 20 as
    // blend goes from 0 to 1. At 0.5 they are 165 and 30.
    beam->SetBrightness(int(255 - blend * 180));
    beam->SetWidth(float(int(40 - blend * 20)));
    // Blue pulses between 64 and 144 about three times a second, by the clock and not by the
    // damage ticks.
    const int blue = int(64 + 80 * std::fabs(std::sin(now * 10)));
    if (Wide()) {
      beam->SetColor(int(30 + 25 * blend), int(30 + 30 * blend), blue);
    } else {
      beam->SetColor(int(60 + 25 * blend), int(120 + 30 * blend), blue);
    }
  }
  if (CSprite* sprite = m_pSprite) {
    UTIL_SetOrigin(sprite->m_pVars, end);
    EntityVars& spark = *sprite->m_pVars;
    // Eight sprite frames a second whatever the frame rate; past the last one it starts over at 0.
    spark.frame += 8 * g_globals->frame_time;
    if (spark.frame > sprite->m_maxFrame) spark.frame = 0;
  }
  if (CBeam* noise = m_pNoise) noise->SetStartPos(end);
}

void CEgon::RemoveBeams() {
  UTIL_MarkForRemoval(m_pBeam);
  UTIL_MarkForRemoval(m_pNoise);
  if (CSprite* sprite = m_pSprite) {
    if (Wide()) {
      // Left to grow and fade.
      sprite->Expand(10, 500);
    } else {
      UTIL_MarkForRemoval(sprite);
    }
  }
  // The wide sprite is still alive at this point. Dropping its handle keeps the next burst from
  // moving it, and SpawnBeams() makes a new one.
  m_pBeam.Clear();
  m_pNoise.Clear();
  m_pSprite.Clear();
}

void CEgon::StopBeam() {
  const float now = g_globals->time;
  // Stops the loop on the channel BeamAttack() started it on; the two must match. The switch-off
  // sound then takes the wind-up's channel and cuts that short.
  EmitEntitySound(m_pPlayer, CHAN_STATIC, "weapons/egon_run3.wav", 0, ATTN_NONE, SND_STOP, 100);
  EmitEntitySound(m_pPlayer, CHAN_WEAPON, "weapons/egon_off1.wav", 0.98f, ATTN_NORM, 0, 100);
  m_fireState = kOff;
  m_flTimeWeaponIdle = now + 2.0f;
  m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + kStopDelay;
  RemoveBeams();
}

void CEgon::Idle() {
  ArmEmptyClick();
  const float now = g_globals->time;
  if (m_flTimeWeaponIdle > now) return;
  // Firing doesn't push the idle time on after the first call, so this ends the beam soon after
  // the button is let go. The idle time StopBeam() sets is overwritten just below.
  if (m_fireState != kOff) StopBeam();
  if (weapons::RandomFloat(0, 1) <= 0.5f) {
    PlayViewAnimation(kIdle);
    m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
  } else {
    PlayViewAnimation(kFidget);
    m_flTimeWeaponIdle = now + 3;
  }
}

ENTITY_FACTORY(weapon_egon, CEgon)
