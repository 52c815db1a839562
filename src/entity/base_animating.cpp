/*
 * Plays a model's sequences on an entity: it advances the frame, fires the events in its path, and
 * picks sequences by activity, name or transition graph. The playing state lives in the entity
 * variables, next to a frame rate and loop flag cached from the model. ReloadSequenceInfo
 * refreshes that cache, so it has to run after the sequence changes and before AdvanceFrame or
 * DispatchAnimEvents. Those two share one clock: AdvanceFrame moves frame and animtime together,
 * and DispatchAnimEvents measures its window from that pair.
 */
#include "entity/base_animating.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "entity/saturating_int.h"
#include "entity/text_compare.h"
#include "entity/util.h"

namespace {

constexpr float kFrameScale = 256;       // frame runs from 0 to 256 over any sequence
constexpr float kEventLookahead = 0.1f;  // seconds of events dispatched at a time
constexpr int kControllerCount = 4;
constexpr int kBlenderCount = 2;
// PrecacheSequenceSounds reads the options of these two event numbers as a sound name and skips
// other events.
constexpr int kSoundEvent = 1004;
constexpr int kSoundVoiceEvent = 1008;
constexpr float kBoxUnset = 9999;

// The setting (0 to 255) of a controller or blender for a value within start..end, and the value
// that setting stands for.
float StoreSetting(std::uint8_t& setting_byte, float value, float start, float end) {
  // Callers rule out end == start before this division. Over 0..100 a value of 20 stores 51 and
  // returns 20; 150 would give 382, is clamped to 255 and returns 100.
  int setting = SaturatingInt(255 * (value - start) / (end - start));
  setting = std::clamp(setting, 0, 255);
  setting_byte = std::uint8_t(setting);
  return start + (end - start) * float(setting) / 255;
}

// Brings a rotation within 180 degrees of the middle of the range.
float NearMiddle(float value, float start, float end) {
  // Corrects by a single turn at most. For a range of -90..90 the middle is 0, so 350 becomes -10,
  // while 800 only comes down to 440 and is left to the clamp in StoreSetting.
  float middle = (start + end) / 2;
  if (value > middle + 180) value -= 360;
  if (value < middle - 180) value += 360;
  return value;
}

bool LabelEquals(const char* label, const char* name) {
  // A label may fill its whole field with no terminator, so it is compared from a copy with one
  // extra zero byte.
  char terminated[studio::kLabelSize + 1] = {};
  std::memcpy(terminated, label, studio::kLabelSize);
  return EqualsIgnoringCase(terminated, name);
}

}  // namespace

studio::Model CBaseAnimating::ModelData() const {
  return studio::Model(g_engine.GetModelData(Slot()));
}

float CBaseAnimating::AdvanceFrame(float interval) {
  EntityVars& vars = *m_pVars;
  // An interval of 0 asks for the time since animtime. A gap of a millisecond or less moves only
  // the clock and leaves the frame alone.
  if (interval == 0) {
    interval = g_globals->time - vars.animtime;
    if (interval <= 0.001f) {
      vars.animtime = g_globals->time;
      return 0;
    }
  }
  // An animtime of 0 means there is no earlier moment to measure from, so this call only starts
  // the clock.
  if (vars.animtime == 0) interval = 0;

  vars.frame += interval * vars.framerate * m_flFrameRate;
  vars.animtime = g_globals->time;
  if (vars.frame < 0 || vars.frame >= kFrameScale) {
    // A looping sequence running backwards keeps its negative frame.
    if (m_fSequenceLoops) {
      // trunc rounds toward zero: 300 becomes 44 and -300 becomes -44, while -10 stays as it is.
      vars.frame -= kFrameScale * std::trunc(vars.frame / kFrameScale);
    } else {
      // A sequence that does not loop is held at 0 or 255, inside the range, so it does not read
      // as past the end.
      vars.frame = vars.frame < 0 ? 0 : kFrameScale - 1;
    }
    // Set for looping sequences too, where it marks a completed pass.
    m_fSequenceFinished = 1;
  }
  return interval;
}

