// Files: objects that show their history as revision objects placed along a time axis.
#include <memory>
#include <string>

#include "depot_world/collectors.h"
#include "depot_world/depot_hud.h"
#include "depot_world/depot_objects.h"
#include "depot_world/file_history.h"
#include "player/player.h"

namespace {

constexpr DepotObjectLook kFileLook = {kFileModel, {-5, -15, 38}, {5, 15, 86}, 0.5f};

constexpr int kMaxRevisionObjects = 130;
constexpr float kTimeSpacing = 15;  // along -x, per rank of a change number
constexpr float kRowSpacing = 20;   // along y, per history of a list
constexpr float kTargetRise = 5;    // target rows stand this much higher

struct BeamColour {
  std::int16_t red, green, blue, brightness;
};

BeamColour ColourOf(std::int16_t kind) {
  switch (kind) {
    case kIntegrationEdit:
      return {255, 0, 0, 255};
    case kIntegrationCopy:
      return {0, 255, 0, 255};
    case kIntegrationIgnored:
      return {255, 0, 255, 182};
    case kIntegrationBranch:
      return {255, 255, 0, 255};
    default:
      return {0, 0, 255, 255};
  }
}

// Lays out the revision objects of the graph's histories.
class HistoryLayout {
 public:
  HistoryLayout(CObjectFile& file, ItemList& revisions, ChangeNumberSet& changes)
      : file_(file),
        revisions_(revisions),
        changes_(changes),
        home_(file.m_vecHome),
        origin_(file.m_pVars->origin) {}

  // One row: every shown revision, newest first; row 0 is the file's own, rows to +y the
  // sources, rows to -y the targets.
  void Row(FileHistory& history, float row, float rise) {
    for (FileRevision* r = history.newest.get(); r && counter_ <= kMaxRevisionObjects;
         r = r->older.get()) {
      if (!r->Shown()) continue;
      float p = float(changes_.Position(r->change));
      std::string name = std::string(history.path.View()) + "#" + std::string(r->revision.View());
      Vec3 home = {home_.x - kTimeSpacing * p, home_.y + kRowSpacing * row,
                   home_.z - kLevelHeight + rise};
      Vec3 start = {origin_.x - p, origin_.y + row, origin_.z};
      CObjectRev* object = MakeDepotChild<CObjectRev>(&file_, revisions_, "object_rev",
                                                      {start, home, name}, [&](CObjectRev& rev) {
                                                        rev.m_iAction = r->action;
                                                        rev.m_pRevision = r;
                                                      });
      if (!object) return;
      r->object = object;
      ++counter_;
    }
  }
  bool Truncated() const { return counter_ > kMaxRevisionObjects; }

 private:
  CObjectFile& file_;
  ItemList& revisions_;
  ChangeNumberSet& changes_;
  Vec3 home_;
  Vec3 origin_;
  int counter_ = 1;
};

// Joins each revision object to its older neighbour and to its source; the model goes after
// this, so the objects forget it.
void LinkRevisions(const ItemList& revisions) {
  revisions.ForEachPointer([](void* pointer) {
    auto* object = static_cast<CObjectRev*>(pointer);
    const FileRevision* revision = object->m_pRevision;
    object->m_pRevision = nullptr;
    if (!revision) return;
    object->m_hPreviousTarget.Set(revision->older ? revision->older->object.Get() : nullptr);
    if (revision->source) {
      object->m_hSourceTarget.Set(revision->source->object);
      BeamColour colour = ColourOf(revision->kind);
      object->m_iBeamRed = colour.red;
      object->m_iBeamGreen = colour.green;
      object->m_iBeamBlue = colour.blue;
      object->m_iBeamBrightness = colour.brightness;
    }
  });
}

}  // namespace

void CObjectFile::Precache() { g_engine.PrecacheModel(kFileModel); }

void CObjectFile::Spawn() {
  Precache();
  SpawnDepotObject(this, kFileLook);
  m_iLevel = 0;
  SetThinkUnsaved<&CObjectFile::Think>();
  SetTouchUnsaved<&CObjectFile::Touch>();
}

void CObjectFile::Think() { Glide(kFileLook); }

void CObjectFile::Touch(CBaseEntity* other) {
  CBasePlayer* player = DepotActingPlayer(other);
  if (!player || DepotCoolingDown(player)) return;
  SetDepotCoolDown(player, kCoolDownCommand);
  if (other->IsExpandBeam()) {
    ExpandHistory(player);
  } else if (other->IsLongBeam()) {
    ShowLog(player);
  } else {
    UTIL_DepotInfoMessage(player, Name());
    SetDepotCoolDown(player, kCoolDownName);
  }
}

void CObjectFile::ShowLog(CBasePlayer* player) {
  FileListCollector log;
  log.mode = kCollectText;
  ShowDepotText(player, "filelog", {Name()}, log, log.text);
}

void CObjectFile::ExpandHistory(CBasePlayer* player) {
  std::string path = Name();
  // A file below level 1 has no revision objects of its own, so only its siblings go.
  if (!BeginExpansion(player, ("Displaying history of " + path + "...").c_str())) return;
  DepotObjectParts& parts = depot_parts::Claim(this);

  // The graph's commands report their errors on the console, not to the player.
  auto graph = std::make_unique<FileHistoryGraph>(path);
  m_fExpansionFailed = !graph->root || !graph->root->fetched;

  HistoryLayout layout(*this, parts.children, graph->change_numbers);
  if (graph->root) layout.Row(*graph->root, 0, 0);
  float row = 1;
  for (FileHistory* h = graph->source_histories.get(); h; h = h->next.get())
    layout.Row(*h, row++, 0);
  row = 1;
  for (FileHistory* h = graph->target_histories.get(); h; h = h->next.get()) {
    layout.Row(*h, -row++, kTargetRise);
  }
  LinkRevisions(parts.children);
  graph.reset();
  if (layout.Truncated()) UTIL_DepotWarningMessage(player, "Output truncated!\n");
}

ENTITY_FACTORY(object_file, CObjectFile)
