// CBeam: a beam between points and entities that the clients draw from fields of the entity's
// variables. The encodings of those fields are part of what the clients read:
//   rendermode  low 4 bits the beam type, the next 4 bits beam flags
//   sequence    start entity index (low 12 bits), start attachment (bits 12-15)
//   skin        end entity index (low 12 bits), end attachment (bits 12-15)
//   origin      start point;  angles  end point or hose direction
//   scale width, rendercolor colour, renderamt brightness, body noise amplitude, frame texture
//   frame, animtime scroll rate, model the sprite.
#pragma once

#include "entity/base_entity.h"

enum BeamType : int {
  BEAMTYPE_POINTS = 0,        // origin to the end point
  BEAMTYPE_ENTITY_POINT = 1,  // from the point origin to the end entity
  BEAMTYPE_ENTITIES = 2,      // start entity to end entity
  BEAMTYPE_HOSE = 3,          // from origin along a direction
};

constexpr int SF_BEAM_START_ON = 0x1;  // of the lightning and the laser
constexpr int SF_BEAM_SPARK_AT_START = 0x10;
constexpr int SF_BEAM_SPARK_AT_END = 0x20;
constexpr int SF_BEAM_NOT_SAVED = 0x8000;

constexpr int kFlagCustomEntity = 0x20000000;  // flags bit of entities the clients draw as beams

class CBeam : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override;
  int Capabilities() override;
  Vec3 Center() override;

  // A new beam entity of the sprite and width.
  static CBeam* CreateBeam(const char* sprite, float width);
  void InitBeam(const char* sprite, float width);
  void InitPointToPoint(Vec3 start, Vec3 end);
  void InitHose(Vec3 start, Vec3 direction);
  void InitPointToEntity(Vec3 start, int end_index);
  void InitEntityToEntity(int start_index, int end_index);

  void SetType(int type) { m_pVars->rendermode = (m_pVars->rendermode & 0xF0) | (type & 0x0F); }
  void SetFlags(int flags) { m_pVars->rendermode = (m_pVars->rendermode & 0x0F) | (flags & 0xF0); }
  void SetStartPos(Vec3 position) { m_pVars->origin = position; }
  void SetEndPos(Vec3 position) { m_pVars->angles = position; }
  void SetStartEntity(int entity_index);
  void SetEndEntity(int entity_index);
  // Attachments are set after the Init call, which clears them.
  void SetStartAttachment(int attachment);
  void SetEndAttachment(int attachment);
  void SetWidth(float width) { m_pVars->scale = width; }
  void SetNoise(int amplitude) { m_pVars->body = amplitude; }
  void SetColor(int r, int g, int b) { m_pVars->rendercolor = Vec3(float(r), float(g), float(b)); }
  void SetBrightness(int brightness) { m_pVars->renderamt = float(brightness); }
  void SetFrame(float frame) { m_pVars->frame = frame; }
  void SetScrollRate(float rate) { m_pVars->animtime = rate; }

  int GetType() const { return m_pVars->rendermode & 0x0F; }
  int GetFlags() const { return m_pVars->rendermode & 0xF0; }
  int GetStartEntity() const { return m_pVars->sequence & 0xFFF; }
  int GetEndEntity() const { return m_pVars->skin & 0xFFF; }
  Vec3 GetStartPos();
  Vec3 GetEndPos();

  // Fits the box around both ends.
  void RelinkToEnds();
  void TriggerTouch(CBaseEntity* other);
  // One of the entities of the name, each with equal chance; null when there is none.
  static CBaseEntity* PickRandomNamed(const char* target_name);
  void SparkAtEnds(Vec3 start, Vec3 end);

 private:
  void FinishInit();
};
