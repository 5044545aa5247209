// The stand-in answers every action the client can send, or refuses it as
// unknown when it belongs to a feature not built yet: the client's actions
// are read from its sources (every call of request(), sendRequest() and
// setRequestAction() with a literal action name, in every folder of the
// source tree but the tools, tests and benchmarks), and the features not
// built yet are listed, each action with its feature, in
// client-actions-not-built.txt beside this test. An action it does not know
// is refused with the "unknown action" code and a line in its log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "tests/support/BuildPaths.h"
#include "tests/tools/standin/StandinTestSupport.h"
#include "tools/standin/ActivityLog.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/Servers.h"

namespace {

using boost::json::object;
namespace fs = std::filesystem;

// Folders of the source tree that hold no client code.
const std::set<std::string> kNotClientFolders = {"bench",     "build",   "cmake", "docs",
                                                 "resources", "scripts", "tests", "tools"};

// The first arguments a request call may have that are no literal action:
// the request functions' own declarations and the wrappers that pass their
// caller's action on.
const std::set<std::string> kForwardingArguments = {
    "", "action", "this", "std::string_view action", "const char* action", "GameConnectionRequest* request"};

struct ClientActionScan {
  std::set<std::string> actions;
  std::vector<std::string> otherArguments;  // "file: argument" of calls whose action is no literal
};

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The actions named in a rules table's designated initialisers
// (`.enterRequest = "bossEnter",`), which the shared code requests.
void scanRulesTableActions(const std::string& source, ClientActionScan& scan) {
  if (source.find("Request =") == std::string::npos) return;  // most files: no table
  static const std::regex kRulesAction{R"re(\.\w+Request\s*=\s*"([^"]*)")re"};
  for (std::sregex_iterator it{source.begin(), source.end(), kRulesAction}, end; it != end; ++it)
    scan.actions.insert((*it)[1].str());
}

void scanClientSource(const fs::path& file, ClientActionScan& scan) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  scanRulesTableActions(source, scan);
  for (std::string_view call : {"request(", "sendRequest(", "setRequestAction("}) {
    for (std::size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
      if (at > 0 && isNameCharacter(source[at - 1])) continue;  // another function's name ends so
      std::size_t arg = at + call.size();
      while (arg < source.size() && std::isspace(static_cast<unsigned char>(source[arg]))) ++arg;
      if (arg < source.size() && source[arg] == '"') {
        const std::size_t end = source.find('"', arg + 1);
        if (end != std::string::npos) scan.actions.insert(source.substr(arg + 1, end - arg - 1));
        continue;
      }
      const std::size_t end = source.find_first_of(",)", arg);
      std::string argument = source.substr(arg, end == std::string::npos ? 0 : end - arg);
      while (!argument.empty() && std::isspace(static_cast<unsigned char>(argument.back())))
        argument.pop_back();
      // A rules table's action (`.enterRequest = "bossEnter"`, read below)
      // passed on by the code both events share.
      const bool fromRules = argument.starts_with("Event::kRules.") && argument.ends_with("Request");
      if (!kForwardingArguments.contains(argument) && !fromRules) {
        scan.otherArguments.push_back(file.string() + ": " + argument);
      }
    }
  }
}

ClientActionScan scanClientActions() {
  ClientActionScan scan;
  for (const fs::directory_entry& folder : fs::directory_iterator(vxtest::sourceDir())) {
    const std::string name = folder.path().filename().string();
    if (!folder.is_directory() || name.starts_with(".") || name.starts_with("build") ||
        kNotClientFolders.contains(name)) {
      continue;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path())) {
      const std::string extension = entry.path().extension().string();
      if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
        scanClientSource(entry.path(), scan);
    }
  }
  return scan;
}

// The list beside this test: action -> the feature it belongs to.
std::map<std::string, std::string> notBuiltActions() {
  std::ifstream in(vxtest::sourceDir() / "tests/tools/standin/client-actions-not-built.txt");
  EXPECT_TRUE(in) << "client-actions-not-built.txt is missing";
  std::map<std::string, std::string> listed;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.starts_with("#")) continue;
    std::istringstream fields(line);
    std::string action;
    std::string feature;
    fields >> action;
    std::getline(fields >> std::ws, feature);
    EXPECT_FALSE(feature.empty()) << "no feature named for " << action;
    listed[action] = feature;
  }
  return listed;
}

// The reply to the request sent under `tag`, the pushes before it passed over.
object replyOnTag(standintest::Client& client, std::uint16_t tag, const std::string& action,
                  const object& data = {}) {
  client.write(standin::frame(
      tag, standin::encodeRequestBody(boost::json::serialize(object{{"f", action}, {"d", data}}))));
  for (;;) {
    std::optional<std::string> whole = client.readFrame();
    if (!whole) return {};
    if (standin::frameTag(*whole) != tag) continue;
    std::optional<std::string> text =
        standin::decipherReplyBody(std::string_view(*whole).substr(standin::kHeaderSize));
    return text ? boost::json::parse(*text).as_object() : object{};
  }
}

