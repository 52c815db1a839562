// What a monster does on its model's animation events and on the map maker's AI triggers, how
// it speaks sentences, and the one-line report of its mind.
#include "entity/base_delay.h"
#include "monsters/base_monster.h"
#include "monsters/scripted.h"
#include "monsters/sound_list.h"
#include "monsters/squad_links.h"

namespace {

// Turns animation events and map triggers into game effects, and holds the monster's speech and
// its console report. HandleAnimEvent switches on the event number and reads the event's options
// as a sound, sentence group or target name. FireAITrigger tests a single condition chosen by the
// map against the condition bits and state of the current think, then fires its target once.
// Speech goes out through PlaySentence, which also serves the scripted variant, and PrintAIState
// only reads the monster's members.
enum AnimationEventNumber : int {
  SCRIPT_EVENT_DEAD = 1000,
  SCRIPT_EVENT_NOINTERRUPT = 1001,
  SCRIPT_EVENT_CANINTERRUPT = 1002,
  SCRIPT_EVENT_FIREEVENT = 1003,
  SCRIPT_EVENT_SOUND = 1004,
  SCRIPT_EVENT_SENTENCE = 1005,
  SCRIPT_EVENT_INAIR = 1006,
  SCRIPT_EVENT_ENDANIMATION = 1007,
  SCRIPT_EVENT_SOUND_VOICE = 1008,
  SCRIPT_EVENT_SENTENCE_RND1 = 1009,
  SCRIPT_EVENT_NOT_DEAD = 1010,
  MONSTER_EVENT_BODYDROP_LIGHT = 2001,
  MONSTER_EVENT_BODYDROP_HEAVY = 2002,
  MONSTER_EVENT_SWISHSOUND = 2010,
};

// KeyValue stores the map's "TriggerCondition" number directly in m_iTriggerCondition, so these
// values must keep matching what maps contain.
enum AITriggerCondition : int {
  AITRIGGER_NONE = 0,
  AITRIGGER_SEEPLAYER_ANGRY_AT_PLAYER = 1,
  AITRIGGER_TAKEDAMAGE = 2,
  AITRIGGER_HALFHEALTH = 3,
  AITRIGGER_DEATH = 4,
  AITRIGGER_SQUADMEMBERDIE = 5,
  AITRIGGER_SQUADLEADERDIE = 6,
  AITRIGGER_HEARWORLD = 7,
  AITRIGGER_HEARPLAYER = 8,
  AITRIGGER_HEARCOMBAT = 9,
  AITRIGGER_SEEPLAYER_UNCONDITIONAL = 10,
  AITRIGGER_SEEPLAYER_NOT_IN_COMBAT = 11,
};

// Indexed by MonsterState, so the order must follow that enum. The last entry is index 7,
// MONSTERSTATE_PLAYDEAD; MONSTERSTATE_DEAD is 8 and has no name here.
constexpr const char* kStateNames[] = {"None", "Idle",  "Combat",   "Alert",
                                       "Hunt", "Prone", "Scripted", "Dead"};

}  // namespace

