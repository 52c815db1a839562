/*
 * Checks the dictionaries that hold named values, from single lookups to reading and writing them
 * as lines in a file. Entries form an ordered list in which names may repeat or be empty: lookups
 * by name take the first match, and GetVarAt walks the list by position. A null value and an empty
 * value are different things throughout.
 */
#include "depot_client/support/var_dict.h"

#include <gtest/gtest.h>

#include "depot_client/files/file_object.h"
#include "tests/depot_client/file_fixture.h"

namespace depot {
namespace {

TEST(VarDictTest, FirstOfTwoEqualNamesWinsUntilRemoved) {
  StrBufDict dict;
  dict.SetVar("a", "first");
  dict.SetVar("a", "second");
  EXPECT_EQ(dict.GetVar("a").View(), "first");
  // Removes just the first match, which brings the second entry into view.
  dict.RemoveVar("a");
  EXPECT_EQ(dict.GetVar("a").View(), "second");
  dict.RemoveVar("a");
  EXPECT_TRUE(dict.GetVar("a").IsNull());
}

TEST(VarDictTest, ComposedNamesNumbersAndNullValues) {
  StrBufDict dict;
  dict.SetVarIndexed("file", 3, "x.c");
  dict.SetVarIndexed("pos", 2, 5, "p");
  dict.SetVar("count", 42);
  // A stored null value looks the same to GetVar as a name that was never set.
  dict.SetVar("none", TextRef());
  // Text without an equals sign becomes a name with an empty value, which is not null.
  dict.SetVarFromText("flag");
  dict.SetVarFromText("x=1=2");
  EXPECT_EQ(dict.GetVar("file3").View(), "x.c");
  EXPECT_EQ(dict.GetVarIndexed("file", 3).View(), "x.c");
  EXPECT_EQ(dict.GetVarIndexed("pos", 2, 5).View(), "p");
  EXPECT_EQ(dict.GetVar("count").View(), "42");
  EXPECT_TRUE(dict.GetVar("none").IsNull());
  EXPECT_FALSE(dict.GetVar("flag").IsNull());
  EXPECT_EQ(dict.GetVar("flag").View(), "");
  EXPECT_EQ(dict.GetVar("x").View(), "1=2");
  // SetVar would add a second "count" behind the first, and lookups would still give 42.
  dict.ReplaceVar("count", "43");
  EXPECT_EQ(dict.GetVar("count").View(), "43");
}

TEST(VarDictTest, RequiredParameterIsReported) {
  StrBufDict dict;
  ErrorReport report;
  EXPECT_TRUE(dict.GetVarRequired("path", report).IsNull());
  TextBuffer out;
  report.FormatAll(out);
  EXPECT_EQ(out.View(), "Required parameter 'path' not set!\n");
  EXPECT_EQ(report.GetSeverity(), kSeverityFatal);
}

TEST(VarDictTest, PositionalArgumentsAndCopiesKeepOrder) {
  StrBufDict dict;
  const char* args[] = {"-m", "10"};
  // The count decides, not the array: with 0 nothing is added.
  dict.SetPositionalArgs(0, args);
  EXPECT_EQ(dict.Count(), 0);
  dict.SetPositionalArgs(2, args);
  dict.SetVar("name", "value");

  StrPtrDict pointers;
  TextRef name;
  TextRef value;
  // GetVarAt returns false past the last entry, which ends the loop.
  for (int i = 0; dict.GetVarAt(i, name, value); ++i) pointers.SetVar(name, value);
  StrBufDict copy(pointers);
  ASSERT_EQ(copy.Count(), 3);
  // Positional arguments are entries with an empty name, so they can be told apart by position
  // alone.
  ASSERT_TRUE(copy.GetVarAt(1, name, value));
  EXPECT_EQ(name.View(), "");
  EXPECT_EQ(value.View(), "10");
  EXPECT_FALSE(copy.GetVarAt(3, name, value));
  EXPECT_EQ(copy.GetVar("name").View(), "value");
}

TEST(VarDictTest, LoadsAndDumpsSettingsLines) {
  testing_support::TempDir dir;
  // The first line has an equals sign but is skipped for its leading "#", and the third has none,
  // so two of the four lines become entries.
  testing_support::Spit(dir.File("config"),
                        "# a comment=no\nQLPORT=host:1666\nno equals sign\nx=1=2\n");
  auto file = FileObject::Create(FileObject::ParseType("01"));
  file->SetPath(dir.File("config"));
  ErrorReport report;
  StrBufDict dict;
  file->Open(kFileRead, report);
  dict.Load(*file, report);
  file->Close(report);
  EXPECT_EQ(dict.Count(), 2);
  EXPECT_EQ(dict.GetVar("QLPORT").View(), "host:1666");
  EXPECT_EQ(dict.GetVar("x").View(), "1=2");

  auto out = FileObject::Create(FileObject::ParseType("01"));
  out->SetPath(dir.File("dump"));
  out->SetWritableFlag(true);
  out->Open(kFileWrite, report);
  dict.Dump(*out, report);
  out->Close(report);
  EXPECT_EQ(testing_support::Slurp(dir.File("dump")), "QLPORT=host:1666\nx=1=2\n");
  // One report goes through every call above, so a failure in any of the steps that use it would
  // show here.
  EXPECT_TRUE(report.IsEmpty());
}

}  // namespace
}  // namespace depot
