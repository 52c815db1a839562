// Engine operations on space: angles and vectors, traces, contents and the monsters' moves.
#include <cmath>
#include <numbers>

#include "host/core/entity_codes.h"
#include "host/core/operations.h"

namespace host {

namespace {

Host& H() { return Host::Current(); }

// Degrees in one radian, about 57.3: multiplying turns radians into degrees, and dividing turns
// degrees into radians.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kStepSize = 18;     // the highest step a walking monster climbs
constexpr float kDropSearch = 256;  // how far DropToFloor looks down
constexpr int kIgnoreMonsters = 0x1;
constexpr int kIgnoreGlass = 0x100;

struct Hull {
  Vec3 mins;
  Vec3 maxs;
};
// Indexed by the hull number of TraceHull and TraceModel, which therefore admit just 0 to 3. The
// order of the rows is part of that numbering, and TraceLine uses row 0.
constexpr Hull kHulls[] = {
    {{0, 0, 0}, {0, 0, 0}},           // point
    {{-16, -16, -36}, {16, 16, 36}},  // standing player
    {{-32, -32, -32}, {32, 32, 32}},  // large monster
    {{-16, -16, -18}, {16, 16, 18}},  // crouching player
};

// Negative angles are shifted up by a full turn: (0, -1) comes out of atan2 as -90 degrees and is
// returned as 270. A vector with no horizontal part gives 0.
float VectorToYaw(const Vec3* vector) {
  if (!vector) Fail("VectorToYaw: null vector");
  if (vector->x == 0 && vector->y == 0) return 0;
  float yaw = std::atan2(vector->y, vector->x) * kDegrees;
  return yaw < 0 ? yaw + 360 : yaw;
}

// Pitch counts upward here: (0, 0, 1) gives 90 and (1, 0, -1) gives 315. AnglesToVectors takes
// positive pitch as downward, so the two are not inverses as they stand.
void VectorToAngles(const Vec3* vector, Vec3* angles) {
  if (!vector || !angles) Fail("VectorToAngles: null vector");
  float yaw = 0;
  float pitch = 0;
  if (vector->x == 0 && vector->y == 0) {
    pitch = vector->z > 0 ? 90 : (vector->z < 0 ? 270 : 0);
  } else {
    yaw = VectorToYaw(vector);
    pitch = std::atan2(vector->z, vector->Length2D()) * kDegrees;
    if (pitch < 0) pitch += 360;
  }
  *angles = Vec3{pitch, yaw, 0};
}

// Leaves its results in the globals, where the next call overwrites them; AngleVectors writes to
// the caller's vectors instead.
void MakeVectors(const Vec3* angles) {
  if (!angles) Fail("MakeVectors: null angles");
  EngineGlobals& g = H().Globals();
  AnglesToVectors(*angles, &g.forward, &g.right, &g.up);
}

void AngleVectors(const Vec3* angles, Vec3* forward, Vec3* right, Vec3* up) {
  if (!angles) Fail("AngleVectors: null angles");
  AnglesToVectors(*angles, forward, right, up);
}

void TraceLine(const Vec3* start, const Vec3* end, int options, EntitySlot* skip,
               TraceResult* result) {
  if (!start || !end || !result) Fail("TraceLine: null argument");
  TraceQuery query{*start, *end, options, 0, H().Check(skip, "TraceLine", true), nullptr};
  H().Trace(query, *result);
}

void TraceHull(const Vec3* start, const Vec3* end, int ignore_monsters, int hull, EntitySlot* skip,
               TraceResult* result) {
  if (!start || !end || !result) Fail("TraceHull: null argument");
  if (hull < 0 || hull > 3) Fail("TraceHull: hull %d", hull);
  TraceQuery query{
      *start, *end, ignore_monsters ? kIgnoreMonsters : 0, hull, H().Check(skip, "TraceHull", true),
      nullptr};
  H().Trace(query, *result);
}

void TraceModel(const Vec3* start, const Vec3* end, int hull, EntitySlot* entity,
                TraceResult* result) {
  if (!start || !end || !result) Fail("TraceModel: null argument");
  if (hull < 0 || hull > 3) Fail("TraceModel: hull %d", hull);
  // The entity goes in as the query's only target, which leaves out the world and the solidity,
  // owner, option and group tests.
  TraceQuery query{*start, *end, 0, hull, nullptr, H().Check(entity, "TraceModel")};
  H().Trace(query, *result);
}

const char* TraceTextureName(EntitySlot* hit, const Vec3* start, const Vec3* end) {
  if (!start || !end) Fail("TraceTextureName: null point");
  H().Check(hit, "TraceTextureName", true);
  if (H().scripted_texture) return H().scripted_texture(hit, *start, *end);
  // The face that a line from start to end meets first, on the world or on the entity's model.
  const std::vector<Box>* boxes = &H().World().boxes;
  Vec3 at;
  // Entity 0 is the world, so it and a null hit both use the world's boxes. Another entity needs a
  // brush model, whose boxes are relative to its origin.
  if (hit && H().IndexOf(hit) != 0) {
    const BrushModel* model = H().World().FindBrushModel(H().Text(hit->vars.model));
    if (!model) return nullptr;
    boxes = &model->boxes;
    at = hit->vars.origin;
  }
  const char* texture = nullptr;
  float best = 2;
  for (const Box& box : *boxes) {
    auto sweep = SweepBox(*start, *end, Vec3{}, Vec3{}, box.mins + at, box.maxs + at);
    // Boxes that hold the start point or have no texture are passed over, so a textured box behind
    // them can give the answer. The returned text belongs to the world's data.
    if (sweep && !sweep->start_solid && sweep->fraction < best && !box.texture.empty()) {
      best = sweep->fraction;
      texture = box.texture.c_str();
    }
  }
  return texture;
}

void EntityVectorQuery(EntitySlot* entity, float /*speed*/, Vec3* direction) {
  EntitySlot* slot = H().Check(entity, "EntityVectorQuery");
  if (!direction) Fail("EntityVectorQuery: null direction");
  AnglesToVectors(slot->vars.v_angle, direction, nullptr, nullptr);
}

int PointContents(const Vec3* point) {
  if (!point) Fail("PointContents: null point");
  return H().PointContents(*point);
}

int EntityLightLevel(EntitySlot* entity) {
  H().Check(entity, "EntityLightLevel");
  return H().LightLevelAt();
}

// One step of a monster: sideways, then down onto the floor (at most a step lower). Fails on a
// wall, on a ledge deeper than a step, and in solid; the blocker is left in the globals' trace.
bool StepMove(EntitySlot* slot, Vec3 move, bool relink, bool world_only) {
  EntityVars& vars = slot->vars;
  int options = world_only ? kIgnoreMonsters : 0;
  TraceResult trace;
  // Flying and swimming monsters need no floor, so one straight trace is enough, and an obstacle
  // on it cancels the whole step.
  if (vars.flags & (kFlagFly | kFlagSwim)) {
    H().Trace(TraceQuery{vars.origin, vars.origin + move, options, 0, slot, nullptr, true}, trace);
    if (trace.fraction < 1 || trace.start_solid) return false;
    if (relink) {
      vars.origin = trace.end_pos;
      H().Link(slot, true);
    }
    return true;
  }
  // Walking is tried one step higher, so that low obstacles do not block. With the origin at
  // height 100, the sideways trace runs at 118 and the trace down ends at 82, which finds floors
  // up to 18 units lower.
  Vec3 raise{0, 0, kStepSize};
  H().Trace(
      TraceQuery{vars.origin + raise, vars.origin + raise + move, options, 0, slot, nullptr, true},
      trace);
  if (trace.fraction < 1 || trace.start_solid) return false;
  Vec3 above = trace.end_pos;
  H().Trace(TraceQuery{above, above - raise * 2, options, 0, slot, nullptr, true}, trace);
  if (trace.all_solid || trace.start_solid) return false;
  bool floor = trace.fraction < 1;
  // Partial ground lets a monster go on without a floor. For others the hit entity is cleared,
  // which shows the caller that no entity blocked the step.
  if (!floor && !(vars.flags & kFlagPartialGround)) {
    H().Globals().trace_hit_entity = nullptr;
    return false;
  }
  if (relink) {
    vars.origin = trace.end_pos;
    if (floor) {
      vars.flags |= kFlagOnGround;
      vars.groundentity = trace.hit_entity;
    }
    H().Link(slot, true);
  }
  return true;
}

// Mode 0 moves, mode 1 moves but lets only the world and kSolidBsp entities block, and mode 2
// tests the step without moving. Yaw 90 with dist 10 gives a move of about (0, 10, 0). An entity
// that is neither on the ground, flying nor swimming gets 0.
int WalkMove(EntitySlot* entity, float yaw, float dist, int mode) {
  EntitySlot* slot = H().Check(entity, "WalkMove");
  if (mode < 0 || mode > 2) Fail("WalkMove: mode %d", mode);
  if (!(slot->vars.flags & (kFlagOnGround | kFlagFly | kFlagSwim))) return 0;
  float radians = yaw / kDegrees;
  Vec3 move{std::cos(radians) * dist, std::sin(radians) * dist, 0};
  return StepMove(slot, move, mode != 2, mode == 1) ? 1 : 0;
}

void MoveToward(EntitySlot* entity, const Vec3* goal, float dist, int mode) {
  EntitySlot* slot = H().Check(entity, "MoveToward");
  if (!goal) Fail("MoveToward: null goal");
  if (mode < 0 || mode > 1) Fail("MoveToward: mode %d", mode);
  EntityVars& vars = slot->vars;
  if (!(vars.flags & (kFlagOnGround | kFlagFly | kFlagSwim))) return;
  Vec3 apart = *goal - vars.origin;
  // A walker heads for the goal on the level and leaves its height to StepMove, so height does not
  // count in the distance either.
  if (!(vars.flags & (kFlagFly | kFlagSwim))) apart.z = 0;
  float length = apart.Length();
  if (length == 0) return;
  // Never past the goal, so that a monster does not swing about it.
  float step = dist < length ? dist : length;
  StepMove(slot, apart * (step / length), true, false);
}

int DropToFloor(EntitySlot* entity) {
  EntitySlot* slot = H().Check(entity, "DropToFloor");
  EntityVars& vars = slot->vars;
  TraceResult trace;
  H().Trace(
      TraceQuery{vars.origin, vars.origin - Vec3{0, 0, kDropSearch}, 0, 0, slot, nullptr, true},
      trace);
  if (trace.all_solid || trace.fraction == 1) return 0;  // stuck, or no floor below
  vars.origin = trace.end_pos;
  vars.flags |= kFlagOnGround;
  vars.groundentity = trace.hit_entity;
  H().Link(slot, false);
  return 1;
}

// The boxes an entity blocks with, in world coordinates.
void EntityBoxes(EntitySlot* slot, std::vector<Box>& out) {
  out.clear();
  const EntityVars& vars = slot->vars;
  if (vars.solid == kSolidBsp) {
    if (const BrushModel* model = H().World().FindBrushModel(H().Text(vars.model))) {
      for (const Box& box : model->boxes) {
        out.push_back(Box{box.mins + vars.origin, box.maxs + vars.origin, box.texture});
      }
      return;
    }
  }
  // This also serves a kSolidBsp entity whose model is not found: it blocks with its own mins and
  // maxs.
  out.push_back(Box{vars.origin + vars.mins, vars.origin + vars.maxs, {}});
}

}  // namespace

// An output may be null and is then skipped. Yaw 90 alone gives forward (0, 1, 0), right (1, 0, 0)
// and up (0, 0, 1).
void AnglesToVectors(Vec3 angles, Vec3* forward, Vec3* right, Vec3* up) {
  float pitch = angles.x / kDegrees;
  float yaw = angles.y / kDegrees;
  float roll = angles.z / kDegrees;
  float sp = std::sin(pitch), cp = std::cos(pitch);
  float sy = std::sin(yaw), cy = std::cos(yaw);
  float sr = std::sin(roll), cr = std::cos(roll);
  // Pitch turns the view down for positive angles; right and up follow from yaw and roll.
  if (forward) *forward = Vec3{cp * cy, cp * sy, -sp};
  if (right) *right = Vec3{-sr * sp * cy + cr * sy, -sr * sp * sy - cr * cy, -sr * cp};
  if (up) *up = Vec3{cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp};
}

// Copies the outcome into the globals, so each trace made this way replaces the one before.
// TraceWorld does the search and does not write those globals itself.
void Host::Trace(const TraceQuery& query, TraceResult& result) {
  TraceWorld(query, result);
  globals_.trace_all_solid = float(result.all_solid);
  globals_.trace_start_solid = float(result.start_solid);
  globals_.trace_fraction = result.fraction;
  globals_.trace_end = result.end_pos;
  globals_.trace_plane_normal = result.plane_normal;
  globals_.trace_plane_dist = result.plane_dist;
  globals_.trace_hit_entity = result.hit_entity;
  globals_.trace_in_open = float(result.in_open);
  globals_.trace_in_water = float(result.in_water);
  globals_.trace_hit_group = result.hit_group;
}

// Finds the first box on the path among the world's and the entities'. A scripted_trace that
// returns true supplies the whole result, and the search is skipped.
void Host::TraceWorld(const TraceQuery& query, TraceResult& result) {
  result = TraceResult{};
  if (!(scripted_trace && scripted_trace(query, result))) {
    Vec3 hull_mins;
    Vec3 hull_maxs;
    EntitySlot* mover = query.mover_box ? query.skip : nullptr;
    if (mover) {
      hull_mins = mover->vars.mins;
      hull_maxs = mover->vars.maxs;
    } else {
      hull_mins = kHulls[query.hull].mins;
      hull_maxs = kHulls[query.hull].maxs;
    }
    // A fraction of 1 means a clear path. A box must be met strictly earlier to count, so at equal
    // fractions the first one found stays, with the world ahead of the entities.
    float best = 1;
    Vec3 normal;
    EntitySlot* hit = nullptr;
    auto consider = [&](const Box& box, EntitySlot* owner) {
      auto sweep = SweepBox(query.start, query.end, hull_mins, hull_maxs, box.mins, box.maxs);
      if (!sweep) return;
      if (sweep->start_solid) {
        result.start_solid = 1;
        // A path wholly inside a box cannot advance, and a best of 0 keeps boxes met later on the
        // path from replacing this hit. If only the start is inside, the flag is set but the box
        // does not stop the path.
        if (sweep->all_solid) {
          result.all_solid = 1;
          best = 0;
          hit = owner;
        }
        return;
      }
      if (sweep->fraction < best) {
        best = sweep->fraction;
        normal = sweep->normal;
        hit = owner;
      }
    };
    if (!query.only) {
      for (const Box& box : geometry_.boxes) consider(box, SlotAt(0));
    }
    std::vector<Box> boxes;
    for (int i = 1; i < options_.max_entities; ++i) {
      EntitySlot* slot = SlotAt(i);
      if (slot->free) continue;
      const EntityVars& vars = slot->vars;
      if (query.only) {
        if (slot != query.only) continue;
      } else {
        if (vars.solid == kSolidNot || vars.solid == kSolidTrigger) continue;
        EntitySlot* skip = query.skip;
        if (slot == skip) continue;
        // Owner and owned pass through each other in both directions, so a rocket does not hit its
        // shooter.
        if (skip && (vars.owner == skip || skip->vars.owner == slot)) continue;
        if ((query.options & kIgnoreMonsters) && vars.solid != kSolidBsp) continue;
        if ((query.options & kIgnoreGlass) && vars.rendermode != 0) continue;
        if (group_mask && vars.group_info) {
          // Operation 0 keeps entities that share a bit with the mask, operation 1 those that
          // share none. With mask 6 and group_info 2 a bit is shared, so the entity is traced
          // under 0 and passed over under 1.
          bool shares = (vars.group_info & group_mask) != 0;
          if (group_operation == 0 ? !shares : shares) continue;
        }
      }
      EntityBoxes(slot, boxes);
      for (const Box& box : boxes) consider(box, slot);
    }
    result.fraction = best;
    result.end_pos = query.start + (query.end - query.start) * best;
    result.plane_normal = normal;
    result.plane_dist = DotProduct(normal, result.end_pos);
    result.hit_entity = hit;
    if (hit) {
      // Hit groups are looked up by entity number; without an entry the value from the reset
      // result stays.
      auto group = hit_groups_.find(IndexOf(hit));
      if (group != hit_groups_.end()) result.hit_group = group->second;
    }
    int contents = PointContents(result.end_pos);
    result.in_water = contents <= kContentsWaterCode && contents != kContentsSolid ? 1 : 0;
    result.in_open = contents == kContentsEmpty ? 1 : 0;
  }
}

// A script answers first, and an empty optional passes the point on to the geometry. TraceWorld
// asks here about its end point, so a script also shapes in_water and in_open.
int Host::PointContents(Vec3 point) {
  if (scripted_contents) {
    if (std::optional<int> contents = scripted_contents(point)) return *contents;
  }
  return geometry_.ContentsAt(point);
}

// Touches none of the entries that InstallServiceOperations fills, so the two can run in either
// order.
void InstallWorldOperations(EngineFunctionTable& t) {
  t.VectorToYaw = VectorToYaw;
  t.VectorToAngles = VectorToAngles;
  t.MoveToward = MoveToward;
  t.EntityLightLevel = EntityLightLevel;
  t.MakeVectors = MakeVectors;
  t.AngleVectors = AngleVectors;
  t.DropToFloor = DropToFloor;
  t.WalkMove = WalkMove;
  t.TraceLine = TraceLine;
  t.TraceHull = TraceHull;
  t.TraceModel = TraceModel;
  t.TraceTextureName = TraceTextureName;
  t.EntityVectorQuery = EntityVectorQuery;
  t.PointContents = PointContents;
}

}  // namespace host