void CBaseMonster::HandleAnimEvent(AnimationEvent* event) {
  const char* text = event->options;
  switch (event->event) {
    case SCRIPT_EVENT_DEAD:
      // Outside a script the event does nothing, so an ordinary animation cannot kill the monster
      // this way.
      if (m_MonsterState == MONSTERSTATE_SCRIPT) {
        m_pVars->deadflag = DEAD_DYING;
        m_pVars->health = 0;
      }
      break;
    case SCRIPT_EVENT_NOINTERRUPT:
    case SCRIPT_EVENT_CANINTERRUPT:
      // Without a script there is nothing to lock, and the event is dropped. Both events share the
      // call, which gets true only for SCRIPT_EVENT_CANINTERRUPT.
      if (CCineMonster* cine = Cine()) {
        cine->AllowInterrupt(event->event == SCRIPT_EVENT_CANINTERRUPT);
      }
      break;
    case SCRIPT_EVENT_FIREEVENT:
      // The options text is the target name; an empty one fires nothing.
      if (*text) FireNamedTargets(text, this, this, USE_TYPE_TOGGLE, 0);
      break;
    case SCRIPT_EVENT_SOUND:
      EmitEntitySound(this, CHAN_BODY, text, 1, ATTN_IDLE, 0, PITCH_NORM);
      break;
    case SCRIPT_EVENT_SOUND_VOICE:
      EmitEntitySound(this, CHAN_VOICE, text, 1, ATTN_IDLE, 0, PITCH_NORM);
      break;
    case SCRIPT_EVENT_SENTENCE_RND1:
      // A draw of 0 out of 0, 1 and 2 stays silent, so about two in three of these events go on to
      // speak.
      if (g_engine.RandomInt(0, 2) == 0) break;
      [[fallthrough]];
    case SCRIPT_EVENT_SENTENCE:
      PlayRandomGroupSentence(this, text, 1, ATTN_IDLE, 0, PITCH_NORM);
      break;
    case SCRIPT_EVENT_NOT_DEAD:
      // Undoes SCRIPT_EVENT_DEAD, again only inside a script, and restores full health rather than
      // the health held before.
      if (m_MonsterState == MONSTERSTATE_SCRIPT) {
        m_pVars->deadflag = DEAD_NO;
        m_pVars->health = m_pVars->max_health;
      }
      break;
    case MONSTER_EVENT_BODYDROP_LIGHT:
    case MONSTER_EVENT_BODYDROP_HEAVY:
      // A body still in the air makes no thud.
      if (m_pVars->flags & FL_ONGROUND) {
        const char* sample =
            g_engine.RandomInt(0, 1) == 0 ? "common/bodydrop4.wav" : "common/bodydrop3.wav";
        // The heavy drop uses the same samples at a lower pitch.
        int pitch = event->event == MONSTER_EVENT_BODYDROP_HEAVY ? 90 : PITCH_NORM;
        EmitEntitySound(this, CHAN_BODY, sample, 1, ATTN_NORM, 0, pitch);
      }
      break;
    case MONSTER_EVENT_SWISHSOUND:
      EmitEntitySound(this, CHAN_BODY, "zombie/claw_miss2.wav", 1, ATTN_NORM, 0, PITCH_NORM);
      break;
    default:
      g_engine.ConsoleMessage(kConsoleDeveloper, "Unhandled animation event %d for %s\n",
                              event->event, ClassName());
      break;
  }
}

// ThinkAI calls this after the senses have set the condition bits and before it clears the damage
// bits; called later, AITRIGGER_TAKEDAMAGE would miss the hit.
void CBaseMonster::FireAITrigger() {
  bool fire = false;
  switch (m_iTriggerCondition) {
    case AITRIGGER_SEEPLAYER_ANGRY_AT_PLAYER: {
      CBaseEntity* enemy = m_hEnemy.Get();
      // Seeing a player is not enough: the player must be the current enemy and in sight.
      fire = enemy && enemy->IsPlayer() && HasConditions(COND_ENEMY_IN_SIGHT);
      break;
    }
    case AITRIGGER_TAKEDAMAGE:
      fire = HasConditions(kDamageConditions);
      break;
    case AITRIGGER_HALFHEALTH:
      // With a max_health of 50 this holds from 25 downward, but not for a monster that is already
      // dead.
      fire = IsAlive() && m_pVars->health <= m_pVars->max_health / 2;
      break;
    case AITRIGGER_DEATH:
      // Holds for each deadflag other than DEAD_NO, so dying already counts.
      fire = m_pVars->deadflag != DEAD_NO;
      break;
    case AITRIGGER_HEARWORLD:
      // The heard types count only together with COND_HEAR_SOUND; the two cases below follow the
      // same rule.
      fire = HasConditions(COND_HEAR_SOUND) && (m_afHeardSoundTypes & bits_SOUND_WORLD);
      break;
    case AITRIGGER_HEARPLAYER:
      fire = HasConditions(COND_HEAR_SOUND) && (m_afHeardSoundTypes & bits_SOUND_PLAYER);
      break;
    case AITRIGGER_HEARCOMBAT:
      fire = HasConditions(COND_HEAR_SOUND) && (m_afHeardSoundTypes & bits_SOUND_COMBAT);
      break;
    case AITRIGGER_SEEPLAYER_UNCONDITIONAL:
      fire = HasConditions(COND_PLAYER_IN_SIGHT);
      break;
    case AITRIGGER_SEEPLAYER_NOT_IN_COMBAT:
      fire = HasConditions(COND_PLAYER_IN_SIGHT) && m_MonsterState != MONSTERSTATE_COMBAT &&
             m_MonsterState != MONSTERSTATE_PRONE && m_MonsterState != MONSTERSTATE_SCRIPT;
      break;
    default:  // squad deaths never fire here
      break;
  }
  if (!fire) return;
  // Spent before the targets fire, so a target that leads back to this monster does not find the
  // trigger still armed.
  m_iTriggerCondition = AITRIGGER_NONE;
  g_engine.ConsoleMessage(kConsoleDeveloper, "AI Trigger Fire Target\n");
  FireNamedTargets(Text(m_iszTriggerTarget), this, this, USE_TYPE_TOGGLE, 0);
}

