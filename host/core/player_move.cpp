/*
 * Runs the module's player movement on a record filled from the player's entity, and supplies the
 * services that the movement calls back. For each command, RunCommand fills the record, lets the
 * module work on it, copies the results to the entity and then delivers the touches. The services
 * receive no object, so they find the record and the host through g_running, which is set only
 * while a command or the initialisation runs. Traces go against the entity list built for that
 * command; the indices they return are places in this list, not slot numbers, and place 0 is the
 * world.
 */
#include "host/core/player_move.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "host/core/host.h"

namespace host {

namespace {

// The instance whose movement is running, null otherwise. Runs must not nest, because the inner
// one would leave this null for the outer.
PlayerMoveHost* g_running = nullptr;

constexpr int kSolidNot = 0;
constexpr int kSolidTrigger = 1;
constexpr int kSolidBsp = 4;
constexpr int kFlagOnGround = 0x200;
constexpr int kFlagDucking = 0x4000;
constexpr int kFlagSpectator = 0x4000000;
constexpr int kFlagKillMe = 0x40000000;
// The codes run downwards, so a current is a value at or below the first and at or above the last.
constexpr int kContentsCurrentFirst = -9;
constexpr int kContentsCurrentLast = -14;
constexpr int kLineLimit = 511;

// The movement's hulls: standing, ducked, point; the fourth is unused.
constexpr Vec3 kHullMins[kPlayerHullCount] = {{-16, -16, -36}, {-16, -16, -18}, {}, {}};
// Ducking keeps the width and halves the height from 72 to 36. Each box is centred on the origin,
// so changing the hull alone moves the feet.
constexpr Vec3 kHullMaxs[kPlayerHullCount] = {{16, 16, 36}, {16, 16, 18}, {}, {}};

// The fields that the movement takes from the player's entity and gives back, as pairs of the
// movement's field and the entity's: one list for both ways, so that what goes in comes back.
template <class Move, class Vars, class Pass>
void ExchangeFields(Move& pm, Vars& vars, Pass pass) {
  pass(pm.origin, vars.origin);
  // The movement's angles are the view angles; the entity's own angles go only one way, into
  // old_angles in FillRecord.
  pass(pm.angles, vars.v_angle);
  pass(pm.velocity, vars.velocity);
  pass(pm.move_dir, vars.movedir);
  pass(pm.base_velocity, vars.basevelocity);
  pass(pm.view_ofs, vars.view_ofs);
  pass(pm.duck_time, vars.duck_time);
  pass(pm.in_duck, vars.in_duck);
  pass(pm.step_sound_time, vars.step_sound_time);
  pass(pm.step_left, vars.step_left);
  pass(pm.fall_velocity, vars.fall_velocity);
  pass(pm.punch_angle, vars.punchangle);
  pass(pm.swim_time, vars.swim_time);
  pass(pm.flags, vars.flags);
  pass(pm.gravity, vars.gravity);
  pass(pm.friction, vars.friction);
  pass(pm.old_buttons, vars.old_buttons);
  // The two sides use different names here: the water jump's timer is kept between commands in the
  // entity's teleport_time.
  pass(pm.water_jump_time, vars.teleport_time);
  pass(pm.move_type, vars.movetype);
  pass(pm.water_level, vars.waterlevel);
  pass(pm.water_type, vars.watertype);
}

// Both accessors go through Current, so a service called while no movement is running fails
// instead of working on an old record.
PlayerMove& Record() { return PlayerMoveHost::Current().Record(); }
Host& H() { return PlayerMoveHost::Current().Owner(); }

const PhysEntity& PhysAt(int index) {
  PlayerMove& pm = Record();
  // Indices come back from the module, so they are checked against the current list, whose length
  // changes from command to command.
  if (index < 0 || index >= pm.num_phys_ents) Fail("movement: physics entity %d", index);
  return pm.phys_ents[index];
}

// The solid boxes of a physics entity, in world coordinates.
void BoxesOf(const PhysEntity& entity, std::vector<Box>& out) {
  out.clear();
  // The world's boxes are already in world coordinates and are copied without an offset.
  if (entity.info == 0) {
    out = H().World().boxes;
    return;
  }
  if (entity.model && entity.model->brush) {
    for (const Box& box : entity.model->brush->boxes) {
      out.push_back(Box{box.mins + entity.origin, box.maxs + entity.origin, box.texture});
    }
    return;
  }
  // An entity without a brush model is one box: the origin is the one recorded for this command,
  // the size is read from the live slot.
  const EntityVars& vars = H().SlotAt(entity.info)->vars;
  out.push_back(Box{entity.origin + vars.mins, entity.origin + vars.maxs, {}});
}

int ContentsOf(Vec3 point, int* true_contents) {
  int contents = H().PointContents(point);
  if (true_contents) *true_contents = contents;
  // Movement code gets plain water for a current, while the exact code stays available through
  // true_contents: -11 returns the water code and stores -11.
  if (contents <= kContentsCurrentFirst && contents >= kContentsCurrentLast) {
    contents = kContentsWaterCode;
  }
  return contents;
}

// Folds one box into a trace being built; best is the nearest fraction met so far.
void Consider(const Box& box, Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, int entity,
              MoveTrace& trace, float& best) {
  auto hit = SweepBox(start, end, mins, maxs, box.mins, box.maxs);
  if (!hit) return;
  // Starting inside a box but ending outside it sets only start_solid and does not shorten the
  // move, so a player who is slightly stuck can still walk out.
  if (hit->start_solid) {
    trace.start_solid = 1;
    if (hit->all_solid) {
      trace.all_solid = 1;
      // With best at 0, no later box can replace this result, as the test below needs a smaller
      // fraction.
      best = 0;
      trace.entity = entity;
    }
    return;
  }
  // On equal fractions the first box wins, and since the world is at place 0 it is preferred over
  // an entity flush with it.
  if (hit->fraction < best) {
    best = hit->fraction;
    trace.plane_normal = hit->normal;
    trace.entity = entity;
  }
}

// Completes a trace once the boxes have been considered: from 0 to 100 with best 0.25, the end is
// 25. The contents are those of the end point alone, and in solid both in_water and in_open are 0.
void Finish(MoveTrace& trace, float best, Vec3 start, Vec3 end) {
  trace.fraction = best;
  trace.end_pos = start + (end - start) * best;
  trace.plane_dist = DotProduct(trace.plane_normal, trace.end_pos);
  int contents = ContentsOf(trace.end_pos, nullptr);
  trace.in_water = contents <= kContentsWaterCode && contents != kContentsSolid ? 1 : 0;
  trace.in_open = contents == kContentsEmpty ? 1 : 0;
}

// A sweep of the box [mins, maxs] from start to end against the physics entities.
MoveTrace Sweep(Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, int ignore) {
  PlayerMove& pm = Record();
  MoveTrace trace;
  // Stays -1 when nothing is hit. An ignore of -1 likewise matches no place in the list, so
  // nothing is skipped.
  trace.entity = -1;
  float best = 1;
  std::vector<Box> boxes;
  for (int i = 0; i < pm.num_phys_ents; ++i) {
    if (i == ignore) continue;
    BoxesOf(pm.phys_ents[i], boxes);
    for (const Box& box : boxes) Consider(box, start, end, mins, maxs, i, trace, best);
  }
  Finish(trace, best, start, end);
  return trace;
}

// The services.

const char* InfoValueForKey(const char* info, const char* key) {
  return H().Operations().InfoValueForKey(info, key);
}

// Returns the list index of the first entity that the current hull overlaps at the point, or -1
// when the place is free. The trace is written only on an overlap, so callers must go by the
// return value.
int TestPlayerPosition(const Vec3* point, MoveTrace* trace) {
  if (!point) Fail("TestPlayerPosition: null point");
  PlayerMove& pm = Record();
  std::vector<Box> boxes;
  for (int i = 0; i < pm.num_phys_ents; ++i) {
    BoxesOf(pm.phys_ents[i], boxes);
    for (const Box& box : boxes) {
      // A sweep that starts and ends at the same point is a pure overlap test.
      auto hit = SweepBox(*point, *point, pm.player_mins[pm.use_hull], pm.player_maxs[pm.use_hull],
                          box.mins, box.maxs);
      if (!hit || !hit->start_solid) continue;
      if (trace) {
        *trace = MoveTrace{};
        trace->start_solid = 1;
        trace->all_solid = 1;
        trace->end_pos = *point;
        trace->entity = i;
      }
      return i;
    }
  }
  return -1;
}

void Print(const char* format, int level, va_list args) {
  char text[1024];
  // Longer messages are cut at 1023 characters and still end in a null.
  std::vsnprintf(text, sizeof(text), format, args);
  H().Records().console.push_back({level, text});
}

void DeveloperPrint(const char* format, ...) {
  CvarEntry* developer = H().FindCvar("developer");
  // Checked before formatting, so these messages cost little and leave no record while the cvar is
  // missing or zero.
  if (!developer || developer->record->value == 0) return;
  va_list args;
  va_start(args, format);
  Print(format, kConsoleDeveloper, args);
  va_end(args);
}

void AlwaysPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Print(format, kConsoleNotice, args);
  va_end(args);
}

double FloatTime() { return H().Time(); }

void StuckTouch(int hit, MoveTrace* /*trace*/) {
  const PhysEntity& entity = PhysAt(hit);
  // player_index counts players from 0, whereas their slots start at 1 after the world.
  int player = Record().player_index + 1;
  // The world has info 0 and is not touched; an entity freed since the list was built is skipped
  // too.
  if (entity.info > 0 && !H().SlotAt(entity.info)->free) {
    H().Touch(H().SlotAt(entity.info), H().SlotAt(player));
  }
}

int PointContents(const Vec3* point, int* true_contents) {
  if (!point) Fail("movement PointContents: null point");
  return ContentsOf(*point, true_contents);
}

// Works on the handle that HullOf makes, whose nodes field points to the physics entity instead of
// a node tree; a hull from elsewhere must not be passed. The model's boxes are not shifted here,
// so the point must be relative to the entity's origin: for an entity at x 100, world x 110 is
// passed as 10.
int HullPointContents(BrushHull* hull, int /*first_node*/, const Vec3* point) {
  if (!hull || !hull->nodes || !point) Fail("HullPointContents: null argument");
  const auto& entity = *static_cast<const PhysEntity*>(hull->nodes);
  if (!entity.model || !entity.model->brush) return kContentsEmpty;
  PlayerMove& pm = Record();
  Vec3 mins = pm.player_mins[pm.use_hull];
  Vec3 maxs = pm.player_maxs[pm.use_hull];
  for (const Box& box : entity.model->brush->boxes) {
    auto hit = SweepBox(*point, *point, mins, maxs, box.mins, box.maxs);
    // A nonzero skin replaces solid as the contents of the whole entity, so a skin of -3 makes
    // this return -3.
    if (hit && hit->start_solid) return entity.skin != 0 ? entity.skin : kContentsSolid;
  }
  return kContentsEmpty;
}

MoveTrace PlayerTrace(const Vec3* start, const Vec3* end, int /*flags*/, int ignore) {
  if (!start || !end) Fail("PlayerTrace: null point");
  PlayerMove& pm = Record();
  return Sweep(*start, *end, pm.player_mins[pm.use_hull], pm.player_maxs[pm.use_hull], ignore);
}

MoveTrace* TraceLine(const Vec3* start, const Vec3* end, int /*flags*/, int hull, int ignore) {
  // One shared result, overwritten by the next call; a caller that needs two traces at once has to
  // copy the first.
  static MoveTrace result;
  if (!start || !end) Fail("movement TraceLine: null point");
  if (hull < 0 || hull >= kPlayerHullCount) Fail("movement TraceLine: hull %d", hull);
  PlayerMove& pm = Record();
  // The hull argument chooses the box here, independent of the hull the player is using at the
  // moment.
  result = Sweep(*start, *end, pm.player_mins[hull], pm.player_maxs[hull], ignore);
  return &result;
}

std::int32_t RandomInt(std::int32_t low, std::int32_t high) { return H().Random().Int(low, high); }

int ModelType(MoveModel* model) {
  if (!model) Fail("ModelType: null model");
  return kModelBrush;  // only brush entities carry a model in the record
}

void ModelBounds(MoveModel* model, Vec3* mins, Vec3* maxs) {
  if (!model || !mins || !maxs) Fail("ModelBounds: null argument");
  if (!model->brush) {
    *mins = Vec3{};
    *maxs = Vec3{};
    return;
  }
  *mins = model->brush->mins;
  *maxs = model->brush->maxs;
}

BrushHull* HullForBrushModel(PhysEntity* entity, Vec3* offset) {
  if (!entity || !offset) Fail("HullForBrushModel: null argument");
  *offset = entity->origin;
  // The offset is set even when this returns null, which it does for an entity without a brush
  // model.
  return PlayerMoveHost::Current().HullOf(*entity);
}

MoveTrace* TraceModel(PhysEntity* entity, const Vec3* start, const Vec3* end) {
  static MoveTrace result;
  if (!entity || !start || !end) Fail("TraceModel: null argument");
  result = MoveTrace{};
  result.entity = -1;
  float best = 1;
  std::vector<Box> boxes;
  BoxesOf(*entity, boxes);
  // Sweeps a bare point against this one entity. The index passed on is -1, so a hit shows in the
  // fraction and the solid flags, not in the entity field.
  for (const Box& box : boxes) Consider(box, *start, *end, Vec3{}, Vec3{}, -1, result, best);
  Finish(result, best, *start, *end);
  return &result;
}

int FileSize(const char* path) {
  if (!path) Fail("FileSize: null path");
  std::filesystem::path full = H().GamePath(path);
  std::error_code error;
  auto size = full.empty() ? 0 : std::filesystem::file_size(full, error);
  // An empty full path and a file whose size cannot be read both give 0, the same as an empty
  // file.
  return error ? 0 : int(size);
}

std::uint8_t* LoadFile(const char* path, int /*usage*/, int* length) {
  return H().LoadFile(path, length);
}

void FreeFile(void* buffer) { H().FreeFile(buffer); }

char* ReadLine(std::uint8_t* buffer, int size, int* offset, char* line, int line_size) {
  if (!buffer || !offset || !line || line_size < 1) Fail("ReadLine: null argument");
  // A null at the end of the data lets the caller loop until nothing is left.
  if (*offset < 0 || *offset >= size) return nullptr;
  int count = 0;
  int limit = line_size < kLineLimit ? line_size : kLineLimit;
  // The newline is kept in the line. A line longer than the limit comes in pieces, because the
  // offset stops where this call did and the next one goes on from there.
  while (*offset < size && count < limit) {
    char c = char(buffer[*offset]);
    line[count++] = c;
    ++*offset;
    if (c == '\n') break;
  }
  line[count] = 0;
  return line;
}

void PlaySound(int channel, const char* sample, float volume, float attenuation, int flags,
               int pitch) {
  // The sound always comes from the player whose command is running; the movement cannot name
  // another source.
  EntitySlot* player = H().SlotAt(Record().player_index + 1);
  H().Operations().EmitSound(player, channel, sample, volume, attenuation, flags, pitch);
}

const char* TraceTexture(int ground, const Vec3* start, const Vec3* end) {
  if (!start || !end) Fail("TraceTexture: null point");
  // A negative ground means that the player stands on nothing, as in on_ground, so there is no
  // texture to name.
  if (ground < 0) return nullptr;
  int entity = PhysAt(ground).info;
  return H().Operations().TraceTextureName(H().SlotAt(entity), start, end);
}

}  // namespace

