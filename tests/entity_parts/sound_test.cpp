// Sentences, materials and the sounds made through them, as the host hears them.
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "entity/base_entity.h"
#include "entity/materials.h"
#include "entity/sentences.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "support/host_fixture.h"

namespace {

using host::RandomMode;

// The file every test of the module-wide table reads (the table loads once per process).
constexpr const char* kSentences =
    "// grunts\n"
    "HG_ALERT0 alert zero\n"
    "HG_ALERT1 alert one\n"
    "PLAIN a sentence without digits\n"
    "HG_ALERT2 alert two\n"
    "   SC_HELLO0 hello\n";

// The last three entries serve the bullet test; the lower-case letter of the crate line has to
// work like a capital.
constexpr const char* kMaterials =
    "// materials\n"
    "M metalwall01longname\n"
    "w crate\n"
    "P lab1_w\n"
    "G grate\n";

class SoundTest : public wf_test::HostFixture {
 protected:
  // The files must be written before the tables are loaded. The records are cleared last, so that
  // a test counts only the sounds and messages it causes itself.
  void LoadTables() {
    WriteGameFile("sound/sentences.txt", kSentences);
    WriteGameFile("sound/materials.txt", kMaterials);
    LoadSentences();
    LoadMaterials();
    for (const char* sound :
         {"common/null.wav", "fvox/bell.wav", "debris/glass1.wav", "debris/wood1.wav",
          "player/pl_grate1.wav", "player/pl_step1.wav", "buttons/spark6.wav"}) {
      g_engine.PrecacheSound(sound);
    }
    ClearRecords();
  }
  CBaseEntity* Speaker() {
    return CBaseEntity::Instance(&Spawn("info_player_start", {{"origin", "1 2 3"}}));
  }
  // Gives a test a table of its own, independent of the module-wide one, so it can read any text
  // it likes.
  std::unique_ptr<CSentenceTable> Parse(const std::string& text) {
    auto table = std::make_unique<CSentenceTable>();
    table->Parse(text);
    return table;
  }
};

TEST_F(SoundTest, SentenceNamesAreNumberedInFileOrderAndGroupedByTheirStem) {
  auto table = Parse(
      "HG_ALERT12 first\n"
      "HG_ALERT3 second\n"
      "PLAIN not grouped\n"
      "HG_ALERT4 the group goes on\n"
      "HG_IDLE1 a new group\n"
      "/HG_COMMENT1 ignored\n"
      "1ABC0 ignored\n"
      "NOBLANK\n"
      "\t SPACED1 leading blanks\n");
  // The lines that begin with a slash or a digit and the one without a blank take no number. PLAIN
  // does take one, 2, although it joins no group.
  ASSERT_EQ(table->SentenceCount(), 6);
  EXPECT_STREQ(table->SentenceName(0), "HG_ALERT12");
  EXPECT_STREQ(table->SentenceName(2), "PLAIN");
  EXPECT_STREQ(table->SentenceName(5), "SPACED1");
  ASSERT_EQ(table->GroupCount(), 3);
  EXPECT_STREQ(table->Group(0).name, "HG_ALERT");
  // Sentences 0, 1 and 3: the ungrouped PLAIN between them does not end the group.
  EXPECT_EQ(table->Group(0).count, 3);
  EXPECT_EQ(table->GroupIndex("HG_IDLE"), 1);
  EXPECT_EQ(table->GroupIndex("hg_idle"), -1);  // group names compare exactly
  EXPECT_EQ(table->GroupIndex("SPACED"), 2);

  char sample[kSentenceSampleSize];
  // The sample receives the sentence's number in place of its name.
  EXPECT_EQ(table->Index("!hg_alert4", sample), 3);  // sentence names ignore case
  EXPECT_STREQ(sample, "!3");
  EXPECT_EQ(table->Index("!NOBLANK", sample), -1);
}

TEST_F(SoundTest, OverlongNamesAndLinesAreCutWithoutOverrun) {
  std::string long_line(600, 'A');
  auto table = Parse("ABCDEFGHIJKLMNOPQRS1 too long\n" + long_line + " text\n");
  EXPECT_TRUE(ConsoleHas("Sentence ABCDEFGHIJKLMNOPQRS1 longer than 15 letters\n", 3));
  // The long line is read as 510 bytes without a blank, then a 90-letter name with its text.
  ASSERT_EQ(table->SentenceCount(), 2);
  EXPECT_STREQ(table->SentenceName(0), "ABCDEFGHIJKLMNO");
  EXPECT_STREQ(table->SentenceName(1), "AAAAAAAAAAAAAAA");
  // The digit of the first name is cut off with its tail, and a name that no longer ends in a
  // digit founds no group.
  EXPECT_EQ(table->GroupCount(), 0);
}

TEST_F(SoundTest, TableLimitsStopTheReadingWithAMessage) {
  std::string sentences;
  // The X after the number keeps the names from ending in a digit, so no groups arise and only the
  // sentence limit is met.
  for (int i = 0; i < kMaxSentences + 1; ++i) sentences += "S" + std::to_string(i) + "X x\n";
  auto full = Parse(sentences);
  EXPECT_EQ(full->SentenceCount(), kMaxSentences);
  EXPECT_TRUE(ConsoleHas("Too many sentences in sentences.txt!\n", 4));
  EXPECT_STREQ(full->SentenceName(kMaxSentences - 1), "S1535X");

  std::string groups;
  for (int i = 0; i < kMaxSentenceGroups + 1; ++i) {
    // Letter and number make each stem unique: i = 27 gives "GB1X1" with the stem "GB1X". Without
    // the X the number would be stripped along with the final digit, and the stems would coincide.
    groups += "G" + std::string(1, char('A' + i % 26)) + std::to_string(i / 26) + "X1 x\n";
  }
  auto grouped = Parse(groups);
  EXPECT_EQ(grouped->GroupCount(), kMaxSentenceGroups);
  EXPECT_TRUE(ConsoleHas("Too many sentence groups in sentences.txt!\n", 4));
  // Stopping at a limit still counts as loaded, and what was read before it stays usable.
  EXPECT_TRUE(grouped->Loaded());
}

TEST_F(SoundTest, RandomPicksPlayEveryMemberBeforeAnyRepeats) {
  auto table = Parse("TRIO0 a\nTRIO1 b\nTRIO2 c\n");
  char sample[kSentenceSampleSize];
  std::set<int> first_round;
  // Three picks from three members must all differ. The result is the member's place in the group,
  // while the sample receives its name, not its number.
  for (int i = 0; i < 3; ++i) first_round.insert(table->PickRandom(0, sample));
  EXPECT_EQ(first_round, (std::set<int>{0, 1, 2}));
  int fourth = table->PickRandom(0, sample);  // reshuffled
  EXPECT_GE(fourth, 0);
  EXPECT_LE(fourth, 2);
  EXPECT_EQ(std::string(sample), "!TRIO" + std::to_string(fourth));
}

TEST_F(SoundTest, LargeGroupsPickAmongTheirFirst32AndLaterGroupsAreFound) {
  std::string text;
  // 256 members are one more than a byte can count, so a narrower count would show up here as 0.
  for (int i = 0; i < 256; ++i) text += "BIG" + std::to_string(i) + " x\n";
  text += "AFTER1 x\n";
  auto table = Parse(text);
  ASSERT_EQ(table->GroupCount(), 2);
  EXPECT_EQ(table->Group(0).count, 256);
  EXPECT_EQ(table->GroupIndex("AFTER"), 1);
  char sample[kSentenceSampleSize];
  std::set<int> picked;
  for (int i = 0; i < kGroupPickSize; ++i) picked.insert(table->PickRandom(0, sample));
  EXPECT_EQ(picked.size(), std::size_t(kGroupPickSize));
  // 32 different picks with 31 as the highest can only be members 0 to 31; the other 224 are never
  // picked.
  EXPECT_EQ(*picked.rbegin(), kGroupPickSize - 1);
}

TEST_F(SoundTest, SentenceSamplesPlayAsTheirNumbers) {
  LoadTables();
  CBaseEntity* speaker = Speaker();
  EmitEntitySound(speaker, CHAN_VOICE, "!hg_alert2", 1, ATTN_NORM, 0, 100);
  EmitEntitySound(speaker, CHAN_BODY, "common/null.wav", 0.5f, ATTN_NORM, 0, 90);
  // An unknown sentence makes no sound, only a console message, which is why two sounds are
  // counted for three calls.
  EmitEntitySound(speaker, CHAN_VOICE, "!NOSUCH", 1, ATTN_NORM, 0, 100);
  ASSERT_EQ(Sounds().size(), 2u);
  // PLAIN holds number 2 in the file, so HG_ALERT2 is sentence 3 and SC_HELLO0 is 4.
  EXPECT_EQ(Sounds()[0].sample, "!3");
  EXPECT_EQ(Sounds()[0].channel, CHAN_VOICE);
  EXPECT_EQ(Sounds()[1].sample, "common/null.wav");
  EXPECT_EQ(Sounds()[1].pitch, 90);
  EXPECT_TRUE(ConsoleHas("Unable to find !NOSUCH in sentences.txt\n", 2));

  UTIL_PlayPositionalSound(speaker->Slot(), {5, 6, 7}, "!SC_HELLO0", 0.7f, ATTN_NORM, 0, 100);
  UTIL_PlayPositionalSound(speaker->Slot(), {5, 6, 7}, "!NOSUCH", 0.7f, ATTN_NORM, 0, 100);
  ASSERT_EQ(Sounds().size(), 3u);
  EXPECT_TRUE(Sounds()[2].ambient);
  EXPECT_EQ(Sounds()[2].sample, "!4");
  EXPECT_EQ(Sounds()[2].position, (Vec3{5, 6, 7}));
}

// A saved game or a map can make a sound's numbers anything: the engine still hears a volume of
// 0 to 1, an attenuation of 0 or more and a pitch of 0 to 255, the sound played all the same.
TEST_F(SoundTest, TheEngineHearsOnlyLevelsInItsRanges) {
  LoadTables();
  CBaseEntity* speaker = Speaker();
  // Comparisons such as nan < 0 and nan > 1 are both false, so a limit built on them alone would
  // let NaN through; it has to come out as 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float volume, attenuation;
    int pitch;
    float heard_volume, heard_attenuation;
    int heard_pitch;
  };
  const Case cases[] = {
      {0.5f, ATTN_NORM, 90, 0.5f, ATTN_NORM, 90},
      {2, ATTN_NORM, 263, 1, ATTN_NORM, 255},
      {-1, -1, -5, 0, 0, 0},
      {nan, nan, 100, 0, 0, 100},
  };
  // Each case takes both ways to the engine, from an entity and at a position, and the same limits
  // must hold on either.
  for (const Case& c : cases) {
    ClearRecords();
    EmitEntitySound(speaker, CHAN_BODY, "common/null.wav", c.volume, c.attenuation, 0, c.pitch);
    UTIL_PlayPositionalSound(speaker->Slot(), {5, 6, 7}, "common/null.wav", c.volume, c.attenuation,
                             0, c.pitch);
    ASSERT_EQ(Sounds().size(), 2u) << c.pitch;
    for (const host::SoundRecord& sound : Sounds()) {
      EXPECT_EQ(sound.volume, c.heard_volume) << c.pitch;
      EXPECT_EQ(sound.attenuation, c.heard_attenuation) << c.pitch;
      EXPECT_EQ(sound.pitch, c.heard_pitch);
    }
  }
}

