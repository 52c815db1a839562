// From where a client sees and hears, the client's own state record, which entities go into its
// packet with which values, and the baselines against which those values are sent.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/engine.h"
#include "entity/base_entity.h"
#include "entity/beam.h"
#include "entity/util.h"
#include "player/network/network_entries.h"
#include "player/network/state_conversion.h"
#include "player/player_flags.h"

namespace {

constexpr int kFlagSkipLocalHost = 0x100;  // not sent to its owner when the host asks so
constexpr int kHostFlagSkipOwn = 0x1;      // the client predicts its own entities
constexpr float kDuckedEyeDrop = 18;       // units the view point sinks while ducking

using network::IntegerPart;
using network::LowByte;

// The model index of a model name, 0 for none.
int ModelIndexOfName(StringHandle name) {
  const char* text = Text(name);
  return *text ? g_engine.ModelIndex(text) : 0;
}

int IndexOf(const EntitySlot* slot) { return slot ? g_engine.IndexOfEntity(slot) : 0; }

// Leaves the entity out when it shares no trace group with the host; the trace group is the
// host's only while the test runs.
bool OutsideHostGroup(const EntityVars& entity, const EntityVars& host) {
  if (!host.group_info) return false;
  UTIL_SetTraceGroup(host.group_info, kTraceGroupAnd);
  bool outside = entity.group_info && !(entity.group_info & host.group_info);
  UTIL_ClearTraceGroup();
  return outside;
}

// The engine's own words of a packet record, as zeros. A packet writes every other field itself:
// clearing the whole record first, for each entity and client, cost about a third of the call.
void ClearEngineWords(EntityState& state) {
  static_assert(sizeof(EntityState) == 340, "a new field must be written by AddToPacket");
  std::memset(state.engine_8, 0, sizeof state.engine_8);
  state.engine_83 = 0;
  std::memset(state.engine_110, 0, sizeof state.engine_110);
  std::memset(state.engine_164, 0, sizeof state.engine_164);
  std::memset(state.engine_204, 0, sizeof state.engine_204);
  std::memset(state.engine_260, 0, sizeof state.engine_260);
}

}  // namespace

void ComputeClientVisibility(EntitySlot* view, EntitySlot* client, std::uint8_t** visible,
                             std::uint8_t** audible) {
  EntitySlot* viewer = view ? view : client;
  if (!viewer) return;
  const EntityVars& vars = viewer->vars;
  Vec3 point = vars.origin + vars.view_ofs;
  if (vars.flags & kFlagDucking) point.z -= kDuckedEyeDrop;
  if (visible) *visible = g_engine.GetVisibleSet(&point);
  if (audible) *audible = g_engine.GetAudibleSet(&point);
}

void FillClientState(EntitySlot* slot, int /*send_weapons*/, ClientData* out) {
  if (!slot || !out) return;
  const EntityVars& vars = slot->vars;
  out->origin = vars.origin;
  out->velocity = vars.velocity;
  out->view_model = ModelIndexOfName(vars.viewmodel);
  out->punch_angle = vars.punchangle;
  out->flags = vars.flags;
  out->water_level = vars.waterlevel;
  out->water_type = vars.watertype;
  out->view_ofs = vars.view_ofs;
  out->health = vars.health;
  out->in_duck = vars.in_duck;
  out->weapons = vars.weapons;
  out->step_sound_time = vars.step_sound_time;
  out->duck_time = vars.duck_time;
  out->swim_time = vars.swim_time;
  out->water_jump_time = IntegerPart(vars.teleport_time);
  out->max_speed = vars.max_speed;
  out->field_of_view = vars.field_of_view;
  out->weapon_anim = vars.weapon_anim;
  out->client_extra = vars.client_extra;
  const char* physics = g_engine.GetPhysicsInfo(slot);
  std::strncpy(out->physics_info, physics ? physics : "", sizeof(out->physics_info) - 1);
  out->physics_info[sizeof(out->physics_info) - 1] = 0;
}

