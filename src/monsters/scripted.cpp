/*
 * Lets placed entities borrow a monster, bring it to a mark, play an animation on it and hand it
 * back, or have a monster speak a sentence. A sequence finds its monster in CineThink and claims
 * it in PossessEntity; StartWaiting and RunWaiting hold it until the start, and SequenceDone or
 * CancelScript releases it through EndScript. Monster and sequence hold handles to each other, and
 * the sequence keeps the monster's movement, solidity and effects for EndScript to restore.
 * Sequences with the same name share their start and their cancellation. The sentence entity
 * alternates between a search and a pause, and a furniture class gives static models the monster
 * interface.
 */
#include "monsters/scripted.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "entity/factory.h"
#include "entity/saturating_int.h"

namespace {

constexpr float kRetryInterval = 1;  // seconds between searches for the monster
// About eleven and a half days, in effect forever: the start waits until Use or StepDelay brings
// m_startTime close.
constexpr float kWaitsForTrigger = 1000000;
constexpr float kGoDelay = 0.05f;
constexpr float kRemoveDelay = 0.1f;
// Horizontal distance within which a monster keeps its origin instead of moving to its bone.
constexpr float kBoneNearOrigin = 8;

// The match is case-sensitive. A false result leaves the member and the handled mark untouched, so
// calls can be chained with || and stop at the first match.
bool TakeExactKey(KeyValueRecord& key, const char* name, StringHandle& member) {
  if (std::strcmp(key.key, name) != 0) return false;
  member = AllocString(key.value);
  key.handled = 1;
  return true;
}

bool TakeExactKey(KeyValueRecord& key, const char* name, int& member) {
  if (std::strcmp(key.key, name) != 0) return false;
  member = ParseSaturatingInt(key.value);
  key.handled = 1;
  return true;
}

bool TakeExactKey(KeyValueRecord& key, const char* name, float& member) {
  if (std::strcmp(key.key, name) != 0) return false;
  member = UTIL_ParseFloat(key.value);
  key.handled = 1;
  return true;
}

}  // namespace

// Null when the monster has no sequence to follow, which callers have to test for.
CCineMonster* CBaseMonster::Cine() const { return m_pCine.As<CCineMonster>(); }

void CBaseMonster::SetCine(CCineMonster* cine) { m_pCine.Set(cine); }

void CCineMonster::KeyValue(KeyValueRecord& key) {
  if (TakeExactKey(key, "m_iszIdle", m_iszIdle) || TakeExactKey(key, "m_iszPlay", m_iszPlay) ||
      TakeExactKey(key, "m_iszEntity", m_iszEntity) || TakeExactKey(key, "m_fMoveTo", m_fMoveTo) ||
      TakeExactKey(key, "m_flRepeat", m_flRepeat) || TakeExactKey(key, "m_flRadius", m_flRadius) ||
      TakeExactKey(key, "m_iFinishSchedule", m_iFinishSchedule)) {
    return;
  }
  CBaseMonster::KeyValue(key);
}

// The base fields come first here and in Restore; the two orders must stay the same. A failure in
// the base stops both.
int CCineMonster::Save(CSave& save) {
  if (!CBaseMonster::Save(save)) return 0;
  return save.WriteFields("CCineMonster", this, SaveTable());
}

int CCineMonster::Restore(CSaveReader& reader) {
  if (!CBaseMonster::Restore(reader)) return 0;
  return reader.ReadFields("CCineMonster", this, SaveTable());
}

// An unnamed sequence searches for its monster after one second. A named one with an idle
// animation does so too, but holds the monster until triggered. A named one without an idle
// animation sets no think and waits for Use.
void CCineMonster::Spawn() {
  m_pVars->solid = SOLID_NOT;
  m_interruptable = !HasSpawnFlag(SF_SCRIPT_NOINTERRUPT);
  if (!m_pVars->targetname || m_iszIdle) {
    SetThink<&CCineMonster::CineThink>();
    m_pVars->nextthink = g_globals->time + kRetryInterval;
    // A named sequence with an idle animation holds its monster until triggered.
    if (m_pVars->targetname) m_startTime = g_globals->time + kWaitsForTrigger;
  }
}

