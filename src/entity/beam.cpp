/*
 * Packs a beam's two ends into the entity variables that clients draw from, and keeps the entity's
 * box around them. CreateBeam makes the entity and InitBeam gives it its look; a further Init call
 * then sets the type before the ends, since GetStartPos and GetEndPos choose by type between a
 * stored point and an entity's origin. An entity end is kept twice, as an index in sequence or
 * skin and as a slot in owner or aiment, and Precache rebuilds the index from the slot.
 */
#include "entity/beam.h"

#include <algorithm>

#include "entity/factory.h"
#include "entity/util.h"

namespace {

constexpr int kEntityIndexBits = 0xFFF;
constexpr int kAttachmentBits = 0xF000;

// The encoding of a beam end entity: the old high bits move up past the index.
int EncodeEntity(int old_value, int entity_index) {
  // Bits 12 to 15 of the result are always zero, so an attachment has to be set after its entity:
  // old value 0x2005 with index 7 gives 0x2000007.
  return ((old_value & kAttachmentBits) << 12) | (entity_index & kEntityIndexBits);
}

// The origin of the entity with the index, or fallback when there is none.
Vec3 OriginOfIndex(int entity_index, Vec3 fallback) {
  EntitySlot* slot = g_engine.EntityOfIndex(entity_index);
  // A slot can exist and still be free; its origin then belongs to no live entity, so the fallback
  // is used.
  return slot && !slot->free ? slot->vars.origin : fallback;
}

}  // namespace

void CBeam::Spawn() {
  m_pVars->solid = SOLID_NOT;
  Precache();
}

void CBeam::Precache() {
  // After a restore the encoded indexes are the old level's: set them again from the slots.
  if (m_pVars->owner) SetStartEntity(g_engine.IndexOfEntity(m_pVars->owner));
  if (m_pVars->aiment) SetEndEntity(g_engine.IndexOfEntity(m_pVars->aiment));
}

int CBeam::Capabilities() { return HasSpawnFlag(SF_BEAM_NOT_SAVED) ? CAP_DONT_SAVE : 0; }

Vec3 CBeam::Center() { return (GetStartPos() + GetEndPos()) * 0.5f; }

CBeam* CBeam::CreateBeam(const char* sprite, float width) {
  CBeam* beam = ConstructEntity<CBeam>(nullptr);
  if (!beam) return nullptr;
  beam->m_pVars->classname = LiteralHandle("beam");
  beam->InitBeam(sprite, width);
  return beam;
}

void CBeam::InitBeam(const char* sprite, float width) {
  m_pVars->flags |= kFlagCustomEntity;
  SetColor(255, 255, 255);
  SetBrightness(255);
  SetNoise(0);
  SetFrame(0);
  SetScrollRate(0);
  m_pVars->model = AllocString(sprite);
  m_pVars->modelindex = g_engine.PrecacheModel(Text(m_pVars->model));
  SetWidth(width);
  m_pVars->skin = 0;
  m_pVars->sequence = 0;
  m_pVars->rendermode = 0;
}

void CBeam::InitPointToPoint(Vec3 start, Vec3 end) {
  SetType(BEAMTYPE_POINTS);
  SetStartPos(start);
  SetEndPos(end);
  FinishInit();
}

void CBeam::InitHose(Vec3 start, Vec3 direction) {
  SetType(BEAMTYPE_HOSE);
  SetStartPos(start);
  // The direction shares the field of an end point; only the type tells a reader which of the two
  // it holds.
  SetEndPos(direction);
  FinishInit();
}

void CBeam::InitPointToEntity(Vec3 start, int end_index) {
  SetType(BEAMTYPE_ENTITY_POINT);
  SetStartPos(start);
  SetEndEntity(end_index);
  FinishInit();
}

void CBeam::InitEntityToEntity(int start_index, int end_index) {
  SetType(BEAMTYPE_ENTITIES);
  SetStartEntity(start_index);
  SetEndEntity(end_index);
  FinishInit();
}