PlayerMoveHost::PlayerMoveHost(Host& host) : host_(host), record_(std::make_unique<PlayerMove>()) {
  PlayerMove& pm = *record_;
  MoveServices& s = pm.services;
  s.InfoValueForKey = InfoValueForKey;
  s.TestPlayerPosition = TestPlayerPosition;
  s.DeveloperPrint = DeveloperPrint;
  s.Print = AlwaysPrint;
  s.FloatTime = FloatTime;
  s.StuckTouch = StuckTouch;
  s.PointContents = PointContents;
  s.HullPointContents = HullPointContents;
  s.PlayerTrace = PlayerTrace;
  s.TraceLine = TraceLine;
  s.RandomInt = RandomInt;
  s.ModelType = ModelType;
  s.ModelBounds = ModelBounds;
  s.HullForBrushModel = HullForBrushModel;
  s.TraceModel = TraceModel;
  s.FileSize = FileSize;
  s.LoadFile = LoadFile;
  s.FreeFile = FreeFile;
  s.ReadLine = ReadLine;
  pm.PlaySound = PlaySound;
  pm.TraceTexture = TraceTexture;
  for (int i = 0; i < kPlayerHullCount; ++i) {
    pm.player_mins[i] = kHullMins[i];
    pm.player_maxs[i] = kHullMaxs[i];
  }
  // The record points at settings_ itself, so values renewed by FillSettings reach the module
  // without another assignment.
  pm.movevars = &settings_;
}