TEST_F(SoundTest, GroupSentencesPlayOnTheVoiceChannel) {
  LoadTables();
  CBaseEntity* speaker = Speaker();
  int picked = PlayRandomGroupSentence(speaker, "HG_ALERT", 1, ATTN_NORM, 0, 100);
  // Must stop the test on failure, because the result indexes the array below.
  ASSERT_GE(picked, 0);
  ASSERT_EQ(Sounds().size(), 1u);
  // Members 0, 1 and 2 of the group are sentences 0, 1 and 3 of the file.
  const char* numbers[] = {"!0", "!1", "!3"};
  EXPECT_EQ(Sounds()[0].sample, numbers[picked]);
  EXPECT_EQ(Sounds()[0].channel, CHAN_VOICE);

  // The failed calls give -1 and play nothing: the count of 3 further down is the random sentence
  // and the two sequential ones.
  EXPECT_EQ(PlayRandomGroupSentence(speaker, "NOSUCH", 1, ATTN_NORM, 0, 100), -1);
  EXPECT_TRUE(ConsoleHas("No such sentence group NOSUCH\n", 1));
  EXPECT_EQ(PlayGroupSentenceByIndex(speaker, 99, 1, ATTN_NORM, 0, 100), -1);

  // A position past the end plays the last member and reports the group as used up.
  EXPECT_EQ(PlaySequentialGroupSentence(speaker, "HG_ALERT", 1, ATTN_NORM, 0, 100, 0, false), 1);
  // Position 7 is brought back to the last member, 2, and the next position is 3, the group's
  // size. Even with true as the last argument it does not return to 0.
  EXPECT_EQ(PlaySequentialGroupSentence(speaker, "HG_ALERT", 1, ATTN_NORM, 0, 100, 7, true), 3);
  EXPECT_EQ(PlaySequentialGroupSentence(speaker, "NOSUCH", 1, ATTN_NORM, 0, 100, 0, false), -1);
  ASSERT_EQ(Sounds().size(), 3u);
  EXPECT_EQ(Sounds()[1].sample, "!0");
  EXPECT_EQ(Sounds()[2].sample, "!3");
}

