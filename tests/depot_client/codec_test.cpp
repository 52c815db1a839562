/*
 * Checks the gzip stream and the AppleSingle/AppleDouble parser and builder, both on bytes in
 * memory and through file objects on disk. Sample, Deflated and Stream make the input; Stream
 * builds its bytes by hand, so that parser and builder are measured against something other than
 * each other. The in-memory tests pass an ErrorReport of their own, while the file tests use the
 * fixture's report_. Tests of damage compare the exact report text; tests of good data expect an
 * empty report.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "depot_client/support/apple_stream.h"
#include "depot_client/support/gzip_stream.h"
#include "tests/depot_client/file_fixture.h"
#include "tests/depot_client/tool_check.h"

namespace depot {
namespace {

using testing_support::FileTest;
using testing_support::Formatted;
using testing_support::Slurp;
using testing_support::Spit;
using testing_support::ToolCheck;

// The seed is fixed, so a size gives the same text on each run. Digits and repeated words compress
// well, while about one line in five is followed by a random byte that may be any value, zero
// included. The last line is cut to reach the size exactly; 0 gives an empty string.
std::string Sample(std::size_t size) {
  std::mt19937 random(7);
  std::string text;
  while (text.size() < size) {
    text += std::string("line ") + std::to_string(random() % 1000) + " of sample text\n";
    if (random() % 5 == 0) text += static_cast<char>(random() % 256);
  }
  text.resize(size);
  return text;
}

TEST_F(FileTest, GzipFilesRoundTripWithTheFixedHeader) {
  for (std::size_t size : {0u, 1u, 4096u, 100000u}) {
    const std::string contents = Sample(size);
    auto file = Make(FileType::kGzip, "g");
    WriteAll(*file, contents);
    const std::string stored = Slurp(Path("g"));
    // The smallest gzip file holds a 10-byte header and an 8-byte trailer of CRC and length; the
    // check also keeps the substr below meaningful for size 0.
    ASSERT_GE(stored.size(), 18u);
    EXPECT_EQ(stored.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10));
    EXPECT_EQ(ReadAll(*file), contents) << size;
    EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);
  }
}

// The system's gzip reads what we write and we read what it writes, names and all. Where gzip
// runs around the test instead, we read what it made in host/ (each NAME.gz beside NAME) and
// leave ours of the same contents in ours/ for it to read.
TEST_F(FileTest, GzipAgreesWithTheGzipTool) {
  const ToolCheck check = testing_support::CheckWith("gzip", "gzip");
  ASSERT_TRUE(check.Possible()) << testing_support::kNoTool;
  if (!check.here) {
    auto gzip_file = [](const std::filesystem::path& path) {
      auto file = FileObject::Create(FileType::kGzip);
      file->SetPath(path.string());
      return file;
    };
    int read = 0;
    std::error_code error;
    std::filesystem::create_directories(check.folder + "/ours", error);
    // With the error_code form a missing folder gives an empty loop instead of an exception, and
    // the count of files read then fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(check.folder + "/host", error)) {
      if (entry.path().extension() != ".gz") continue;
      const std::string name = entry.path().stem().string();
      const std::string contents = Slurp(check.folder + "/host/" + name);
      const std::string theirs = ReadAll(*gzip_file(entry.path()));
      // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the whole
      // contents.
      EXPECT_TRUE(theirs == contents)
          << name << ": " << theirs.size() << " bytes read for " << contents.size();
      WriteAll(*gzip_file(check.folder + "/ours/" + name + ".gz"), contents);
      EXPECT_TRUE(report_.IsEmpty()) << name << ": " << Formatted(report_);
      report_.Clear();
      ++read;
    }
    EXPECT_GT(read, 0) << "no files from gzip in " << check.folder << "/host";
    return;
  }
  const std::string contents = Sample(50000);
  auto ours = Make(FileType::kGzip, "ours.gz");
  WriteAll(*ours, contents);
  ASSERT_EQ(std::system(
                (std::string("gzip -dc ") + Path("ours.gz") + std::string(" > ") + Path("ours.out"))
                    .c_str()),
            0);
  EXPECT_EQ(Slurp(Path("ours.out")), contents);

  Spit(Path("theirs"), contents);
  ASSERT_EQ(std::system((std::string("gzip -k -9 ") + Path("theirs")).c_str()),
            0);  // stores the name
  auto theirs = Make(FileType::kGzip, "theirs.gz");
  EXPECT_EQ(ReadAll(*theirs), contents);
  EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);
}

class GzipBytes {
 public:
  explicit GzipBytes(std::string compressed) : compressed_(std::move(compressed)) {}
  std::string Inflate(ErrorReport& report) {
    std::size_t at = 0;
    GzipStream stream(nullptr, [&](char* buffer, int size, ErrorReport&) {
      // Hands out no more than is left, and 0 at the end, which is how a stream cut short shows
      // itself to the reader.
      const int n = static_cast<int>(std::min<std::size_t>(size, compressed_.size() - at));
      std::memcpy(buffer, compressed_.data() + at, static_cast<std::size_t>(n));
      at += static_cast<std::size_t>(n);
      return n;
    });
    std::string out;
    char block[1000];
    for (int n; (n = stream.Read(block, sizeof block, report)) > 0;) out.append(block, n);
    return out;
  }

 private:
  std::string compressed_;
};

std::string Deflated(const std::string& contents) {
  std::string out;
  GzipStream stream([&](const char* bytes, int count, ErrorReport&) { out.append(bytes, count); },
                    nullptr);
  ErrorReport report;
  stream.Write(contents.data(), static_cast<int>(contents.size()), report);
  // The write of no bytes ends the stream; the trailer can come only then, since it covers all the
  // contents.
  stream.Write(nullptr, 0, report);
  return out;
}

TEST(GzipStreamTest, HeaderFieldsAreSkippedAtAnyLength) {
  const std::string contents = "the contents\n";
  const std::string plain = Deflated(contents);
  // Drops the plain 10-byte header and keeps the compressed data and trailer, to go behind the
  // longer header built here.
  const std::string body = plain.substr(10);
  std::string extra(5000, 'e');
  std::string header("\x1f\x8b\x08", 3);
  header += static_cast<char>(4 | 8 | 16 | 2);  // extra, name, comment, header CRC
  header += std::string(6, '\0');
  // The length goes low byte first: 5000 is 0x1388, so 0x88 and then 0x13.
  header += static_cast<char>(extra.size() & 0xff);
  header += static_cast<char>(extra.size() >> 8);
  header += extra;
  // The counts take in the closing zero: 8 characters and 1 here, 9 and 1 for the comment.
  header += std::string("name.txt\0", 9);
  header += std::string("a comment\0", 10);
  // Two arbitrary bytes, so the test passes only if the header CRC is skipped, not checked.
  header += "cc";
  ErrorReport report;
  EXPECT_EQ(GzipBytes(header + body).Inflate(report), contents);
  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
}

TEST(GzipStreamTest, DamageAndShortStreamsAreReported) {
  const std::string contents(20000, 'z');
  const std::string good = Deflated(contents);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  std::string bad_crc = good;
  // The trailer's 8 bytes are the CRC and then the length, so this flips a bit in the CRC's first
  // byte and the next case one in the length's last byte.
  bad_crc[bad_crc.size() - 8] ^= 1;
  std::string bad_length = good;
  bad_length[bad_length.size() - 1] ^= 1;
  // Cuts are placed by count: 6 bytes stop inside the 10-byte header, 3 off the end leave 5 of the
  // trailer's 8, and 14 hold the header and a name without its closing zero.
  const Case cases[] = {
      {"wrong magic", std::string("\x1f\x8c\x08") + good.substr(3), "Gzip magic header wrong!\n"},
      {"short header", good.substr(0, 6), "Gzip magic header wrong!\n"},
      {"cut in the data", good.substr(0, good.size() / 2), "Inflate failed!\n"},
      {"cut in the trailer", good.substr(0, good.size() - 3), "Inflate failed!\n"},
      {"damaged CRC", bad_crc, "Inflate failed!\n"},
      {"damaged length", bad_length, "Inflate failed!\n"},
      {"cut in the name", std::string("\x1f\x8b\x08\x08\0\0\0\0\0\x03name", 14),
       "Inflate failed!\n"},
  };
  for (const auto& c : cases) {
    ErrorReport report;
    GzipBytes(c.bytes).Inflate(report);
    EXPECT_EQ(Formatted(report), c.message) << c.what;
  }
}

// Collects what a parser hands over, entry by entry.
class Recorder : public AppleEntryHandler {
 public:
  // Refuses id 99 so that a test can send an entry nobody takes.
  bool Accepts(int id) override { return id != 99; }
  void Begin(int id, ErrorReport&) override { log += std::string("<") + std::to_string(id) + ">"; }
  void WriteEntry(const char* bytes, int count, ErrorReport&) override { log.append(bytes, count); }
  void End(ErrorReport&) override { log += "</>"; }
  std::string log;
};

// Builds a stream by hand: a 26-byte header of magic, version, 16 filler bytes and the entry
// count, then 12 bytes per entry for id, offset and length, then the data in the same order.
std::string Stream(std::uint32_t magic, std::vector<std::pair<int, std::string>> entries,
                   std::uint32_t version = 0x00020000) {
  auto be = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  std::string out = be(magic) + be(version) + std::string(16, '\0');
  out += static_cast<char>(entries.size() >> 8);
  out += static_cast<char>(entries.size() & 0xff);
  // Entries of 8, 0 and 4 bytes start at 26 + 36 = 62, then 70 and 70 again, as the empty one
  // takes no room.
  std::uint32_t offset = 26 + 12 * static_cast<std::uint32_t>(entries.size());
  for (const auto& [id, data] : entries) {
    out += be(static_cast<std::uint32_t>(id)) + be(offset) +
           be(static_cast<std::uint32_t>(data.size()));
    offset += static_cast<std::uint32_t>(data.size());
  }
  for (const auto& entry : entries) out += entry.second;
  return out;
}

std::string Parse(const std::string& stream, std::size_t piece, ErrorReport& report) {
  Recorder recorder;
  AppleStreamParser parser;
  parser.AddHandler(&recorder);
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    parser.Feed(stream.data() + at, static_cast<int>(std::min(piece, stream.size() - at)), report);
  }
  parser.Finish(report);
  return recorder.log;
}

TEST(AppleStreamTest, ParsesEntriesFedInAnyPieces) {
  const std::string stream = Stream(0x00051607, {{2, "resource"}, {9, ""}, {3, "name"}});
  // 1 splits all fields, 27 ends one byte into the first descriptor, and 1000 feeds the whole 74
  // bytes at once.
  for (std::size_t piece : {1u, 5u, 27u, 1000u}) {
    ErrorReport report;
    EXPECT_EQ(Parse(stream, piece, report), "<2>resource</><9></><3>name</>") << piece;
    EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
  }
}

TEST(AppleStreamTest, BadAndUnfinishedStreamsAreReported) {
  const std::string good = Stream(0x00051600, {{1, "data"}, {2, "fork"}});
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"old version", Stream(0x00051600, {{1, "x"}}, 0x00010000),
       "Bad AppleSingle/Double header.\n"},
      {"wrong magic", Stream(0x00051601, {{1, "x"}}), "Bad AppleSingle/Double header.\n"},
      {"ends in the header", good.substr(0, 10), "Premature end of AppleSingle/Double data.\n"},
      {"ends in the descriptors", good.substr(0, 30),
       "Premature end of AppleSingle/Double data.\n"},
      {"ends in an entry", good.substr(0, good.size() - 2),
       "Premature end of AppleSingle/Double data.\n"},
      {"bytes after the last entry", good + "xx", "AppleSingle/Double corrupted.\n"},
      {"nobody takes an entry", Stream(0x00051600, {{99, "x"}}),
       "Missing AppleSingle/Double handler.\n"},
  };
  for (const auto& c : cases) {
    ErrorReport report;
    Parse(c.bytes, 7, report);
    EXPECT_EQ(Formatted(report), c.message) << c.what;
  }
  // Changes the count in a stream that has no descriptors. Since the report is a bad header and
  // not an early end, the count of 1001 itself (0x03e9) must be refused.
  std::string too_many = Stream(0x00051600, {});
  too_many[24] = static_cast<char>(1001 >> 8);
  too_many[25] = static_cast<char>(1001 & 0xff);
  ErrorReport report;
  Parse(too_many, 100, report);
  EXPECT_EQ(Formatted(report), "Bad AppleSingle/Double header.\n");
}

std::string Built(AppleStreamBuilder& builder, ErrorReport& report) {
  std::string out;
  char block[777];
  for (int n; (n = builder.Read(block, sizeof block, report)) > 0;) out.append(block, n);
  return out;
}

TEST(AppleStreamTest, BuilderDeliversDoubleOrSingleAndSpillsLargeData) {
  ErrorReport report;
  // No entry with id 1, the data fork, so the result is expected with the AppleDouble magic; the
  // next builder has one and gets the AppleSingle magic.
  AppleStreamBuilder resource_only;
  resource_only.Begin(2, report);
  resource_only.WriteEntry("fork", 4, report);
  resource_only.End(report);
  EXPECT_EQ(Built(resource_only, report), Stream(0x00051607, {{2, "fork"}}));

  const std::string big = Sample(250000);
  AppleStreamBuilder with_data;
  with_data.Begin(2, report);
  with_data.WriteEntry("fork", 4, report);
  with_data.End(report);
  with_data.Begin(1, report);
  for (std::size_t at = 0; at < big.size(); at += 3000) {
    with_data.WriteEntry(big.data() + at,
                         static_cast<int>(std::min<std::size_t>(3000, big.size() - at)), report);
  }
  with_data.End(report);
  EXPECT_TRUE(with_data.HasDataFork());
  EXPECT_EQ(Built(with_data, report), Stream(0x00051600, {{2, "fork"}, {1, big}}));
  EXPECT_TRUE(report.IsEmpty()) << Formatted(report);
}

TEST_F(FileTest, ApplePairSplitsAndJoinsTheStream) {
  const std::string stream = Stream(0x00051600, {{1, "the data"}, {2, "the resource"}});
  auto pair = Make(FileType::kAppleSingle, "doc");
  pair->SetWritableFlag(true);
  WriteAll(*pair, stream);
  EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);
  EXPECT_EQ(Slurp(Path("doc")), "the data");
  // The rest of the stream goes to a second file named with a leading %, as a stream without a
  // data fork.
  EXPECT_EQ(Slurp(Path("%doc")), Stream(0x00051607, {{2, "the resource"}}));
  // Read back, the header's entries come first and the data file is added as the data fork.
  EXPECT_EQ(ReadAll(*pair), Stream(0x00051600, {{2, "the resource"}, {1, "the data"}}));
  EXPECT_TRUE(pair->Stat() & FileStat::kWritable);

  // A data file without a header file reads as a stream of its data fork alone.
  Spit(Path("plain"), "only data");
  auto plain = Make(FileType::kAppleDouble, "plain");
  EXPECT_EQ(ReadAll(*plain), Stream(0x00051600, {{1, "only data"}}));

  pair->Remove(&report_);
  EXPECT_FALSE(std::filesystem::exists(Path("doc")));
  EXPECT_FALSE(std::filesystem::exists(Path("%doc")));
  EXPECT_TRUE(report_.IsEmpty()) << Formatted(report_);

  auto broken = Make(FileType::kAppleSingle, "broken");
  // 20 bytes end inside the 26-byte header, so there is no entry to write before the error.
  WriteAll(*broken, stream.substr(0, 20));
  EXPECT_EQ(Formatted(report_), "Premature end of AppleSingle/Double data.\n");
}

}  // namespace
}  // namespace depot
