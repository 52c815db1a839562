// The train: a brush that runs from path corner to path corner, waiting at each as the corner
// asks, and crushes what blocks it.
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "level/movers/mover_support.h"
#include "level/movers/paths.h"
#include "level/movers/plats.h"

namespace {

constexpr int SF_TRAIN_WAIT_RETRIGGER = 0x1;
constexpr int SF_TRAIN_PASSABLE = 0x8;

constexpr float kDefaultSpeed = 100;  // units per second
constexpr float kDefaultDamage = 2;
constexpr float kDefaultVolume = 0.85f;
constexpr float kStartDelay = 0.1f;     // seconds after activation
constexpr float kCrushInterval = 0.5f;  // seconds between crush damages
}  // namespace

class CFuncTrain : public CBasePlatTrain {
 public:
  void Spawn() override;
  void Precache() override { CBasePlatTrain::Precache(); }
  void KeyValue(KeyValueRecord& key) override;
  void Activate() override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void Blocked(CBaseEntity* other) override;
  void ResetAfterTransition() override;

  void Wait();
  void Next();

  EntityHandle m_pevCurrentTarget;  // the corner it moves to or waits at
  int m_sounds = 0;
  // Set by the first Activate and saved, so a restored train that is activated again keeps its
  // place instead of going back to its first corner.
  int m_activated = 0;

 private:
  CBaseEntity* CurrentCorner() const { return m_pevCurrentTarget.Get(); }
  void StopAndSound();

  int m_hops = 0;  // corners passed within the present think

  SAVE_TABLE(CFuncTrain, CBasePlatTrain, FIELD(m_pevCurrentTarget), FIELD(m_sounds),
             BOOL_FIELD(m_activated));
};

void CFuncTrain::KeyValue(KeyValueRecord& key) {
  if (!TakeKey(key, "sounds", m_sounds)) CBasePlatTrain::KeyValue(key);
}

void CFuncTrain::Spawn() {
  EntityVars& v = *m_pVars;
  Precache();
  // Zero counts as "not given" here and for the damage below, so a map cannot ask for either value
  // as zero.
  if (v.speed == 0) v.speed = kDefaultSpeed;
  if (!v.target) g_engine.ConsoleMessage(kConsoleNotice, "FuncTrain with no target");
  if (v.dmg == 0) v.dmg = kDefaultDamage;
  v.movetype = MOVETYPE_PUSH;
  v.solid = HasSpawnFlag(SF_TRAIN_PASSABLE) ? SOLID_NOT : SOLID_BSP;
  g_engine.SetModel(Slot(), Text(v.model));
  UTIL_SetSize(m_pVars, v.mins, v.maxs);
  UTIL_SetOrigin(m_pVars, v.origin);
  m_activated = 0;
  SettleVolume(kDefaultVolume);
}

void CFuncTrain::Activate() {
  if (m_activated) return;
  m_activated = 1;
  EntityVars& v = *m_pVars;
  // A train whose first corner does not exist stays where the map put it.
  CBaseEntity* corner = FindTargetEntity();
  if (!corner) return;
  m_pevCurrentTarget = corner;
  // From here on target names the corner after the one the train stands at. With a train aimed at
  // c1, and c1 aimed at c2, the train is put at c1 and its first Next heads for c2.
  v.target = corner->m_pVars->target;
  UTIL_SetOrigin(m_pVars, corner->m_pVars->origin - CentreOffset(v));
  if (!v.targetname) {
    SetThink<&CFuncTrain::Next>();
    v.nextthink = v.ltime + kStartDelay;
  } else {
    // A named train starts in the waiting state, so the first Use clears the flag and sets it off
    // instead of stopping it.
    v.spawnflags |= SF_TRAIN_WAIT_RETRIGGER;
  }
}

void CFuncTrain::StopAndSound() { PlayStoppingSound(CHAN_VOICE); }

