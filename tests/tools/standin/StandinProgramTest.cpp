// vexgame-standin as ./run.sh runs it: its world outlasts the process, even
// one killed at once.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinTestSupport.h"
#include "tools/standin/ProgramRun.h"

namespace vxtest::buildpaths {
// The stand-in program of this build tree (tests/CMakeLists.txt, vx_build_paths).
extern const char* const kStandinProgram;
}  // namespace vxtest::buildpaths

namespace {

using boost::json::object;
using standintest::ask;
using standintest::Client;

namespace fs = std::filesystem;

// One run of this build tree's program, with VEXGAME_HOME set to `home`.
class Program : public standin::ProgramRun {
 public:
  Program(const fs::path& home, const std::vector<std::string>& arguments)
      : ProgramRun(vxtest::buildpaths::kStandinProgram, home, arguments) {}
};

// The help names the fishing, tower, reward-code and achievement actions
// among those served, and says of none of them that it is refused.
TEST(StandinProgramHelpTest, TheHelpTellsTheServedActionsAsServed) {
  // popen hands this line to a shell, and pclose then gives the wait status, which is 0 only for a
  // normal exit with code 0.
  const std::string command = std::string(vxtest::buildpaths::kStandinProgram) + " --help";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string help;
  char chunk[4096];
  // Reads until fread returns 0, at the end of the output, so that the program has written all of
  // its help before pclose waits for it.
  for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, out)) > 0;) help.append(chunk, n);
  ASSERT_EQ(pclose(out), 0);
  for (const char* action : {"fishEnter", "fishUp", "deepEnter", "deepFight", "deepBox", "deepAuto",
                             "rewardCode", "achiEnter", "achiReward"}) {
    // The quotes are part of the search, so an action counts only where its whole name stands
    // quoted, not inside a longer word.
    EXPECT_NE(help.find(std::string("\"") + action + "\""), std::string::npos) << action;
  }
  // Written as one line, whatever the help's line breaks.
  std::string flat;
  // A line break becomes a space and a space after a space is dropped, so "unknown\n  action"
  // turns into "unknown action" and a phrase is found wherever the help wraps.
  for (char c : help) {
    if (c == '\n') c = ' ';
    if (c == ' ' && !flat.empty() && flat.back() == ' ') continue;
    flat.push_back(c);
  }
  // The two refusals are looked for in the flat text as well, since a line break inside one would
  // otherwise hide it and let the check pass.
  EXPECT_EQ(flat.find("keeps no such state"), std::string::npos);
  EXPECT_EQ(flat.find("achievement actions of the reply applier are refused"), std::string::npos);
  EXPECT_NE(flat.find("any other action is refused with the code of an unknown action (8)"),
            std::string::npos);
}

// Each test gets a fixture, and so a home folder, of its own. Within one test all runs share that
// home, which is how a later run can find what an earlier one stored.
class StandinProgramTest : public ::testing::Test {
 protected:
  // Signs channel user "u" in and logs a new connection to the game port in.
  std::unique_ptr<Client> logIn(const Program& program) {
    // Two steps on two ports: the login port answers with a uid and a key, and the game port takes
    // these as "user" and "key" in "login1". A refused sign-in returns null, which callers must
    // check; a refused "login1" marks the test as failed but still returns the client.
    Client atLogin(program.port("login"));
    object sns = ask(atLogin, 1, object{{"f", "loginSNS"}, {"d", object{{"t", 8}, {"sid", "u"}, {"session", "s"}}}});
    EXPECT_EQ(sns["s"], 1);
    if (sns["s"] != 1) return nullptr;
    auto client = std::make_unique<Client>(program.port("game"));
    const object& d = sns["d"].as_object();
    EXPECT_EQ(ask(*client, 2, object{{"f", "login1"}, {"d", object{{"user", d.at("uid")}, {"key", d.at("key")}}}})["s"], 1);
    return client;
  }
  static boost::json::array players(Client& client) {
    // On a non-const object operator[] adds a null for a missing key, so a reply without a "d"
    // array gives an empty list instead of throwing.
    object reply = ask(client, 3, object{{"f", "players"}});
    return reply["d"].is_array() ? reply["d"].as_array() : boost::json::array{};
  }

  vxtest::TempDir folder_;
  // Refers into folder_, which must stay declared before it because members are initialised in
  // that order.
  const fs::path& home_ = folder_.path();
};

