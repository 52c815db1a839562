// Wall chargers: brushes that a player holds the use key on. "func_recharge" fills the armour of
// a player in the suit, "func_healthcharger" heals; each gives one point of its reserve at a
// time, at most ten a second, and an empty one may refill after the time the rules give.
#include <cstring>
#include <string_view>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/player_flags.h"
#include "player/skill_data.h"

namespace {

constexpr float kPointInterval = 0.1f;      // seconds between two points
constexpr float kLetGoDelay = 0.25f;        // seconds after the last use before it stops
constexpr float kRefusalInterval = 0.62f;   // seconds between two refusal sounds
constexpr float kStartSoundLength = 0.56f;  // seconds before the loop sound starts
constexpr float kFullArmour = 100;

// The order matters: Stop takes a value above kStartPlayed to mean that the loop sound is playing
// and has to be stopped.
enum ChargerSoundState : int { kIdle = 0, kStartPlayed = 1, kLoopPlaying = 2 };

// What tells the two chargers apart.
struct ChargerKind {
  float SkillData::*reserve;
  const char* refusalSound;
  const char* startSound;
  const char* loopSound;
  float volume;
  const char* refillSound;  // null for none
  bool suitCharger;
};

// Each kind is bound to its class as a reference template argument, so it has to be a named object
// with static storage.
const ChargerKind kSuitCharger = {&SkillData::suitcharger,
                                  "items/suitchargeno1.wav",
                                  "items/suitchargeok1.wav",
                                  "items/suitcharge1.wav",
                                  0.85f,
                                  nullptr,
                                  true};
const ChargerKind kHealthCharger = {&SkillData::healthcharger,
                                    "items/medshotno1.wav",
                                    "items/medshot4.wav",
                                    "items/medcharge4.wav",
                                    1.0f,
                                    "items/medshot4.wav",
                                    false};

// These keys are marked as handled and dropped, so CBaseToggle does not get to read them.
bool IgnoredKey(const KeyValueRecord& key) {
  for (const char* ignored : {"style", "height", "value1", "value2", "value3"}) {
    if (std::strcmp(key.key, ignored) == 0) return true;
  }
  return false;
}

}  // namespace

