// Saving and restoring levels and games, and changing levels, through the module's entries 7, 8,
// 10 to 14 and 27. The host keeps each level as the module wrote it: the bytes, the names behind
// the tokens and the entity table, whose entry ids are their positions.
#include <cstring>
#include <fstream>

#include "host/core/host.h"

namespace host {

namespace {

constexpr int kFirstBufferSize = 256 * 1024;
constexpr int kLargestBuffer = 64 * 1024 * 1024;
constexpr int kTravels = 0x20000000;       // entity-table flag: the entity moves across
constexpr int kGlobalEntity = 0x10000000;  // entity-table flag: a global entity
constexpr int kFieldCharacter = 14;
constexpr int kFieldInteger = 10;
constexpr int kFieldFloat = 0;

// The host's own field set at the start of a saved level.
struct LevelHeader {
  char map_name[kMapNameLength] = {};
  int entity_count = 0;
  float time = 0;
};

// SaveLevel and RestoreLevel both pass the length of this table as a literal 3, so a fourth field
// means changing all three places.
const FieldDescription kHeaderFields[] = {
    {kFieldCharacter, "mapName", int(offsetof(LevelHeader, map_name)), kMapNameLength, 0},
    {kFieldInteger, "entityCount", int(offsetof(LevelHeader, entity_count)), 1, 0},
    {kFieldFloat, "time", int(offsetof(LevelHeader, time)), 1, 0},
};

// Cuts a text that is too long and always ends it with a zero. The size must be at least 1, since
// size - 1 wraps at 0. With size 4, "start" becomes "sta".
void CopyCut(char* to, std::size_t size, const std::string& from) {
  std::size_t length = from.size() < size - 1 ? from.size() : size - 1;
  std::memcpy(to, from.data(), length);
  to[length] = 0;
}

}  // namespace

// Each pass of the loop is a complete save with fresh buffers and a fresh entity table. An
// overflow shows only afterwards, in data.used, so the attempt is thrown away and the module's
// save entries run again with twice the room.
SavedLevel Host::SaveLevel(bool with_transitions) {
  for (int size = kFirstBufferSize;; size *= 2) {
    SavedLevel level;
    level.map_name = map_name_;
    level.time = float(time_);
    std::vector<std::uint8_t> bytes(std::size_t(size), 0);
    std::vector<const char*> tokens(kTokenCount, nullptr);
    std::vector<EntityTableEntry> table;
    for (EntitySlot* slot : UsedSlots()) {
      // An entity without private data has no object to save and gets no entry. With slots 0, 1
      // and 5 saved, slot 5 has id 2.
      if (!slot->private_data) continue;
      EntityTableEntry entry;
      entry.id = int(table.size());
      entry.slot = slot;
      entry.classname = slot->vars.classname;
      table.push_back(entry);
    }

    SaveRestoreData data{};
    data.base = bytes.data();
    data.current = bytes.data();
    data.size = size;
    data.token_count = kTokenCount;
    data.tokens = tokens.data();
    data.entity_count = int(table.size());
    data.entities = table.data();
    data.use_landmark = 1;  // positions relative to a landmark at the origin: as they are
    data.time = float(time_);
    CopyCut(data.current_map_name, sizeof(data.current_map_name), map_name_);
    globals_.save_data = &data;

    LevelHeader header;
    CopyCut(header.map_name, sizeof(header.map_name), map_name_);
    header.entity_count = int(table.size());
    header.time = float(time_);
    level.header_location = data.used;
    if (entries_.HandleSaveFields) {
      entries_.HandleSaveFields(&data, "GameHeader", &header,
                                const_cast<FieldDescription*>(kHeaderFields), 3);
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
      // Tells the module which table entry this save belongs to. The host doesn't set location,
      // size or flags itself; it copies them from the table once all the calls are done.
      data.current_entity = int(i);
      if (entries_.HandleSave) entries_.HandleSave(table[i].slot, &data);
    }
    level.globals_location = data.used;
    if (entries_.SaveGlobalStates) entries_.SaveGlobalStates(&data);
    // Must run while save_data is still set, as the call has no argument that could carry the
    // record. The connections and entity flags are copied only after it.
    if (with_transitions && entries_.SaveLevelTransitions) entries_.SaveLevelTransitions();
    globals_.save_data = nullptr;

    // A completely full buffer counts as overflowed too: 262144 bytes used of 262144 leads to
    // another attempt with 524288. Eight doublings reach the largest size, whose result is taken
    // without a further attempt.
    if (data.used >= data.size && size < kLargestBuffer) continue;  // overflowed: more room
    level.bytes.assign(bytes.begin(), bytes.begin() + data.used);
    level.tokens.reserve(tokens.size());
    // Copies the texts, so that the saved level doesn't depend on the pointers. An unused token
    // becomes an empty string, which keeps the others at their positions; PrepareData turns it
    // back into null.
    for (const char* token : tokens) level.tokens.emplace_back(token ? token : "");
    for (const EntityTableEntry& entry : table) {
      level.entities.push_back(SavedEntity{IndexOf(entry.slot), entry.location, entry.size,
                                           entry.flags, Text(entry.classname)});
    }
    level.connection_count = data.connection_count;
    for (int i = 0; i < data.connection_count && i < kMaxLevelConnections; ++i) {
      level.connections.push_back(data.levels[i]);
    }
    return level;
  }
}

// The returned record points into bytes, tokens and table, and the tokens point into level itself,
// so all four must outlive it and keep their storage. The module works on a copy of the bytes,
// which leaves the saved level fit for another restore.
SaveRestoreData Host::PrepareData(const SavedLevel& level, std::vector<std::uint8_t>& bytes,
                                  std::vector<const char*>& tokens,
                                  std::vector<EntityTableEntry>& table) {
  bytes = level.bytes;
  if (bytes.empty()) bytes.push_back(0);
  tokens.assign(kTokenCount, nullptr);
  for (std::size_t i = 0; i < level.tokens.size() && i < tokens.size(); ++i) {
    if (!level.tokens[i].empty()) tokens[i] = level.tokens[i].c_str();
  }
  table.clear();
  for (std::size_t i = 0; i < level.entities.size(); ++i) {
    const SavedEntity& saved = level.entities[i];
    EntityTableEntry entry;
    entry.id = int(i);
    entry.location = saved.location;
    entry.size = saved.size;
    entry.flags = saved.flags;
    entry.classname = AllocString(saved.classname.c_str());
    table.push_back(entry);
  }
  SaveRestoreData data{};
  data.base = bytes.data();
  data.current = bytes.data();
  data.size = int(level.bytes.size());
  data.token_count = kTokenCount;
  data.tokens = tokens.data();
  data.entity_count = int(table.size());
  data.entities = table.data();
  data.use_landmark = 1;
  data.time = float(time_);
  CopyCut(data.current_map_name, sizeof(data.current_map_name), level.map_name);
  return data;
}

// Moves current and used together, since both describe the same place. A location outside 0 to
// size goes to the end, where nothing is left to read: with size 100, both -1 and 101 become 100.
void Host::SeekTo(SaveRestoreData& data, int location) {
  if (location < 0 || location > data.size) location = data.size;
  data.current = data.base + location;
  data.used = location;
}

// Picks a slot and lets the class's factory attach a new object; the caller restores its data
// later. With one client, saved index 1 gives slot 1. Index 40 gives slot 40 if in_place is set
// and that slot is free, otherwise the one AllocateSlot returns. Null means that the caller skips
// the entity.
EntitySlot* Host::MakeForRestore(const SavedEntity& saved, bool in_place) {
  // An entity that wrote nothing (one that is never saved) is not brought back.
  if (saved.size == 0 && saved.index != 0) return nullptr;
  if (saved.index < 0) {
    Note("no entity slot " + std::to_string(saved.index) + " for " + saved.classname);
    return nullptr;
  }
  FactoryFn factory = FactoryFor(saved.classname);
  if (!factory) {
    Note("no factory for " + saved.classname);
    return nullptr;
  }
  EntitySlot* slot = nullptr;
  if (saved.index == 0) {
    slot = &slots_[0];
  } else if (saved.index <= options_.max_clients) {
    slot = &slots_[std::size_t(saved.index)];
    // On a level change the slot can already hold the player restored with a visited level; that
    // object must go before the travelling one takes its place.
    if (slot->private_data) FreeSlot(slot);
  } else if (in_place && saved.index < options_.max_entities &&
             slots_[std::size_t(saved.index)].free) {
    slot = &slots_[std::size_t(saved.index)];
    slot->vars = EntityVars{};
    slot->vars.containing_slot = slot;
    slot->free = 0;
  } else {
    slot = AllocateSlot();
  }
  slot->vars.classname = AllocString(saved.classname.c_str());
  factory(&slot->vars);
  return slot->private_data ? slot : nullptr;
}

// Clears the old level, sets up the map and its world, makes the objects and then reads their
// data. It doesn't activate the server: LoadGame and PerformLevelChange do that afterwards, the
// latter once the travelling entities are in place.
bool Host::RestoreLevel(const SavedLevel& level, bool with_globals) {
  ClearLevel();
  map_name_ = level.map_name;
  map_name_handle_ = AllocString(map_name_.c_str());
  globals_.map_name = map_name_handle_;
  LoadMapGeometry(map_name_);
  InitWorld();

  std::vector<std::uint8_t> bytes;
  std::vector<const char*> tokens;
  std::vector<EntityTableEntry> table;
  SaveRestoreData data = PrepareData(level, bytes, tokens, table);
  globals_.save_data = &data;

  LevelHeader header;
  SeekTo(data, level.header_location);
  if (entries_.HandleRestoreFields) {
    entries_.HandleRestoreFields(&data, "GameHeader", &header,
                                 const_cast<FieldDescription*>(kHeaderFields), 3);
  }
  // A loaded game takes the global states from its save. A return to a visited level passes false,
  // so the older states stored with that level are not read over the present ones.
  if (with_globals) {
    SeekTo(data, level.globals_location);
    if (entries_.ClearGlobalStates) entries_.ClearGlobalStates();
    if (entries_.RestoreGlobalStates) entries_.RestoreGlobalStates(&data);
  }

  // Every object first, so that references between them resolve; then each one's data.
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i].slot = MakeForRestore(level.entities[i], true);
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    EntitySlot* slot = table[i].slot;
    if (!slot || !entries_.HandleRestore) continue;
    // A serial number that changed during the restore call means that the slot no longer stands
    // for this object, so it isn't freed on its account. The world in slot 0 is kept even if its
    // restore fails.
    int serial = slot->serial_number;
    data.current_entity = int(i);
    SeekTo(data, table[i].location);
    int result = entries_.HandleRestore(slot, &data, 0);
    if (result < 0 && slot->serial_number == serial && IndexOf(slot) != 0) FreeSlot(slot);
  }
  globals_.save_data = nullptr;

  for (int i = 1; i <= options_.max_clients; ++i) {
    EntitySlot& slot = slots_[std::size_t(i)];
    ClientState& client = clients_[std::size_t(i)];
    // A client already in the game keeps its name and user id; only one whose player came from the
    // save is filled in here.
    if (slot.private_data && !client.in_game) {
      client.connected = true;
      client.in_game = true;
      client.name = Text(slot.vars.netname);
      client.user_id = next_user_id_++;
    }
  }
  return true;
}

