// The stand-in's "lookPlayer": another character's or simulated player's
// heroes with what they wear and the powers last reported, found by id or
// name; unknown players and requests naming nobody refused with a code.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <boost/json/parse.hpp>

#include "tests/tools/standin/StandinTestSupport.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/Servers.h"
#include "tools/standin/World.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;
using standin::SimulatedPlayer;
using standin::Tile;

// Prepares a world with a character whose record is edited by hand and one simulated player, then
// compares whole lookPlayer answers with expected objects. The fixture test calls the world
// directly and runs a table of requests from several connections; its last check is that the
// looked-up record is still the same. The second test sends the same request over a client link to
// a running server, which covers the way from the request's "f" and "d" to the reply's "s", "d"
// and "m".
class StandinLookPlayerTest : public ::testing::Test, public standintest::WorldBench {};

TEST_F(StandinLookPlayerTest, AnswersTheHeroesAndWhatTheyWearByIdOrName) {
  enter("a", "阿甲", 1, 1);
  // Connection 2 belongs to B and connection 1 to the character who looks; the calls and cases
  // below rely on these numbers.
  const std::int64_t b = enter("b", "阿乙", 2, 3);
  // B's second hero wears piece 7 and fate 4; piece 8 and fate 5 lie in the bag.
  ASSERT_TRUE(world.editRecord(b, [](object& r) {
    r["player"].as_object()["level"] = 12;
    // The expected answer has no coin2, so a reply that passed the player's whole object on would
    // fail the comparison.
    r["player"].as_object()["coin2"] = 999;
    array& roles = r["roles"].as_array();
    object hero{{"id", 2}, {"rid", 12}, {"status", 1}, {"armLevel", 3}, {"sk", 0}, {"quality", 1}};
    // A slot holds the id of the piece or fate in it, and 0 when empty: here eq2 is 7 and fate1 is
    // 4, the other ten are 0.
    for (int slot = 1; slot <= 6; ++slot) {
      hero["eq" + std::to_string(slot)] = slot == 2 ? 7 : 0;
      hero["fate" + std::to_string(slot)] = slot == 1 ? 4 : 0;
    }
    roles.push_back(std::move(hero));
    object& bag = r["ilist"].as_object();
    bag["equip"] = array{object{{"id", 7}, {"eid", 2}, {"level", 3}, {"used", 1}, {"isTrade", 1}},
                         object{{"id", 8}, {"eid", 1}, {"level", 0}, {"used", 0}, {"isTrade", 0}}};
    bag["fate"] =
        array{object{{"id", 4}, {"fid", 1}, {"exp", 60}}, object{{"id", 5}, {"fid", 2}, {"exp", 5}}};
  }));
  // The powers are reported under "cbes" but come back under "CBES", next to the total: 1000 + 234
  // = 1234.
  ASSERT_EQ(world.updateCBE(2, object{{"CBE", 1234}, {"cbes", object{{"3", 1000}, {"12", 234}}}}).status, 1);
  const SimulatedPlayer walker{900001, "路人", 30, 4, 103, 0, 1, Tile{20, 17}, 0, ""};
  ASSERT_TRUE(world.putSimulated(walker));

  // Copied after the last edit and before the first look, since it serves both to build the
  // expected answer and to show at the end that nothing changed.
  const object bRecord = *world.enteredRecord(2);
  // Heroes are expected exactly as recorded, but of the bag only what is worn: piece 7 and fate 4
  // stay, piece 8 and fate 5 are dropped.
  const object ofB{
      {"player",
       object{
           {"id", b}, {"name", "阿乙"}, {"level", 12}, {"rid", 3}, {"vip", bRecord.at("player").at("vip")}}},
      {"roles", bRecord.at("roles")},
      {"ilist",
       object{
           {"equip", array{value(object{{"id", 7}, {"eid", 2}, {"level", 3}, {"used", 1}, {"isTrade", 1}})}},
           {"fate", array{value(object{{"id", 4}, {"fid", 1}, {"exp", 60}})}}}},
      {"CBE", object{{"CBE", 1234}, {"CBES", object{{"3", 1000}, {"12", 234}}}}}};
  // The walker's 103 comes back as the eid of a single piece with id 1, worn in eq2 of a single
  // hero. There is no "vip" here, and the powers are 0 and empty because none were reported.
  const object ofWalker = boost::json::parse(R"({
      "player": {"id": 900001, "name": "路人", "level": 30, "rid": 4},
      "roles": [{"id": 1, "rid": 4, "status": 1, "armLevel": 1, "sk": 0, "quality": 0, "eq1": 0, "eq2": 1, "eq3": 0,
                 "eq4": 0, "eq5": 0, "eq6": 0, "fate1": 0, "fate2": 0, "fate3": 0, "fate4": 0, "fate5": 0,
                 "fate6": 0}],
      "ilist": {"equip": [{"id": 1, "eid": 103, "level": 0, "used": 1, "isTrade": 0}], "fate": []},
      "CBE": {"CBE": 0, "CBES": {}}})")
                              .as_object();

  struct Case {
    const char* what;
    std::uint64_t connection;
    object data;
    std::optional<object> answer;  // nothing: refused
    int code;                      // the refusal's code
  };
  // A positive id decides alone: 12345 is refused although the name sent with it would find B. An
  // id of 0 gives way to the name, while -1 without a name counts as naming nobody. Connection 9
  // never entered, so even B's valid id is refused there.
  const Case cases[] = {
      {"a character by id, with its name", 1, {{"pid", b}, {"name", "阿乙"}}, ofB, 0},
      {"a character by id as text", 1, {{"pid", std::to_string(b)}}, ofB, 0},
      {"a character by name", 1, {{"name", "阿乙"}}, ofB, 0},
      {"a character by name, id 0", 1, {{"pid", 0}, {"name", "阿乙"}}, ofB, 0},
      {"oneself", 2, {{"pid", b}}, ofB, 0},
      {"a simulated player by id", 1, {{"pid", 900001}}, ofWalker, 0},
      {"a simulated player by name", 1, {{"name", "路人"}}, ofWalker, 0},
      {"an id nobody has", 1, {{"pid", 12345}, {"name", "阿乙"}}, std::nullopt, standin::kErrorNoRole},
      {"a name nobody has", 1, {{"name", "无名"}}, std::nullopt, standin::kErrorNoRole},
      {"neither id nor name", 1, {}, std::nullopt, standin::kErrorBadRequest},
      {"id -1 and no name", 1, {{"pid", -1}}, std::nullopt, standin::kErrorBadRequest},
      {"a name that is no text", 1, {{"name", 5}}, std::nullopt, standin::kErrorBadRequest},
      {"nothing entered on the connection", 9, {{"pid", b}}, std::nullopt, standin::kErrorNotEntered},
  };
  for (const Case& k : cases) {
    const Reply reply = world.lookPlayer(k.connection, k.data);
    if (k.answer) {
      EXPECT_EQ(reply.status, 1) << k.what;
      EXPECT_EQ(reply.data, value(*k.answer)) << k.what;
    } else {
      EXPECT_EQ(reply.status, 0) << k.what;
      EXPECT_EQ(reply.message, std::optional<value>(k.code)) << k.what;
    }
  }
  // Looking changes no record.
  EXPECT_EQ(*world.enteredRecord(2), bRecord);
}

TEST(StandinLookPlayerRequestsTest, TheGameEndpointAnswersLookPlayer) {
  standin::Servers servers;
  standintest::Client client(servers.game().port());
  ASSERT_NE(standintest::logInOnLink(servers.world(), client, "q"), 0);
  const std::int64_t id = standintest::enterNewOnLink(client, "阿甲", 1);
  ASSERT_NE(id, 0);
  const object found =
      standintest::ask(client, 7, object{{"f", "lookPlayer"}, {"d", object{{"pid", id}, {"name", "阿甲"}}}});
  EXPECT_EQ(found.at("s"), 1);
  EXPECT_EQ(found.at("d").at("player").at("name"), "阿甲");
  // Only one character was entered in this new world, so an id 100 higher finds nobody.
  const object refused =
      standintest::ask(client, 8, object{{"f", "lookPlayer"}, {"d", object{{"pid", id + 100}}}});
  EXPECT_EQ(refused.at("s"), 0);
  EXPECT_EQ(refused.at("m"), standin::kErrorNoRole);
}

}  // namespace
