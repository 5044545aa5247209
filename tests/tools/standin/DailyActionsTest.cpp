// The daily window's "actiInfo" {"allyOnly": 0} on the stand-in, over a
// player's link: every key answered, each from the feature that keeps it
// (the arena's challenges, the guild's counters and boss, the practice
// teams, the world boss open now, the second of the day by the servers'
// clock, the free baits and cash cow exchanges left as their own windows
// are answered); the guild's own list ({"allyOnly": 1}) stays as it was; anything
// else is refused and changes nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/tools/standin/PlayerLink.h"
#include "tools/standin/BossEvents.h"
#include "tools/standin/DailyActions.h"
#include "tools/standin/FishingActions.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/Servers.h"

namespace {

using boost::json::object;
using boost::json::value;

class StandinDailyActionsTest : public ::testing::Test {
 protected:
  // A Wednesday, 13:53:20 UTC.
  static constexpr std::int64_t kDailyNow = 1'700'056'000;

  StandinDailyActionsTest() {
    options_.sittingPush = std::chrono::milliseconds(0);
    options_.bossClock = [this] { return now_.load(); };
  }

  std::atomic<std::int64_t> now_{kDailyNow};
  standin::ServersOptions options_;
};

TEST_F(StandinDailyActionsTest, EveryKeyComesFromItsFeature) {
  standin::Servers servers(options_);
  servers.game().keepRequests(0);
  standintest::PlayerLink alone(servers, "a", "阿甲");
  standintest::PlayerLink founder(servers, "b", "阿乙");

  const object answer = alone.ask("actiInfo", object{{"allyOnly", 0}});
  ASSERT_EQ(answer.at("s"), 1);
  const object& info = answer.at("d").as_object();
  for (const char* key : {"arena", "wBoss", "wBossSecs", "cat", "grave", "allyFight", "allyBoss",
                          "allyBossTime", "fish", "ctreenum"}) {
    EXPECT_TRUE(info.contains(key)) << key;
  }
  EXPECT_EQ(info.at("arena"), alone.ask("arenaEnter").at("d").at("c"));
  EXPECT_EQ(info.at("wBoss"), 0);
  EXPECT_EQ(info.at("wBossSecs"), kDailyNow % 86400);
  // No world boss waiting or open: none of its times.
  EXPECT_FALSE(info.contains("wBossStart"));
  EXPECT_FALSE(info.contains("wBossEnd"));
  // Outside any guild: nothing of the guild's.
  EXPECT_EQ(info.at("cat"), 0);
  EXPECT_EQ(info.at("allyBoss"), 0);
  EXPECT_EQ(info.at("allyBossTime"), "");
  EXPECT_EQ(info.at("allyFight"), 0);

  // In a guild: the guild's counters as its own list answers them.
  ASSERT_TRUE(
      servers.world().editRecord(founder.id, [](object& r) { r["player"].as_object()["coin1"] = 3000; }));
  ASSERT_EQ(founder.ask("allyCreate", object{{"name", "玄武帮"}}).at("s"), 1);
  const object guildList = founder.ask("actiInfo", object{{"allyOnly", 1}});
  ASSERT_EQ(guildList.at("s"), 1);
  EXPECT_FALSE(guildList.at("d").as_object().contains("arena"));
  const object daily = founder.ask("actiInfo", object{{"allyOnly", "0"}});
  ASSERT_EQ(daily.at("s"), 1);
  for (const char* key : {"cat", "grave", "allyBoss", "allyBossTime"}) {
    EXPECT_EQ(daily.at("d").at(key), guildList.at("d").at(key)) << key;
  }
  EXPECT_GT(daily.at("d").at("cat").as_int64(), 0);

  // The world boss scheduled a minute from now: its own times, the event's
  // start and end as seconds of the day, before and while it is open.
  servers.bosses().openIn(60);
  const std::optional<standin::BossEvent> boss = servers.bosses().current(standin::kWorldBoss);
  ASSERT_TRUE(boss);
  const object waiting = alone.ask("actiInfo", object{{"allyOnly", 0}}).at("d").as_object();
  EXPECT_EQ(waiting.at("wBoss"), 0);
  EXPECT_EQ(waiting.at("wBossStart"), (kDailyNow + 60) % 86400);
  EXPECT_EQ(waiting.at("wBossStart"), boss->starts % 86400);
  EXPECT_EQ(waiting.at("wBossEnd"), boss->ends % 86400);
  now_ += 61;
  const object open = alone.ask("actiInfo", object{{"allyOnly", 0}}).at("d").as_object();
  EXPECT_EQ(open.at("wBoss"), 1);
  EXPECT_EQ(open.at("wBossStart"), waiting.at("wBossStart"));
  EXPECT_EQ(open.at("wBossEnd"), waiting.at("wBossEnd"));
}

TEST_F(StandinDailyActionsTest, BaitsAndExchangesLeftFollowTheirOwnAnswers) {
  standin::Servers servers(options_);
  servers.game().keepRequests(0);
  standintest::PlayerLink player(servers, "a", "阿甲");
  const auto daily = [&player] { return player.ask("actiInfo", object{{"allyOnly", 0}}).at("d"); };

  // Below the cash cow's level it is closed to him: no exchanges.
  ASSERT_NE(player.ask("ctreeEnter").at("s"), 1);
  EXPECT_EQ(daily().at("ctreenum"), 0);
  EXPECT_EQ(daily().at("fish"), player.ask("fishEnter").at("d").at("n"));
  EXPECT_EQ(daily().at("fish"), standin::kFishFreeBaitsPerDay);

  ASSERT_TRUE(servers.world().editRecord(player.id, [](object& r) {
    r["player"].as_object()["level"] = 20;
    r["player"].as_object()["coin2"] = 100;
  }));
  EXPECT_EQ(daily().at("ctreenum"), player.ask("ctreeEnter").at("d").at("num"));
  const std::int64_t exchanges = daily().at("ctreenum").as_int64();
  EXPECT_GT(exchanges, 0);
  ASSERT_EQ(player.ask("ctreeExchange").at("s"), 1);
  ASSERT_EQ(player.ask("fishUp", object{{"num", 1}, {"iid", standin::kFishFreeBait}, {"qt", 1}}).at("s"), 1);
  EXPECT_EQ(daily().at("ctreenum"), exchanges - 1);
  EXPECT_EQ(daily().at("ctreenum"), player.ask("ctreeEnter").at("d").at("num"));
  EXPECT_EQ(daily().at("fish"), standin::kFishFreeBaitsPerDay - 1);
  EXPECT_EQ(daily().at("fish"), player.ask("fishEnter").at("d").at("n"));
}

TEST_F(StandinDailyActionsTest, OtherRequestsAreRefusedAndChangeNothing) {
  standin::Servers servers(options_);
  servers.game().keepRequests(0);
  standintest::PlayerLink player(servers, "a", "阿甲");
  const object before = player.ask("actiInfo", object{{"allyOnly", 0}}).at("d").as_object();
  for (const object& data :
       {object{}, object{{"allyOnly", 2}}, object{{"allyOnly", "x"}}, object{{"allyOnly", -1}}}) {
    const object refused = player.ask("actiInfo", data);
    EXPECT_EQ(refused.at("s"), 0) << boost::json::serialize(data);
    EXPECT_EQ(refused.at("m"), standin::kErrorBadRequest) << boost::json::serialize(data);
  }
  EXPECT_EQ(player.ask("actiInfo", object{{"allyOnly", 0}}).at("d").as_object(), before);
  EXPECT_EQ(standin::DailyActions::secondOfDay(-1), 86399);
  EXPECT_EQ(standin::DailyActions::secondOfDay(86400 * 3 + 5), 5);
}

}  // namespace
