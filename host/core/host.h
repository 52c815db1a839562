// The stand-in engine. It owns what an engine owns: entity slots and their records, the string
// pool, the world's boxes, models, console variables, the clock and the random source. It reaches
// the module only through the module's three exports, its table of entry points and its
// factories and behaviour names, and answers the module's calls through a table of 140 engine
// operations. Every operation that the module uses does real work; the others abort with their
// slot number. It is strict: a misuse of the engine fails loudly through Fail().
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_table.h"
#include "engine/module_table.h"
#include "engine/records.h"
#include "engine/user_command.h"
#include "host/core/geometry.h"
#include "host/core/model_data.h"
#include "host/core/module_library.h"
#include "host/core/player_move.h"
#include "host/core/random_source.h"
#include "host/core/recorders.h"

// The engine's field list of one delta-compressed record: the fields by name and which of them
// the module marked as sent or not sent.
struct DeltaDescription {
  std::vector<std::string> fields;
  std::vector<int> set_fields;      // in the order of the calls
  std::vector<int> cleared_fields;  // likewise
};

namespace host {

constexpr int kInfoBufferSize = 256;
constexpr int kMaxUserMessageSize = 192;
constexpr int kFirstUserMessage = 64;
constexpr int kTokenCount = 4096;  // slots of a save's token table

struct HostOptions {
  int max_clients = 1;
  int max_entities = 1024;
  float frame_time = 0.1f;  // seconds
  std::uint32_t seed = 1;
  // The game folder; empty makes a temporary one that is removed with the host.
  std::filesystem::path game_folder;
  // Whether the entity searches end with the world's slot (as an engine does) or with null.
  bool searches_end_with_world = true;
};

// What a failed check reports; the default prints the line and aborts.
using FailureHandler = void (*)(const std::string& message);
[[noreturn]] void Fail(const char* format, ...) WF_PRINTF(1, 2);
void SetFailureHandler(FailureHandler handler);

struct ClientState {
  bool connected = false;  // entry 15 accepted it
  bool in_game = false;    // entry 18 ran
  bool stand_in = false;   // an entity a test put in the slot: no client entries run for it
  std::string name;
  int user_id = 0;
  char info[kInfoBufferSize] = {};
  char physics[kInfoBufferSize] = {};
  // What the client sends each frame once the module moves players: buttons, view angles and
  // moves (msec 0 runs the frame time).
  UserCommand command;
};

struct UserMessage {
  std::string name;
  int size = -1;  // bytes, or -1 for any
};

struct CvarEntry {
  CvarRecord* record = nullptr;     // the module's record, or own
  std::unique_ptr<CvarRecord> own;  // the engine's own variables
  std::string name;
  std::string text;  // the current text; record->string points here
  bool registered_by_module = false;
  // The module record's own text before registration, given back when the host goes, so that
  // the next host does not read this one's freed text.
  const char* module_string = nullptr;
};

// A trace the module asked for, as the scripted trace sees it.
struct TraceQuery {
  Vec3 start;
  Vec3 end;
  int options = 0;  // bit 0 ignores monsters; for hull traces the ignore-monsters word
  int hull = 0;     // 0 for a line
  EntitySlot* skip = nullptr;
  EntitySlot* only = nullptr;  // TraceModel's one entity
  bool mover_box = false;      // sweep the skip entity's own box instead of the hull
};

// One level saved the way the engine keeps it: the module's bytes, the tokens that name its
// records and the entity table.
struct SavedEntity {
  int index = 0;  // slot index when saved
  int location = 0;
  int size = 0;
  int flags = 0;
  std::string classname;
};

struct SavedLevel {
  std::string map_name;
  float time = 0;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> tokens;  // kTokenCount slots, "" for empty ones
  std::vector<SavedEntity> entities;
  int header_location = 0;   // the host's own field set
  int globals_location = 0;  // the global-state table (entry 12)
  int connection_count = 0;
  std::vector<LevelTransitionEntry> connections;
};

struct SavedGame {
  SavedLevel current;
  std::map<std::string, SavedLevel> visited;  // other levels of this game, by map name
};

class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host whose operations the module calls; the last one constructed.
  static Host& Current();

  // Loading. Either loads the library file or takes the exports of this program; gives the
  // module the operations, fetches its entries and runs entry 0. False with Error() on failure.
  bool LoadModule(const std::string& path);
  bool LoadModuleFromProgram();
  const std::string& Error() const { return error_; }
  const ModuleFunctionTable& Entries() const { return entries_; }
  const EngineFunctionTable& Operations() const { return operations_; }
  EngineGlobals& Globals() { return globals_; }
  ModuleLibrary& Library() { return *library_; }