PlayerMoveHost& PlayerMoveHost::Current() {
  if (!g_running) Fail("a movement service was called outside the movement");
  return *g_running;
}

// Returns the hull kept for an entity of the record, rebuilt at each call. The entity's place is
// worked out from its address, so a copy of the entity does not work and fails below.
BrushHull* PlayerMoveHost::HullOf(const PhysEntity& entity) {
  if (!entity.model || !entity.model->brush) return nullptr;
  PlayerMove& pm = *record_;
  // Compared as integers, since ordering pointers into different arrays has no defined meaning.
  auto address = reinterpret_cast<std::uintptr_t>(&entity);
  auto phys = reinterpret_cast<std::uintptr_t>(pm.phys_ents);
  auto move = reinterpret_cast<std::uintptr_t>(pm.move_ents);
  std::size_t at = 0;
  if (address >= phys && address < phys + sizeof(PhysEntity) * std::size_t(pm.num_phys_ents)) {
    at = (address - phys) / sizeof(PhysEntity);
  } else if (address >= move &&
             address < move + sizeof(PhysEntity) * std::size_t(pm.num_move_ents)) {
    // Entities of the second list come after the full capacity of the first: move_ents[2] uses
    // hull kMaxPhysEntities + 2.
    at = kMaxPhysEntities + (address - move) / sizeof(PhysEntity);
  } else {
    Fail("HullForBrushModel: not an entity of the record");
  }
  BrushHull& hull = hulls_[at];
  // The last field is the index of the last box, so a model of 6 boxes gives 5.
  hull = BrushHull{&entity, 0, int(entity.model->brush->boxes.size()) - 1};
  return &hull;
}

