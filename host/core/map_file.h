// A map: a text of entity blocks with their keys, the world's boxes and water, and the boxes of
// each brush entity, which become its brush model "*N".
//
//   # the first block is the world
//   {
//     "classname" "worldspawn"
//     box -512 -512 -16 512 512 0 floor
//     water -512 -512 -200 0 0 -16
//   }
//   {
//     "classname" "func_door"
//     "angles" "0 -1 0"
//     box 0 0 0 8 64 120 door
//   }
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/core/geometry.h"

namespace host {

struct MapEntity {
  int line = 0;  // where its block opens
  std::vector<std::pair<std::string, std::string>> keys;
  std::vector<Box> boxes;
  std::string ClassName() const;
};

struct MapText {
  std::vector<MapEntity> entities;  // the world first
  std::vector<WaterVolume> water;
};

// False with error = "line N: what" for text that is not a map.
bool ParseMap(const std::string& text, MapText& out, std::string& error);

}  // namespace host
