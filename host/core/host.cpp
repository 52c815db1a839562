/*
 * Keeps the state of one host: entity slots, strings, console variables, clients, game files,
 * messages and precache lists, and drives a loaded module through its entry table. The constructor
 * builds the slots and the operation table, then Attach hands that table to the module and asks
 * for its entries, so a module must be attached before entities or clients can do anything through
 * it. Entities pass from AllocateSlot through a factory, key values and the spawn entry to
 * FreeSlot, which raises the serial number so that a stale reference can be told apart. What the
 * module prints, sends and precaches gathers in records_. Broken rules of use end in Fail, while
 * refusals that a caller may handle come back as false or null, some with a text in error_.
 */
#include "host/core/host.h"

#include "host/core/entity_codes.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under AddressSanitizer a touch of a poisoned range is reported at the place of the access; in
// other builds only the fill byte written by FreeSlot marks the memory.
#define WF_POISON(address, size) __asan_poison_memory_region(address, size)
#define WF_UNPOISON(address, size) __asan_unpoison_memory_region(address, size)
#else
#define WF_POISON(address, size) ((void)(address), (void)(size))
#define WF_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace host {

namespace {

// The host that Current returns. The constructor puts itself here and the destructor puts the
// earlier one back, so hosts may nest as long as the inner one is destroyed first.
Host* g_current = nullptr;
// Optional; without it, or when it returns, Fail prints the text and aborts.
FailureHandler g_failure = nullptr;

constexpr double kSlotReuseDelay = 0.5;   // seconds before a freed slot is handed out again
// When a 129th object is queued, FreeSlot releases the oldest, so the memory held back stays
// bounded however many entities are removed.
constexpr std::size_t kQuarantine = 128;  // poisoned objects kept before their memory is freed
constexpr unsigned char kPoison = 0xEF;
constexpr float kStartTime = 1.0f;  // a think time of 0 means none, so the clock starts later

// The engine's own variables and their starting values.
constexpr std::pair<const char*, const char*> kEngineCvars[] = {
    {"sv_gravity", "800"},
    {"sv_aim", "1"},
    {"mp_footsteps", "1"},
    {"sv_cheats", "0"},
    {"sv_language", "0"},
    {"suitvolume", "0.25"},
    {"violence_hblood", "1"},
    {"violence_ablood", "1"},
    {"violence_hgibs", "1"},
    {"violence_agibs", "1"},
    {"skill", "1"},
    {"deathmatch", "0"},
    {"coop", "0"},
    {"teamplay", "0"},
    {"developer", "0"},
    {"sv_maxspeed", "270"},
    {"sv_stepsize", "18"},
    {"sv_accelerate", "10"},
    {"sv_airaccelerate", "10"},
    {"sv_friction", "4"},
    {"sv_stopspeed", "100"},
    {"sv_wateraccelerate", "10"},
    {"sv_waterfriction", "1"},
    {"sv_bounce", "1"},
    {"sv_skyname", "desert"},
    {"sv_wateramp", "0"},
    {"sv_zmax", "4096"},
    {"sv_newunit", "0"},
    {"room_type", "0"},
    {"v_dark", "0"},
    {"mp_consistency", "0"},
    {"sv_skycolor_r", "0"},
    {"sv_skycolor_g", "0"},
    {"sv_skycolor_b", "0"},
    {"sv_skyvec_x", "0"},
    {"sv_skyvec_y", "0"},
    {"sv_skyvec_z", "0"},
    {"maxplayers", "1"},
    {"hostname", "Wrenfall"},
};

// Cuts a line at spaces and tabs, with a quoted run as one word without its quotes: say "a b" c
// gives three words, the second being a b. Only a quote at the start of a word counts; one in the
// middle stays as an ordinary character.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      // A quote that is not closed takes the rest of the line. The index then ends one past the
      // size, which the loop conditions allow for.
      if (close == std::string::npos) close = line.size();
      word = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      std::size_t end = line.find_first_of(" \t", i);
      if (end == std::string::npos) end = line.size();
      word = line.substr(i, end - i);
      i = end;
    }
    // A pair of quotes with nothing between them still adds an empty word, so a variable can be
    // set to an empty text.
    words.push_back(word);
  }
  return words;
}

}  // namespace

// Formats into a fixed buffer, so a longer text is cut at 1023 characters. Callers go on as if the
// checked condition held, so control must not come back to them: a handler may leave by throwing,
// and one that returns leads to the abort below.
void Fail(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  if (g_failure) g_failure(text);
  std::fprintf(stderr, "host: %s\n", text);
  std::fflush(stderr);
  std::abort();
}

void SetFailureHandler(FailureHandler handler) { g_failure = handler; }

// Aborts directly when no host exists, since there is no object to return a reference to.
Host& Host::Current() {
  if (!g_current) {
    std::fprintf(stderr, "host: an engine operation was called with no host\n");
    std::abort();
  }
  return *g_current;
}

