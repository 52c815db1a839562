// The requests that show output, ask the user, acknowledge and prove the password.
#include <sstream>

#include "depot_client/client/client_connection.h"
#include "depot_client/support/md5.h"
#include "session_fixture.h"

namespace depot::testing_support {
namespace {

using depot_server::WireMessage;

// Answers prompts and input from a script instead of the console.
class ScriptedUi : public RecordingUi {
 public:
  std::string answer;
  bool fail = false;
  // Holds the flag of the latest prompt, so a later prompt overwrites it.
  bool last_no_echo = false;

  // Fills in the answer even when it is going to fail. A test can then see that a partial answer
  // is not sent on. Failure is told twice, by -1 and by the report.
  int InputData(TextBuffer& data, ErrorReport& report) override {
    data.Set(answer);
    if (!fail) return data.Length();
    report.AddSeverityMessage(kSeverityFailed, "read: stdin: broken pipe");
    return -1;
  }
  void Prompt(TextRef message, TextBuffer& reply, bool no_echo, ErrorReport& report) override {
    lines.push_back("prompt:" + std::string(message.View()));
    last_no_echo = no_echo;
    // As with the input above, the reply is set before the error is reported.
    reply.Set(answer);
    if (fail) report.AddMessage(msg::client::kEofReadingTerminal);
  }
  void ErrorPause(TextRef text, ErrorReport&) override {
    lines.push_back("pause:" + std::string(text.View()));
  }
};

// Sends one request for each way of showing output and compares the lines in order, which also
// proves that none is lost or moved.
TEST_F(SessionTest, OutputRequestsReachTheInterface) {
  Serve({Requests({
      Request({{"data", "top"}, {"func", "client-OutputInfo"}}),
      Request({{"level", "2"}, {"data", "nested"}, {"func", "client-OutputData"}}),
      Request({{"data", std::string("a\0b", 3)}, {"func", "client-OutputText"}}),
      Request({{"data", "\x01\x02"}, {"func", "client-OutputBinary"}}),
      Request({{"depotFile", "//a"}, {"otherOpen", "1"}, {"func", "client-FstatInfo"}}),
      Request({{"func", "client-FstatInfo"}}),
      Request({{"data", "careful"}, {"warning", ""}, {"func", "client-OutputError"}}),
      Request({{"data", depot_server::EncodeReport({{0x21110a01, "%1 - no such file(s).", {"x"}}})},
               {"func", "client-HandleError"}}),
  })});
  ScriptedUi ui;
  EXPECT_EQ(RunOne(ui), 0);  // a warning is shown but not counted
  // The lengths matter where a NUL is inside: "text:" and the three bytes sent make 8. The fields
  // of a file's status come at level 1, "otherOpen" at level 2, and an empty line at level 0 ends
  // each status, so the request without fields gives that line alone. The encoded report arrives
  // as a format, and its %1 becomes "x".
  EXPECT_EQ(ui.lines, (std::vector<std::string>{"0:top", "2:nested", std::string("text:a\0b", 8),
                                                "binary:\x01\x02", "1:depotFile //a",
                                                "2:otherOpen 1", "0:", "0:", "error:careful",
                                                "error:x - no such file(s).\n"}));
}

// The counterpart of the request marked "warning" above: without that variable the same function
// makes the result 1.
TEST_F(SessionTest, AnErrorTextWithoutWarningCounts) {
  Serve({Requests({Request({{"data", "it broke"}, {"func", "client-OutputError"}})})});
  ScriptedUi ui;
  EXPECT_EQ(RunOne(ui), 1);
}

TEST_F(SessionTest, PromptsAndInputAreConfirmed) {
  // The percent sign in the first question must reach the user as it is and not be taken for a
  // format. The password question asks for no echo and for a digest instead of the text. The pause
  // expects no reply, so four requests lead to three.
  Serve({Requests({
      Request({{"data", "100% sure? "}, {"confirm", "dm-Yes"}, {"func", "client-Prompt"}}),
      Request({{"data", "Password: "},
               {"noecho", ""},
               {"digest", ""},
               {"confirm", "dm-Pw"},
               {"func", "client-Prompt"}}),
      Request({{"confirm", "dm-Input"}, {"handle", "h"}, {"func", "client-InputData"}}),
      Request({{"data", "stop"}, {"func", "client-ErrorPause"}}),
  })});
  ScriptedUi ui;
  ui.answer = "yes";
  EXPECT_EQ(RunOne(ui), 0);
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{"prompt:100% sure? ", "prompt:Password: ", "pause:stop"}));
  EXPECT_TRUE(ui.last_no_echo);
  TextBuffer digest;
  Md5::HexOf("yes", digest);
  // Each reply starts with the new "data", followed by the request's other variables in their
  // order and the confirming function as "func". The question's own text is not sent back.
  EXPECT_EQ(
      Replies(Server()),
      (std::vector<Vars>{
          {{"data", "yes"}, {"confirm", "dm-Yes"}, {"func", "dm-Yes"}},
          {{"data", std::string(digest.View())},
           {"noecho", ""},
           {"digest", ""},
           {"confirm", "dm-Pw"},
           {"func", "dm-Pw"}},
          {{"data", "yes"}, {"confirm", "dm-Input"}, {"handle", "h"}, {"func", "dm-Input"}}}));
}

