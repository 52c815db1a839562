// "item_airtank": a breakable tank of air. A player that touches it full can stay under water
// 12 s longer; it refills 30 s later, and explodes when shot to pieces.
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "player/items/grenade.h"

namespace {

constexpr const char* kTankModel = "models/w_oxygen.mdl";
constexpr const char* kTankSound = "doors/aliendoor3.wav";
constexpr Vec3 kTankMins{-16, -16, 0};
constexpr Vec3 kTankMaxs{16, 16, 36};
constexpr float kAirGiven = 12;     // seconds of air
constexpr float kRefillDelay = 30;  // seconds
constexpr float kTankHealth = 20;
// Also sets the blast's reach: Explode multiplies it by 2.5, so 50 damage gives a radius of 125
// units.
constexpr float kTankBlastDamage = 50;

constexpr int kTankEmpty = 0;
constexpr int kTankFull = 1;

}  // namespace

class CAirtank : public CGrenade {
 public:
  // CGrenade::Spawn is not called, so the classname is not changed to "grenade". No think is
  // scheduled here; TankThink waits until a touch sets nextthink.
  void Spawn() override {
    Precache();
    m_pVars->movetype = MOVETYPE_FLY;
    m_pVars->solid = SOLID_BBOX;
    g_engine.SetModel(Slot(), kTankModel);
    UTIL_SetSize(m_pVars, kTankMins, kTankMaxs);
    UTIL_SetOrigin(m_pVars, m_pVars->origin);
    SetTouch<&CAirtank::TankTouch>();
    SetThink<&CAirtank::TankThink>();
    m_pVars->flags |= kFlagMonster;
    m_pVars->takedamage = DAMAGE_YES;
    m_pVars->health = kTankHealth;
    m_pVars->dmg = kTankBlastDamage;
    m_state = kTankFull;
  }
  void Precache() override {
    g_engine.PrecacheModel(kTankModel);
    g_engine.PrecacheSound(kTankSound);
  }
  void Killed(EntityVars* attacker, int /*gib_mode*/) override {
    // Explode takes the attacker from the owner field, so this credits the blast to whoever
    // destroyed the tank.
    m_pVars->owner = SlotOf(attacker);
    ExplodeBelow(m_pVars->origin, Vec3{0, 0, -1});
  }
  int GetBloodColor() override { return -1; }

  // Runs once per refill and does not schedule itself again. Targets are used with value 0 here
  // and with 1 when the tank is emptied.
  void TankThink() {
    m_state = kTankFull;
    UseTargets(this, USE_TYPE_TOGGLE, 0);
  }

  void TankTouch(CBaseEntity* other) {
    if (!other || !other->IsPlayer()) return;
    if (m_state == kTankEmpty) {
      EmitEntitySound(this, CHAN_BODY, "player/pl_swim2.wav", 1.0f, ATTN_NORM, 0, 100);
      return;
    }
    // The limit is set from the present time, not added to the air left. A touch at time 100 gives
    // air until 112 and a refill at 130; touches in between only play the empty sound.
    other->m_pVars->air_finished = g_globals->time + kAirGiven;
    EmitEntitySound(this, CHAN_VOICE, kTankSound, 1.0f, ATTN_NORM, 0, 100);
    m_pVars->nextthink = g_globals->time + kRefillDelay;
    m_state = kTankEmpty;
    UseTargets(this, USE_TYPE_TOGGLE, 1);
  }

  int m_state = kTankFull;

  SAVE_TABLE(CAirtank, CGrenade, FIELD(m_state));
};

ENTITY_FACTORY(item_airtank, CAirtank)
EXPORT_THINK(CAirtank, TankThink)
EXPORT_TOUCH(CAirtank, TankTouch)