void PlayerMoveHost::Init() {
  if (!host_.Entries().InitPlayerMove) return;
  // Set before the module's initialisation, because that may already call the services.
  g_running = this;
  FillSettings();
  host_.Entries().InitPlayerMove(record_.get());
  g_running = nullptr;
  initialised_ = true;
}

// Runs before each command as well as at initialisation, so a changed cvar takes effect with the
// next command. The fallback applies only when the cvar does not exist; a cvar set to 0 stays 0.
void PlayerMoveHost::FillSettings() {
  auto value = [&](const char* name, float fallback) {
    CvarEntry* entry = host_.FindCvar(name);
    return entry ? entry->record->value : fallback;
  };
  settings_.gravity = value("sv_gravity", 800);
  settings_.stop_speed = value("sv_stopspeed", 100);
  settings_.spectator_max_speed = value("sv_spectatormaxspeed", 500);
  settings_.accelerate = value("sv_accelerate", 10);
  settings_.air_accelerate = value("sv_airaccelerate", 10);
  settings_.friction = value("sv_friction", 4);
  settings_.edge_friction = value("edgefriction", 2);
  settings_.bounce = value("sv_bounce", 1);
  settings_.step_size = value("sv_stepsize", 18);
  settings_.max_velocity = value("sv_maxvelocity", 2000);
  settings_.footsteps = int(value("mp_footsteps", 1));
  settings_.roll_angle = value("sv_rollangle", 0);
  settings_.roll_speed = value("sv_rollspeed", 200);
}

