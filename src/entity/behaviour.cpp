#include "entity/behaviour.h"

#include <unordered_map>

namespace behaviour {
namespace {

struct Entry {
  Shape shape = Shape::kThink;
  ClassTest is_a = nullptr;
};

// Filled by the export lines while the module loads and only read afterwards.
std::unordered_map<const void*, Entry>& Registry() {
  static std::unordered_map<const void*, Entry> registry;
  return registry;
}

}  // namespace

Registration::Registration(const void* thunk, Shape shape, ClassTest is_a) {
  Registry()[thunk] = Entry{shape, is_a};
}

bool Fits(const void* thunk, Shape shape, const CBaseEntity* entity) {
  const auto& registry = Registry();
  auto found = registry.find(thunk);
  return found != registry.end() && found->second.shape == shape && entity &&
         found->second.is_a(entity);
}

}  // namespace behaviour
