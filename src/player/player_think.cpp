// The player's frame around the shared movement: buttons, water and air, periodic damage,
// train control, landing, and the noise that monsters hear.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "monsters/sound_list.h"
#include "player/client_state.h"
#include "player/game_rules.h"
#include "player/inventory_links.h"
#include "player/player.h"
#include "player/rules/game_over.h"
#include "player/world_links.h"

namespace {

// Wraps the shared movement: BeforeMoveThink prepares input, water, damage and train state, and
// AfterMoveThink handles tanks, weapons, landing and noise. Buttons saved at the end of
// AfterMoveThink let the next BeforeMoveThink tell presses from holds. The fall speed noted while
// the player is in the air is used up by the landing after the move. WaterMove keeps a tally of
// drowning damage, which CheckTimeBasedDamage pays back as health in ticks.
constexpr float kGaspWarning = 9;  // seconds of air left when the gasp plays
constexpr float kMaxDrownDamage = 5;
constexpr float kDrownStartDamage = 2;
constexpr float kWaterDrag = 0.8f;
constexpr float kLavaDamage = 10;  // per water level
constexpr float kSlimeDamage = 4;  // per water level
constexpr int kContentsSlime = -4;
constexpr int kContentsLava = -5;
constexpr int kWaterLevelEyes = 3;
constexpr float kTimeBasedInterval = 2;  // seconds between ticks
constexpr int kTimeBasedKinds = 8;
constexpr int kKindParalyze = 0;
constexpr int kKindNerveGas = 1;
constexpr int kKindPoison = 2;
constexpr int kKindDrownRecover = 4;
constexpr float kPoisonTickDamage = 2;
constexpr float kDrownRecoverPerTick = 10;
constexpr float kTrainTraceDepth = 38;    // units below the origin
constexpr float kLandingHurtSpeed = 580;  // units per second
constexpr float kLandingSoundSpeed = 350;
constexpr float kLandingNoiseSpeed = 64;
constexpr float kLandingNoiseDuration = 0.2f;
constexpr int kMaxBodyVolume = 512;
constexpr int kJumpVolume = 100;
constexpr float kVolumeDecay = 250;  // per second
constexpr float kFlashDecay = 256;   // per second
constexpr int kDamageGeneric = 0;
constexpr int kTrainNoPlayerControl = 0x2;  // spawn flag

EntityVars* WorldVars() { return VarsOf(g_engine.EntityOfIndex(0)); }

// Kind numbers are bit offsets from kDamageParalyze, so kind 2 is kDamageParalyze << 2; they index
// m_rgbTimeBasedDamage too.
int TimeBasedBit(int kind) { return kDamageParalyze << kind; }

// Zero and reverse are settled before the division. For a top speed of 400, a speed of 100 gives
// 2, 200 gives 3 and 300 gives 4.
int TrainSpeedCode(float speed, float top_speed) {
  if (speed < 0) return 5;
  if (speed == 0) return 1;
  const float f = speed / top_speed;
  if (f < 0.33f) return 2;
  if (f < 0.66f) return 3;
  return 4;
}

}  // namespace

int TrainSpeedCodeOf(CBaseEntity* train) {
  return TrainSpeedCode(std::trunc(train->m_pVars->speed), float(train->m_pVars->impulse));
}

