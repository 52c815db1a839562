// Depots and directories: objects that expand into rows of directories and files.
#include <string>

#include "depot_world/collectors.h"
#include "depot_world/depot_hud.h"
#include "depot_world/depot_objects.h"
#include "depot_world/depot_session.h"
#include "player/player.h"

namespace {

// Turns a player's touch on a depot or directory into a server query and shows the answer, either
// as rows of child objects or as text. Touch picks the action from the kind of beam, and an
// expanding one goes through BeginExpansion to ExpandFolder, which makes children from the paths
// the server returns. Directories made that way are CObjectDir objects themselves, so the tree
// grows one level per expansion. The player's cool-down is tested before any action and set again
// according to how the action ended.
constexpr DepotObjectLook kDepotLook = {kDepotModel, {-13, -32, 38}, {13, 32, 68}, 0.6f};
// Model, box mins, box maxs and seconds to the first think. The box is off centre, reaching 20
// units one way and 30 the other along x.
constexpr DepotObjectLook kDirLook = {kDirModel, {-20, -15, 38}, {30, 4, 78}, 0.5f};

constexpr float kDirSpacing = 70;        // along -x
constexpr float kDepotFileSpacing = 70;  // along -y
constexpr float kDirFileSpacing = 60;    // along -y
// The count covers directories and files together and is tested with > before each child, so the
// layout stops after 131: with 130 directories there is room for one file.
constexpr int kMaxChildren = 130;        // children made beyond this end the layout

struct FolderLayout {
  float file_spacing;
  const char* directories_truncated;
  const char* files_truncated;
};
constexpr FolderLayout kDepotLayout = {kDepotFileSpacing, "Output truncated - limit reached!",
                                       "Output truncated!"};
constexpr FolderLayout kDirLayout = {kDirFileSpacing, "Output truncated!", "Output truncated!\n"};

constexpr auto NoPreparation = [](auto&) {};

// Lays out the directories and files that "dirs" and "files" name for the pattern. False when
// there was no connection.
bool ExpandFolder(CDepotNode* self, CBasePlayer* player, const std::string& pattern,
                  const FolderLayout& layout) {
  DepotSession session;
  if (!session.Connect()) {
    UTIL_DepotErrorMessage(player, session.ErrorText().Text());
    SetDepotCoolDown(player, kCoolDownNoServer);
    self->m_fExpansionFailed = true;
    return false;
  }
  self->m_fExpansionFailed = false;
  DepotObjectParts& parts = depot_parts::Claim(self);
  const Vec3 home = self->m_vecHome;
  int made = 0;

  LineListCollector directories;
  session.Run("dirs", {pattern}, directories);
  // n starts at 1, so the spot straight below the parent, where the two rows would meet, stays
  // free. With home.x at 0 the third directory stands at x = -210.
  for (int n = 1;; ++n) {
    if (made > kMaxChildren) {
      // The files are not asked for, and the connection goes without its goodbye.
      UTIL_DepotWarningMessage(player, layout.directories_truncated);
      return true;
    }
    depot::TextBuffer path = directories.items.PopText();
    if (path.Empty()) break;
    Vec3 at = {home.x - kDirSpacing * float(n), home.y, home.z - kLevelHeight};
    if (!MakeDepotChild<CObjectDir>(self, parts.children, "object_dir",
                                    {self->m_pVars->origin, at, path}, NoPreparation)) {
      // A child that cannot be made ends this row only; the files are still asked for below.
      break;
    }
    ++made;
  }

  FileListCollector files;
  session.Run("files", {pattern}, files);
  // A failed goodbye only warns, since the lists are already collected and the files can still be
  // laid out.
  if (!session.Disconnect()) UTIL_DepotWarningMessage(player, session.ErrorText().Text());
  for (int n = 1;; ++n) {
    if (made > kMaxChildren) {
      UTIL_DepotWarningMessage(player, layout.files_truncated);
      break;
    }
    depot::TextBuffer path = files.items.PopText();
    if (path.Empty()) break;
    Vec3 at = {home.x, home.y - layout.file_spacing * float(n), home.z - kLevelHeight};
    if (!MakeDepotChild<CObjectFile>(self, parts.files, "object_file",
                                     {self->m_pVars->origin, at, path}, NoPreparation)) {
      break;
    }
    ++made;
  }
  return true;
}

}  // namespace

