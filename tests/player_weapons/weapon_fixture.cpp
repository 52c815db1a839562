/*
 * Runs one armed player in a test game and turns what the host recorded into plain lists and
 * counts. The base SetUp calls BeforeMap for the settings and StartMap for the rules; this SetUp
 * then adds the floor, connects the player and keeps it in player_, which the arming, button and
 * placing methods use. Draw clears the records once the weapon is ready, so the readers that
 * follow report only what the test itself caused. CTarget stands in as the thing being hit and
 * logs its blows in its own storage.
 */
#include "tests/player_weapons/weapon_fixture.h"

#include <cstdio>

#include "entity/factory.h"
#include "entity/util.h"
#include "player/hud_messages.h"
#include "player/items/item_info.h"
#include "player/items/player_item.h"

namespace weapons_test {

void CTarget::Spawn() {
  m_pVars->takedamage = DAMAGE_YES;
  m_pVars->solid = SOLID_BBOX;
  m_pVars->movetype = MOVETYPE_NONE;
  m_pVars->health = 1000;
  UTIL_SetSize(m_pVars, Vec3{-16, -16, -36}, Vec3{16, 16, 36});
}

// Logs the blow first, then lowers the health. Death only sets deadflag: after ten blows of 100
// the health is 0, and an eleventh is still logged and still subtracted. The log stops at its
// capacity while the health goes on falling.
int CTarget::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage, int bits) {
  blows.push_back({inflictor, attacker, damage, bits});
  m_pVars->health -= damage;
  if (m_pVars->health <= 0) m_pVars->deadflag = DEAD_DEAD;
  return 1;
}

float CTarget::Total() const {
  float total = 0;
  for (const Blow& blow : blows) total += blow.damage;
  return total;
}

host::HostOptions WeaponFixture::Options() {
  host::HostOptions options;
  options.max_clients = 2;
  return options;
}

// Runs after the module is loaded and before the map starts, so entities that read these settings
// at their spawn find them.
void WeaponFixture::BeforeMap() {
  struct Setting {
    const char* name;
    float value;
  };
  const Setting settings[] = {
      {"sk_plr_crowbar1", kCrowbarDamage},
      {"sk_plr_9mm_bullet1", 8},
      {"sk_plr_357_bullet1", 40},
      {"sk_plr_9mmAR_bullet1", 5},
      {"sk_plr_9mmAR_grenade1", kRifleGrenadeDamage},
      {"sk_plr_buckshot1", 5},
      {"sk_plr_xbow_bolt_client1", kXbowClientDamage},
      {"sk_plr_xbow_bolt_monster1", kXbowMonsterDamage},
      {"sk_plr_rpg1", kRocketDamage},
      {"sk_plr_gauss1", kGaussDamage},
      {"sk_plr_egon_narrow1", kEgonNarrowDamage},
      {"sk_plr_egon_wide1", kEgonWideDamage},
      {"sk_plr_hand_grenade1", kHandGrenadeDamage},
      {"sk_plr_satchel1", kSatchelDamage},
      {"sk_plr_tripmine1", kTripmineDamage},
      {"sk_snark_health1", kSnarkHealth},
      {"sk_snark_dmg_bite1", kSnarkBite},
      {"sk_snark_dmg_pop1", kSnarkPop},
      {"sk_hornet_dmg1", kHornetMonsterDamage},
  };
  // Bullet holes, damage marks and scorches resolve to engine decals.
  Host().Decals() = {"{shot1", "{shot2", "{shot3", "{shot4", "{shot5", "{scorch1", "{scorch2"};
  // Skill 1 belongs with the digit 1 that ends the sk_ names below; change one and the other must
  // follow.
  SetCvar("skill", "1");
  for (const Setting& setting : settings) {
    char value[32];
    std::snprintf(value, sizeof value, "%g", double(setting.value));
    SetCvar(setting.name, value);
  }
  for (const char* name : {"mp_timelimit", "mp_fraglimit", "mp_weaponstay", "mp_friendlyfire"}) {
    SetCvar(name, "0");
  }
  SetCvar("mp_teamplay", "0");
}

// The rules flag has to be set before the base call, because the world spawns inside it.
void WeaponFixture::StartMap() {
  Globals().deathmatch = Multiplayer() ? 1 : 0;
  HostFixture::StartMap();
}

void WeaponFixture::SetUp() {
  ResetHudMessageIds();
  HostFixture::SetUp();
  AddFloor();
  EntityVars* vars = ConnectPlayer("gordon");
  // On failure this leaves SetUp at once, so the lines below can rely on a real player.
  ASSERT_NE(vars, nullptr);
  player_ = static_cast<CBasePlayer*>(CBaseEntity::Instance(vars));
  RunFrames(1);
  Place(Vec3{0, 0, 36});
}

// Gives the item, then searches the chain of each inventory slot for its class name. The player
// may have drawn the weapon on receiving it, so the switch is made only when another item is
// active. An item that isn't found fails the test without stopping it.
CBasePlayerWeapon* WeaponFixture::Give(const char* class_name) {
  player_->GiveNamedItem(class_name);
  for (CBasePlayerItem* head : player_->m_rgpPlayerItems) {
    for (CBasePlayerItem* item = head; item; item = item->m_pNext) {
      if (std::string(item->ClassName()) != class_name) continue;
      if (player_->m_pActiveItem != item) player_->SwitchToWeapon(item);
      return item->AsWeapon();
    }
  }
  ADD_FAILURE() << "not given: " << class_name;
  return nullptr;
}