Host::Host(HostOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      movement_(std::make_unique<PlayerMoveHost>(*this)) {
  // Remembers the host that was current, for the destructor to restore.
  previous_ = g_current;
  g_current = this;
  frame_time_ = options_.frame_time;
  if (options_.max_clients < 1) options_.max_clients = 1;
  // Slot 0 is the world and the next max_clients slots belong to players, so one more is the least
  // that leaves room for an ordinary entity. With 1 client the minimum is 3 slots: world, player
  // and one free.
  if (options_.max_entities < options_.max_clients + 2)
    options_.max_entities = options_.max_clients + 2;

  game_folder_ = options_.game_folder;
  if (game_folder_.empty()) {
    // Unique among processes that run side by side: tests do.
    static int made = 0;
    std::random_device entropy;
    std::error_code ignored;
    auto base = std::filesystem::temp_directory_path(ignored);
    for (int attempt = 0; attempt < 100; ++attempt) {
      game_folder_ = base / ("wrenfall-game-" + std::to_string(entropy()) + "-" +
                             std::to_string(entropy()) + "-" + std::to_string(++made));
      // create_directories returns true only when it made something, so a name that already exists
      // leads to another attempt instead of a shared folder.
      if (std::filesystem::create_directories(game_folder_, ignored)) break;
    }
    // Marks the folder as the host's own. The destructor deletes only such a folder, not one that
    // was given in the options.
    temporary_folder_ = true;
  }

  // Must follow the limits set above, because the slot array is sized from them and the module is
  // told the same numbers.
  InitSlots();
  globals_.max_clients = options_.max_clients;
  globals_.max_entities = options_.max_entities;
  globals_.string_base = string_base_;
  time_ = kStartTime;
  start_time_ = kStartTime;
  globals_.time = kStartTime;
  globals_.frame_time = frame_time_;

  for (const auto& [name, value] : kEngineCvars) DefineCvar(name, value);
  // The table starts maxplayers at 1; this puts in the real limit after the corrections above.
  SetCvar("maxplayers", std::to_string(options_.max_clients));
  // One more than the number of clients, so that a client's index is also its slot index; element
  // 0 belongs to no client.
  clients_.resize(std::size_t(options_.max_clients) + 1);
  // One bit for each entity, rounded up to whole bytes and all set: 900 entities take 113 bytes.
  visible_set.assign(std::size_t(options_.max_entities + 7) / 8, 0xFF);
  InstallOperations(operations_);
}

Host::~Host() {
  // A registered record belongs to the module and can outlive this host, while its string points
  // into the host's entry. The module's own text is put back before the entries go away.
  for (auto& [name, entry] : cvars_) {
    if (entry.registered_by_module && entry.module_string)
      entry.record->string = entry.module_string;
  }
  // Covers the world and the players' slots too, since an object can still be attached to any of
  // them. The memory came from calloc, so it goes back with free and no destructor runs.
  for (int i = 0; i < options_.max_entities; ++i) {
    if (slot_info_[std::size_t(i)].object) std::free(slot_info_[std::size_t(i)].object);
  }
  for (void* object : quarantine_) {
    WF_UNPOISON(object, 1);
    std::free(object);
  }
  if (temporary_folder_) {
    std::error_code ignored;
    std::filesystem::remove_all(game_folder_, ignored);
  }
  if (g_current == this) g_current = previous_;
}

// Sets the layout that the rest relies on: slot 0 for the world, then the players, then the
// ordinary entities. With 4 clients slots 0 to 4 start as not free and AllocateSlot begins its
// search at 5.
void Host::InitSlots() {
  slots_ = std::make_unique<EntitySlot[]>(std::size_t(options_.max_entities));
  slot_info_.assign(std::size_t(options_.max_entities), SlotInfo{});
  for (int i = 0; i < options_.max_entities; ++i) {
    EntitySlot& slot = slots_[std::size_t(i)];
    slot.free = i <= options_.max_clients ? 0 : 1;  // the world and the players' slots stay
    slot.serial_number = 1;
    // The link back from the variables to their slot. Every place that resets vars must set it
    // again, as AllocateSlot, FreeSlot and ClearLevel do.
    slot.vars.containing_slot = &slot;
  }
}

bool Host::LoadModule(const std::string& path) { return Attach(ModuleLibrary::Open(path)); }

bool Host::LoadModuleFromProgram() { return Attach(ModuleLibrary::OpenSelf()); }

// Connects a module in a fixed order: the engine's functions first, then its entries, then its
// variables. On false the reason is in error_, and library_ still holds the library that failed.
bool Host::Attach(std::unique_ptr<ModuleLibrary> library) {
  library_ = std::move(library);
  if (!library_->Usable()) {
    error_ = library_->Error();
    return false;
  }
  // The module gets pointers to this host's own tables, not copies, so the host must outlive the
  // module's use of them.
  library_->GiveFunctions()(&operations_, &globals_);
  int version = kInterfaceVersion;
  bool have = false;
  // The newer entry point takes the version by pointer and may write to it; the older one below is
  // tried only when this one is absent or does not return 1.
  if (library_->GetEntityApi2()) have = library_->GetEntityApi2()(&entries_, &version) == 1;
  if (!have && library_->GetEntityApi())
    have = library_->GetEntityApi()(&entries_, kInterfaceVersion) == 1;
  if (!have) {
    error_ = "the module refused interface version " + std::to_string(kInterfaceVersion);
    return false;
  }
  if (entries_.RegisterGameCvars) entries_.RegisterGameCvars();
  // Runs whatever was queued up to now, including commands queued while the variables were
  // registered, so that such commands can already find them.
  ExecuteServerCommands();
  return true;
}

// Entities ------------------------------------------------------------------------------------

EntitySlot* Host::SlotAt(int index) {
  // Tests the range only: a free slot is returned like any other, so the caller has to look at the
  // free field.
  if (index < 0 || index >= options_.max_entities) return nullptr;
  return &slots_[std::size_t(index)];
}

// Works on the address alone and does not test it. A pointer that comes from the module should go
// through Check first.
int Host::IndexOf(const EntitySlot* slot) const {
  auto offset =
      reinterpret_cast<std::uintptr_t>(slot) - reinterpret_cast<std::uintptr_t>(slots_.get());
  return int(offset / sizeof(EntitySlot));
}

// Turns a pointer from outside into a usable slot or fails with the operation's name. Null passes
// only with allow_null, and then comes back as null.
EntitySlot* Host::Check(const EntitySlot* slot, const char* operation, bool allow_null) {
  if (!slot) {
    if (allow_null) return nullptr;
    Fail("%s: null entity", operation);
  }
  auto offset =
      reinterpret_cast<std::uintptr_t>(slot) - reinterpret_cast<std::uintptr_t>(slots_.get());
  // Compared as integers, because ordering pointers from different allocations is not defined. The
  // address must lie at or above the array, on a slot boundary and below the end; a pointer into
  // the middle of a slot fails the second test.
  if (reinterpret_cast<std::uintptr_t>(slot) < reinterpret_cast<std::uintptr_t>(slots_.get()) ||
      offset % sizeof(EntitySlot) != 0 ||
      offset / sizeof(EntitySlot) >= std::size_t(options_.max_entities)) {
    Fail("%s: %p is not an entity slot", operation, static_cast<const void*>(slot));
  }
  if (slot->free) Fail("%s: entity %d is free (it was removed)", operation, IndexOf(slot));
  return const_cast<EntitySlot*>(slot);
}

// Takes the first free slot that has rested long enough. A slot freed at time 10.0 is passed over
// at 10.3 and taken at 10.6. The returned slot has fresh variables, no object, and the serial
// number that FreeSlot left.
EntitySlot* Host::AllocateSlot() {
  EntitySlot* fallback = nullptr;
  for (int i = options_.max_clients + 1; i < options_.max_entities; ++i) {
    EntitySlot& slot = slots_[std::size_t(i)];
    if (!slot.free) continue;
    double freed = slot_info_[std::size_t(i)].freed_at;
    // A negative freed_at needs no waiting time.
    if (freed < 0 || time_ - freed > kSlotReuseDelay) {
      fallback = &slot;
      break;
    }
    // The first slot that is free but still resting is kept in reserve, so the delay gives way
    // when nothing better exists and only a full table fails.
    if (!fallback) fallback = &slot;
  }
  if (!fallback) Fail("CreateEntity: all %d entity slots are in use", options_.max_entities);
  EntitySlot* slot = fallback;
  int serial = slot->serial_number;
  slot->vars = EntityVars{};
  slot->vars.containing_slot = slot;
  slot->free = 0;
  slot->serial_number = serial;
  slot->private_data = nullptr;
  return slot;
}

// Gives the entity its one private object, zeroed by calloc. The host keeps the size beside it
// because FreeSlot must know how many bytes to fill and poison.
void* Host::AllocateObject(EntitySlot* slot, std::int32_t size) {
  if (size <= 0) Fail("AllocEntityObject: size %d for entity %d", int(size), IndexOf(slot));
  SlotInfo& info = Info(slot);
  if (info.object) Fail("AllocEntityObject: entity %d already has an object", IndexOf(slot));
  info.object = std::calloc(1, std::size_t(size));
  info.object_size = std::size_t(size);
  slot->private_data = info.object;
  return info.object;
}

// Takes the object away, resets the variables and raises the serial number. Null, a foreign
// pointer, the world and an ordinary slot that is already free all fail, so an entity cannot be
// removed twice.
void Host::FreeSlot(EntitySlot* slot) {
  Check(slot, "RemoveEntity");
  int index = IndexOf(slot);
  if (index == 0) Fail("RemoveEntity: the world cannot be removed");
  SlotInfo& info = Info(slot);
  if (info.object) {
    // The module never runs destructors; poison the memory so that any later use shows.
    std::memset(info.object, kPoison, info.object_size);
    WF_POISON(info.object, info.object_size);
    // The filled object stays allocated for a while, so calloc cannot hand the same address to a
    // new entity while old pointers to it may still be in use. The two queues move in step: each
    // size belongs to the object at the same position.
    quarantine_.push_back(info.object);
    quarantine_sizes_.push_back(info.object_size);
    if (quarantine_.size() > kQuarantine) {
      // The range must be made accessible again before free gets it, as the allocator may reuse
      // the memory.
      WF_UNPOISON(quarantine_.front(), quarantine_sizes_.front());
      std::free(quarantine_.front());
      quarantine_.pop_front();
      quarantine_sizes_.pop_front();
    }
    info.object = nullptr;
    info.object_size = 0;
  }
  slot->private_data = nullptr;
  slot->vars = EntityVars{};
  slot->vars.containing_slot = slot;
  // Whoever noted the number beforehand can see that the entity is gone even when the slot is in
  // use again; Spawn does so.
  ++slot->serial_number;
  info.freed_at = time_;
  // A player's slot stays reserved for its client.
  slot->free = index <= options_.max_clients ? 0 : 1;
}

// Includes the world and every player slot, connected or not, because those are not marked free.
// The list is a snapshot: entities removed later stay in it.
std::vector<EntitySlot*> Host::UsedSlots() {
  std::vector<EntitySlot*> used;
  for (int i = 0; i < options_.max_entities; ++i) {
    if (!slots_[std::size_t(i)].free) used.push_back(&slots_[std::size_t(i)]);
  }
  return used;
}

EntitySlot* Host::FindByTargetName(const std::string& name) {
  for (EntitySlot* slot : UsedSlots()) {
    if (name == Text(slot->vars.targetname)) return slot;
  }
  return nullptr;
}

EntitySlot* Host::FindByClassName(const std::string& name) {
  for (EntitySlot* slot : UsedSlots()) {
    if (name == Text(slot->vars.classname)) return slot;
  }
  return nullptr;
}

FactoryFn Host::FactoryFor(const std::string& class_name) const {
  void* symbol = library_ ? library_->Symbol(class_name.c_str()) : nullptr;
  if (symbol) {
    FactoryFn factory;
    // Copies the bits because a cast from an object pointer to a function pointer is only
    // conditionally supported in C++.
    std::memcpy(&factory, &symbol, sizeof(factory));
    return factory;
  }
  auto stand_in = stand_in_factories.find(class_name);
  return stand_in != stand_in_factories.end() ? stand_in->second : nullptr;
}

EntitySlot* Host::CreateNamed(const std::string& class_name, StringHandle class_handle) {
  // Looked up before a slot is taken, so an unknown class uses up nothing.
  FactoryFn factory = FactoryFor(class_name);
  if (!factory) return nullptr;
  EntitySlot* slot = AllocateSlot();
  // The class name must be in place before the factory runs, so that code called from there can
  // read it. A handle given by the caller is used as it is and saves a copy of the text.
  slot->vars.classname = class_handle ? class_handle : AllocString(class_name.c_str());
  factory(&slot->vars);
  return slot;
}

// Offers one key and value to the module and tells whether it marked the record as handled. The
// record points at strings that live only for this call.
bool Host::SendKey(EntitySlot* slot, const std::string& key, const std::string& value) {
  if (!entries_.HandleKeyValue) return false;
  std::string class_name = Text(slot->vars.classname);
  KeyValueRecord record;
  record.class_name = class_name.c_str();
  record.key = key.c_str();
  record.value = value.c_str();
  entries_.HandleKeyValue(slot, &record);
  return record.handled != 0;
}

// Creates, sends the keys in their order and then spawns, so the spawn code sees all its settings.
// Null covers an unknown class, an entity that removed itself and a spawn that was refused.
EntitySlot* Host::Spawn(const std::string& class_name,
                        const std::vector<std::pair<std::string, std::string>>& keys) {
  EntitySlot* slot = CreateNamed(class_name);
  if (!slot) return nullptr;
  int serial = slot->serial_number;
  for (const auto& [key, value] : keys) {
    if (key != "classname") SendKey(slot, key, value);
  }
  int result = entries_.HandleSpawn ? entries_.HandleSpawn(slot) : 0;
  // Must come before the test of the result: a removed entity's slot is already free, and a second
  // FreeSlot would fail.
  if (slot->serial_number != serial) return nullptr;  // removed while spawning
  if (result < 0) {
    FreeSlot(slot);
    return nullptr;
  }
  return slot;
}

// Strings -------------------------------------------------------------------------------------

StringHandle Host::AllocString(const char* text) {
  if (!text) Fail("AllocString: null text");
  std::size_t length = std::strlen(text);
  auto copy = std::make_unique<char[]>(length + 1);
  std::memcpy(copy.get(), text, length + 1);
  // A handle is the distance from string_base_ and may be negative, as the copy can lie on either
  // side of it. The characters sit in their own allocation, so the handle stays good when strings_
  // grows and moves its pointers.
  StringHandle handle{std::intptr_t(reinterpret_cast<std::uintptr_t>(copy.get()) -
                                    reinterpret_cast<std::uintptr_t>(string_base_))};
  strings_.push_back(std::move(copy));
  return handle;
}

const char* Host::Text(StringHandle handle) const {
  if (!handle) return "";
  // Adds the distance back as unsigned integers, where a negative offset wraps round to the right
  // address.
  return reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(string_base_) +
                                       std::uintptr_t(handle.offset));
}