  // Levels. A new game empties the global-state table (entry 14). A map starts empty (the world
  // alone, with its keys) or from a map file "maps/<name>.wmap" of the game folder.
  void NewGame();
  void StartEmptyMap(const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& world_keys = {});
  bool LoadMap(const std::string& name);
  // Map text as the file would hold it; error gets "<where>:<line>: <what>".
  bool LoadMapText(const std::string& name, const std::string& text, const std::string& where);
  void ActivateServer();  // entry 21 with every slot
  const std::string& MapName() const { return map_name_; }

  // Entities.
  EntitySlot* SlotAt(int index);  // null outside the slots
  int IndexOf(const EntitySlot* slot) const;
  // Factories that answer for class names the module has no factory of: tests stand in with
  // them for entities that are not built yet.
  std::map<std::string, FactoryFn> stand_in_factories;
  // The module's factory of a class name, else a stand-in; null for none.
  FactoryFn FactoryFor(const std::string& class_name) const;
  // Makes an entity through its class's factory in a new slot; null when there is none.
  // class_handle, when given, becomes the classname (CreateNamedEntity passes the module's own).
  EntitySlot* CreateNamed(const std::string& class_name, StringHandle class_handle = {});
  // Entry 6 with one key; the record's class name is the entity's.
  bool SendKey(EntitySlot* slot, const std::string& key, const std::string& value);
  // Factory, keys, spawn (entry 1); null when there is no factory or the entity did not stay.
  EntitySlot* Spawn(const std::string& class_name,
                    const std::vector<std::pair<std::string, std::string>>& keys);
  void FreeSlot(EntitySlot* slot);       // at once: poisons the object, raises the serial
  std::vector<EntitySlot*> UsedSlots();  // in slot order, the world first
  EntitySlot* FindByTargetName(const std::string& name);
  EntitySlot* FindByClassName(const std::string& name);
  // Checks that slot is a live entity of this host; fails naming the operation otherwise.
  EntitySlot* Check(const EntitySlot* slot, const char* operation, bool allow_null = false);

  // Strings.
  StringHandle AllocString(const char* text);
  const char* Text(StringHandle handle) const;

  // Time.
  double Time() const { return time_; }
  float FrameTime() const { return frame_time_; }
  void SetFrameTime(float seconds) {
    start_time_ = time_;
    frames_ = 0;
    frame_time_ = seconds;
  }
  // One frame; nothing once a level change waits.
  void RunFrame();
  // Frames until the clock has advanced by at least the given seconds (or a level change waits).
  void RunFor(double seconds);
  void RunFrames(int count);

  // Links an entity after a move: entry 9, and entry 4 for every trigger it now overlaps.
  void Link(EntitySlot* slot, bool touch_triggers);
  void Touch(EntitySlot* touched, EntitySlot* other);  // entry 4, when the module has it

  // The world and models.
  Geometry& World() { return geometry_; }
  void AddModel(ModelDescription description);
  const ModelDescription* FindModel(const std::string& name) const;
  int PrecacheModel(const std::string& name);       // the model index
  int ModelIndexOf(const std::string& name) const;  // 0 when not precached
  const std::string* ModelName(int index) const;
  bool SoundPrecached(const std::string& name) const;
  void PrecacheSound(const std::string& name);
  int PrecacheEvent(const std::string& name);
  std::vector<std::string>& Decals() { return decals_; }
  void SetHitGroup(int entity_index, int group) { hit_groups_[entity_index] = group; }
  void SetLightLevel(int level) { light_level_ = level; }
  int LightLevelAt() const { return light_level_; }
  // A scripted trace answers instead of the world when it returns true.
  std::function<bool(const TraceQuery&, TraceResult&)> scripted_trace;
  std::function<std::optional<int>(Vec3)> scripted_contents;
  std::function<const char*(EntitySlot*, Vec3, Vec3)> scripted_texture;
  void Trace(const TraceQuery& query, TraceResult& result);       // also fills the globals' copy
  void TraceWorld(const TraceQuery& query, TraceResult& result);  // leaves the globals alone
  int PointContents(Vec3 point);
  // Whether the clients see the whole map; FindClientInVisibleSet and CheckVisibility obey.
  bool clients_visible = true;
  bool dedicated = false;
  // The players' movement between entries 23 and 24 when the module has no movement entry of its
  // own; none by default.
  std::function<void(Host&, int)> player_movement;
  // The module's movement: its record and settings, entry 35 and each player's command.
  PlayerMoveHost& Movement() { return *movement_; }
  const std::vector<std::string>& EventPrecache() const { return event_precache_; }