bool refusedAsUnknown(const object& reply) {
  return reply.contains("s") && reply.at("s") == 0 && reply.contains("m") &&
         reply.at("m") == standin::kErrorUnknownAction;
}

class StandinClientActionsTest : public ::testing::Test {
 protected:
  // Signs channel user "c" in on the login endpoint and logs a game
  // connection in; with `enterToo`, makes a character and enters it.
  void signIn(bool enterToo) {
    standintest::Client atLogin(servers.login().port());
    const object sns = replyOnTag(atLogin, 1, "loginSNS", object{{"t", 8}, {"sid", "c"}, {"session", "s"}});
    ASSERT_EQ(sns.at("s"), 1);
    const object& d = sns.at("d").as_object();
    ASSERT_EQ(replyOnTag(game, 1, "login1", object{{"user", d.at("uid")}, {"key", d.at("key")}}).at("s"), 1);
    if (!enterToo) return;
    const object made = replyOnTag(game, 2, "new", object{{"name", "试客"}, {"rid", 2}});
    ASSERT_EQ(made.at("s"), 1);
    ASSERT_EQ(replyOnTag(game, 3, "enter", object{{"id", made.at("d").at("id")}}).at("s"), 1);
  }

  std::ostringstream lines;
  standin::ActivityLog log{lines};
  standin::Servers servers{[this] {
    standin::ServersOptions options;
    options.log = &log;
    options.sittingPush = std::chrono::milliseconds(0);
    return options;
  }()};
  standintest::Client game{servers.game().port()};
};

TEST_F(StandinClientActionsTest, AnUnknownActionIsRefusedWithItsCodeAndLogged) {
  signIn(true);
  const object reply = replyOnTag(game, 9, "noSuchAction", object{{"x", 1}});
  EXPECT_TRUE(refusedAsUnknown(reply)) << boost::json::serialize(reply);
  EXPECT_EQ(reply.at("f"), "noSuchAction");
  EXPECT_NE(lines.str().find("request tag 9 \"noSuchAction\": unknown action, s 0"), std::string::npos)
      << lines.str();

  // The login endpoint refuses the game's actions the same way.
  standintest::Client atLogin(servers.login().port());
  EXPECT_TRUE(refusedAsUnknown(replyOnTag(atLogin, 4, "enter", object{{"id", 1}})));
}

TEST_F(StandinClientActionsTest, EveryActionTheClientSendsIsAnsweredOrListedAsNotBuilt) {
  const ClientActionScan scan = scanClientActions();
  EXPECT_TRUE(scan.otherArguments.empty())
      << "a request whose action is no literal cannot be checked here; the first: "
      << scan.otherArguments.front();
  // The scan finds the sign-in's own actions, or it reads nothing.
  for (const char* action : {"loginSNS", "login1", "enter", "logout", "cliAttrSet", "wearEq"}) {
    ASSERT_TRUE(scan.actions.contains(action)) << action;
  }
  const std::map<std::string, std::string> notBuilt = notBuiltActions();
  for (const auto& [action, feature] : notBuilt) {
    EXPECT_TRUE(scan.actions.contains(action)) << action << " (" << feature << ") is listed but not sent";
  }

  signIn(true);
  standintest::Client atLogin(servers.login().port());
  // The actions that end the session go last.
  std::vector<std::string> order(scan.actions.begin(), scan.actions.end());
  std::stable_partition(order.begin(), order.end(),
                        [](const std::string& a) { return a != "leave" && a != "logout"; });
  std::uint16_t tag = 10;
  for (const std::string& action : order) {
    const object reply = replyOnTag(action == "loginSNS" ? atLogin : game, ++tag, action);
    ASSERT_TRUE(reply.contains("s")) << action << ": no reply";
    if (notBuilt.contains(action)) {
      EXPECT_TRUE(refusedAsUnknown(reply)) << action << " is listed as not built (" << notBuilt.at(action)
                                           << ") but answered: " << boost::json::serialize(reply);
    } else {
      EXPECT_FALSE(refusedAsUnknown(reply)) << action << " is sent by the client but unknown to the stand-in";
    }
  }
}

// A game action like the others: a replay's address only for an entered
// character.
TEST_F(StandinClientActionsTest, FightReportIsRefusedBeforeEnter) {
  signIn(false);
  const object before = replyOnTag(game, 5, "fightReport", object{{"id", 1}});
  EXPECT_EQ(before.at("s"), 0);
  EXPECT_FALSE(before.at("d").as_object().contains("url"));
}

}  // namespace