// Levels --------------------------------------------------------------------------------------

void Host::NewGame() {
  if (entries_.ClearGlobalStates) entries_.ClearGlobalStates();
  visited_levels_.clear();
}

// Empties the level in three parts because the slots follow different rules: ordinary entities are
// freed, players' slots lose their objects but stay reserved, and the world is reset by hand since
// FreeSlot refuses it.
void Host::ClearLevel() {
  if (open_message_) Fail("a message of type %d was left open", open_message_->type);
  for (int i = options_.max_clients + 1; i < options_.max_entities; ++i) {
    if (!slots_[std::size_t(i)].free) FreeSlot(&slots_[std::size_t(i)]);
  }
  for (int i = 1; i <= options_.max_clients; ++i) {
    EntitySlot& slot = slots_[std::size_t(i)];
    // A player's slot without an object is left alone, along with its variables.
    if (slot.private_data || Info(&slot).object) FreeSlot(&slot);
  }
  EntitySlot& world = slots_[0];
  SlotInfo& info = slot_info_[0];
  if (info.object) {
    std::free(info.object);
    info.object = nullptr;
    info.object_size = 0;
  }
  world.private_data = nullptr;
  world.vars = EntityVars{};
  world.vars.containing_slot = &world;
  ++world.serial_number;
  pending_change_.reset();
  // Model indexes start again at 1 for the next level, so an index kept from the old one may name
  // another model.
  model_precache_.clear();
  hit_groups_.clear();
}

