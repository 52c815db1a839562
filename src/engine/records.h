// The records that the engine and the module share: entity slots and their variables, the
// globals, traces, map keys and console variables. Plain structs; on the 32-bit target every
// offset is the engine's and is pinned below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/vec3.h"

struct EntitySlot;

// A text in the engine's string pool (or one that lives as long as the module), as the difference
// of its address from EngineGlobals::string_base. 0 is no string. As wide as a pointer.
struct StringHandle {
  std::intptr_t offset = 0;

  constexpr explicit operator bool() const { return offset != 0; }
  friend constexpr bool operator==(StringHandle a, StringHandle b) = default;
};

struct EngineGlobals {
  float time = 0;           // seconds of server time
  float frame_time = 0;     // seconds
  float retouch_count = 0;  // raised by 1 to make the engine run touches again
  StringHandle map_name;
  StringHandle start_spot;
  float deathmatch = 0;
  float coop = 0;
  float teamplay = 0;
  int engine_32 = 0;
  float found_secrets = 0;
  Vec3 forward;
  Vec3 up;
  Vec3 right;
  float trace_all_solid = 0;
  float trace_start_solid = 0;
  float trace_fraction = 0;
  Vec3 trace_end;
  Vec3 trace_plane_normal;
  float trace_plane_dist = 0;
  EntitySlot* trace_hit_entity = nullptr;
  float trace_in_open = 0;
  float trace_in_water = 0;
  int trace_hit_group = 0;
  int trace_flags = 0;
  int engine_136 = 0;
  int cd_track = 0;
  int max_clients = 0;
  int max_entities = 0;
  const char* string_base = nullptr;
  struct SaveRestoreData* save_data = nullptr;
  Vec3 landmark_offset;
};

// Bits of EntityVars::flags that the framework itself tests.
constexpr int kFlagClient = 0x8;  // a player's entity
constexpr int kFlagMonster = 0x20;
constexpr int kFlagOnGround = 0x200;
constexpr int kFlagOnGraphLinks = 0x10000;     // stands on node-graph links
constexpr int kFlagWorldBrush = 0x2000000;     // blocks every trace, as the world does
constexpr int kFlagKillMe = 0x40000000;        // marked for removal; the engine frees it
constexpr int kFlagDormant = int(0x80000000);  // global entity owned by another level
// Bits of EntityVars::effects.
constexpr int kEffectMuzzleFlash = 0x2;
constexpr int kEffectNoInterpolation = 0x20;  // drawn where it is, not moved smoothly there
constexpr int kEffectNoDraw = 0x80;           // hidden

// EntityVars::rendermode.
constexpr int kRenderTransTexture = 2;  // drawn with renderamt as its opacity
constexpr int kRenderGlow = 3;
constexpr int kRenderTransAlpha = 4;
constexpr int kRenderTransAdd = 5;
// EntityVars::renderfx.
constexpr int kRenderFxNoDissipation = 14;

