// Stand-ins for the framework pieces that monsters need before the framework lands them:
// CBaseAnimating, CBaseToggle, the utility calls, sound emission and sentences. Everything
// here is replaced by the framework's own headers when they exist.
#pragma once

#include "engine/engine.h"
#include "engine/records.h"
#include "entity/base_delay.h"
#include "entity/base_entity.h"
#include "entity/util.h"

// Declares the animation and toggle bases that monsters derive from, with the utility and sound
// calls they use. An AnimationEvent carries one event from the model to HandleAnimEvent, with
// options pointing at text it does not own. CBaseAnimating keeps the playback state that its
// methods share: ReloadSequenceInfo fills it for the current sequence, and the frame and event
// methods then read and update it. CBaseToggle adds storage for moving entities on top of that.
struct AnimationEvent {
  int event = 0;
  const char* options = nullptr;
};

class CBaseAnimating : public CBaseDelay {
 public:
  // Called by DispatchAnimEvents once per event due. The default ignores it, and an override must
  // not keep the pointer after returning.
  virtual void HandleAnimEvent(AnimationEvent* /*event*/) {}

  float AdvanceFrame(float interval = 0);
  void DispatchAnimEvents(float interval);
  int SequenceForActivity(int activity);
  int HeaviestSequenceForActivity(int activity);
  int SequenceByName(const char* name);
  void ReloadSequenceInfo();
  float SetControllerValue(int controller, float value);
  void ZeroControllers();
  void SizeToSequence();
  void BonePosition(int bone, Vec3& origin, Vec3& angles);

  // In 256ths of the sequence per second, before m_pVars->framerate scales it.
  float m_flFrameRate = 0;
  // In units per second, taken from the sequence's own movement. CBaseMonster uses it for step
  // length, for arrival and for judging how near a blocker is.
  float m_flGroundSpeed = 0;
  // The game time up to which events have been looked for; the next search starts here.
  float m_flLastEventCheck = 0;
  // Written by both AdvanceFrame and DispatchAnimEvents. The latter sets it ahead of time, when
  // the end falls within the next 0.1 seconds.
  int m_fSequenceFinished = 0;
  int m_fSequenceLoops = 0;

  // The event check is a point on the game clock and is listed as a time, while the two rates are
  // plain values.
  SAVE_TABLE(CBaseAnimating, CBaseDelay, FIELD(m_flFrameRate), FIELD(m_flGroundSpeed),
             TIME_FIELD(m_flLastEventCheck), BOOL_FIELD(m_fSequenceFinished),
             BOOL_FIELD(m_fSequenceLoops));
};

bool GetEyePosition(void* model, Vec3& out);
void PrecacheSequenceSounds(void* model, const char* sequence);

// Holds positions, angles and timing for derived classes to work with. By itself it only reads
// four keys and answers two queries.
class CBaseToggle : public CBaseAnimating {
 public:
  void KeyValue(KeyValueRecord& key) override;
  int GetToggleState() override { return m_toggle_state; }
  float GetDelay() override { return m_flWait; }

  int m_toggle_state = 0;
  float m_flActivateFinished = 0;
  // Set by the "distance" key.
  float m_flMoveDistance = 0;
  // Set by the "wait" key and returned by GetDelay.
  float m_flWait = 0;
  float m_flLip = 0;
  float m_flTWidth = 0;
  float m_flTLength = 0;
  Vec3 m_vecPosition1;
  Vec3 m_vecPosition2;
  Vec3 m_vecAngle1;
  Vec3 m_vecAngle2;
  int m_cTriggersLeft = 0;
  float m_flHeight = 0;
  EntityHandle m_hActivator;
  ThinkFn m_pfnCallWhenMoveDone = nullptr;
  Vec3 m_vecFinalDest;
  Vec3 m_vecFinalAngle;
  int m_bitsDamageInflict = 0;
  StringHandle m_sMaster;

