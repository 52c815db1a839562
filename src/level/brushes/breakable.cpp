/*
 * Runs a brush that can be broken by damage, by a player's touch or weight, or by use. These
 * routes end in Die, which sends the shards, frees what stood on top, fires the targets and
 * schedules the removal. TakeDamage and Use leave the direction for directed shards in
 * LastAttackDirection before they call it. The material number indexes the sound and shard table,
 * so KeyValue and Precache both force it into range. Once broken, the brush is non-solid, and that
 * state is what stops a second burst.
 */
#include "level/brushes/breakable.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/temp_entity.h"
#include "entity/text_compare.h"
#include "entity/util.h"
#include "level/brushes/effect_links.h"
#include "monsters/combat.h"
#include "monsters/monster_types.h"

namespace {

constexpr int kDamagePoison = 0x20000;
constexpr float kClubFactor = 2;
constexpr float kPoisonFactor = 0.1f;
constexpr float kTouchDamageScale = 0.01f;  // damage per unit per second of the toucher's speed
constexpr float kToucherShare = 0.25f;      // of the touch damage that the toucher takes
constexpr float kStandHeight = 2;           // units below the top that count as standing on it
constexpr float kDefaultPressureDelay = 0.1f;
constexpr float kRemoveDelay = 0.1f;
constexpr float kShardSpeed = 200;
constexpr int kMaxDroppedEntities = 256;
constexpr float kDropBoxHeight = 8;
constexpr int kShardSpread = 10;
constexpr int kShardLife = 25;  // tenths of a second
constexpr int kDecalBreakFirst = 25;
constexpr int kDecalBulletproof = 35;

// A row of the material table, which is indexed by material number, so rows must stay in the order
// of the material constants. An empty span means no sound of that kind, and a null model means no
// shards to precache.
struct MaterialSounds {
  std::span<const char* const> breaks;
  const char* shardModel;
  int shardFlag;
  std::span<const char* const> hits;
};

constexpr const char* kGlassBreak[] = {"debris/bustglass1.wav", "debris/bustglass2.wav"};
constexpr const char* kWoodBreak[] = {"debris/bustcrate1.wav", "debris/bustcrate2.wav"};
constexpr const char* kMetalBreak[] = {"debris/bustmetal1.wav", "debris/bustmetal2.wav"};
constexpr const char* kFleshBreak[] = {"debris/bustflesh1.wav", "debris/bustflesh2.wav"};
constexpr const char* kConcreteBreak[] = {"debris/bustconcrete1.wav", "debris/bustconcrete2.wav"};
constexpr const char* kCeilingBreak[] = {"debris/bustceiling.wav"};
constexpr const char* kMetalHits[] = {"debris/metal1.wav", "debris/metal3.wav"};
constexpr const char* kComputerSparks[] = {"buttons/spark5.wav", "buttons/spark6.wav"};

// Break sounds, shards and hit sounds by material; the debris sounds are MaterialSoundList's.
const MaterialSounds kMaterials[matLastMaterial + 1] = {
    {kGlassBreak, "models/glassgibs.mdl", 1, MaterialSoundList(matGlass)},
    {kWoodBreak, "models/woodgibs.mdl", 8, MaterialSoundList(matWood)},
    {kMetalBreak, "models/metalplategibs.mdl", 2, kMetalHits},
    {kFleshBreak, "models/fleshgibs.mdl", 4, MaterialSoundList(matFlesh)},
    {kConcreteBreak, "models/cindergibs.mdl", 64, MaterialSoundList(matCinderBlock)},
    {kCeilingBreak, "models/ceilinggibs.mdl", 0, {}},
    {kMetalBreak, "models/computergibs.mdl", 2, {}},  // hits: metal or glass at random
    {{}, "models/glassgibs.mdl", 0, MaterialSoundList(matGlass)},
    {kConcreteBreak, "models/rockgibs.mdl", 64, MaterialSoundList(matCinderBlock)},
    {{}, nullptr, 0, {}},
};

// Maps pick an entry by its position counted from 1, so 1 is item_battery and 21 is
// weapon_hornetgun. Reordering the list would change what existing maps drop.
constexpr const char* kSpawnObjects[] = {
    "item_battery",       "item_healthkit",  "weapon_9mmhandgun", "ammo_9mmclip",
    "weapon_9mmAR",       "ammo_9mmAR",      "ammo_ARgrenades",   "weapon_shotgun",
    "ammo_buckshot",      "weapon_crossbow", "ammo_crossbow",     "weapon_357",
    "ammo_357",           "weapon_rpg",      "ammo_rpgclip",      "ammo_gaussclip",
    "weapon_handgrenade", "weapon_tripmine", "weapon_satchel",    "weapon_snark",
    "weapon_hornetgun",
};
constexpr int kSpawnObjectCount = int(std::size(kSpawnObjects));

// The list must not be empty, as the upper bound would then be -1; callers test for that or pass a
// list with entries.
const char* RandomOf(std::span<const char* const> list) {
  return list[std::size_t(g_engine.RandomInt(0, int(list.size()) - 1))];
}

bool KeyIs(const KeyValueRecord& key, const char* name) { return std::strcmp(key.key, name) == 0; }

}  // namespace

