#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "depot_client/platform/platform.h"
#include "depot_client/support/date_time.h"
#include "depot_client/support/debug_levels.h"
#include "depot_client/support/handle_table.h"
#include "depot_client/support/interrupt_list.h"
#include "depot_client/support/var_array.h"
#include "tests/depot_client/exit_status.h"

namespace depot {
namespace {

void SayData(void* data) { std::fprintf(stderr, "%s;", static_cast<const char*>(data)); }

TEST(InterruptListDeathTest, RunsCallbacksNewestFirstAndEndsWithMinusOne) {
  EXPECT_EXIT(
      {
        InterruptList& list = InterruptList::Instance();
        static char older[] = "older";
        static char newer[] = "newer";
        static char gone[] = "gone";
        list.Register(&SayData, older);
        list.Register(&SayData, gone);
        list.Register(&SayData, newer);
        list.Unregister(gone);
        list.InstallHandler();
        std::raise(SIGINT);
      },
      testing::ExitedWithCode(testing_support::kExitedWithMinusOne), "newer;older;");
}

void HostHandler(int) {}

TEST(InterruptListTest, AHostHandlerKeepsPrecedence) {
  const platform::InterruptHandler before = platform::SetInterruptHandler(&HostHandler);
  InterruptList::Instance().InstallHandler();
  EXPECT_EQ(platform::CurrentInterruptHandler(), &HostHandler);
  platform::SetInterruptHandler(before);
  InterruptList::Instance().InstallHandler();
  EXPECT_EQ(platform::CurrentInterruptHandler(), &InterruptList::HandleInterrupt);
  // Ignoring for a tool and installing again leaves the library's handler in place.
  InterruptList::Instance().IgnoreInterrupts();
  InterruptList::Instance().InstallHandler();
  EXPECT_EQ(platform::CurrentInterruptHandler(), &InterruptList::HandleInterrupt);
}

class Held : public HandleObject {
 public:
  explicit Held(int* destroyed = nullptr) : destroyed_(destroyed) {}
  ~Held() override {
    if (destroyed_) ++*destroyed_;
  }

 private:
  int* destroyed_;
};

std::string Formatted(const ErrorReport& report) {
  TextBuffer out;
  report.FormatAll(out);
  return std::string(out.View());
}

TEST(HandleTableTest, ThreeHandlesAtMostAndAFreedEntryIsReused) {
  HandleTable table;
  ErrorReport report;
  EXPECT_TRUE(table.Set("h1", std::make_unique<Held>(), report));
  EXPECT_TRUE(table.Set("h2", std::make_unique<Held>(), report));
  EXPECT_TRUE(table.Set("h3", std::make_unique<Held>(), report));
  int destroyed = 0;
  EXPECT_FALSE(table.Set("h4", std::make_unique<Held>(&destroyed), report));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Formatted(report), "h4: too many handles!\n");

  report.Clear();
  table.Release(table.Get("h2", report)).reset();
  EXPECT_TRUE(table.Set("h4", std::make_unique<Held>(), report));
  EXPECT_EQ(table.Count(), 3);
  EXPECT_NE(table.Get("h4", report), nullptr);
  EXPECT_TRUE(report.IsEmpty());
  EXPECT_EQ(table.Get("h2", report), nullptr);
  EXPECT_EQ(Formatted(report), "h2: no such handle!\n");
}

TEST(HandleTableTest, ErrorsStayWithTheirHandleName) {
  HandleTable table;
  ErrorReport report;
  table.Set("file1", std::make_unique<Held>(), report);
  table.Set("file2", std::make_unique<Held>(), report);
  HandleObject* failed = table.Get("file1", report);
  failed->SetError();
  table.Release(failed).reset();

  // A new handle does not inherit the failed one's pending error...
  table.Set("file3", std::make_unique<Held>(), report);
  EXPECT_EQ(table.AnyError("file3"), 0);
  // ...and the failed one still reports it, once.
  EXPECT_EQ(table.AnyError("file1"), 1);
  EXPECT_EQ(table.AnyError("file1"), 0);
  EXPECT_EQ(table.AnyError("unknown"), 0);

  // The same name registered again keeps a pending error.
  HandleObject* again = table.Get("file2", report);
  again->SetError();
  table.Release(again).reset();
  table.Set("file2", std::make_unique<Held>(), report);
  EXPECT_EQ(table.AnyError("file2"), 1);

  EXPECT_TRUE(report.IsEmpty());
  table.Release(table.Get("file3", report)).reset();
  EXPECT_EQ(table.Get("file3", report), nullptr);
  EXPECT_EQ(Formatted(report), "file3: deleted handled!\n");
  EXPECT_EQ(table.AnyError("file3"), 1);
}

TEST(HandleTableTest, ANameAlreadyLiveKeepsItsObject) {
  HandleTable table;
  ErrorReport report;
  int destroyed = 0;
  auto first = std::make_unique<Held>(&destroyed);
  HandleObject* live = first.get();
  EXPECT_TRUE(table.Set("f", std::move(first), report));
  EXPECT_TRUE(table.Set("f", std::make_unique<Held>(&destroyed), report));
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Get("f", report), live);  // the first entry of the name

