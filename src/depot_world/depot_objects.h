// The five depot objects. The map holds one depot-information object (object_info) that stands
// for the depot server; it expands into depots, a depot or directory into directories and files,
// and a file into the revisions of its history. Each glides to a home position, shows texts on
// the HUD of the player who touches it, and answers the three beams: the expand beam expands it,
// the long beam describes it, anything else shows its name. None of the tree is saved.
#pragma once

#include <cstdint>

#include "depot_world/depot_object.h"
#include "entity/base_animating.h"

class FileRevision;

class CObjectInfo : public CBaseAnimating {
 public:
  void Spawn() override;
  void Precache() override;
  // Saved as its engine variables and base members alone, standing where it stands at level 0;
  // a loaded game spawns it anew with no tree.
  int Save(CSave& save) override;
  int Restore(CSaveReader& reader) override;
  int Capabilities() override { return CAP_MUST_SPAWN; }
  void SetLevel(int level) override;
  void RemoveChild(CBaseEntity* child) override { ForgetDepotChild(this, child); }
  void RemoveOtherChildren(CBaseEntity* keep) override { RemoveDepotChildren(this, keep); }
  void Think() override;
  void Touch(CBaseEntity* other) override;

  void Expand(CBasePlayer* player);

  std::int16_t m_iLevel = 0;
  float m_flNextInfoTime = 0;       // seconds; the next run of "info"
  bool m_fExpansionFailed = false;  // the last expansion could not connect
};

// A depot, directory or file: a node of the tree below the root, with a parent.
class CDepotNode : public CBaseEntity {
 public:
  int Capabilities() override { return CAP_DONT_SAVE; }
  int Restore(CSaveReader& reader) override { return RemoveRestoredDepotObject(this, reader); }
  void SetLevel(int level) override;
  void RemoveChild(CBaseEntity* child) override { ForgetDepotChild(this, child); }
  void RemoveOtherChildren(CBaseEntity* keep) override { RemoveDepotChildren(this, keep); }

  CBaseEntity* Parent() const;
  const char* Name() const;

  std::int16_t m_iLevel = 0;
  bool m_fExpansionFailed = false;  // the last expansion could not connect

 protected:
  // The glide think; an object that has left the world goes, with its subtree.
  void Glide(const DepotObjectLook& look);
  // The start of every expansion: false when the object is expanded already. Otherwise the
  // notice is shown and the subtree and siblings are gone; the column has risen.
  bool BeginExpansion(CBasePlayer* player, const char* notice);
};

class CObjectDepot : public CDepotNode {
 public:
  void Spawn() override;
  void Precache() override;
  void Think() override;
  void Touch(CBaseEntity* other) override;

  void Expand(CBasePlayer* player);
  void ShowSpec(CBasePlayer* player);
};

class CObjectDir : public CDepotNode {
 public:
  void Spawn() override;
  void Precache() override;
  void Think() override;
  void Touch(CBaseEntity* other) override;

  // Both false when there was no connection.
  bool Expand(CBasePlayer* player);
  bool ShowChanges(CBasePlayer* player);
};

class CObjectFile : public CDepotNode {
 public:
  void Spawn() override;
  void Precache() override;
  void Think() override;
  void Touch(CBaseEntity* other) override;

  void ExpandHistory(CBasePlayer* player);
  void ShowLog(CBasePlayer* player);
};

class CObjectRev : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override;
  int Capabilities() override { return CAP_DONT_SAVE; }
  int Restore(CSaveReader& reader) override { return RemoveRestoredDepotObject(this, reader); }
  void Think() override;
  void Touch(CBaseEntity* other) override;

  void ShowLog(CBasePlayer* player);
  void ShowContents(CBasePlayer* player);
  const char* Name() const;

  int m_iSprite = 0;                    // "sprites/smoke.spr"
  FileRevision* m_pRevision = nullptr;  // valid only while the history is laid out
  EntityHandle m_hSourceTarget;         // the object of the revision it was integrated from
  EntityHandle m_hPreviousTarget;       // the object of the next older revision of its file
  std::int16_t m_iAction = 0;
  std::int16_t m_iBeamRed = 0;
  std::int16_t m_iBeamGreen = 0;
  std::int16_t m_iBeamBlue = 0;
  std::int16_t m_iBeamBrightness = 0;
};

// The models of the depot objects, precached by the depot-information object.
inline constexpr const char* kDepotInfoModel = "models/info/w_info.mdl";
inline constexpr const char* kDepotModel = "models/depot/w_depot.mdl";
inline constexpr const char* kDirModel = "models/dir/w_dir.mdl";
inline constexpr const char* kFileModel = "models/file/w_file.mdl";
inline constexpr const char* kRevEditModel = "models/rev/w_edit.mdl";
inline constexpr const char* kRevAddModel = "models/rev/w_add.mdl";
inline constexpr const char* kRevDeleteModel = "models/rev/w_delete.mdl";
inline constexpr const char* kRevIntegrateModel = "models/rev/w_integ.mdl";
inline constexpr const char* kBeamSprite = "sprites/smoke.spr";
