// The records of a client's network update that the module fills: the state of one entity in a
// packet or baseline, the client's own player data, and the weapon-data area. Engine records;
// offsets pinned for the 32-bit target; words the module never writes are engine_<offset>.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/records.h"

constexpr int kEntityTypeNormal = 1;
constexpr int kEntityTypeCustom = 2;  // a beam
constexpr int kStateInterpolate = 0x1;

struct EntityState {
  int entity_type = 0;
  int number = 0;  // entity index
  std::uint8_t engine_8[8] = {};
  Vec3 origin;
  Vec3 angles;
  int model_index = 0;
  int sequence = 0;
  float frame = 0;
  int colormap = 0;
  std::int16_t skin = 0;
  std::int16_t solid = 0;
  int effects = 0;
  float scale = 0;
  int state_flags = 0;  // kStateInterpolate
  int render_mode = 0;
  int render_amount = 0;
  std::uint8_t render_color[3] = {};
  std::uint8_t engine_83 = 0;
  int render_fx = 0;
  int movetype = 0;
  float animtime = 0;  // whole milliseconds
  float framerate = 0;
  int body = 0;
  std::uint8_t controller[4] = {};
  std::uint8_t blending[2] = {};
  std::uint8_t engine_110[14] = {};
  Vec3 mins;
  Vec3 maxs;
  int aiment = 0;  // entity index, 0 for none
  int owner = 0;   // entity index of a client owner, 0 for none
  float friction = 0;
  float gravity = 0;
  std::uint8_t engine_164[4] = {};
  int state_class = 0;
  int health = 0;
  int spectator = 0;
  int weapon_model = 0;
  int leg_sequence = 0;
  Vec3 base_velocity;
  int ducking = 0;
  std::uint8_t engine_204[24] = {};
  Vec3 extra_vector2;
  Vec3 extra_vector1;
  float extra_value1 = 0;
  float extra_value2 = 0;
  std::uint8_t engine_260[80] = {};
};

constexpr int kPhysicsInfoTextSize = 256;

struct ClientData {
  Vec3 origin;
  Vec3 velocity;
  int view_model = 0;
  Vec3 punch_angle;
  int flags = 0;
  int water_level = 0;
  int water_type = 0;
  Vec3 view_ofs;
  float health = 0;
  int in_duck = 0;
  int weapons = 0;
  int step_sound_time = 0;
  int duck_time = 0;
  int swim_time = 0;
  int water_jump_time = 0;
  float max_speed = 0;
  float field_of_view = 0;
  int weapon_anim = 0;
  std::uint8_t engine_104[28] = {};
  int client_extra = 0;
  std::uint8_t engine_136[4] = {};
  char physics_info[kPhysicsInfoTextSize] = {};
};

// The weapon states sent to a client: the module sends none and only clears the area.
constexpr int kWeaponDataAreaSize = 2816;
struct WeaponData {
  std::uint8_t engine_bytes[kWeaponDataAreaSize] = {};
};

// Size of the message buffer that the consistency check writes into.
constexpr int kDisconnectMessageSize = 256;

WF_PIN(EntityState, number, 4);
WF_PIN(EntityState, origin, 16);
WF_PIN(EntityState, angles, 28);
WF_PIN(EntityState, model_index, 40);
WF_PIN(EntityState, sequence, 44);
WF_PIN(EntityState, frame, 48);
WF_PIN(EntityState, colormap, 52);
WF_PIN(EntityState, skin, 56);
WF_PIN(EntityState, solid, 58);
WF_PIN(EntityState, effects, 60);
WF_PIN(EntityState, scale, 64);
WF_PIN(EntityState, state_flags, 68);
WF_PIN(EntityState, render_mode, 72);
WF_PIN(EntityState, render_amount, 76);
WF_PIN(EntityState, render_color, 80);
WF_PIN(EntityState, render_fx, 84);
WF_PIN(EntityState, movetype, 88);
WF_PIN(EntityState, animtime, 92);
WF_PIN(EntityState, framerate, 96);
WF_PIN(EntityState, body, 100);
WF_PIN(EntityState, controller, 104);
WF_PIN(EntityState, blending, 108);
WF_PIN(EntityState, mins, 124);
WF_PIN(EntityState, maxs, 136);
WF_PIN(EntityState, aiment, 148);
WF_PIN(EntityState, owner, 152);
WF_PIN(EntityState, friction, 156);
WF_PIN(EntityState, gravity, 160);
WF_PIN(EntityState, state_class, 168);
WF_PIN(EntityState, health, 172);
WF_PIN(EntityState, spectator, 176);
WF_PIN(EntityState, weapon_model, 180);
WF_PIN(EntityState, leg_sequence, 184);
WF_PIN(EntityState, base_velocity, 188);
WF_PIN(EntityState, ducking, 200);
WF_PIN(EntityState, extra_vector2, 228);
WF_PIN(EntityState, extra_vector1, 240);
WF_PIN(EntityState, extra_value1, 252);
WF_PIN(EntityState, extra_value2, 256);
static_assert(sizeof(EntityState) == 340);

WF_PIN(ClientData, velocity, 12);
WF_PIN(ClientData, view_model, 24);
WF_PIN(ClientData, punch_angle, 28);
WF_PIN(ClientData, flags, 40);
WF_PIN(ClientData, water_level, 44);
WF_PIN(ClientData, water_type, 48);
WF_PIN(ClientData, view_ofs, 52);
WF_PIN(ClientData, health, 64);
WF_PIN(ClientData, in_duck, 68);
WF_PIN(ClientData, weapons, 72);
WF_PIN(ClientData, step_sound_time, 76);
WF_PIN(ClientData, duck_time, 80);
WF_PIN(ClientData, swim_time, 84);
WF_PIN(ClientData, water_jump_time, 88);
WF_PIN(ClientData, max_speed, 92);
WF_PIN(ClientData, field_of_view, 96);
WF_PIN(ClientData, weapon_anim, 100);
WF_PIN(ClientData, client_extra, 132);
WF_PIN(ClientData, physics_info, 140);
static_assert(sizeof(ClientData) == 140 + kPhysicsInfoTextSize);
