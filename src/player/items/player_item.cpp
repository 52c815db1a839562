/*
 * Moves a carried item between the world and its holder, and runs a weapon's ammunition, firing
 * and reloading. An item falls, materializes as a trigger and, once a player's touch is accepted,
 * follows that player unseen. For weapons, PostFrame reads the holder's buttons each time it is
 * called and picks firing, reloading, switching or idling. Rounds live in two places, the weapon's
 * clip and the holder's stock, and a reload started by ReloadFromStock is completed only later in
 * PostFrame.
 */
#include "player/items/player_item.h"

#include <algorithm>
#include <cstring>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/hud_messages.h"
#include "player/items/pickup_respawn.h"
#include "player/items/slot_list.h"
#include "player/player.h"

namespace {

constexpr Vec3 kItemBoxMins{-24, -24, 0};
constexpr Vec3 kItemBoxMaxs{24, 24, 16};
constexpr float kFallCheckInterval = 0.1f;  // seconds
constexpr float kRemovalDelay = 0.1f;       // seconds
constexpr float kDeployAttackDelay = 0.5f;  // seconds
constexpr float kDeployIdleDelay = 1.0f;    // seconds
constexpr float kReloadIdleDelay = 3.0f;    // seconds
constexpr float kEmptySwitchDelay = 0.3f;   // seconds

// An index can be -1 for an ammunition name that is null or unknown, so it is checked before every
// use as an array index.
bool IsAmmoIndex(int index) { return index >= 0 && index < kMaxAmmoSlots; }

// The player's stock of an ammunition; a weapon without one (index -1) has none.
int AmmoStock(const CBasePlayer* player, int index) {
  return player && IsAmmoIndex(index) ? player->m_rgAmmo[index] : 0;
}

}  // namespace

// CBasePlayerItem

void CBasePlayerItem::SetAbsBox() {
  // Sets the bounds directly from the origin, whatever the entity's size; StartFalling makes that
  // size zero. An item at x 100 can be reached from 76 to 124.
  m_pVars->absmin = m_pVars->origin + kItemBoxMins;
  m_pVars->absmax = m_pVars->origin + kItemBoxMaxs;
}

// Leaves a hidden copy to come back in the world, while this item goes on to its new holder.
// Returns null when no usable copy could be made.
CBaseEntity* CBasePlayerItem::Respawn() {
  CGameRules& rules = *g_pGameRules;
  CBaseEntity* copy = CBaseEntity::Create(ClassName(), rules.WeaponRespawnSpot(this),
                                          m_pVars->angles, m_pVars->owner);
  if (!copy) {
    g_engine.ConsoleMessage(kConsoleNotice, "Respawn failed to create %s!\n", ClassName());
    return nullptr;
  }
  // Made by this item's class name, which save data can set to any class's.
  auto* item = dynamic_cast<CBasePlayerItem*>(copy);
  if (!item) {
    UTIL_MarkForRemoval(copy);
    return nullptr;
  }
  // This bit is what ShowHiddenPickup looks for when the copy materializes; without it there would
  // be no chime or flash. The cleared touch keeps the unseen copy from being taken.
  item->m_pVars->effects |= kEffectNoDraw;
  item->ClearTouch();
  item->SetThink<&CBasePlayerItem::AttemptToMaterialize>();
  // The engine drops this item, not the copy, to the floor.
  g_engine.DropToFloor(Slot());
  item->m_pVars->nextthink = rules.WeaponRespawnTime(this);
  return copy;
}

int CBasePlayerItem::GiveToPlayer(CBasePlayer* player) {
  m_pPlayer = player;
  return 1;
}

int CBasePlayerItem::MergeDuplicate(CBasePlayerItem* /*held*/) { return 0; }

// Empties both models, in the holder's view and in the hand others see. An item without a holder
// has nothing to clear.
void CBasePlayerItem::Holster(int /*skip_local*/) {
  if (!m_pPlayer) return;
  m_pPlayer->m_pVars->viewmodel = StringHandle{};
  m_pPlayer->m_pVars->weaponmodel = StringHandle{};
}

// Removal waits for a think, so the caller can finish with the item. Touch is cleared at once so
// that nobody picks it up meanwhile.
void CBasePlayerItem::Drop() {
  ClearTouch();
  SetThink<&CBaseEntity::SUB_Remove>();
  m_pVars->nextthink = g_globals->time + kRemovalDelay;
}

void CBasePlayerItem::Kill() { Drop(); }