CBasePlayerWeapon& WeaponFixture::Draw(const char* class_name, const char* ammo, int stock) {
  CBasePlayerWeapon* weapon = Give(class_name);
  EXPECT_NE(weapon, nullptr);
  // The order matters: the deploy time passes first, the stock is then set to the exact count, and
  // the records are cleared last so that drawing sounds and animations don't count.
  Settle();
  if (ammo) SetStock(ammo, stock);
  ClearRecords();
  return *weapon;
}

CBasePlayerWeapon* WeaponFixture::Active() {
  return player_->m_pActiveItem ? player_->m_pActiveItem->AsWeapon() : nullptr;
}

int WeaponFixture::Stock(const char* ammo) { return player_->m_rgAmmo[AmmoIndexByName(ammo)]; }

void WeaponFixture::SetStock(const char* ammo, int count) {
  player_->m_rgAmmo[AmmoIndexByName(ammo)] = count;
}

// Nothing here lifts the buttons after the frames, so a test ends a press with Hold(0).
void WeaponFixture::Hold(int buttons, int frames) {
  // Buttons reach the player through its command, as a client sends them.
  Host().Client(player_->EntityIndex()).command.buttons = std::uint16_t(buttons);
  RunFrames(frames);
}

void WeaponFixture::HoldFor(int buttons, double seconds) {
  // The small slack absorbs rounding in the summed frame times: 1.1 seconds at 0.1 a frame gives
  // 11 frames, where a sum just short of the end would add a twelfth.
  double until = Time() + seconds - 1e-6;
  while (Time() < until) Hold(buttons);
}

void WeaponFixture::Place(Vec3 origin, Vec3 view_angles) {
  EntityVars& vars = *player_->m_pVars;
  UTIL_SetOrigin(&vars, origin);
  vars.velocity = Vec3{};
  vars.v_angle = view_angles;
  vars.angles = view_angles;
  // The command carries a view of its own, so it must agree with the entity's or later frames
  // would play the old one.
  Host().Client(player_->EntityIndex()).command.view_angles = view_angles;
  vars.punchangle = Vec3{};
}

CTarget& WeaponFixture::Target(Vec3 origin, Vec3 half_size, int relationship) {
  EntityVars& vars = Spawn("test_target");
  // Replaces the box that CTarget's Spawn has just set; a half size of 16 16 36 spans -16 -16 -36
  // to 16 16 36.
  UTIL_SetSize(&vars, half_size * -1, half_size);
  UTIL_SetOrigin(&vars, origin);
  auto& target = static_cast<CTarget&>(*CBaseEntity::Instance(&vars));
  target.relationship = relationship;
  return target;
}

std::vector<int> WeaponFixture::ViewAnimations() {
  std::vector<int> sequences;
  for (const host::MessageRecord& message : MessagesOfType(kMessageWeaponAnimation)) {
    sequences.push_back(message.Integers().at(0));
  }
  return sequences;
}

int WeaponFixture::LastViewAnimation() {
  std::vector<int> sequences = ViewAnimations();
  return sequences.empty() ? -1 : sequences.back();
}

std::vector<std::string> WeaponFixture::Events(const std::string& script) {
  std::vector<std::string> found;
  for (const host::CallRecord& call : Records().calls) {
    // Matches only at the start of the text, and the closing space keeps a script from matching a
    // longer name that begins the same way.
    if (call.text.rfind("PlaybackEvent " + script + " ", 0) == 0) found.push_back(call.text);
  }
  return found;
}

int WeaponFixture::CountSounds(const std::string& sample) {
  int count = 0;
  for (const host::SoundRecord& sound : Sounds()) count += sound.sample == sample ? 1 : 0;
  return count;
}

// The result points into the recorded list, so use it before more frames run or the records are
// cleared.
const host::SoundRecord* WeaponFixture::LastSound(const std::string& sample) {
  const host::SoundRecord* found = nullptr;
  for (const host::SoundRecord& sound : Sounds()) {
    if (sound.sample == sample) found = &sound;
  }
  return found;
}

std::vector<std::vector<int>> WeaponFixture::TempEffects(int code) {
  std::vector<std::vector<int>> found;
  for (const host::MessageRecord& message : MessagesOfType(kTempEntity)) {
    std::vector<int> values = message.Integers();
    // The code stays in front of the values returned, so the effect's own parameters start at
    // index 1.
    if (!values.empty() && values[0] == code) found.push_back(values);
  }
  return found;
}

int WeaponFixture::CountEntities(const std::string& class_name) {
  return int(EntitiesOf(class_name).size());
}

std::vector<EntityVars*> WeaponFixture::EntitiesOf(const std::string& class_name) {
  std::vector<EntityVars*> found;
  for (EntitySlot* slot : Host().UsedSlots()) {
    // An entity marked for removal can still hold its slot, so it's left out of lists and counts.
    if (slot->vars.flags & kFlagKillMe) continue;
    if (class_name == Text(slot->vars.classname)) found.push_back(&slot->vars);
  }
  return found;
}

}  // namespace weapons_test

// Ties the name that Target spawns to CTarget, which is what makes the cast there valid.
ENTITY_FACTORY(test_target, weapons_test::CTarget)