void CBeam::FinishInit() {
  // An Init leaves only the entity indexes; attachments are set after it.
  m_pVars->skin &= kEntityIndexBits;
  m_pVars->sequence &= kEntityIndexBits;
  // Comes last because the box depends on the type and on both ends.
  RelinkToEnds();
}

void CBeam::SetStartEntity(int entity_index) {
  m_pVars->sequence = EncodeEntity(m_pVars->sequence, entity_index);
  m_pVars->owner = g_engine.EntityOfIndex(entity_index);
}

void CBeam::SetEndEntity(int entity_index) {
  m_pVars->skin = EncodeEntity(m_pVars->skin, entity_index);
  m_pVars->aiment = g_engine.EntityOfIndex(entity_index);
}

void CBeam::SetStartAttachment(int attachment) {
  // Only the low four bits of the number are kept, so attachments run from 0 to 15. Attachment 2
  // on entity index 7 gives 0x2007.
  m_pVars->sequence = (m_pVars->sequence & kEntityIndexBits) | ((attachment & 0xF) << 12);
}

void CBeam::SetEndAttachment(int attachment) {
  m_pVars->skin = (m_pVars->skin & kEntityIndexBits) | ((attachment & 0xF) << 12);
}

Vec3 CBeam::GetStartPos() {
  // This is the one type whose start follows an entity; a point-to-entity beam starts at its own
  // origin.
  if (GetType() == BEAMTYPE_ENTITIES) return OriginOfIndex(GetStartEntity(), m_pVars->origin);
  return m_pVars->origin;
}

Vec3 CBeam::GetEndPos() {
  int type = GetType();
  if (type == BEAMTYPE_POINTS || type == BEAMTYPE_HOSE) return m_pVars->angles;
  return OriginOfIndex(GetEndEntity(), m_pVars->angles);
}

void CBeam::RelinkToEnds() {
  Vec3 start = GetStartPos();
  Vec3 end = GetEndPos();
  Vec3 mins;
  Vec3 maxs;
  for (int axis = 0; axis < 3; ++axis) {
    // The box is relative to the origin. With origin and start at x = 10 and the end at x = 4,
    // mins.x is -6 and maxs.x is 0. Taking the smaller and larger end on each axis keeps mins at
    // or below maxs whichever way the beam points.
    mins[axis] = std::min(start[axis], end[axis]) - m_pVars->origin[axis];
    maxs[axis] = std::max(start[axis], end[axis]) - m_pVars->origin[axis];
  }
  UTIL_SetSize(m_pVars, mins, maxs);
  UTIL_SetOrigin(m_pVars, m_pVars->origin);
}

void CBeam::TriggerTouch(CBaseEntity* other) {
  if (!other || !(other->m_pVars->flags & (kFlagClient | kFlagMonster))) return;
  // SetStartEntity also writes owner, so on a beam with a start entity it is that entity which
  // gets the use, with the toucher as activator.
  if (CBaseEntity* owner = Instance(m_pVars->owner)) {
    owner->Use(other, this, USE_TYPE_TOGGLE, 0);
  }
  g_engine.ConsoleMessage(kConsoleNotice, "Firing targets!!!\n");
}

CBaseEntity* CBeam::PickRandomNamed(const char* target_name) {
  CBaseEntity* chosen = nullptr;
  int visited = 0;
  for (CBaseEntity* entity = UTIL_NextEntityByName(nullptr, target_name); entity;
       entity = UTIL_NextEntityByName(entity, target_name)) {
    // The nth entity found replaces the choice with chance 1/n, which makes all equally likely
    // without counting them first. Of three, the first is always taken, then survives with 1/2 and
    // 2/3, which is 1/3.
    if (g_engine.RandomInt(0, visited++) == 0) chosen = entity;
  }
  return chosen;
}

void CBeam::SparkAtEnds(Vec3 start, Vec3 end) {
  if (HasSpawnFlag(SF_BEAM_SPARK_AT_START)) UTIL_Sparks(start);
  if (HasSpawnFlag(SF_BEAM_SPARK_AT_END)) UTIL_Sparks(end);
}

ENTITY_FACTORY(beam, CBeam)
EXPORT_TOUCH(CBeam, TriggerTouch)