// A null or empty name, or a dead monster, gives silence. The duration is not used.
void CBaseMonster::PlaySentence(const char* name, float /*duration*/, float volume,
                                float attenuation) {
  if (!name || !*name || !IsAlive()) return;
  // A leading '!' names one exact sentence; other names are groups from which a random sentence is
  // picked.
  if (name[0] == '!') {
    EmitEntitySound(this, CHAN_VOICE, name, volume, attenuation, 0, PITCH_NORM);
  } else {
    PlayRandomGroupSentence(this, name, volume, attenuation, 0, PITCH_NORM);
  }
}

// Drops the concurrency flag and the listener, and relies on PlaySentence for the checks on the
// name and on life.
void CBaseMonster::PlayScriptedSentence(const char* name, float duration, float volume,
                                        float attenuation, bool /*concurrent*/,
                                        CBaseEntity* /*listener*/) {
  PlaySentence(name, duration, volume, attenuation);
}

void CBaseMonster::StopSentence() {
  // A new sound on the voice channel replaces the one playing there, so the null sample cuts
  // speech short.
  EmitEntitySound(this, CHAN_VOICE, "common/null.wav", 1, ATTN_IDLE, 0, PITCH_NORM);
}

// Pieces the report together from many console messages; the pieces carry their own separators,
// and the line ends only where a newline is printed.
void CBaseMonster::PrintAIState() {
  g_engine.ConsoleMessage(kConsoleNotice, "%s: ", ClassName());
  // Guards the index into kStateNames; a state outside the table is left out of the report.
  if (m_MonsterState >= 0 && m_MonsterState <= MONSTERSTATE_PLAYDEAD) {
    g_engine.ConsoleMessage(kConsoleNotice, "State: %s, ", kStateNames[m_MonsterState]);
  }
  if (const char* activity = ActivityName(m_Activity))
    g_engine.ConsoleMessage(kConsoleNotice, "Activity %s, ", activity);
  if (m_pCurrentSchedule) {
    g_engine.ConsoleMessage(kConsoleNotice, "Schedule %s, ",
                            m_pCurrentSchedule->name ? m_pCurrentSchedule->name : "Unknown");
    // A schedule without a current task prints only its name.
    if (const Task* task = CurrentTask()) {
      g_engine.ConsoleMessage(kConsoleNotice, "Task %d (#%d), ", task->number, m_iScheduleIndex);
    }
  } else {
    g_engine.ConsoleMessage(kConsoleNotice, "%s", "No Schedule, ");
  }
  if (CBaseEntity* enemy = m_hEnemy.Get()) {
    g_engine.ConsoleMessage(kConsoleNotice, "\nEnemy is %s", enemy->ClassName());
  } else {
    g_engine.ConsoleMessage(kConsoleNotice, "%s", "No enemy");
  }
  if (IsMoving()) {
    g_engine.ConsoleMessage(kConsoleNotice, "%s", " Moving ");
    // A pending wait is reported first; the stopped animation is mentioned only when no wait is
    // running.
    if (m_flMoveWaitFinished > g_globals->time) {
      g_engine.ConsoleMessage(kConsoleNotice, ": Stopped for %.2f. ",
                              double(m_flMoveWaitFinished - g_globals->time));
    } else if (m_IdealActivity == StoppedActivity()) {
      g_engine.ConsoleMessage(kConsoleNotice, "%s", ": In stopped anim. ");
    }
  }
  if (CSquadMonster* squad = GetSquadMonsterPointer()) {
    // The optional "not " comes before fixed text, so a monster outside a squad reads "not In
    // Squad, not Leader."
    if (!SquadReportInSquad(squad)) g_engine.ConsoleMessage(kConsoleNotice, "%s", "not ");
    g_engine.ConsoleMessage(kConsoleNotice, "%s", "In Squad, ");
    if (!SquadReportIsLeader(squad)) g_engine.ConsoleMessage(kConsoleNotice, "%s", "not ");
    g_engine.ConsoleMessage(kConsoleNotice, "%s", "Leader.");
  }
  g_engine.ConsoleMessage(kConsoleNotice, "%s", "\n");
  g_engine.ConsoleMessage(kConsoleNotice, "Yaw speed:%3.1f,Health: %3.1f\n",
                          double(m_pVars->yaw_speed), double(m_pVars->health));
  if (HasSpawnFlag(SF_MONSTER_PRISONER))
    g_engine.ConsoleMessage(kConsoleNotice, "%s", " PRISONER! ");
  if (HasSpawnFlag(SF_MONSTER_PREDISASTER))
    g_engine.ConsoleMessage(kConsoleNotice, "%s", " Pre-Disaster! ");
  g_engine.ConsoleMessage(kConsoleNotice, "%s", "\n");
}