void CBasePlayer::BeforeMoveThink() {
  EntityVars& v = *m_pVars;
  const int buttons = v.button;
  // Keeps the bits set now but not last time: with 01 before and 11 now, pressed is 10 and
  // released is 00.
  m_afButtonPressed = buttons & ~m_afButtonLast;
  m_afButtonReleased = m_afButtonLast & ~buttons;

  if (g_pGameRules) g_pGameRules->PlayerThink(this);
  if (g_fGameOver) return;

  UTIL_ComputeBasisVectors(v.v_angle);
  CBasePlayerItem* active = ActiveItem();
  if (active && m_flNextAttack <= g_globals->time) active->PreFrame();

  WaterMove();

  if (g_pGameRules && g_pGameRules->FlashlightAllowed())
    m_iHideHUD &= ~HIDEHUD_FLASHLIGHT;
  else
    m_iHideHUD |= HIDEHUD_FLASHLIGHT;

  SendHudUpdates();
  CheckTimeBasedDamage();
  CheckSuitUpdate();

  // Checked after water and timed damage, so a player who is dying by then goes to the death think
  // in the same frame.
  if (v.deadflag >= DEAD_DYING) {
    PlayerDeathThink();
    return;
  }

  if (m_afPhysicsFlags & PFLAG_ONTRAIN)
    v.flags |= kFlagOnTrain;
  else
    v.flags &= ~kFlagOnTrain;

  if (m_afPhysicsFlags & PFLAG_ONTRAIN) {
    if (!PlayerTrainControl()) return;
  } else if (m_iTrain & TRAIN_ACTIVE) {
    m_iTrain = TRAIN_OFF;
  }

  if (v.button & IN_JUMP) StartJump();
  // The two flags keep HoldDuck running after the key is released, for as long as either is still
  // set.
  if ((v.button & IN_DUCK) || (v.flags & kFlagDucking) || (m_afPhysicsFlags & PFLAG_DUCKING))
    HoldDuck();
  UpdateStepTiming();
  if (!(v.flags & kFlagOnGround)) m_flFallVelocity = -v.velocity.z;
  m_hEnemy.Clear();
  if (m_afPhysicsFlags & PFLAG_ONBARNACLE) v.velocity = Vec3{};
}

// The ground entity comes first. Only without one does the trace look below the player, and it
// accepts just a directional-use entity whose control volume holds the player.
CBaseEntity* CBasePlayer::ControlledTrain() {
  EntityVars& v = *m_pVars;
  if (CBaseEntity* ground = CBaseEntity::Instance(v.groundentity)) return ground;
  TraceResult trace;
  UTIL_TraceLine(v.origin, v.origin + Vec3{0, 0, -kTrainTraceDepth}, kTraceIgnoreMonsters, Slot(),
                 &trace);
  CBaseEntity* hit = CBaseEntity::Instance(trace.hit_entity);
  if (hit && (hit->Capabilities() & CAP_DIRECTIONAL_USE) && hit->IsControlVolumeFor(m_pVars))
    return hit;
  return nullptr;
}

bool CBasePlayer::PlayerTrainControl() {
  EntityVars& v = *m_pVars;
  CBaseEntity* train = ControlledTrain();
  if (!train || !(v.flags & kFlagOnGround) || train->HasSpawnFlag(kTrainNoPlayerControl) ||
      (v.button & (IN_MOVELEFT | IN_MOVERIGHT))) {
    m_iTrain = TRAIN_OFF;
    m_afPhysicsFlags &= ~PFLAG_ONTRAIN;
    return false;
  }
  v.velocity = Vec3{};
  float value = 0;
  // Uses presses, not held keys, so each press sends one step; forward wins when both arrive
  // together.
  if (m_afButtonPressed & IN_FORWARD)
    value = 1;
  else if (m_afButtonPressed & IN_BACK)
    value = -1;
  if (value != 0) {
    train->Use(this, this, USE_TYPE_SET, value);
    m_iTrain = TrainSpeedCodeOf(train) | TRAIN_OFF;
  }
  return true;
}

