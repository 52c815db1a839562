// The host's world: axis-aligned solid boxes, water volumes and the brush models ("*1", "*2",
// ...) that brush entities carry, with the sweep of a box along a line that every trace uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vec3.h"

namespace host {

constexpr int kContentsEmpty = -1;
constexpr int kContentsSolid = -2;
constexpr int kContentsWaterCode = -3;

struct Box {
  Vec3 mins;
  Vec3 maxs;
  std::string texture;
};

struct WaterVolume {
  Vec3 mins;
  Vec3 maxs;
  int contents = kContentsWaterCode;
};

// The boxes of a brush model in the coordinates of its entity (origin 0 puts them where the map
// drew them); mins and maxs enclose them all.
struct BrushModel {
  std::string name;  // "*N"
  std::vector<Box> boxes;
  Vec3 mins;
  Vec3 maxs;
};

struct Geometry {
  std::vector<Box> boxes;  // the world's solid boxes
  std::vector<WaterVolume> water;
  std::vector<BrushModel> brush_models;  // brush_models[i] is "*<i+1>"

  // Adds a brush model and returns its name.
  std::string AddBrushModel(std::vector<Box> model_boxes);
  const BrushModel* FindBrushModel(std::string_view name) const;
  int ContentsAt(Vec3 point) const;  // water volumes, then solid boxes, else empty
};

// Where a box moving from start to end first touches a fixed box.
struct SweepHit {
  float fraction = 1;  // of the way from start to end
  Vec3 normal;         // of the face hit
  bool start_solid = false;
  bool all_solid = false;
};

// The sweep of the box [hull_mins, hull_maxs] around a point moving from start to end against
// the box [mins, maxs]; nothing when they do not meet. Touching faces do not count.
std::optional<SweepHit> SweepBox(Vec3 start, Vec3 end, Vec3 hull_mins, Vec3 hull_maxs, Vec3 mins,
                                 Vec3 maxs);

// Whether two closed boxes overlap.
bool BoxesOverlap(Vec3 amins, Vec3 amaxs, Vec3 bmins, Vec3 bmaxs);

}  // namespace host
