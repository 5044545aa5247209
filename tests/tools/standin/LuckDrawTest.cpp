// The stand-in's daily luck draw: the day's board from its own reward rows,
// three draws a day with their goods, the other cards shown once the draws
// are used up, what it refuses (without changing anything), a new day, and
// the day kept by a world that is opened again.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/LuckDraw.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;

// Plays the luck draw's actions on a record held in memory, with the day passed as an argument, so
// a test reaches the next day by adding one. luckAct changes the record it is given, and later
// calls in the same test build on the draws made before. Expected cards are not written down but
// worked out again with luckBoard from the player's id and the day, which is why the first test
// pins that function down. The last test goes through a World on a file instead, to see the draws
// survive its closing.
constexpr std::int64_t kLuckTestDay = 20'600;

object luckRecord() { return standintest::characterRecord(standin::Character{7, "侠客", 2, 3, 0, 0}, 70001); }

// An action that gets no reply fails the test here, and the caller receives a status 0 reply to
// check instead of an empty optional.
Reply luckAct(object& record, const char* action, object data = {}, std::int64_t day = kLuckTestDay) {
  std::optional<Reply> reply =
      standin::answerLuckDrawAction(action, data, record, &standintest::sampleTables(), day);
  EXPECT_TRUE(reply) << action;
  return reply ? *reply : Reply{0, value(-99)};
}

// A card's index is its position from 1 to 9 if the player turned it, and 0 if it is merely shown
// after the last draw.
std::int64_t luckIndexOf(const value& item) { return standin::jsonField(item.as_object(), "index"); }

TEST(StandinLuckDraw, TheBoardHoldsTheNineRewardsOnceAndChangesWithTheDay) {
  const auto board = standin::luckBoard(70001, kLuckTestDay);
  // Nine distinct values that all lie between the first reward and the first plus 8 leave no gap,
  // so each reward of that span is on the board.
  const std::set<std::int64_t> rewards(board.begin(), board.end());
  EXPECT_EQ(rewards.size(), 9u);
  for (std::int64_t reward : rewards) {
    EXPECT_GE(reward, standin::kFirstLuckReward);
    EXPECT_LE(reward, standin::kFirstLuckReward + 8);
    EXPECT_TRUE(standin::rewardRowGoods(&standintest::sampleTables(), reward)) << reward;
  }
  // The same player and day must give the same board again, or a card's good could not be worked
  // out from its position.
  EXPECT_EQ(standin::luckBoard(70001, kLuckTestDay), board);
  // Two days may happen to share an order, so seven following days are tried and one that differs
  // is enough.
  bool changes = false;
  for (std::int64_t day = kLuckTestDay + 1; day < kLuckTestDay + 8; ++day)
    changes = changes || standin::luckBoard(70001, day) != board;
  EXPECT_TRUE(changes);
}

TEST(StandinLuckDraw, ThreeDrawsGiveTheirCardsGoodsThenTheBoardIsShownWhole) {
  object record = luckRecord();
  Reply enter = luckAct(record, "dayLuckEnter");
  ASSERT_EQ(enter.status, 1);
  EXPECT_EQ(enter.data.at("mdraws"), standin::kLuckDrawsPerDay);
  EXPECT_EQ(enter.data.at("draws"), 0);
  EXPECT_EQ(enter.data.at("state"), 0);
  EXPECT_TRUE(enter.data.at("items").as_array().empty());

  const auto board =
      standin::luckBoard(standin::jsonField(record.at("player").as_object(), "id"), kLuckTestDay);
  // Out of order on purpose of coverage: both ends of the board, 1 and 9, are turned as well as a
  // middle card.
  const std::int64_t positions[] = {5, 1, 9};
  for (std::size_t n = 0; n < 3; ++n) {
    // Read before the draw, because the draw adds its goods to this same record.
    const std::int64_t silverBefore = standin::jsonField(record.at("player").as_object(), "coin1");
    Reply draw = luckAct(record, "dayLuckDraw", object{{"index", positions[n]}});
    ASSERT_EQ(draw.status, 1) << positions[n];
    EXPECT_EQ(draw.data.at("draws"), static_cast<std::int64_t>(n + 1));
    const array& items = draw.data.at("items").as_array();
    // The card just turned carries its reward row's good.
    const auto turned = std::find_if(items.begin(), items.end(),
                                     [&](const value& item) { return luckIndexOf(item) == positions[n]; });
    ASSERT_NE(turned, items.end());
    // Positions count from 1 and the board from 0, so card 5 is checked against board[4].
    const object good =
        standin::rewardRowGoods(&standintest::sampleTables(), board[positions[n] - 1])->front().as_object();
    EXPECT_EQ(turned->at("t"), good.at("t"));
    EXPECT_EQ(turned->at("i"), good.at("i"));
    EXPECT_EQ(turned->at("c"), good.at("c"));
    EXPECT_TRUE(draw.data.at("update").is_object());
    // Only a good with "t" of "i" and "i" of 1 is followed into the purse, as coin1; other goods
    // are checked by their card and the presence of an update.
    if (good.at("t") == "i" && good.at("i") == 1) {
      EXPECT_EQ(standin::jsonField(record.at("player").as_object(), "coin1"),
                silverBefore + good.at("c").as_int64());
    }
    // Until the last draw only the cards turned are listed; then all nine,
    // the others with index 0.
    if (n < 2) {
      // One card after the first draw, two after the second.
      EXPECT_EQ(items.size(), n + 1);
    } else {
      ASSERT_EQ(items.size(), 9u);
      // Nine cards less the three turned leave six with index 0.
      EXPECT_EQ(
          std::count_if(items.begin(), items.end(), [](const value& item) { return luckIndexOf(item) == 0; }),
          6);
    }
  }
  // Entering again after the last draw still shows the whole board, so the reply is rebuilt from
  // what the record keeps.
  Reply again = luckAct(record, "dayLuckEnter");
  EXPECT_EQ(again.data.at("draws"), 3);
  EXPECT_EQ(again.data.at("items").as_array().size(), 9u);
}

