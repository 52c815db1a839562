// CBaseEntity, the root of every entity class: the link to the engine's records, the four
// behaviour switches, and the virtual operations through which the dispatch, monsters, players,
// weapons and triggers talk to any entity.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/records.h"
#include "entity/behaviour.h"
#include "entity/entity_handle.h"
#include "entity/save_restore.h"

class CBaseMonster;
class CSquadMonster;
class CBasePlayerItem;

// Capability bits of CBaseEntity::Capabilities.
constexpr int CAP_ACROSS_TRANSITION = 0x2;
constexpr int CAP_MUST_SPAWN = 0x4;
constexpr int CAP_IMPULSE_USE = 0x8;
constexpr int CAP_CONTINUOUS_USE = 0x10;
constexpr int CAP_ONOFF_USE = 0x20;
constexpr int CAP_DIRECTIONAL_USE = 0x40;
constexpr int CAP_MASTER = 0x80;
constexpr int CAP_DONT_SAVE = int(0x80000000);

// Solid types and move types of EntityVars.
enum Solid : int {
  SOLID_NOT = 0,
  SOLID_TRIGGER = 1,
  SOLID_BBOX = 2,
  SOLID_SLIDEBOX = 3,
  SOLID_BSP = 4,
};
enum MoveType : int {
  MOVETYPE_NONE = 0,
  MOVETYPE_WALK = 3,
  MOVETYPE_STEP = 4,
  MOVETYPE_FLY = 5,
  MOVETYPE_TOSS = 6,
  MOVETYPE_PUSH = 7,  // a pushing mover; its clock is ltime
  MOVETYPE_NOCLIP = 8,
  MOVETYPE_FLYMISSILE = 9,
  MOVETYPE_BOUNCE = 10,
  MOVETYPE_BOUNCEMISSILE = 11,
  MOVETYPE_FOLLOW = 12,
  MOVETYPE_PUSHSTEP = 13,
};
// takedamage and deadflag are small codes held in floats.
constexpr float DAMAGE_NO = 0;
constexpr float DAMAGE_YES = 1;
constexpr float DAMAGE_AIM = 2;
constexpr float DEAD_NO = 0;
constexpr float DEAD_DYING = 1;
constexpr float DEAD_DEAD = 2;

// Module-wide: the direction of the last damage, read by gibs, decals and death activities.
extern Vec3 LastAttackDirection;

class CBaseEntity {
 public:
  CBaseEntity() = default;
  CBaseEntity(const CBaseEntity&) = delete;
  CBaseEntity& operator=(const CBaseEntity&) = delete;
  // The engine frees an entity's memory without running a destructor.
  virtual ~CBaseEntity() = default;

