// Temporary: the framework pieces that monsters need, until the framework provides them. The
// animation helpers read the studio model layout; sounds go straight to the engine.
#include "monsters/pending_framework.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "entity/text_compare.h"

namespace {

// Drives studio model animation straight from the model's bytes and wraps engine calls for traces,
// entity searches and sounds. Read copies each value out with memcpy, so the address needs no
// alignment, and SequenceView uses it to reach one sequence's fields. ReloadSequenceInfo derives
// the rates from the current sequence, AdvanceFrame moves the frame with them, and
// DispatchAnimEvents passes the events in the coming tenth of a second to HandleAnimEvent. The
// entity searches share ObjectOf, which turns a slot into its object and leaves out the world.
template <typename T>
T Read(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Byte offsets from the start of the model data, except kSequenceSize, which is the length of one
// sequence record.
constexpr int kSequenceCountAt = 164;
constexpr int kSequenceOffsetAt = 168;
constexpr int kSequenceSize = 176;
constexpr int kEyePositionAt = 76;

// A view into the model data that owns nothing and checks nothing; it is valid only as long as
// that data and for an index in range.
struct SequenceView {
  const std::uint8_t* at = nullptr;
  const char* Label() const { return reinterpret_cast<const char*>(at); }
  float Fps() const { return Read<float>(at + 32); }
  int Flags() const { return Read<int>(at + 36); }
  int Activity() const { return Read<int>(at + 40); }
  int Weight() const { return Read<int>(at + 44); }
  int Frames() const { return Read<int>(at + 56); }
  Vec3 Movement() const {
    return {Read<float>(at + 76), Read<float>(at + 80), Read<float>(at + 84)};
  }
  Vec3 Min() const { return {Read<float>(at + 96), Read<float>(at + 100), Read<float>(at + 104)}; }
  Vec3 Max() const {
    return {Read<float>(at + 108), Read<float>(at + 112), Read<float>(at + 116)};
  }
};

// A missing model counts as having no sequences, so loops over it simply do not run.
int SequenceCount(const std::uint8_t* model) {
  return model ? Read<int>(model + kSequenceCountAt) : 0;
}

// Needs a model and an index below SequenceCount. Index 2 lies 352 bytes past the start of the
// table.
SequenceView SequenceAt(const std::uint8_t* model, int index) {
  return {model + Read<int>(model + kSequenceOffsetAt) + index * kSequenceSize};
}

const std::uint8_t* ModelOf(const CBaseEntity* entity) {
  return static_cast<const std::uint8_t*>(g_engine.GetModelData(entity->Slot()));
}

}  // namespace

// Frames run from 0 to 256 over a whole sequence, whatever its real frame count. An interval of 0
// means the time since animtime. The result is the time actually applied, or 0 when too little has
// passed.
float CBaseAnimating::AdvanceFrame(float interval) {
  EntityVars* v = m_pVars;
  if (interval == 0) {
    interval = g_globals->time - v->animtime;
    if (interval <= 0.001f) {
      v->animtime = g_globals->time;
      return 0;
    }
  }
  // An animtime of 0 means there is no earlier update to measure from, so the frame stays put this
  // once.
  if (v->animtime == 0) interval = 0;
  v->frame += interval * v->framerate * m_flFrameRate;
  v->animtime = g_globals->time;
  if (v->frame < 0 || v->frame >= 256) {
    if (m_fSequenceLoops) {
      // A looping frame of 260 becomes 4; without looping it would be held at 255.
      v->frame -= 256 * std::trunc(v->frame / 256);
    } else {
      v->frame = v->frame < 0 ? 0 : 255;
    }
    // Set for looping sequences too, each time they pass the end.
    m_fSequenceFinished = 1;
  }
  return interval;
}

// Looks for events between the last check and 0.1 seconds ahead of animtime. The argument is
// ignored.
void CBaseAnimating::DispatchAnimEvents(float) {
  const std::uint8_t* model = ModelOf(this);
  if (!model) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Gibbed monster is thinking!\n");
    return;
  }
  EntityVars* v = m_pVars;
  // Works back or forward from the present frame to where the previous window ended. When updates
  // come 0.1 seconds apart, that is the present frame itself.
  float start = v->frame + (m_flLastEventCheck - v->animtime) * v->framerate * m_flFrameRate;
  float end = v->frame + v->framerate * m_flFrameRate * 0.1f;
  m_flLastEventCheck = v->animtime + 0.1f;
  m_fSequenceFinished = (end >= 256 || end <= 0) ? 1 : 0;
  if (v->sequence < 0 || v->sequence >= SequenceCount(model)) return;
  SequenceView sequence = SequenceAt(model, v->sequence);
  int frames = sequence.Frames();
  // Converts the 0 to 256 scale to real frames: with 11 frames, 128 becomes 5. A single-frame
  // sequence gets the window 0 to 1, so its event on frame 0 still fires.
  float first = frames > 1 ? (frames - 1) * start / 256 : 0;
  float last = frames > 1 ? (frames - 1) * end / 256 : 1;
  int count = Read<int>(sequence.at + 48);
  const std::uint8_t* events = model + Read<int>(sequence.at + 52);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = events + i * 76;
    int frame = Read<int>(e);
    AnimationEvent event{Read<int>(e + 4), reinterpret_cast<const char*>(e + 12)};
    if (event.event >= 5000) continue;
    // The end is left out, so an event on the border of two windows fires in just one of them.
    bool inside = frame >= first && frame < last;
    // Catches events at the start of a loop that this window runs into. With 11 frames and a last
    // of 11, frame 0 qualifies.
    bool wrapped = m_fSequenceLoops && last >= frames - 1 && frame < last - frames + 1;
    // The event lives only for this call, and its options point into the model data.
    if (inside || wrapped) HandleAnimEvent(&event);
  }
}

