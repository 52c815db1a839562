#include "host/core/geometry.h"

#include <cmath>
#include <limits>

namespace host {

namespace {

// Hits are moved back by this much, so that a box that stopped at a face starts outside it.
constexpr float kBackOff = 0.03125f;

bool Inside(Vec3 point, Vec3 mins, Vec3 maxs) {
  for (int i = 0; i < 3; ++i) {
    if (!(point[i] > mins[i] && point[i] < maxs[i])) return false;
  }
  return true;
}

}  // namespace

std::string Geometry::AddBrushModel(std::vector<Box> model_boxes) {
  BrushModel model;
  model.name = "*";
  model.name += std::to_string(brush_models.size() + 1);
  for (std::size_t i = 0; i < model_boxes.size(); ++i) {
    for (int a = 0; a < 3; ++a) {
      model.mins[a] =
          i == 0 ? model_boxes[i].mins[a] : std::fmin(model.mins[a], model_boxes[i].mins[a]);
      model.maxs[a] =
          i == 0 ? model_boxes[i].maxs[a] : std::fmax(model.maxs[a], model_boxes[i].maxs[a]);
    }
  }
  model.boxes = std::move(model_boxes);
  brush_models.push_back(std::move(model));
  return brush_models.back().name;
}

const BrushModel* Geometry::FindBrushModel(std::string_view name) const {
  // Traces ask for every brush entity's model, so the number in the name goes straight to its
  // place; the scan below is only for a list that was filled some other way.
  if (name.size() > 1 && name.size() < 10 && name[0] == '*' && name[1] != '0') {
    std::size_t number = 0;
    bool digits = true;
    for (std::size_t i = 1; i < name.size() && digits; ++i) {
      digits = name[i] >= '0' && name[i] <= '9';
      number = number * 10 + std::size_t(name[i] - '0');
    }
    if (digits && number <= brush_models.size() && brush_models[number - 1].name == name) {
      return &brush_models[number - 1];
    }
  }
  for (const BrushModel& model : brush_models) {
    if (model.name == name) return &model;
  }
  return nullptr;
}

int Geometry::ContentsAt(Vec3 point) const {
  for (const WaterVolume& volume : water) {
    if (Inside(point, volume.mins, volume.maxs)) return volume.contents;
  }
  for (const Box& box : boxes) {
    if (Inside(point, box.mins, box.maxs)) return kContentsSolid;
  }
  return kContentsEmpty;
}

std::optional<SweepHit> SweepBox(Vec3 start, Vec3 end, Vec3 hull_mins, Vec3 hull_maxs, Vec3 mins,
                                 Vec3 maxs) {
  // The fixed box grown by the moving one, against the moving point.
  Vec3 low = mins - hull_maxs;
  Vec3 high = maxs - hull_mins;
  Vec3 direction = end - start;

  if (Inside(start, low, high)) {
    SweepHit hit;
    hit.start_solid = true;
    hit.all_solid = Inside(end, low, high);
    hit.fraction = hit.all_solid ? 0.0f : 1.0f;
    return hit;
  }

  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  Vec3 normal;
  for (int i = 0; i < 3; ++i) {
    if (direction[i] == 0) {
      if (start[i] <= low[i] || start[i] >= high[i]) return std::nullopt;
      continue;
    }
    float t1 = (low[i] - start[i]) / direction[i];
    float t2 = (high[i] - start[i]) / direction[i];
    float face = -1;  // the low face is met first when moving up the axis
    if (t1 > t2) {
      std::swap(t1, t2);
      face = 1;
    }
    if (t1 > enter) {
      enter = t1;
      normal = Vec3{};
      normal[i] = face;
    }
    if (t2 < leave) leave = t2;
  }
  if (enter >= leave || leave <= 0 || enter >= 1 || enter < 0) return std::nullopt;

  SweepHit hit;
  hit.normal = normal;
  float length = direction.Length();
  hit.fraction = std::fmax(0.0f, enter - (length > 0 ? kBackOff / length : 0.0f));
  return hit;
}

bool BoxesOverlap(Vec3 amins, Vec3 amaxs, Vec3 bmins, Vec3 bmaxs) {
  for (int i = 0; i < 3; ++i) {
    if (amins[i] > bmaxs[i] || amaxs[i] < bmins[i]) return false;
  }
  return true;
}

}  // namespace host
