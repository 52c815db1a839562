/*
 * Builds a new host for each test, loads the game module into it and wraps host calls in short
 * helpers. SetUp creates the host, loads the module, begins a game, then runs the BeforeMap and
 * StartMap hooks in that order; TearDown destroys it all. Helpers that act on entities go from
 * EntityVars to the host's slot through containing_slot, and those that look things up turn a slot
 * back into its vars. The reading helpers search the records the host has gathered since they were
 * last cleared.
 */
#include "tests/support/host_fixture.h"

#include <filesystem>

namespace wf_test {

#ifndef WF_MODULE_FILE
#define WF_MODULE_FILE ""
#endif

std::string ModuleFile() {
  std::filesystem::path built(WF_MODULE_FILE);
  std::error_code ignored;
  // The error_code form keeps a failed lookup from throwing; it then counts as a missing file, and
  // the bare file name is returned.
  if (std::filesystem::exists(built, ignored)) return built.string();
  return built.filename().string();
}

void HostFixture::SetUp() {
  host_ = std::make_unique<host::Host>(Options());
  bool loaded =
      FromLibraryFile() ? host_->LoadModule(ModuleFile()) : host_->LoadModuleFromProgram();
  ASSERT_TRUE(loaded) << host_->Error();
  host_->NewGame();
  BeforeMap();
  StartMap();
}

// Entity references and record pointers taken during the test end here with the host.
void HostFixture::TearDown() { host_.reset(); }

void HostFixture::StartMap() { host_->StartEmptyMap("test"); }

void HostFixture::AddBox(Vec3 mins, Vec3 maxs, const std::string& texture) {
  host_->World().boxes.push_back(Box{mins, maxs, texture});
}

// The slabs lie outside the inside box and meet without overlapping. With lo 0 0 0, hi 100 100 100
// and t 16, the first wall covers x -16 to 0 and y -16 to 116, while the third covers only x 0 to
// 100, as the corners are already filled.
void HostFixture::AddRoom(Vec3 lo, Vec3 hi, float t) {
  AddBox({lo.x - t, lo.y - t, lo.z - t}, {hi.x + t, hi.y + t, lo.z}, "floor");
  AddBox({lo.x - t, lo.y - t, hi.z}, {hi.x + t, hi.y + t, hi.z + t}, "ceiling");
  AddBox({lo.x - t, lo.y - t, lo.z}, {lo.x, hi.y + t, hi.z}, "wall");
  AddBox({hi.x, lo.y - t, lo.z}, {hi.x + t, hi.y + t, hi.z}, "wall");
  AddBox({lo.x, lo.y - t, lo.z}, {hi.x, lo.y, hi.z}, "wall");
  AddBox({lo.x, hi.y, lo.z}, {hi.x, hi.y + t, hi.z}, "wall");
}

// The height is that of the top surface; the slab reaches 16 units below it.
void HostFixture::AddFloor(float height, float half_width) {
  AddBox({-half_width, -half_width, height - 16}, {half_width, half_width, height}, "floor");
}

void HostFixture::AddWater(Vec3 mins, Vec3 maxs) {
  host_->World().water.push_back(host::WaterVolume{mins, maxs, host::kContentsWaterCode});
}

std::string HostFixture::AddBrushModel(const std::vector<Box>& boxes) {
  std::string name = host_->World().AddBrushModel(boxes);
  host_->PrecacheModel(name);
  return name;
}

void HostFixture::AddModel(const host::ModelDescription& model) {
  host_->AddModel(model);
  host_->PrecacheModel(model.name);
}

void HostFixture::WriteGameFile(const std::string& path, const std::string& content) {
  host_->WriteGameFile(path, content);
}

EntityVars* HostFixture::TrySpawn(const std::string& class_name, const Keys& keys) {
  EntitySlot* slot = host_->Spawn(class_name, keys);
  return slot ? &slot->vars : nullptr;
}

EntityVars& HostFixture::Spawn(const std::string& class_name, const Keys& keys) {
  EntityVars* vars = TrySpawn(class_name, keys);
  if (!vars) {
    ADD_FAILURE() << class_name << " did not spawn (no factory, or it removed itself)";
    // The caller needs a reference, so a failed spawn hands back the world entity and the test
    // goes on, already marked as failed.
    return World();
  }
  return *vars;
}

EntityVars& HostFixture::Spawn(const std::string& class_name, const Keys& keys, const Box& brush) {
  // Works on a copy, so the caller's keys can serve for several entities, each with a brush model
  // of its own.
  Keys with_model = keys;
  with_model.emplace_back("model", AddBrushModel({brush}));
  return Spawn(class_name, with_model);
}

EntityVars& HostFixture::Create(const std::string& class_name, const Keys& keys) {
  EntitySlot* slot = host_->CreateNamed(class_name);
  if (!slot) {
    ADD_FAILURE() << "the module has no factory " << class_name;
    return World();
  }
  for (const auto& [key, value] : keys) host_->SendKey(slot, key, value);
  return slot->vars;
}

int HostFixture::SpawnResult(EntityVars& vars) {
  return host_->Entries().HandleSpawn(vars.containing_slot);
}

void HostFixture::SendKey(EntityVars& vars, const std::string& key, const std::string& value) {
  host_->SendKey(vars.containing_slot, key, value);
}

EntityVars* HostFixture::Find(const std::string& target_name) {
  EntitySlot* slot = host_->FindByTargetName(target_name);
  return slot ? &slot->vars : nullptr;
}

EntityVars* HostFixture::FindClass(const std::string& class_name) {
  EntitySlot* slot = host_->FindByClassName(class_name);
  return slot ? &slot->vars : nullptr;
}

int HostFixture::Index(const EntityVars& vars) const {
  return host_->IndexOf(vars.containing_slot);
}

bool HostFixture::Exists(const EntityVars& vars) const { return !vars.containing_slot->free; }

// The serial number tells the entity first seen in a slot from a later one that reuses it, and a
// slot without a module object doesn't count.
bool HostFixture::Exists(int index, int serial) const {
  EntitySlot* slot = host_->SlotAt(index);
  return slot && !slot->free && slot->serial_number == serial && slot->private_data;
}

void HostFixture::Use(EntityVars& used, EntityVars* other) {
  // With no user given, the world in slot 0 stands in as the one who uses it.
  EntitySlot* by = other ? other->containing_slot : host_->SlotAt(0);
  host_->Entries().HandleUse(used.containing_slot, by);
}

void HostFixture::Touch(EntityVars& touched, EntityVars& other) {
  host_->Touch(touched.containing_slot, other.containing_slot);
}

// Thinks at once, without time passing. The time is cleared before the call, so afterwards
// nextthink is nonzero only if the think set a new one.
void HostFixture::Think(EntityVars& vars) {
  vars.nextthink = 0;
  host_->Entries().HandleThink(vars.containing_slot);
}

void HostFixture::Blocked(EntityVars& blocked, EntityVars& other) {
  host_->Entries().HandleBlocked(blocked.containing_slot, other.containing_slot);
}

EntityVars* HostFixture::ConnectPlayer(const std::string& name) {
  EntitySlot* slot = host_->ConnectClient(name);
  if (!slot) {
    ADD_FAILURE() << host_->Error();
    return nullptr;
  }
  return &slot->vars;
}

// Keys are sent before the spawn so that the spawn can read them. The spawn's result isn't looked
// at, unlike in Spawn.
EntityVars& HostFixture::SpawnInClientSlot(const std::string& class_name, const Keys& keys,
                                           int index) {
  EntitySlot* slot = host_->PutInClientSlot(index, class_name);
  if (!slot) {
    ADD_FAILURE() << "the module has no factory " << class_name;
    return World();
  }
  for (const auto& [key, value] : keys) host_->SendKey(slot, key, value);
  if (host_->Entries().HandleSpawn) host_->Entries().HandleSpawn(slot);
  return slot->vars;
}

// An unknown variable reads as 0, the same as one that is set to 0.
float HostFixture::Cvar(const std::string& name) {
  host::CvarEntry* entry = host_->FindCvar(name);
  return entry ? entry->record->value : 0;
}

std::vector<host::MessageRecord> HostFixture::MessagesNamed(const std::string& name) {
  std::vector<host::MessageRecord> found;
  for (const host::MessageRecord& message : Messages()) {
    if (message.name == name) found.push_back(message);
  }
  return found;
}

// Returns copies, which stay usable after ClearRecords.
std::vector<host::MessageRecord> HostFixture::MessagesOfType(int type) {
  std::vector<host::MessageRecord> found;
  for (const host::MessageRecord& message : Messages()) {
    if (message.type == type) found.push_back(message);
  }
  return found;
}

bool HostFixture::Played(const std::string& sample) {
  for (const host::SoundRecord& sound : Sounds()) {
    if (sound.sample == sample) return true;
  }
  return false;
}

std::string HostFixture::ConsoleText(int level) {
  std::string text;
  for (const host::ConsoleRecord& line : Records().console) {
    if (level == 0 || line.level == level) text += line.text;
  }
  return text;
}

bool HostFixture::ConsoleHas(const std::string& text, int level) {
  // Searches the joined text, so a phrase printed in several pieces is still found.
  return ConsoleText(level).find(text) != std::string::npos;
}

bool HostFixture::CallsHave(const std::string& text) {
  for (const host::CallRecord& call : Records().calls) {
    if (call.text.find(text) != std::string::npos) return true;
  }
  return false;
}

void HostFixture::SaveAndRestore() {
  host::SavedGame game = host_->SaveGame();
  ASSERT_TRUE(host_->LoadGame(game)) << host_->Error();
}

}  // namespace wf_test