TEST_F(SoundTest, SuitSpeaksAtItsVolumeAndFallsSilentAtTheThreshold) {
  LoadTables();
  CBaseEntity* speaker = Speaker();
  // The threshold itself is already silent, for single sounds and sentences alike.
  SetCvar("suitvolume", "0.05");
  EmitSuitSound(speaker, "fvox/bell.wav");
  PlaySuitGroupSentence(speaker, "HG_ALERT");
  EXPECT_TRUE(Sounds().empty());

  SetCvar("suitvolume", "0.25");
  // The 0 to 1 draw decides whether the pitch varies and the 0 to 6 draw by how much: with both at
  // their highest it is 104, and with the first at 0 it stays 100.
  Random().SetIntRule(0, 1, RandomMode::kHighest);
  Random().SetIntRule(0, 6, RandomMode::kHighest);
  EmitSuitSound(speaker, "fvox/bell.wav");
  ASSERT_EQ(Sounds().size(), 1u);
  // A single suit sound goes to the static channel, a suit sentence to the voice channel.
  EXPECT_EQ(Sounds()[0].channel, CHAN_STATIC);
  EXPECT_FLOAT_EQ(Sounds()[0].volume, 0.25f);
  EXPECT_EQ(Sounds()[0].pitch, 104);
  Random().SetIntRule(0, 1, RandomMode::kLowest);
  PlaySuitGroupSentence(speaker, "HG_ALERT");
  ASSERT_EQ(Sounds().size(), 2u);
  EXPECT_EQ(Sounds()[1].channel, CHAN_VOICE);
  EXPECT_EQ(Sounds()[1].pitch, 100);
}