SavedGame Host::SaveGame() {
  SavedGame game;
  game.current = SaveLevel(false);
  game.visited = visited_levels_;
  return game;
}

bool Host::LoadGame(const SavedGame& game) {
  pending_change_.reset();
  visited_levels_ = game.visited;
  if (!RestoreLevel(game.current, true)) return false;
  ActivateServer();
  return true;
}

void Host::RequestLevelChange(const std::string& map, const std::string& landmark) {
  // The first request stands until PerformLevelChange takes it; later ones are dropped.
  if (!pending_change_) pending_change_ = std::make_pair(map, landmark);
}

bool Host::PerformLevelChange() {
  if (!pending_change_) return false;
  auto [map, landmark] = *pending_change_;
  pending_change_.reset();

  // The old level must be saved while it is still loaded, because its connections and entity flags
  // decide below what travels.
  SavedLevel old = SaveLevel(true);
  visited_levels_[old.map_name] = old;
  auto visited = visited_levels_.find(map);
  // A change to the same map loads it afresh, as the entry found is then the one stored just
  // above.
  if (visited != visited_levels_.end() && map != old.map_name) {
    SavedLevel again = visited->second;
    RestoreLevel(again, false);
  } else if (!LoadMap(map)) {
    return false;
  }
  globals_.start_spot = AllocString(landmark.c_str());

  for (int i = 0; i < old.connection_count && std::size_t(i) < old.connections.size(); ++i) {
    const LevelTransitionEntry& connection = old.connections[std::size_t(i)];
    if (map != connection.map_name || landmark != connection.landmark_name) continue;
    EntitySlot* mark = nullptr;
    for (EntitySlot* slot : UsedSlots()) {
      if (landmark == Text(slot->vars.targetname) &&
          std::strcmp(Text(slot->vars.classname), "info_landmark") == 0) {
        mark = slot;
        break;
      }
    }
    if (!mark) {
      Note("no landmark " + landmark + " in " + map);
      break;
    }
    // Bit i of an entity's flags stands for connection i. A landmark at (100, 0, 0) in the old
    // level and at (500, 0, 64) in the new one gives the offset (400, 0, 64).
    TransferEntities(old, 1 << i, mark->vars.origin - connection.landmark_origin);
    break;
  }

  ActivateServer();
  for (int i = 1; i <= options_.max_clients; ++i) {
    EntitySlot& slot = slots_[std::size_t(i)];
    // A client whose player was neither restored nor transferred has no object here and enters the
    // level anew.
    if (clients_[std::size_t(i)].in_game && !slot.private_data && entries_.ClientEnterServer) {
      entries_.ClientEnterServer(&slot);
    }
  }
  return true;
}