// The behaviour both chargers share; Derived names the exported thinks.
template <class Derived, const ChargerKind& kKind>
class CWallCharger : public CBaseToggle {
 public:
  void Spawn() override {
    Precache();
    EntityVars& v = *m_pVars;
    v.solid = SOLID_BSP;
    v.movetype = MOVETYPE_PUSH;
    UTIL_SetOrigin(&v, v.origin);
    UTIL_SetSize(&v, v.mins, v.maxs);
    g_engine.SetModel(Slot(), Text(v.model));
    m_iJuice = Reserve();
    v.frame = 0;
  }
  // The refill sound has no call of its own: the one in use, medshot4, is also the health
  // charger's start sound. A different file there would need its own precache.
  void Precache() override {
    g_engine.PrecacheSound(kKind.refusalSound);
    g_engine.PrecacheSound(kKind.startSound);
    g_engine.PrecacheSound(kKind.loopSound);
  }
  void KeyValue(KeyValueRecord& key) override {
    if (IgnoredKey(key)) {
      key.handled = 1;
      return;
    }
    if (TakeKey(key, "dmdelay", m_iReactivate)) return;
    CBaseToggle::KeyValue(key);
  }
  // Has the player's code repeat Use for as long as the key is held; the timing in Use is built on
  // those repeats.
  int Capabilities() override { return CAP_CONTINUOUS_USE; }

  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) override {
    if (!MayUse(activator)) return;
    EntityVars& v = *m_pVars;
    const float now = g_globals->time;
    // Each use of an empty charger shows the empty frame and goes through Stop, which also sets
    // the time of a refill, counted from this use.
    if (m_iJuice <= 0) {
      v.frame = 1;
      Stop();
    }
    const bool refused = kKind.suitCharger && !(activator->m_pVars->weapons & kWeaponSuit);
    if (m_iJuice <= 0 || refused) {
      if (m_flSoundTime <= now) {
        m_flSoundTime = now + kRefusalInterval;
        EmitEntitySound(this, CHAN_ITEM, kKind.refusalSound, kKind.volume, ATTN_NORM, 0,
                        PITCH_NORM);
      }
      return;
    }

    // Letting go of the use key ends the charge a moment later.
    v.nextthink = v.ltime + kLetGoDelay;
    // Set before the rate check below, so a use that comes too early for a point still keeps the
    // charge from ending.
    SetThink<&Derived::Off>();
    if (m_flNextCharge >= now) return;
    if (kKind.suitCharger) {
      if (!activator->IsPlayer()) return;
      m_hActivator = activator;
    }

    // A use at 10.0 plays the start sound and sets the sound time to 10.56; the first use from
    // then on that passes the rate check starts the loop, on a channel of its own.
    if (m_iOn == kIdle) {
      m_iOn = kStartPlayed;
      EmitEntitySound(this, CHAN_ITEM, kKind.startSound, kKind.volume, ATTN_NORM, 0, PITCH_NORM);
      m_flSoundTime = now + kStartSoundLength;
    } else if (m_iOn == kStartPlayed && m_flSoundTime <= now) {
      m_iOn = kLoopPlaying;
      EmitEntitySound(this, CHAN_STATIC, kKind.loopSound, kKind.volume, ATTN_NORM, 0, PITCH_NORM);
    }
    GivePoint(activator);
    m_flNextCharge = now + kPointInterval;
  }

  // The exported thinks of both chargers.
  void Stop() {
    if (m_iOn > kStartPlayed) {
      EmitEntitySound(this, CHAN_STATIC, kKind.loopSound, 0, ATTN_NORM, SND_STOP, PITCH_NORM);
    }
    m_iOn = kIdle;
    // The assignment inside the test stores the rules' delay over any earlier value. A delay of 30
    // refills the charger 30 seconds later, while 0 or less leaves it empty. With points left,
    // m_iReactivate is not touched.
    if (m_iJuice == 0 && (m_iReactivate = RefillDelay()) > 0) {
      SetThink<&Derived::Recharge>();
      m_pVars->nextthink = m_pVars->ltime + float(m_iReactivate);
    } else {
      SetThink<&CBaseEntity::SUB_DoNothing>();
    }
  }
  void Refill() {
    if (kKind.refillSound) {
      EmitEntitySound(this, CHAN_ITEM, kKind.refillSound, kKind.volume, ATTN_NORM, 0, PITCH_NORM);
    }
    m_iJuice = Reserve();
    m_pVars->frame = 0;
    SetThink<&CBaseEntity::SUB_DoNothing>();
  }

  float m_flNextCharge = 0;
  int m_iReactivate = 0;  // seconds
  int m_iJuice = 0;
  int m_iOn = kIdle;
  // One clock with two uses: the earliest time of the next refusal sound or, once a charge has
  // started, of the loop sound.
  float m_flSoundTime = 0;

 private:
  // The dot binds tighter than the pointer-to-member operator, so this reads the gSkillData field
  // that the kind's reserve points to.
  static int Reserve() { return SaturatingInt(gSkillData.*kKind.reserve); }
  static int RefillDelay() {
    // Without rules the delay is 0, which Stop takes as no refill.
    if (!g_pGameRules) return 0;
    return SaturatingInt(kKind.suitCharger ? g_pGameRules->SuitChargerRechargeTime()
                                           : g_pGameRules->HealthChargerRechargeTime());
  }
  static bool MayUse(CBaseEntity* activator) {
    if (!activator) return false;
    if (kKind.suitCharger) return std::string_view(activator->ClassName()) == "player";
    return activator->IsPlayer() != 0;
  }
  void GivePoint(CBaseEntity* activator) {
    if (kKind.suitCharger) {
      EntityVars& a = *activator->m_pVars;
      // Armour of 99.5 goes to 100.5 and is cut to 100, at the cost of a whole point; at 100 or
      // more nothing is spent.
      if (a.armorvalue < kFullArmour) {
        --m_iJuice;
        a.armorvalue += 1;
        if (a.armorvalue > kFullArmour) a.armorvalue = kFullArmour;
      }
    } else if (activator->TakeHealth(1, 0)) {
      // Spent only when TakeHealth returns non-zero, so a refused point stays in the reserve.
      --m_iJuice;
    }
  }
};

// Recharge and Off stand here so that the template can name them through Derived and the export
// macros by class. The fields live in the template, so a new one that must survive a save goes
// into both save tables.
class CRecharge : public CWallCharger<CRecharge, kSuitCharger> {
 public:
  void Recharge() { Refill(); }
  void Off() { Stop(); }

 private:
  SAVE_TABLE(CRecharge, CBaseToggle, TIME_FIELD(m_flNextCharge), FIELD(m_iReactivate),
             FIELD(m_iJuice), FIELD(m_iOn), TIME_FIELD(m_flSoundTime));
};

class CWallHealth : public CWallCharger<CWallHealth, kHealthCharger> {
 public:
  void Recharge() { Refill(); }
  void Off() { Stop(); }

 private:
  SAVE_TABLE(CWallHealth, CBaseToggle, TIME_FIELD(m_flNextCharge), FIELD(m_iReactivate),
             FIELD(m_iJuice), FIELD(m_iOn), TIME_FIELD(m_flSoundTime));
};

ENTITY_FACTORY(func_recharge, CRecharge)
ENTITY_FACTORY(func_healthcharger, CWallHealth)
EXPORT_THINK(CRecharge, Recharge)
EXPORT_THINK(CRecharge, Off)
EXPORT_THINK(CWallHealth, Recharge)
EXPORT_THINK(CWallHealth, Off)
