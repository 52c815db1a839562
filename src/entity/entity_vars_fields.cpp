// The "ENTVARS" table: the 86 saved variables of an entity in save order, which is not their
// order in memory. It is also the table of map keys that the engine's record takes directly.
#include <cstddef>

#include "entity/save_restore.h"

namespace {

// The types here are the save format's, not always the member's: flags is a bit set saved as a
// float, controller and blending are byte arrays saved as one integer.
#define VARS_FIELD(name, type, flags) \
  FieldDescription { type, #name, int(offsetof(EntityVars, name)), 1, flags }

// Each row is built from the member's name alone: the macro turns it into the saved name with #
// and into the position with offsetof. VARS_FIELD(origin, FIELD_POSITION_VECTOR, 0) becomes that
// type, the text "origin", the byte offset of EntityVars::origin, a count of 1 and no flags.
// Renaming a member therefore renames its saved variable and its map key, while moving it inside
// EntityVars changes only the offset and leaves the table's order alone. The type is chosen by
// hand and is not compared with the member's, so a wrong one still compiles.
constexpr FieldDescription kEntityVarsFields[] = {
    VARS_FIELD(classname, FIELD_STRING, 0),
    VARS_FIELD(globalname, FIELD_STRING, kFieldGlobal),
    VARS_FIELD(origin, FIELD_POSITION_VECTOR, 0),
    VARS_FIELD(oldorigin, FIELD_POSITION_VECTOR, 0),
    VARS_FIELD(velocity, FIELD_VECTOR, 0),
    VARS_FIELD(basevelocity, FIELD_VECTOR, 0),
    VARS_FIELD(movedir, FIELD_VECTOR, 0),
    VARS_FIELD(angles, FIELD_VECTOR, 0),
    VARS_FIELD(avelocity, FIELD_VECTOR, 0),
    VARS_FIELD(punchangle, FIELD_VECTOR, 0),
    VARS_FIELD(v_angle, FIELD_VECTOR, 0),
    VARS_FIELD(fixangle, FIELD_FLOAT, 0),
    VARS_FIELD(idealpitch, FIELD_FLOAT, 0),
    VARS_FIELD(pitch_speed, FIELD_FLOAT, 0),
    VARS_FIELD(ideal_yaw, FIELD_FLOAT, 0),
    VARS_FIELD(yaw_speed, FIELD_FLOAT, 0),
    VARS_FIELD(modelindex, FIELD_INTEGER, 0),
    VARS_FIELD(model, FIELD_MODEL_NAME, kFieldGlobal),
    VARS_FIELD(viewmodel, FIELD_MODEL_NAME, 0),
    VARS_FIELD(weaponmodel, FIELD_MODEL_NAME, 0),
    VARS_FIELD(absmin, FIELD_POSITION_VECTOR, 0),
    VARS_FIELD(absmax, FIELD_POSITION_VECTOR, 0),
    VARS_FIELD(mins, FIELD_VECTOR, kFieldGlobal),
    VARS_FIELD(maxs, FIELD_VECTOR, kFieldGlobal),
    VARS_FIELD(size, FIELD_VECTOR, kFieldGlobal),
    VARS_FIELD(ltime, FIELD_TIME, 0),
    VARS_FIELD(nextthink, FIELD_TIME, 0),
    VARS_FIELD(solid, FIELD_INTEGER, 0),
    VARS_FIELD(movetype, FIELD_INTEGER, 0),
    VARS_FIELD(skin, FIELD_INTEGER, 0),
    VARS_FIELD(body, FIELD_INTEGER, 0),
    VARS_FIELD(effects, FIELD_INTEGER, 0),
    VARS_FIELD(gravity, FIELD_FLOAT, 0),
    VARS_FIELD(friction, FIELD_FLOAT, 0),
    VARS_FIELD(light_level, FIELD_FLOAT, 0),
    VARS_FIELD(frame, FIELD_FLOAT, 0),
    VARS_FIELD(scale, FIELD_FLOAT, 0),
    VARS_FIELD(sequence, FIELD_INTEGER, 0),
    VARS_FIELD(animtime, FIELD_TIME, 0),
    VARS_FIELD(framerate, FIELD_FLOAT, 0),
    VARS_FIELD(controller, FIELD_INTEGER, 0),
    VARS_FIELD(blending, FIELD_INTEGER, 0),
    VARS_FIELD(rendermode, FIELD_INTEGER, 0),
    VARS_FIELD(renderamt, FIELD_FLOAT, 0),
    VARS_FIELD(rendercolor, FIELD_VECTOR, 0),
    VARS_FIELD(renderfx, FIELD_INTEGER, 0),
    VARS_FIELD(health, FIELD_FLOAT, 0),
    VARS_FIELD(frags, FIELD_FLOAT, 0),
    VARS_FIELD(weapons, FIELD_INTEGER, 0),
    VARS_FIELD(takedamage, FIELD_FLOAT, 0),
    VARS_FIELD(deadflag, FIELD_FLOAT, 0),
    VARS_FIELD(view_ofs, FIELD_VECTOR, 0),
    VARS_FIELD(button, FIELD_INTEGER, 0),
    VARS_FIELD(impulse, FIELD_INTEGER, 0),
    VARS_FIELD(chain, FIELD_ENTITY_SLOT, 0),
    VARS_FIELD(dmg_inflictor, FIELD_ENTITY_SLOT, 0),
    VARS_FIELD(enemy, FIELD_ENTITY_SLOT, 0),
    VARS_FIELD(aiment, FIELD_ENTITY_SLOT, 0),
    VARS_FIELD(owner, FIELD_ENTITY_SLOT, 0),
    VARS_FIELD(groundentity, FIELD_ENTITY_SLOT, 0),
    VARS_FIELD(spawnflags, FIELD_INTEGER, 0),
    VARS_FIELD(flags, FIELD_FLOAT, 0),
    VARS_FIELD(colormap, FIELD_INTEGER, 0),
    VARS_FIELD(team, FIELD_INTEGER, 0),
    VARS_FIELD(max_health, FIELD_FLOAT, 0),
    VARS_FIELD(teleport_time, FIELD_TIME, 0),
    VARS_FIELD(armortype, FIELD_FLOAT, 0),
    VARS_FIELD(armorvalue, FIELD_FLOAT, 0),
    VARS_FIELD(waterlevel, FIELD_INTEGER, 0),
    VARS_FIELD(watertype, FIELD_INTEGER, 0),
    VARS_FIELD(target, FIELD_STRING, kFieldGlobal),
    VARS_FIELD(targetname, FIELD_STRING, kFieldGlobal),
    VARS_FIELD(netname, FIELD_STRING, 0),
    VARS_FIELD(message, FIELD_STRING, 0),
    VARS_FIELD(dmg_take, FIELD_FLOAT, 0),
    VARS_FIELD(dmg_save, FIELD_FLOAT, 0),
    VARS_FIELD(dmg, FIELD_FLOAT, 0),
    VARS_FIELD(dmgtime, FIELD_TIME, 0),
    VARS_FIELD(noise, FIELD_SOUND_NAME, 0),
    VARS_FIELD(noise1, FIELD_SOUND_NAME, 0),
    VARS_FIELD(noise2, FIELD_SOUND_NAME, 0),
    VARS_FIELD(noise3, FIELD_SOUND_NAME, 0),
    VARS_FIELD(speed, FIELD_FLOAT, 0),
    VARS_FIELD(air_finished, FIELD_TIME, 0),
    VARS_FIELD(pain_finished, FIELD_TIME, 0),
    VARS_FIELD(radsuit_finished, FIELD_TIME, 0),
};

// Adding or dropping a row stops the build here, so the length of the table cannot change
// unnoticed. Only the number is checked: two rows swapped, a changed type or a lost flag still
// compile, as does a row replaced by a second copy of another. The order has to be kept by hand,
// because it is the save order.
static_assert(std::size(kEntityVarsFields) == 86);

}  // namespace

// The array has internal linkage, so other source files reach it through this function. The span
// copies nothing: it points at constant data that lasts as long as the module, so a caller may
// keep it. Look a variable up by its name, since a row's index says nothing about its offset.
std::span<const FieldDescription> EntityVarsFields() { return kEntityVarsFields; }