void Host::StartEmptyMap(const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& world_keys) {
  ClearLevel();
  geometry_ = Geometry{};
  // Set after the old level is gone and before worldspawn, because InitWorld builds the model path
  // from it.
  map_name_ = name;
  map_name_handle_ = AllocString(name.c_str());
  globals_.map_name = map_name_handle_;
  SpawnMapEntity("worldspawn", world_keys, true);
}

void Host::SpawnMapEntity(const std::string& class_name,
                          const std::vector<std::pair<std::string, std::string>>& keys,
                          bool world) {
  if (!world) {
    // A missing factory is noted on the console. An entity that removed itself or was refused
    // while spawning also gives null, but is passed over without a note.
    if (!Spawn(class_name, keys) && !FactoryFor(class_name)) {
      Note("no factory for " + class_name);
    }
    return;
  }
  EntitySlot* slot = &slots_[0];
  // The world already has its slot, so nothing is allocated; its class and model are filled in
  // before the factory and the keys can look at them.
  InitWorld();
  FactoryFn factory = FactoryFor("worldspawn");
  if (factory) factory(&slot->vars);
  for (const auto& [key, value] : keys) {
    if (key != "classname") SendKey(slot, key, value);
  }
  if (factory && entries_.HandleSpawn) entries_.HandleSpawn(slot);
}