void CObjectDepot::Precache() { g_engine.PrecacheModel(kDepotModel); }

void CObjectDepot::Spawn() {
  Precache();
  SpawnDepotObject(this, kDepotLook);
  m_pVars->gravity = 0;
  m_iLevel = 0;
  SetThink<&CObjectDepot::Think>();
  SetTouch<&CObjectDepot::Touch>();
}

void CObjectDepot::Think() { Glide(kDepotLook); }

void CObjectDepot::Touch(CBaseEntity* other) {
  CBasePlayer* player = DepotActingPlayer(other);
  if (!player || DepotCoolingDown(player)) return;
  if (other->IsExpandBeam()) {
    Expand(player);
  } else if (other->IsLongBeam()) {
    ShowSpec(player);
  } else {
    UTIL_DepotInfoMessage(player, Name());
    SetDepotCoolDown(player, kCoolDownDepotName);
  }
}

void CObjectDepot::Expand(CBasePlayer* player) {
  std::string name = Name();
  // No cool-down is set here after a refusal, whereas CObjectDir::Expand answers true and its
  // Touch then sets one.
  if (!BeginExpansion(player, ("Expanding depot " + name + "...").c_str())) return;
  if (ExpandFolder(this, player, "//" + name + "/*", kDepotLayout)) {
    SetDepotCoolDown(player, kCoolDownCommand);
  }
}

void CObjectDepot::ShowSpec(CBasePlayer* player) {
  DepotListCollector spec;
  // Has to be set before the command runs, so that the output lands in spec.text, which is what
  // gets shown.
  spec.mode = kCollectText;
  ShowDepotText(player, "depot", {"-o", Name()}, spec, spec.text);
}

void CObjectDir::Precache() { g_engine.PrecacheModel(kDirModel); }

void CObjectDir::Spawn() {
  Precache();
  SpawnDepotObject(this, kDirLook);
  m_iLevel = 0;
  // The depot's two functions have EXPORT lines at the end; these have none and go through the
  // unsaved setters.
  SetThinkUnsaved<&CObjectDir::Think>();
  SetTouchUnsaved<&CObjectDir::Touch>();
}

void CObjectDir::Think() { Glide(kDirLook); }

void CObjectDir::Touch(CBaseEntity* other) {
  CBasePlayer* player = DepotActingPlayer(other);
  if (!player || DepotCoolingDown(player)) return;
  if (other->IsExpandBeam() || other->IsLongBeam()) {
    // After a connection failure the long cool-down stands.
    bool connected = other->IsExpandBeam() ? Expand(player) : ShowChanges(player);
    if (connected) SetDepotCoolDown(player, kCoolDownCommand);
    return;
  }
  UTIL_DepotInfoMessage(player, Name());
  SetDepotCoolDown(player, kCoolDownName);
}

bool CObjectDir::Expand(CBasePlayer* player) {
  std::string path = Name();
  if (!BeginExpansion(player, ("Expanding directory " + path + "...").c_str())) return true;
  return ExpandFolder(this, player, path + "/*", kDirLayout);
}

bool CObjectDir::ShowChanges(CBasePlayer* player) {
  LineListCollector changes;
  changes.mode = kCollectText;
  std::string everything = std::string(Name()) + "/...";
  return ShowDepotText(player, "changes", {"-m", "10", everything}, changes, changes.text);
}

ENTITY_FACTORY(object_depot, CObjectDepot)
ENTITY_FACTORY(object_dir, CObjectDir)
EXPORT_THINK(CObjectDepot, Think)
EXPORT_TOUCH(CObjectDepot, Touch)