// Makes the objects first and reads their data second, as RestoreLevel does, but adds to the level
// already loaded. Entities left out have no slot in the table, so the second pass skips them. The
// old level's world stays behind.
void Host::TransferEntities(const SavedLevel& old, int connection_bit, Vec3 offset) {
  std::vector<std::uint8_t> bytes;
  std::vector<const char*> tokens;
  std::vector<EntityTableEntry> table;
  SaveRestoreData data = PrepareData(old, bytes, tokens, table);
  data.landmark_offset = offset;
  globals_.save_data = &data;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const SavedEntity& saved = old.entities[i];
    if (saved.index == 0) continue;
    // The clients' players always come along; the module's transition list chooses the rest.
    const bool client = saved.index <= options_.max_clients;
    // For connection 2 the bit is 4: an entity with flags 0x20000004 travels, one with 0x20000002
    // belongs to connection 1, and a bare 4 isn't enough.
    const bool listed =
        (saved.flags & connection_bit) && (saved.flags & (kTravels | kGlobalEntity));
    if (!client && !listed) continue;
    table[i].slot = MakeForRestore(saved, false);
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    EntitySlot* slot = table[i].slot;
    if (!slot || !entries_.HandleRestore) continue;
    bool global = (old.entities[i].flags & kGlobalEntity) != 0;
    int serial = slot->serial_number;
    data.current_entity = int(i);
    SeekTo(data, table[i].location);
    int result = entries_.HandleRestore(slot, &data, global ? 1 : 0);
    // A global entity's data went into the entity of this level that carries its name; the
    // object made to receive it is not needed.
    if (slot->serial_number == serial && (global || result < 0)) FreeSlot(slot);
  }
  globals_.save_data = nullptr;
}