// Picks one matching sequence at random by weight in a single pass. With weights 1 and 3, the
// first is chosen, then replaced with a chance of 3 in 4. Returns 0 without a model and -1 when
// nothing matches.
int CBaseAnimating::SequenceForActivity(int activity) {
  const std::uint8_t* model = ModelOf(this);
  if (!model) return 0;
  int chosen = -1;
  int total = 0;
  for (int i = 0; i < SequenceCount(model); ++i) {
    SequenceView s = SequenceAt(model, i);
    if (s.Activity() != activity) continue;
    total += s.Weight();
    // While the total is 0 there is no valid random range, so a sequence of weight 0 is taken
    // directly.
    if (total == 0 || g_engine.RandomInt(0, total - 1) < s.Weight()) chosen = i;
  }
  return chosen;
}

int CBaseAnimating::HeaviestSequenceForActivity(int activity) {
  const std::uint8_t* model = ModelOf(this);
  int chosen = -1;
  int heaviest = 0;
  for (int i = 0; i < SequenceCount(model); ++i) {
    SequenceView s = SequenceAt(model, i);
    // The first match is taken even at weight 0, and a tie keeps the earlier sequence.
    if (s.Activity() == activity && (chosen == -1 || s.Weight() > heaviest)) {
      chosen = i;
      heaviest = s.Weight();
    }
  }
  return chosen;
}

// Returns the first match, or -1 when there is none or no model.
int CBaseAnimating::SequenceByName(const char* name) {
  const std::uint8_t* model = ModelOf(this);
  for (int i = 0; i < SequenceCount(model); ++i) {
    if (EqualsIgnoringCase(SequenceAt(model, i).Label(), name)) return i;
  }
  return -1;
}

// Must run after m_pVars->sequence changes, because the rates, the loop flag and the event window
// all belong to one sequence.
void CBaseAnimating::ReloadSequenceInfo() {
  const std::uint8_t* model = ModelOf(this);
  // Cleared first, so an invalid sequence leaves the monster without animation or ground speed.
  m_flFrameRate = 0;
  m_flGroundSpeed = 0;
  m_fSequenceLoops = 0;
  if (model && m_pVars->sequence >= 0 && m_pVars->sequence < SequenceCount(model)) {
    SequenceView s = SequenceAt(model, m_pVars->sequence);
    if (s.Frames() > 1) {
      // The last frame marks the end, so 31 frames make 30 intervals. At 30 frames per second that
      // is one second: a rate of 256, and a movement of 60 units gives a ground speed of 60.
      m_flFrameRate = s.Fps() * 256 / float(s.Frames() - 1);
      m_flGroundSpeed = s.Movement().Length() * s.Fps() / float(s.Frames() - 1);
    } else {
      // One frame has no interval to divide by, so the sequence is given a length of one second.
      m_flFrameRate = 256;
    }
    m_fSequenceLoops = s.Flags() & 1;
  }
  // Restarting the clock keeps time spent in the previous sequence from being added to this one.
  m_pVars->animtime = g_globals->time;
  m_pVars->framerate = 1;
  m_fSequenceFinished = 0;
  m_flLastEventCheck = g_globals->time;
}

