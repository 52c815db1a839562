/*
 * Turns map text into entity blocks and those into a level. ParseMap walks the text line by line,
 * with one flag for an open block, and fills a MapText. GeometryOf then takes the world's boxes
 * and water from it and makes a brush model for each other entity that has boxes. LoadMapText
 * parses before it clears anything, so text that does not parse leaves the current level as it
 * was. After that the geometry, the map name and the brush models are in place before the first
 * entity spawns.
 */
#include "host/core/map_file.h"

#include <fstream>
#include <sstream>

#include "host/core/host.h"

namespace host {

// The first "classname" wins if a block repeats the key. An empty result means either no such key
// or an empty value, and ParseMap refuses both.
std::string MapEntity::ClassName() const {
  for (const auto& [key, value] : keys) {
    if (key == "classname") return value;
  }
  return "";
}

namespace {

// "key" "value": both quoted, nothing after.
bool ParseKey(const std::string& line, std::string& key, std::string& value) {
  // Both calls of quoted share this position, and each leaves it just past its closing quote. For
  // "angles" "0 -1 0" it goes from 0 to 8 to 17, the end of the line. There is no escape, so a
  // value cannot hold a quote.
  std::size_t at = 0;
  auto quoted = [&](std::string& out) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos || line[at] != '"') return false;
    std::size_t close = line.find('"', at + 1);
    if (close == std::string::npos) return false;
    out = line.substr(at + 1, close - at - 1);
    at = close + 1;
    return true;
  };
  if (!quoted(key) || !quoted(value)) return false;
  return line.find_first_not_of(" \t\r", at) == std::string::npos;
}

bool ParseBox(std::istringstream& in, Vec3& mins, Vec3& maxs) {
  if (!(in >> mins.x >> mins.y >> mins.z >> maxs.x >> maxs.y >> maxs.z)) return false;
  // Each axis needs a positive extent: equal corners fail just as swapped ones do.
  for (int i = 0; i < 3; ++i) {
    if (mins[i] >= maxs[i]) return false;
  }
  return true;
}

}  // namespace

bool ParseMap(const std::string& text, MapText& out, std::string& error) {
  out = MapText{};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool open = false;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // Without this a brace from a text with Windows line ends would not compare equal below.
    // Trailing blanks stay, so a brace must be the last character of its line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string body = line.substr(start);
    if (body == "{") {
      if (open) return fail("'{' inside an entity");
      out.entities.push_back(MapEntity{number, {}, {}});
      open = true;
      continue;
    }
    if (body == "}") {
      if (!open) return fail("'}' without '{'");
      if (out.entities.back().ClassName().empty()) return fail("the entity has no classname");
      open = false;
      continue;
    }
    if (!open) return fail("expected '{'");
    MapEntity& entity = out.entities.back();
    if (body[0] == '"') {
      std::string key;
      std::string value;
      if (!ParseKey(body, key, value)) return fail("expected \"key\" \"value\"");
      entity.keys.emplace_back(key, value);
      continue;
    }
    std::istringstream in(body);
    std::string word;
    in >> word;
    if (word == "box") {
      Box box;
      if (!ParseBox(in, box.mins, box.maxs))
        return fail("a box needs six numbers, low corner first");
      in >> box.texture;
      // The texture word may be missing; the box is kept all the same.
      entity.boxes.push_back(box);
    } else if (word == "water") {
      // A block is open here, so a count of one means that the world's block is the one being
      // filled.
      if (out.entities.size() != 1) return fail("water belongs to the world, the first entity");
      WaterVolume water;
      if (!ParseBox(in, water.mins, water.maxs))
        return fail("water needs six numbers, low corner first");
      // Read into a local first: a word that is no number would store 0 and overwrite the default
      // contents.
      int contents = 0;
      if (in >> contents) water.contents = contents;
      out.water.push_back(water);
    } else {
      return fail("unknown line '" + body + "'");
    }
  }
  if (open) return fail("the last entity has no '}'");
  if (out.entities.empty()) return fail("the map has no entities");
  if (out.entities[0].ClassName() != "worldspawn") {
    // By now number stands at the last line of the text, so it is set back to where the first
    // block opens.
    number = out.entities[0].line;
    return fail("the first entity must be the worldspawn");
  }
  return true;
}

namespace {

// Needs at least one entity, which ParseMap guarantees. The map is not const because the names of
// new brush models are added to its entities' keys, which the spawning reads later.
Geometry GeometryOf(MapText& map) {
  Geometry geometry;
  geometry.boxes = map.entities[0].boxes;
  geometry.water = map.water;
  for (std::size_t i = 1; i < map.entities.size(); ++i) {
    MapEntity& entity = map.entities[i];
    if (entity.boxes.empty()) continue;
    std::string model = geometry.AddBrushModel(entity.boxes);
    bool has_model = false;
    for (const auto& [key, value] : entity.keys) has_model = has_model || key == "model";
    // A "model" key written in the map is kept and the generated name is then not added.
    if (!has_model) entity.keys.emplace_back("model", model);
  }
  return geometry;
}

bool ReadText(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

}  // namespace

bool Host::LoadMap(const std::string& name) {
  std::filesystem::path path = GamePath("maps/" + name + ".wmap");
  std::string text;
  if (path.empty() || !ReadText(path, text)) {
    error_ = "maps/" + name + ".wmap: no such map";
    return false;
  }
  return LoadMapText(name, text, "maps/" + name + ".wmap");
}

bool Host::LoadMapText(const std::string& name, const std::string& text, const std::string& where) {
  MapText map;
  std::string error;
  if (!ParseMap(text, map, error)) {
    error_ = where + ":" + error.substr(5);  // "line N: what" becomes "where:N: what"
    return false;
  }
  ClearLevel();
  geometry_ = GeometryOf(map);
  map_name_ = name;
  map_name_handle_ = AllocString(name.c_str());
  globals_.map_name = map_name_handle_;
  // Done before any spawning, so that ModelIndex, which fails on a name that was not precached,
  // already knows them.
  for (const BrushModel& model : geometry_.brush_models) PrecacheModel(model.name);
  SpawnMapEntity("worldspawn", map.entities[0].keys, true);
  for (std::size_t i = 1; i < map.entities.size(); ++i) {
    SpawnMapEntity(map.entities[i].ClassName(), map.entities[i].keys, false);
  }
  return true;
}

// Replaces only the geometry: no level is cleared, no entity spawns and the map name stays. A
// failure returns false without setting error_.
bool Host::LoadMapGeometry(const std::string& name) {
  std::filesystem::path path = GamePath("maps/" + name + ".wmap");
  std::string text;
  MapText map;
  std::string error;
  if (path.empty() || !ReadText(path, text) || !ParseMap(text, map, error)) return false;
  geometry_ = GeometryOf(map);
  for (const BrushModel& model : geometry_.brush_models) PrecacheModel(model.name);
  return true;
}

}  // namespace host
