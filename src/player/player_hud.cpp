// What the client's HUD is told: each frame only what changed since it was last told, kept in
// the player's sent copies. Also the flashlight's battery and the geiger counter.
#include <cmath>

#include "engine/engine.h"
#include "entity/global_state.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "player/client_state.h"
#include "player/game_rules.h"
#include "player/hud_messages.h"
#include "player/inventory_links.h"
#include "player/player.h"
#include "player/world_links.h"

namespace {

constexpr float kFlashDrainInterval = 1.2f;   // seconds per percent while on
constexpr float kFlashChargeInterval = 0.2f;  // seconds per percent while off
constexpr int kFullCharge = 100;
constexpr float kGeigerInterval = 0.25f;  // seconds
constexpr float kNoRadiation = 1000;
constexpr int kTrainSpeedMask = 0xF;

void FireNamed(const char* target, CBasePlayer* player) {
  FireNamedTargets(target, player, player, USE_TYPE_TOGGLE, 0);
}

}  // namespace

// Compares each value with its sent copy, sends it if they differ and updates the copy. To force a
// message, other code spoils the copy, as the resend impulse does.
void CBasePlayer::SendHudUpdates() {
  EntityVars& v = *m_pVars;
  const MessageTo me = MessageTo::One(this);
  const float now = g_globals->time;

  // The reset comes before all values of this frame. The inner block runs once per player, while
  // the reset and the spawn target repeat whenever m_fInitHUD is set again.
  if (m_fInitHUD) {
    m_fInitHUD = 0;
    g_hudInitPending = 0;
    hud::ResetHUD(me);
    if (!m_fFirstHudDone) {
      hud::InitHUD(me);
      if (g_pGameRules) g_pGameRules->PlayerJoined(this);
      m_fFirstHudDone = 1;
      if (InMultiplayer()) FireNamed("game_playerjoin", this);
    }
    FireNamed("game_playerspawn", this);
  }

  if (m_iHideHUD != m_iHideHudSent) {
    hud::HideWeapon(me, m_iHideHUD);
    m_iHideHudSent = m_iHideHUD;
  }
  // The sent copy is brought up to date at the end of the method, so SendWeaponState still runs
  // with the old and new FOV apart.
  if (m_iFOV != m_iFovSent) hud::SetFOV(me, m_iFOV);

  if (g_showGameTitle) {
    hud::GameTitle(me);
    g_showGameTitle = false;
  }

  // The copies hold whole numbers: a fractional armour after a hit is not sent again.
  const int health = SaturatingInt(v.health);
  if (health != m_iHealthSent) {
    // A dead player's negative health is shown as 0, while the copy keeps the real number.
    hud::Health(me, v.health > 0 ? health : 0);
    m_iHealthSent = health;
  }
  const int armor = SaturatingInt(v.armorvalue);
  if (armor != m_iArmorSent) {
    m_iArmorSent = armor;
    hud::Battery(me, armor);
  }

  if (v.dmg_take != 0 || v.dmg_save != 0 || m_bitsHUDDamage != m_bitsDamageType) {
    // Without an inflictor the damage is reported as coming from the player's own position.
    Vec3 source = v.origin;
    if (CBaseEntity* inflictor = CBaseEntity::Instance(v.dmg_inflictor))
      source = inflictor->Center();
    hud::Damage(me, SaturatingInt(v.dmg_save), SaturatingInt(v.dmg_take), m_bitsDamageType, source);
    v.dmg_take = 0;
    v.dmg_save = 0;
    m_bitsHUDDamage = m_bitsDamageType;
    // Kinds that are not time-based are dropped after one message. After a bullet (0x2) the bits
    // become 0 while the sent copy holds 0x2, so the next frame differs and sends 0.
    m_bitsDamageType &= kDamageTimeBased;
  }

  // A time of 0 means the battery is at rest. A full charge drains in 100 * 1.2 = 120 seconds and
  // comes back from empty in 20.
  if (m_flFlashLightTime != 0 && m_flFlashLightTime <= now) {
    if (FlashlightIsOn()) {
      if (m_iFlashBattery > 0) {
        --m_iFlashBattery;
        m_flFlashLightTime = now + kFlashDrainInterval;
        // Must follow the line that sets the time, because turning off replaces the drain time
        // with the shorter charging one.
        if (m_iFlashBattery == 0) FlashlightTurnOff();
      }
      hud::FlashBat(me, m_iFlashBattery);
    } else if (m_iFlashBattery < kFullCharge) {
      ++m_iFlashBattery;
      m_flFlashLightTime = now + kFlashChargeInterval;
      hud::FlashBat(me, m_iFlashBattery);
    } else {
      m_flFlashLightTime = 0;  // full: the stepping stops
    }
  }

  // Either high bit marks a change to send: 0x43 sends speed code 3 and leaves 0x03, which is
  // quiet until a bit is set again.
  if (m_iTrain & TRAIN_OFF) {
    hud::Train(me, m_iTrain & kTrainSpeedMask);
    m_iTrain &= ~TRAIN_OFF;
  }

  if (!m_fWeaponListSent) {
    m_fWeaponListSent = 1;
    for (int id = 0; id < kMaxWeapons; ++id) {
      const ItemInfo& info = ItemInfoOf(id);
      // An id of 0 marks an unused entry of the table.
      if (!info.id) continue;
      hud::WeaponListEntry entry;
      entry.name = info.name;
      entry.primary_ammo = AmmoIndexByName(info.ammo1);
      entry.primary_max = info.max_ammo1;
      entry.secondary_ammo = AmmoIndexByName(info.ammo2);
      entry.secondary_max = info.max_ammo2;
      entry.slot = info.slot;
      entry.position = info.position;
      entry.id = info.id;
      entry.flags = info.flags;
      hud::WeaponList(me, entry);
    }
  }

  for (int i = 0; i < MAX_AMMO_SLOTS; ++i) {
    if (m_rgAmmo[i] == m_rgAmmoSent[i]) continue;
    m_rgAmmoSent[i] = m_rgAmmo[i];
    hud::AmmoX(me, i, m_rgAmmo[i]);
  }

  for (int slot = 0; slot < MAX_ITEM_TYPES; ++slot) {
    if (CBasePlayerItem* head = HeldItem(m_rgpPlayerItems[slot])) head->SendWeaponState(this);
  }
  // Updated after the weapons have sent their state, so during those calls it still names the item
  // of the previous update.
  m_pLastSentItem = ActiveItem();
  m_iFovSent = m_iFOV;
}

