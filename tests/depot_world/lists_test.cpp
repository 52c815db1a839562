// The depot world's two containers: the first-in, first-out item list and the change-number set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "depot_world/change_number_set.h"
#include "depot_world/item_list.h"

namespace {

// Checks the order, removal and destruction of ItemList, and the parsing and ranking of
// ChangeNumberSet. PopAll drains a list until it pops an empty text, which makes it stop at an
// empty entry as well as at the end. Order writes each rank beside its probe, so a failed
// comparison shows which text was ranked wrongly.
std::vector<std::string> PopAll(ItemList& list) {
  std::vector<std::string> texts;
  for (depot::TextBuffer t = list.PopText(); !t.Empty(); t = list.PopText()) {
    texts.emplace_back(t.View());
  }
  return texts;
}

TEST(ItemListTest, PopsInTheOrderAppendedAndAnEmptyListGivesNothing) {
  ItemList list;
  EXPECT_TRUE(list.PopText().Empty());
  EXPECT_EQ(list.PopPointer(), nullptr);
  EXPECT_TRUE(list.Empty());

  list.AppendText("//depot");
  list.AppendText("//archive");
  EXPECT_EQ(PopAll(list), (std::vector<std::string>{"//depot", "//archive"}));
  EXPECT_TRUE(list.Empty());

  int a = 0, b = 0;
  list.AppendPointer(&a);
  list.AppendPointer(&b);
  EXPECT_EQ(list.PopPointer(), &a);
  EXPECT_EQ(list.PopPointer(), &b);
  EXPECT_EQ(list.PopPointer(), nullptr);
}

TEST(ItemListTest, AnEmptyTextEndsAWalk) {
  ItemList list;
  list.AppendText("a");
  list.AppendText("");
  list.AppendText("b");
  // The first call takes "a" and also consumes the empty entry that stops it. That leaves "b" at
  // the head for the second call.
  EXPECT_EQ(PopAll(list), std::vector<std::string>{"a"});
  EXPECT_EQ(PopAll(list), std::vector<std::string>{"b"});
}

TEST(ItemListTest, RemovingThePointerAtTheTailKeepsAppendingBehindTheRightNode) {
  int a = 0, b = 0, c = 0, d = 0;
  ItemList only;
  only.AppendPointer(&a);
  // Removing the only node has to reset the tail as well as the head. Otherwise the next append
  // would link b behind a node that is gone.
  only.RemovePointer(&a);
  EXPECT_TRUE(only.Empty());
  only.AppendPointer(&b);
  EXPECT_EQ(only.PopPointer(), &b);
  EXPECT_TRUE(only.Empty());

  ItemList list;
  for (int* p : {&a, &b, &c}) list.AppendPointer(p);
  list.RemovePointer(&d);  // not there
  // The tail has to move back to b here, so that d is linked behind b and the list ends as b, d
  // once a is removed.
  list.RemovePointer(&c);  // the tail
  list.AppendPointer(&d);
  list.RemovePointer(&a);  // the head
  std::vector<void*> left;
  for (void* p = list.PopPointer(); p; p = list.PopPointer()) left.push_back(p);
  EXPECT_EQ(left, (std::vector<void*>{&b, &d}));
}

TEST(ItemListTest, AListOfAMillionEntriesIsFreedWithoutExhaustingTheStack) {
  auto list = std::make_unique<ItemList>();
  // Freeing nodes recursively would need a stack frame for each of the million entries.
  for (int i = 0; i < 1'000'000; ++i) list->AppendText("//depot/main/file");
  list.reset();
}

std::vector<std::string> Order(const ChangeNumberSet& set,
                               std::initializer_list<const char*> probes) {
  std::vector<std::string> ranks;
  for (const char* p : probes)
    ranks.push_back(std::string(p) + "=" + std::to_string(set.Position(p)));
  return ranks;
}

TEST(ChangeNumberSetTest, KeepsValuesInOrderOnceEach) {
  ChangeNumberSet set;
  EXPECT_EQ(set.Position("1"), 0);
  // The second "3" adds nothing, and "007" has the same value as "7". The set therefore holds 3, 7
  // and 11.
  for (const char* change : {"7", "3", "11", "3", "007"}) set.Insert(change);
  EXPECT_EQ(Order(set, {"3", "7", "11", "8", "03", "0"}),
            (std::vector<std::string>{"3=1", "7=2", "11=3", "8=0", "03=1", "0=0"}));

  // A text that is not a number has the value 0 and comes first.
  set.Insert("none");
  set.Insert("  +12");
  // The values are now 0, 3, 7, 11, 12. "x" also reads as 0 and so finds the entry made by "none",
  // while "12" finds the one made by "  +12".
  EXPECT_EQ(Order(set, {"x", "3", "12", "11"}),
            (std::vector<std::string>{"x=1", "3=2", "12=5", "11=4"}));
}

TEST(ChangeNumberSetTest, ValuesAreTheLeadingNumberOfTheText) {
  struct Case {
    const char* text;
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // not a digit. Numbers beyond the 32-bit range are held at its nearest end instead of
    // wrapping.
    std::int32_t value;
  } cases[] = {{"1200", 1200},
               {" \t42 (default)", 42},
               {"-5", -5},
               {"+8", 8},
               {"12abc", 12},
               {"abc", 0},
               {"", 0},
               {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(ChangeNumberSet::ValueOf(c.text), c.value) << c.text;
}

TEST(ChangeNumberSetTest, ALongSetIsFreedWithoutExhaustingTheStack) {
  auto set = std::make_unique<ChangeNumberSet>();
  // Counting down makes every new number the smallest so far, so each goes in front of all the
  // others. The largest ends at position 1,000,000, which also shows that none was lost.
  for (int change = 1'000'000; change > 0; --change) set->Insert(std::to_string(change));
  EXPECT_EQ(set->Position("1000000"), 1'000'000);
  set.reset();
}

}  // namespace
