// Merges opened, fed and resolved by the server's requests.
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>

#include "session_fixture.h"

namespace depot::testing_support {
namespace {

namespace fs = std::filesystem;
using depot_server::WireMessage;

// Answers the merge's questions from a list.
class AnsweringUi : public RecordingUi {
 public:
  std::deque<std::string> answers;
  // Notes the question before looking for an answer, so a question that was not expected is still
  // recorded. With no answers left it reports the end of the terminal's input instead of replying.
  void Prompt(TextRef message, TextBuffer& reply, bool, ErrorReport& report) override {
    lines.push_back("prompt:" + std::string(message.View()));
    if (answers.empty()) {
      report.AddMessage(msg::client::kEofReadingTerminal);
      return;
    }
    // The answer is handed to the reply before it is popped, since popping destroys the string
    // that front() refers to.
    reply.Set(answers.front());
    answers.pop_front();
  }
};

// One client-WriteMerge request: the bits go out as a decimal number beside the text.
struct Section {
  int bits;
  const char* text;
};

class MergeRequestTest : public SessionTest {
 protected:
  // The base fixture is set up first. Each test then starts with the user's file holding "a\nb\n",
  // the text that the later comparisons take as unchanged.
  void SetUp() override {
    SessionTest::SetUp();
    yours_ = work_.File("level.map");
    std::ofstream(yours_, std::ios::binary) << "a\nb\n";
  }
  // The requests of one merge of the user's file: open, the sections, and a close with the
  // given extra variables.
  std::vector<WireMessage> MergeRequests(const char* open, std::vector<Section> sections,
                                         Vars close_extra) {
    std::vector<WireMessage> list = {Request({{"path", yours_},
                                              {"handle", "m"},
                                              {"type", "1"},
                                              {"theirName", "//depot/level.map#3"},
                                              {"func", open}})};
    for (const Section& s : sections) {
      list.push_back(Request({{"handle", "m"},
                              {"data", s.text},
                              {"bits", std::to_string(s.bits)},
                              {"func", "client-WriteMerge"}}));
    }
    // The close names one function for a resolved merge and one for a declined one. How the merge
    // is to be resolved ("mergeAuto") also travels here, in close_extra, and not with the open.
    Vars close = {{"handle", "m"}, {"mergeConfirm", "dm-Merged"}, {"mergeDecline", "dm-Skipped"}};
    close.insert(close.end(), close_extra.begin(), close_extra.end());
    close.push_back({"func", "client-CloseMerge"});
    list.push_back(Request(close));
    return list;
  }
  // The variables of the client's reply to the close.
  Vars CloseReply(std::size_t connection = 0) {
    for (const auto& f : Server(connection).Frames()) {
      std::string func = f.message.Func();
      if (func == "dm-Merged" || func == "dm-Skipped") return f.message.vars;
    }
    return {};
  }
  // Shows the first variable of the reply. A resolved merge starts with "mergeHow"; a declined one
  // starts with the request's own handle, hence "handle=m" in the table below. The empty case is
  // caught because front() needs an element.
  static std::string How(const Vars& reply) {
    return reply.empty() ? "none" : reply.front().first + "=" + reply.front().second;
  }