// Looks up the monster only to precache the sounds of both animations, and claims nothing. Names
// are tried before class names.
void CCineMonster::Activate() {
  const char* wanted = Text(m_iszEntity);
  CBaseEntity* found = nullptr;
  for (CBaseEntity* e = UTIL_NextEntityByName(nullptr, wanted); e;
       e = UTIL_NextEntityByName(e, wanted)) {
    if ((e->m_pVars->flags & FL_MONSTER) && e->GetMonsterPointer()) {
      found = e;
      break;
    }
  }
  if (!found) {
    for (CBaseEntity* e = UTIL_NextEntityByClass(nullptr, wanted); e;
         e = UTIL_NextEntityByClass(e, wanted)) {
      if (e->GetMonsterPointer()) {
        found = e;
        break;
      }
    }
  }
  CBaseMonster* monster = found ? found->GetMonsterPointer() : nullptr;
  if (!monster) return;
  studio::Model model = monster->ModelData();
  if (m_iszIdle) PrecacheSequenceSounds(model, Text(m_iszIdle));
  if (m_iszPlay) PrecacheSequenceSounds(model, Text(m_iszPlay));
}

// With a monster already held, the trigger moves the start to 0.05 seconds from now, unless the
// animation is already playing. With none held, the search starts at once.
void CCineMonster::Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  if (CBaseEntity* target = m_hTargetEnt.Get()) {
    CBaseMonster* monster = target->GetMonsterPointer();
    if (monster && monster->m_scriptState == SCRIPT_PLAYING) return;
    m_startTime = g_globals->time + kGoDelay;
  } else {
    SetThink<&CCineMonster::CineThink>();
    m_pVars->nextthink = g_globals->time;
  }
}

bool CCineMonster::CanOverrideState() { return HasSpawnFlag(SF_SCRIPT_OVERRIDESTATE); }

// Monsters with the wanted name are tried first, at any distance; then the same text is taken as a
// class name within m_flRadius. Clearing the handle first means that a failed search leaves no old
// target behind.
bool CCineMonster::FindMonster() {
  m_hTargetEnt.Clear();
  const char* wanted = Text(m_iszEntity);
  for (CBaseEntity* e = UTIL_NextEntityByName(nullptr, wanted); e;
       e = UTIL_NextEntityByName(e, wanted)) {
    CBaseMonster* monster = e->GetMonsterPointer();
    if (!monster || !(e->m_pVars->flags & FL_MONSTER)) continue;
    if (monster->CanPlaySequence(CanOverrideState(), 1)) {
      m_hTargetEnt.Set(e);
      return true;
    }
    // A named monster that cannot play is reported, and the search goes on to the next of that
    // name.
    g_engine.ConsoleMessage(kConsoleNotice, "Found %s, but can't play!\n", wanted);
  }
  for (CBaseEntity* e = UTIL_NextEntityInRadius(nullptr, m_pVars->origin, m_flRadius); e;
       e = UTIL_NextEntityInRadius(e, m_pVars->origin, m_flRadius)) {
    if (std::strcmp(e->ClassName(), wanted) != 0 || !(e->m_pVars->flags & FL_MONSTER)) continue;
    CBaseMonster* monster = e->GetMonsterPointer();
    if (monster && monster->CanPlaySequence(CanOverrideState(), 0)) {
      m_hTargetEnt.Set(e);
      return true;
    }
  }
  return false;
}

// A failed search repeats every second. After a successful one no further think is scheduled here.
void CCineMonster::CineThink() {
  if (FindMonster()) {
    PossessEntity();
    g_engine.ConsoleMessage(kConsoleDeveloper, "script \"%s\" using monster \"%s\"\n",
                            Text(m_pVars->targetname), Text(m_iszEntity));
  } else {
    // Also frees monsters that sequences of the same name hold in a script, so partners do not
    // wait for one that is not there.
    CancelScript();
    g_engine.ConsoleMessage(kConsoleDeveloper, "script \"%s\" can't find monster \"%s\"\n",
                            Text(m_pVars->targetname), Text(m_iszEntity));
    m_pVars->nextthink = g_globals->time + kRetryInterval;
  }
}