void Host::InitWorld() {
  EntityVars& world = slots_[0].vars;
  std::string model = "maps/" + map_name_ + ".bsp";
  world.classname = AllocString("worldspawn");
  world.model = AllocString(model.c_str());
  // ClearLevel has emptied the list when StartEmptyMap gets here, so the world's model takes index
  // 1.
  world.modelindex = PrecacheModel(model);
  world.solid = kSolidBsp;     // the world is solid geometry
  world.movetype = kMovePush;  // and never moves
}

void Host::Print(const std::string& text) {
  records_.console.push_back({0, text});
  if (echo_console) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }
}

void Host::Note(const std::string& text) { Print("host: " + text + "\n"); }

void Host::ActivateServer() {
  if (!entries_.OnServerActivate) return;
  // Ends as the highest used index plus one, not the number of entities: with slots 0, 1 and 5 in
  // use it is 6, so the module must expect free slots in between.
  int count = 0;
  for (int i = 0; i < options_.max_entities; ++i) {
    if (!slots_[std::size_t(i)].free) count = i + 1;
  }
  entries_.OnServerActivate(slots_.get(), count, options_.max_clients);
}

// Console variables and commands --------------------------------------------------------------

CvarEntry* Host::FindCvar(const std::string& name) {
  auto found = cvars_.find(name);
  return found == cvars_.end() ? nullptr : &found->second;
}

// Makes a variable whose record belongs to the host. The record points into the entry's own name
// and text, so whoever changes the text must set the record's string again, as SetCvar does.
CvarEntry& Host::DefineCvar(const std::string& name, const std::string& value) {
  CvarEntry& entry = cvars_[name];
  entry.name = name;
  entry.own = std::make_unique<CvarRecord>();
  entry.record = entry.own.get();
  entry.record->name = entry.name.c_str();
  entry.text = value;
  entry.record->string = entry.text.c_str();
  // atof gives 0 for a text that does not start with a number, so sv_skyname with "desert" has the
  // value 0.
  entry.record->value = float(std::atof(entry.text.c_str()));
  return entry;
}

void Host::SetCvar(const std::string& name, const std::string& value) {
  CvarEntry* entry = FindCvar(name);
  if (!entry) {
    DefineCvar(name, value);
    return;
  }
  entry->text = value;
  entry->record->string = entry->text.c_str();
  entry->record->value = float(std::atof(entry->text.c_str()));
}

// Makes the module's own record the live one, so that the module and the host read and change the
// same value. A second registration of a name is noted and changes nothing.
void Host::RegisterModuleCvar(CvarRecord* record) {
  if (!record || !record->name || !record->string) Fail("RegisterCvar: incomplete record");
  CvarEntry* existing = FindCvar(record->name);
  if (existing && existing->registered_by_module) {
    Note(std::string("Can't register variable ") + record->name + ", already defined");
    return;
  }
  // A value set before the module registered the variable is kept.
  std::string text = existing ? existing->text : std::string(record->string);
  // Saved before the record is pointed at the host's text; the destructor needs it to undo that.
  const char* module_string = record->string;
  CvarEntry& entry = cvars_[record->name];
  entry.module_string = module_string;
  entry.name = record->name;
  entry.own.reset();
  entry.record = record;
  entry.registered_by_module = true;
  entry.text = text;
  record->string = entry.text.c_str();
  record->value = float(std::atof(entry.text.c_str()));
}