// An entity's variables, inside its slot. The order of the saved fields in the "ENTVARS" table is
// not this memory order.
struct EntityVars {
  StringHandle classname;
  StringHandle globalname;
  Vec3 origin;
  Vec3 oldorigin;
  Vec3 velocity;
  Vec3 basevelocity;
  Vec3 client_base_velocity;  // engine's, not saved
  Vec3 movedir;
  Vec3 angles;
  Vec3 avelocity;
  Vec3 punchangle;
  Vec3 v_angle;
  Vec3 end_pos;    // engine's, not saved
  Vec3 start_pos;  // engine's, not saved
  float impact_time = 0;
  float start_time = 0;
  float fixangle = 0;
  float idealpitch = 0;
  float pitch_speed = 0;
  float ideal_yaw = 0;
  float yaw_speed = 0;
  int modelindex = 0;
  StringHandle model;
  StringHandle viewmodel;
  StringHandle weaponmodel;
  Vec3 absmin;
  Vec3 absmax;
  Vec3 mins;
  Vec3 maxs;
  Vec3 size;
  float ltime = 0;
  float nextthink = 0;
  int movetype = 0;
  int solid = 0;
  int skin = 0;
  int body = 0;
  int effects = 0;
  float gravity = 0;
  float friction = 0;
  float light_level = 0;
  int sequence = 0;
  int leg_sequence = 0;  // not saved
  float frame = 0;
  float animtime = 0;
  float framerate = 0;
  std::uint8_t controller[4] = {};
  std::uint8_t blending[2] = {};
  std::uint8_t blending_pad[2] = {};
  float scale = 0;
  int rendermode = 0;
  float renderamt = 0;
  Vec3 rendercolor;
  int renderfx = 0;
  float health = 0;
  float frags = 0;
  int weapons = 0;
  float takedamage = 0;  // a small code held in a float: 0 no damage
  float deadflag = 0;    // a small code held in a float: 0 alive, 2 dead
  Vec3 view_ofs;
  int button = 0;
  int impulse = 0;
  EntitySlot* chain = nullptr;
  EntitySlot* dmg_inflictor = nullptr;
  EntitySlot* enemy = nullptr;
  EntitySlot* aiment = nullptr;
  EntitySlot* owner = nullptr;
  EntitySlot* groundentity = nullptr;
  int spawnflags = 0;
  int flags = 0;  // a bit set that the save table declares as a float: saved bit for bit
  int colormap = 0;
  int team = 0;
  float max_health = 0;
  float teleport_time = 0;
  float armortype = 0;
  float armorvalue = 0;
  int waterlevel = 0;
  int watertype = 0;
  StringHandle target;
  StringHandle targetname;
  StringHandle netname;
  StringHandle message;
  float dmg_take = 0;
  float dmg_save = 0;
  float dmg = 0;
  float dmgtime = 0;
  StringHandle noise;
  StringHandle noise1;
  StringHandle noise2;
  StringHandle noise3;
  float speed = 0;
  float air_finished = 0;
  float pain_finished = 0;
  float radsuit_finished = 0;
  EntitySlot* containing_slot = nullptr;
  // Not saved: sent to clients or shared with the player movement. Provisional: these places
  // (and client_base_velocity and leg_sequence above) are ours, not matched against an engine.
  int state_class = 0;  // glass breakables set 1
  int in_duck = 0;
  int step_sound_time = 0;
  int swim_time = 0;
  int duck_time = 0;
  int step_left = 0;
  float fall_velocity = 0;
  int game_state = 0;
  int old_buttons = 0;
  int group_info = 0;
  int extra_int[4] = {};
  float extra_float[4] = {};
  Vec3 extra_vector[4];
  EntitySlot* extra_entity[4] = {};
  float max_speed = 0;
  float field_of_view = 0;
  int weapon_anim = 0;
  int client_extra = 0;
};

struct EntitySlot {
  int free = 0;  // non-zero when unused
  int serial_number = 0;
  int engine_words[29] = {};
  void* private_data = nullptr;  // the module's entity object
  EntityVars vars;
};

struct KeyValueRecord {
  const char* class_name = nullptr;
  const char* key = nullptr;
  const char* value = nullptr;
  int handled = 0;
};

struct TraceResult {
  int all_solid = 0;
  int start_solid = 0;
  int in_open = 0;
  int in_water = 0;
  float fraction = 0;  // 1.0 when nothing was hit
  Vec3 end_pos;
  float plane_dist = 0;
  Vec3 plane_normal;
  EntitySlot* hit_entity = nullptr;  // the world's slot when the world was hit
  int hit_group = 0;
};

struct CvarRecord {
  const char* name = nullptr;
  const char* string = nullptr;  // the default before registration, the current text after
  int flags = 0;
  float value = 0;
  CvarRecord* next = nullptr;
};

// One row of a save table.
struct FieldDescription {
  int type = 0;  // a FieldType
  const char* name = nullptr;
  int offset = 0;
  std::int16_t count = 0;
  std::int16_t flags = 0;
};

constexpr std::int16_t kFieldGlobal = 0x1;  // part of a global entity's shared state

struct EntityTableEntry {
  int id = 0;
  EntitySlot* slot = nullptr;
  int location = 0;
  int size = 0;
  int flags = 0;
  StringHandle classname;
};

struct LevelTransitionEntry {
  char map_name[32] = {};
  char landmark_name[32] = {};
  EntitySlot* landmark = nullptr;
  Vec3 landmark_origin;
};

constexpr int kMaxLevelConnections = 16;
constexpr int kMapNameLength = 32;

struct SaveRestoreData {
  std::uint8_t* base = nullptr;
  std::uint8_t* current = nullptr;
  int used = 0;
  int size = 0;
  int engine_16 = 0;
  int token_count = 0;
  const char** tokens = nullptr;
  int current_entity = 0;
  int entity_count = 0;
  int connection_count = 0;
  EntityTableEntry* entities = nullptr;
  LevelTransitionEntry levels[kMaxLevelConnections];
  int use_landmark = 0;
  char landmark_name[20] = {};
  Vec3 landmark_offset;
  float time = 0;
  char current_map_name[kMapNameLength] = {};
};

