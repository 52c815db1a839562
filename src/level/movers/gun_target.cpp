// The gun target: a shooting-gallery brush that runs along path corners once switched on, takes
// hits while it runs, and stops and fires its message when shot down.
#include "entity/factory.h"
#include "entity/util.h"
#include "level/movers/mover_support.h"
#include "level/movers/paths.h"
#include "monsters/base_monster.h"

namespace {

constexpr int SF_GUNTARGET_START_ON = 0x1;
constexpr float kDefaultSpeed = 100;  // units per second
constexpr float kStartDelay = 0.3f;   // seconds after spawn
constexpr int kClassMachine = 1;
}  // namespace

// Use switches the target on and calls Next, which starts a move to the corner named by target. On
// arrival Wait fires the corner's message, takes over that corner's own target and leads back to
// Next, at once or after the corner's delay. StopMoving breaks the loop, whether by Use, by a
// missing corner or by a shot that takes the last health.
class CGunTarget : public CBaseMonster {
 public:
  void Spawn() override;
  void Activate() override;
  int Capabilities() override { return 0; }
  int RelationshipClass() override { return kClassMachine; }
  int GetBloodColor() override { return kDontBleed; }
  Vec3 AimPoint(Vec3) override { return m_pVars->origin; }
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void StopMoving() override;

  // A think takes no arguments, so this wraps the same Use that a trigger would call.
  void Start() { Use(this, this, USE_TYPE_ON, 0); }
  void Next();
  void Wait();

  int m_on = 0;

 private:
  int m_hops = 0;  // corners passed within the present think

  SAVE_TABLE(CGunTarget, CBaseMonster, BOOL_FIELD(m_on));
};

void CGunTarget::Spawn() {
  EntityVars& v = *m_pVars;
  v.solid = SOLID_BSP;
  v.movetype = MOVETYPE_PUSH;
  UTIL_SetOrigin(m_pVars, v.origin);
  g_engine.SetModel(Slot(), Text(v.model));
  if (v.speed == 0) v.speed = kDefaultSpeed;
  v.takedamage = DAMAGE_NO;
  v.flags |= kFlagMonster;
  m_on = 0;
  // Health is kept here so that Use can refill it each time the target is switched on again.
  v.max_health = v.health;
  if (HasSpawnFlag(SF_GUNTARGET_START_ON)) {
    SetThink<&CGunTarget::Start>();
    v.nextthink = v.ltime + kStartDelay;
  }
}

void CGunTarget::Activate() {
  if (CBaseEntity* corner = FindTargetEntity()) {
    m_hTargetEnt = corner;
    // The brush is placed so that its centre, not its origin, lies on the corner: with a corner at
    // x 100 and a centre offset of 16, the origin goes to 84.
    UTIL_SetOrigin(m_pVars, corner->m_pVars->origin - CentreOffset(*m_pVars));
  }
}

void CGunTarget::Use(CBaseEntity*, CBaseEntity*, USE_TYPE use_type, float) {
  if (!UseChangesState(use_type, m_on != 0)) return;
  if (m_on) {
    StopMoving();
    return;
  }
  m_pVars->takedamage = DAMAGE_AIM;
  m_hTargetEnt = FindTargetEntity();
  if (!m_hTargetEnt) return;
  m_pVars->health = m_pVars->max_health;
  m_on = 1;
  Next();
}

void CGunTarget::Next() {
  struct HopCount {
    // Next, LinearMove and Wait can call one another without a pause, so this counts how deep the
    // calls are nested. The destructor lowers the count on every way out, the early return
    // included.
    int& hops;
    explicit HopCount(int& h) : hops(h) { ++hops; }
    ~HopCount() { --hops; }
  } counting(m_hops);

  ClearThink();
  m_hTargetEnt = FindTargetEntity();
  CBaseEntity* corner = m_hTargetEnt.Get();
  if (!corner) {
    StopMoving();
    return;
  }
  SetMoveDone<&CGunTarget::Wait>();
  LinearMove(corner->m_pVars->origin - CentreOffset(*m_pVars), m_pVars->speed);
}

void CGunTarget::Wait() {
  CBaseEntity* corner = m_hTargetEnt.Get();
  if (!corner) {
    StopMoving();
    return;
  }
  if (corner->m_pVars->message) {
    FireNamedTargets(Text(corner->m_pVars->message), this, this, USE_TYPE_TOGGLE, 0);
    // Clearing the corner's message makes it a one-time event for anything else that passes there.
    if (corner->HasSpawnFlag(SF_CORNER_FIRE_ONCE)) corner->m_pVars->message = StringHandle{};
  }
  m_flWait = corner->GetDelay();
  // Moving the target on before Next looks it up is what advances the path. StopMoving leaves it
  // alone, so a target switched on again heads for the corner it was making for.
  m_pVars->target = corner->m_pVars->target;
  SetThink<&CGunTarget::Next>();
  if (m_flWait != 0) {
    m_pVars->nextthink = m_pVars->ltime + m_flWait;
  } else if (m_hops >= kMaxHopsPerThink) {
    // A ring of corners in one place would otherwise never leave this call.
    m_pVars->nextthink = m_pVars->ltime + kHopDelay;
  } else {
    Next();
  }
}

void CGunTarget::StopMoving() {
  m_pVars->velocity = Vec3{};
  // Cancels the pending think, be it an arrival or the end of a wait.
  m_pVars->nextthink = 0;
  m_pVars->takedamage = DAMAGE_NO;
  m_on = 0;
}

int CGunTarget::TakeDamage(EntityVars*, EntityVars*, float damage, int) {
  EntityVars& v = *m_pVars;
  // A target that is already down takes no more hits, so its message fires once until Use restores
  // the health.
  if (v.health <= 0) return 0;
  v.health -= damage;
  if (v.health <= 0) {
    v.health = 0;
    StopMoving();
    if (v.message) FireNamedTargets(Text(v.message), this, this, USE_TYPE_TOGGLE, 0);
  }
  return 0;
}

ENTITY_FACTORY(func_guntarget, CGunTarget)
EXPORT_THINK(CGunTarget, Start)
EXPORT_THINK(CGunTarget, Next)
EXPORT_THINK(CGunTarget, Wait)