int Host::ModuleCvarCount() const {
  int count = 0;
  for (const auto& [name, entry] : cvars_) count += entry.registered_by_module ? 1 : 0;
  return count;
}

void Host::QueueServerCommand(const std::string& text) { server_queue_.push_back(text); }

void Host::ExecuteServerCommands() {
  // Commands may queue more; run until the queue is empty.
  for (int rounds = 0; !server_queue_.empty() && rounds < 64; ++rounds) {
    // Takes the whole batch out first, because a command such as exec adds to server_queue_ while
    // this loop runs. The limit of 64 rounds ends a script that keeps running itself; what is left
    // waits for the next call.
    std::vector<std::string> queue;
    queue.swap(server_queue_);
    for (const std::string& text : queue) {
      std::string line;
      for (char c : text) {
        if (c == '\n' || c == ';') {
          if (!ExecuteServerLine(line)) {
            Note("unknown command \"" + line + "\"");
          }
          line.clear();
        } else {
          line += c;
        }
      }
      // The last command needs no newline or semicolon after it.
      if (!line.empty() && !ExecuteServerLine(line)) {
        Note("unknown command \"" + line + "\"");
      }
    }
  }
}

// Returns false only for a line it does not know. A failed exec has already printed its message
// and counts as handled, and so does a blank line.
bool Host::ExecuteServerLine(const std::string& line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.empty()) return true;
  const std::string& command = words[0];
  if (command == "exec" && words.size() == 2) {
    std::filesystem::path path = GamePath(words[1]);
    std::ifstream in(path);
    if (path.empty() || !in) {
      Print("couldn't exec " + words[1] + "\n");
      return true;
    }
    std::stringstream content;
    content << in.rdbuf();
    // The content is queued, not run here, so commands later in the current batch come before it.
    // The added newline ends a last line that has none.
    QueueServerCommand(content.str() + "\n");
    return true;
  }
  if (command == "changelevel" && (words.size() == 2 || words.size() == 3)) {
    RequestLevelChange(words[1], words.size() == 3 ? words[2] : "");
    return true;
  }
  if (command == "echo") {
    // Taken from the raw line and not from the words, so that quotes and inner spacing are printed
    // as typed.
    std::size_t text = line.find_first_not_of(" \t", line.find("echo") + 4);
    Print((text == std::string::npos ? std::string() : line.substr(text)) + "\n");
    return true;
  }
  if (command == "autosave" || command == "cd") {
    // Only recorded, with the time and the full line.
    records_.calls.push_back({float(time_), line});
    return true;
  }
  // Tried last, so a variable named like a command above cannot be reached here. With a value it
  // is set; alone it is printed, as in "sv_gravity" is "800".
  if (CvarEntry* entry = FindCvar(command)) {
    if (words.size() >= 2) {
      SetCvar(command, words[1]);
    } else {
      Print("\"" + command + "\" is \"" + entry->text + "\"\n");
    }
    return true;
  }
  return false;
}

// Keeps a line in two forms: words without quotes, and everything after the first word as it was
// typed. For say "hi there" the second word is hi there, while the arguments keep the quotes.
void Host::SetCommandLine(const std::string& line) {
  command_words_ = SplitWords(line);
  command_arguments_.clear();
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return;
  std::size_t gap = line.find_first_of(" \t", start);
  if (gap == std::string::npos) return;
  std::size_t rest = line.find_first_not_of(" \t", gap);
  if (rest != std::string::npos) command_arguments_ = line.substr(rest);
}

// Clients -------------------------------------------------------------------------------------

ClientState& Host::Client(int index) {
  if (index < 1 || index > options_.max_clients) Fail("client %d does not exist", index);
  return clients_[std::size_t(index)];
}

// Takes the lowest client index that is not connected, and asks the module before it counts the
// client as connected. A refusal leaves connected false, so the index is open to the next attempt.
EntitySlot* Host::ConnectClient(const std::string& name) {
  if (!entries_.OnClientConnect || !entries_.ClientEnterServer) {
    error_ = "the module has no client entries yet";
    return nullptr;
  }
  int index = 0;
  for (int i = 1; i <= options_.max_clients; ++i) {
    if (!clients_[std::size_t(i)].connected) {
      index = i;
      break;
    }
  }
  if (index == 0) {
    error_ = "the server is full";
    return nullptr;
  }
  ClientState& client = clients_[std::size_t(index)];
  client = ClientState{};
  client.name = name;
  std::snprintf(client.info, sizeof(client.info), "\\name\\%s\\model\\player", name.c_str());
  EntitySlot* slot = &slots_[std::size_t(index)];
  // An object left by an earlier client is removed here, before the new name is written, because
  // FreeSlot resets the variables.
  if (slot->private_data) FreeSlot(slot);
  slot->vars.netname = AllocString(name.c_str());
  char reason[128] = {};
  if (!entries_.OnClientConnect(slot, name.c_str(), "127.0.0.1", reason)) {
    error_ = std::string("connection refused: ") + reason;
    return nullptr;
  }
  client.connected = true;
  client.user_id = next_user_id_++;
  // The name is stored again because the connect entry was given the slot and may have changed its
  // variables.
  slot->vars.netname = AllocString(name.c_str());
  entries_.ClientEnterServer(slot);
  // Set after the module has let the client in; until then ClientCommand and ClientKill fail for
  // this index.
  client.in_game = true;
  return slot;
}