  virtual void Spawn() {}
  virtual void Precache() {}
  virtual void KeyValue(KeyValueRecord& key) { key.handled = 0; }
  virtual int Save(CSave& save);
  virtual int Restore(CSaveReader& reader);
  virtual int Capabilities() { return CAP_ACROSS_TRANSITION; }
  virtual void Activate() {}
  virtual void SetAbsBox();
  virtual int RelationshipClass() { return 0; }
  virtual void OnOwnedDeath(EntityVars* /*child*/) {}
  virtual void TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction, TraceResult* trace,
                            int damage_type);
  virtual int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                         int damage_type);
  virtual int TakeHealth(float amount, int damage_type);
  virtual void Killed(EntityVars* attacker, int gib_mode);
  virtual int GetBloodColor() { return -1; }
  virtual void BleedAlongTrace(float damage, Vec3 direction, TraceResult* trace, int damage_type);
  virtual int PassesMaster(CBaseEntity* /*activator*/) { return 1; }
  virtual CBaseMonster* GetMonsterPointer() { return nullptr; }
  virtual CSquadMonster* GetSquadMonsterPointer() { return nullptr; }
  virtual int GetToggleState() { return 0; }
  virtual void AddPoints(int /*score*/, int /*allow_negative*/) {}
  virtual void AddPointsToTeam(int /*score*/, int /*allow_negative*/) {}
  virtual int AddPlayerItem(CBasePlayerItem* /*item*/) { return 0; }
  virtual int RemovePlayerItem(CBasePlayerItem* /*item*/) { return 0; }
  virtual int GiveAmmo(int /*amount*/, const char* /*name*/, int /*maximum*/) { return -1; }
  virtual float GetDelay() { return 0; }
  virtual int IsMoving() { return !m_pVars->velocity.IsZero(); }
  virtual void ResetAfterTransition() {}
  virtual int DecalForDamage(int damage_type);
  virtual void SetToggleState(int /*state*/) {}
  virtual void SneakOn() {}
  virtual void SneakOff() {}
  virtual int IsControlVolumeFor(EntityVars* /*player*/) { return 0; }
  virtual int InSneakMode() { return 0; }
  virtual int IsAlive() { return m_pVars->deadflag == DEAD_NO && m_pVars->health > 0; }
  virtual int IsBrushModel() {
    return m_pVars->solid == SOLID_BSP || m_pVars->movetype == MOVETYPE_PUSHSTEP;
  }
  virtual int ReflectsBeam() { return IsBrushModel() && m_pVars->takedamage == DAMAGE_NO; }
  virtual int HasTargetName(StringHandle name);
  virtual int InsideWorldBounds();
  virtual int IsPlayer() { return 0; }
  virtual int IsNetworkClient() { return 0; }
  virtual int IsExpandBeam() { return 0; }
  virtual int IsLongBeam() { return 0; }
  virtual void SetLevel(int /*tree_level*/) {}
  virtual void RemoveChild(CBaseEntity* /*child*/) {}
  virtual void RemoveOtherChildren(CBaseEntity* /*keep*/) {}
  virtual Vec3 GetHomePosition() { return m_vecHome; }
  virtual const char* TeamName() { return ""; }
  virtual CBaseEntity* FindTargetEntity();
  virtual void Think() {
    if (m_pfnThink) m_pfnThink(this);
  }
  virtual void Touch(CBaseEntity* other) {
    if (m_pfnTouch) m_pfnTouch(this, other);
  }
  virtual void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) {
    if (m_pfnUse) m_pfnUse(this, activator, caller, use_type, value);
  }
  virtual void Blocked(CBaseEntity* other) {
    if (m_pfnBlocked) m_pfnBlocked(this, other);
  }
  virtual CBaseEntity* Respawn() { return nullptr; }
  virtual void ReservedHook() {}
  virtual int BecomeProne() { return 0; }
  virtual Vec3 Center() { return (m_pVars->absmin + m_pVars->absmax) * 0.5f; }
  virtual Vec3 EyePosition() { return m_pVars->origin + m_pVars->view_ofs; }
  virtual Vec3 HearingPosition() { return m_pVars->origin + m_pVars->view_ofs; }
  virtual Vec3 AimPoint(Vec3 /*looker*/) { return Center(); }
  virtual int LightLevel() { return g_engine.EntityLightLevel(Slot()); }
  virtual int IsPointVisible(Vec3 position);
  virtual int IsEntityVisible(CBaseEntity* entity);
  // Takes the entity out of what links it in, just before it is removed: a carried item leaves
  // its player's slot list, so that the items linked after it stay in the list.
  virtual void BeforeRemoval() {}

  // Shared behaviours, exported for save data.
  void SUB_Remove();
  void SUB_DoNothing() {}
  void SUB_CallUseToggle() { Use(this, this, USE_TYPE_TOGGLE, 0); }
  // Fading out and removal of corpses and gibs (defined with combat).
  void SUB_StartFadeOut();
  void SUB_FadeOut();

  // Hitscan shots from a source along a direction, with the right and up vectors of the
  // module-wide basis as the caller left them (defined with combat).
  void FireHitscanShots(int count, Vec3 source, Vec3 direction, Vec3 spread, float distance,
                        int bullet_type, int tracer_frequency, int damage,
                        EntityVars* attacker = nullptr);

  int Intersects(CBaseEntity* other) const;
  void MakeDormant();
  int IsDormant() const { return (m_pVars->flags & kFlagDormant) != 0; }
  static int UseChangesState(USE_TYPE use_type, bool currently_on);
  void UseTargets(CBaseEntity* activator, USE_TYPE use_type, float value);
  void RemovalCleanup();

  // The entity of a slot, of its variables, or null.
  static CBaseEntity* Instance(EntitySlot* slot) {
    return slot ? static_cast<CBaseEntity*>(slot->private_data) : nullptr;
  }
  static CBaseEntity* Instance(EntityVars* vars) { return Instance(SlotOf(vars)); }
  // Makes an entity of a class at run time and spawns it; null when the engine gives none.
  static CBaseEntity* Create(const char* class_name, Vec3 origin, Vec3 angles,
                             EntitySlot* owner = nullptr);

  EntitySlot* Slot() const { return m_pVars->containing_slot; }
  int EntityIndex() const { return g_engine.IndexOfEntity(Slot()); }
  bool HasSpawnFlag(int flag) const { return (m_pVars->spawnflags & flag) != 0; }
  const char* ClassName() const { return Text(m_pVars->classname); }

  template <auto Member>
  void SetThink() {
    m_pfnThink = behaviour::Saved<Member>();
  }
  template <auto Member>
  void SetTouch() {
    m_pfnTouch = behaviour::Saved<Member>();
  }
  template <auto Member>
  void SetUse() {
    m_pfnUse = behaviour::Saved<Member>();
  }
  template <auto Member>
  void SetBlocked() {
    m_pfnBlocked = behaviour::Saved<Member>();
  }
  // For entities that are never saved: no export needed.
  template <auto Member>
  void SetThinkUnsaved() {
    m_pfnThink = behaviour::Unsaved<Member>();
  }
  template <auto Member>
  void SetTouchUnsaved() {
    m_pfnTouch = behaviour::Unsaved<Member>();
  }
  template <auto Member>
  void SetUseUnsaved() {
    m_pfnUse = behaviour::Unsaved<Member>();
  }
  void ClearThink() { m_pfnThink = nullptr; }
  void ClearTouch() { m_pfnTouch = nullptr; }
  void ClearUse() { m_pfnUse = nullptr; }
  void ClearBlocked() { m_pfnBlocked = nullptr; }

  // Takes a map key of the given name into a member; true (and the key handled) when it matched.
  static bool TakeKey(KeyValueRecord& key, const char* name, float& member);
  static bool TakeKey(KeyValueRecord& key, const char* name, int& member);
  static bool TakeKey(KeyValueRecord& key, const char* name, StringHandle& member);
  static bool TakeKey(KeyValueRecord& key, const char* name, Vec3& member);

  EntityVars* m_pVars = nullptr;  // set by the factory; first member after the virtual table
  EntityHandleOf<CBaseEntity> m_pGoalEnt;
  EntityHandleOf<CBaseEntity> m_pSightLink;  // the next entity seen in the last look
  Vec3 m_vecHome;
  ThinkFn m_pfnThink = nullptr;
  TouchFn m_pfnTouch = nullptr;
  UseFn m_pfnUse = nullptr;
  BlockedFn m_pfnBlocked = nullptr;

  SAVE_FIELDS(CBaseEntity, FIELD(m_pGoalEnt), FIELD(m_pfnThink), FIELD(m_pfnTouch), FIELD(m_pfnUse),
              FIELD(m_pfnBlocked));
};

// A plain point in the map: not solid, and never carried through a level change.
class CPointEntity : public CBaseEntity {
 public:
  void Spawn() override { m_pVars->solid = SOLID_NOT; }
  int Capabilities() override { return 0; }
};

// Fires every entity whose targetname is the text.
void FireNamedTargets(const char* target, CBaseEntity* activator, CBaseEntity* caller,
                      USE_TYPE use_type, float value);

// The default box rule, also for bare variables without an object.
void SetAbsBoxOf(EntityVars* vars);
