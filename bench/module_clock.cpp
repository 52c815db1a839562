#include "bench/module_clock.h"

#include <x86intrin.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <type_traits>

#include "engine/engine.h"

namespace bench {
namespace {

enum class Side { kEngine, kModule };

// Which side runs, since when, and the module's ticks so far. The time-stamp counter is read
// at every crossing: a clock call would cost more than many of the calls it measures.
struct Crossings {
  Side side = Side::kEngine;
  std::uint64_t since = 0;
  std::uint64_t module_ticks = 0;
  std::uint64_t crossings = 0;
} g_crossings;

// What one crossing adds to the module's side by itself: reading the counter and the call.
double g_ticksPerCrossing = 0;

ModuleFunctionTable g_direct{};

Side CrossTo(Side next) {
  std::uint64_t now = __rdtsc();
  if (g_crossings.side == Side::kModule) g_crossings.module_ticks += now - g_crossings.since;
  g_crossings.since = now;
  ++g_crossings.crossings;
  Side previous = g_crossings.side;
  g_crossings.side = next;
  return previous;
}

double SecondsPerTick() {
  static const double seconds = [] {
    auto start = std::chrono::steady_clock::now();
    std::uint64_t ticks = __rdtsc();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::uint64_t elapsed = __rdtsc() - ticks;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           double(elapsed);
  }();
  return seconds;
}

template <typename Fn>
struct Crossing;

// Calls through one table slot on the given side, and comes back to the caller's side.
template <typename R, typename... A>
struct Crossing<R (*)(A...)> {
  template <auto kSlot, Side kSide>
  struct Slot {
    static inline R (*real)(A...) = nullptr;
    static R Call(A... args) {
      Side previous = CrossTo(kSide);
      if constexpr (std::is_void_v<R>) {
        real(args...);
        CrossTo(previous);
      } else {
        R result = real(args...);
        CrossTo(previous);
        return result;
      }
    }
  };
};

template <typename Table, auto kSlot, Side kSide>
void Wrap(Table& table) {
  using Fn = std::remove_reference_t<decltype(table.*kSlot)>;
  using Through = typename Crossing<Fn>::template Slot<kSlot, kSide>;
  if (!(table.*kSlot) || table.*kSlot == &Through::Call) return;
  Through::real = table.*kSlot;
  table.*kSlot = &Through::Call;
}

}  // namespace

void ModuleClock::Install(host::Host& host) {
  // The host calls the module through its copy of the entries, and the module the host through
  // its copy of the operations; both are swapped for crossings. (The printf-like console
  // message stays direct; it is rare within a frame.)
  auto& entries = const_cast<ModuleFunctionTable&>(host.Entries());
  g_direct = entries;
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::RegisterGameCvars, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleSpawn, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleThink, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleUse, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleTouch, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleBlocked, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleKeyValue, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleSave, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleRestore, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleSetAbsBox, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleSaveFields, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleRestoreFields, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::SaveGlobalStates, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::RestoreGlobalStates, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ClearGlobalStates, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnClientConnect, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnClientDisconnect, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnClientSuicide, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ClientEnterServer, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnClientCommand, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnClientInfoChanged, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnServerActivate, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnServerDeactivate, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::BeforePlayerThink, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::AfterPlayerThink, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnFrameStart, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::EmptyEntry26, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::SaveLevelTransitions, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::GameDescriptionText, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::PlayerCustomization, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnSpectatorConnect, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnSpectatorDisconnect, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnSpectatorThink, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::EmptyEntry33, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::MovePlayer, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::InitPlayerMove, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::FindTextureType, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ComputeClientVisibility, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::FillClientState, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::AddToPacket, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::BuildEntityBaseline, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::RegisterDeltaEncoders, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ClearWeaponDataArray, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::CommandStart, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::CommandEnd, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ZeroReplyEntry, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HullNumberValid, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::EmptyEntry47, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::CheckFileConsistency, Side::kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ZeroEntry49, Side::kModule>(entries);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PrecacheModel, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PrecacheSound, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetModel, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ModelIndex, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ModelFrameCount, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetSize, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ChangeLevel, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::VectorToYaw, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::VectorToAngles, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::MoveToward, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FindEntityByField, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntityLightLevel, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FindEntityInSphere, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FindClientInVisibleSet, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntitiesInVisibleSet, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::MakeVectors, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::AngleVectors, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CreateEntity, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RemoveEntity, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CreateNamedEntity, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::DropToFloor, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WalkMove, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetOrigin, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EmitSound, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EmitAmbientSound, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::TraceLine, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::TraceHull, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::TraceModel, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::TraceTextureName, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntityVectorQuery, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ServerCommand, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ServerExecute, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ClientCommand, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ParticleEffect, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::LightStyle, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::DecalIndex, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PointContents, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::MessageBegin, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::MessageEnd, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteByte, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteShort, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteLong, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteAngle, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteCoord, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteString, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RegisterCvar, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CvarFloat, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CvarString, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetCvarFloat, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetCvarString, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::AllocEntityObject, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::AllocString, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntityOfOffset, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::OffsetOfEntity, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::IndexOfEntity, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntityOfIndex, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetModelData, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RegisterUserMessage, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetBonePosition, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FunctionFromName, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::NameForFunction, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ClientPrint, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ServerPrint, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CommandArguments, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CommandArgument, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CommandArgumentCount, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetAttachment, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::Crc32Init, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::Crc32ProcessBuffer, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::Crc32Final, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RandomInt, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RandomFloat, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetView, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetCrosshairAngle, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::LoadFile, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FreeFile, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EndSection, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CompareFileTimes, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetGameDirectory, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntityCount, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetInfoBuffer, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::InfoValueForKey, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetClientInfoValue, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::IsMapValid, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::StaticDecal, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PlayerUserId, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::IsDedicatedServer, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FindCvar, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RemoveInfoKey, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetPhysicsValue, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetPhysicsInfo, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PrecacheEvent, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PlaybackEvent, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetVisibleSet, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetAudibleSet, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CheckVisibility, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RegisterDeltaEncoder, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CurrentPlayerIndex, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FindDeltaField, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetDeltaField, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ClearDeltaField, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetGroupMask, Side::kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetCvarValueDirect, Side::kEngine>(g_engine);
  SecondsPerTick();
  // Calls into the engine that do nothing, from the module's side.
  constexpr int kTrials = 200000;
  Reset();
  CrossTo(Side::kModule);
  for (int i = 0; i < kTrials; ++i) {
    Side previous = CrossTo(Side::kEngine);
    CrossTo(previous);
  }
  CrossTo(Side::kEngine);
  g_ticksPerCrossing = double(g_crossings.module_ticks) / double(g_crossings.crossings);
  Reset();
}

void ModuleClock::Reset() { g_crossings = Crossings{}; }

const ModuleFunctionTable& ModuleClock::DirectEntries() { return g_direct; }

void ModuleClock::EnterModule() { CrossTo(Side::kModule); }
void ModuleClock::LeaveModule() { CrossTo(Side::kEngine); }

double ModuleClock::ModuleSeconds() {
  CrossTo(g_crossings.side);
  double ticks =
      double(g_crossings.module_ticks) - double(g_crossings.crossings) * g_ticksPerCrossing;
  return std::max(0.0, ticks) * SecondsPerTick();
}

}  // namespace bench