void CBasePlayer::AfterMoveThink() {
  EntityVars& v = *m_pVars;
  if (g_fGameOver || !IsAlive()) return;

  if (CBaseEntity* tank = m_pTank.Get()) {
    if (tank->IsControlVolumeFor(m_pVars) && !v.weaponmodel) {
      tank->Use(this, this, USE_TYPE_SET, 2.0f);
    } else {
      tank->Use(this, this, USE_TYPE_OFF, 0);
      m_pTank.Clear();
    }
  }

  // Read again because the block above may just have let go of the tank, which gives weapons back
  // in this same frame.
  if (m_pTank.Get()) {
    // Weapons and impulses stay off at a tank; a newly pressed use key still leaves it.
    if (m_afButtonPressed & IN_USE) PlayerUse();
  } else if (m_flNextAttack <= g_globals->time) {
    RunImpulse();
    if (CBasePlayerItem* active = ActiveItem()) active->PostFrame();
  }

  if ((v.flags & kFlagOnGround) && v.health > 0 && m_flFallVelocity >= kLandingSoundSpeed)
    LandingDamage();

  // The speed is zeroed only after LandingDamage has read it, so one fall counts once. A fall at
  // 300 is too slow for LandingDamage but still makes a noise of volume 300 outside multiplayer.
  if (v.flags & kFlagOnGround) {
    if (m_flFallVelocity > kLandingNoiseSpeed && !InMultiplayer())
      InsertSound(bits_SOUND_PLAYER, v.origin, SaturatingInt(m_flFallVelocity),
                  kLandingNoiseDuration);
    m_flFallVelocity = 0;
  }

  if (IsAlive()) {
    const bool moving = v.velocity.x != 0 || v.velocity.y != 0;
    if (!moving)
      SetPlayerAnimation(PLAYER_IDLE);
    else if ((v.flags & kFlagOnGround) || v.waterlevel > 1)
      SetPlayerAnimation(PLAYER_WALK);
  }
  AdvanceFrame(0);
  if (IsAlive()) v.modelindex = PlayerModelIndex();
  UpdatePlayerSound();
  m_afButtonLast = v.button;
}

void CBasePlayer::LandingDamage() {
  EntityVars& v = *m_pVars;
  if (v.watertype != kContentsWater && m_flFallVelocity > kLandingHurtSpeed && g_pGameRules) {
    const float damage = g_pGameRules->FallDamage(this);
    if (damage > v.health)
      EmitEntitySound(this, CHAN_ITEM, "common/bodysplat.wav", 1.0f, ATTN_NORM, 0, 100);
    if (damage > 0) {
      TakeDamage(WorldVars(), WorldVars(), damage, kDamageFall);
      v.punchangle.x = 0;
    }
  }
  // Zero passes both the time test and the slow-speed test in UpdateStepTiming, so a landing can
  // start a step even at low speed.
  m_flTimeStepSound = 0;
  UpdateStepTiming();
  if (IsAlive()) SetPlayerAnimation(PLAYER_WALK);
}