// Rebuilds both lists from the slots in use: what blocks goes to phys_ents, and what does not
// block but has a brush model goes to move_ents. Entities with neither are left out.
void PlayerMoveHost::AddPhysEntities(int player) {
  PlayerMove& pm = *record_;
  EntitySlot* self = host_.SlotAt(player);
  pm.num_phys_ents = 0;
  pm.num_move_ents = 0;
  // The world must come first: on_ground, the touches and the traces treat place 0 as the world.
  PhysEntity& world = pm.phys_ents[pm.num_phys_ents++];
  world = PhysEntity{};
  world.model = &world_model_;
  world.info = 0;
  for (EntitySlot* slot : host_.UsedSlots()) {
    int index = host_.IndexOf(slot);
    const EntityVars& vars = slot->vars;
    if (index == 0 || slot == self || (vars.flags & kFlagKillMe)) continue;
    if (vars.owner == self) continue;  // a player passes through what it owns
    const BrushModel* brush = host_.World().FindBrushModel(host_.Text(vars.model));
    bool blocks = vars.solid != kSolidNot && vars.solid != kSolidTrigger;
    if (!blocks && !brush) continue;
    bool moving = !blocks;
    // When a list is full, further entities are passed over and the player moves through them; the
    // other list can still grow.
    if (moving ? pm.num_move_ents >= kMaxMoveEntities : pm.num_phys_ents >= kMaxPhysEntities) {
      continue;
    }
    PhysEntity& entity = moving ? pm.move_ents[pm.num_move_ents] : pm.phys_ents[pm.num_phys_ents];
    // Uses the count before it is raised on the next line, so the model's place matches the
    // entity's. The layout is the same as that of hulls_.
    MoveModel& model = models_[moving ? kMaxPhysEntities + pm.num_move_ents : pm.num_phys_ents];
    moving ? ++pm.num_move_ents : ++pm.num_phys_ents;
    entity = PhysEntity{};
    entity.info = index;
    entity.origin = vars.origin;
    entity.angles = vars.angles;
    entity.skin = vars.skin;
    entity.player = index <= host_.Options().max_clients ? 1 : 0;
    // A blocking entity that is not solid as a brush gets no model even if it has one, and so
    // BoxesOf treats it as a single box.
    if (brush && (moving || vars.solid == kSolidBsp)) {
      model = MoveModel{brush, index};
      entity.model = &model;
    }
  }
}

