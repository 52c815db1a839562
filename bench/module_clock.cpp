/*
 * Splits the running thread's processor time between the module and everything else. Install swaps
 * the function pointers in both tables for small crossings that note which side is running, then
 * starts a timer whose signal handler reads that note and counts it. Reset marks the start of a
 * span; ModuleSeconds ends it and turns its module samples into seconds, using a sample's worth
 * averaged over the spans since Install. Install, Reset and ModuleSeconds belong on one thread,
 * since both the timer and the processor clock follow the calling thread. Uninstall stops the
 * timer but leaves the crossings in the tables.
 */
#include "bench/module_clock.h"

#include <signal.h>
#include <time.h>

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <type_traits>

#include "engine/engine.h"

namespace bench {
namespace {

// kEngine stands for whatever is not the module, the benchmark's own loop included, because g_side
// starts there and returns there when the outermost crossing ends.
enum Side : int { kEngine, kModule };

// Which side runs. Crossing only writes this: timing every crossing would cost more than many of
// the calls it measures. A timer samples it instead, and the share of samples on the module's
// side divides the thread's processor time.
std::atomic<int> g_side{kEngine};
// The two counters only grow; neither Install nor Reset sets them back, and spans work from
// differences. They are atomic because the signal handler adds to them while ordinary code may be
// reading.
std::atomic<int> g_moduleSamples{0};
std::atomic<int> g_allSamples{0};

// 200,000 ns is 0.2 ms, or about 5,000 ticks for a second of running: a stretch of 10 ms gets
// about 50 samples, one of 0.05 ms mostly none.
constexpr long kSampleNanoseconds = 200000;  // rarely enough that sampling costs little

// Hands back the side that was running so that the caller can restore it, which is what lets
// crossings nest. Relaxed order is enough, and so is a separate load and store: the handler runs
// on the same thread and only reads the side.
Side CrossTo(Side next) {
  Side previous = Side(g_side.load(std::memory_order_relaxed));
  g_side.store(next, std::memory_order_relaxed);
  return previous;
}

// Runs inside a signal, possibly in the middle of any call, so it does nothing but touch atomics:
// no locks, no allocation, no output. Every tick goes into the total, and those that land in the
// module go into the module's count as well.
void Sample(int) {
  g_allSamples.fetch_add(1, std::memory_order_relaxed);
  if (g_side.load(std::memory_order_relaxed) == kModule) {
    g_moduleSamples.fetch_add(1, std::memory_order_relaxed);
  }
}

// Counts only time this thread spent on a processor, so sleeping or waiting for other processes
// adds nothing to a span.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The sampling timer: it signals the thread that installed the clock, and no other.
timer_t g_timer{};
// True only while g_timer exists and is armed. It keeps a second Install from creating another
// timer and Uninstall from deleting one that was never made.
bool g_sampling = false;

// The handler goes in before the timer exists, because the default action of SIGALRM ends the
// process. If the timer cannot be made or armed, g_sampling stays false and nothing is reported:
// the crossings still work, but no sample arrives and ModuleSeconds returns 0.
void StartSampling() {
  if (g_sampling) return;
  struct sigaction action {};
  action.sa_handler = Sample;
  // Lets a system call that the tick interrupts, such as a read, carry on where the system can
  // restart it, instead of failing with EINTR in code that knows nothing of the timer.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = SIGALRM;
  event._sigev_un._tid = int(gettid());  // the C library names no field for it
  if (timer_create(CLOCK_MONOTONIC, &event, &g_timer) != 0) return;
  itimerspec every{};
  // The interval repeats the tick and the value below sets the first one; a first value of zero
  // would leave the timer disarmed.
  every.it_interval.tv_nsec = kSampleNanoseconds;
  every.it_value.tv_nsec = kSampleNanoseconds;
  g_sampling = timer_settime(g_timer, 0, &every, nullptr) == 0;
  if (!g_sampling) timer_delete(g_timer);
}

// The marks of the span now being timed: Reset writes them, and ModuleSeconds subtracts them from
// the current readings.
double g_startSeconds = 0;
int g_startModuleSamples = 0;
int g_startAllSamples = 0;
// Thread time and samples of every timed span since the clock was installed: what one sample is
// worth. A span shorter than the sampling interval often holds no sample at all; weighing each
// of its samples by its own span alone would count those spans as nothing and so understate
// short spans.
double g_timedSeconds = 0;
// Must cover exactly the same spans as g_timedSeconds, since the quotient of the two is the worth
// of a sample; Install clears them together.
int g_timedSamples = 0;

// Declared without a body, so only the form below, a plain function pointer, can be wrapped. A
// variadic function does not match it and would fail to compile.
template <typename Fn>
struct Crossing;

// Calls through one table slot on the given side, and comes back to the caller's side.
template <typename R, typename... A>
struct Crossing<R (*)(A...)> {
  // The member pointer is part of the type, so each table member gets its own Slot and its own
  // real pointer, even where two members have the same signature. There is one per member, not one
  // per host: the function wrapped last is the one that all calls through that crossing reach.
  template <auto kSlot, Side kSide>
  struct Slot {
    static inline R (*real)(A...) = nullptr;
    // Has the exact signature of the member it replaces, so its address fits the table. It
    // restores the previous side instead of assuming one. For example, the host calls HandleThink
    // (engine to module), which calls TraceLine (module to engine); when the trace returns the
    // side is the module again, and when the think returns it is the engine.
    static R Call(A... args) {
      Side previous = CrossTo(kSide);
      if constexpr (std::is_void_v<R>) {
        real(args...);
        CrossTo(previous);
      } else {
        // The result is held in a local so that the side is put back after the real call and
        // before returning. A void call has nothing to hold, hence the separate branch above.
        R result = real(args...);
        CrossTo(previous);
        return result;
      }
    }
  };
};

// Puts the crossing for one member into a table, keeping the function that was there as the
// crossing's target.
template <typename Table, auto kSlot, Side kSide>
void Wrap(Table& table) {
  using Fn = std::remove_reference_t<decltype(table.*kSlot)>;
  using Through = typename Crossing<Fn>::template Slot<kSlot, kSide>;
  // An empty slot stays null, so that code testing it still sees it as absent. A slot that already
  // holds its crossing, as after a second Install on the same table, is left alone: otherwise the
  // crossing would become its own target and call itself without end.
  if (!(table.*kSlot) || table.*kSlot == &Through::Call) return;
  // The target is stored before the slot is changed, because Call uses it without a null check.
  Through::real = table.*kSlot;
  table.*kSlot = &Through::Call;
}

}  // namespace

// Call it once the module is loaded and both tables are filled: a slot that is null now is
// skipped, and a function put there later would be called directly, its time counted on the
// caller's side.
void ModuleClock::Install(host::Host& host) {
  // The host calls the module through its copy of the entries, and the module the host through
  // its copy of the operations; both are swapped for crossings. (The printf-like console
  // message stays direct; it is rare within a frame.)
  auto& entries = const_cast<ModuleFunctionTable&>(host.Entries());
  // The slots are named one by one because each member pointer is a template argument, which a
  // loop at run time could not supply. An entry left out of this list would run with the side
  // still on the engine, so the module's time would come out too low. A new table member needs its
  // own line.
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::RegisterGameCvars, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleSpawn, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleThink, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleUse, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleTouch, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleBlocked, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleKeyValue, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleSave, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleRestore, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleSetAbsBox, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleSaveFields, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HandleRestoreFields, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::SaveGlobalStates, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::RestoreGlobalStates, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ClearGlobalStates, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnClientConnect, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnClientDisconnect, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnClientSuicide, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ClientEnterServer, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnClientCommand, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnClientInfoChanged, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnServerActivate, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnServerDeactivate, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::BeforePlayerThink, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::AfterPlayerThink, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnFrameStart, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::EmptyEntry26, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::SaveLevelTransitions, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::GameDescriptionText, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::PlayerCustomization, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnSpectatorConnect, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnSpectatorDisconnect, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::OnSpectatorThink, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::EmptyEntry33, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::MovePlayer, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::InitPlayerMove, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::FindTextureType, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ComputeClientVisibility, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::FillClientState, kModule>(entries);
  // With 32 clients and 800 slots in use, a frame's packets make up to 32 × 800 = 25,600 calls
  // here, which is why a crossing must cost no more than a few memory accesses.
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::AddToPacket, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::BuildEntityBaseline, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::RegisterDeltaEncoders, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ClearWeaponDataArray, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::CommandStart, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::CommandEnd, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ZeroReplyEntry, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::HullNumberValid, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::EmptyEntry47, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::CheckFileConsistency, kModule>(entries);
  Wrap<ModuleFunctionTable, &ModuleFunctionTable::ZeroEntry49, kModule>(entries);
  // From here on the direction is reversed: the module calls out through g_engine, and the side is
  // the engine until the operation returns. An operation left out would have its work charged to
  // the module, making its time come out too high.
  Wrap<EngineFunctionTable, &EngineFunctionTable::PrecacheModel, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PrecacheSound, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetModel, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ModelIndex, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ModelFrameCount, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetSize, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ChangeLevel, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::VectorToYaw, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::VectorToAngles, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::MoveToward, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FindEntityByField, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntityLightLevel, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FindEntityInSphere, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FindClientInVisibleSet, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntitiesInVisibleSet, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::MakeVectors, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::AngleVectors, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CreateEntity, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RemoveEntity, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CreateNamedEntity, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::DropToFloor, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WalkMove, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetOrigin, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EmitSound, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EmitAmbientSound, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::TraceLine, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::TraceHull, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::TraceModel, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::TraceTextureName, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntityVectorQuery, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ServerCommand, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ServerExecute, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ClientCommand, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ParticleEffect, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::LightStyle, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::DecalIndex, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PointContents, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::MessageBegin, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::MessageEnd, kEngine>(g_engine);
  // The shorter an operation is, the more its crossing weighs against it. The part of the crossing
  // before the side changes, and the part after it changes back, are sampled as the caller's time.
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteByte, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteShort, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteLong, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteAngle, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteCoord, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::WriteString, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RegisterCvar, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CvarFloat, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CvarString, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetCvarFloat, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetCvarString, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::AllocEntityObject, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::AllocString, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntityOfOffset, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::OffsetOfEntity, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::IndexOfEntity, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntityOfIndex, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetModelData, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RegisterUserMessage, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetBonePosition, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FunctionFromName, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::NameForFunction, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ClientPrint, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ServerPrint, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CommandArguments, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CommandArgument, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CommandArgumentCount, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetAttachment, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::Crc32Init, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::Crc32ProcessBuffer, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::Crc32Final, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RandomInt, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RandomFloat, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetView, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetCrosshairAngle, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::LoadFile, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FreeFile, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EndSection, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CompareFileTimes, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetGameDirectory, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::EntityCount, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetInfoBuffer, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::InfoValueForKey, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetClientInfoValue, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::IsMapValid, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::StaticDecal, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PlayerUserId, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::IsDedicatedServer, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FindCvar, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RemoveInfoKey, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetPhysicsValue, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetPhysicsInfo, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PrecacheEvent, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::PlaybackEvent, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetVisibleSet, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::GetAudibleSet, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CheckVisibility, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::RegisterDeltaEncoder, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::CurrentPlayerIndex, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::FindDeltaField, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetDeltaField, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::ClearDeltaField, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetGroupMask, kEngine>(g_engine);
  Wrap<EngineFunctionTable, &EngineFunctionTable::SetCvarValueDirect, kEngine>(g_engine);
  // The worth of a sample is learned afresh for each installation, so one map's spans do not weigh
  // on the next map's. This happens even if the timer is already running.
  g_timedSeconds = 0;
  g_timedSamples = 0;
  // Comes last, so that when the first tick arrives the tables already report their sides.
  StartSampling();
}

// Does nothing without a running timer, as when a BusyMap whose module failed to load is destroyed
// before Install was reached. The SIGALRM handler stays in place, so a tick still pending meets
// Sample and not the default action.
void ModuleClock::Uninstall() {
  if (!g_sampling) return;
  timer_delete(g_timer);
  g_sampling = false;
  CrossTo(kEngine);
}

// Begins a span. Each ModuleSeconds needs its own Reset before it: a second reading from the same
// marks would add the first stretch to the totals twice.
void ModuleClock::Reset() {
  g_startSeconds = ThreadSeconds();
  g_startModuleSamples = g_moduleSamples;
  g_startAllSamples = g_allSamples;
}

// A sample's worth is measured, not taken to be 0.2 ms, because ticks can be late or merge while
// one is pending. If the spans so far add up to 2 s of thread time and 8,000 samples, each is
// worth 0.25 ms, and a span with 12 module samples gives 3 ms. The current span joins the totals
// first. One short span alone is coarse, often 0 or a whole sample; the mean over many is what
// counts.
double ModuleClock::ModuleSeconds() {
  g_timedSeconds += ThreadSeconds() - g_startSeconds;
  g_timedSamples += g_allSamples - g_startAllSamples;
  // Until the first sample there is nothing to divide by and the answer is 0. The time of such
  // spans stays in g_timedSeconds, so it still counts towards the worth of later samples.
  if (g_timedSamples <= 0) return 0;
  return double(g_moduleSamples - g_startModuleSamples) * g_timedSeconds / double(g_timedSamples);
}

}  // namespace bench