void CBasePlayer::WaterMove() {
  EntityVars& v = *m_pVars;
  const float now = g_globals->time;
  if (v.movetype == MOVETYPE_NOCLIP || v.health < 0) return;

  if (v.waterlevel == kWaterLevelEyes) {
    m_bitsDamageType &= ~kDamageDrownRecover;
    m_rgbTimeBasedDamage[kKindDrownRecover] = 0;
    if (v.air_finished > now) {
      m_bitsDamageType &= ~kDamageDrown;
    } else if (v.pain_finished < now) {
      // Starting from 2, the hits are 3, 4, 5 and then 5 each time, about one a second.
      v.dmg = std::min(v.dmg + 1, kMaxDrownDamage);
      TakeDamage(WorldVars(), WorldVars(), v.dmg, kDamageDrown);
      v.pain_finished = now + 1;
      m_idrowndmg = SaturatingNarrow(std::int64_t(m_idrowndmg) + SaturatingInt(v.dmg));
    }
  } else {
    // Has to come before air_finished is renewed below, since the old value tells how far the air
    // had run down: 5 seconds left plays the second sound, more than 9 plays none.
    if (v.air_finished < now)
      EmitEntitySound(this, CHAN_VOICE, "player/pl_wade1.wav", 1.0f, ATTN_NORM, 0, 100);
    else if (v.air_finished < now + kGaspWarning)
      EmitEntitySound(this, CHAN_VOICE, "player/pl_wade2.wav", 1.0f, ATTN_NORM, 0, 100);
    v.air_finished = now + kAirTime;
    v.dmg = kDrownStartDamage;
    // Repeated on each call out of deep water while damage is still owed, which holds the
    // countdown at its start. Once all is paid back, the counter can run out and clear the bit.
    if (m_idrowndmg > m_idrownrestored) {
      m_rgbTimeBasedDamage[kKindDrownRecover] = 0;
      m_bitsDamageType |= kDamageDrownRecover;
      m_bitsDamageType &= ~kDamageDrown;
    }
  }

  if (v.waterlevel == 0) {
    v.flags &= ~kFlagInWater;
    return;
  }

  const int air_left = SaturatingInt(v.air_finished - now);
  // The first draw passes one time in 32; the second gets likelier as air runs out and always
  // passes when none is left.
  if (g_engine.RandomInt(0, 31) == 0 && g_engine.RandomInt(0, kAirTime - 1) >= air_left) {
    static constexpr const char* kSwimSounds[] = {"player/pl_swim1.wav", "player/pl_swim2.wav",
                                                  "player/pl_swim3.wav", "player/pl_swim4.wav"};
    EmitEntitySound(this, CHAN_BODY, kSwimSounds[g_engine.RandomInt(0, 3)], 0.8f, ATTN_NORM, 0,
                    100);
  }

  if (v.watertype == kContentsLava) {
    if (v.dmgtime < now)
      TakeDamage(WorldVars(), WorldVars(), kLavaDamage * float(v.waterlevel), kDamageBurn);
  } else if (v.watertype == kContentsSlime) {
    v.dmgtime = now + 1;
    TakeDamage(WorldVars(), WorldVars(), kSlimeDamage * float(v.waterlevel), kDamageAcid);
  }

  if (!(v.flags & kFlagInWater)) {
    v.flags |= kFlagInWater;
    v.dmgtime = 0;
  }
  // At water level 3 with a frame of 0.01 s the factor is 0.024, so 2.4 percent of the velocity
  // goes.
  if (!(v.flags & kFlagWaterJump))
    v.velocity -= v.velocity * (kWaterDrag * float(v.waterlevel) * g_globals->frame_time);
}

void CBasePlayer::CheckTimeBasedDamage() {
  const float now = g_globals->time;
  if (!(m_bitsDamageType & kDamageTimeBased)) return;
  // The absolute difference also lets a tick through when the clock has jumped well back behind
  // the stored time, instead of waiting for it to catch up.
  if (std::fabs(now - m_tbdPrev) < kTimeBasedInterval) return;
  m_tbdPrev = now;

  for (int kind = 0; kind < kTimeBasedKinds; ++kind) {
    const int bit = TimeBasedBit(kind);
    if (!(m_bitsDamageType & bit)) continue;
    int duration = 2;
    // Damage also falls on the tick that loads the counter, so a single dose without antidote
    // lasts 6 ticks and deals 12 points.
    if (kind == kKindPoison) {
      TakeDamage(m_pVars, m_pVars, kPoisonTickDamage, kDamageGeneric);
      duration = 5;
    } else if (kind == kKindDrownRecover) {
      if (m_idrowndmg > m_idrownrestored) {
        const int owed = SaturatingNarrow(std::int64_t(m_idrowndmg) - m_idrownrestored);
        const int restore = std::min(owed, int(kDrownRecoverPerTick));
        TakeHealth(float(restore), kDamageGeneric);
        m_idrownrestored += restore;
      }
      duration = 4;
    }

    std::uint8_t& counter = reinterpret_cast<std::uint8_t&>(m_rgbTimeBasedDamage[kind]);
    // Zero means the kind has just begun: its counter is loaded now and the countdown starts at
    // the next tick.
    if (counter == 0) {
      counter = std::uint8_t(duration);
      continue;
    }
    // On the first countdown tick the counters still stand at 2 for nerve gas and 5 for poison, so
    // a fresh dose uses an antidote on its third tick at the earliest.
    if ((kind == kKindNerveGas && counter < 2) || (kind == kKindPoison && counter < 5)) {
      if (m_rgItems[kItemAntidote] > 0) {
        counter = 0;
        --m_rgItems[kItemAntidote];
        QueueSuitSpeech("!RUZ_HEAL4", false, 0);
      }
    }
    // The test for zero comes first because an antidote may just have set it, and a decrement
    // would wrap to 255.
    if (counter == 0 || --counter == 0) m_bitsDamageType &= ~bit;
  }
}

