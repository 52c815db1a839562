// Behaviour switches: the think, touch, use and blocked members that an entity changes at run
// time. A switch holds a plain function pointer to a thunk that calls the member, because save
// data stores a switch by the thunk's exported name ("CBaseDoor::DoorGoUp") and a compiler's
// member pointer is wider than the saved field.
//
//   SetThink<&CBaseDoor::DoorGoUp>();      // saved: needs EXPORT_THINK(CBaseDoor, DoorGoUp)
//   SetThinkUnsaved<&CDepotObject::Glide>();  // for classes that are never saved
//
// SetThink takes the thunk's address from a function that only the export line defines, so a
// saved class that stores an unexported behaviour fails to link. The export line also enters the
// thunk in a registry, so that a restored name is kept only for an entity whose class has it.
#pragma once

#include <type_traits>

class CBaseEntity;

enum USE_TYPE : int { USE_TYPE_OFF = 0, USE_TYPE_ON = 1, USE_TYPE_SET = 2, USE_TYPE_TOGGLE = 3 };

using ThinkFn = void (*)(CBaseEntity* self);
using TouchFn = void (*)(CBaseEntity* self, CBaseEntity* other);
using UseFn = void (*)(CBaseEntity* self, CBaseEntity* activator, CBaseEntity* caller,
                       USE_TYPE use_type, float value);
using BlockedFn = TouchFn;

namespace behaviour {

template <typename Member>
struct MemberTraits;
template <typename C>
struct MemberTraits<void (C::*)()> {
  using Class = C;
  using Fn = ThinkFn;
};
template <typename C>
struct MemberTraits<void (C::*)(CBaseEntity*)> {
  using Class = C;
  using Fn = TouchFn;
};
template <typename C>
struct MemberTraits<void (C::*)(CBaseEntity*, CBaseEntity*, USE_TYPE, float)> {
  using Class = C;
  using Fn = UseFn;
};

// A thunk that nothing exports, for behaviours that are never saved.
template <auto Member>
void UnsavedThunk(CBaseEntity* self) {
  (static_cast<typename MemberTraits<decltype(Member)>::Class*>(self)->*Member)();
}
template <auto Member>
void UnsavedThunk(CBaseEntity* self, CBaseEntity* other) {
  (static_cast<typename MemberTraits<decltype(Member)>::Class*>(self)->*Member)(other);
}
template <auto Member>
void UnsavedThunk(CBaseEntity* self, CBaseEntity* activator, CBaseEntity* caller, USE_TYPE type,
                  float value) {
  (static_cast<typename MemberTraits<decltype(Member)>::Class*>(self)->*Member)(activator, caller,
                                                                                type, value);
}

template <auto Member>
typename MemberTraits<decltype(Member)>::Fn Unsaved() {
  using Fn = typename MemberTraits<decltype(Member)>::Fn;
  return static_cast<Fn>(&UnsavedThunk<Member>);
}

// Exported(Tag<&C::M>{}) is declared here for every member and defined only by the export line.
template <auto Member>
struct Tag {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-template-friend"
  friend typename MemberTraits<decltype(Member)>::Fn Exported(Tag<Member>);
#pragma GCC diagnostic pop
};

template <auto Member>
typename MemberTraits<decltype(Member)>::Fn Saved() {
  return Exported(Tag<Member>{});
}

// The three ways a switch is called; a blocked switch is called as a touch is.
enum class Shape : int { kThink, kTouch, kUse };

template <typename Fn>
constexpr Shape ShapeOf() {
  if constexpr (std::is_same_v<Fn, UseFn>)
    return Shape::kUse;
  else if constexpr (std::is_same_v<Fn, TouchFn>)
    return Shape::kTouch;
  else
    return Shape::kThink;
}

using ClassTest = bool (*)(const CBaseEntity* entity);

template <typename C>
bool IsA(const CBaseEntity* entity) {
  return dynamic_cast<const C*>(entity) != nullptr;
}

// One exported behaviour, entered in the registry when the module loads.
struct Registration {
  Registration(const void* thunk, Shape shape, ClassTest is_a);
};

// True when `thunk` is an exported behaviour called as `shape` whose class `entity` is of. Save
// data names a behaviour as text, and a name of another class's member or of any other export
// would call it on an object it was not written for.
bool Fits(const void* thunk, Shape shape, const CBaseEntity* entity);

}  // namespace behaviour

// The symbol name of an exported behaviour: its literal "Class::Member". Windows adds the leading
// underscore of its C names and asks the linker to export the name through a directive.
#if defined(_WIN32)
#define WF_BEHAVIOUR_SYMBOL(C, M)                                                    \
  __asm__("\"_" #C "::" #M "\"") __attribute__((used, section(".text$" #C "_" #M))); \
  __asm__(".section .drectve\n.ascii \" -export:\\\"" #C "::" #M "\\\"\"\n.text");
#elif defined(__clang__)
#define WF_BEHAVIOUR_SYMBOL(C, M) __asm__(#C "::" #M) __attribute__((used, visibility("default")));
#else
#define WF_BEHAVIOUR_SYMBOL(C, M) \
  __asm__("\"" #C "::" #M "\"") __attribute__((used, visibility("default")));
#endif

#define WF_EXPORT_BEHAVIOUR(C, M, Fn, params, call)                                    \
  extern "C" void wf_behaviour_##C##_##M params WF_BEHAVIOUR_SYMBOL(                   \
      C, M) extern "C" void wf_behaviour_##C##_##M params {                            \
    static_cast<C*>(self)->call;                                                       \
  }                                                                                    \
  namespace behaviour {                                                                \
  Fn Exported(Tag<&C::M>) { return &wf_behaviour_##C##_##M; }                          \
  const Registration registration_##C##_##M{                                           \
      reinterpret_cast<const void*>(&wf_behaviour_##C##_##M), ShapeOf<Fn>(), &IsA<C>}; \
  }

#define EXPORT_THINK(C, M) WF_EXPORT_BEHAVIOUR(C, M, ThinkFn, (CBaseEntity * self), M())
#define EXPORT_TOUCH(C, M) \
  WF_EXPORT_BEHAVIOUR(C, M, TouchFn, (CBaseEntity * self, CBaseEntity * other), M(other))
#define EXPORT_BLOCKED(C, M) EXPORT_TOUCH(C, M)
#define EXPORT_USE(C, M)                                                                  \
  WF_EXPORT_BEHAVIOUR(C, M, UseFn,                                                        \
                      (CBaseEntity * self, CBaseEntity * activator, CBaseEntity * caller, \
                       USE_TYPE type, float value),                                       \
                      M(activator, caller, type, value))