void CBaseAnimating::DispatchAnimEvents(float /*interval*/) {
  studio::Model model = ModelData();
  if (!model) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Gibbed monster is thinking!\n");
    return;
  }
  EntityVars& vars = *m_pVars;
  float speed = vars.framerate * m_flFrameRate;
  // Projects the frame back or forward to the last check, so that windows join without gaps or
  // repeats. At 256 frame units a second, frame 100 and animtime 10, the window ends at 125.6 and
  // the check time becomes 10.1; at animtime 10.1 the frame is 125.6 and the next window starts
  // there.
  float start = vars.frame + (m_flLastEventCheck - vars.animtime) * speed;
  float end = vars.frame + speed * kEventLookahead;
  m_flLastEventCheck = vars.animtime + kEventLookahead;

  // Replaces whatever AdvanceFrame set: the flag now tells whether the end falls within the
  // lookahead, so it can rise before the frame gets there.
  m_fSequenceFinished = 0;
  if (end >= kFrameScale || end <= 0) m_fSequenceFinished = 1;

  AnimationEvent event;
  int index = 0;
  // The returned index is where the next search resumes, and 0 ends the loop.
  while ((index = GetAnimationEvent(model, m_pVars, &event, start, end, index)) != 0) {
    HandleAnimEvent(&event);
  }
}

// Picks at random in proportion to weight, in one pass. A missing model gives 0, but a model
// without the activity gives -1.
int CBaseAnimating::SequenceForActivity(int activity) {
  studio::Model model = ModelData();
  if (!model) return 0;
  int chosen = -1;
  int weight_sum = 0;
  for (int i = 0; i < model.SequenceCount(); ++i) {
    studio::Sequence sequence = model.SequenceAt(i);
    if (sequence.Activity() != activity) continue;
    weight_sum += sequence.ActivityWeight();
    // Each match replaces the earlier choice with probability weight / sum so far. With weights 1
    // and 3, the first is taken at once and the second replaces it on 3 of 4 draws, leaving 1/4
    // and 3/4. The zero test keeps the upper bound from becoming -1; while the sum is 0 the latest
    // match wins.
    if (weight_sum == 0 || g_engine.RandomInt(0, weight_sum - 1) < sequence.ActivityWeight()) {
      chosen = i;
    }
  }
  return chosen;
}

int CBaseAnimating::HeaviestSequenceForActivity(int activity) {
  studio::Model model = ModelData();
  if (!model) return -1;
  int chosen = -1;
  int heaviest = 0;
  for (int i = 0; i < model.SequenceCount(); ++i) {
    studio::Sequence sequence = model.SequenceAt(i);
    if (sequence.Activity() != activity) continue;
    // Testing chosen first lets a sequence of weight 0 be picked; on equal weights the earlier one
    // stays.
    if (chosen < 0 || sequence.ActivityWeight() > heaviest) {
      chosen = i;
      heaviest = sequence.ActivityWeight();
    }
  }
  return chosen;
}

int CBaseAnimating::SequenceByName(const char* name) {
  studio::Model model = ModelData();
  if (!model || !name) return -1;
  for (int i = 0; i < model.SequenceCount(); ++i) {
    if (LabelEquals(model.SequenceAt(i).Label(), name)) return i;
  }
  return -1;
}

// Leaves frame untouched, so a caller that wants the new sequence from its beginning sets frame
// itself.
void CBaseAnimating::ReloadSequenceInfo() {
  studio::Model model = ModelData();
  SequenceRates(model, m_pVars, &m_flFrameRate, &m_flGroundSpeed);
  m_fSequenceLoops = (CurrentSequenceFlags() & studio::kSequenceLooping) != 0;
  m_pVars->animtime = g_globals->time;
  m_pVars->framerate = 1.0f;
  m_fSequenceFinished = 0;
  // Equal to animtime, so the first event window starts exactly at the current frame.
  m_flLastEventCheck = g_globals->time;
}

int CBaseAnimating::CurrentSequenceFlags() {
  studio::Model model = ModelData();
  if (!model.ValidSequence(m_pVars->sequence)) return 0;
  return model.SequenceAt(m_pVars->sequence).Flags();
}

