// Gib shooters: invisible points that, when used, throw a volley of gibs one after another in a
// direction with some scatter. "gibshooter" throws human gibs, "env_shooter" any model or sprite
// as debris of a breakable material.
#include "entity/base_delay.h"
#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/util.h"
#include "level/brushes/material_sounds.h"
#include "monsters/gib.h"

namespace {

constexpr int SF_GIBSHOOTER_REPEATABLE = 0x1;

constexpr float kShortestDelay = 0.1f;  // seconds between two gibs when the map gives none
constexpr float kDefaultGibLife = 25;   // seconds
const char* const kHumanGibModel = "models/hgibs.mdl";
const char* const kLowViolenceGibModel = "models/germanygibs.mdl";

// Breakable materials by the "shootsounds" value; anything else has no debris sounds.
constexpr int kShootSoundMaterials[] = {0, 1, 2, 3, 8};

CGib* NewGib() {
  EntitySlot* slot = g_engine.CreateEntity();
  if (!slot) return nullptr;
  CGib* gib = ConstructEntity<CGib>(&slot->vars);
  if (!gib) g_engine.RemoveEntity(slot);
  return gib;
}

}  // namespace

class CGibShooter : public CBaseDelay {
 public:
  void Spawn() override;
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  // A new gib of this shooter's kind, or null when it throws nothing.
  virtual CGib* MakeGib();
  void ShootThink();

  int m_iGibs = 0;  // left in this volley
  int m_iGibCapacity = 0;
  int m_iGibMaterial = 0;
  int m_iGibModelIndex = 0;
  float m_flGibVelocity = 0;
  float m_flVariance = 0;
  float m_flGibLife = 0;  // seconds

  SAVE_TABLE(CGibShooter, CBaseDelay, FIELD(m_iGibs), FIELD(m_iGibCapacity), FIELD(m_iGibMaterial),
             FIELD(m_iGibModelIndex), FIELD(m_flGibVelocity), FIELD(m_flVariance),
             FIELD(m_flGibLife));
};

void CGibShooter::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "m_iGibs", m_iGibs)) {
    m_iGibCapacity = m_iGibs;
  } else if (!TakeKey(key, "m_flVelocity", m_flGibVelocity) &&
             !TakeKey(key, "m_flVariance", m_flVariance) &&
             !TakeKey(key, "m_flGibLife", m_flGibLife)) {
    CBaseDelay::KeyValue(key);
  }
}

void CGibShooter::Precache() {
  m_iGibModelIndex =
      g_engine.PrecacheModel(g_language == 1 ? kLowViolenceGibModel : kHumanGibModel);
}

void CGibShooter::Spawn() {
  EntityVars& v = *m_pVars;
  Precache();
  v.solid = SOLID_NOT;
  v.effects = kEffectNoDraw;
  if (m_flDelay == 0) m_flDelay = kShortestDelay;
  if (m_flGibLife == 0) m_flGibLife = kDefaultGibLife;
  SetMoveDirFromAngles(m_pVars);
  v.body = g_engine.ModelFrameCount(m_iGibModelIndex);
}

void CGibShooter::Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
                      float /*value*/) {
  SetThink<&CGibShooter::ShootThink>();
  m_pVars->nextthink = g_globals->time;
}

CGib* CGibShooter::MakeGib() {
  if (g_engine.CvarFloat("violence_hgibs") == 0) return nullptr;
  CGib* gib = NewGib();
  if (!gib) return nullptr;
  // The model this shooter precached.
  gib->Spawn(g_language == 1 ? kLowViolenceGibModel : kHumanGibModel);
  gib->m_bloodColor = kBloodColorRed;
  const int bodies = m_pVars->body;
  if (bodies <= 1) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "GibShooter Body is <= 1!\n");
    gib->m_pVars->body = 0;
  } else {
    gib->m_pVars->body = g_engine.RandomInt(1, bodies - 1);
  }
  return gib;
}

void CGibShooter::ShootThink() {
  EntityVars& v = *m_pVars;
  v.nextthink = g_globals->time + m_flDelay;

  // The scatter uses whichever basis vectors were computed last.
  Vec3 direction = v.movedir;
  direction += g_globals->right * (g_engine.RandomFloat(-1, 1) * m_flVariance);
  direction += g_globals->forward * (g_engine.RandomFloat(-1, 1) * m_flVariance);
  direction += g_globals->up * (g_engine.RandomFloat(-1, 1) * m_flVariance);
  direction = direction.Normalize();

  if (CGib* gib = MakeGib()) {
    EntityVars& g = *gib->m_pVars;
    g.origin = v.origin;
    g.velocity = direction * m_flGibVelocity;
    g.avelocity.x = g_engine.RandomFloat(100, 200);
    g.avelocity.y = g_engine.RandomFloat(100, 300);
    const float life = m_flGibLife * g_engine.RandomFloat(0.95f, 1.05f);
    gib->m_lifeTime = life;
    if (life < g.nextthink - g_globals->time) {
      g.nextthink = g_globals->time + life;
      gib->m_lifeTime = 0;
    }
  }

  // A count that starts at 0 or less still ends the volley (and stays at 0, not below).
  m_iGibs = m_iGibs > 0 ? m_iGibs - 1 : 0;
  if (m_iGibs <= 0) {
    if (HasSpawnFlag(SF_GIBSHOOTER_REPEATABLE)) {
      m_iGibs = m_iGibCapacity;
      ClearThink();
      v.nextthink = g_globals->time;
    } else {
      SetThink<&CBaseEntity::SUB_Remove>();
      v.nextthink = g_globals->time;
    }
  }
}

// Throws the map's model or sprite as debris of a breakable material.
class CDebrisShooter : public CGibShooter {
 public:
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  CGib* MakeGib() override;
};

void CDebrisShooter::KeyValue(KeyValueRecord& key) {
  int sounds = 0;
  if (TakeKey(key, "shootmodel", m_pVars->model)) return;
  if (TakeKey(key, "shootsounds", sounds)) {
    constexpr int kChoices = int(sizeof kShootSoundMaterials / sizeof kShootSoundMaterials[0]);
    m_iGibMaterial = sounds >= 0 && sounds < kChoices ? kShootSoundMaterials[sounds] : matNone;
    return;
  }
  CGibShooter::KeyValue(key);
}

void CDebrisShooter::Precache() {
  m_iGibModelIndex = g_engine.PrecacheModel(Text(m_pVars->model));
  PrecacheMaterialSounds(m_iGibMaterial);
}

CGib* CDebrisShooter::MakeGib() {
  CGib* gib = NewGib();
  if (!gib) return nullptr;
  const EntityVars& v = *m_pVars;
  gib->Spawn(Text(v.model));
  EntityVars& g = *gib->m_pVars;
  g.body = v.body > 1 ? g_engine.RandomInt(0, v.body - 1) : 0;
  gib->m_bloodColor = kDontBleed;
  gib->m_material = m_iGibMaterial;
  g.rendermode = v.rendermode;
  g.renderamt = v.renderamt;
  g.rendercolor = v.rendercolor;
  g.renderfx = v.renderfx;
  g.scale = v.scale;
  g.skin = v.skin;
  return gib;
}

ENTITY_FACTORY(gibshooter, CGibShooter)
ENTITY_FACTORY(env_shooter, CDebrisShooter)
EXPORT_THINK(CGibShooter, ShootThink)