// Links monster and sequence, and saves what EndScript will restore. It returns null and changes
// nothing when the handle leads to no monster.
CBaseMonster* CCineMonster::TakeOver() {
  CBaseEntity* target = m_hTargetEnt.Get();
  CBaseMonster* monster = target ? target->GetMonsterPointer() : nullptr;
  if (!monster) return nullptr;
  monster->SetGoalEntity(this);
  monster->SetCine(this);
  monster->m_hTargetEnt.Set(this);
  m_saved_movetype = monster->m_pVars->movetype;
  m_saved_solid = monster->m_pVars->solid;
  // Saved before the sequence's own effects are added below; the other way round, EndScript would
  // leave those effects on the monster.
  m_saved_effects = monster->m_pVars->effects;
  monster->m_pVars->effects |= m_pVars->effects;
  return monster;
}

// Sets both the actual and the ideal yaw, so the monster does not turn away again, and stops its
// motion. The effect bit keeps the jump from being drawn as a slide.
void CCineMonster::Teleport(CBaseMonster* monster) {
  EntityVars* vars = monster->m_pVars;
  UTIL_SetOrigin(vars, m_pVars->origin);
  vars->ideal_yaw = m_pVars->angles.y;
  vars->angles.y = m_pVars->angles.y;
  vars->avelocity = {};
  vars->velocity = {};
  vars->effects |= kEffectNoInterpolation;
  monster->m_scriptState = SCRIPT_WAIT;
}

void CCineMonster::PossessEntity() {
  CBaseMonster* monster = TakeOver();
  if (!monster) return;
  switch (m_fMoveTo) {
    case kMoveToNone:
    case kMoveToFace:  // a plain sequence takes a facing one over as one that waits
      monster->m_scriptState = SCRIPT_WAIT;
      break;
    case kMoveToWalk:
      monster->m_scriptState = SCRIPT_WALK_TO_MARK;
      // Adds one to the delay of every scripted_sequence of this name. Each such call needs a
      // later DelayStart(false), or RunWaiting holds them all back.
      DelayStart(true);
      break;
    case kMoveToRun:
      monster->m_scriptState = SCRIPT_RUN_TO_MARK;
      DelayStart(true);
      break;
    case kMoveToTeleport:
      Teleport(monster);
      // A teleported monster stands on its mark until a trigger moves the start time.
      m_startTime = g_globals->time + kWaitsForTrigger;
      break;
    default:
      break;
  }
  // Only the ideal state is set. DriveSchedule sees that it differs from the current state, enters
  // the script state and picks the schedule.
  monster->m_IdealMonsterState = MONSTERSTATE_SCRIPT;
  if (m_iszIdle) {
    StartSequence(monster, m_iszIdle, false);
    // When idle and play are the same animation, a frame rate of 0 freezes it on its first frame
    // until RunWaiting sets the rate to 1.
    if (std::strcmp(Text(m_iszIdle), Text(m_iszPlay)) == 0) monster->m_pVars->framerate = 0;
  }
}

// Asks whether the monster can play before taking it over, so a refused monster keeps all its
// settings. Unlike the plain sequence it neither delays partners nor starts an idle animation.
void CCineAI::PossessEntity() {
  CBaseEntity* target = m_hTargetEnt.Get();
  CBaseMonster* candidate = target ? target->GetMonsterPointer() : nullptr;
  if (!candidate) return;
  if (!candidate->CanPlaySequence(CanOverrideState(), 2)) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "(AI)Can't possess entity %s\n",
                            candidate->ClassName());
    return;
  }
  CBaseMonster* monster = TakeOver();
  switch (m_fMoveTo) {
    case kMoveToNone:
    case kMoveToFace:
      monster->m_scriptState = SCRIPT_WAIT;
      break;
    case kMoveToWalk:
      monster->m_scriptState = SCRIPT_WALK_TO_MARK;
      break;
    case kMoveToRun:
      monster->m_scriptState = SCRIPT_RUN_TO_MARK;
      break;
    case kMoveToTeleport:
      Teleport(monster);
      // Marks the monster as airborne, so it can fall to the floor beneath the mark.
      monster->m_pVars->flags &= ~FL_ONGROUND;
      break;
    default:
      g_engine.ConsoleMessage(kConsoleDeveloper, "aiscript:  invalid Move To Position value!");
      break;
  }
  g_engine.ConsoleMessage(kConsoleDeveloper, "\"%s\" found and used\n",
                          Text(monster->m_pVars->targetname));
  monster->m_IdealMonsterState = MONSTERSTATE_SCRIPT;
  // A monster already in a script has no state change to make the driver choose again, so the
  // schedule for this sequence is installed directly.
  if (monster->m_MonsterState == MONSTERSTATE_SCRIPT) {
    monster->ChangeSchedule(monster->GetScheduleOfType(SCHED_AISCRIPT));
  }
}