  // Console variables and the server console.
  CvarEntry* FindCvar(const std::string& name);
  CvarEntry& DefineCvar(const std::string& name, const std::string& value);
  void SetCvar(const std::string& name, const std::string& value);
  void RegisterModuleCvar(CvarRecord* record);
  int ModuleCvarCount() const;
  void QueueServerCommand(const std::string& text);
  void ExecuteServerCommands();
  // One console line: "exec file", "name value", "changelevel map [landmark]", ...; false for
  // an unknown command.
  bool ExecuteServerLine(const std::string& line);

  // Command arguments for the entries that read them.
  void SetCommandLine(const std::string& line);
  const std::vector<std::string>& CommandWords() const { return command_words_; }
  const std::string& CommandArgumentsText() const { return command_arguments_; }

  // Clients in slots 1..max_clients.
  ClientState& Client(int index);  // 1-based
  // Entries 15 and 18; the slot, or null with the reason in Error().
  EntitySlot* ConnectClient(const std::string& name);
  void ClientCommand(int index, const std::string& line);  // entry 19
  void DisconnectClient(int index);                        // entry 16
  void ClientKill(int index);                              // entry 17
  // Sets a key of the client's user information ("name", "model", ...) and runs entry 20; a new
  // name then becomes the entity's netname, as an engine does. False when the key was refused.
  bool ChangeClientInfo(int index, const std::string& key, const std::string& value);
  // Puts an entity of any class in a client's slot, as if a player were there, for tests of
  // what reacts to players; it moves and thinks like any other entity. Null without a factory.
  EntitySlot* PutInClientSlot(int index, const std::string& class_name);

  // Files of the game folder.
  const std::filesystem::path& GameFolder() const { return game_folder_; }
  void WriteGameFile(const std::string& path, const std::string& content);
  // A path inside the game folder, or empty for one that would leave it.
  std::filesystem::path GamePath(const std::string& path) const;
  int OpenFileCount() const { return int(loaded_files_.size()); }

  // Messages.
  int RegisterUserMessage(const std::string& name, int size);
  const std::vector<UserMessage>& UserMessages() const { return user_messages_; }
  void BeginMessage(int destination, int type, const Vec3* origin, EntitySlot* client);
  void Write(const MessageWrite& write, int bytes);
  void EndMessage();

  // Saving, restoring and changing levels through entries 7, 8, 12, 13, 14 and 27.
  // with_transitions also runs entry 27, which fills the level list and marks the entities
  // that travel.
  SavedLevel SaveLevel(bool with_transitions = false);
  // Puts a saved level in place of the present one, map geometry from its map file (or the
  // present geometry when the map has no file); with_globals also restores the global states.
  bool RestoreLevel(const SavedLevel& level, bool with_globals);
  SavedGame SaveGame();
  bool LoadGame(const SavedGame& game);
  // Writes a game to a file and reads it back; false with Error() set.
  bool WriteSaveFile(const SavedGame& game, const std::filesystem::path& path);
  std::optional<SavedGame> ReadSaveFile(const std::filesystem::path& path);
  // The level change the module asked for (ChangeLevel), and performing it.
  const std::optional<std::pair<std::string, std::string>>& PendingLevelChange() const {
    return pending_change_;
  }
  void RequestLevelChange(const std::string& map, const std::string& landmark);
  bool PerformLevelChange();
  // Brings the entities of a saved level that travel with one of its connections (entity-table
  // flag bit connection_bit, and the travel or global flag), and the players of the clients,
  // into the present level, positions moved by the offset; global ones go into this level's
  // entity of the same global name.
  void TransferEntities(const SavedLevel& old, int connection_bit, Vec3 offset);

  // Delta descriptions for the network entries.
  DeltaDescription* MakeDeltaDescription(std::vector<std::string> fields);
  std::map<std::string, DeltaEncoderFn>& DeltaEncoders() { return delta_encoders_; }
  int current_player_index = 0;
  int group_mask = 0;
  int group_operation = 0;

  // What the module did.
  Recorders& Records() { return records_; }
  const HostOptions& Options() const { return options_; }
  // Whether console output is also printed on standard output as it arrives.
  bool echo_console = false;
  // A line of the host's own (level 0 in the console log), such as a class without a factory.
  void Note(const std::string& text);
  void Print(const std::string& text);  // a console line of the engine's own
  RandomSource& Random() { return random_; }
  bool HasOpenMessage() const { return open_message_.has_value(); }