  // Locations are listed as positions, while angles are plain fields because they do not depend on
  // where the entity stands.
  SAVE_TABLE(CBaseToggle, CBaseAnimating, FIELD(m_toggle_state), TIME_FIELD(m_flActivateFinished),
             FIELD(m_flMoveDistance), FIELD(m_flWait), FIELD(m_flLip), FIELD(m_flTWidth),
             FIELD(m_flTLength), POSITION_FIELD(m_vecPosition1), POSITION_FIELD(m_vecPosition2),
             FIELD(m_vecAngle1), FIELD(m_vecAngle2), FIELD(m_cTriggersLeft), FIELD(m_flHeight),
             FIELD(m_hActivator), FIELD(m_pfnCallWhenMoveDone), POSITION_FIELD(m_vecFinalDest),
             FIELD(m_vecFinalAngle), FIELD(m_sMaster), FIELD(m_bitsDamageInflict));
};

// Utility calls.
void UTIL_ComputeBasisVectors(Vec3 angles);
void UTIL_MakeVectorsPitchFlipped(Vec3 angles);
float UTIL_WrapAngle360(float angle);
// The result is what must be added to source to face destination, so its sign gives the direction
// of the turn.
float UTIL_AngleDelta(float destination, float source);
float UTIL_YawOfVector(Vec3 direction);
void UTIL_TraceLine(Vec3 start, Vec3 end, int monsters_mode, EntitySlot* ignore,
                    TraceResult* out);
void UTIL_TraceLineGlass(Vec3 start, Vec3 end, int monsters_mode, int ignore_glass,
                         EntitySlot* ignore, TraceResult* out);
void UTIL_TraceHull(Vec3 start, Vec3 end, int monsters_mode, int hull, EntitySlot* ignore,
                    TraceResult* out);
void UTIL_StepTowardGoal(EntitySlot* slot, Vec3 goal, float distance, int mode);
int UTIL_ContentsAt(Vec3 point);
// The three UTIL_NextEntity calls are used in a loop: pass null first, then the previous result,
// until null comes back.
CBaseEntity* UTIL_NextEntityInRadius(CBaseEntity* after, Vec3 centre, float radius);
CBaseEntity* UTIL_NextEntityByName(CBaseEntity* after, const char* name);
CBaseEntity* UTIL_NextEntityByClass(CBaseEntity* after, const char* class_name);
CBaseEntity* UTIL_FindEntityByNameOrNearest(const char* name, Vec3 point, float radius);
CBaseEntity* UTIL_PlayerInSlot(int index);
// Returns how many entries of list were filled. A flag_mask of 0 accepts every entity; otherwise
// one shared flag is enough.
int UTIL_CollectEntitiesInBox(CBaseEntity** list, int maximum, Vec3 mins, Vec3 maxs,
                              int flag_mask);
void UTIL_BloodDecalAtTraceEnd(TraceResult* trace, int colour);
void UTIL_DecalAtTraceEnd(TraceResult* trace, int decal);
void UTIL_BubbleLine(Vec3 from, Vec3 to, int count);
// The language setting read when the world precaches; 1 is the low-violence mode.
int UTIL_LanguageSetting();

// Values for monsters_mode in the trace calls.
constexpr int kIgnoreMonsters = 1;
constexpr int kDontIgnoreMonsters = 0;
constexpr int kIgnoreGlass = 1;
// A hull number for UTIL_TraceHull, which passes it to the engine unchanged.
constexpr int kHullHead = 3;

// Sound emission and sentences.
void EmitEntitySound(CBaseEntity* entity, int channel, const char* sample, float volume,
                     float attenuation, int flags, int pitch);
int PlayRandomGroupSentence(CBaseEntity* entity, const char* group, float volume,
                            float attenuation, int flags, int pitch);
float PlayTextureHitSound(TraceResult* trace, Vec3 start, Vec3 end, int bullet_type);