void PlayerMoveHost::FillRecord(int index) {
  PlayerMove& pm = *record_;
  EntitySlot* slot = host_.SlotAt(index);
  const EntityVars& vars = slot->vars;
  ClientState& client = host_.Client(index);

  FillSettings();
  // Must precede the search for the ground below, which looks through the list built here.
  AddPhysEntities(index);
  pm.player_index = index - 1;
  pm.multiplayer = host_.Options().max_clients > 1 ? 1 : 0;
  // The paired fields differ in type, so each value is cast to the type of its destination;
  // ReadRecord does the same the other way.
  ExchangeFields(pm, vars, [](auto& moved, const auto& kept) {
    moved = static_cast<std::remove_cvref_t<decltype(moved)>>(kept);
  });
  pm.old_angles = vars.angles;
  pm.use_hull = (vars.flags & kFlagDucking) ? 1 : 0;
  pm.dead = vars.health <= 0 ? 1 : 0;
  pm.dead_flag = int(vars.deadflag);
  pm.spectator = (vars.flags & kFlagSpectator) ? 1 : 0;
  pm.on_ground = -1;
  if (vars.flags & kFlagOnGround) {
    // A player flagged as on the ground without a ground entity counts as standing on the world.
    int ground = vars.groundentity ? host_.IndexOf(vars.groundentity) : 0;
    for (int i = 0; i < pm.num_phys_ents; ++i) {
      // If the ground is not in the list, on_ground stays -1 and the movement starts as if in the
      // air.
      if (pm.phys_ents[i].info == ground) pm.on_ground = i;
    }
  }
  pm.max_speed = host_.FindCvar("sv_maxspeed") ? host_.FindCvar("sv_maxspeed")->record->value : 270;
  pm.client_max_speed = vars.max_speed;
  pm.observer_mode = 0;
  pm.observer_target = 0;
  pm.cmd = client.command;
  // A command without a duration would move nobody, so it gets the length of a frame: 0.1 s
  // becomes 100.
  if (pm.cmd.msec == 0) pm.cmd.msec = std::uint8_t(std::lround(host_.FrameTime() * 1000));
  std::memcpy(pm.phys_info, client.physics, sizeof(pm.phys_info));
  // The copy takes a fixed number of bytes, so the end of the string is forced here.
  pm.phys_info[sizeof(pm.phys_info) - 1] = 0;
  pm.play_effects = 1;
}