TEST_F(SoundTest, MaterialFilesKeepTwelveLettersAndSkipWhatIsNotAnEntry) {
  CMaterialTable table;
  // "T ", 508 letters and no end of the name fill the first 510 bytes, so T is dropped. The
  // remaining 92 letters read as the letter X and a name cut to twelve.
  std::string long_line = "T " + std::string(600, 'x') + "\n";
  table.Parse(
      "M metalwall01longname\n"
      "// comment\n"
      "  d dirtfloor\n"
      "7 digit\n"
      "V\n" +
      long_line + "G lastline");
  // The long line's first 510 bytes end without white space after the name; its rest is a line
  // of its own that begins with a letter.
  ASSERT_EQ(table.Count(), 3);
  EXPECT_STREQ(table.Entry(0).name, "metalwall01l");
  EXPECT_EQ(table.Entry(1).letter, 'D');
  EXPECT_EQ(table.Entry(2).letter, 'X');
  EXPECT_STREQ(table.Entry(2).name, "xxxxxxxxxxxx");
  // The lookup ignores case and compares twelve letters, so names that differ only after
  // "metalwall01l" are the same material.
  EXPECT_EQ(table.TextureTypeOf("METALWALL01LONGER"), 'M');
  EXPECT_EQ(table.TextureTypeOf("dirtfloor"), 'D');
  // A mere beginning of an entry does not match, and an unlisted texture counts as 'C'.
  EXPECT_EQ(table.TextureTypeOf("dirt"), 'C');
  EXPECT_EQ(table.TextureTypeOf("lastline"), 'C');  // no newline after the last name

  CMaterialTable full;
  std::string many;
  // The five entries past the limit are dropped and the table stays full.
  for (int i = 0; i < kMaxMaterials + 5; ++i) many += "W crate" + std::to_string(i) + "\n";
  full.Parse(many);
  EXPECT_EQ(full.Count(), kMaxMaterials);
}