  EXPECT_TRUE(table.Set("g", std::make_unique<Held>(&destroyed), report));
  EXPECT_FALSE(table.Set("f", std::make_unique<Held>(&destroyed), report));
  EXPECT_EQ(destroyed, 1);  // only the one that found no entry
  EXPECT_EQ(Formatted(report), "f: too many handles!\n");
}

TEST(HandleTableTest, DestroysWhatIsStillRegistered) {
  int destroyed = 0;
  {
    HandleTable table;
    ErrorReport report;
    table.Set("a", std::make_unique<Held>(&destroyed), report);
    table.Set("b", std::make_unique<Held>(&destroyed), report);
  }
  EXPECT_EQ(destroyed, 2);
}

TEST(DateTimeTest, ParsesBothOrdersAndRejectsTrailingText) {
  std::tm expected{};
  expected.tm_year = 2024 - 1900;
  expected.tm_mon = 2;
  expected.tm_mday = 5;
  expected.tm_hour = 13;
  expected.tm_min = 4;
  expected.tm_sec = 9;
  expected.tm_isdst = -1;
  const int seconds = static_cast<int>(std::mktime(&expected));

  const struct {
    const char* text;
    bool ok;
    int seconds;
  } cases[] = {
      {"2024/03/05 13:04:09", true, seconds},
      {"03/05/2024:13:04:09", true, seconds},
      {"124/3/5 13:4:9", true, seconds},
      {"12345", true, 12345},
      {"2024/03/05 13:04:09x", false, 0},
      {"2024/03", false, 0},
      {"yesterday", false, 0},
  };
  for (const auto& c : cases) {
    DateTime date;
    ErrorReport report;
    date.Parse(c.text, report);
    EXPECT_EQ(report.IsEmpty(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(date.Seconds(), c.seconds) << c.text;
    } else {
      EXPECT_EQ(Formatted(report), std::string("Invalid date '") + c.text + "'.\n");
    }
  }
  DateTime date;
  ErrorReport report;
  date.Parse("2024/03/05", report);
  EXPECT_TRUE(date.DateOnly());
  TextBuffer text;
  date.Format(text);
  EXPECT_EQ(text.View(), "2024/03/05 00:00:00");
  text.Clear();
  date.FormatDate(text);
  EXPECT_EQ(text.View(), "2024/03/05");
  text.Clear();
  date.ZoneName(text);
  EXPECT_FALSE(text.Empty());
}

TEST(DebugLevelsTest, NamesSelectLevelsByPrefix) {
  DebugLevels::Set("rpc=3");
  EXPECT_EQ(DebugLevels::Get(DebugLevels::kRpc), 3);
  EXPECT_EQ(DebugLevels::Get(DebugLevels::kRcs), 0);
  DebugLevels::Set("db=1");  // "db" and "dbmap"
  EXPECT_EQ(DebugLevels::Get(DebugLevels::kDbMap), 1);
  DebugLevels::Set("2");
  EXPECT_EQ(DebugLevels::Get(DebugLevels::kWg), 2);
  DebugLevels::SetAll(0);
  EXPECT_EQ(DebugLevels::Get(DebugLevels::kRpc), 0);
}

TEST(VarArrayTest, GrowsByTheFixedRuleAndTextsSort) {
  VarArray<int> array;
  EXPECT_EQ(array.Capacity(), 0);
  int value = 0;
  array.Add() = &value;
  EXPECT_EQ(array.Capacity(), 75);
  for (int i = 1; i < 76; ++i) array.Add() = &value;
  EXPECT_EQ(array.Capacity(), 187);
  EXPECT_EQ(array.Count(), 76);
  EXPECT_EQ(array.Get(75), &value);
  EXPECT_EQ(array.Get(76), nullptr);

  TextArray texts;
  for (const char* name : {"beta", "Alpha", "gamma"}) texts.Add().Set(name);
  texts.Sort(false);
  EXPECT_EQ(texts.Get(0)->View(), "Alpha");
  EXPECT_EQ(texts.Get(1)->View(), "beta");
  texts.Add().Set("ALPHB");
  texts.Sort(true);
  EXPECT_EQ(texts.Get(1)->View(), "ALPHB");
  EXPECT_EQ(texts.Get(4), nullptr);
}

}  // namespace
}  // namespace depot