void CFuncTrain::Next() {
  // Next and Wait can call each other without a think in between. The destructor takes the count
  // back on every return path, so it is zero again once the outermost Next ends.
  struct HopCount {
    int& hops;
    explicit HopCount(int& h) : hops(h) { ++hops; }
    ~HopCount() { --hops; }
  } counting(m_hops);

  EntityVars& v = *m_pVars;
  CBaseEntity* next = FindTargetEntity();
  if (!next) {
    StopAndSound();
    return;
  }
  // Target is about to move one corner ahead, so message keeps the name of the corner being
  // approached. ResetAfterTransition needs it to begin the same leg again.
  v.message = v.target;
  v.target = next->m_pVars->target;
  m_flWait = next->GetDelay();

  // The speed comes from the corner being left, not from the one ahead. A corner with speed 200
  // sets the leg after it to 200, and corners with speed 0 leave that value standing.
  if (CBaseEntity* current = CurrentCorner(); current && current->m_pVars->speed != 0) {
    v.speed = current->m_pVars->speed;
    g_engine.ConsoleMessage(kConsoleDeveloper, "Train %s speed to %4.2f\n", Text(v.targetname),
                            double(v.speed));
  }
  m_pevCurrentTarget = next;
  v.enemy = next->Slot();

  if (next->HasSpawnFlag(SF_CORNER_TELEPORT)) {
    v.effects |= kEffectNoInterpolation;
    UTIL_SetOrigin(m_pVars, next->m_pVars->origin - CentreOffset(v));
    // No move is started, so no move-done call would come; the arrival has to be handled directly.
    Wait();
    return;
  }
  StopStaticSound(this, v.noise);
  PlayMovingSound();
  v.effects &= ~kEffectNoInterpolation;
  // The arrival call-back is set before the move starts, so that it is in place even for a move
  // that ends at once.
  SetMoveDone<&CFuncTrain::Wait>();
  LinearMove(next->m_pVars->origin - CentreOffset(v), v.speed);
}

void CFuncTrain::Wait() {
  EntityVars& v = *m_pVars;
  CBaseEntity* corner = CurrentCorner();
  if (corner && corner->m_pVars->message) {
    FireNamedTargets(Text(corner->m_pVars->message), this, this, USE_TYPE_TOGGLE, 0);
    // This clears the message on the corner itself, so it fires once in total and not once for
    // each train that passes.
    if (corner->HasSpawnFlag(SF_CORNER_FIRE_ONCE)) corner->m_pVars->message = StringHandle{};
  }
  if ((corner && corner->HasSpawnFlag(SF_CORNER_WAIT_FOR_TRIGGER)) ||
      HasSpawnFlag(SF_TRAIN_WAIT_RETRIGGER)) {
    // Also set when it was the corner that asked for the stop, because Use reads this flag to tell
    // a waiting train from a running one.
    v.spawnflags |= SF_TRAIN_WAIT_RETRIGGER;
    StopAndSound();
    v.nextthink = 0;
    return;
  }
  if (m_flWait != 0) {
    v.nextthink = v.ltime + m_flWait;
    StopAndSound();
    SetThink<&CFuncTrain::Next>();
    return;
  }
  if (m_hops >= kMaxHopsPerThink) {
    // A ring of corners reached at once would otherwise never leave this call.
    SetThink<&CFuncTrain::Next>();
    v.nextthink = v.ltime + kHopDelay;
    return;
  }
  Next();
}

void CFuncTrain::Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  EntityVars& v = *m_pVars;
  if (HasSpawnFlag(SF_TRAIN_WAIT_RETRIGGER)) {
    v.spawnflags &= ~SF_TRAIN_WAIT_RETRIGGER;
    Next();
    return;
  }
  v.spawnflags |= SF_TRAIN_WAIT_RETRIGGER;
  // Next has already moved target past the corner being approached. A train stopped on its way to
  // c2 has target c3; putting c2 back makes the next Use finish that leg rather than skip the
  // corner.
  if (UTIL_IsLiveSlot(v.enemy)) v.target = v.enemy->vars.targetname;
  v.nextthink = 0;
  v.velocity = Vec3{};
  if (v.noise1)
    EmitEntitySound(this, CHAN_VOICE, Text(v.noise1), m_volume, ATTN_NORM, 0, PITCH_NORM);
}

void CFuncTrain::Blocked(CBaseEntity* other) {
  // m_flActivateFinished holds the time of the next permitted damage. A blocker hurt at 10.0 is
  // not hurt again before 10.5, however often the engine reports the block.
  if (g_globals->time < m_flActivateFinished) return;
  m_flActivateFinished = g_globals->time + kCrushInterval;
  if (other) other->TakeDamage(m_pVars, m_pVars, m_pVars->dmg, kDamageCrush);
}

void CFuncTrain::ResetAfterTransition() {
  EntityVars& v = *m_pVars;
  if (v.velocity.IsZero() || v.nextthink == 0) return;
  // A train in motion goes back to the corner it was heading for, and Next works out the move
  // afresh from the present origins. If that corner does not exist here, the train is halted
  // instead.
  v.target = v.message;
  if (FindTargetEntity()) {
    SetThink<&CFuncTrain::Next>();
    v.nextthink = v.ltime + kStartDelay;
  } else {
    v.nextthink = 0;
    v.velocity = Vec3{};
  }
}

ENTITY_FACTORY(func_train, CFuncTrain)
EXPORT_THINK(CFuncTrain, Wait)
EXPORT_THINK(CFuncTrain, Next)