EntitySlot* Host::PutInClientSlot(int index, const std::string& class_name) {
  ClientState& client = Client(index);
  FactoryFn factory = FactoryFor(class_name);
  if (!factory) return nullptr;
  EntitySlot* slot = &slots_[std::size_t(index)];
  if (slot->private_data) FreeSlot(slot);
  slot->vars.classname = AllocString(class_name.c_str());
  factory(&slot->vars);
  client = ClientState{};
  client.connected = true;
  client.in_game = true;
  client.stand_in = true;
  client.name = class_name;
  client.user_id = next_user_id_++;
  return slot;
}

void Host::ClientCommand(int index, const std::string& line) {
  ClientState& client = Client(index);
  if (!client.in_game) Fail("client %d is not in the game", index);
  // The entry gets only the slot, so the text has to be in place before the call. It is cleared
  // afterwards so that a later reader does not find an old command.
  SetCommandLine(line);
  if (entries_.OnClientCommand) entries_.OnClientCommand(&slots_[std::size_t(index)]);
  SetCommandLine("");
}

void Host::ClientKill(int index) {
  if (!Client(index).in_game) Fail("client %d is not in the game", index);
  if (entries_.OnClientSuicide) entries_.OnClientSuicide(&slots_[std::size_t(index)]);
}

void Host::DisconnectClient(int index) {
  ClientState& client = Client(index);
  if (!client.connected) return;
  if (entries_.OnClientDisconnect) entries_.OnClientDisconnect(&slots_[std::size_t(index)]);
  // Only the client's state is reset. An object still in the slot waits for ConnectClient,
  // PutInClientSlot or ClearLevel to remove it.
  client = ClientState{};
}

// Files ---------------------------------------------------------------------------------------

std::filesystem::path Host::GamePath(const std::string& path) const {
  std::string cleaned = path;
  for (char& c : cleaned) {
    if (c == '\\') c = '/';
  }
  std::filesystem::path relative(cleaned);
  if (cleaned.empty() || relative.is_absolute() || relative.has_root_name()) return {};
  for (const auto& part : relative) {
    if (part == "..") return {};
  }
  return game_folder_ / relative;
}

void Host::WriteGameFile(const std::string& path, const std::string& content) {
  std::filesystem::path full = GamePath(path);
  if (full.empty()) Fail("the path %s leaves the game folder", path.c_str());
  std::error_code error;
  // An error here is not reported by itself; the file below then cannot be opened and the write
  // fails.
  std::filesystem::create_directories(full.parent_path(), error);
  std::ofstream out(full, std::ios::binary);
  out << content;
  if (!out) Fail("cannot write %s in the game folder", path.c_str());
}

// Reads a whole file into a buffer that the host owns until FreeFile gets the same address. A path
// that is not accepted or cannot be opened gives null with length 0.
std::uint8_t* Host::LoadFile(const char* path, int* length) {
  if (length) *length = 0;
  if (!path) Fail("LoadFile: null path");
  std::filesystem::path full = GamePath(path);
  if (full.empty()) return nullptr;
  std::ifstream in(full, std::ios::binary);
  if (!in) return nullptr;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto buffer = std::make_unique<std::uint8_t[]>(content.size() + 1);
  std::memcpy(buffer.get(), content.data(), content.size());
  buffer[content.size()] = 0;  // texts can be read as terminated
  // The length leaves out the added zero byte, so a 10 byte file reports 10 from a buffer of 11.
  if (length) *length = int(content.size());
  std::uint8_t* raw = buffer.get();
  loaded_files_[raw] = std::move(buffer);
  return raw;
}

void Host::FreeFile(void* buffer) {
  if (!buffer) return;
  auto found = loaded_files_.find(buffer);
  if (found == loaded_files_.end()) Fail("FreeFile: %p did not come from LoadFile", buffer);
  loaded_files_.erase(found);
}

// Messages ------------------------------------------------------------------------------------

int Host::RegisterUserMessage(const std::string& name, int size) {
  if (name.empty()) Fail("RegisterUserMessage: empty name");
  if (size < -1 || size > kMaxUserMessageSize) {
    Fail("RegisterUserMessage: %s has size %d", name.c_str(), size);
  }
  for (std::size_t i = 0; i < user_messages_.size(); ++i) {
    if (user_messages_[i].name == name) return kFirstUserMessage + int(i);
  }
  user_messages_.push_back({name, size});
  return kFirstUserMessage + int(user_messages_.size()) - 1;
}