  TempDir work_;
  std::string yours_;
};

// Resolves to "a\nb2\n" when their side is taken.
const std::vector<Section> kTheirsChanged = {{15, "a\n"}, {10, "b2\n"}};
// The second line has three texts, a first one and two that differ from it and from each other, so
// "safe" cannot settle it.
const std::vector<Section> kConflict = {
    {15, "a\n"}, {17, "b\n"}, {26, "b-theirs\n"}, {28, "b-yours\n"}, {15, ""}};

TEST_F(MergeRequestTest, ResolvesAutomaticallyByMode) {
  struct Case {
    std::vector<Section> sections;
    const char* mode;
    int server2;
    const char* reply;
    const char* how;
    bool replaced;
  };
  // "safe" takes their change when there is no conflict and skips the merge when there is one.
  // "force" writes the file even with a conflict, and the word for it depends on the server: level
  // 11 is told "edit", level 10 "merged".
  const std::vector<Case> cases = {
      {kTheirsChanged, "safe", 11, "dm-Merged", "mergeHow=theirs", true},
      {kConflict, "safe", 11, "dm-Skipped", "handle=m", false},
      {kConflict, "force", 11, "dm-Merged", "mergeHow=edit", true},
      {kConflict, "force", 10, "dm-Merged", "mergeHow=merged", true},
  };
  std::vector<depot_server::ScriptedServer::Script> scripts;
  for (const Case& c : cases) {
    scripts.push_back(Requests(
        MergeRequests("client-OpenMerge3", c.sections, {{"mergeAuto", c.mode}}), c.server2));
  }
  // All four scripts are served at once and each RunOne uses up the next, so case i matches
  // connection i in both loops.
  Serve(std::move(scripts));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Puts the starting text back, because an earlier case may have replaced the file.
    std::ofstream(yours_, std::ios::binary) << "a\nb\n";
    RecordingUi ui;
    EXPECT_EQ(RunOne(ui), 0) << i;
    std::string after = ReadFile(yours_);
    EXPECT_EQ(after != "a\nb\n", cases[i].replaced) << i << ": " << after;
    EXPECT_EQ(Listing(work_.Path()), std::set<std::string>{"level.map"}) << i;
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Vars reply = CloseReply(i);
    ASSERT_FALSE(reply.empty()) << i;
    EXPECT_EQ(reply.back().second, cases[i].reply) << i;
    EXPECT_EQ(How(reply), cases[i].how) << i;
  }
}

// A forced merge leaves the conflict in the user's file, with markers around the texts and the
// name from "theirName" in the heading of their part. "mergePerms" makes the result writable so
// that the user can finish it.
TEST_F(MergeRequestTest, ForcedEditKeepsTheMarkersForTheUser) {
  Serve({Requests(MergeRequests("client-OpenMerge3", kConflict,
                                {{"mergeAuto", "force"}, {"mergePerms", "rw"}}))});
  RecordingUi ui;
  EXPECT_EQ(RunOne(ui), 0);
  std::string merged = ReadFile(yours_);
  EXPECT_NE(merged.find("==== THEIRS //depot/level.map#3\nb-theirs\n"), std::string::npos)
      << merged;
  EXPECT_NE(merged.find("<<<<\n"), std::string::npos) << merged;
  EXPECT_NE(fs::status(yours_).permissions() & fs::perms::owner_write, fs::perms::none);
}

// The same merge runs on two connections without "mergeAuto", so the client has to ask. The
// brackets hold the suggestion, "at", as only their side changed. "ay" keeps the user's text, and
// an empty answer takes the suggestion.
TEST_F(MergeRequestTest, AsksTheUserWhenTheServerDoesNotChoose) {
  Serve({Requests(MergeRequests("client-OpenMerge3", kTheirsChanged, {})),
         Requests(MergeRequests("client-OpenMerge3", kTheirsChanged, {}))});
  AnsweringUi keep;
  keep.answers = {"ay"};
  EXPECT_EQ(RunOne(keep), 0);
  EXPECT_EQ(ReadFile(yours_), "a\nb\n");
  EXPECT_EQ(keep.lines.front(),
            "prompt:Accept(a) Edit(e) Diff(d) Merge (m) Skip(s) Help(?) [at]: ");
  AnsweringUi accept;
  accept.answers = {""};  // the suggestion
  EXPECT_EQ(RunOne(accept), 0);
  EXPECT_EQ(ReadFile(yours_), "a\nb2\n");
  EXPECT_EQ(How(CloseReply(0)), "mergeHow=yours");
  EXPECT_EQ(How(CloseReply(1)), "mergeHow=theirs");
}

// With two texts and no base, "auto" can accept just the identical case. Different texts are
// declined without an error: both runs return 0 and the user's file stays as it was.
TEST_F(MergeRequestTest, MergesTwoWayAndDeclinesWhatItCannotResolve) {
  Serve({Requests(MergeRequests("client-OpenMerge2", {{0, "a\nb\n"}}, {{"mergeAuto", "auto"}})),
         Requests(MergeRequests("client-OpenMerge2", {{0, "other\n"}}, {{"mergeAuto", "auto"}}))});
  RecordingUi same, different;
  EXPECT_EQ(RunOne(same), 0);
  EXPECT_EQ(RunOne(different), 0);
  EXPECT_EQ(CloseReply(0).back().second, "dm-Merged");
  EXPECT_EQ(CloseReply(1).back().second, "dm-Skipped");
  EXPECT_EQ(ReadFile(yours_), "a\nb\n");
  EXPECT_EQ(Listing(work_.Path()), std::set<std::string>{"level.map"});
}

TEST_F(MergeRequestTest, AMergeHandleIsNoFileHandle) {
  std::vector<WireMessage> list =
      MergeRequests("client-OpenMerge3", kTheirsChanged, {{"mergeAuto", "safe"}});
  // Position 2 lies between the two sections (0 is the open, 1 the first section), so the wrong
  // request arrives while the merge is under way. It makes the result 1.
  list.insert(list.begin() + 2,
              Request({{"handle", "m"}, {"data", "x"}, {"func", "client-WriteFile"}}));
  Serve({Requests(list)});
  RecordingUi ui;
  EXPECT_EQ(RunOne(ui), 1);
  EXPECT_EQ(ui.lines.front(), "error:m: no such handle!\n");
  EXPECT_EQ(ReadFile(yours_), "a\nb2\n");  // the merge itself went on
}

}  // namespace
}  // namespace depot::testing_support