// The save file: our own layout of the levels above, little-endian.
namespace {

constexpr char kSaveMagic[8] = {'W', 'F', 'S', 'A', 'V', 'E', '1', 0};

class FileWriter {
 public:
  void Int(std::int32_t value) { Bytes(&value, 4); }
  void Float(float value) { Bytes(&value, 4); }
  // The length goes first, so the text may hold zero bytes; WriteLevel stores a level's raw bytes
  // this way too. "abc" takes 7 bytes, 4 for the length and 3 for the text.
  void Text(const std::string& text) {
    Int(std::int32_t(text.size()));
    Bytes(text.data(), text.size());
  }
  void Bytes(const void* data, std::size_t length) {
    const auto* at = static_cast<const char*>(data);
    out.append(at, length);
  }
  std::string out;
};

// Its methods return false when too little is left. It keeps only a reference, so the string must
// outlive it. at_ never passes the end, which keeps the subtraction in the checks from wrapping.
class FileReader {
 public:
  explicit FileReader(const std::string& in) : in_(in) {}
  bool Int(std::int32_t& value) { return Bytes(&value, 4); }
  bool Float(float& value) { return Bytes(&value, 4); }
  bool Text(std::string& text) {
    std::int32_t length = 0;
    if (!Int(length) || length < 0 || std::size_t(length) > in_.size() - at_) return false;
    text = in_.substr(at_, std::size_t(length));
    at_ += std::size_t(length);
    return true;
  }
  bool Bytes(void* data, std::size_t length) {
    if (length > in_.size() - at_) return false;
    std::memcpy(data, in_.data() + at_, length);
    at_ += length;
    return true;
  }