// Opens the one message that Write adds to and EndMessage closes. The record is built aside and
// stored only after every check, so a failing call leaves no half-made message open.
void Host::BeginMessage(int destination, int type, const Vec3* origin, EntitySlot* client) {
  if (open_message_) {
    Fail("MessageBegin: type %d while type %d is still open", type, open_message_->type);
  }
  MessageRecord message;
  message.time = float(time_);
  message.destination = destination;
  message.type = type;
  if (type >= kFirstUserMessage) {
    std::size_t at = std::size_t(type - kFirstUserMessage);
    if (at >= user_messages_.size()) Fail("MessageBegin: type %d was never registered", type);
    message.name = user_messages_[at].name;
  } else if (type < 0) {
    Fail("MessageBegin: type %d", type);
  }
  switch (destination) {
    case kMsgAllUnreliable:
    case kMsgAll:
      break;
    case kMsgOne: {
      Check(client, "MessageBegin");
      int index = IndexOf(client);
      if (index < 1 || index > options_.max_clients) {
        Fail("MessageBegin: entity %d is not a client", index);
      }
      // Messages to one player note the client's index; for other destinations the client argument
      // is not looked at.
      message.client = index;
      break;
    }
    case kMsgPvs:
    case kMsgPas:
      if (!origin) Fail("MessageBegin: destination %d needs an origin", destination);
      break;
    default:
      Fail("MessageBegin: destination %d", destination);
  }
  if (origin) message.origin = *origin;
  open_message_ = std::move(message);
}

void Host::Write(const MessageWrite& write, int bytes) {
  if (!open_message_) Fail("a message write without MessageBegin");
  open_message_->writes.push_back(write);
  // The caller says how many bytes the write takes, and EndMessage compares the sum with the
  // registered size.
  open_message_->bytes += bytes;
}

void Host::EndMessage() {
  if (!open_message_) Fail("MessageEnd without MessageBegin");
  MessageRecord& message = *open_message_;
  if (message.type >= kFirstUserMessage) {
    const UserMessage& user = user_messages_[std::size_t(message.type - kFirstUserMessage)];
    // A fixed size must be met exactly: a message registered with 3 and written with 2 bytes
    // fails. Types below kFirstUserMessage have no registered size and skip both tests.
    if (user.size >= 0 && message.bytes != user.size) {
      Fail("MessageEnd: %s wrote %d bytes, registered with %d", user.name.c_str(), message.bytes,
           user.size);
    }
    if (message.bytes > kMaxUserMessageSize) {
      Fail("MessageEnd: %s wrote %d bytes", user.name.c_str(), message.bytes);
    }
  }
  // The reference points into open_message_, so the record has to be moved out before the reset.
  records_.messages.push_back(std::move(message));
  open_message_.reset();
}

// Models --------------------------------------------------------------------------------------

void Host::AddModel(ModelDescription description) {
  // Built while the description is still whole, as both ways out below move from it. Adding a name
  // again replaces both its data and its description.
  model_data[description.name] = BuildModelData(description);
  for (ModelDescription& model : models_) {
    if (model.name == description.name) {
      model = std::move(description);
      return;
    }
  }
  models_.push_back(std::move(description));
}

const ModelDescription* Host::FindModel(const std::string& name) const {
  for (const ModelDescription& model : models_) {
    // The pointer leads into the list, so it does not outlast an AddModel that makes the list
    // grow.
    if (model.name == name) return &model;
  }
  return nullptr;
}

// Returns the index counted from 1, which leaves 0 for ModelIndexOf to mean not precached. A
// repeated name gets its old index and no new record.
int Host::PrecacheModel(const std::string& name) {
  for (std::size_t i = 0; i < model_precache_.size(); ++i) {
    if (model_precache_[i] == name) return int(i) + 1;
  }
  model_precache_.push_back(name);
  records_.precached_models.push_back(name);
  return int(model_precache_.size());
}

int Host::ModelIndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < model_precache_.size(); ++i) {
    if (model_precache_[i] == name) return int(i) + 1;
  }
  return 0;
}

const std::string* Host::ModelName(int index) const {
  if (index < 1 || std::size_t(index) > model_precache_.size()) return nullptr;
  return &model_precache_[std::size_t(index) - 1];
}

bool Host::SoundPrecached(const std::string& name) const {
  for (const std::string& sound : sound_precache_) {
    if (sound == name) return true;
  }
  return false;
}

void Host::PrecacheSound(const std::string& name) {
  if (SoundPrecached(name)) return;
  sound_precache_.push_back(name);
  records_.precached_sounds.push_back(name);
}

int Host::PrecacheEvent(const std::string& name) {
  for (std::size_t i = 0; i < event_precache_.size(); ++i) {
    if (event_precache_[i] == name) return int(i) + 1;
  }
  event_precache_.push_back(name);
  records_.precached_events.push_back(name);
  return int(event_precache_.size());
}

// Deltas --------------------------------------------------------------------------------------

DeltaDescription* Host::MakeDeltaDescription(std::vector<std::string> fields) {
  auto delta = std::make_unique<DeltaDescription>();
  delta->fields = std::move(fields);
  // Each description has its own allocation, so pointers given out earlier stay valid when the
  // list grows.
  deltas_.push_back(std::move(delta));
  return deltas_.back().get();
}

// Keeps the order of writing and leaves other kinds out: byte 5, string a, short 300 gives 5 and
// 300. Positions here therefore need not match positions in writes.
std::vector<int> MessageRecord::Integers() const {
  std::vector<int> values;
  for (const MessageWrite& write : writes) {
    if (write.kind == WriteKind::kByte || write.kind == WriteKind::kShort ||
        write.kind == WriteKind::kLong) {
      values.push_back(write.integer);
    }
  }
  return values;
}

std::vector<std::string> MessageRecord::Texts() const {
  std::vector<std::string> values;
  for (const MessageWrite& write : writes) {
    if (write.kind == WriteKind::kString) values.push_back(write.text);
  }
  return values;
}

}  // namespace host