// Turns a world trigger into a carried item: it follows the player, collides with nothing and has
// no model to draw. The owner set here is what BeforeRemoval later checks.
void CBasePlayerItem::AttachToOwner(CBasePlayer* player) {
  EntityVars* vars = m_pVars;
  vars->movetype = MOVETYPE_FOLLOW;
  vars->solid = SOLID_NOT;
  vars->aiment = player->Slot();
  vars->owner = player->Slot();
  // Assigned, not added, so leftover effects such as the flash of a respawn are dropped.
  vars->effects = kEffectNoDraw;
  vars->modelindex = 0;
  vars->model = StringHandle{};
  ClearTouch();
  vars->nextthink = g_globals->time + kRemovalDelay;
}

int CBasePlayerItem::SendWeaponState(CBasePlayer* player) {
  for (CBasePlayerItem* item : SlotList(this, player)) item->SendOwnState(player);
  return 1;
}

void CBasePlayerItem::FallThink() {
  // Set before the ground check, so an item still in the air is looked at again in 0.1 seconds.
  // After landing, Materialize clears the think and ends the polling.
  m_pVars->nextthink = g_globals->time + kFallCheckInterval;
  if (!(m_pVars->flags & kFlagOnGround)) return;

  // The owner that dropped or threw the item may be gone since (a dead monster, a box removed).
  EntitySlot* owner = m_pVars->owner;
  if (owner && !owner->free && g_engine.OffsetOfEntity(owner) != 0) {
    // Varies the pitch between 95 and 124. An item without an owner, such as one placed by the
    // map, lands silently.
    int pitch = 95 + g_engine.RandomInt(0, 29);
    EmitEntitySound(this, CHAN_VOICE, "items/weapondrop1.wav", 1.0f, ATTN_NORM, 0, pitch);
  }
  // Lays the item flat but keeps the direction it faces.
  m_pVars->angles.x = 0;
  m_pVars->angles.z = 0;
  Materialize();
}

void CBasePlayerItem::Materialize() {
  ShowHiddenPickup(this);
  m_pVars->solid = SOLID_TRIGGER;
  // Setting the same origin again makes the engine relink the entity with its new solidity.
  UTIL_SetOrigin(m_pVars, m_pVars->origin);
  SetTouch<&CBasePlayerItem::DefaultTouch>();
  ClearThink();
}

void CBasePlayerItem::AttemptToMaterialize() {
  // Zero means that the item may appear now. Any other value is a wait, after which the rules are
  // asked again.
  float delay = g_pGameRules->WeaponMaterializeDelay(this);
  if (delay != 0) {
    m_pVars->nextthink = g_globals->time + delay;
    return;
  }
  Materialize();
}

void CBasePlayerItem::DefaultTouch(CBaseEntity* other) {
  if (!other || !other->IsPlayer()) return;
  auto* player = static_cast<CBasePlayer*>(other);
  // A refused item stays for others, except while everything is being given at once, when it would
  // only be left lying about.
  if (!g_pGameRules->MayPickUpWeapon(player, this)) {
    if (g_givingAll) UTIL_MarkForRemoval(this);
    return;
  }
  if (other->AddPlayerItem(this)) {
    AttachToOwner(player);
    EmitEntitySound(other, CHAN_ITEM, "items/gunpickup2.wav", 1.0f, ATTN_NORM, 0, 100);
  }
  // Fires once the rules have allowed the pickup, even if AddPlayerItem did not keep the item.
  UseTargets(other, USE_TYPE_TOGGLE, 0);
}

void CBasePlayerItem::BeforeRemoval() {
  // Only while the item still follows that very player: a dropped item may name a player that
  // has since left.
  EntitySlot* owner = m_pVars->owner;
  // Compares the pointers before using m_pPlayer, which may no longer point to a living object.
  // The cast makes both sides the same base pointer.
  if (!m_pPlayer || !owner || owner->private_data != static_cast<CBaseEntity*>(m_pPlayer)) return;
  m_pPlayer->RemovePlayerItem(this);
}

void CBasePlayerItem::DestroyItem() {
  // Taken off the player before removal is scheduled, so that the player's lists don't keep a
  // pointer to a deleted item.
  if (m_pPlayer) m_pPlayer->RemovePlayerItem(this);
  Kill();
}