// False means there was no animation to play and SequenceDone has already released the monster. An
// unknown name is reported, falls back to sequence 0 and still returns true.
bool CCineMonster::StartSequence(CBaseMonster* monster, StringHandle name,
                                 bool completion_allowed) {
  if (!name && completion_allowed) {
    SequenceDone(monster);
    return false;
  }
  int sequence = monster->SequenceByName(Text(name));
  if (sequence == kNoSequence) {
    g_engine.ConsoleMessage(kConsoleLevelData, "%s: unknown %s sequence \"%s\"\n",
                            Text(monster->m_pVars->targetname),
                            IsAIScripted() ? "aiscripted" : "scripted", Text(name));
    sequence = 0;
  }
  monster->m_pVars->sequence = sequence;
  monster->m_pVars->frame = 0;
  monster->ReloadSequenceInfo();
  return true;
}

// EndScript may have set the ideal state to dead, and that must survive; any other becomes idle.
// Clearing the schedule makes the driver choose a new one.
void CCineMonster::FixScriptMonsterSchedule(CBaseMonster* monster) {
  if (monster->m_IdealMonsterState != MONSTERSTATE_DEAD) {
    monster->m_IdealMonsterState = MONSTERSTATE_IDLE;
  }
  monster->ClearSchedule();
}

void CCineAI::FixScriptMonsterSchedule(CBaseMonster* monster) {
  switch (m_iFinishSchedule) {
    case 1:
      monster->ChangeSchedule(monster->GetScheduleOfType(SCHED_AMBUSH));
      break;
    case 0:
      monster->ClearSchedule();
      break;
    // Values other than 0 and 1 are reported and then handled like 0.
    default:
      g_engine.ConsoleMessage(kConsoleDeveloper, "FixScriptMonsterSchedule - no case!\n");
      monster->ClearSchedule();
      break;
  }
}

// Counts the sequences still on their way. After two calls with true the count is 2; the first
// call with false makes it 1, the second makes it 0 and sets the start 0.05 seconds ahead.
void CCineMonster::StepDelay(bool add) {
  // A restored count saturates rather than wrapping.
  m_iDelay = SaturatingNarrow(std::int64_t(m_iDelay) + (add ? 1 : -1));
  if (!add && m_iDelay <= 0) m_startTime = g_globals->time + kGoDelay;
}

// Applies one step to every scripted_sequence of this name, this one included, so that they all
// get the same start time.
void CCineMonster::DelayStart(bool add) {
  const char* name = Text(m_pVars->targetname);
  if (!*name) {
    // An unnamed sequence shares its start with nobody.
    StepDelay(add);
    return;
  }
  for (CBaseEntity* e = UTIL_NextEntityByName(nullptr, name); e;
       e = UTIL_NextEntityByName(e, name)) {
    // An aiscripted_sequence that shares the name is passed over.
    if (std::strcmp(e->ClassName(), "scripted_sequence") != 0) continue;
    // The class name is a variable that save data can set on any entity.
    auto* sequence = dynamic_cast<CCineMonster*>(e);
    if (!sequence) continue;
    sequence->StepDelay(add);
  }
}

