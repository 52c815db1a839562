// The depot-information object: the root of the depot tree, standing in the map for the server.
#include "depot_world/collectors.h"
#include "depot_world/depot_hud.h"
#include "depot_world/depot_objects.h"
#include "depot_world/depot_session.h"
#include "player/player.h"

namespace {

constexpr Vec3 kInfoMins = {-30, -30, 38};
constexpr Vec3 kInfoMaxs = {30, 30, 90};
constexpr float kFirstThink = 0.8f;   // seconds after spawning
constexpr float kInfoInterval = 30;   // seconds between two runs of "info"
constexpr float kDepotSpacing = 100;  // along -y
constexpr int kActivityIdle = 1;

constexpr const char* kPrecachedModels[] = {
    kDepotInfoModel, kDepotModel,  kDirModel,       kFileModel,
    kRevEditModel,   kRevAddModel, kRevDeleteModel, kRevIntegrateModel,
};

// "info" with its text thrown away: keeps the server in touch, and every error is ignored.
void RunInfoQuietly() {
  DepotSession session;
  if (!session.Connect()) return;
  TextCollector info;
  session.Run("info", {}, info);
  session.Disconnect();
}

}  // namespace

void CObjectInfo::Precache() {
  for (const char* model : kPrecachedModels) g_engine.PrecacheModel(model);
  RunInfoQuietly();
}

void CObjectInfo::Spawn() {
  Precache();
  // The map's own model; a map without one shows nothing but works all the same.
  const char* model = m_pVars->model ? Text(m_pVars->model) : nullptr;
  if (model && !*model) model = nullptr;
  if (model) g_engine.PrecacheModel(model);
  SpawnDepotObject(this, {model, kInfoMins, kInfoMaxs, kFirstThink});
  m_iLevel = 0;
  int sequence = model ? SequenceForActivity(kActivityIdle) : 0;
  m_pVars->sequence = sequence < 0 ? 0 : sequence;
  m_pVars->frame = 0;
  m_pVars->framerate = 1;
  m_flNextInfoTime = UTIL_CurrentTime() + kInfoInterval;
  SetThink<&CObjectInfo::Think>();
  SetTouch<&CObjectInfo::Touch>();
}

int CObjectInfo::Save(CSave& save) {
  // Written where it stands at level 0, so that a loaded game does not start it higher.
  Vec3 origin = m_pVars->origin;
  m_pVars->origin = m_vecHome - Vec3{0, 0, float(m_iLevel) * kLevelHeight};
  int saved = CBaseEntity::Save(save);
  m_pVars->origin = origin;
  return saved;
}

int CObjectInfo::Restore(CSaveReader& reader) { return CBaseEntity::Restore(reader); }

void CObjectInfo::SetLevel(int level) {
  m_vecHome.z += float(level - m_iLevel) * kLevelHeight;
  m_iLevel = std::int16_t(level);
}

void CObjectInfo::Think() {
  if (!InsideWorldBounds()) {
    RemoveDepotChildren(this, nullptr);
    RemoveDepotObject(this);
    return;
  }
  if (m_flNextInfoTime < UTIL_CurrentTime()) {
    RunInfoQuietly();
    m_flNextInfoTime += kInfoInterval;  // after the last schedule, so missed runs catch up
  }
  DepotGlideStep(this, kInfoMins, kInfoMaxs);
}

void CObjectInfo::Touch(CBaseEntity* other) {
  CBasePlayer* player = DepotActingPlayer(other);
  if (!player || DepotCoolingDown(player)) return;
  if (other->IsExpandBeam()) {
    Expand(player);
    return;
  }
  TextCollector info;
  ShowDepotText(player, "info", {}, info, info.text);
}

void CObjectInfo::Expand(CBasePlayer* player) {
  // Expanded last; unless that expansion found no server, when it may be tried again.
  if (m_iLevel == 1 && !m_fExpansionFailed) return;
  UTIL_DepotInfoMessage(player, "Expanding root node...\n");
  RemoveOtherChildren(this);
  SetLevel(1);

  DepotSession session;
  if (!session.Connect()) {
    UTIL_DepotErrorMessage(player, session.ErrorText().Text());
    SetDepotCoolDown(player, kCoolDownNoServer);
    m_fExpansionFailed = true;
    return;
  }
  m_fExpansionFailed = false;
  DepotListCollector depots;
  session.Run("depots", {}, depots);
  if (!session.Disconnect()) UTIL_DepotWarningMessage(player, session.ErrorText().Text());

  DepotObjectParts& parts = depot_parts::Claim(this);
  const Vec3 home = m_vecHome;
  for (int n = 0;; ++n) {
    depot::TextBuffer name = depots.items.PopText();
    if (name.Empty()) break;
    Vec3 at = {home.x, home.y - kDepotSpacing * float(n), home.z - kLevelHeight};
    if (!MakeDepotChild<CObjectDepot>(this, parts.children, "object_depot",
                                      {m_pVars->origin, at, name}, [](CObjectDepot&) {})) {
      break;
    }
  }
}

ENTITY_FACTORY(object_info, CObjectInfo)
EXPORT_THINK(CObjectInfo, Think)
EXPORT_TOUCH(CObjectInfo, Touch)