// Five runs follow one another on the same home. Each Program lives in a block of its own, so one
// is destroyed before the next starts.
TEST_F(StandinProgramTest, AKilledStandInKeepsWhatItConfirmed) {
  std::int64_t id = 0;
  {
    Program program(home_, {});
    ASSERT_TRUE(program.line("game")) << "the program did not start";
    EXPECT_EQ(program.line("data"), (home_ / "standin-world.sqlite3").string());
    auto client = logIn(program);
    ASSERT_TRUE(client);
    object made = ask(*client, 4, object{{"f", "new"}, {"d", object{{"name", "阿甲"}, {"rid", 2}}}});
    ASSERT_EQ(made["s"], 1);
    id = made["d"].at("id").as_int64();
    // Killed straight after the reply to "new", so the next run finds the character only if it was
    // stored without waiting for an orderly end.
    program.kill();
  }
  {
    Program program(home_, {});
    ASSERT_TRUE(program.line("game"));
    auto client = logIn(program);
    ASSERT_TRUE(client);
    boost::json::array list = players(*client);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("id"), id);
    EXPECT_EQ(list[0].at("name"), "阿甲");

    // A record's change lasts too.
    ASSERT_EQ(ask(*client, 5, object{{"f", "enter"}, {"d", object{{"id", id}}}})["s"], 1);
    ASSERT_TRUE(client->readFrame()) << "the init push";
    // This changes a character that an earlier run made, and the kill comes right after the reply
    // again; the third run reads the step back.
    ASSERT_EQ(ask(*client, 6, object{{"f", "cliAttrSet"}, {"d", object{{"key", "step"}, {"value", 4}}}})["s"], 1);
    program.kill();
  }
  {
    Program program(home_, {});
    auto client = logIn(program);
    ASSERT_TRUE(client);
    ASSERT_EQ(ask(*client, 5, object{{"f", "enter"}, {"d", object{{"id", id}}}})["s"], 1);
    object init = ask(*client, 6, object{{"f", "init"}});
    EXPECT_EQ(init["d"].at("cliAttr").at("step"), 4);
  }
  // --fresh starts empty; --data names another file.
  {
    // The home still holds the character of the runs before, so an empty list shows that --fresh
    // sets the stored world aside.
    Program program(home_, {"--fresh"});
    auto client = logIn(program);
    ASSERT_TRUE(client);
    EXPECT_TRUE(players(*client).empty());
  }
  {
    const std::string other = (home_ / "other.sqlite3").string();
    Program program(home_, {"--data", other});
    EXPECT_EQ(program.line("data"), other);
    EXPECT_TRUE(fs::exists(other));
  }
}

TEST_F(StandinProgramTest, SimulatedPlayersAreOnTheTownBeforeAnyoneComes) {
  Program program(home_, {"--simulated-players", "3"});
  ASSERT_TRUE(program.line("game")) << "the program did not start";
  auto client = logIn(program);
  ASSERT_TRUE(client);
  object made = ask(*client, 4, object{{"f", "new"}, {"d", object{{"name", "阿甲"}, {"rid", 2}}}});
  ASSERT_EQ(made["s"], 1);
  ASSERT_EQ(ask(*client, 5, object{{"f", "enter"}, {"d", object{{"id", made["d"].at("id")}}}})["s"], 1);
  // Their turns go on meanwhile: pushes before the reply are passed over.
  client->write(standin::frame(6, standin::encodeRequestBody(R"({"f":"mapPlayers","d":{}})")));
  object listed;
  // The cap of 100 frames ends the wait if pushes keep coming without the reply; listed then stays
  // empty and the check of "s" fails.
  for (int frames = 0; frames < 100 && listed.empty(); ++frames) {
    std::optional<std::string> whole = client->readFrame();
    ASSERT_TRUE(whole);
    if (standin::frameTag(*whole) != 6) continue;
    // readFrame gives the frame with its header, which is cut off here before the body is
    // deciphered and parsed.
    listed = boost::json::parse(*standin::decipherReplyBody(std::string_view(*whole).substr(standin::kHeaderSize)))
                 .as_object();
  }
  ASSERT_EQ(listed["s"], 1);
  ASSERT_EQ(listed["d"].as_array().size(), 3u);
  // Exactly three entries, each with an id from 900001 up, so the asking player is not in his own
  // list.
  for (const boost::json::value& entry : listed["d"].as_array()) {
    EXPECT_GE(entry.as_array()[0].as_int64(), 900001);
  }
}