void CBasePlayerItem::StartFalling() {
  m_pVars->movetype = MOVETYPE_TOSS;
  m_pVars->solid = SOLID_BBOX;
  UTIL_SetOrigin(m_pVars, m_pVars->origin);
  UTIL_SetSize(m_pVars, Vec3{}, Vec3{});
  SetTouch<&CBasePlayerItem::DefaultTouch>();
  SetThink<&CBasePlayerItem::FallThink>();
  m_pVars->nextthink = g_globals->time + kFallCheckInterval;
}

void CBasePlayerItem::RespawnPickupByPolicy() {
  if (g_pGameRules->WeaponRespawnPolicy(this) == GR_WEAPON_RESPAWN_YES) Respawn();
}

// CBasePlayerWeapon

int CBasePlayerWeapon::GiveToPlayer(CBasePlayer* player) {
  CBasePlayerItem::GiveToPlayer(player);
  // The mask keeps the shift within 0 to 31 for any id; id 2 sets bit 0x4.
  player->m_pVars->weapons |= 1 << (m_iId & 31);
  // Zero means not looked up yet: registered names start at index 1 and an unknown name gives -1,
  // so the lookup is not repeated.
  if (m_iPrimaryAmmoType == 0) {
    m_iPrimaryAmmoType = AmmoIndexByName(Info().ammo1);
    m_iSecondaryAmmoType = AmmoIndexByName(Info().ammo2);
  }
  return StockOwnAmmo();
}

int CBasePlayerWeapon::MergeDuplicate(CBasePlayerItem* held) {
  CBasePlayerWeapon* receiver = held ? held->AsWeapon() : nullptr;
  if (!receiver) return 0;
  // Starting rounds not yet handed out go first. Once they are spent, as in a weapon someone has
  // carried, the rounds in its clip are offered instead.
  return m_iDefaultAmmo != 0 ? GiveAmmoTo(receiver) : GiveClipAmmoTo(receiver);
}

// A weapon that names no primary ammunition can always be drawn. Others need a round in the clip
// or in either stock.
int CBasePlayerWeapon::MayDeploy() {
  const ItemInfo& info = Info();
  if (!info.ammo1) return 1;
  if (m_iClip > 0) return 1;
  if (AmmoStock(m_pPlayer, m_iPrimaryAmmoType) != 0) return 1;
  return info.ammo2 && AmmoStock(m_pPlayer, m_iSecondaryAmmoType) != 0 ? 1 : 0;
}

void CBasePlayerWeapon::Holster(int skip_local) {
  // Cancels an unfinished reload; otherwise PostFrame would fill the clip when the weapon is next
  // in hand.
  m_fReloading = 0;
  CBasePlayerItem::Holster(skip_local);
}

// Finishes a due reload first, so that the button checks see the new clip. Then one branch runs:
// secondary fire, primary fire, a requested reload, or the idle work with neither attack button
// held.
void CBasePlayerWeapon::PostFrame() {
  CBasePlayer* holder = m_pPlayer;
  if (!holder) return;
  EntityVars* player = holder->m_pVars;
  const ItemInfo& info = Info();
  const float now = g_globals->time;
  // Weapon timers either count down toward 0 or hold absolute times, so this is the value that an
  // expired timer lies below.
  const float base_time = TimersCountDown() ? 0.0f : now;

  if (m_fReloading && now >= holder->m_flNextAttack) {
    if (IsAmmoIndex(m_iPrimaryAmmoType)) {
      int& stock = holder->m_rgAmmo[m_iPrimaryAmmoType];
      // Restored counts are taken within their ranges: a clip of 0 to its size, a stock of none
      // or more.
      const int clip = std::clamp(m_iClip, 0, std::max(info.max_clip, 0));
      // With 5 rounds in a clip of 17 and 8 in stock, 8 move: the clip becomes 13 and the stock 0.
      // The lower bound of 0 keeps a negative stock or a missing clip from moving rounds
      // backwards.
      const int moved = std::max(std::min(info.max_clip - clip, stock), 0);
      m_iClip = clip + moved;
      stock -= moved;
    }
    m_fReloading = 0;
  }

  const int buttons = player->button;
  if ((buttons & IN_ATTACK2) && CanAttackAt(m_flNextSecondaryAttack, now)) {
    if (info.ammo2 && AmmoStock(holder, SecondaryAmmoType()) == 0) m_fFireOnEmpty = 1;
    SecondaryFire();
    player->button &= ~IN_ATTACK2;
  } else if ((buttons & IN_ATTACK) && CanAttackAt(m_flNextPrimaryAttack, now)) {
    // Empty means a clip at 0 or, for weapons without a clip, no stock. The mark is set before
    // firing so that PrimaryFire can see it.
    if ((m_iClip == 0 && info.ammo1) ||
        (info.max_clip == -1 && AmmoStock(holder, PrimaryAmmoType()) == 0)) {
      m_fFireOnEmpty = 1;
    }
    PrimaryFire();
  } else if ((buttons & kButtonReload) && info.max_clip != -1 && !m_fReloading) {
    Reload();
  } else if (!(buttons & (IN_ATTACK | IN_ATTACK2))) {
    m_fFireOnEmpty = 0;
    if (!HasAmmoToUse() && m_flNextPrimaryAttack < base_time) {
      // If switching is forbidden or finds no other weapon, the empty weapon stays in hand and
      // idles.
      if (!(info.flags & kItemFlagNoAutoSwitchEmpty) &&
          g_pGameRules->SwitchToBestWeapon(holder, this)) {
        m_flNextPrimaryAttack = base_time + kEmptySwitchDelay;
        return;
      }
    } else if (m_iClip == 0 && !(info.flags & kItemFlagNoAutoReload) &&
               m_flNextPrimaryAttack < base_time) {
      Reload();
      return;
    }
    Idle();
    return;
  }
  // Reached after firing or reloading, and while an attack button is held before its timer is
  // ready.
  if (AlwaysIdle()) Idle();
}