// Returns the value the stored byte really stands for, which may differ from the request through
// rounding and clamping. When nothing is stored, the request comes back unchanged.
float CBaseAnimating::SetControllerValue(int controller, float value) {
  studio::Model model = ModelData();
  if (!model) return value;
  int found = -1;
  for (int i = 0; i < model.BoneControllerCount(); ++i) {
    if (model.BoneControllerAt(i).index == controller) {
      found = i;
      break;
    }
  }
  if (found < 0) return value;
  studio::BoneController bone = model.BoneControllerAt(found);
  // A controller outside the entity's four bytes, or without a range, sets nothing.
  if (bone.index < 0 || bone.index >= kControllerCount || bone.end == bone.start) return value;

  if (bone.type & studio::kRotationTypes) {
    if (bone.end < bone.start) value = -value;
    // A range of about a full turn accepts any heading, so the value is wrapped instead of
    // centred: 400 becomes 40, -30 becomes 330 and -400 becomes 320.
    if (bone.end > bone.start + 359) {
      if (value > 360) {
        value -= 360 * std::trunc(value / 360);
      } else if (value < 0) {
        value += 360 * std::trunc(-value / 360 + 1);
      }
    } else {
      value = NearMiddle(value, bone.start, bone.end);
    }
  }
  return StoreSetting(m_pVars->controller[bone.index], value, bone.start, bone.end);
}

void CBaseAnimating::ZeroControllers() {
  // Stores the byte that stands for the value 0, which need not be byte 0: over -100..155 it is
  // 100. Controllers the model lacks keep their bytes.
  for (int i = 0; i < kControllerCount; ++i) SetControllerValue(i, 0);
}

float CBaseAnimating::SetBlendValue(int blender, float value) {
  studio::Model model = ModelData();
  if (!model.ValidSequence(m_pVars->sequence) || blender < 0 || blender >= kBlenderCount) {
    return value;
  }
  studio::Sequence sequence = model.SequenceAt(m_pVars->sequence);
  int type = sequence.BlendType(blender);
  float start = sequence.BlendStart(blender);
  float end = sequence.BlendEnd(blender);
  if (type == 0 || end == start) return value;

  if (type & studio::kRotationTypes) {
    if (end < start) value = -value;
    // Wider ranges get no wrapping here, unlike in SetControllerValue; the value is just clamped.
    if (!(end > start + 359)) value = NearMiddle(value, start, end);
  }
  return StoreSetting(m_pVars->blending[blender], value, start, end);
}

void CBaseAnimating::SetBodyGroupValue(int group, int value) {
  studio::Model model = ModelData();
  if (!model || group < 0 || group >= model.BodyPartCount()) return;
  studio::BodyPart part = model.BodyPartAt(group);
  // A part without models or without a base has nothing to choose.
  if (part.modelCount <= 0 || part.base == 0 || value < 0 || value >= part.modelCount) return;
  int current = BodyGroupValue(group);
  // body packs one choice per part as a digit of weight base, so adding the difference changes
  // this digit alone. With base 2, 3 models and body 5 the choice is 2; choosing 1 makes body 3,
  // and the remainder below the base is still 1.
  m_pVars->body += (value - current) * part.base;
}

int CBaseAnimating::BodyGroupValue(int group) {
  studio::Model model = ModelData();
  if (!model || group < 0 || group >= model.BodyPartCount()) return 0;
  studio::BodyPart part = model.BodyPartAt(group);
  if (part.modelCount <= 1 || part.base == 0) return 0;
  return (m_pVars->body / part.base) % part.modelCount;
}