bool CBasePlayer::FlashlightIsOn() const { return (m_pVars->effects & kEffectDimLight) != 0; }

// Refuses without game rules or without the suit. The first percent is drained one full interval
// after switching on.
void CBasePlayer::FlashlightTurnOn() {
  if (!g_pGameRules || !g_pGameRules->FlashlightAllowed()) return;
  if (!(m_pVars->weapons & kWeaponSuit)) return;
  EmitEntitySound(this, CHAN_WEAPON, "items/flashlight1.wav", 1.0f, ATTN_NORM, 0, 100);
  m_pVars->effects |= kEffectDimLight;
  hud::Flashlight(MessageTo::One(this), true, m_iFlashBattery);
  m_flFlashLightTime = g_globals->time + kFlashDrainInterval;
}

// Also called by SendHudUpdates when the battery runs out; the time set here starts the
// recharging.
void CBasePlayer::FlashlightTurnOff() {
  EmitEntitySound(this, CHAN_WEAPON, "items/flashlight1.wav", 1.0f, ATTN_NORM, 0, 100);
  m_pVars->effects &= ~kEffectDimLight;
  hud::Flashlight(MessageTo::One(this), false, m_iFlashBattery);
  m_flFlashLightTime = g_globals->time + kFlashChargeInterval;
}

void CBasePlayer::UpdateGeiger() {
  const float now = g_globals->time;
  if (now < m_flGeigerNextTime) return;
  m_flGeigerNextTime = now + kGeigerInterval;
  // A quarter of the range fits in a byte: with no radiation, 1000 becomes 250.
  const int range = SaturatingInt(m_flGeigerRange * 0.25f) & 0xFF;
  if (range != m_iGeigerRangeSent) {
    m_iGeigerRangeSent = range;
    hud::Geiger(MessageTo::One(this), range);
  }
  // Forgets the source in about one update of four, so the reading falls back after roughly a
  // second unless something sets the range again.
  if (g_engine.RandomInt(0, 3) == 0) m_flGeigerRange = kNoRadiation;
}