// An angle of 0 is stored as 127 and 180 as 255; angles beyond the range are clamped. The value
// comes back unchanged, even for a controller number outside 0 to 3.
float CBaseAnimating::SetControllerValue(int controller, float value) {
  if (controller >= 0 && controller < 4) {
    // Without the controller table the value is kept as a centred byte of -180..180.
    int setting = int((value + 180) * 255 / 360);
    m_pVars->controller[controller] = std::uint8_t(setting < 0 ? 0 : setting > 255 ? 255 : setting);
  }
  return value;
}

void CBaseAnimating::ZeroControllers() {
  for (int i = 0; i < 4; ++i) SetControllerValue(i, 0);
}

// Takes only the width and depth from the sequence. The height is fixed at 0 to 1, which gives a
// flat box at the origin.
void CBaseAnimating::SizeToSequence() {
  const std::uint8_t* model = ModelOf(this);
  if (!model || m_pVars->sequence < 0 || m_pVars->sequence >= SequenceCount(model)) return;
  SequenceView s = SequenceAt(model, m_pVars->sequence);
  Vec3 mins = s.Min();
  Vec3 maxs = s.Max();
  mins.z = 0;
  maxs.z = 1;
  UTIL_SetSize(m_pVars, mins, maxs);
}

void CBaseAnimating::BonePosition(int bone, Vec3& origin, Vec3& angles) {
  g_engine.GetBonePosition(Slot(), bone, &origin, &angles);
}

// On failure out is left untouched, so the result must be checked before it is used.
bool GetEyePosition(void* model, Vec3& out) {
  if (!model) {
    g_engine.ConsoleMessage(kConsoleNotice, "GetEyePosition() Can't get pstudiohdr ptr!\n");
    return false;
  }
  const auto* at = static_cast<const std::uint8_t*>(model) + kEyePositionAt;
  out = {Read<float>(at), Read<float>(at + 4), Read<float>(at + 8)};
  return true;
}

void PrecacheSequenceSounds(void*, const char*) {}

// A key that matches none of these names goes on to the base class.
void CBaseToggle::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "lip", m_flLip) || TakeKey(key, "wait", m_flWait) ||
      TakeKey(key, "distance", m_flMoveDistance) || TakeKey(key, "master", m_sMaster)) {
    return;
  }
  CBaseDelay::KeyValue(key);
}

void UTIL_ComputeBasisVectors(Vec3 angles) { g_engine.MakeVectors(&angles); }

void UTIL_MakeVectorsPitchFlipped(Vec3 angles) {
  // The angles are a copy, so the caller's pitch is not changed.
  angles.x = -angles.x;
  g_engine.MakeVectors(&angles);
}

float UTIL_WrapAngle360(float a) {
  // Whole turns are removed: 730 becomes 10.
  if (a >= 360) return a - 360 * std::trunc(a / 360);
  if (a < 0) return a + 360 - 360 * std::trunc(-a / 360);
  return a;
}

// Gives the short way round with its sign: from 350 to 10 the raw difference of -340 becomes 20.
// At most one turn is corrected, so both angles should already be within the same 360 degrees.
float UTIL_AngleDelta(float destination, float source) {
  float d = destination - source;
  if (destination > source) {
    if (d >= 180) d -= 360;
  } else if (d <= -180) {
    d += 360;
  }
  return d;
}

float UTIL_YawOfVector(Vec3 direction) { return g_engine.VectorToYaw(&direction); }

void UTIL_TraceLine(Vec3 start, Vec3 end, int monsters_mode, EntitySlot* ignore,
                    TraceResult* out) {
  g_engine.TraceLine(&start, &end, monsters_mode == kIgnoreMonsters ? 1 : 0, ignore, out);
}

void UTIL_TraceLineGlass(Vec3 start, Vec3 end, int monsters_mode, int ignore_glass,
                         EntitySlot* ignore, TraceResult* out) {
  // Both choices travel in one number: the low bit for monsters and 0x100 for glass.
  int options = (ignore_glass ? 0x100 : 0) | (monsters_mode == kIgnoreMonsters ? 1 : 0);
  g_engine.TraceLine(&start, &end, options, ignore, out);
}

void UTIL_TraceHull(Vec3 start, Vec3 end, int monsters_mode, int hull, EntitySlot* ignore,
                    TraceResult* out) {
  g_engine.TraceHull(&start, &end, monsters_mode, hull, ignore, out);
}

void UTIL_StepTowardGoal(EntitySlot* slot, Vec3 goal, float distance, int mode) {
  g_engine.MoveToward(slot, &goal, distance, mode);
}

int UTIL_ContentsAt(Vec3 point) { return g_engine.PointContents(&point); }