// Gives one hop toward the goal per call, so a caller asks again after each returned sequence
// until it gets the goal. The returns that skip the graph leave direction as the caller set it.
int CBaseAnimating::NextTransitionSequence(int end_sequence, int goal_sequence, int* direction) {
  // Without a direction the sequence is wanted only when it plays forward.
  if (!direction) {
    int forward = 1;
    int next = NextTransitionSequence(end_sequence, goal_sequence, &forward);
    return forward == 1 ? next : -1;
  }
  studio::Model model = ModelData();
  if (!model.ValidSequence(end_sequence) || !model.ValidSequence(goal_sequence)) {
    return goal_sequence;
  }
  studio::Sequence end = model.SequenceAt(end_sequence);
  int goal_node = model.SequenceAt(goal_sequence).EntryNode();
  // Node 0 means the sequence is not part of the graph, so the goal can start directly.
  if (end.EntryNode() == 0 || goal_node == 0) return goal_sequence;

  // A sequence played backwards finishes at its entry node.
  int start_node = *direction > 0 ? end.ExitNode() : end.EntryNode();
  if (start_node == goal_node) {
    *direction = 1;
    return goal_sequence;
  }
  int width = model.TransitionWidth();
  if (start_node < 1 || start_node > width || goal_node < 1 || goal_node > width) {
    return goal_sequence;
  }
  // The table names the next node on the way, not the last: from 1 to 3 it may answer 2, and the
  // loop then looks for a sequence joining 1 and 2.
  int next_node = model.TransitionNode(start_node, goal_node);
  if (next_node == 0) return goal_sequence;

  for (int i = 0; i < model.SequenceCount(); ++i) {
    studio::Sequence sequence = model.SequenceAt(i);
    if (sequence.EntryNode() == start_node && sequence.ExitNode() == next_node) {
      *direction = 1;
      return i;
    }
    // Non-zero node flags allow reverse play, so a sequence from 2 to 1 also serves the hop from 1
    // to 2. The lowest-numbered match wins, whichever way it runs.
    if (sequence.NodeFlags() && sequence.ExitNode() == start_node &&
        sequence.EntryNode() == next_node) {
      *direction = -1;
      return i;
    }
  }
  g_engine.ConsoleMessage(kConsoleNotice, "error in transition graph");
  return goal_sequence;
}

bool CBaseAnimating::SequenceBox(int sequence, Vec3& mins, Vec3& maxs) {
  studio::Model model = ModelData();
  // On failure mins and maxs are left untouched.
  if (!model.ValidSequence(sequence)) return false;
  mins = model.SequenceAt(sequence).BoxMin();
  maxs = model.SequenceAt(sequence).BoxMax();
  return true;
}

void CBaseAnimating::SizeToSequence() {
  Vec3 box_min;
  Vec3 box_max;
  if (!SequenceBox(m_pVars->sequence, box_min, box_max)) return;

  float yaw = m_pVars->angles.y * (std::numbers::pi_v<float> / 180.0f);
  float c = std::cos(yaw);
  float s = std::sin(yaw);
  Vec3 mins{kBoxUnset, kBoxUnset, kBoxUnset};
  Vec3 maxs{-kBoxUnset, -kBoxUnset, -kBoxUnset};
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of corner choose max or min per axis: corner 5 is max x, min y, max z.
    float x = (corner & 1) ? box_max.x : box_min.x;
    float y = (corner & 2) ? box_max.y : box_min.y;
    float z = (corner & 4) ? box_max.z : box_min.z;
    Vec3 turned{x * c - y * s, x * s + y * c, z};
    for (int axis = 0; axis < 3; ++axis) {
      mins[axis] = std::min(mins[axis], turned[axis]);
      maxs[axis] = std::max(maxs[axis], turned[axis]);
    }
  }
  // Only the footprint follows the turned box: the height is replaced by a slab from 0 to 1. A box
  // of -10..10 by -30..30 at yaw 90 becomes about -30..30 by -10..10.
  mins.z = 0;
  maxs.z = 1;
  UTIL_SetSize(m_pVars, mins, maxs);
}

void CBaseAnimating::BonePosition(int bone, Vec3& origin, Vec3& angles) {
  g_engine.GetBonePosition(Slot(), bone, &origin, &angles);
}

void CBaseAnimating::AttachmentPosition(int attachment, Vec3& origin, Vec3& angles) {
  g_engine.GetAttachment(Slot(), attachment, &origin, &angles);
}

