// Time inside the module for whole engine frames of a busy map: movers, triggers, creatures,
// effects, items and players, with the engine's physics and thinks (one frame of the host) and
// then its packets for every client (visibility, every entity's state, the client's own data).
// The host's own work and every operation that the module calls are left out of the time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_names.h"
#include "bench/module_clock.h"
#include "engine/network_state.h"
#include "engine/user_command.h"
#include "host/core/host.h"
#include "player/hud_messages.h"

namespace bench {
namespace {

constexpr float kFrameSeconds = 0.01f;  // 100 frames a second
constexpr double kSettleSeconds = 1.0;  // game time before the clock runs
constexpr int kTimedFrames = 200;
constexpr float kCellSpacing = 192;     // units between the places things stand on
constexpr float kThingsPerCell = 1.4f;  // the mix's average
constexpr int kBusyPlayers = 32;
constexpr int kRecordsKeptFrames = 50;  // the host's records are emptied this often

// The creatures share one shape; the player and the sprite have their own.
constexpr const char* kCreatureModel = R"(
  eye 0 0 64
  box -16 -16 0 16 16 72
  sequence idle fps 10 frames 11 loop activity 1 weight 1
  sequence walk fps 10 frames 20 loop activity 3 weight 1 move 40 0 0
  sequence run fps 10 frames 16 loop activity 4 weight 1 move 120 0 0
  sequence turnleft fps 10 frames 10 activity 15 weight 1
  sequence turnright fps 10 frames 10 activity 16 weight 1
  sequence flinch fps 10 frames 8 activity 26 weight 1
  sequence attack fps 10 frames 20 activity 30 weight 1
)";
constexpr const char* kOtherModels = R"(model models/player.mdl
  eye 0 0 28
  box -16 -16 -36 16 16 36
  sequence idle fps 10 frames 11 loop activity 1 weight 1
  sequence walk fps 12 frames 13 loop activity 3 weight 1 move 60 0 0
sprite sprites/glow01.spr frames 10
)";

// The skill values the creatures and players read, as a game's skill file would give them.
constexpr const char* kSkill[][2] = {
    {"sk_zombie_health1", "50"},
    {"sk_zombie_dmg_one_slash1", "10"},
    {"sk_zombie_dmg_both_slash1", "25"},
    {"sk_scientist_health1", "20"},
    {"sk_scientist_heal1", "25"},
    {"sk_healthkit1", "15"},
    {"sk_player_head1", "3"},
    {"sk_player_chest1", "1"},
    {"sk_player_stomach1", "1"},
    {"sk_player_arm1", "1"},
    {"sk_player_leg1", "1"},
    {"sk_monster_head1", "3"},
    {"sk_monster_chest1", "1"},
    {"sk_monster_stomach1", "1"},
    {"sk_monster_arm1", "1"},
    {"sk_monster_leg1", "1"},
    {"sk_plr_crowbar1", "10"},
};

using Keys = std::vector<std::pair<std::string, std::string>>;

std::string At(float x, float y, float z) {
  char text[64];
  std::snprintf(text, sizeof text, "%g %g %g", double(x), double(y), double(z));
  return text;
}

