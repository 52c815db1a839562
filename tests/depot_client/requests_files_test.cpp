// The requests that receive, replace, remove, examine, send and edit local files.
#include <filesystem>
#include <fstream>
#include <set>

#include "depot_client/files/file_object.h"
#include "depot_client/support/md5.h"
#include "session_fixture.h"

namespace depot::testing_support {
namespace {

namespace fs = std::filesystem;
using depot_server::WireMessage;
using namespace std::string_literals;

// Creates the parent directories first, because an ofstream does not make them and would fail
// without a word. Binary mode keeps line ends as given on Windows too. The temporary stream closes
// at the end of its statement, so the contents are in the file when this returns.
void WriteFile(const std::string& path, const std::string& contents) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

// Looks at the owner's write bit alone. The path must exist: for a missing one the standard status
// carries perms::unknown, whose bits include owner_write, so the result would be true.
bool Writable(const std::string& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

class FileRequestTest : public SessionTest {
 protected:
  std::string Path(const std::string& name) { return work_.File(name); }
  // Runs one command whose answer is the requests; Disconnect's result.
  int Run(std::vector<WireMessage> requests, int server2 = 11) {
    // The script has to be served before RunOne connects. One script answers one connection, so a
    // test calls Run once and then reads Server() for what the client sent.
    Serve({Requests(std::move(requests), server2)});
    return RunOne(ui_);
  }
  // The extra variables go between the handle and "func", which stays last as in the other
  // builders here.
  WireMessage Open(const std::string& path, const std::string& handle, Vars extra = {}) {
    Vars vars = {{"path", path}, {"handle", handle}};
    vars.insert(vars.end(), extra.begin(), extra.end());
    vars.push_back({"func", "client-OpenFile"});
    return Request(vars);
  }
  static WireMessage Write(const std::string& handle, const std::string& data) {
    return Request({{"handle", handle}, {"data", data}, {"func", "client-WriteFile"}});
  }
  // Commit is told by the presence of the variable, not by its value, which is empty. A close
  // without it leaves the old file in place.
  static WireMessage Close(const std::string& handle, bool commit) {
    Vars vars = {{"handle", handle}};
    if (commit) vars.push_back({"commit", ""});
    vars.push_back({"func", "client-CloseFile"});
    return Request(vars);
  }
  // Names a function for either outcome, so the last variable of the client's reply shows whether
  // the work on the handle succeeded (dm-Ok) or failed (dm-No).
  static WireMessage Ack(const std::string& handle) {
    return Request(
        {{"handle", handle}, {"confirm", "dm-Ok"}, {"decline", "dm-No"}, {"func", "client-Ack"}});
  }

  TempDir work_;
  RecordingUi ui_;
};

TEST_F(FileRequestTest, ReceivesANewFileWithItsDirectoriesAndPermissions) {
  std::string path = Path("new/deep/readme.txt");
  // The text arrives in two writes and must be joined in order, with the carriage return kept as
  // sent. Neither "new" nor "new/deep" exists beforehand, so opening has to make both.
  EXPECT_EQ(Run({Open(path, "h1", {{"type", "1"}, {"perms", "rw"}}), Write("h1", "hello\r\n"),
                 Write("h1", "world"), Close("h1", true), Ack("h1")}),
            0);
  EXPECT_EQ(ReadFile(path), "hello\r\nworld");
  EXPECT_TRUE(Writable(path));
  // The listing names directories as well as files, so a temporary file left beside the target
  // would show up here.
  EXPECT_EQ(Listing(work_.Path()),
            (std::set<std::string>{"new", "new/deep", "new/deep/readme.txt"}));
  EXPECT_EQ(Replies(Server()).back().back().second, "dm-Ok");
}

// Two files are open at once and their writes alternate, so data sent to the wrong handle would
// show in the contents. They differ only in how they are closed: "a" without commit, "b" with it.
TEST_F(FileRequestTest, ReplacesAnExistingFileOnlyOnCommit) {
  std::string kept = Path("kept.txt"), replaced = Path("replaced.txt");
  WriteFile(kept, "old kept");
  WriteFile(replaced, "old replaced");
  EXPECT_EQ(Run({Open(kept, "a", {{"type", "1"}}), Open(replaced, "b", {{"type", "1"}}),
                 Write("a", "new kept"), Write("b", "new replaced"), Close("a", false),
                 Close("b", true)}),
            0);
  EXPECT_EQ(ReadFile(kept), "old kept");
  EXPECT_EQ(ReadFile(replaced), "new replaced");
  // No "perms" was sent, and the new file ends up read-only although the one it replaced had been
  // made by a plain ofstream.
  EXPECT_FALSE(Writable(replaced));
  EXPECT_EQ(Listing(work_.Path()), (std::set<std::string>{"kept.txt", "replaced.txt"}));
}

// The open is refused, yet the server's script still sends the write, the close and the
// acknowledgement. The write and close for the refused handle add no errors of their own: one line
// is shown, the result is 1, and the acknowledgement turns into dm-No.
TEST_F(FileRequestTest, RefusesToClobberAWritableFileBeforeMakingAnything) {
  std::string path = Path("mine.txt");
  WriteFile(path, "my edits");
  EXPECT_EQ(
      Run({Open(path, "h", {{"noclobber", ""}}), Write("h", "theirs"), Close("h", true), Ack("h")}),
      1);
  EXPECT_EQ(ReadFile(path), "my edits");
  EXPECT_EQ(Listing(work_.Path()), std::set<std::string>{"mine.txt"});
  EXPECT_EQ(ui_.lines,
            std::vector<std::string>{"error:Can't clobber writable file " + path + "\n"});
  EXPECT_EQ(Replies(Server()).back().back().second, "dm-No");
}

// Three files fit in the handle table and the fourth open fails. A file handle used by a merge
// request gets the same message as an unknown name, so a handle is found by its name and its kind
// together.
TEST_F(FileRequestTest, HandlesOfTheWrongKindOrBeyondTheTableAreErrors) {
  EXPECT_EQ(Run({Open(Path("1"), "f1"), Open(Path("2"), "f2"), Open(Path("3"), "f3"),
                 Open(Path("4"), "f4"),
                 Request({{"handle", "f1"}, {"data", "x"}, {"func", "client-WriteMerge"}}),
                 Request({{"handle", "f2"}, {"func", "client-CloseMerge"}}), Write("nope", "x"),
                 Request({{"handle", "f1"}, {"func", "client-WriteFile"}}),
                 Request({{"data", "still going"}, {"func", "client-OutputInfo"}})}),
            1);
  // Five errors are shown but the result of the run is 1, so it is not a count of errors. The
  // information line at the end shows that none of them stopped the command.
  EXPECT_EQ(ui_.lines, (std::vector<std::string>{
                           "error:f4: too many handles!\n", "error:f1: no such handle!\n",
                           "error:f2: no such handle!\n", "error:nope: no such handle!\n",
                           "error:Required parameter 'data' not set!\n", "0:still going"}));
}

// The script is written by hand instead of with Requests, because it has to stop after the writes,
// with both handles still open and nothing closed or committed.
TEST_F(FileRequestTest, ABrokenConnectionLeavesNoHalfWrittenFile) {
  std::string existing = Path("existing.txt"), fresh = Path("fresh.txt");
  WriteFile(existing, "intact");
  Serve({[&](depot_server::ServerStream& s) {
    WireMessage command;
    // The command is read before anything is sent, so the hang-up comes while the client is
    // carrying out the command and not while it connects.
    depot_server::ReadCommand(s, command);
    depot_server::SendProtocol(s, {});
    for (const auto& r :
         {Open(existing, "a"), Open(fresh, "b"), Write("a", "half"), Write("b", "half")}) {
      s.Send(r);
    }
    s.Flush();  // and hang up in the middle of the command
  }});
  {
    // The inner scope destroys the client before the last check, so the existing file must survive
    // the destructor too.
    ClientFacade client;
    ErrorReport report;
    client.Connect(report);
    client.RunCommand("sync", &ui_);
    EXPECT_TRUE(client.IsDropped());
    // Checked before Disconnect and before the client is destroyed: the partly written copies of
    // both files must already be gone when RunCommand returns.
    EXPECT_EQ(Listing(work_.Path()), std::set<std::string>{"existing.txt"});
    EXPECT_EQ(client.Disconnect(report), 1);
    EXPECT_EQ(Formatted(report), "Connection with partner closed unexpectedly.\n");
  }
  EXPECT_EQ(ReadFile(existing), "intact");
}

TEST_F(FileRequestTest, DeletesFilesAndEmptyParentsAndChangesPermissions) {
  std::string gone = Path("a/b/gone.txt"), mine = Path("mine.txt"), ro = Path("ro.txt");
  WriteFile(gone, "x");
  WriteFile(mine, "y");
  WriteFile(ro, "z");
  // The three requests cover separate rules. "rmdir" takes away "a/b" and then "a", both empty by
  // then. "noclobber" refuses to delete the writable mine.txt, which makes the result 1, and
  // handle "d" carries that failure to the acknowledgement. The last one makes ro.txt read-only.
  EXPECT_EQ(
      Run({Request({{"path", gone}, {"rmdir", ""}, {"func", "client-DeleteFile"}}),
           Request(
               {{"path", mine}, {"noclobber", ""}, {"handle", "d"}, {"func", "client-DeleteFile"}}),
           Ack("d"), Request({{"path", ro}, {"perms", "ro"}, {"func", "client-ChmodFile"}})}),
      1);
  EXPECT_EQ(Listing(work_.Path()), (std::set<std::string>{"mine.txt", "ro.txt"}));
  EXPECT_FALSE(Writable(ro));
  EXPECT_EQ(Replies(Server()).back().back().second, "dm-No");
}

TEST_F(FileRequestTest, ChecksFilesByDigestAndByKind) {
  std::string text = Path("notes.txt"), dir = Path("folder");
  WriteFile(text, "some words\n");
  fs::create_directory(dir);
  TextBuffer digest;
  Md5::HexOf("some words\n", digest);
  // Builds a check with the path and the confirming function fixed, so that each case below states
  // just the variables that matter to it.
  auto check = [](const std::string& path, Vars extra) {
    Vars vars = {{"path", path}, {"confirm", "dm-Checked"}};
    vars.insert(vars.end(), extra.begin(), extra.end());
    vars.push_back({"func", "client-CheckFile"});
    return Request(vars);
  };
  // In order: a matching digest gives "same", a wrong one "exists", an absent path "missing".
  // Without a type the client reports "text" by itself, and "forceType" replaces what is reported.
  // The directory gets no reply at all, so six checks lead to five answers.
  EXPECT_EQ(Run({check(text, {{"type", "text"}, {"digest", std::string(digest.View())}}),
                 check(text, {{"type", "text"}, {"digest", "00"}}),
                 check(Path("absent"), {{"type", "text"}}), check(text, {}),
                 check(text, {{"forceType", "ktext"}}), check(dir, {})}),
            1);
  std::vector<std::pair<std::string, std::string>> answers;
  // The client puts the type and the status first in its reply, ahead of the variables it returns
  // from the request, so both are taken by position.
  for (const auto& reply : Replies(Server())) answers.push_back({reply[0].second, reply[1].second});
  EXPECT_EQ(answers, (std::vector<std::pair<std::string, std::string>>{{"text", "same"},
                                                                       {"text", "exists"},
                                                                       {"text", "missing"},
                                                                       {"text", "exists"},
                                                                       {"ktext", "exists"}}));
  // The level shown here is a NUL character. It is built with the count constructor because a
  // string made from a literal starting with "\0" would end before its first character.
  EXPECT_EQ(ui_.lines, std::vector<std::string>{std::string(1, '\0') + ":" + dir +
                                                " - directory file can't be added."});
}

TEST_F(FileRequestTest, SendsAFileInBlocksAndEndsWithTheEmptyValue) {
  std::string path = Path("big.bin");
  // 5000 bytes do not fit in one block of 4096, so the file needs two writes: 4096 bytes and then
  // the remaining 904.
  std::string contents(5000, 'b');
  WriteFile(path, contents);
  auto send = [](const std::string& p) {
    return Request({{"path", p},
                    {"type", "binary"},
                    {"handle", "s"},
                    {"open", "dm-Open"},
                    {"write", "dm-Write"},
                    {"confirm", "dm-Done"},
                    {"decline", "dm-Failed"},
                    {"func", "client-SendFile"}});
  };
  EXPECT_EQ(Run({send(path), send(Path("missing.bin"))}), 1);
  ASSERT_EQ(ui_.lines.size(), 1u);
  // A search backwards from position 0 can match just at the start, which makes this a prefix
  // test. The reason that follows the path comes from the system and differs between platforms.
  EXPECT_EQ(ui_.lines[0].rfind("error:open for read: " + Path("missing.bin") + ": ", 0), 0u);
  const auto& frames = Server().Frames();
  std::vector<std::string> functions;
  for (const auto& f : frames) functions.push_back(f.message.Func());
  // Both sends begin with dm-Open, even the one whose file is missing. That one then goes straight
  // to dm-Failed without a write.
  EXPECT_EQ(functions,
            (std::vector<std::string>{"protocol", "user-test", "dm-Open", "dm-Write", "dm-Write",
                                      "dm-Done", "dm-Open", "dm-Failed", "release2"}));
  EXPECT_EQ(frames[2].message.vars.front().first, "time");
  // The frame starts with the name, a NUL, the length in four bytes with the lowest first (00 10
  // 00 00 is 4096), and then the data. The s suffix keeps the NULs inside the literal.
  EXPECT_EQ(frames[3].body.substr(0, 10), "data\0\x00\x10\0\0"s + "b");
  EXPECT_EQ(frames[3].message.Get("data")->size(), 4096u);
  EXPECT_EQ(frames[4].message.Get("data")->size(), 904u);
  EXPECT_EQ(frames[4].message.Get("handle"), "s");
  // The closing message carries "data" with length zero: four letters, the NUL after the name,
  // four zero length bytes and one more zero byte make ten. The failed send below has no "data" at
  // all.
  EXPECT_EQ(frames[5].body.substr(0, 10), "data\0\0\0\0\0\0"s);
  EXPECT_FALSE(frames[7].message.Has("data"));
}

// The entries are made with "b" first, so a listing in order of creation would fail. Files and
// directories share one sequence, and the variable's name tells them apart.
TEST_F(FileRequestTest, ListsADirectorySortedByBytes) {
  WriteFile(Path("b"), "");
  WriteFile(Path("A"), "");
  fs::create_directory(Path("c"));
  EXPECT_EQ(
      Run({Request({{"dir", work_.Path()}, {"confirm", "dm-Dir"}, {"func", "client-ScanDir"}})}),
      0);
  ASSERT_EQ(Replies(Server()).size(), 1u);
  Vars reply = Replies(Server())[0];
  // Only the first three variables are compared, since those of the request follow them in the
  // reply.
  EXPECT_EQ(Vars(reply.begin(), reply.begin() + 3),
            (Vars{{"file", "A"}, {"file", "b"}, {"dir", "c"}}));
}

// Records the two files a difference is shown for.
class DiffUi : public RecordingUi {
 public:
  // Reads both files during the call, because the received copy no longer exists once the command
  // is over.
  void DiffFiles(FileObject& a, FileObject& b, bool page, TextRef flags, ErrorReport&) override {
    lines.push_back("diff:" + ReadFile(std::string(a.Path().View())) + "|" +
                    ReadFile(std::string(b.Path().View())) + "|" + std::to_string(page) + "|" +
                    std::string(flags.View()));
  }
};

TEST_F(FileRequestTest, ShowsTheDifferencesOfAReceivedCopy) {
  std::string local = Path("local.txt");
  WriteFile(local, "a\nb\n");
  Serve({Requests({Request({{"path", local},
                            {"handle", "d"},
                            {"type", "1"},
                            {"diffFlags", "c"},
                            {"func", "client-OpenDiff"}}),
                   Request({{"handle", "d"}, {"data", "a\nB\n"}, {"func", "client-WriteDiff"}}),
                   Request({{"handle", "d"}, {"func", "client-CloseDiff"}})})});
  DiffUi ui;
  EXPECT_EQ(RunOne(ui), 0);
  // The received copy comes first and the user's file second. The 0 is the page flag and "c" the
  // flags from the open request.
  EXPECT_EQ(ui.lines, std::vector<std::string>{"diff:a\nB\n|a\nb\n|0|c"});
  EXPECT_EQ(Listing(work_.Path()), std::set<std::string>{"local.txt"});
}

TEST_F(FileRequestTest, EditsDataThroughTheEditor) {
  // The probe stands in for the editor and adds a line to the file it is given, so the reply can
  // prove that the edited text was read back.
  SetEnvironment("QLEDITOR", WF_TOOL_PROBE " edit");
  EXPECT_EQ(Run({Request({{"data", "original\n"},
                          {"confirm", "dm-Edited"},
                          {"compare", ""},
                          {"func", "client-EditData"}})}),
            0);
  ASSERT_EQ(Replies(Server()).size(), 1u);
  // "compare" appears twice: first the client's result, "diff" because the text changed, then the
  // request's own empty variable, returned with the others. The request's "data" is not repeated;
  // the edited text takes its place.
  EXPECT_EQ(Replies(Server())[0], (Vars{{"compare", "diff"},
                                        {"data", "original\nedited\n"},
                                        {"confirm", "dm-Edited"},
                                        {"compare", ""},
                                        {"func", "dm-Edited"}}));
  EXPECT_EQ(Listing(work_.Path()), std::set<std::string>{});  // the scratch copy has gone
}

}  // namespace
}  // namespace depot::testing_support