int GetAnimationEvent(studio::Model model, const EntityVars* vars, AnimationEvent* event,
                      float start, float end, int index) {
  if (!model.ValidSequence(vars->sequence) || !event) return 0;
  studio::Sequence sequence = model.SequenceAt(vars->sequence);
  int frames = sequence.FrameCount();
  // A single-frame sequence has no length to scale by, so its window is fixed at 0..1 and an event
  // on frame 0 matches on every check.
  float first = 0;
  float last = 1;
  if (frames > 1) {
    first = float(frames - 1) * start / kFrameScale;
    last = float(frames - 1) * end / kFrameScale;
  }
  // With 31 frames, an end of 272 gives last = 31.875. The wrapped test then accepts frames below
  // 1.875, so events on frames 0 and 1 fire before the loop restarts.
  bool wraps = sequence.Loops() && last >= float(frames - 1);

  for (int i = std::max(index, 0); i < sequence.EventCount(); ++i) {
    const std::uint8_t* record = sequence.Event(i);
    if (studio::Sequence::EventNumber(record) >= studio::kFirstClientEvent) continue;
    auto frame = float(studio::Sequence::EventFrame(record));
    bool inside = frame >= first && frame < last;
    // The part of a looping sequence's window that wrapped past its end.
    bool wrapped = wraps && frame < last - float(frames) + 1;
    if (!inside && !wrapped) continue;
    event->event = studio::Sequence::EventNumber(record);
    std::memcpy(event->options, studio::Sequence::EventOptions(record), studio::kEventOptionsSize);
    event->options[studio::kEventOptionsSize] = 0;
    // One past the match, so a hit on the first event is still distinct from the 0 that means no
    // more.
    return i + 1;
  }
  return 0;
}

void SequenceRates(studio::Model model, const EntityVars* vars, float* frame_rate,
                   float* ground_speed) {
  *frame_rate = 0;
  *ground_speed = 0;
  if (!model.ValidSequence(vars->sequence)) return;
  studio::Sequence sequence = model.SequenceAt(vars->sequence);
  int frames = sequence.FrameCount();
  // Frames span one interval fewer than their count: 31 frames at 30 fps last one second, giving
  // 256 frame units a second, and a movement of 100 units gives a ground speed of 100.
  if (frames > 1) {
    *frame_rate = sequence.Fps() * kFrameScale / float(frames - 1);
    *ground_speed = sequence.LinearMovement().Length() * sequence.Fps() / float(frames - 1);
  } else {
    *frame_rate = kFrameScale;
  }
}

// Without a model the caller's vector keeps its old value, so it should be set beforehand.
void GetEyePosition(studio::Model model, Vec3* out) {
  if (!model) {
    g_engine.ConsoleMessage(kConsoleNotice, "GetEyePosition() Can't get pstudiohdr ptr!\n");
    return;
  }
  *out = model.EyePosition();
}

void PrecacheSequenceSounds(studio::Model model, const char* sequence_name) {
  if (!model || !sequence_name) return;
  int found = -1;
  for (int i = 0; i < model.SequenceCount(); ++i) {
    if (LabelEquals(model.SequenceAt(i).Label(), sequence_name)) {
      found = i;
      break;
    }
  }
  if (found < 0) return;
  studio::Sequence sequence = model.SequenceAt(found);
  char model_name[studio::kNameSize + 1] = {};
  std::memcpy(model_name, model.Name(), studio::kNameSize);
  for (int i = 0; i < sequence.EventCount(); ++i) {
    const std::uint8_t* record = sequence.Event(i);
    int number = studio::Sequence::EventNumber(record);
    if (number >= studio::kFirstClientEvent) continue;
    if (number != kSoundEvent && number != kSoundVoiceEvent) continue;
    char sound[studio::kEventOptionsSize + 1] = {};
    std::memcpy(sound, studio::Sequence::EventOptions(record), studio::kEventOptionsSize);
    if (!sound[0]) {
      g_engine.ConsoleMessage(kConsoleLevelData,
                              "Bad sound event %d in sequence %s :: %s (sound is \"%s\")\n", number,
                              model_name, sequence_name, sound);
    }
    // The local array ends with this pass of the loop, so the engine is handed the text behind the
    // allocated handle instead.
    g_engine.PrecacheSound(Text(AllocString(sound)));
  }
}