void CBasePlayerWeapon::SendOwnState(CBasePlayer* player) {
  CBasePlayerItem* active = player->ActiveItem();
  CBasePlayerItem* last_sent = player->LastSentItem();
  int state = kWeaponStateInactive;
  if (active == this) state = player->m_fAimOnTarget ? kWeaponStateOnTarget : kWeaponStateActive;

  bool changed = m_iClip != m_iClientClip || state != m_iClientWeaponState;
  bool resend = player->m_iFOV != player->m_iFovSent || !player->m_fCurWeaponSent;
  // True only for the weapon just drawn and the one just put away, so the others send nothing when
  // the player switches.
  bool hand_changed = (active == this || last_sent == this) && active != last_sent;
  if (changed || resend || hand_changed) {
    hud::CurWeapon(MessageTo::One(player), state, m_iId, m_iClip);
    m_iClientClip = m_iClip;
    m_iClientWeaponState = state;
    player->m_fCurWeaponSent = 1;
  }
}

int CBasePlayerWeapon::GiveAmmoTo(CBasePlayerWeapon* receiver) {
  const ItemInfo& info = Info();
  int result = 0;
  if (info.ammo1) {
    result = receiver->TakePrimaryAmmo(m_iDefaultAmmo, info.ammo1, info.max_clip, info.max_ammo1);
    // The starting rounds are handed out once; from then on MergeDuplicate takes the clip path.
    m_iDefaultAmmo = 0;
  }
  if (info.ammo2) result = receiver->TakeSecondaryAmmo(0, info.ammo2, info.max_ammo2);
  return result;
}

int CBasePlayerWeapon::GiveClipAmmoTo(CBasePlayerWeapon* receiver) {
  // A clip of -1 marks a weapon without one, and must not count as a negative number of rounds.
  int rounds = m_iClip == -1 ? 0 : m_iClip;
  const ItemInfo& info = Info();
  return receiver->m_pPlayer->GiveAmmo(rounds, info.ammo1, info.max_ammo1);
}

int CBasePlayerWeapon::StockOwnAmmo() {
  // The weapon is its own receiver here. The result is ignored, so a player whose stock is full
  // still gets the weapon.
  GiveAmmoTo(this);
  return 1;
}

int CBasePlayerWeapon::EmptyClick() {
  // Clicks once and then stays quiet until the flag is set again.
  if (m_iEmptyClickArmed) {
    EmitEntitySound(m_pPlayer, CHAN_WEAPON, "weapons/357_cock1.wav", 0.8f, ATTN_NORM, 0, 100);
    m_iEmptyClickArmed = 0;
  }
  return 0;
}

void CBasePlayerWeapon::PlayViewAnimation(int sequence, int /*unused*/) {
  if (!m_pPlayer) return;
  m_pPlayer->m_pVars->weapon_anim = sequence;
  g_engine.MessageBegin(kMsgOne, kMessageWeaponAnimation, nullptr, m_pPlayer->Slot());
  g_engine.WriteByte(sequence);
  g_engine.WriteByte(m_pVars->body);
  g_engine.MessageEnd();
}