// Without an idle animation the monster falls back to its ordinary idle activity.
void CCineMonster::StartWaiting(CBaseMonster* monster) {
  if (m_iszIdle) {
    StartSequence(monster, m_iszIdle, false);
    if (std::strcmp(Text(m_iszIdle), Text(m_iszPlay)) == 0) monster->m_pVars->framerate = 0;
  } else {
    monster->m_IdealActivity = ACT_IDLE;
  }
}

void CCineMonster::RunWaiting(CBaseMonster* monster) {
  // Both gates must open: no partner is still on its way, and the start time has come.
  if (m_iDelay > 0 || g_globals->time < m_startTime) return;
  // Must come before StartSequence. With no play animation that call ends the script and may
  // install a new schedule, whose first task would then be marked complete by mistake.
  monster->TaskComplete();
  if (!StartSequence(monster, m_iszPlay, true)) monster->ClearSchedule();
  // Undoes the freeze set for a sequence whose idle and play animations are the same.
  monster->m_pVars->framerate = 1;
}

void CCineMonster::SequenceDone(CBaseMonster* monster) {
  if (!HasSpawnFlag(SF_SCRIPT_REPEATABLE)) {
    // Removal waits 0.1 seconds, because the rest of this method still uses the sequence and fires
    // its targets.
    SetThink<&CBaseEntity::SUB_Remove>();
    m_pVars->nextthink = g_globals->time + kRemoveDelay;
  }
  // EndScript has to run first: it decides whether the ideal state is idle or dead, which
  // FixScriptMonsterSchedule then reads. Targets fire last, when the monster is free for another
  // sequence to claim.
  monster->EndScript();
  FixScriptMonsterSchedule(monster);
  UseTargets(nullptr, USE_TYPE_TOGGLE, 0);
}

// The no-interrupt flag wins: m_interruptable then keeps the false that Spawn gave it.
void CCineMonster::AllowInterrupt(bool allow) {
  if (HasSpawnFlag(SF_SCRIPT_NOINTERRUPT)) return;
  m_interruptable = allow;
}

// Without a living target the answer is no, even if interruption is allowed.
bool CCineMonster::CanInterrupt() {
  if (!m_interruptable) return false;
  CBaseEntity* target = m_hTargetEnt.Get();
  return target && target->m_pVars->deadflag == DEAD_NO;
}

// The conditions that the monster should disregard: both kinds of damage while it cannot be
// interrupted, otherwise none.
int CCineMonster::IgnoreConditions() {
  return CanInterrupt() ? 0 : COND_DAMAGED | COND_BADLY_DAMAGED;
}

// Releases the monsters of all scripted_sequence entities that share this name, or only its own
// when it has none. Monsters that have not yet entered the script state are left alone.
void CCineMonster::CancelScript() {
  g_engine.ConsoleMessage(kConsoleDeveloper, "Cancelling script: %s\n", Text(m_iszPlay));
  auto cancel = [](CBaseEntity* e) {
    auto* sequence = dynamic_cast<CCineMonster*>(e);
    if (!sequence || std::strcmp(e->ClassName(), "scripted_sequence") != 0) return;
    CBaseEntity* target = sequence->m_hTargetEnt.Get();
    CBaseMonster* monster = target ? target->GetMonsterPointer() : nullptr;
    if (monster && monster->m_MonsterState == MONSTERSTATE_SCRIPT) {
      monster->m_scriptState = SCRIPT_CLEANUP;
      monster->EndScript();
    }
  };
  if (!m_pVars->targetname) {
    cancel(this);
    return;
  }
  const char* name = Text(m_pVars->targetname);
  for (CBaseEntity* e = UTIL_NextEntityByName(nullptr, name); e;
       e = UTIL_NextEntityByName(e, name)) {
    cancel(e);
  }
}

