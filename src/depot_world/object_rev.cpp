// Revisions: the objects of a file's history, which draw beams to the revision they came from
// and to the one before them.
#include "depot_world/collectors.h"
#include "depot_world/depot_hud.h"
#include "depot_world/depot_objects.h"
#include "depot_world/file_history.h"
#include "entity/temp_entity.h"
#include "player/player.h"

namespace {

constexpr Vec3 kRevMins = {-2.5f, -2.5f, -2.5f};
constexpr Vec3 kRevMaxs = {2.5f, 2.5f, 2.5f};
constexpr float kFirstThink = 0.5f;

constexpr int kSourceBeamLife = 10;   // tenths of a second
constexpr int kPreviousBeamLife = 5;  // tenths of a second
constexpr int kBeamWidth = 4;
constexpr int kPreviousBeamGrey = 128;  // colour and brightness of the beam to the older revision

const char* ModelFor(std::int16_t action) {
  switch (action) {
    case kActionDelete:
      return kRevDeleteModel;
    case kActionIntegrate:
      return kRevIntegrateModel;
    case kActionAdd:
    case kActionBranch:
      return kRevAddModel;
    default:
      return kRevEditModel;
  }
}

struct Beam {
  int life;
  int red, green, blue, brightness;
};

// A beam from the object to the target's origin, for the clients that can hear that origin.
void SendBeam(CBaseEntity* self, int sprite, CBaseEntity* target, const Beam& beam) {
  Vec3 to = target->m_pVars->origin;
  g_engine.MessageBegin(kMsgPas, kMsgTempEntity, &to, nullptr);
  g_engine.WriteByte(kTeBeamEntityPoint);
  g_engine.WriteShort(self->EntityIndex());
  WriteCoords(to);
  g_engine.WriteShort(sprite);
  g_engine.WriteByte(0);  // start frame
  g_engine.WriteByte(0);  // frame rate
  g_engine.WriteByte(beam.life);
  g_engine.WriteByte(kBeamWidth);
  g_engine.WriteByte(0);  // noise
  g_engine.WriteByte(beam.red);
  g_engine.WriteByte(beam.green);
  g_engine.WriteByte(beam.blue);
  g_engine.WriteByte(beam.brightness);
  g_engine.WriteByte(0);  // scroll speed
  g_engine.MessageEnd();
}

}  // namespace

void CObjectRev::Precache() {
  for (const char* model : {kRevEditModel, kRevAddModel, kRevDeleteModel, kRevIntegrateModel}) {
    g_engine.PrecacheModel(model);
  }
  m_iSprite = g_engine.PrecacheModel(kBeamSprite);
}

void CObjectRev::Spawn() {
  Precache();
  SpawnDepotObject(this, {ModelFor(m_iAction), kRevMins, kRevMaxs, kFirstThink});
  m_hSourceTarget.Clear();
  SetThinkUnsaved<&CObjectRev::Think>();
  SetTouchUnsaved<&CObjectRev::Touch>();
}

const char* CObjectRev::Name() const {
  DepotObjectParts* parts = depot_parts::Find(this);
  return parts ? parts->name.Text() : "";
}

void CObjectRev::Think() {
  // A revision stays wherever it strays: there is no test of the world's bounds.
  if (DepotGlideStep(this, kRevMins, kRevMaxs)) return;
  if (CBaseEntity* source = m_hSourceTarget.Get()) {
    SendBeam(this, m_iSprite, source,
             {kSourceBeamLife, m_iBeamRed, m_iBeamGreen, m_iBeamBlue, m_iBeamBrightness});
  }
  if (CBaseEntity* previous = m_hPreviousTarget.Get()) {
    SendBeam(this, m_iSprite, previous,
             {kPreviousBeamLife, kPreviousBeamGrey, kPreviousBeamGrey, kPreviousBeamGrey,
              kPreviousBeamGrey});
  }
}

void CObjectRev::Touch(CBaseEntity* other) {
  CBasePlayer* player = DepotActingPlayer(other);
  if (!player) return;
  // The beams ask the server whatever the cool-down; only the name waits for it.
  if (other->IsExpandBeam()) {
    ShowContents(player);
  } else if (other->IsLongBeam()) {
    ShowLog(player);
  } else if (!DepotCoolingDown(player)) {
    UTIL_DepotInfoMessage(player, Name());
    SetDepotCoolDown(player, kCoolDownName);
  }
}

void CObjectRev::ShowLog(CBasePlayer* player) {
  TextCollector log;
  ShowDepotText(player, "filelog", {Name()}, log, log.text);
}

void CObjectRev::ShowContents(CBasePlayer* player) {
  TextCollector contents;
  ShowDepotText(player, "print", {"-q", Name()}, contents, contents.text);
}

ENTITY_FACTORY(object_rev, CObjectRev)
