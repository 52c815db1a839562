// CBaseAnimating: the base of every entity with a studio model. It advances the animation frame
// (0 to 256 over a sequence, whatever its number of frames), turns activities into sequences,
// runs the animation events of the model's sequences, and sets bone controllers, blenders and
// body groups.
#pragma once

#include "entity/base_delay.h"
#include "entity/studio_model.h"

// One animation event of the current sequence, as the entity's handler receives it.
struct AnimationEvent {
  int event = 0;
  char options[studio::kEventOptionsSize + 1] = {};  // the model's text, always terminated
};

class CBaseAnimating : public CBaseDelay {
 public:
  virtual void HandleAnimEvent(AnimationEvent* /*event*/) {}

  // Advances frame by the interval (0: the time since animtime); returns the interval used.
  float AdvanceFrame(float interval = 0);
  // Hands the events of the next tenth of a second to HandleAnimEvent.
  void DispatchAnimEvents(float interval = 0.1f);
  int SequenceForActivity(int activity);
  int HeaviestSequenceForActivity(int activity);
  int SequenceByName(const char* name);
  void ReloadSequenceInfo();
  int CurrentSequenceFlags();
  float SetControllerValue(int controller, float value);
  void ZeroControllers();
  float SetBlendValue(int blender, float value);
  void SetBodyGroupValue(int group, int value);
  int BodyGroupValue(int group);
  // The next sequence on the way from one sequence to the goal through the model's transition
  // graph; direction (in and out) says whether it plays forward (1) or backward (-1).
  int NextTransitionSequence(int end_sequence, int goal_sequence, int* direction);
  bool SequenceBox(int sequence, Vec3& mins, Vec3& maxs);
  void SizeToSequence();
  void BonePosition(int bone, Vec3& origin, Vec3& angles);
  void AttachmentPosition(int attachment, Vec3& origin, Vec3& angles);

  studio::Model ModelData() const;

  float m_flFrameRate = 0;    // frames of the 0..256 scale per second of the current sequence
  float m_flGroundSpeed = 0;  // units per second that the sequence moves the entity
  float m_flLastEventCheck = 0;
  int m_fSequenceFinished = 0;
  int m_fSequenceLoops = 0;

  SAVE_TABLE(CBaseAnimating, CBaseDelay, FIELD(m_flFrameRate), FIELD(m_flGroundSpeed),
             TIME_FIELD(m_flLastEventCheck), BOOL_FIELD(m_fSequenceFinished),
             BOOL_FIELD(m_fSequenceLoops));
};

// The next event of the current sequence between two points of the frame scale, from index on;
// the index to go on from, 0 when there is none. Client events (5000 and above) are skipped.
int GetAnimationEvent(studio::Model model, const EntityVars* vars, AnimationEvent* event,
                      float start, float end, int index);
// Frames per second of the 0..256 scale and ground speed of the current sequence; 0 and 0 for
// none.
void SequenceRates(studio::Model model, const EntityVars* vars, float* frame_rate,
                   float* ground_speed);
void GetEyePosition(studio::Model model, Vec3* out);
// Precaches the sounds that the sequence's sound events name.
void PrecacheSequenceSounds(studio::Model model, const char* sequence_name);