TEST_F(SoundTest, BulletsSoundTheMaterialUnderTheTrace) {
  LoadTables();
  // Fixes the draws at their lowest, so that the sample and the pitch of 96 are known and the
  // panel does not spark.
  Random().SetDefaultMode(RandomMode::kLowest);
  const char* texture = "";
  // The variable is captured by reference, so assigning it later changes what the next trace
  // reports.
  Host().scripted_texture = [&](EntitySlot*, Vec3, Vec3) { return texture; };
  TraceResult trace;
  trace.fraction = 0.5f;
  trace.end_pos = {10, 20, 30};
  trace.hit_entity = Host().SlotAt(0);

  struct Case {
    const char* texture;
    const char* sample;
    float volume;
    float returned;
  };
  // The marks "+0" and "{" are skipped before the lookup. A lone "-" is shorter than a two-letter
  // mark and must not be read past its end; it sounds like an unlisted texture.
  for (Case c : {Case{"+0lab1_w", "debris/glass1.wav", 0.8f, 0.2f},
                 Case{"{grate", "player/pl_grate1.wav", 0.9f, 0.5f},
                 Case{"-", "player/pl_step1.wav", 0.9f, 0.6f},
                 Case{"unlisted", "player/pl_step1.wav", 0.9f, 0.6f}}) {
    ClearRecords();
    texture = c.texture;
    // The returned volume is separate from the one played: glass plays at 0.8 and returns 0.2.
    EXPECT_FLOAT_EQ(PlayTextureHitSound(trace, {0, 0, 0}, {10, 20, 30}, 1), c.returned)
        << c.texture;
    ASSERT_EQ(Sounds().size(), 1u) << c.texture;
    EXPECT_EQ(Sounds()[0].sample, c.sample);
    EXPECT_FLOAT_EQ(Sounds()[0].volume, c.volume);
    EXPECT_EQ(Sounds()[0].pitch, 96);
    EXPECT_EQ(Sounds()[0].position, trace.end_pos);
  }

  // A computer panel sparks when the draw says so.
  ClearRecords();
  texture = "lab1_w";
  Random().SetIntRule(0, 1, RandomMode::kHighest);
  PlayTextureHitSound(trace, {0, 0, 0}, {10, 20, 30}, 1);
  ASSERT_EQ(Sounds().size(), 2u);
  // The spark comes before the material's own sound, and one message is sent with it.
  EXPECT_EQ(Sounds()[0].sample, "buttons/spark6.wav");
  EXPECT_EQ(MessagesOfType(23).size(), 1u);

  // A breakable of wood is quieter.
  ClearRecords();
  EntityVars& crate = Create("info_player_start");
  // The breakable is recognized by its classname alone; the entity was created as something else.
  crate.classname = Host().AllocString("func_breakable");
  trace.hit_entity = crate.containing_slot;
  texture = "crate";
  EXPECT_FLOAT_EQ(PlayTextureHitSound(trace, {0, 0, 0}, {10, 20, 30}, 1), 0.1f);
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_FLOAT_EQ(Sounds()[0].volume, 0.6f);
  EXPECT_EQ(Sounds()[0].sample, "debris/wood1.wav");
}

}  // namespace
