// The record of the shared player movement: the engine fills it for one player and one user
// command, hands it to the movement entries and reads it back. The movement reaches the engine
// only through the services at the record's end. Engine records; offsets pinned for the 32-bit
// target. Words the movement never reads are kept as engine_<offset> so the layout stays whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine_table.h"  // WF_PRINTF
#include "engine/records.h"
#include "engine/user_command.h"

constexpr int kMaxPhysEntities = 600;
constexpr int kMaxMoveEntities = 64;
constexpr int kMaxTouched = 600;
constexpr int kPlayerHullCount = 4;
constexpr int kPhysInfoSize = 256;
constexpr int kTextureNameSize = 256;

// The engine's model of a physics entity; the movement only passes it back to the services.
struct MoveModel;
// The clipping hull of a brush model for one hull size. The movement reads the first node, from
// which the hull's contents are asked. Its layout is ours, not matched against an engine.
struct BrushHull {
  const void* nodes = nullptr;  // the engine's own
  int first_node = 0;
  int last_node = 0;
};

// An entity that blocks or carries the player during the move.
struct PhysEntity {
  char engine_0[32] = {};
  int player = 0;  // non-zero for a player
  Vec3 origin;
  MoveModel* model = nullptr;  // null for entities without a brush model
  std::uint8_t engine_52[28] = {};
  int info = 0;  // the entity's index
  Vec3 angles;
  std::uint8_t engine_96[4] = {};
  int skin = 0;  // kContentsLadder marks a ladder
  std::uint8_t engine_104[120] = {};
};

// What a movement trace returns. Unlike TraceResult the plane normal comes before its distance
// and the entity is a physics-entity index.
struct MoveTrace {
  int all_solid = 0;
  int start_solid = 0;
  int in_open = 0;
  int in_water = 0;
  float fraction = 0;  // 1.0 when nothing was hit
  Vec3 end_pos;
  Vec3 plane_normal;
  float plane_dist = 0;
  int entity = 0;       // index into phys_ents
  Vec3 delta_velocity;  // the player's velocity when the touch was listed
  int hit_group = 0;
};

// The movement settings that the server shares with every client.
struct MoveVars {
  float gravity = 0;  // units per second squared
  float stop_speed = 0;
  float engine_8 = 0;
  float spectator_max_speed = 0;
  float accelerate = 0;
  float air_accelerate = 0;
  float engine_24 = 0;
  float friction = 0;
  float edge_friction = 0;
  float engine_36[2] = {};
  float bounce = 0;
  float step_size = 0;
  float max_velocity = 0;  // per axis
  float engine_56[2] = {};
  int footsteps = 0;  // multiplayer footstep sounds on
  float engine_68[8] = {};
  float roll_angle = 0;  // degrees
  float roll_speed = 0;  // units per second
};

// The movement's services, filled by the engine.
struct MoveServices {
  const char* (*InfoValueForKey)(const char* info, const char* key);
  void* engine_324952;
  // -1 when the current hull fits at the point, else the blocking physics entity's index.
  int (*TestPlayerPosition)(const Vec3* point, MoveTrace* trace);
  void* engine_324960;
  void (*DeveloperPrint)(const char* format, ...) WF_PRINTF(1, 2);
  void (*Print)(const char* format, ...) WF_PRINTF(1, 2);
  double (*FloatTime)();
  void (*StuckTouch)(int hit, MoveTrace* trace);
  // The contents at the point; with true_contents given, also the contents that tell currents.
  int (*PointContents)(const Vec3* point, int* true_contents);
  void* engine_324984;
  int (*HullPointContents)(BrushHull* hull, int first_node, const Vec3* point);
  // A trace of the use_hull box against phys_ents.
  MoveTrace (*PlayerTrace)(const Vec3* start, const Vec3* end, int flags, int ignore);
  MoveTrace* (*TraceLine)(const Vec3* start, const Vec3* end, int flags, int hull, int ignore);
  std::int32_t (*RandomInt)(std::int32_t low, std::int32_t high);
  void* engine_325004;
  int (*ModelType)(MoveModel* model);  // kModelBrush for a brush model
  void (*ModelBounds)(MoveModel* model, Vec3* mins, Vec3* maxs);
  BrushHull* (*HullForBrushModel)(PhysEntity* entity, Vec3* offset);
  MoveTrace* (*TraceModel)(PhysEntity* entity, const Vec3* start, const Vec3* end);
  int (*FileSize)(const char* path);
  std::uint8_t* (*LoadFile)(const char* path, int usage, int* length);
  void (*FreeFile)(void* buffer);
  // Copies the next line (with its line break, at most line_size characters) and advances the
  // offset; null at the end.
  char* (*ReadLine)(std::uint8_t* buffer, int size, int* offset, char* line, int line_size);
};

