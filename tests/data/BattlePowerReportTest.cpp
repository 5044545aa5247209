// The battle power report: per-hero powers summed over the chosen formation
// and sent with "CBEUpdate".

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"

namespace gamelinktest {
namespace {

class BattlePowerReportTest : public GameLinkTest {
 protected:
  void SetUp() override {
    GameLinkTest::SetUp();
    // Formation 1 (chosen) holds roles 11 and 12 in cells 5 and 8.
    store().initPlayerData(datatest::sampleRecord().build());
    GameConfigure::StaticRows rows;
    rows.role = [](std::int64_t) { return Value(); };
    store().setStaticRows(rows);
  }
  void TearDown() override {
    store().freeRecord();
    store().setStaticRows(GameConfigure::defaultStaticRows());
    GameLinkTest::TearDown();
  }
  static GameConfigure& store() { return GameConfigure::shared(); }
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket); }
};

TEST_F(BattlePowerReportTest, ThePowersOfThePlacedHeroesAreSummed) {
  EXPECT_EQ(store().getPowerResult(json(R"({"11": 300, "12": 450, "13": 1000})").as_object()), 750);
  // A placed hero missing from the powers counts 0.
  EXPECT_EQ(store().getPowerResult(json(R"({"12": 450})").as_object()), 450);
  EXPECT_EQ(store().getPowerResult(Dict()), 0);
  // Without rows every placed hero has all attributes 0: -95 each.
  EXPECT_EQ(store().getTotalPowerResult(), -190);
}

TEST_F(BattlePowerReportTest, TheReportCarriesTheSumAndEveryHero) {
  store().updateCBE(json(R"({"11": 300, "13": 1000})").as_object());
  store().updateCBE(Dict());
  EXPECT_EQ(sent(),
            (std::vector<Value>{json(R"({"f":"CBEUpdate","d":{"CBE":300,"cbes":{"11":300,"13":1000}}})"),
                                json(R"({"f":"CBEUpdate","d":{"CBE":0,"cbes":{}}})")}));
  // No reply is awaited.
  for (const auto& [bytes, tag] : socket.writes) link().socket(&socket, tag);
  EXPECT_TRUE(GameConnectionRequest::liveRequests().empty());
}

}  // namespace
}  // namespace gamelinktest