TEST(StandinLuckDraw, RefusalsChangeNothing) {
  object record = luckRecord();
  // One card is turned first and two draws stay left, so the refusals below come from the card
  // asked for and not from the daily limit.
  ASSERT_EQ(luckAct(record, "dayLuckDraw", object{{"index", 4}}).status, 1);
  // A full copy, so a refusal that altered any part of the record would show.
  const object before = record;
  struct Case {
    object data;
    int code;
  };
  const Case cases[] = {
      {object{{"index", 4}}, standin::kErrorLuckTurned},
      {object{{"index", 0}}, standin::kErrorLuckBadCard},
      {object{{"index", 10}}, standin::kErrorLuckBadCard},
      {object{{"index", -3}}, standin::kErrorLuckBadCard},
      {object{}, standin::kErrorLuckBadCard},
  };
  for (const Case& c : cases) {
    Reply reply = luckAct(record, "dayLuckDraw", c.data);
    EXPECT_EQ(reply.status, 0) << value(c.data);
    EXPECT_EQ(reply.message, value(c.code)) << value(c.data);
    EXPECT_EQ(record, before) << value(c.data);
  }
  // Cards 5 and 6 use up the day's three draws; card 7 is valid and unturned, so only the limit
  // can refuse it.
  ASSERT_EQ(luckAct(record, "dayLuckDraw", object{{"index", 5}}).status, 1);
  ASSERT_EQ(luckAct(record, "dayLuckDraw", object{{"index", 6}}).status, 1);
  const object spent = record;
  Reply fourth = luckAct(record, "dayLuckDraw", object{{"index", 7}});
  EXPECT_EQ(fourth.status, 0);
  EXPECT_EQ(fourth.message, value(standin::kErrorLuckNoDraws));
  EXPECT_EQ(record, spent);
  // A new day grants the draws again.
  Reply nextDay = luckAct(record, "dayLuckEnter", {}, kLuckTestDay + 1);
  EXPECT_EQ(nextDay.data.at("draws"), 0);
  // Card 4 was turned the day before and can be drawn again, so the turned cards are forgotten
  // along with the count.
  EXPECT_EQ(luckAct(record, "dayLuckDraw", object{{"index", 4}}, kLuckTestDay + 1).status, 1);
}

// A world opened again on its file finds the day's draws where they were.
TEST(StandinLuckDraw, AWorldOpenedAgainKeepsTheDaysDraws) {
  // Declared before the worlds, so it is destroyed after them and the folder outlives their use of
  // the file.
  vxtest::TempDir folder;
  const std::string file = (folder / "world.sqlite3").string();
  const auto openWorld = [&file] { return standintest::worldOnFile(file, &standintest::sampleTables()); };
  std::int64_t id = 0;
  {
    // The inner block destroys this world before the second one opens the same file, so the draw
    // can only come from what was stored.
    auto world = openWorld();
    id = standintest::enterNew(*world, "a", "林动", 1);
    ASSERT_NE(id, 0);
    ASSERT_EQ(world->act(1, "dayLuckDraw", object{{"index", 2}})->status, 1);
  }
  auto world = openWorld();
  // The connection has to sign in and enter again, as the reopened world starts without it.
  standintest::signIn(*world, "a", 1);
  ASSERT_EQ(world->enter(1, object{{"id", id}}).status, 1);
  std::optional<Reply> enter = world->act(1, "dayLuckEnter", object{});
  ASSERT_TRUE(enter);
  EXPECT_EQ(enter->data.at("draws"), 1);
  ASSERT_EQ(enter->data.at("items").as_array().size(), 1u);
  EXPECT_EQ(luckIndexOf(enter->data.at("items").as_array().front()), 2);
  // Card 2 is refused with two draws left, which shows that the card itself was kept and not just
  // the count.
  EXPECT_EQ(world->act(1, "dayLuckDraw", object{{"index", 2}})->status, 0);
}

}  // namespace
