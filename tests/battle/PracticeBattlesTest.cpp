// The sample world's practice boxes fought as a guild team: three new
// characters form a team on the stand-in (the leader's figure, a member's
// figure and his hero, a third member's figure), "TeamFight" gives the team,
// and the battle code computes each box's battle from the team and the box's
// fight row over the sample world's tables to its end, every member's figure
// in it.

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include <boost/json/serialize.hpp>

#include "battle/FightAction.h"
#include "battle/FightManager.h"
#include "battle/FightRecord.h"
#include "battle/fightRoll.h"
#include "platform/foundation/Bytes.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "tests/battle/FightStartFixture.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/GuildPractice.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/WebSite.h"

namespace battletest {
namespace {

using boost::json::object;

constexpr int kPracticeSeeds = 4;

class PracticeBattlesTest : public FightStartFixture {
 protected:
  void SetUp() override {
    FightStartFixture::SetUp();
    // An ASSERT that fails in the base SetUp only returns from that function, so without this
    // check the tables would be written over a half-built fixture.
    if (HasFatalFailure()) return;
    for (const standin::TableInfo& info : standin::sampleTables()) {
      const boost::json::value* json = bench_.tables.table(info.name);
      ASSERT_TRUE(json) << info.name;
      // The JSON table is enciphered and then decoded with the same key, so the records stored
      // come out of the client's own decoder rather than straight from the JSON.
      const std::string body = standin::encipherTable(boost::json::serialize(*json));
      const auto records = GameDB::decodeTable(platform::asView(body), info.name, standin::kTableKey);
      ASSERT_TRUE(records) << info.name;
      for (const auto& [name, record] : *records)
        ASSERT_TRUE(GameDB::shared()->writeDB(record, name)) << name;
    }
  }
  // Also covers a test that an ASSERT left early: the random source may then still refer to a
  // generator that has gone out of scope, so it is replaced first.
  void TearDown() override {
    setFightRandomSource({});
    FightAction::stopAll();
    FightManager::stopAll();
    FightStartFixture::TearDown();
  }

  standintest::WorldBench bench_;
};

TEST_F(PracticeBattlesTest, EachPracticeBoxIsFoughtToItsEndByATeamOfThree) {
  standin::World& world = bench_.world;
  const std::int64_t a = bench_.enter("a", "阿甲", 1, 1);
  const std::int64_t b = bench_.enter("b", "阿乙", 2, 2);
  const std::int64_t c = bench_.enter("c", "阿丙", 3, 3);
  // b has a hero of his own beside his figure.
  ASSERT_TRUE(world.editRecord(b, [](object& record) {
    // The rid 12 is the value b later places on cell 4 in his "allyTTBoxMove".
    standin::jsonList(record, "roles")
        .push_back(
            object{{"id", 60}, {"rid", 12}, {"status", 1}, {"armLevel", 1}, {"sk", 0}, {"quality", 1}});
  }));
  standin::GuildActions guilds(world);
  standin::GuildPractice practice(world, nullptr);
  ASSERT_EQ(guilds.found(standin::ListedPlayer{a, "阿甲", 1, 1}, "青龙会").status, 1);
  const std::int64_t guild = guilds.membership(a)->guild;
  ASSERT_EQ(guilds.admit(guild, standin::ListedPlayer{b, "阿乙", 2, 1}, 6).status, 1);
  ASSERT_EQ(guilds.admit(guild, standin::ListedPlayer{c, "阿丙", 3, 1}, 6).status, 1);

  const std::vector<std::int64_t> boxes = practice.boxes();
  // With no boxes the loop below would pass without a single battle.
  ASSERT_FALSE(boxes.empty());
  for (std::int64_t box : boxes) {
    const standin::Reply opened = practice.open(a, box);
    ASSERT_EQ(opened.status, 1) << box;
    const std::int64_t team = opened.data.at("tid").as_int64();
    // Each pos entry maps a cell to a figure, here figure 1 on cell 2. A player places his figures
    // only after he has opened or joined the team.
    ASSERT_EQ(practice.act(1, "allyTTBoxMove", object{{"pos", object{{"2", 1}}}})->status, 1);
    ASSERT_EQ(practice.join(b, team).status, 1);
    ASSERT_EQ(practice.act(2, "allyTTBoxMove", object{{"pos", object{{"1", 2}, {"4", 12}}}})->status, 1);
    ASSERT_EQ(practice.join(c, team).status, 1);
    ASSERT_EQ(practice.act(3, "allyTTBoxMove", object{{"pos", object{{"0", 3}}}})->status, 1);
    const standin::Reply fought = world.teamFight(1, object{{"tid", team}});
    ASSERT_EQ(fought.status, 1) << box;
    std::optional<platform::Value> data = platform::parseJson(boost::json::serialize(fought.data));
    ASSERT_TRUE(data);
    const platform::Value row = GameDB::shared()->getTimeBoxInfo(box);
    const int fightId = platform::intValue(platform::get(row, "tfids"));
    ASSERT_GT(fightId, 0) << box;

    for (int seed = 1; seed <= kPracticeSeeds; ++seed) {
      std::mt19937 generator(static_cast<std::uint32_t>(seed));
      // The lambda holds the generator by reference, so the source has to be reset before this
      // iteration ends.
      setFightRandomSource([&generator] { return static_cast<std::uint32_t>(generator()); });
      GameConfigure::shared().initPlayerData(*world.enteredRecord(1));
      FightAction::startByTeam(platform::dictValue(*data), fightId);
      ASSERT_TRUE(FightAction::existing()) << "box " << box;
      // The team as the battle opens: its three players, and its four
      // figures on the cells they were placed on.
      const std::string userTeam =
          platform::stringValue(platform::get(FightAction::existing()->allTeamInfo(), kFightRecordUserTeam));
      const std::vector<std::string> parts = platform::split(userTeam, '=');
      ASSERT_EQ(parts.size(), 3u) << userTeam;
      const std::vector<std::string> header = platform::split(parts[0], ':');
      ASSERT_EQ(header.size(), 6u) << userTeam;
      std::set<std::int64_t> players;
      // The sixth ':' field of the first part lists the player ids, separated by '|'.
      for (const std::string& id : platform::split(header[5], '|'))
        players.insert(platform::intValueOfText(id));
      EXPECT_EQ(players, (std::set<std::int64_t>{a, b, c})) << "box " << box;
      std::set<int> cells;
      for (const std::string& member : platform::split(parts[1], '|')) {
        // Each figure's text begins with its cell number, which is all that is kept here.
        cells.insert(platform::intValueOfText(platform::split(member, ':').front()));
      }
      // Cell 2 comes from a, cells 1 and 4 from b, and cell 0 from c.
      EXPECT_EQ(cells, (std::set<int>{0, 1, 2, 4})) << "box " << box;
      computeBattle();
      ASSERT_TRUE(FightAction::existing() && FightAction::existing()->isFinished()) << "box " << box;
      const std::string list = platform::stringValue(platform::get(FightManager::shared()->fightData(), "f"));
      bool ended = false;
      // Entry code 99 carries the battle's result; only its presence is required, so a lost battle
      // passes too.
      for (const std::string& text : FightRecord::readEntries(list))
        ended |= FightRecord::readEntry(text).code() == 99;
      EXPECT_TRUE(ended) << "box " << box << ", seed " << seed;
      FightAction::stopAll();
      FightManager::stopAll();
      setFightRandomSource({});
    }
    // The same leader opens the next box's team, so he leaves this one first.
    ASSERT_EQ(practice.leave(a).status, 1);
  }
}

}  // namespace
}  // namespace battletest
