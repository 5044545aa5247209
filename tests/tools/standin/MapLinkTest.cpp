// Two clients on the town over the game link: each sees the other's walks,
// and the stand-in's own players, as pushes; a refused walk tells nobody.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <optional>
#include <string>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/Servers.h"
#include "tools/standin/SimulatedPlayers.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standintest::Client;

struct Frame {
  std::uint16_t tag = 0;
  object json;
};

class StandinMapLinkTest : public ::testing::Test {
 protected:
  Frame next(Client& client) {
    std::optional<std::string> whole = client.readFrame();
    if (!whole) {
      ADD_FAILURE() << "no frame came";
      return {};
    }
    std::optional<std::string> text = standin::decipherReplyBody(std::string_view(*whole).substr(standin::kHeaderSize));
    if (!text) {
      ADD_FAILURE() << "the frame does not decipher";
      return {};
    }
    return {standin::frameTag(*whole), boost::json::parse(*text).as_object()};
  }
  void send(Client& client, const std::string& action, const object& data) {
    client.write(standin::frame(++tag_, standin::encodeRequestBody(boost::json::serialize(
                                            object{{"f", action}, {"d", data}}))));
  }
  // Sends a request and answers its reply; the frames before it must be
  // none (a push before the reply fails the test).
  object ask(Client& client, const std::string& action, const object& data = {}) {
    send(client, action, data);
    Frame reply = next(client);
    EXPECT_EQ(reply.tag, tag_) << action << ": " << boost::json::serialize(reply.json);
    return reply.json;
  }
  // The next frame, which must be a push of `name`; its data.
  object pushed(Client& client, const std::string& name) {
    Frame push = next(client);
    EXPECT_EQ(push.tag, standin::kPushTag);
    EXPECT_EQ(push.json["f"], value(name));
    return push.json["d"].is_object() ? push.json["d"].as_object() : object{};
  }
  // Logs a client in, makes a character and enters it; answers its id.
  std::int64_t enter(Client& client, const std::string& sid, const std::string& name) {
    standintest::logInOnLink(servers_.world(), client, sid);
    return standintest::enterNewOnLink(client, name, 3);
  }

  standin::Servers servers_;
  std::uint16_t tag_ = 0;
};

TEST_F(StandinMapLinkTest, TwoClientsSeeEachOthersWalks) {
  Client first(servers_.game().port());
  Client second(servers_.game().port());
  const std::int64_t a = enter(first, "a", "阿甲");
  const std::int64_t b = enter(second, "b", "阿乙");
  EXPECT_EQ(pushed(first, "mapChange"),
            (object{{"mid", 1},
                    {"enters", array{value(array{b, "阿乙", 1, 3, 0, 0, "{20, 17}", 0, ""})}},
                    {"leaves", array{}},
                    {"moves", array{}},
                    {"up", array{}}}));

  EXPECT_EQ(ask(first, "move", object{{"pos", "{20, 15}"}})["s"], 1);
  EXPECT_EQ(pushed(second, "mapChange")["moves"], (array{value(array{a, "{20, 15}"})}));
  EXPECT_EQ(ask(second, "move", object{{"pos", "{22, 16}"}})["s"], 1);
  EXPECT_EQ(pushed(first, "mapChange")["moves"], (array{value(array{b, "{22, 16}"})}));

  // A walk into the town wall is refused with a text and told to nobody.
  object refused = ask(second, "move", object{{"pos", "{0, 0}"}});
  EXPECT_EQ(refused["s"], 0);
  EXPECT_TRUE(refused["m"].is_string());
  object listed = ask(first, "mapPlayers");
  EXPECT_EQ(listed["s"], 1);
  EXPECT_EQ(listed["d"], (array{value(array{b, "阿乙", 1, 3, 0, 0, "{22, 16}", 0, ""})}));
  EXPECT_EQ(ask(second, "mapPlayers")["d"], (array{value(array{a, "阿甲", 1, 3, 0, 0, "{20, 15}", 0, ""})}));

  // The stand-in's own player enters; both are told.
  {
    standin::SimulatedPlayers simulated(servers_.world(), 1, 1, 5);
    simulated.turn();
    const array entry = standin::World::entryOf(simulated.players().at(0));
    EXPECT_EQ(pushed(first, "mapChange")["enters"], array{value(entry)});
    EXPECT_EQ(pushed(second, "mapChange")["enters"], array{value(entry)});
  }
  const value leaving = array{standin::SimulatedPlayers::kFirstId};
  EXPECT_EQ(pushed(first, "mapChange")["leaves"], leaving);
  EXPECT_EQ(pushed(second, "mapChange")["leaves"], leaving);

  // A link that closes takes its player off the map.
  EXPECT_EQ(ask(second, "logout")["s"], 1);
  EXPECT_EQ(pushed(first, "mapChange")["leaves"], array{b});
  EXPECT_EQ(ask(first, "mapPlayers")["d"], array{});
}

}  // namespace
