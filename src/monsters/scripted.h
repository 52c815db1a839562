// Scripted sequences: map entities that take a monster over, bring it to a mark, play an idle
// and an action animation and hand it back to its AI. Two classes share the save block
// "CCineMonster": scripted_sequence and the more forceful aiscripted_sequence.
#pragma once

#include "monsters/base_monster.h"

// Move modes of a sequence (m_fMoveTo).
constexpr int kMoveToNone = 0;
constexpr int kMoveToWalk = 1;
constexpr int kMoveToRun = 2;
constexpr int kMoveToTeleport = 4;
constexpr int kMoveToFace = 5;

// Spawn flags of a sequence.
constexpr int SF_SCRIPT_REPEATABLE = 0x4;
constexpr int SF_SCRIPT_LEAVECORPSE = 0x8;
constexpr int SF_SCRIPT_NOINTERRUPT = 0x20;
constexpr int SF_SCRIPT_OVERRIDESTATE = 0x40;
constexpr int SF_SCRIPT_NOSCRIPTMOVEMENT = 0x80;

class CCineMonster : public CBaseMonster {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  void Activate() override;
  void Touch(CBaseEntity*) override {}
  void Blocked(CBaseEntity*) override {}
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  int Capabilities() override { return 0; }
  int IgnoreConditions() override;
  int Save(CSave& save) override;
  int Restore(CSaveReader& reader) override;

  virtual void PossessEntity();
  virtual bool StartSequence(CBaseMonster* monster, StringHandle name, bool completion_allowed);
  virtual bool CanOverrideState();
  virtual void FixScriptMonsterSchedule(CBaseMonster* monster);

  void CineThink();
  bool FindMonster();
  void SequenceDone(CBaseMonster* monster);
  void DelayStart(bool add);
  void StepDelay(bool add);  // one more (or one fewer) sequence to wait for
  void AllowInterrupt(bool allow);
  bool CanInterrupt();
  void CancelScript();

  // The monster's side of the wait-for-script task, started and run.
  void StartWaiting(CBaseMonster* monster);
  void RunWaiting(CBaseMonster* monster);

  StringHandle m_iszIdle;
  StringHandle m_iszPlay;
  StringHandle m_iszEntity;
  int m_fMoveTo = kMoveToNone;
  int m_iFinishSchedule = 0;
  float m_flRadius = 0;
  float m_flRepeat = 0;  // read and saved; has no effect
  int m_iDelay = 0;
  float m_startTime = 0;
  int m_saved_movetype = 0;
  int m_saved_solid = 0;
  int m_saved_effects = 0;
  int m_interruptable = 0;

 protected:
  // Whether this is the forceful kind, which the AI state of its monster does not stop.
  virtual bool IsAIScripted() const { return false; }
  // Makes the found monster this sequence's, remembering what the script changes; null when
  // the target is gone.
  CBaseMonster* TakeOver();
  // Puts the monster on the sequence's mark, facing its way, waiting.
  void Teleport(CBaseMonster* monster);

  SAVE_FIELDS(CCineMonster, FIELD(m_iszIdle), FIELD(m_iszPlay), FIELD(m_iszEntity),
              FIELD(m_fMoveTo), FIELD(m_iFinishSchedule), FIELD(m_flRadius), FIELD(m_flRepeat),
              FIELD(m_iDelay), TIME_FIELD(m_startTime), FIELD(m_saved_movetype),
              FIELD(m_saved_solid), FIELD(m_saved_effects), BOOL_FIELD(m_interruptable));
};

class CCineAI : public CCineMonster {
 public:
  void PossessEntity() override;
  bool CanOverrideState() override { return true; }
  void FixScriptMonsterSchedule(CBaseMonster* monster) override;

 protected:
  bool IsAIScripted() const override { return true; }
};

// A map entity that makes a nearby monster speak a sentence, optionally to a listener.
class CScriptedSentence : public CBaseToggle {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  int Capabilities() override { return 0; }

  void FindThink();
  void DelayThink();
  bool AcceptableSpeaker(CBaseMonster* monster);
  CBaseMonster* FindSpeaker();
  bool StartSentence(CBaseMonster* speaker);

  StringHandle m_iszSentence;
  StringHandle m_iszEntity;
  float m_flRadius = 0;
  float m_flDuration = 0;
  float m_flRepeat = 0;
  float m_flAttenuation = 0;
  float m_flVolume = 0;
  int m_active = 0;
  StringHandle m_iszListener;

  SAVE_TABLE(CScriptedSentence, CBaseToggle, FIELD(m_iszSentence), FIELD(m_iszEntity),
             FIELD(m_flRadius), FIELD(m_flDuration), FIELD(m_flRepeat), FIELD(m_flAttenuation),
             FIELD(m_flVolume), BOOL_FIELD(m_active), FIELD(m_iszListener));
};