class BusyMap {
 public:
  // The map with that many players, filled with things until that many slots are in use.
  BusyMap(int players, int entities) {
    // The message numbers belong to the engine that gave them: each map here has a host of its
    // own, as the tests do.
    ResetHudMessageIds();
    host::HostOptions options;
    options.max_clients = players;
    options.frame_time = kFrameSeconds;
    host_ = std::make_unique<host::Host>(options);
    ok_ = host_->LoadModuleFromProgram();
    if (!ok_) return;
    ModuleClock::Install(*host_);
    std::string error;
    std::string models = std::string("model models/zombie.mdl") + kCreatureModel +
                         "model models/scientist.mdl" + kCreatureModel + kOtherModels;
    for (host::ModelDescription& model : host::ParseModelDescriptions(models, error)) {
      host_->AddModel(model);
    }
    for (const auto& [name, value] : kSkill) host_->SetCvar(name, value);
    // Players who die come back, as in a multiplayer game.
    host_->SetCvar("deathmatch", "1");
    host_->NewGame();
    host_->StartEmptyMap("busy");
    // A closed hall, so that what flies stops at a wall.
    // Square, with room around the things for the players' starts: the same crowd everywhere,
    // whatever the count.
    cells_per_row_ = int(std::ceil(std::sqrt(float(entities) / kThingsPerCell)));
    float e = kCellSpacing * (float(cells_per_row_) / 2 + 2);
    float h = 512;
    for (host::Box box : std::vector<host::Box>{{{-e, -e, -16}, {e, e, 0}, "floor"},
                                                {{-e, -e, h}, {e, e, h + 16}, "ceiling"},
                                                {{-e - 16, -e, 0}, {-e, e, h}, "wall"},
                                                {{e, -e, 0}, {e + 16, e, h}, "wall"},
                                                {{-e, -e - 16, 0}, {e, -e, h}, "wall"},
                                                {{-e, e, 0}, {e, e + 16, h}, "wall"}}) {
      host_->World().boxes.push_back(box);
    }

    for (int i = 0; i < players; ++i) {
      host_->Spawn("info_player_deathmatch",
                   {{"origin", At(float(i % 8) * 64 - 256, float(i / 8) * 64 + 48 - e, 36)}});
    }
    for (int i = 0; i < players; ++i) {
      if (!host_->ConnectClient("player" + std::to_string(i + 1))) ok_ = false;
    }
    for (int cell = 0; int(host_->UsedSlots().size()) < entities; ++cell) {
      if (cell > entities * 2) {
        ok_ = false;  // things that do not stay
        break;
      }
      SpawnCell(cell);
    }
    // Trim to the count: the last cell may have put several things in place.
    std::vector<EntitySlot*> used = host_->UsedSlots();
    for (std::size_t i = used.size(); i > std::size_t(entities); --i) host_->FreeSlot(used[i - 1]);
    host_->ActivateServer();
    for (double t = 0; t < kSettleSeconds; t += kFrameSeconds) Frame();
  }

  ~BusyMap() { ModuleClock::Uninstall(); }
  BusyMap(const BusyMap&) = delete;
  BusyMap& operator=(const BusyMap&) = delete;

  bool Ok() const { return ok_; }
  int SlotsInUse() { return int(host_->UsedSlots().size()); }

  // One engine frame: each player's command, the frame, the packets.
  void Frame() {
    ++frame_;
    for (int c = 1; c <= host_->Options().max_clients; ++c) {
      UserCommand& command = host_->Client(c).command;
      command = UserCommand{};
      command.msec = std::uint8_t(kFrameSeconds * 1000);
      command.forward_move = 250;
      command.side_move = (frame_ / 100 + c) % 2 ? 60 : -60;
      command.view_angles = {0, float((frame_ * (c % 5 + 1) + c * 45) % 360), 0};
      command.buttons = std::uint16_t(IN_FORWARD | ((frame_ + c) % 40 < 4 ? IN_ATTACK : 0));
    }
    host_->RunFrame();
    SendPackets();
    if (frame_ % kRecordsKeptFrames == 0) host_->Records().Clear();
  }

 private:
  // What the engine asks of the module to send each client its packet. Each call crosses into
  // the module on its own, so that the engine's loop around the calls is not the module's time.
  void SendPackets() {
    const ModuleFunctionTable& entries = host_->Entries();
    std::vector<EntitySlot*> used = host_->UsedSlots();
    int players = host_->Options().max_clients;
    for (int c = 1; c <= players; ++c) {
      EntitySlot* client = host_->SlotAt(c);
      if (client->free) continue;
      std::uint8_t* visible = nullptr;
      std::uint8_t* audible = nullptr;
      entries.ComputeClientVisibility(client, client, &visible, &audible);
      for (EntitySlot* slot : used) {
        int index = host_->IndexOf(slot);
        entries.AddToPacket(&state_, index, slot, client, 0, index >= 1 && index <= players,
                            visible);
      }
      entries.FillClientState(client, 1, &client_data_);
      entries.ClearWeaponDataArray(client, &weapons_);
    }
  }

  Keys Brush(Keys keys, Vec3 mins, Vec3 maxs) {
    std::string model = host_->World().AddBrushModel({{mins, maxs, ""}});
    host_->PrecacheModel(model);
    keys.emplace_back("model", model);
    return keys;
  }