// The engine's offsets, which hold only where the engine and the module share 32-bit memory.
#define WF_PIN(record, field, at) \
  static_assert(sizeof(void*) != 4 || offsetof(record, field) == (at), #record "::" #field)
WF_PIN(EngineGlobals, retouch_count, 8);
WF_PIN(EngineGlobals, map_name, 12);
WF_PIN(EngineGlobals, deathmatch, 20);
WF_PIN(EngineGlobals, teamplay, 28);
WF_PIN(EngineGlobals, found_secrets, 36);
WF_PIN(EngineGlobals, forward, 40);
WF_PIN(EngineGlobals, up, 52);
WF_PIN(EngineGlobals, right, 64);
WF_PIN(EngineGlobals, trace_all_solid, 76);
WF_PIN(EngineGlobals, trace_end, 88);
WF_PIN(EngineGlobals, trace_plane_normal, 100);
WF_PIN(EngineGlobals, trace_plane_dist, 112);
WF_PIN(EngineGlobals, trace_hit_entity, 116);
WF_PIN(EngineGlobals, trace_hit_group, 128);
WF_PIN(EngineGlobals, trace_flags, 132);
WF_PIN(EngineGlobals, cd_track, 140);
WF_PIN(EngineGlobals, max_clients, 144);
WF_PIN(EngineGlobals, string_base, 152);
WF_PIN(EngineGlobals, save_data, 156);
WF_PIN(EngineGlobals, landmark_offset, 160);
static_assert(sizeof(void*) != 4 || sizeof(EngineGlobals) == 172);

WF_PIN(EntityVars, origin, 8);
WF_PIN(EntityVars, oldorigin, 20);
WF_PIN(EntityVars, velocity, 32);
WF_PIN(EntityVars, basevelocity, 44);
WF_PIN(EntityVars, movedir, 68);
WF_PIN(EntityVars, angles, 80);
WF_PIN(EntityVars, avelocity, 92);
WF_PIN(EntityVars, punchangle, 104);
WF_PIN(EntityVars, v_angle, 116);
WF_PIN(EntityVars, fixangle, 160);
WF_PIN(EntityVars, idealpitch, 164);
WF_PIN(EntityVars, pitch_speed, 168);
WF_PIN(EntityVars, ideal_yaw, 172);
WF_PIN(EntityVars, yaw_speed, 176);
WF_PIN(EntityVars, modelindex, 180);
WF_PIN(EntityVars, model, 184);
WF_PIN(EntityVars, viewmodel, 188);
WF_PIN(EntityVars, weaponmodel, 192);
WF_PIN(EntityVars, absmin, 196);
WF_PIN(EntityVars, absmax, 208);
WF_PIN(EntityVars, mins, 220);
WF_PIN(EntityVars, maxs, 232);
WF_PIN(EntityVars, size, 244);
WF_PIN(EntityVars, ltime, 256);
WF_PIN(EntityVars, nextthink, 260);
WF_PIN(EntityVars, movetype, 264);
WF_PIN(EntityVars, solid, 268);
WF_PIN(EntityVars, skin, 272);
WF_PIN(EntityVars, body, 276);
WF_PIN(EntityVars, effects, 280);
WF_PIN(EntityVars, gravity, 284);
WF_PIN(EntityVars, friction, 288);
WF_PIN(EntityVars, light_level, 292);
WF_PIN(EntityVars, sequence, 296);
WF_PIN(EntityVars, leg_sequence, 300);
WF_PIN(EntityVars, frame, 304);
WF_PIN(EntityVars, animtime, 308);
WF_PIN(EntityVars, framerate, 312);
WF_PIN(EntityVars, controller, 316);
WF_PIN(EntityVars, blending, 320);
WF_PIN(EntityVars, scale, 324);
WF_PIN(EntityVars, rendermode, 328);
WF_PIN(EntityVars, renderamt, 332);
WF_PIN(EntityVars, rendercolor, 336);
WF_PIN(EntityVars, renderfx, 348);
WF_PIN(EntityVars, health, 352);
WF_PIN(EntityVars, frags, 356);
WF_PIN(EntityVars, weapons, 360);
WF_PIN(EntityVars, takedamage, 364);
WF_PIN(EntityVars, deadflag, 368);
WF_PIN(EntityVars, view_ofs, 372);
WF_PIN(EntityVars, button, 384);
WF_PIN(EntityVars, impulse, 388);
WF_PIN(EntityVars, chain, 392);
WF_PIN(EntityVars, dmg_inflictor, 396);
WF_PIN(EntityVars, enemy, 400);
WF_PIN(EntityVars, aiment, 404);
WF_PIN(EntityVars, owner, 408);
WF_PIN(EntityVars, groundentity, 412);
WF_PIN(EntityVars, spawnflags, 416);
WF_PIN(EntityVars, flags, 420);
WF_PIN(EntityVars, colormap, 424);
WF_PIN(EntityVars, team, 428);
WF_PIN(EntityVars, max_health, 432);
WF_PIN(EntityVars, teleport_time, 436);
WF_PIN(EntityVars, armortype, 440);
WF_PIN(EntityVars, armorvalue, 444);
WF_PIN(EntityVars, waterlevel, 448);
WF_PIN(EntityVars, watertype, 452);
WF_PIN(EntityVars, target, 456);
WF_PIN(EntityVars, targetname, 460);
WF_PIN(EntityVars, netname, 464);
WF_PIN(EntityVars, message, 468);
WF_PIN(EntityVars, dmg_take, 472);
WF_PIN(EntityVars, dmg_save, 476);
WF_PIN(EntityVars, dmg, 480);
WF_PIN(EntityVars, dmgtime, 484);
WF_PIN(EntityVars, noise, 488);
WF_PIN(EntityVars, noise1, 492);
WF_PIN(EntityVars, noise2, 496);
WF_PIN(EntityVars, noise3, 500);
WF_PIN(EntityVars, speed, 504);
WF_PIN(EntityVars, air_finished, 508);
WF_PIN(EntityVars, pain_finished, 512);
WF_PIN(EntityVars, radsuit_finished, 516);
WF_PIN(EntityVars, containing_slot, 520);
WF_PIN(EntityVars, client_base_velocity, 56);
WF_PIN(EntityVars, state_class, 524);
WF_PIN(EntityVars, in_duck, 528);
WF_PIN(EntityVars, step_sound_time, 532);
WF_PIN(EntityVars, swim_time, 536);
WF_PIN(EntityVars, duck_time, 540);
WF_PIN(EntityVars, group_info, 560);
WF_PIN(EntityVars, extra_float, 580);
WF_PIN(EntityVars, extra_vector, 596);
WF_PIN(EntityVars, max_speed, 660);
WF_PIN(EntityVars, field_of_view, 664);
WF_PIN(EntityVars, weapon_anim, 668);
WF_PIN(EntityVars, client_extra, 672);
static_assert(sizeof(void*) != 4 || sizeof(EntityVars) == 676);

WF_PIN(EntitySlot, serial_number, 4);
WF_PIN(EntitySlot, private_data, 124);
WF_PIN(EntitySlot, vars, 128);
static_assert(sizeof(void*) != 4 || sizeof(EntitySlot) == 804);

WF_PIN(TraceResult, fraction, 16);
WF_PIN(TraceResult, end_pos, 20);
WF_PIN(TraceResult, plane_dist, 32);
WF_PIN(TraceResult, plane_normal, 36);
WF_PIN(TraceResult, hit_entity, 48);
WF_PIN(TraceResult, hit_group, 52);
static_assert(sizeof(void*) != 4 || sizeof(TraceResult) == 56);

WF_PIN(KeyValueRecord, handled, 12);
WF_PIN(CvarRecord, value, 12);
WF_PIN(CvarRecord, next, 16);

WF_PIN(FieldDescription, offset, 8);
WF_PIN(FieldDescription, count, 12);
WF_PIN(FieldDescription, flags, 14);
static_assert(sizeof(void*) != 4 || sizeof(FieldDescription) == 16);

WF_PIN(EntityTableEntry, location, 8);
WF_PIN(EntityTableEntry, classname, 20);
static_assert(sizeof(void*) != 4 || sizeof(EntityTableEntry) == 24);
static_assert(sizeof(void*) != 4 || sizeof(LevelTransitionEntry) == 80);

WF_PIN(SaveRestoreData, current, 4);
WF_PIN(SaveRestoreData, used, 8);
WF_PIN(SaveRestoreData, size, 12);
WF_PIN(SaveRestoreData, token_count, 20);
WF_PIN(SaveRestoreData, tokens, 24);
WF_PIN(SaveRestoreData, current_entity, 28);
WF_PIN(SaveRestoreData, entity_count, 32);
WF_PIN(SaveRestoreData, connection_count, 36);
WF_PIN(SaveRestoreData, entities, 40);
WF_PIN(SaveRestoreData, levels, 44);
WF_PIN(SaveRestoreData, use_landmark, 1324);
WF_PIN(SaveRestoreData, landmark_name, 1328);
WF_PIN(SaveRestoreData, landmark_offset, 1348);
WF_PIN(SaveRestoreData, time, 1360);
WF_PIN(SaveRestoreData, current_map_name, 1364);