void PlayerMoveHost::ReadRecord(int index) {
  PlayerMove& pm = *record_;
  EntitySlot* slot = host_.SlotAt(index);
  EntityVars& vars = slot->vars;
  // Writes the same pairs back, so whatever the entity's fields held before the call is replaced
  // by the movement's values.
  ExchangeFields(pm, vars, [](const auto& moved, auto& kept) {
    kept = static_cast<std::remove_cvref_t<decltype(kept)>>(moved);
  });
  // Cleared first, so a player who has left the ground does not keep pointing at the old one.
  vars.groundentity = nullptr;
  if (pm.on_ground >= 0 && pm.on_ground < pm.num_phys_ents) {
    vars.groundentity = host_.SlotAt(pm.phys_ents[pm.on_ground].info);
  }
  // The entity's box follows the hull the movement left the player in.
  int hull = pm.use_hull == 1 ? 1 : 0;
  // Any hull other than 1, the point hull included, gives the standing box.
  vars.mins = kHullMins[hull];
  vars.maxs = kHullMaxs[hull];
  vars.size = vars.maxs - vars.mins;
}

void PlayerMoveHost::RunCommand(int index) {
  const ModuleFunctionTable& entries = host_.Entries();
  if (!entries.MovePlayer) return;
  if (!initialised_) Init();
  EntitySlot* slot = host_.SlotAt(index);
  g_running = this;
  FillRecord(index);
  if (entries.CommandStart) {
    // Called after the record is filled, so changes the module makes to this command take effect
    // in the move. The number rises by one with each command, across all players.
    entries.CommandStart(slot, &record_->cmd, unsigned(command_count_++));
  }
  entries.MovePlayer(record_.get(), 1);
  // Comes before the touches, so that their handlers see the player where the move ended.
  ReadRecord(index);
  PlayerMove& pm = *record_;
  int serial = slot->serial_number;
  for (int i = 0; i < pm.num_touch && i < kMaxTouched; ++i) {
    int touched = pm.touch[i].entity;
    // Place 0 is the world, which gets no touch from here.
    if (touched <= 0 || touched >= pm.num_phys_ents) continue;
    EntitySlot* other = host_.SlotAt(pm.phys_ents[touched].info);
    // An earlier touch may have freed either side, or the player's slot may have been filled
    // again.
    if (other->free || slot->free || slot->serial_number != serial) continue;
    host_.Touch(other, slot);
  }
  // From here the services fail if called, so CommandEnd cannot use them; the touch handlers above
  // still could.
  g_running = nullptr;
  if (entries.CommandEnd && !slot->free) entries.CommandEnd(slot);
}

}  // namespace host