// The answer is left empty here. MD5 of an empty text would still be 32 hex digits, so the empty
// value proves that hashing was skipped although "digest" was asked for.
TEST_F(SessionTest, AnEmptyAnswerIsSentUnhashed) {
  Serve({Requests({Request({{"data", "Password: "},
                            {"digest", ""},
                            {"confirm", "dm-Pw"},
                            {"func", "client-Prompt"}})})});
  ScriptedUi ui;
  EXPECT_EQ(RunOne(ui), 0);
  ASSERT_EQ(Replies(Server()).size(), 1u);
  EXPECT_EQ(Replies(Server())[0][0], (std::pair<std::string, std::string>{"data", ""}));
}

TEST_F(SessionTest, FailedQuestionsEndTheCommandWithoutAnAnswer) {
  struct Case {
    WireMessage request;
    const char* shown;
  };
  // The first two cases fail in the interface. The third lacks "data", so there is no question to
  // show, and its message also names the operation that failed.
  const std::vector<Case> cases = {
      {Request({{"data", "Name: "}, {"confirm", "dm-Name"}, {"func", "client-Prompt"}}),
       "error:Fatal client error; disconnecting.\nEOF reading terminal.\n"},
      {Request({{"confirm", "dm-Input"}, {"func", "client-InputData"}}),
       "error:Fatal client error; disconnecting.\nread: stdin: broken pipe\n"},
      {Request({{"confirm", "dm-Said"}, {"func", "client-Prompt"}}),
       "error:Fatal client error; disconnecting.\nOperation 'client-Prompt' "
       "failed.\nRequired parameter 'data' not set!\n"},
  };
  std::vector<depot_server::ScriptedServer::Script> scripts;
  for (const Case& c : cases) {
    // Each script goes on with a line of output. If the client carried on after the failure,
    // "later" would be the last line shown and the comparison with the error would fail.
    scripts.push_back(
        Requests({c.request, Request({{"data", "later"}, {"func", "client-OutputInfo"}})}));
  }
  Serve(std::move(scripts));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ScriptedUi ui;
    ui.answer = "partial";
    ui.fail = true;
    EXPECT_EQ(RunOne(ui), 1);
    EXPECT_EQ(ui.lines.back(), cases[i].shown);
  }
  // "partial" was already in the buffer when the question failed, so an empty list shows that it
  // was dropped and that no confirming function was called.
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(Replies(Server(i)).empty()) << i;
}

// The two scripts stand on either side of the limit. A server at level 5 gets client, directory,
// host, system and user in front of the request's variables; one at level 6 gets the request's
// variables alone. An acknowledgement without a handle is confirmed.
TEST_F(SessionTest, OlderServersGetTheIdentityInEveryReply) {
  Serve(
      {Requests({Request({{"confirm", "dm-Ok"}, {"decline", "dm-No"}, {"func", "client-Ack"}})}, 5),
       Requests({Request({{"confirm", "dm-Ok"}, {"func", "client-Ack"}})}, 6)});
  ScriptedUi old_ui, new_ui;
  EXPECT_EQ(RunOne(old_ui), 0);
  EXPECT_EQ(RunOne(new_ui), 0);
  EXPECT_EQ(Replies(Server(0)), (std::vector<Vars>{{{"client", kClient},
                                                    {"cwd", kCwd},
                                                    {"host", kHost},
                                                    {"os", kOs},
                                                    {"user", kUser},
                                                    {"confirm", "dm-Ok"},
                                                    {"decline", "dm-No"},
                                                    {"func", "dm-Ok"}}}));
  EXPECT_EQ(Replies(Server(1)), (std::vector<Vars>{{{"confirm", "dm-Ok"}, {"func", "dm-Ok"}}}));
}

TEST_F(SessionTest, ANewPasswordIsKeptSealedAndUsedForTheNextChallenge) {
  const std::string secret = "new horse battery";
  // The first connection sets the password and is challenged at once, so the new one must work
  // before any reconnect. The tokens differ, so repeating the first response would fail on the
  // second connection.
  Serve(
      {Requests({Request({{"data", secret}, {"func", "client-SetPassword"}}),
                 Request({{"token", "AB"}, {"confirm", "dm-Login"}, {"func", "client-Crypto"}})}),
       Requests({Request({{"token", "CD"}, {"confirm", "dm-Login"}, {"func", "client-Crypto"}})})});
  ScriptedUi first, second;
  EXPECT_EQ(RunOne(first), 0);
  EXPECT_EQ(RunOne(second), 0);  // a new connection reads the stored setting

  // Works out the response independently of the client's request code: the hex MD5 of the password
  // is appended to the token, and the hex MD5 of that is the answer.
  auto expected = [&](const std::string& token) {
    TextBuffer key, response;
    Md5::HexOf(TextBuffer(secret), key);
    Md5::HexOf(TextBuffer(token + std::string(key.View())), response);
    return std::string(response.View());
  };
  EXPECT_EQ(Replies(Server(0)).back()[0].second, expected("AB"));
  EXPECT_EQ(Replies(Server(1)).back()[0].second, expected("CD"));

  // Something must have been stored, or the search for the plain password would pass on an empty
  // store and prove nothing.
  const std::string stored = user_store_.Contents();
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(stored.find(secret), std::string::npos);
}

}  // namespace
}  // namespace depot::testing_support