 private:
  const std::string& in_;
  std::size_t at_ = 0;
};

// The layout has no field tags, so ReadLevel must read in exactly this order. connection_count
// isn't written; ReadLevel sets it to the length of the list.
void WriteLevel(FileWriter& w, const SavedLevel& level) {
  w.Text(level.map_name);
  w.Float(level.time);
  w.Text(std::string(level.bytes.begin(), level.bytes.end()));
  w.Int(std::int32_t(level.tokens.size()));
  for (const std::string& token : level.tokens) w.Text(token);
  w.Int(std::int32_t(level.entities.size()));
  for (const SavedEntity& e : level.entities) {
    w.Int(e.index);
    w.Int(e.location);
    w.Int(e.size);
    w.Int(e.flags);
    w.Text(e.classname);
  }
  w.Int(level.header_location);
  w.Int(level.globals_location);
  w.Int(std::int32_t(level.connections.size()));
  for (const LevelTransitionEntry& c : level.connections) {
    w.Bytes(c.map_name, sizeof(c.map_name));
    w.Bytes(c.landmark_name, sizeof(c.landmark_name));
    w.Float(c.landmark_origin.x);
    w.Float(c.landmark_origin.y);
    w.Float(c.landmark_origin.z);
  }
}

bool ReadLevel(FileReader& r, SavedLevel& level) {
  std::string bytes;
  std::int32_t count = 0;
  if (!r.Text(level.map_name) || !r.Float(level.time) || !r.Text(bytes) || !r.Int(count)) {
    return false;
  }
  level.bytes.assign(bytes.begin(), bytes.end());
  // Each count is checked before the resize that uses it, so a damaged file can't ask for a huge
  // list.
  if (count < 0 || count > kTokenCount) return false;
  level.tokens.resize(std::size_t(count));
  for (std::string& token : level.tokens) {
    if (!r.Text(token)) return false;
  }
  if (!r.Int(count) || count < 0 || count > 1 << 20) return false;
  level.entities.resize(std::size_t(count));
  for (SavedEntity& e : level.entities) {
    if (!r.Int(e.index) || !r.Int(e.location) || !r.Int(e.size) || !r.Int(e.flags) ||
        !r.Text(e.classname)) {
      return false;
    }
  }
  if (!r.Int(level.header_location) || !r.Int(level.globals_location) || !r.Int(count) ||
      count < 0 || count > kMaxLevelConnections) {
    return false;
  }
  level.connection_count = count;
  level.connections.resize(std::size_t(count));
  for (LevelTransitionEntry& c : level.connections) {
    if (!r.Bytes(c.map_name, sizeof(c.map_name)) ||
        !r.Bytes(c.landmark_name, sizeof(c.landmark_name)) || !r.Float(c.landmark_origin.x) ||
        !r.Float(c.landmark_origin.y) || !r.Float(c.landmark_origin.z)) {
      return false;
    }
    // PerformLevelChange compares these as C strings, so they must end within their arrays
    // whatever the file held.
    c.map_name[sizeof(c.map_name) - 1] = 0;
    c.landmark_name[sizeof(c.landmark_name) - 1] = 0;
  }
  return true;
}

}  // namespace

bool Host::WriteSaveFile(const SavedGame& game, const std::filesystem::path& path) {
  FileWriter w;
  w.Bytes(kSaveMagic, sizeof(kSaveMagic));
  WriteLevel(w, game.current);
  w.Int(std::int32_t(game.visited.size()));
  for (const auto& [name, level] : game.visited) WriteLevel(w, level);
  std::ofstream out(path, std::ios::binary);
  out << w.out;
  if (!out) {
    error_ = "cannot write " + path.string();
    return false;
  }
  return true;
}

std::optional<SavedGame> Host::ReadSaveFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error_ = "cannot read " + path.string();
    return std::nullopt;
  }
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  FileReader r(content);
  char magic[sizeof(kSaveMagic)];
  SavedGame game;
  std::int32_t count = 0;
  // The chain stops at the first failure, and the loop tests ok first, so count is used only once
  // it was read and lies within 0 to 1023.
  bool ok = r.Bytes(magic, sizeof(magic)) && std::memcmp(magic, kSaveMagic, sizeof(magic)) == 0 &&
            ReadLevel(r, game.current) && r.Int(count) && count >= 0 && count < 1024;
  for (std::int32_t i = 0; ok && i < count; ++i) {
    SavedLevel level;
    ok = ReadLevel(r, level);
    if (ok) game.visited[level.map_name] = std::move(level);
  }
  if (!ok) {
    error_ = path.string() + " is not a saved game";
    return std::nullopt;
  }
  return game;
}

}  // namespace host