constexpr int kModelBrush = 0;
constexpr int kLoadFileUsage = 5;  // the engine's usage code for a file the movement reads

struct PlayerMove {
  int player_index = 0;  // 0-based
  int server = 0;        // 1 on the server
  int multiplayer = 0;
  float engine_12 = 0;
  float frame_time = 0;  // seconds of this command
  Vec3 forward;
  Vec3 right;
  Vec3 up;
  Vec3 origin;
  Vec3 angles;
  Vec3 old_angles;  // kept while dead
  Vec3 velocity;
  Vec3 move_dir;       // horizontal push of a water jump
  Vec3 base_velocity;  // conveyors and currents
  Vec3 view_ofs;
  float duck_time = 0;      // milliseconds left in the duck transition
  int in_duck = 0;          // 1 while the duck is in transition
  int step_sound_time = 0;  // milliseconds until the next footstep
  int step_left = 0;
  float fall_velocity = 0;
  Vec3 punch_angle;
  float swim_time = 0;  // milliseconds until the next swim sound
  std::uint8_t engine_176[8] = {};
  int flags = 0;
  int use_hull = 0;   // 0 standing, 1 ducked, 2 point
  float gravity = 0;  // entity factor; 0 means 1
  float friction = 0;
  int old_buttons = 0;
  float water_jump_time = 0;  // milliseconds
  int dead = 0;
  int dead_flag = 0;
  int spectator = 0;
  int move_type = 0;
  int on_ground = 0;  // physics-entity index stood on, -1 airborne
  int water_level = 0;
  int water_type = 0;
  int old_water_level = 0;
  char texture_name[kTextureNameSize] = {};
  char texture_type = 0;
  std::uint8_t engine_497[3] = {};
  float max_speed = 0;
  float client_max_speed = 0;
  int observer_mode = 0;
  int observer_target = 0;
  std::uint8_t engine_516[72] = {};
  int num_phys_ents = 0;
  PhysEntity phys_ents[kMaxPhysEntities];
  int num_move_ents = 0;
  PhysEntity move_ents[kMaxMoveEntities];
  int engine_149332 = 0;
  PhysEntity engine_149336[kMaxPhysEntities];
  UserCommand cmd;
  int num_touch = 0;
  MoveTrace touch[kMaxTouched];
  char phys_info[kPhysInfoSize] = {};
  MoveVars* movevars = nullptr;
  Vec3 player_mins[kPlayerHullCount];
  Vec3 player_maxs[kPlayerHullCount];
  MoveServices services = {};
  int play_effects = 0;  // footstep and jump sounds only when non-zero
  void (*PlaySound)(int channel, const char* sample, float volume, float attenuation, int flags,
                    int pitch) = nullptr;
  // The texture between the two points on the physics entity stood on, or null.
  const char* (*TraceTexture)(int ground, const Vec3* start, const Vec3* end) = nullptr;
};

WF_PIN(PhysEntity, player, 32);
WF_PIN(PhysEntity, origin, 36);
WF_PIN(PhysEntity, model, 48);
WF_PIN(PhysEntity, info, 80);
WF_PIN(PhysEntity, angles, 84);
WF_PIN(PhysEntity, skin, 100);
static_assert(sizeof(void*) != 4 || sizeof(PhysEntity) == 224);

WF_PIN(MoveTrace, fraction, 16);
WF_PIN(MoveTrace, end_pos, 20);
WF_PIN(MoveTrace, plane_normal, 32);
WF_PIN(MoveTrace, plane_dist, 44);
WF_PIN(MoveTrace, entity, 48);
WF_PIN(MoveTrace, delta_velocity, 52);
WF_PIN(MoveTrace, hit_group, 64);
static_assert(sizeof(MoveTrace) == 68);

WF_PIN(MoveVars, stop_speed, 4);
WF_PIN(MoveVars, spectator_max_speed, 12);
WF_PIN(MoveVars, accelerate, 16);
WF_PIN(MoveVars, air_accelerate, 20);
WF_PIN(MoveVars, friction, 28);
WF_PIN(MoveVars, edge_friction, 32);
WF_PIN(MoveVars, bounce, 44);
WF_PIN(MoveVars, step_size, 48);
WF_PIN(MoveVars, max_velocity, 52);
WF_PIN(MoveVars, footsteps, 64);
WF_PIN(MoveVars, roll_angle, 100);
WF_PIN(MoveVars, roll_speed, 104);

