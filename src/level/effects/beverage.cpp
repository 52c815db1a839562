// "env_beverage", a drinks machine that drops one can at a time while its stock lasts, and
// "item_sodacan", the can, which gives the player who touches it a point of health.
#include "entity/base_delay.h"
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/util.h"

namespace {

constexpr float kDefaultStock = 10;  // cans, kept in health
constexpr int kRandomSkin = 6;       // a machine of this skin drops cans of any of the six
constexpr float kSettleTime = 0.5f;  // seconds before a dropped can may be picked up
const char* const kCanModel = "models/can.mdl";
const char* const kCanSound = "weapons/g_bounce3.wav";

}  // namespace

// frags is 1 while a can is out, health the cans in stock.
class CEnvBeverage : public CBaseDelay {
 public:
  void Precache() override {
    g_engine.PrecacheModel(kCanModel);
    g_engine.PrecacheSound(kCanSound);
  }
  void Spawn() override {
    Precache();
    m_pVars->solid = SOLID_NOT;
    m_pVars->effects = kEffectNoDraw;
    m_pVars->frags = 0;
    if (m_pVars->health == 0) m_pVars->health = kDefaultStock;
  }
  void Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
           float /*value*/) override {
    EntityVars& v = *m_pVars;
    if (v.frags != 0 || v.health <= 0) return;
    CBaseEntity* can = Create("item_sodacan", v.origin, v.angles, Slot());
    if (can) {
      can->m_pVars->skin = v.skin == kRandomSkin ? g_engine.RandomInt(0, kRandomSkin - 1) : v.skin;
    }
    v.frags = 1;
    v.health -= 1;
  }
};

class CItemSoda : public CBaseEntity {
 public:
  // A can placed in the map has no machine to precache for it.
  void Precache() override {
    g_engine.PrecacheModel(kCanModel);
    g_engine.PrecacheSound(kCanSound);
  }
  void Spawn() override;
  void CanThink();
  void CanTouch(CBaseEntity* other);
};

void CItemSoda::Spawn() {
  Precache();
  m_pVars->solid = SOLID_NOT;
  m_pVars->movetype = MOVETYPE_TOSS;
  g_engine.SetModel(Slot(), kCanModel);
  UTIL_SetSize(m_pVars, Vec3{}, Vec3{});
  SetThink<&CItemSoda::CanThink>();
  m_pVars->nextthink = g_globals->time + kSettleTime;
}

void CItemSoda::CanThink() {
  EmitEntitySound(this, CHAN_WEAPON, kCanSound, VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
  m_pVars->solid = SOLID_TRIGGER;
  UTIL_SetSize(m_pVars, Vec3{-8, -8, 0}, Vec3{8, 8, 8});
  ClearThink();
  SetTouch<&CItemSoda::CanTouch>();
}

void CItemSoda::CanTouch(CBaseEntity* other) {
  if (!other || !other->IsPlayer()) return;
  other->TakeHealth(1, 0);
  // The machine may vend again.
  if (EntitySlot* machine = m_pVars->owner) machine->vars.frags = 0;
  m_pVars->solid = SOLID_NOT;
  m_pVars->movetype = MOVETYPE_NONE;
  m_pVars->effects = kEffectNoDraw;
  ClearTouch();
  SUB_Remove();
}

ENTITY_FACTORY(env_beverage, CEnvBeverage)
ENTITY_FACTORY(item_sodacan, CItemSoda)
EXPORT_THINK(CItemSoda, CanThink)
EXPORT_TOUCH(CItemSoda, CanTouch)