int CBasePlayerWeapon::HasAmmoToUse() {
  if (m_iClip >= 1) return 1;
  if (AmmoStock(m_pPlayer, PrimaryAmmoType()) >= 1) return 1;
  // A maximum of -1 marks a weapon that needs no ammunition, so it never counts as empty.
  return Info().max_ammo1 == -1 ? 1 : 0;
}

void CBasePlayerWeapon::Retire() {
  if (m_pPlayer) {
    // Cleared before the switch, because the next weapon sets its own models when deployed and
    // clearing them later would wipe those.
    m_pPlayer->m_pVars->viewmodel = StringHandle{};
    m_pPlayer->m_pVars->weaponmodel = StringHandle{};
  }
  g_pGameRules->SwitchToBestWeapon(m_pPlayer, this);
}

int CBasePlayerWeapon::DeployWithModels(const char* view_model, const char* weapon_model,
                                        int animation, const char* animation_suffix, int body) {
  // Refuses before touching anything, so the caller can try another weapon. Past this point the
  // weapon must have a holder.
  if (!MayDeploy()) return 0;
  EntityVars* player = m_pPlayer->m_pVars;
  player->viewmodel = AllocString(view_model);
  player->weaponmodel = AllocString(weapon_model);
  UTIL_CopyCut(m_pPlayer->m_szAnimSuffix, animation_suffix);
  PlayViewAnimation(animation, body);
  m_pPlayer->m_flNextAttack = g_globals->time + kDeployAttackDelay;
  m_flTimeWeaponIdle = g_globals->time + kDeployIdleDelay;
  return 1;
}

// Only starts the reload: no rounds move here. PostFrame moves them once the holder's
// m_flNextAttack has passed, and Holster cancels them.
int CBasePlayerWeapon::ReloadFromStock(int clip_size, int animation, float delay) {
  int stock = AmmoStock(m_pPlayer, m_iPrimaryAmmoType);
  if (stock <= 0) return 0;
  // Subtracts in 64 bits so that an extreme restored clip cannot overflow. A full clip gives 0 and
  // the reload is refused.
  int rounds = std::min(SaturatingNarrow(std::int64_t(clip_size) - m_iClip), stock);
  if (rounds <= 0) return 0;
  m_pPlayer->m_flNextAttack = g_globals->time + delay;
  PlayViewAnimation(animation, TimersCountDown());
  m_fReloading = 1;
  m_flTimeWeaponIdle = g_globals->time + kReloadIdleDelay;
  return 1;
}

int CBasePlayerWeapon::TakePrimaryAmmo(int count, const char* name, int clip_size,
                                       int max_carried) {
  CBaseEntity* player = m_pPlayer;
  int index;
  if (clip_size < 1) {
    m_iClip = -1;
    index = player->GiveAmmo(count, name, max_carried);
  } else if (m_iClip != 0) {
    index = player->GiveAmmo(count, name, max_carried);
  } else {
    // Fills an empty clip first and stocks the rest: 20 rounds with a clip of 17 leave 3 for the
    // stock. With 10 rounds GiveAmmo is still called with 0, because its index is needed below.
    m_iClip = std::min(count, clip_size);
    index = player->GiveAmmo(count - m_iClip, name, max_carried);
  }
  if (index <= 0) return 0;
  m_iPrimaryAmmoType = index;
  if (m_pPlayer->HasSameItem(this)) {
    EmitEntitySound(this, CHAN_ITEM, "items/9mmclip1.wav", 1.0f, ATTN_NORM, 0, 100);
  }
  return 1;
}

int CBasePlayerWeapon::TakeSecondaryAmmo(int count, const char* name, int max_carried) {
  int index = m_pPlayer->GiveAmmo(count, name, max_carried);
  if (index <= 0) return 0;
  // Kept so that later stock checks find the right ammunition without looking up the name.
  m_iSecondaryAmmoType = index;
  EmitEntitySound(this, CHAN_ITEM, "items/9mmclip1.wav", 1.0f, ATTN_NORM, 0, 100);
  return 1;
}

// Functions set as a think or touch by this class are listed here, so a newly added one needs its
// own entry.
EXPORT_THINK(CBasePlayerItem, FallThink)
EXPORT_THINK(CBasePlayerItem, Materialize)
EXPORT_THINK(CBasePlayerItem, AttemptToMaterialize)
EXPORT_TOUCH(CBasePlayerItem, DefaultTouch)
EXPORT_THINK(CBasePlayerItem, DestroyItem)