// Hands the monster back. True means it goes on living or is about to die normally; false means it
// was dying in the script and is now a finished corpse.
bool CBaseMonster::EndScript() {
  CCineMonster* cine = Cine();
  if (cine) {
    cine->m_hTargetEnt.Clear();
    m_pVars->movetype = cine->m_saved_movetype;
    m_pVars->solid = cine->m_saved_solid;
    m_pVars->effects = cine->m_saved_effects;
  } else {
    // With the sequence gone the saved values are gone too, so the usual settings of a walking
    // monster stand in.
    m_pVars->movetype = MOVETYPE_STEP;
    m_pVars->solid = SOLID_SLIDEBOX;
  }
  // Only the handles are cleared. The local pointer is still needed below for the sequence's flags
  // and animation.
  m_pCine.Clear();
  m_hTargetEnt.Clear();
  SetGoalEntity(nullptr);

  if (m_pVars->deadflag == DEAD_DYING) {
    m_pVars->health = 0;
    m_pVars->framerate = 0;
    m_pVars->solid = SOLID_NOT;
    SetState(MONSTERSTATE_DEAD);
    m_pVars->deadflag = DEAD_DEAD;
    Vec3 maxs = m_pVars->maxs;
    // Flattens the box to a height of 2 units: with mins.z at 0, maxs.z becomes 2.
    maxs.z = m_pVars->mins.z + 2;
    UTIL_SetSize(m_pVars, m_pVars->mins, maxs);
    // A corpse that is to stay loses its think, touch and use; any other starts to fade out.
    if (cine && cine->HasSpawnFlag(SF_SCRIPT_LEAVECORPSE)) {
      ClearThink();
      ClearTouch();
      ClearUse();
    } else {
      SUB_StartFadeOut();
    }
    m_pVars->framerate = 0;
    m_pVars->movetype = MOVETYPE_NONE;
    m_pVars->effects |= kEffectNoInterpolation;
    return false;
  }

  // The animation may have carried the body away from the entity's origin. If bone 0 is more than
  // 8 units away horizontally, the origin follows it: at 40 units it moves, at 5 it stays.
  if (cine && cine->m_iszPlay && !cine->HasSpawnFlag(SF_SCRIPT_NOSCRIPTMOVEMENT)) {
    Vec3 bone;
    Vec3 angles;
    BonePosition(0, bone, angles);
    Vec3 old = m_pVars->origin;
    Vec3 place = old;
    if ((bone - old).Length2D() > kBoneNearOrigin) {
      place.x = bone.x;
      place.y = bone.y;
    }
    // One unit of lift keeps the drop from starting inside the floor.
    place.z = old.z + 1;
    UTIL_SetOrigin(m_pVars, place);
    m_pVars->flags |= FL_ONGROUND;
    // A result of -1 puts the monster back where it was. With 0 there is no floor within reach, so
    // it stays in the air at its new place without the on-ground flag. Otherwise it rests where
    // the drop left it.
    int dropped = g_engine.DropToFloor(Slot());
    if (dropped == -1) {
      UTIL_SetOrigin(m_pVars, old);  // stuck in solid
    } else if (dropped == 0) {
      place.z = (bone - old).Length2D() > kBoneNearOrigin ? bone.z : old.z;
      UTIL_SetOrigin(m_pVars, place);
      m_pVars->flags &= ~FL_ONGROUND;
    }
    UTIL_SetOrigin(m_pVars, m_pVars->origin);
    m_pVars->effects |= kEffectNoInterpolation;
  }
  // Makes the current activity differ from the ideal one, so the driver sets the animation again
  // after the scripted one.
  m_Activity = ACT_RESET;

  m_pVars->enemy = nullptr;
  if (m_pVars->health > 0) {
    m_IdealMonsterState = MONSTERSTATE_IDLE;
  } else {
    m_IdealMonsterState = MONSTERSTATE_DEAD;
    // A monster whose health ran out during the script now dies in the usual way, through the dead
    // state.
    SetConditions(COND_DAMAGED);
    // The dying mark is set only while FireAITrigger runs, so that the trigger sees a death, and
    // is then taken back because the death itself is still to come.
    m_pVars->deadflag = DEAD_DYING;
    FireAITrigger();
    m_pVars->deadflag = DEAD_NO;
  }
  m_pVars->spawnflags &= ~SF_MONSTER_WAIT_FOR_SCRIPT;
  return true;
}

// The way out when a script cannot go on. A dying monster only gets the dead ideal state and keeps
// its link to the sequence.
void CBaseMonster::LeaveScript() {
  if (m_pVars->deadflag == DEAD_DYING) {
    m_IdealMonsterState = MONSTERSTATE_DEAD;
    return;
  }
  if (CCineMonster* cine = Cine()) {
    cine->CancelScript();
  } else {
    EndScript();  // the sequence is gone: nothing else would hand the monster back
  }
}