void CBasePlayer::UpdateStepTiming() {
  EntityVars& v = *m_pVars;
  const float now = g_globals->time;
  if (m_flTimeStepSound > now || (v.flags & kFlagFrozen) || v.velocity.IsZero()) return;

  const bool ladder = v.movetype == MOVETYPE_FLY;
  const bool ducking = (v.flags & kFlagDucking) != 0;
  const float walk_speed = ladder || ducking ? 60 : 120;
  const float added = ladder || ducking ? 0.1f : 0;
  if (!ladder && !(v.flags & kFlagOnGround)) return;
  const float speed = v.velocity.Length();
  if (speed < walk_speed && m_flTimeStepSound != 0) return;

  SetPlayerAnimation(PLAYER_WALK);
  const float run_speed = ladder || ducking ? 80 : 210;
  const Vec3 knee{v.origin.x, v.origin.y, v.origin.z + v.mins.z + (v.maxs.z - v.mins.z) * 0.2f};
  float interval;
  if (ladder)
    interval = 0.35f;
  else if (UTIL_ContentsAt(knee) == kContentsWater)
    interval = 0.6f;
  else
    interval = speed < run_speed ? 0.4f : 0.3f;
  // Out of water, ducking at speed 70 gives 0.4 + 0.1 = 0.5 s, and running upright at 250 gives
  // 0.3 s.
  m_flTimeStepSound = now + interval + added;
}

void CBasePlayer::UpdatePlayerSound() {
  EntityVars& v = *m_pVars;
  const float frame = g_globals->frame_time;
  CSound* record = ClientSoundRecord(this);
  if (!record) {
    g_engine.ConsoleMessage(kConsoleNotice, "Client lost reserved sound!\n");
    return;
  }
  record->m_iTypeBits = 0;

  int body = 0;
  // The cap applies before the jump is added, so body can reach 612.
  if (v.flags & kFlagOnGround) body = std::min(SaturatingInt(v.velocity.Length()), kMaxBodyVolume);
  if (v.button & IN_JUMP) body += kJumpVolume;

  int target = body;
  if (m_iWeaponVolume > body) {
    target = m_iWeaponVolume;
    record->m_iTypeBits |= bits_SOUND_COMBAT;
  }
  // Truncated after the subtraction, so that short frames still wear the volumes down.
  m_iWeaponVolume = SaturatingInt(float(m_iWeaponVolume) - kVolumeDecay * frame);

  int volume = record->m_iRadius;
  // Noise rises at once but fades by 250 a second: from 400 toward 100, a frame of 0.1 s gives
  // 375.
  if (target > volume) {
    volume = target;
  } else {
    volume = SaturatingInt(float(volume) - kVolumeDecay * frame);
    if (volume < target) volume = 0;
  }
  if (m_fSilent) volume = 0;
  if (g_globals->time > m_flExtraSoundEndTime) m_iExtraSoundTypes = 0;

  record->m_vecPosition = v.origin;
  record->m_iTypeBits |= bits_SOUND_PLAYER | m_iExtraSoundTypes;
  record->m_iRadius = volume;
  m_iTargetVolume = target;

  m_iWeaponFlash = std::max(SaturatingInt(float(m_iWeaponFlash) - kFlashDecay * frame), 0);
  UTIL_ComputeBasisVectors(v.angles);
  g_globals->forward.z = 0;
}

// Gives null while there is no sound list; UpdatePlayerSound then prints a notice and skips its
// volume and flash decay for that frame.
CSound* ClientSoundRecord(CBaseEntity* client) {
  if (!SoundList()) return nullptr;
  return SoundPointerForIndex(CSoundEnt::ClientRecordIndex(client));
}