void CBreakable::KeyValue(KeyValueRecord& key) {
  if (KeyIs(key, "explosion")) {
    // Any text other than "directed" selects shards without a velocity.
    m_Explosion = EqualsIgnoringCase(key.value, "directed") ? 1 : 0;
  } else if (KeyIs(key, "material")) {
    const int material = ParseSaturatingInt(key.value);
    // Numbers outside the table become wood, while a brush without the key keeps the default,
    // glass.
    m_Material = material >= 0 && material <= matLastMaterial ? material : matWood;
  } else if (KeyIs(key, "deadmodel") || KeyIs(key, "shards") || KeyIs(key, "lip")) {
    // accepted and ignored
  } else if (KeyIs(key, "gibmodel")) {
    m_iszGibModel = AllocString(key.value);
  } else if (KeyIs(key, "spawnobject")) {
    const int object = ParseSaturatingInt(key.value);
    // Zero or a number past the end leaves the spawn object as it was.
    if (object >= 1 && object <= kSpawnObjectCount)
      m_iszSpawnObject = LiteralHandle(kSpawnObjects[object - 1]);
  } else if (KeyIs(key, "explodemagnitude")) {
    // The magnitude is kept in the impulse field, where Die looks for a value above zero.
    m_pVars->impulse = ParseSaturatingInt(key.value);
  } else {
    CBaseDelay::KeyValue(key);
    // Leaves before the mark below, so the base class alone decides whether its key was handled.
    return;
  }
  key.handled = 1;
}

void CBreakable::Precache() {
  // A restore only precaches: a material from save data is made a known one here as well.
  if (m_Material < 0 || m_Material > matLastMaterial) m_Material = matWood;
  const MaterialSounds& sounds = kMaterials[m_Material];
  for (const char* sample : sounds.breaks) g_engine.PrecacheSound(sample);
  if (m_Material == matComputer) {
    for (const char* sample : kComputerSparks) g_engine.PrecacheSound(sample);
    // Its hits sound as metal half the time.
    for (const char* sample : kMetalHits) g_engine.PrecacheSound(sample);
  }
  PrecacheMaterialSounds(m_Material);

  const char* shards = m_iszGibModel ? Text(m_iszGibModel) : sounds.shardModel;
  // The index is not in the save table, so it has to be worked out again on each precache; 0
  // stands for no model.
  m_idShard = shards ? g_engine.PrecacheModel(shards) : 0;
  if (m_iszSpawnObject) UTIL_PrecacheOther(Text(m_iszSpawnObject));
}

void CBreakable::Spawn() {
  // Has to come first: it corrects the material that the lines below and IsBreakable rely on.
  Precache();
  EntityVars& v = *m_pVars;
  // With the trigger-only flag the brush takes no damage and gets no touch handler, which leaves
  // Use as the way to break it.
  v.takedamage = HasSpawnFlag(SF_BREAK_TRIGGER_ONLY) ? DAMAGE_NO : DAMAGE_YES;
  v.solid = SOLID_BSP;
  v.movetype = MOVETYPE_PUSH;
  m_angle = v.angles.y;
  // The map's yaw is a direction for the shards and not a turn of the model, so it is taken out
  // here and put back by Use.
  v.angles.y = 0;
  if (m_Material == matGlass) v.state_class = 1;  // the clients draw it as glass
  g_engine.SetModel(Slot(), Text(v.model));
  if (HasSpawnFlag(SF_BREAK_TRIGGER_ONLY)) {
    ClearTouch();
  } else {
    SetTouch<&CBreakable::BreakTouch>();
  }
  if (!IsBreakable() && v.rendermode != 0) v.flags |= kFlagWorldBrush;
}