// The scripted sentence.

namespace {

// Indexed by the attenuation code, 0 to 3. Smaller factors carry farther, and the last one does
// not fade with distance.
constexpr float kAttenuations[] = {2.0f, 1.25f, 0.8f, 0.0f};
constexpr float kPlayerListenerRadius = 4096;
constexpr int SF_SENTENCE_ONCE = 0x1;
constexpr int SF_SENTENCE_FOLLOWERS = 0x2;
constexpr int SF_SENTENCE_INTERRUPT = 0x4;
constexpr int SF_SENTENCE_SILENCE_FRIENDS = 0x8;

}  // namespace

void CScriptedSentence::KeyValue(KeyValueRecord& key) {
  if (std::strcmp(key.key, "attenuation") == 0) {
    // The code waits in "impulse" until spawn turns it into a factor.
    m_pVars->impulse = ParseSaturatingInt(key.value);
    key.handled = 1;
    return;
  }
  if (std::strcmp(key.key, "volume") == 0) {
    // The key counts in tenths: 5 gives 0.5, 10 gives 1, and 15 is held at 1.
    m_flVolume = std::clamp(UTIL_ParseFloat(key.value) * 0.1f, 0.0f, 1.0f);
    key.handled = 1;
    return;
  }
  if (TakeExactKey(key, "sentence", m_iszSentence) || TakeExactKey(key, "entity", m_iszEntity) ||
      TakeExactKey(key, "duration", m_flDuration) || TakeExactKey(key, "radius", m_flRadius) ||
      TakeExactKey(key, "refire", m_flRepeat) || TakeExactKey(key, "listener", m_iszListener)) {
    return;
  }
  CBaseToggle::KeyValue(key);
}

// An unnamed sentence starts looking for a speaker by itself after one second; a named one waits
// for Use.
void CScriptedSentence::Spawn() {
  m_pVars->solid = SOLID_NOT;
  m_active = 1;
  if (!m_pVars->targetname) {
    SetThink<&CScriptedSentence::FindThink>();
    m_pVars->nextthink = g_globals->time + 1;
  }
  int code = m_pVars->impulse;
  // A code outside 0 to 3 gets 2.0, the same as code 0.
  m_flAttenuation = code >= 0 && code <= 3 ? kAttenuations[code] : 2.0f;
  m_pVars->impulse = 0;
  // A volume that is missing or zero means full volume, so a sentence cannot be set to silent this
  // way.
  if (m_flVolume <= 0) m_flVolume = 1;
}

void CScriptedSentence::Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  // Triggers are ignored during the pause after a sentence.
  if (!m_active) return;
  SetThink<&CScriptedSentence::FindThink>();
  m_pVars->nextthink = g_globals->time;
}

void CScriptedSentence::FindThink() {
  if (CBaseMonster* speaker = FindSpeaker()) {
    StartSentence(speaker);
    if (HasSpawnFlag(SF_SENTENCE_ONCE)) UTIL_MarkForRemoval(this);
    SetThink<&CScriptedSentence::DelayThink>();
    // The pause covers the sentence and the refire time: 4 seconds of speech with a refire of 3
    // give 7.
    m_pVars->nextthink = g_globals->time + m_flDuration + m_flRepeat;
    m_active = 0;
  } else {
    // The extra half second keeps the search from running every frame when the refire time is 0.
    m_pVars->nextthink = g_globals->time + m_flRepeat + 0.5f;
  }
}

// Ends the pause. An unnamed sentence searches again 0.1 seconds later and so repeats; a named one
// stays quiet until the next Use.
void CScriptedSentence::DelayThink() {
  m_active = 1;
  if (!m_pVars->targetname) m_pVars->nextthink = g_globals->time + 0.1f;
  SetThink<&CScriptedSentence::FindThink>();
}