// --auto-pay: the channel site pays a game order at once and the owner gets
// its "goodsGive" push; without it the site answers with the pay page.
TEST_F(StandinProgramTest, AutoPayPaysAnOrderAtOnce) {
  // Both rounds use the same home and create a character of the same name, so each starts with
  // --fresh.
  for (const bool autoPay : {false, true}) {
    Program program(home_, autoPay ? std::vector<std::string>{"--fresh", "--auto-pay"}
                                   : std::vector<std::string>{"--fresh"});
    ASSERT_TRUE(program.line("game")) << "the program did not start";
    auto client = logIn(program);
    ASSERT_TRUE(client);
    object made = ask(*client, 4, object{{"f", "new"}, {"d", object{{"name", "阿甲"}, {"rid", 2}}}});
    ASSERT_EQ(made["s"], 1);
    ASSERT_EQ(ask(*client, 5, object{{"f", "enter"}, {"d", object{{"id", made["d"].at("id")}}}})["s"], 1);
    ASSERT_TRUE(client->readFrame()) << "the init push";
    object order = ask(*client, 6, object{{"f", "goodsBuy"}, {"d", object{{"t", 8}, {"gid", 1}}}});
    ASSERT_EQ(order["s"], 1) << autoPay;
    const std::string gorder(order["d"].at("gorder").as_string());
    // The order is made on the game connection but paid over the web port; its number and price
    // are taken from the reply to "goodsBuy".
    const standintest::HttpReply paid = standintest::httpGet(
        program.port("web"),
        "/sdk/pay?order=" + gorder + "&amount=" + std::to_string(order["d"].at("price").as_int64()));
    ASSERT_EQ(paid.status, 200);
    const boost::json::value answer = boost::json::parse(paid.body);
    if (!autoPay) {
      // Without the option the answer only points to the pay page of this same order, and no push
      // is awaited.
      EXPECT_EQ(answer.at("page").as_string(), "/sdk/paypage?order=" + gorder);
      continue;
    }
    EXPECT_EQ(answer, boost::json::parse(R"({"code":1,"paid":true})"));
    object give;
    // The push arrives on the game connection, perhaps behind others, so up to 20 frames are read
    // and picked by their "f". If none fits, give stays empty and the lookup below fails the test.
    for (int frames = 0; frames < 20 && give.empty(); ++frames) {
      std::optional<std::string> whole = client->readFrame();
      ASSERT_TRUE(whole) << "no goodsGive push";
      object push = boost::json::parse(
                        *standin::decipherReplyBody(std::string_view(*whole).substr(standin::kHeaderSize)))
                        .as_object();
      if (push["f"] == "goodsGive") give = push["d"].as_object();
    }
    EXPECT_EQ(give["data"].at("coin2").as_int64(), 60);
  }
}

TEST_F(StandinProgramTest, AWrongCountOfSimulatedPlayersIsRefused) {
  for (const char* count : {"51", "-1", "x", "1.5", ""}) {
    // The single quotes let the shell pass "" on as an empty argument; without them it would
    // vanish and the option would have no value at all.
    const std::string command = std::string(vxtest::buildpaths::kStandinProgram) + " --simulated-players '" +
                                count + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << count;
    // Exit code 2 is expected for every bad value, whether out of range, not a number, a fraction
    // or empty.
    EXPECT_EQ(WEXITSTATUS(status), 2) << count;
  }
  // 86401 is one second more than a day of 24 * 60 * 60 = 86400.
  for (const char* seconds : {"86401", "-1", "x", "1.5", "", "123456"}) {
    const std::string command =
        std::string(vxtest::buildpaths::kStandinProgram) + " --boss-in '" + seconds + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << seconds;
    EXPECT_EQ(WEXITSTATUS(status), 2) << seconds;
  }
  // Days may not go too far either way, so 3651 is refused with both signs. A lone "-" has no
  // digits, and "+1" is refused for its plus sign although it reads as a number.
  for (const char* days : {"3651", "-3651", "x", "1.5", "", "-", "+1", "12345"}) {
    const std::string command =
        std::string(vxtest::buildpaths::kStandinProgram) + " --day '" + days + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << days;
    EXPECT_EQ(WEXITSTATUS(status), 2) << days;
  }
}

}  // namespace