void CBreakable::TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction,
                              TraceResult* trace, int damage_type) {
  // The effects need a trace for their position. About half the hits on a computer spark; the
  // damage goes on to the base class either way.
  if (trace && m_Material == matComputer && g_engine.RandomInt(0, 1)) {
    UTIL_Sparks(trace->end_pos);
    const char* spark = RandomOf(kComputerSparks);  // drawn before the volume
    EmitEntitySound(this, CHAN_VOICE, spark, g_engine.RandomFloat(0.7f, 1.0f), ATTN_NORM, 0,
                    PITCH_NORM);
  } else if (trace && m_Material == matUnbreakableGlass) {
    UTIL_Ricochet(trace->end_pos, g_engine.RandomFloat(0.5f, 1.5f));
  }
  CBaseDelay::TakeTraceHit(attacker, damage, direction, trace, damage_type);
}

// Returns 1 only when the brush was hurt and still stands; an unbreakable brush and one that
// breaks from this hit both return 0.
int CBreakable::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                           int damage_type) {
  EntityVars& v = *m_pVars;
  const Vec3 middle = v.absmin + v.size * 0.5f;
  const Vec3 direction = inflictor ? inflictor->origin - middle : Vec3{};
  if (inflictor && inflictor == attacker && (attacker->flags & FL_CLIENT) &&
      HasSpawnFlag(SF_BREAK_CROWBAR) && (damage_type & DMG_CLUB)) {
    // The full health is enough by itself, and the club factor below still doubles it: with 50
    // health a plain club hit does 100 and leaves -50. Die turns that surplus into a louder sound.
    damage = v.health;
  }
  if (!IsBreakable()) return 0;

  if (damage_type & DMG_CLUB) damage *= kClubFactor;
  if (damage_type & kDamagePoison) damage *= kPoisonFactor;
  // Points from the middle of the brush to the inflictor. It must be stored before Die runs, which
  // multiplies it by the shard speed for a directed burst.
  LastAttackDirection = direction.Normalize();
  v.health -= damage;
  if (v.health <= 0) {
    Killed(attacker, GIB_NORMAL);
    Die();
    return 0;
  }
  PlayHitSound();
  return 1;
}

// Two draws in three give the normal pitch, the third gives one from 95 to 129.
void CBreakable::PlayHitSound() {
  // A computer always has hits; the materials without any draw nothing.
  if (m_Material != matComputer && kMaterials[m_Material].hits.empty()) return;
  // The draws one statement at a time: pitch, volume, the computer's material, the sample.
  const int pitch = g_engine.RandomInt(0, 2) ? PITCH_NORM : 95 + g_engine.RandomInt(0, 34);
  const float volume = g_engine.RandomFloat(0.75f, 1.0f);
  int material = m_Material;
  // The computer's own hit list is empty, so a metal or glass row must be chosen before a sample
  // is drawn.
  if (material == matComputer) material = g_engine.RandomInt(0, 1) ? matMetal : matGlass;
  const char* sample = RandomOf(kMaterials[material].hits);
  EmitEntitySound(this, CHAN_VOICE, sample, volume, ATTN_NORM, 0, pitch);
}

void CBreakable::BreakTouch(CBaseEntity* other) {
  if (!other || !other->IsPlayer() || !IsBreakable()) return;
  EntityVars& v = *m_pVars;
  EntityVars& toucher = *other->m_pVars;

  if (HasSpawnFlag(SF_BREAK_TOUCH)) {
    const float damage = toucher.velocity.Length() * kTouchDamageScale;
    // A touch either breaks the brush or does nothing to it. At 500 units per second the damage is
    // 5, so a brush with 5 health or less breaks and the player takes 1.25; with 6 health neither
    // is hurt.
    if (damage >= v.health) {
      // The handler is dropped before the damage is dealt, so the break cannot lead back into it.
      ClearTouch();
      TakeDamage(&toucher, &toucher, damage, DMG_CRUSH);
      other->TakeDamage(m_pVars, m_pVars, damage * kToucherShare, DMG_SLASH);
    }
  }
  // The player's lowest point has to be no more than 2 units below the top: with a top at 64, from
  // 62 upward.
  if (HasSpawnFlag(SF_BREAK_PRESSURE) && toucher.absmin.z >= v.maxs.z - kStandHeight) {
    PlayHitSound();
    if (m_flDelay == 0) m_flDelay = kDefaultPressureDelay;
    SetThink<&CBreakable::Die>();
    // Think times of a pushed brush run on its own clock, ltime, not on the global time.
    v.nextthink = v.ltime + m_flDelay;
    // Without this, a player who stays on the brush would set the delay anew with each touch and
    // put off the break.
    ClearTouch();
  }
}