  // Internals the operations share.
  struct SlotInfo {
    double freed_at = -1;    // seconds; -1 for never freed
    void* object = nullptr;  // AllocEntityObject's memory
    std::size_t object_size = 0;
  };
  SlotInfo& Info(const EntitySlot* slot) { return slot_info_[std::size_t(IndexOf(slot))]; }
  void* AllocateObject(EntitySlot* slot, std::int32_t size);
  EntitySlot* AllocateSlot();
  std::uint8_t* LoadFile(const char* path, int* length);
  void FreeFile(void* buffer);
  std::vector<std::uint8_t> visible_set;                        // every entity visible
  std::map<std::string, std::vector<std::uint8_t>> model_data;  // by model name

 private:
  bool Attach(std::unique_ptr<ModuleLibrary> library);
  void InitSlots();
  void ClearLevel();  // frees every slot but the world and the clients, world emptied too
  void InitWorld();   // the world's own variables at a map's start
  void SpawnMapEntity(const std::string& class_name,
                      const std::vector<std::pair<std::string, std::string>>& keys, bool world);
  void RunThink(EntitySlot* slot, double think_time);
  void PhysicsOf(EntitySlot* slot);
  void Fly(EntitySlot* slot);
  void Push(EntitySlot* pusher, float move_time);
  bool Blocks(EntitySlot* pusher, EntitySlot* check);
  bool FindBrushBoxes(EntitySlot* slot, std::vector<Box>& out);
  void PlayerFrame(int index);
  void FreeMarked();
  SaveRestoreData PrepareData(const SavedLevel& level, std::vector<std::uint8_t>& bytes,
                              std::vector<const char*>& tokens,
                              std::vector<EntityTableEntry>& table);
  static void SeekTo(SaveRestoreData& data, int location);
  EntitySlot* MakeForRestore(const SavedEntity& saved, bool in_place);
  // The boxes, water and brush models of a map file, when there is one.
  bool LoadMapGeometry(const std::string& name);

  HostOptions options_;
  Host* previous_ = nullptr;  // the current host before this one
  std::string error_;
  std::unique_ptr<ModuleLibrary> library_;
  ModuleFunctionTable entries_{};
  EngineFunctionTable operations_{};
  EngineGlobals globals_{};

  std::unique_ptr<EntitySlot[]> slots_;
  std::vector<SlotInfo> slot_info_;
  std::deque<void*> quarantine_;  // poisoned objects, freed a while later
  std::deque<std::size_t> quarantine_sizes_;

  std::deque<std::unique_ptr<char[]>> strings_;
  char string_base_[1] = {};

  double time_ = 0;
  double start_time_ = 0;  // the clock is start_time_ + frames_ x frame time, without drift
  long frames_ = 0;
  float frame_time_ = 0.1f;
  std::string map_name_;
  StringHandle map_name_handle_;

  Geometry geometry_;
  std::vector<ModelDescription> models_;
  std::vector<std::string> model_precache_;  // index - 1
  std::vector<std::string> sound_precache_;
  std::vector<std::string> event_precache_;
  std::vector<std::string> decals_;
  std::map<int, int> hit_groups_;
  int light_level_ = 128;

  std::map<std::string, CvarEntry> cvars_;
  std::vector<std::string> server_queue_;
  std::vector<std::string> command_words_;
  std::string command_arguments_;

  std::vector<ClientState> clients_;
  int next_user_id_ = 1;

  std::filesystem::path game_folder_;
  bool temporary_folder_ = false;
  std::map<void*, std::unique_ptr<std::uint8_t[]>> loaded_files_;

  std::vector<UserMessage> user_messages_;
  std::optional<MessageRecord> open_message_;

  std::optional<std::pair<std::string, std::string>> pending_change_;
  std::map<std::string, SavedLevel> visited_levels_;

  std::vector<std::unique_ptr<DeltaDescription>> deltas_;
  std::map<std::string, DeltaEncoderFn> delta_encoders_;

  Recorders records_;
  RandomSource random_;
  std::unique_ptr<PlayerMoveHost> movement_;
};

// Fills the table: real operations for the 104 slots that the module uses, and for every other
// slot one that fails with its number.
void InstallOperations(EngineFunctionTable& table);
// Whether the slot holds a real operation.
bool OperationProvided(const EngineFunctionTable& table, int slot);

}  // namespace host