  // One place of the map, holding one thing of the mix by turns.
  void SpawnCell(int cell) {
    float x = (float(cell % cells_per_row_) - float(cells_per_row_) / 2) * kCellSpacing;
    float y = (float(cell / cells_per_row_) - float(cells_per_row_) / 2) * kCellSpacing;
    Vec3 lo{x - 24, y - 24, 0};
    Vec3 hi{x + 24, y + 24, 96};
    std::string name = "c" + std::to_string(cell);
    std::string origin = At(x, y, 0);
    switch (cell % 14) {
      case 0:
        host_->Spawn("monster_zombie", {{"origin", origin}, {"angles", "0 90 0"}});
        break;
      case 1:
        host_->Spawn("monster_scientist", {{"origin", origin}, {"angles", "0 270 0"}});
        break;
      case 2:
        host_->Spawn(
            "func_door",
            Brush({{"angles", "0 -1 0"}, {"speed", "100"}, {"wait", "1"}, {"targetname", name}}, lo,
                  hi));
        host_->Spawn("trigger_multiple", Brush({{"target", name}, {"wait", "2"}},
                                               lo - Vec3{64, 64, 0}, hi + Vec3{64, 64, 0}));
        break;
      case 3:
        host_->Spawn("func_rotating", Brush({{"speed", "90"}, {"spawnflags", "1"}}, lo, hi));
        break;
      case 4:
        host_->Spawn("path_corner",
                     {{"targetname", name + "a"}, {"target", name + "b"}, {"origin", At(x, y, 0)}});
        host_->Spawn(
            "path_corner",
            {{"targetname", name + "b"}, {"target", name + "a"}, {"origin", At(x + 128, y, 0)}});
        host_->Spawn("func_train", Brush({{"target", name + "a"}, {"speed", "64"}}, lo, hi));
        break;
      case 5:
        host_->Spawn("env_sprite", {{"origin", At(x, y, 64)},
                                    {"model", "sprites/glow01.spr"},
                                    {"framerate", "10"},
                                    {"spawnflags", "1"}});
        break;
      case 6:
        host_->Spawn("ambient_generic", {{"origin", At(x, y, 32)},
                                         {"message", "ambience/drips.wav"},
                                         {"health", "10"},
                                         {"spawnflags", "2"}});
        break;
      case 7:
        host_->Spawn("item_healthkit", {{"origin", At(x, y, 8)}});
        break;
      case 8:
        host_->Spawn("weapon_mp5", {{"origin", At(x, y, 8)}});
        break;
      case 9:
        host_->Spawn("env_spark",
                     {{"origin", At(x, y, 48)}, {"MaxDelay", "1"}, {"spawnflags", "32"}});
        break;
      case 10:
        host_->Spawn("func_breakable", Brush({{"health", "30"}, {"material", "1"}}, lo, hi));
        break;
      case 11:
        host_->Spawn("func_pushable", Brush({{"health", "0"}}, lo, hi));
        break;
      case 12:
        host_->Spawn(
            "cycler_sprite",
            {{"origin", At(x, y, 64)}, {"model", "sprites/glow01.spr"}, {"framerate", "10"}});
        break;
      default:
        host_->Spawn("trigger_hurt", Brush({{"dmg", "1"}}, lo, hi));
        break;
    }
  }

  std::unique_ptr<host::Host> host_;
  bool ok_ = false;
  long frame_ = 0;
  int cells_per_row_ = 1;
  EntityState state_;
  ClientData client_data_;
  WeaponData weapons_;
};

void RunBusyFrames(benchmark::State& state, int players, int entities) {
  BusyMap map(players, entities);
  if (!map.Ok()) {
    state.SkipWithError("the map did not come together");
    return;
  }
  for (auto _ : state) {
    ModuleClock::Reset();
    map.Frame();
    state.SetIterationTime(ModuleClock::ModuleSeconds());
  }
  state.counters["slots_in_use"] = map.SlotsInUse();
}

// The small map's frames are short: more of them, for about as many samples of the module's clock
// as the large map's frames give (a small map's frame is about a fortieth of a large one's).
const bool kRegistered = [] {
  using namespace bench_names;
  struct Side {
    const char* name;
    int players;
    int entities;
    int frames;
  };
  for (const Side& side : {Side{kFrameFew, 1, kFewEntities, kTimedFrames * 40},
                           Side{kFrameMany, 1, kManyEntities, kTimedFrames},
                           Side{kBusyFrame, kBusyPlayers, kManyEntities, kTimedFrames}}) {
    benchmark::RegisterBenchmark(side.name, RunBusyFrames, side.players, side.entities)
        ->UseManualTime()
        ->Iterations(side.frames)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace bench