namespace {

// The rest of AddToPacket, for an entity that is drawn and has a model: from here on the call to
// the engine and the copying need their registers kept, which the rejections before it do not.
[[gnu::noinline]] int AddDrawnToPacket(EntityState* state, int number, EntitySlot* entity,
                                       EntitySlot* host, int host_flags, int player,
                                       std::uint8_t* visible) {
  const EntityVars& vars = entity->vars;
  bool is_host = entity == host;
  if (vars.flags & kFlagSpectator) {
    if (!is_host) return 0;
  } else if (!is_host && !g_engine.CheckVisibility(entity, visible)) {
    return 0;
  }
  if ((vars.flags & kFlagSkipLocalHost) && (host_flags & kHostFlagSkipOwn) && vars.owner == host) {
    return 0;
  }
  if (OutsideHostGroup(vars, host->vars)) return 0;

  ClearEngineWords(*state);
  state->entity_type = (vars.flags & kFlagCustomEntity) ? kEntityTypeCustom : kEntityTypeNormal;
  state->number = number;
  state->origin = vars.origin;
  state->angles = vars.angles;
  state->model_index = vars.modelindex;
  state->sequence = vars.sequence;
  state->frame = vars.frame;
  state->colormap = vars.colormap;
  state->skin = std::int16_t(vars.skin);
  state->solid = std::int16_t(vars.solid);
  state->effects = vars.effects;
  state->scale = vars.scale;
  state->state_flags =
      !player && vars.animtime != 0 && vars.velocity.IsZero() ? kStateInterpolate : 0;
  state->render_mode = vars.rendermode;
  state->render_amount = IntegerPart(vars.renderamt);
  state->render_color[0] = LowByte(vars.rendercolor.x);
  state->render_color[1] = LowByte(vars.rendercolor.y);
  state->render_color[2] = LowByte(vars.rendercolor.z);
  state->render_fx = vars.renderfx;
  state->movetype = vars.movetype;
  state->animtime = float(IntegerPart(vars.animtime * 1000.0f)) * 0.001f;
  state->framerate = vars.framerate;
  state->body = vars.body;
  std::memcpy(state->controller, vars.controller, sizeof(state->controller));
  std::memcpy(state->blending, vars.blending, sizeof(state->blending));
  state->mins = vars.mins;
  state->maxs = vars.maxs;
  state->extra_vector2 = vars.extra_vector[1];
  state->extra_vector1 = vars.extra_vector[0];
  state->extra_value1 = vars.extra_float[0];
  state->extra_value2 = vars.extra_float[1];
  state->aiment = IndexOf(vars.aiment);
  int owner = IndexOf(vars.owner);
  state->owner = owner >= 1 && owner <= g_globals->max_clients ? owner : 0;

  if (!player) {
    state->state_class = vars.state_class;
    state->health = 0;
    state->spectator = 0;
    state->weapon_model = 0;
    state->leg_sequence = 0;
    state->base_velocity = Vec3{};
    state->ducking = 0;
    state->friction = 0;
    state->gravity = 0;
    return 1;
  }
  state->state_class = 0;
  state->base_velocity = vars.basevelocity;
  state->weapon_model = ModelIndexOfName(vars.weaponmodel);
  state->leg_sequence = vars.leg_sequence;
  state->spectator = vars.flags & kFlagSpectator;
  state->friction = vars.friction;
  state->gravity = vars.gravity;
  state->ducking = (vars.flags & kFlagDucking) ? 1 : 0;
  state->health = IntegerPart(vars.health);
  return 1;
}

// The engine builds a packet by walking its slots in order. The last variables that a packet
// reads (state class, trace group, extra values and vectors) are read by little else in a frame,
// so they are seldom cached: they are asked for one slot ahead, to arrive while this one is
// copied. A prefetch never faults, so the address after the last slot is only computed, never
// read through.
void PrefetchNextSlotTail(const EntitySlot* entity) {
  constexpr std::size_t kLine = 64;
  constexpr std::size_t kFirst = offsetof(EntitySlot, vars.state_class);
  constexpr std::size_t kLast = offsetof(EntitySlot, vars.extra_vector) + 2 * sizeof(Vec3) - 1;
  auto next = reinterpret_cast<std::uintptr_t>(entity + 1);
  for (std::size_t at = kFirst; at < kLast; at += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(next + at));
  }
  __builtin_prefetch(reinterpret_cast<const void*>(next + kLast));
}

}  // namespace

int AddToPacket(EntityState* state, int number, EntitySlot* entity, EntitySlot* host,
                int host_flags, int player, std::uint8_t* visible) {
  PrefetchNextSlotTail(entity);
  const EntityVars& vars = entity->vars;
  // The cheap rejections first: hidden, modelless; out of sight after them.
  if (vars.effects == kEffectNoDraw && entity != host) return 0;
  if (!vars.modelindex) return 0;
  return AddDrawnToPacket(state, number, entity, host, host_flags, player, visible);
}

void BuildEntityBaseline(int player, int number, EntityState* state, EntitySlot* entity,
                         int player_model, const Vec3* player_mins, const Vec3* player_maxs) {
  const EntityVars& vars = entity->vars;
  *state = EntityState{};
  state->origin = vars.origin;
  state->angles = vars.angles;
  state->frame = vars.frame;
  state->skin = std::int16_t(vars.skin);
  state->render_mode = vars.rendermode & 0xFF;
  state->render_amount = LowByte(vars.renderamt);
  state->render_color[0] = LowByte(vars.rendercolor.x);
  state->render_color[1] = LowByte(vars.rendercolor.y);
  state->render_color[2] = LowByte(vars.rendercolor.z);
  state->render_fx = vars.renderfx & 0xFF;

  if (player) {
    state->mins = *player_mins;
    state->maxs = *player_maxs;
    state->colormap = number;
    state->model_index = player_model;
    state->friction = 1.0f;
    state->gravity = 1.0f;
    state->framerate = 1.0f;
    state->movetype = MOVETYPE_WALK;
    state->solid = SOLID_SLIDEBOX;
    state->scale = vars.scale;
    return;
  }
  state->mins = vars.mins;
  state->maxs = vars.maxs;
  state->model_index = vars.modelindex;
  state->movetype = vars.movetype;
  state->scale = vars.scale;
  state->solid = std::int16_t(vars.solid);
  state->framerate = vars.framerate;
  state->gravity = vars.gravity;
  state->colormap = 0;
}
