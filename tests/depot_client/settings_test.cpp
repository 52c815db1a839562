// Settings from the settings file, the environment and the per-user store.
#include "depot_client/client/settings.h"

#include <filesystem>
#include <fstream>

#include "session_fixture.h"

namespace depot::testing_support {
namespace {

namespace fs = std::filesystem;

// Each test gets a new fixture object, and so a new user store and a new folder tree, while the
// environment belongs to the whole process and has to be reset by hand.
class SettingsTest : public ::testing::Test {
 protected:
  // Clears what the shell or an earlier test left behind, since a leftover QLUSER would win over
  // the stored values that some tests read back.
  void SetUp() override {
    for (const char* name : {"QLCONFIG", "QLPORT", "QLUSER", "QLPASSWD", "WF_TEST_SETTING"}) {
      SetEnvironment(name, nullptr);
    }
  }
  void TearDown() override { SetEnvironment("QLCONFIG", nullptr); }
  // Building a std::string from a null pointer is undefined, so an unset variable comes back as
  // "(null)", which also keeps it apart from one set to empty text.
  std::string Get(Settings& settings, const char* name) {
    const char* value = settings.Get(name);
    return value ? value : "(null)";
  }

  ScratchUserStore store_;
  TempDir tree_;
};

TEST_F(SettingsTest, TheSettingsFileFoundUpwardWinsOverTheEnvironment) {
  fs::create_directories(tree_.File("a/b/c"));
  // The search starts in a/b/c, which has no such file, and stops at a/, so QLUSER=outer one level
  // further up is not used. The line without an equals sign is passed over and the line after it
  // still counts.
  std::ofstream(tree_.File("a/.qlconfig")) << "QLPORT=\nQLUSER=file-user\nnot a setting\n"
                                           << "WF_TEST_SETTING=x=1=2\n";
  std::ofstream(tree_.File(".qlconfig")) << "QLUSER=outer\n";
  SetEnvironment("QLPORT", "envhost:1666");
  SetEnvironment("QLUSER", "env-user");
  Settings settings;
  EXPECT_EQ(Get(settings, "QLUSER"), "env-user");  // read before the file
  settings.LoadConfig(TextBuffer(tree_.File("a/b/c")));
  EXPECT_EQ(Get(settings, "QLUSER"), "env-user");  // no QLCONFIG, no file
  SetEnvironment("QLCONFIG", ".qlconfig");
  Settings configured;
  // This read makes the object keep the environment's answer, so the checks below also show that
  // LoadConfig replaces an answer already given.
  EXPECT_EQ(Get(configured, "QLUSER"), "env-user");
  configured.LoadConfig(TextBuffer(tree_.File("a/b/c")));
  EXPECT_EQ(Get(configured, "QLUSER"), "file-user");
  // Names are matched without regard to case.
  EXPECT_EQ(Get(configured, "qluser"), "file-user");
  EXPECT_EQ(configured.SourceOf("QLUSER"), SettingSource::kConfigFile);
  // The file's empty "QLPORT=" hides envhost:1666 from the environment: the variable counts as
  // unset instead of falling through to the next source.
  EXPECT_EQ(Get(configured, "QLPORT"), "(null)");
  // The first equals sign splits name from value, and later ones belong to the value.
  EXPECT_EQ(Get(configured, "WF_TEST_SETTING"), "x=1=2");
}

// A Settings object keeps the value from its first lookup, so a change in the environment goes
// unseen by it, while SetInMemory replaces the kept value.
TEST_F(SettingsTest, TheFirstAnswerIsKept) {
  SetEnvironment("QLPORT", "first:1");
  Settings settings;
  EXPECT_EQ(Get(settings, "QLPORT"), "first:1");
  SetEnvironment("QLPORT", "second:2");
  EXPECT_EQ(Get(settings, "QLPORT"), "first:1");
  EXPECT_EQ(settings.SourceOf("QLPORT"), SettingSource::kEnvironment);
  settings.SetInMemory("QLPORT", "third:3");
  EXPECT_EQ(Get(settings, "QLPORT"), "third:3");
}

TEST_F(SettingsTest, StoredValuesAreFoundByLaterStoresAndCanBeRemoved) {
  Settings settings;
  ErrorReport report;
  settings.Set("QLUSER", "stored-user", report);
  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
  // A second object has nothing kept in memory, so its answer must come from the user store.
  Settings later;
  EXPECT_EQ(Get(later, "QLUSER"), "stored-user");
  EXPECT_EQ(later.SourceOf("QLUSER"), SettingSource::kUserKey);

  SetEnvironment("QLUSER", "env-user");
  // The environment ranks above the user store, so Set warns that the new value will not be seen,
  // and the next Get indeed returns env-user.
  settings.Set("QLUSER", "hidden", report);
  EXPECT_EQ(Formatted(report),
            "Warning: environment variable hides registry definition of "
            "QLUSER.\n");
  EXPECT_EQ(Get(settings, "QLUSER"), "env-user");
  // With the variable still in the environment, the next Set could warn again and the lookup at
  // the end would find env-user.
  SetEnvironment("QLUSER", nullptr);
  report.Clear();
  // Setting empty text removes the stored entry, so the source becomes kUnset and not kUserKey
  // with an empty value.
  settings.Set("QLUSER", TextRef("", 0), report);
  EXPECT_TRUE(report.IsEmpty());
  Settings after;
  EXPECT_EQ(Get(after, "QLUSER"), "(null)");
  EXPECT_EQ(after.SourceOf("QLUSER"), SettingSource::kUnset);
}

TEST_F(SettingsTest, ThePasswordIsStoredSealedAndReadBackClear) {
  Settings settings;
  ErrorReport report;
  settings.Set("QLPASSWD", "s3cret phrase", report);
  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
  // Looks through the raw bytes of the store, since Get would return the clear text in either
  // case.
  EXPECT_EQ(store_.Contents().find("s3cret"), std::string::npos);
  Settings later;
  EXPECT_EQ(Get(later, "QLPASSWD"), "s3cret phrase");

  // A password a user stored by hand in the clear is read as it is.
  platform::RegistrySet(platform::RegistryRoot::kCurrentUser, "software\\quillon\\environment",
                        "QLPASSWD", "typed");
  // A new object is needed here, because the earlier one keeps the answer it has already given.
  Settings plain;
  EXPECT_EQ(Get(plain, "QLPASSWD"), "typed");
}

TEST_F(SettingsTest, TheListingShowsEachSourceAndNeverThePassword) {
  // The listing shows variables that have a value, so any of these set in the shell running the
  // test would add lines to the expected text.
  for (const char* name :
       {"QLCLIENT", "QLDEBUG", "QLDIFF", "QLEDITOR", "QLHOST", "QLJOURNAL", "QLLOG", "QLMERGE",
        "QLPAGER", "QLROOT", "QLFTPPORT", "QLFTPLOG", "QLFTPSYSLOG", "QLFTPPREFIX", "QLFTPCHANGE",
        "QLFTPTEMPLATE", "QLFTPDEBUG"}) {
    SetEnvironment(name, nullptr);
  }
  ErrorReport report;
  // Stored through a separate object, so that the one listed below finds QLEDITOR in the user
  // store and marks it "(set)".
  Settings().Set("QLEDITOR", "ed", report);
  ASSERT_TRUE(report.IsEmpty()) << Formatted(report);
  std::ofstream(tree_.File(".qlconfig")) << "QLPORT=cfg:1\n";
  SetEnvironment("QLCONFIG", ".qlconfig");
  SetEnvironment("QLUSER", "env-user");
  SetEnvironment("QLPASSWD", "pw secret");
  Settings settings;
  settings.LoadConfig(TextBuffer(tree_.Path()));
  settings.SetInMemory("QLHOST", "only-here");  // set for this store only: not listed
  ::testing::internal::CaptureStdout();
  settings.ListAll();
  // Values from the environment carry no mark. The nine characters of "pw secret" show as eight
  // asterisks, so the length is not given away either.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "QLCONFIG=.qlconfig\n"
            "QLEDITOR=ed (set)\n"
            "QLPORT=cfg:1 (config)\n"
            "QLPASSWD=********\n"
            "QLUSER=env-user\n");
}

TEST_F(SettingsTest, TheSettingsFileIsWrittenWithThePasswordSealed) {
  SetEnvironment("QLUSER", "env-user");
  SetEnvironment("QLPASSWD", "pw secret");
  SetEnvironment("QLHOST", nullptr);
  // The null pointer ends the list of names, which also sets the order of the lines in the file.
  const char* names[] = {"QLUSER", "QLPASSWD", "QLHOST", nullptr};
  ErrorReport report;
  Settings().SaveToConfig(TextBuffer(tree_.Path()), names, report);
  EXPECT_EQ(Formatted(report), "Can't save in config if QLCONFIG not set.\n");

  SetEnvironment("QLCONFIG", ".qlsaved");
  report.Clear();
  Settings().SaveToConfig(TextBuffer(tree_.Path()), names, report);
  ASSERT_TRUE(report.IsEmpty()) << Formatted(report);
  std::string saved = ReadFile(tree_.File(".qlsaved"));
  std::erase(saved, '\r');  // text files carry the local line ends
  EXPECT_TRUE(saved.starts_with("QLUSER=env-user\nQLPASSWD=")) << saved;
  // QLHOST has no value but still gets a line, with nothing after the equals sign.
  EXPECT_TRUE(saved.ends_with("\nQLHOST=\n")) << saved;
  EXPECT_EQ(saved.find("pw secret"), std::string::npos);

  // With the password gone from the environment, the value read back must have come from the file
  // and been unsealed.
  SetEnvironment("QLPASSWD", nullptr);
  Settings later;
  later.LoadConfig(TextBuffer(tree_.Path()));
  EXPECT_EQ(Get(later, "QLPASSWD"), "pw secret");
}

TEST_F(SettingsTest, SavingAllStoresTheCurrentValues) {
  SetEnvironment("QLCLIENT", nullptr);
  SetEnvironment("QLUSER", "env-user");
  Settings settings;
  // One value comes from the environment and one exists in memory alone; SaveAll has to store
  // both.
  settings.SetInMemory("QLCLIENT", "mine");
  const char* names[] = {"QLUSER", "QLCLIENT", nullptr};
  ErrorReport report;
  settings.SaveAll(names, report);  // the warning about QLUSER does not stop the saving
  EXPECT_EQ(Formatted(report),
            "Warning: environment variable hides registry definition of QLUSER.\n");
  // Uncovers the stored copy, which the environment would otherwise hide.
  SetEnvironment("QLUSER", nullptr);
  Settings later;
  EXPECT_EQ(Get(later, "QLUSER"), "env-user");
  EXPECT_EQ(Get(later, "QLCLIENT"), "mine");
  EXPECT_EQ(later.SourceOf("QLCLIENT"), SettingSource::kUserKey);
}

}  // namespace
}  // namespace depot::testing_support