void CBreakable::Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  if (!IsBreakable()) return;
  // The map's yaw comes back here so that directed shards fly along it. The forward vector is
  // shared by the whole game, so it is read right after it is computed.
  m_pVars->angles.y = m_angle;
  UTIL_ComputeBasisVectors(m_pVars->angles);
  LastAttackDirection = g_globals->forward;
  Die();
}

void CBreakable::Die() {
  EntityVars& v = *m_pVars;
  // A breakable bursts once: its own explosion or a late hit finds it gone already.
  if (v.solid == SOLID_NOT) return;
  // Both fields change before anything else happens, because the targets and the explosion further
  // down can reach this brush again.
  v.takedamage = DAMAGE_NO;
  v.solid = SOLID_NOT;

  int pitch = 95 + g_engine.RandomInt(0, 29);
  // The draw gives 95 to 124, and 98 to 102 are rounded to the normal pitch.
  if (pitch > 97 && pitch < 103) pitch = PITCH_NORM;
  // Health below zero adds to the volume: -20 adds 0.2, so a draw of 0.85 comes to 1.05 and is cut
  // to 1.
  float volume = g_engine.RandomFloat(0.85f, 1.0f) + std::fabs(std::trunc(v.health)) * 0.01f;
  if (volume > 1) volume = 1;
  const MaterialSounds& sounds = kMaterials[m_Material];
  if (!sounds.breaks.empty())
    EmitEntitySound(this, CHAN_VOICE, RandomOf(sounds.breaks), volume, ATTN_NORM, 0, pitch);

  const Vec3 velocity = m_Explosion == 1 ? LastAttackDirection * kShardSpeed : Vec3{};
  const Vec3 middle = v.origin + (v.mins + v.maxs) * 0.5f;
  g_engine.MessageBegin(kMsgPvs, kMsgTempEntity, &middle, nullptr);
  // The clients read these fields by position, so their order and sizes are fixed by the message
  // type.
  g_engine.WriteByte(kTeBreakModel);
  WriteCoords(middle);
  WriteCoords(v.size);
  WriteCoords(velocity);
  g_engine.WriteByte(kShardSpread);
  g_engine.WriteShort(m_idShard);
  g_engine.WriteByte(0);  // the clients choose the count
  g_engine.WriteByte(kShardLife);
  g_engine.WriteByte(sounds.shardFlag);
  g_engine.MessageEnd();

  // Whatever stood on it falls.
  CBaseEntity* standing[kMaxDroppedEntities];
  // The box starts at the top face and reaches 8 units up, so a top at 64 covers 64 to 72.
  // Entities without the ground flag are left out, and no more than 256 are taken.
  const int count = UTIL_CollectEntitiesInBox(standing, Vec3{v.absmin.x, v.absmin.y, v.absmax.z},
                                              v.absmax + Vec3{0, 0, kDropBoxHeight}, FL_ONGROUND);
  for (int i = 0; i < count; ++i) {
    // The flag and the ground entity go together; left in place, they would keep the entity
    // resting on a brush that is no longer solid.
    standing[i]->m_pVars->flags &= ~FL_ONGROUND;
    standing[i]->m_pVars->groundentity = nullptr;
  }

  v.targetname = StringHandle{};  // nothing it fires can fire it again
  UseTargets(nullptr, USE_TYPE_TOGGLE, 0);

  // Replaces whatever think was set, including a Die set by pressure, and removes the brush a
  // tenth of a second later.
  SetThink<&CBaseEntity::SUB_Remove>();
  v.nextthink = v.ltime + kRemoveDelay;
  // The brush is already non-solid, so the item does not start inside something solid.
  if (m_iszSpawnObject) Create(Text(m_iszSpawnObject), BrushModelCenter(&v), v.angles, Slot());
  if (v.impulse > 0) CreateExplosion(Center(), v.angles, Slot(), v.impulse, true);
}

int CBreakable::DecalForDamage(int damage_type) {
  // Glass takes one of three break decals, 25 to 27.
  if (m_Material == matGlass) return kDecalBreakFirst + g_engine.RandomInt(0, 2);
  if (m_Material == matUnbreakableGlass) return kDecalBulletproof;
  return CBaseDelay::DecalForDamage(damage_type);
}

ENTITY_FACTORY(func_breakable, CBreakable)
EXPORT_TOUCH(CBreakable, BreakTouch)
EXPORT_THINK(CBreakable, Die)