namespace {

// Offset 0 is the world's slot, which the searches do not report.
CBaseEntity* ObjectOf(EntitySlot* slot) {
  if (!slot || g_engine.OffsetOfEntity(slot) == 0) return nullptr;
  return CBaseEntity::Instance(slot);
}

// Continues after the given entity, or from the start for null. Slots that have no object are
// passed over.
CBaseEntity* NextByKey(CBaseEntity* after, const char* key, const char* value) {
  EntitySlot* slot = after ? after->Slot() : nullptr;
  while ((slot = g_engine.FindEntityByField(slot, key, value)) != nullptr) {
    // Reaching the world ends the search; carrying on from it would start the search over.
    if (g_engine.OffsetOfEntity(slot) == 0) return nullptr;
    if (CBaseEntity* entity = ObjectOf(slot)) return entity;
  }
  return nullptr;
}

}  // namespace

CBaseEntity* UTIL_NextEntityInRadius(CBaseEntity* after, Vec3 centre, float radius) {
  EntitySlot* slot = after ? after->Slot() : nullptr;
  while ((slot = g_engine.FindEntityInSphere(slot, &centre, radius)) != nullptr) {
    if (CBaseEntity* entity = ObjectOf(slot)) return entity;
  }
  return nullptr;
}

CBaseEntity* UTIL_NextEntityByName(CBaseEntity* after, const char* name) {
  return NextByKey(after, "targetname", name);
}

CBaseEntity* UTIL_NextEntityByClass(CBaseEntity* after, const char* class_name) {
  return NextByKey(after, "classname", class_name);
}

// A matching target name wins at any distance. Only without one is the text taken as a class name,
// and then the nearest entity closer than the radius is returned.
CBaseEntity* UTIL_FindEntityByNameOrNearest(const char* name, Vec3 point, float radius) {
  if (CBaseEntity* named = UTIL_NextEntityByName(nullptr, name)) return named;
  CBaseEntity* nearest = nullptr;
  float best = radius;
  for (CBaseEntity* e = UTIL_NextEntityByClass(nullptr, name); e;
       e = UTIL_NextEntityByClass(e, name)) {
    float distance = (e->m_pVars->origin - point).Length();
    if (distance < best) {
      best = distance;
      nearest = e;
    }
  }
  return nearest;
}

// Clients take slots 1 to max_clients; any other index, or a free slot, gives null.
CBaseEntity* UTIL_PlayerInSlot(int index) {
  if (index < 1 || index > g_globals->max_clients) return nullptr;
  EntitySlot* slot = g_engine.EntityOfIndex(index);
  if (!slot || slot->free) return nullptr;
  return CBaseEntity::Instance(slot);
}

int UTIL_CollectEntitiesInBox(CBaseEntity** list, int maximum, Vec3 mins, Vec3 maxs,
                              int flag_mask) {
  int count = 0;
  // Starts past the world at index 0 and stops once the caller's list is full, so a result equal
  // to maximum may be incomplete.
  for (int i = 1; i < g_globals->max_entities && count < maximum; ++i) {
    EntitySlot* slot = g_engine.EntityOfIndex(i);
    if (!slot || slot->free) continue;
    if (flag_mask && !(slot->vars.flags & flag_mask)) continue;
    const EntityVars& v = slot->vars;
    // Boxes that only touch still count as overlapping, because the comparisons are strict.
    if (mins.x > v.absmax.x || mins.y > v.absmax.y || mins.z > v.absmax.z ||
        maxs.x < v.absmin.x || maxs.y < v.absmin.y || maxs.z < v.absmin.z) {
      continue;
    }
    if (CBaseEntity* entity = CBaseEntity::Instance(slot)) list[count++] = entity;
  }
  return count;
}

void UTIL_BloodDecalAtTraceEnd(TraceResult*, int) {}
void UTIL_DecalAtTraceEnd(TraceResult*, int) {}
void UTIL_BubbleLine(Vec3, Vec3, int) {}
int UTIL_LanguageSetting() { return 0; }

void EmitEntitySound(CBaseEntity* entity, int channel, const char* sample, float volume,
                     float attenuation, int flags, int pitch) {
  g_engine.EmitSound(entity->Slot(), channel, sample, volume, attenuation, flags, pitch);
}

int PlayRandomGroupSentence(CBaseEntity* entity, const char* group, float volume,
                            float attenuation, int flags, int pitch) {
  // Nothing is played for a null or empty group, and -1 tells the caller so.
  if (!group || !*group) return -1;
  g_engine.EmitSound(entity->Slot(), 2, group, volume, attenuation, flags, pitch);
  return 0;
}

float PlayTextureHitSound(TraceResult*, Vec3, Vec3, int) { return 0; }