bool CScriptedSentence::AcceptableSpeaker(CBaseMonster* monster) {
  if (!monster) return false;
  // With this flag, only monsters whose current target is the player may speak.
  if (HasSpawnFlag(SF_SENTENCE_FOLLOWERS)) {
    CBaseEntity* leader = monster->m_hTargetEnt.Get();
    if (!leader || std::strcmp(leader->ClassName(), "player") != 0) return false;
  }
  return monster->CanPlaySentence(HasSpawnFlag(SF_SENTENCE_INTERRUPT));
}

// Takes the first acceptable monster of the wanted name at any distance, then tries the text as a
// class name within the radius.
CBaseMonster* CScriptedSentence::FindSpeaker() {
  const char* wanted = Text(m_iszEntity);
  for (CBaseEntity* e = UTIL_NextEntityByName(nullptr, wanted); e;
       e = UTIL_NextEntityByName(e, wanted)) {
    CBaseMonster* monster = e->GetMonsterPointer();
    if (monster && AcceptableSpeaker(monster)) return monster;
  }
  for (CBaseEntity* e = UTIL_NextEntityInRadius(nullptr, m_pVars->origin, m_flRadius); e;
       e = UTIL_NextEntityInRadius(e, m_pVars->origin, m_flRadius)) {
    if (std::strcmp(e->ClassName(), wanted) != 0 || !(e->m_pVars->flags & FL_MONSTER)) continue;
    CBaseMonster* monster = e->GetMonsterPointer();
    if (AcceptableSpeaker(monster)) return monster;
  }
  return nullptr;
}

bool CScriptedSentence::StartSentence(CBaseMonster* speaker) {
  if (!speaker) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Not Playing sentence %s\n", Text(m_iszSentence));
    return false;
  }
  CBaseEntity* listener = nullptr;
  if (m_iszListener) {
    const char* name = Text(m_iszListener);
    // A listener called "player" is looked for within 4096 units of the speaker, any other within
    // the entity's own radius.
    float radius = std::strcmp(name, "player") == 0 ? kPlayerListenerRadius : m_flRadius;
    listener = UTIL_FindEntityByNameOrNearest(name, speaker->m_pVars->origin, radius);
  }
  speaker->PlayScriptedSentence(Text(m_iszSentence), m_flDuration, m_flVolume, m_flAttenuation,
                                !HasSpawnFlag(SF_SENTENCE_SILENCE_FRIENDS), listener);
  g_engine.ConsoleMessage(kConsoleDeveloper, "Playing sentence %s (%.1f)\n", Text(m_iszSentence),
                          double(m_flDuration));
  UseTargets(nullptr, USE_TYPE_TOGGLE, 0);
  return true;
}

// A static model with monster properties that scripts can move.
class CFurniture : public CBaseMonster {
 public:
  void Spawn() override {
    Precache();
    // The engine accepts only a precached model in SetModel, so this has to come first.
    g_engine.PrecacheModel(Text(m_pVars->model));
    g_engine.SetModel(Slot(), Text(m_pVars->model));
    m_pVars->movetype = MOVETYPE_NONE;
    m_pVars->solid = SOLID_BBOX;
    // So much health that ordinary damage hardly matters, though the object can still be hit.
    m_pVars->health = 80000;
    m_pVars->takedamage = DAMAGE_AIM;
    m_pVars->effects = 0;
    m_pVars->yaw_speed = 0;
    m_pVars->sequence = 0;
    m_pVars->frame = 0;
    ReloadSequenceInfo();
    MonsterInit();
  }
  int RelationshipClass() override { return CLASS_NONE; }
  // Stays with its level.
  int Capabilities() override { return 0; }
};

// The factories tie map class names to classes. DelayStart and CancelScript compare against
// "scripted_sequence" as text, so a change of that name here must be made there too.
EXPORT_THINK(CCineMonster, CineThink)
EXPORT_THINK(CScriptedSentence, FindThink)
EXPORT_THINK(CScriptedSentence, DelayThink)
ENTITY_FACTORY(scripted_sequence, CCineMonster)
ENTITY_FACTORY(aiscripted_sequence, CCineAI)
ENTITY_FACTORY(scripted_sentence, CScriptedSentence)
ENTITY_FACTORY(monster_furniture, CFurniture)