WF_PIN(PlayerMove, server, 4);
WF_PIN(PlayerMove, multiplayer, 8);
WF_PIN(PlayerMove, frame_time, 16);
WF_PIN(PlayerMove, forward, 20);
WF_PIN(PlayerMove, right, 32);
WF_PIN(PlayerMove, up, 44);
WF_PIN(PlayerMove, origin, 56);
WF_PIN(PlayerMove, angles, 68);
WF_PIN(PlayerMove, old_angles, 80);
WF_PIN(PlayerMove, velocity, 92);
WF_PIN(PlayerMove, move_dir, 104);
WF_PIN(PlayerMove, base_velocity, 116);
WF_PIN(PlayerMove, view_ofs, 128);
WF_PIN(PlayerMove, duck_time, 140);
WF_PIN(PlayerMove, in_duck, 144);
WF_PIN(PlayerMove, step_sound_time, 148);
WF_PIN(PlayerMove, step_left, 152);
WF_PIN(PlayerMove, fall_velocity, 156);
WF_PIN(PlayerMove, punch_angle, 160);
WF_PIN(PlayerMove, swim_time, 172);
WF_PIN(PlayerMove, flags, 184);
WF_PIN(PlayerMove, use_hull, 188);
WF_PIN(PlayerMove, gravity, 192);
WF_PIN(PlayerMove, friction, 196);
WF_PIN(PlayerMove, old_buttons, 200);
WF_PIN(PlayerMove, water_jump_time, 204);
WF_PIN(PlayerMove, dead, 208);
WF_PIN(PlayerMove, dead_flag, 212);
WF_PIN(PlayerMove, spectator, 216);
WF_PIN(PlayerMove, move_type, 220);
WF_PIN(PlayerMove, on_ground, 224);
WF_PIN(PlayerMove, water_level, 228);
WF_PIN(PlayerMove, water_type, 232);
WF_PIN(PlayerMove, old_water_level, 236);
WF_PIN(PlayerMove, texture_name, 240);
WF_PIN(PlayerMove, texture_type, 496);
WF_PIN(PlayerMove, max_speed, 500);
WF_PIN(PlayerMove, client_max_speed, 504);
WF_PIN(PlayerMove, observer_mode, 508);
WF_PIN(PlayerMove, observer_target, 512);
WF_PIN(PlayerMove, num_phys_ents, 588);
WF_PIN(PlayerMove, phys_ents, 592);
WF_PIN(PlayerMove, num_move_ents, 134992);
WF_PIN(PlayerMove, move_ents, 134996);
WF_PIN(PlayerMove, cmd, 283736);
WF_PIN(PlayerMove, num_touch, 283788);
WF_PIN(PlayerMove, touch, 283792);
WF_PIN(PlayerMove, phys_info, 324592);
WF_PIN(PlayerMove, movevars, 324848);
WF_PIN(PlayerMove, player_mins, 324852);
WF_PIN(PlayerMove, player_maxs, 324900);
WF_PIN(PlayerMove, services, 324948);
WF_PIN(PlayerMove, services.TestPlayerPosition, 324956);
WF_PIN(PlayerMove, services.DeveloperPrint, 324964);
WF_PIN(PlayerMove, services.Print, 324968);
WF_PIN(PlayerMove, services.FloatTime, 324972);
WF_PIN(PlayerMove, services.StuckTouch, 324976);
WF_PIN(PlayerMove, services.PointContents, 324980);
WF_PIN(PlayerMove, services.HullPointContents, 324988);
WF_PIN(PlayerMove, services.PlayerTrace, 324992);
WF_PIN(PlayerMove, services.TraceLine, 324996);
WF_PIN(PlayerMove, services.RandomInt, 325000);
WF_PIN(PlayerMove, services.ModelType, 325008);
WF_PIN(PlayerMove, services.ModelBounds, 325012);
WF_PIN(PlayerMove, services.HullForBrushModel, 325016);
WF_PIN(PlayerMove, services.TraceModel, 325020);
WF_PIN(PlayerMove, services.FileSize, 325024);
WF_PIN(PlayerMove, services.LoadFile, 325028);
WF_PIN(PlayerMove, services.FreeFile, 325032);
WF_PIN(PlayerMove, services.ReadLine, 325036);
WF_PIN(PlayerMove, play_effects, 325040);
WF_PIN(PlayerMove, PlaySound, 325044);
WF_PIN(PlayerMove, TraceTexture, 325048);
static_assert(sizeof(void*) != 4 || sizeof(PlayerMove) == 325052);
