// Engine operations on entities: slots, objects, strings, models and searches.
#include <cstring>

#include "host/core/entity_codes.h"
#include "host/core/operations.h"

namespace host {

namespace {

// The table holds plain function pointers with no context argument, so the operations reach their
// host through this.
Host& H() { return Host::Current(); }

// What a search returns when it finds nothing more: the world's slot or null, depending on the
// option. Both results mean the end, not a match.
EntitySlot* SearchEnd() { return H().Options().searches_end_with_world ? H().SlotAt(0) : nullptr; }

// A search goes on after the entity it is given: slot 5 continues at 6. Null starts at 1, so the
// world in slot 0 is never a match.
int StartIndex(EntitySlot* start, const char* operation) {
  if (!start) return 1;
  return H().IndexOf(H().Check(start, operation)) + 1;
}

int PrecacheModel(const char* path) {
  // The code after a check like this one counts on Fail not returning.
  if (!path) Fail("PrecacheModel: null path");
  if (!*path) return 0;  // the empty name is accepted and names no model
  return H().PrecacheModel(path);
}

// The result is 0 for every sound, so it tells the caller nothing; an empty path is ignored.
int PrecacheSound(const char* path) {
  if (!path) Fail("PrecacheSound: null path");
  if (*path) H().PrecacheSound(path);
  return 0;
}

// Sets the model, its index, the box and the size together. An empty name clears the model and its
// index. A model that is neither a brush model nor described keeps the default corners declared
// here.
void SetModel(EntitySlot* entity, const char* path) {
  EntitySlot* slot = H().Check(entity, "SetModel");
  if (!path) Fail("SetModel: null path");
  std::string name = path;
  EntityVars& vars = slot->vars;
  Vec3 mins;
  Vec3 maxs;
  if (name.empty()) {
    vars.model = StringHandle{};
    vars.modelindex = 0;
  } else {
    const BrushModel* brush = H().World().FindBrushModel(name);
    int index = H().ModelIndexOf(name);
    if (!index && brush) index = H().PrecacheModel(name);  // a map's brush models are always there
    if (!index) Fail("SetModel: %s was not precached (entity %d)", path, H().IndexOf(slot));
    vars.model = H().AllocString(path);
    vars.modelindex = index;
    // A brush model's own box comes before that of a description with the same name.
    if (brush) {
      mins = brush->mins;
      maxs = brush->maxs;
    } else if (const ModelDescription* model = H().FindModel(name)) {
      mins = model->mins;
      maxs = model->maxs;
    }
  }
  vars.mins = mins;
  vars.maxs = maxs;
  // Derived from the corners and renewed with them: -16 -16 0 and 16 16 72 give 32 32 72. Link
  // follows last, when the new box is complete.
  vars.size = maxs - mins;
  H().Link(slot, false);
}

// Fails where a lookup would give 0, so a caller never gets 0 as the index of a model.
int ModelIndex(const char* path) {
  if (!path) Fail("ModelIndex: null path");
  int index = H().ModelIndexOf(path);
  if (!index) Fail("ModelIndex: %s was not precached", path);
  return index;
}

// An unknown index gives 0, a precached model without a description 1, and a described one its own
// count, such as 10 for "sprite sprites/glow.spr frames 10".
int ModelFrameCount(int index) {
  const std::string* name = H().ModelName(index);
  if (!name) return 0;
  const ModelDescription* model = H().FindModel(*name);
  return model ? model->frames : 1;
}

void SetSize(EntitySlot* entity, const Vec3* mins, const Vec3* maxs) {
  EntitySlot* slot = H().Check(entity, "SetSize");
  if (!mins || !maxs) Fail("SetSize: null box");
  // Equal corners pass, so a box may be flat or a single point, unlike the boxes of a map's text.
  for (int i = 0; i < 3; ++i) {
    if ((*mins)[i] > (*maxs)[i]) Fail("SetSize: backwards box for entity %d", H().IndexOf(slot));
  }
  slot->vars.mins = *mins;
  slot->vars.maxs = *maxs;
  slot->vars.size = *maxs - *mins;
  H().Link(slot, false);
}

void SetOrigin(EntitySlot* entity, const Vec3* origin) {
  EntitySlot* slot = H().Check(entity, "SetOrigin");
  if (!origin) Fail("SetOrigin: null origin");
  slot->vars.origin = *origin;
  H().Link(slot, false);
}

EntitySlot* CreateEntity() { return H().AllocateSlot(); }

void RemoveEntity(EntitySlot* entity) { H().FreeSlot(entity); }

EntitySlot* CreateNamedEntity(StringHandle class_name) {
  return H().CreateNamed(H().Text(class_name), class_name);
}

void* AllocEntityObject(EntitySlot* entity, std::int32_t size) {
  return H().AllocateObject(H().Check(entity, "AllocEntityObject"), size);
}

StringHandle AllocString(const char* text) { return H().AllocString(text); }

// An offset is a slot's index times the size of a slot, so three sizes lead to slot 3 and anything
// between two slots is refused. Whether the slot is free is not checked here.
EntitySlot* EntityOfOffset(int offset) {
  if (offset < 0 || offset % int(sizeof(EntitySlot)) != 0) {
    Fail("EntityOfOffset: %d is not an entity offset", offset);
  }
  EntitySlot* slot = H().SlotAt(offset / int(sizeof(EntitySlot)));
  if (!slot) Fail("EntityOfOffset: %d is past the last slot", offset);
  return slot;
}

// Null gives 0, the same as the world. EntityOfOffset therefore turns the offset of a null entity
// into the world's slot and not back into null.
int OffsetOfEntity(const EntitySlot* entity) {
  if (!entity) return 0;
  return H().IndexOf(H().Check(entity, "OffsetOfEntity")) * int(sizeof(EntitySlot));
}

int IndexOfEntity(const EntitySlot* entity) {
  return H().IndexOf(H().Check(entity, "IndexOfEntity"));
}

// A free slot gives null just as an index without a slot does, so here, unlike in EntityOfOffset,
// a bad number is an answer and not a fault.
EntitySlot* EntityOfIndex(int index) {
  EntitySlot* slot = H().SlotAt(index);
  return slot && !slot->free ? slot : nullptr;
}

int EntityCount() { return int(H().UsedSlots().size()); }

void* GetModelData(EntitySlot* entity) {
  EntitySlot* slot = H().Check(entity, "GetModelData");
  const std::string* name = H().ModelName(slot->vars.modelindex);
  if (!name) return nullptr;
  // The result points into the host's own bytes, not at a copy, so it holds only as long as this
  // entry is left unchanged.
  auto found = H().model_data.find(*name);
  return found == H().model_data.end() ? nullptr : found->second.data();
}

// A point of the model, turned by the entity's yaw and placed at its origin.
void ModelPoint(EntitySlot* slot, const std::vector<Vec3>* points, int index, Vec3* origin,
                Vec3* angles) {
  // Without points, or with an index outside them, the offset stays at its default and the call
  // does not fail.
  Vec3 offset;
  if (points && index >= 0 && std::size_t(index) < points->size())
    offset = (*points)[std::size_t(index)];
  Vec3 forward;
  Vec3 right;
  // Only the yaw is passed on, so an entity's pitch and roll do not move its points.
  AnglesToVectors(Vec3{0, slot->vars.angles.y, 0}, &forward, &right, nullptr);
  // An offset's y counts to the left, hence the minus. An offset of 10 4 32 lands 10 along
  // forward, 4 against right and 32 up, whatever the yaw.
  Vec3 turned = forward * offset.x - right * offset.y + Vec3{0, 0, offset.z};
  if (origin) *origin = slot->vars.origin + turned;
  // These are the entity's full angles, pitch and roll included, not angles of the single point.
  if (angles) *angles = slot->vars.angles;
}

// A bone's or an attachment's place on the entity's model.
void ModelPointOf(EntitySlot* entity, bool bone, int index, Vec3* origin, Vec3* angles) {
  // The flag picks both the name used in a fault message and the list that is read. An entity
  // without a known or described model has no list, which ModelPoint accepts.
  EntitySlot* slot = H().Check(entity, bone ? "GetBonePosition" : "GetAttachment");
  const std::string* name = H().ModelName(slot->vars.modelindex);
  const ModelDescription* model = name ? H().FindModel(*name) : nullptr;
  const std::vector<Vec3>* points = model ? (bone ? &model->bones : &model->attachments) : nullptr;
  ModelPoint(slot, points, index, origin, angles);
}

void GetBonePosition(EntitySlot* entity, int bone, Vec3* origin, Vec3* angles) {
  ModelPointOf(entity, true, bone, origin, angles);
}

void GetAttachment(EntitySlot* entity, int attachment, Vec3* origin, Vec3* angles) {
  ModelPointOf(entity, false, attachment, origin, angles);
}

// Forms a pair with NameForFunction: a function can be kept as its exported name and found again
// by it. Both give null where nothing matches.
void* FunctionFromName(const char* name) { return name ? H().Library().Symbol(name) : nullptr; }

const char* NameForFunction(void* function) { return H().Library().NameOf(function); }

// The text fields that FindEntityByField can compare.
struct TextField {
  // Pairs a field's name with a pointer to the member, so the name is compared once for a search
  // and the loop over the slots reads the field directly.
  const char* name;
  StringHandle EntityVars::*member;
};
constexpr TextField kTextFields[] = {
    {"classname", &EntityVars::classname},
    {"globalname", &EntityVars::globalname},
    {"model", &EntityVars::model},
    {"viewmodel", &EntityVars::viewmodel},
    {"weaponmodel", &EntityVars::weaponmodel},
    {"target", &EntityVars::target},
    {"targetname", &EntityVars::targetname},
    {"netname", &EntityVars::netname},
    {"message", &EntityVars::message},
    {"noise", &EntityVars::noise},
    {"noise1", &EntityVars::noise1},
    {"noise2", &EntityVars::noise2},
    {"noise3", &EntityVars::noise3},
};

// Returns one match a call. To get the next, pass the last result as start, until the result is
// the one of SearchEnd.
EntitySlot* FindEntityByField(EntitySlot* start, const char* field, const char* value) {
  if (!field || !value) Fail("FindEntityByField: null field or value");
  const TextField* text_field = nullptr;
  for (const TextField& candidate : kTextFields) {
    if (std::strcmp(candidate.name, field) == 0) text_field = &candidate;
  }
  // A field outside the table is a fault, so a misspelt name cannot pass for a search without
  // matches.
  if (!text_field) Fail("FindEntityByField: %s is not a text field", field);
  for (int i = StartIndex(start, "FindEntityByField"); i < H().Options().max_entities; ++i) {
    EntitySlot* slot = H().SlotAt(i);
    if (slot->free) continue;
    if (std::strcmp(H().Text(slot->vars.*(text_field->member)), value) == 0) return slot;
  }
  return SearchEnd();
}

EntitySlot* FindEntityInSphere(EntitySlot* start, const Vec3* centre, float radius) {
  if (!centre) Fail("FindEntityInSphere: null centre");
  for (int i = StartIndex(start, "FindEntityInSphere"); i < H().Options().max_entities; ++i) {
    EntitySlot* slot = H().SlotAt(i);
    // An entity that has no classname yet, such as a slot just created, is passed over.
    if (slot->free || !slot->vars.classname) continue;
    // The distance to the middle of the entity's box.
    Vec3 middle = slot->vars.origin + (slot->vars.mins + slot->vars.maxs) * 0.5f;
    Vec3 apart = *centre - middle;
    // Squares are compared, which spares the root, and the rim counts as inside. An entity at 0 0
    // 0 with the box -16 -16 0 to 16 16 72 has its middle at 0 0 36, so a centre at 0 0 136 finds
    // it with radius 100 but not with 99.
    if (DotProduct(apart, apart) <= radius * radius) return slot;
  }
  return SearchEnd();
}

// Visibility is one switch for all clients: the entity is checked but its place plays no part.
// There is no start to go on from, so calls return the same lowest client until its state changes.
// It must be in the game, have its object, be alive and not carry the no-target flag.
EntitySlot* FindClientInVisibleSet(EntitySlot* entity) {
  H().Check(entity, "FindClientInVisibleSet");
  if (H().clients_visible) {
    for (int i = 1; i <= H().Options().max_clients; ++i) {
      EntitySlot* slot = H().SlotAt(i);
      if (H().Client(i).in_game && slot->private_data && slot->vars.health > 0 &&
          !(slot->vars.flags & kFlagNoTarget)) {
        return slot;
      }
    }
  }
  return SearchEnd();
}

// Links all entities that have an object through their chain fields, wherever they stand. Each is
// put in front, so slots 1, 2 and 5 come out as 5, 2, 1 and then the end value. The fields belong
// to the entities, so another call rebuilds the list and a caller should finish walking one before
// asking again.
EntitySlot* EntitiesInVisibleSet(EntitySlot* entity) {
  H().Check(entity, "EntitiesInVisibleSet");
  EntitySlot* chain = SearchEnd();
  for (int i = 1; i < H().Options().max_entities; ++i) {
    EntitySlot* slot = H().SlotAt(i);
    if (slot->free || !slot->private_data) continue;
    slot->vars.chain = chain;
    chain = slot;
  }
  return chain;
}

}  // namespace

// Runs after the table was filled with failing functions; a slot that is not assigned here keeps
// what it held. The members are typed, so an operation whose parameters do not fit is refused at
// compile time.
void InstallEntityOperations(EngineFunctionTable& t) {
  t.PrecacheModel = PrecacheModel;
  t.PrecacheSound = PrecacheSound;
  t.SetModel = SetModel;
  t.ModelIndex = ModelIndex;
  t.ModelFrameCount = ModelFrameCount;
  t.SetSize = SetSize;
  t.FindEntityByField = FindEntityByField;
  t.FindEntityInSphere = FindEntityInSphere;
  t.FindClientInVisibleSet = FindClientInVisibleSet;
  t.EntitiesInVisibleSet = EntitiesInVisibleSet;
  t.CreateEntity = CreateEntity;
  t.RemoveEntity = RemoveEntity;
  t.CreateNamedEntity = CreateNamedEntity;
  t.SetOrigin = SetOrigin;
  t.AllocEntityObject = AllocEntityObject;
  t.AllocString = AllocString;
  t.EntityOfOffset = EntityOfOffset;
  t.OffsetOfEntity = OffsetOfEntity;
  t.IndexOfEntity = IndexOfEntity;
  t.EntityOfIndex = EntityOfIndex;
  t.GetModelData = GetModelData;
  t.GetBonePosition = GetBonePosition;
  t.FunctionFromName = FunctionFromName;
  t.NameForFunction = NameForFunction;
  t.GetAttachment = GetAttachment;
  t.EntityCount = EntityCount;
}

}  // namespace host
