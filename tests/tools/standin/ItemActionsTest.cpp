// The bag's item actions (chips merged into their piece, chests and gifts
// opened into their reward, fusion charged in one currency) and the jewels'
// actions (inlay, removal and the jewel shop), against the sample world's
// tables: what each answers, what it changes, and that a refusal changes
// nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/GemActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/ShowcaseBag.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// A level-5 character with chips of the 玄铁盔 (301) in two stacks, a
// chest, two gifts, fish and ore, a 玄铁盔 (limit 20: two jewel slots) with a
// 蓝宝石 (parts 1|3) in slot 1, a 精钢甲 (limit 10: one slot) and free
// jewels: a 蓝宝石, a 紫宝石 (parts 2|5) and a 碧玉 marked used.
object itemRecord() {
  object record = standintest::characterRecord(standin::Character{101, "林动", 2, 5, 0, 0}, 10001,
                                               {{"coin1", 5000}, {"coin2", 100}, {"coin3", 30}});
  object& bag = record["ilist"].as_object();
  bag["item"] = boost::json::parse(R"([
      {"id": 1, "iid": 301, "count": 6}, {"id": 2, "iid": 211, "count": 7},
      {"id": 3, "iid": 301, "count": 5}, {"id": 4, "iid": 311, "count": 2},
      {"id": 5, "iid": 321, "count": 1}, {"id": 6, "iid": 322, "count": 1},
      {"id": 7, "iid": 224, "count": 12}, {"id": 8, "iid": 212, "count": 9}])");
  bag["equip"] = boost::json::parse(R"([
      {"id": 1, "eid": 1031, "level": 2, "used": 0, "gem": {"1": 1}},
      {"id": 2, "eid": 1022, "level": 0, "used": 0}])");
  bag["gem"] = boost::json::parse(R"([
      {"id": 1, "gid": 13, "level": 1, "used": 1}, {"id": 2, "gid": 13, "level": 2, "used": 0},
      {"id": 3, "gid": 14, "level": 1, "used": 0}, {"id": 4, "gid": 12, "level": 1, "used": 1}])");
  return record;
}

const object& bagEntry(const object& record, const char* kind, std::int64_t id) {
  return standintest::entryWithId(record.at("ilist").at(kind), id);
}

void runItemCases(const std::vector<standintest::ActionCase>& cases) {
  standintest::runActionCases(cases, itemRecord, [](const char* action, const object& data, object& record) {
    return standin::answerActionOnRecord(action, data, record, &standintest::sampleTables());
  });
}

// The slots a record's bag fills, as the client counts them: unworn pieces
// and fates (an entry without "used" is unworn) and every item stack.
TEST(StandinItemActions, TheBagSlotsTakenCountUnwornPiecesAndFatesAndEveryStack) {
  struct TakenCase {
    const char* record;
    int taken;
  };
  for (const TakenCase& c : {
           TakenCase{R"({})", 0},
           TakenCase{R"({"ilist":[]})", 0},
           TakenCase{R"({"ilist":{"equip":[{"id":1,"used":1},{"id":2,"used":0},{"id":3}]}})", 2},
           TakenCase{R"({"ilist":{"fate":[{"id":1,"used":1},{"id":2,"used":0}],"gem":[{"id":1,"used":0}]}})", 1},
           TakenCase{R"({"ilist":{"item":[{"id":1,"count":5},{"id":2,"count":150,"used":1},7],"equip":{}}})", 2},
       }) {
    EXPECT_EQ(standin::showcaseBagTaken(boost::json::parse(c.record).as_object()), c.taken) << c.record;
  }
}

TEST(StandinItemActions, ChipsMakeTheirPieceAndChestsAndGiftsGiveTheirReward) {
  runItemCases({
      // 6 + 4 of the 11 chips, in list order: the first stack goes, the
      // second keeps 1; the new piece is the chips' own column's.
      {"ten chips across two stacks", "useItem", R"({"id": 3})", {}, 1,
       R"({"item":[{"id":3,"iid":301,"count":1}],"delIids":[1],
           "equip":[{"id":3,"eid":1031,"level":0,"used":0}]})",
       [](const object& r) {
         EXPECT_EQ(bagEntry(r, "item", 1).size(), 0u);
         EXPECT_EQ(bagEntry(r, "equip", 3).at("eid"), 1031);
       }},
      {"nine chips are too few", "useItem", R"({"id": 1})",
       [](object& r) { r["ilist"].as_object()["item"].as_array()[2].as_object()["count"] = 3; }, 0, "16", {}},
      // Chest 311 opens into reward 41: 5 stones, 6 copper ore, 6 fish (a
      // new stack for each, the fish joining stack 2).
      {"a chest", "useItem", R"({"id": 4})", {}, 1,
       R"({"item":[{"id":4,"iid":311,"count":1},{"id":9,"iid":203,"count":5,"isTrade":0},
                   {"id":10,"iid":221,"count":6,"isTrade":0},{"id":2,"iid":211,"count":13}],"delIids":[]})",
       {}},
      // Gift 321 (level 1) gives silver, ingots and 5 回气散; the last one
      // leaves the bag.
      {"a gift", "useItem", R"({"id": 5})", {}, 1,
       R"({"item":[{"id":9,"iid":331,"count":5,"isTrade":0}],"delIids":[5],"coin1":6000,"coin2":120})",
       [](const object& r) { EXPECT_EQ(bagEntry(r, "item", 5).size(), 0u); }},
      {"a gift above the player's level", "useItem", R"({"id": 6})", {}, 0, "13", {}},
      {"a gift at its level", "useItem", R"({"id": 6})",
       [](object& r) { r["player"].as_object()["level"] = 10; }, 1,
       R"({"item":[],"delIids":[6],"coin2":150,"equip":[{"id":3,"eid":1056,"level":0,"used":0}]})", {}},
      {"materials are not used", "useItem", R"({"id": 2})", {}, 0, "2", {}},
      {"an item not owned", "useItem", R"({"id": 99})", {}, 0, "14", {}},
  });
}

TEST(StandinItemActions, FusionChargesOnlyTheCurrencyTheRecipeShows) {
  runItemCases({
      // Row 24 asks 20 of both ingots: two products take 40 bought ingots,
      // the gift ones stay; 10 of the 12 玄铁矿 go.
      {"coin2 before coin3", "mergeItem", R"({"desId": 225, "count": 2, "srcId": 224})", {}, 1,
       R"({"coin1":5000,"coin2":60,"coin3":30,"item":[{"id":7,"iid":224,"count":2},
           {"id":9,"iid":225,"count":2,"isTrade":0}],"delIids":[]})",
       {}},
      {"coin2 short", "mergeItem", R"({"desId": 225, "count": 2, "srcId": 224})",
       [](object& r) { r["player"].as_object()["coin2"] = 39; }, 0, "11", {}},
      // Row 12 asks 5 gift ingots and 4 鲈鱼 a product.
      {"coin3 alone", "mergeItem", R"({"desId": 213, "count": 2, "srcId": 212})", {}, 1,
       R"({"coin1":5000,"coin2":100,"coin3":20,"item":[{"id":8,"iid":212,"count":1},
           {"id":9,"iid":213,"count":2,"isTrade":0}],"delIids":[]})",
       {}},
      {"coin3 short, coin2 aplenty", "mergeItem", R"({"desId": 213, "count": 2, "srcId": 212})",
       [](object& r) { r["player"].as_object()["coin3"] = 9; }, 0, "11", {}},
      // Row 11: 200 silver and 3 小黄鱼 a product.
      {"silver", "mergeItem", R"({"desId": 212, "count": 2, "srcId": 211})", {}, 1,
       R"({"coin1":4600,"coin2":100,"coin3":30,"item":[{"id":2,"iid":211,"count":1},
           {"id":8,"iid":212,"count":11}],"delIids":[]})",
       {}},
      {"material short", "mergeItem", R"({"desId": 212, "count": 3, "srcId": 211})", {}, 0, "14", {}},
      {"no such recipe", "mergeItem", R"({"desId": 213, "count": 1, "srcId": 211})", {}, 0, "2", {}},
      {"no products", "mergeItem", R"({"desId": 212, "count": 0, "srcId": 211})", {}, 0, "2", {}},
  });
}

TEST(StandinItemActions, JewelsGoIntoOpenEmptySlotsOfTheirPartsAndComeOut) {
  runItemCases({
      {"inlay", "gemInlay", R"({"eid": 1, "gid": 2, "index": 2})", {}, 1, R"({"eid":1,"gid":2,"index":2})",
       [](const object& r) {
         EXPECT_EQ(bagEntry(r, "equip", 1).at("gem"), boost::json::parse(R"({"1": 1, "2": 2})"));
         EXPECT_EQ(bagEntry(r, "gem", 2).at("used"), 1);
       }},
      {"a piece not owned", "gemInlay", R"({"eid": 9, "gid": 2, "index": 2})", {}, 0, "31", {}},
      {"a jewel not owned", "gemInlay", R"({"eid": 1, "gid": 9, "index": 2})", {}, 0, "51", {}},
      {"a jewel in use", "gemInlay", R"({"eid": 1, "gid": 4, "index": 2})", {}, 0, "52", {}},
      {"limit 20 opens two slots", "gemInlay", R"({"eid": 1, "gid": 2, "index": 3})", {}, 0, "53", {}},
      {"limit 10 opens one", "gemInlay", R"({"eid": 2, "gid": 3, "index": 2})", {}, 0, "53", {}},
      {"no slot 0", "gemInlay", R"({"eid": 1, "gid": 2, "index": 0})", {}, 0, "53", {}},
      {"a taken slot", "gemInlay", R"({"eid": 1, "gid": 2, "index": 1})", {}, 0, "54", {}},
      {"parts 2|5 on a head", "gemInlay", R"({"eid": 1, "gid": 3, "index": 2})", {}, 0, "55", {}},
      {"parts 2|5 on a body", "gemInlay", R"({"eid": 2, "gid": 3, "index": 1})", {}, 1, nullptr,
       [](const object& r) { EXPECT_EQ(bagEntry(r, "equip", 2).at("gem").at("1"), 3); }},
      {"remove", "gemRemove", R"({"eid": 1, "index": 1})", {}, 1, R"({"eid":1,"index":1,"gid":1})",
       [](const object& r) {
         EXPECT_TRUE(bagEntry(r, "equip", 1).at("gem").as_object().empty());
         EXPECT_EQ(bagEntry(r, "gem", 1).at("used"), 0);
       }},
      {"an empty slot", "gemRemove", R"({"eid": 1, "index": 2})", {}, 0, "56", {}},
      {"a piece without jewels", "gemRemove", R"({"eid": 2, "index": 1})", {}, 0, "56", {}},
      {"a piece not owned", "gemRemove", R"({"eid": 7, "index": 1})", {}, 0, "31", {}},
  });
}

TEST(StandinItemActions, OpenSlotsAndRefreshPricesFollowTheirSettings) {
  struct Slots {
    const char* setting;
    std::int64_t limit;
    int open;
  };
  for (const Slots& s : {Slots{"2:1:20|4:21:40|6:41:99", 30, 4}, Slots{"2:1:20|4:21:40|6:41:99", 20, 2},
                         Slots{"2:1:20|4:21:40|6:41:99", 100, 0}, Slots{"x:1:20|3:1:20|4:1:99", 5, 3},
                         Slots{"2:1|5:1:99", 5, 5}, Slots{"9:1:99", 5, 6}, Slots{"", 5, 0}}) {
    EXPECT_EQ(standin::openJewelSlots(s.setting, s.limit), s.open) << s.setting << " at " << s.limit;
  }
  EXPECT_EQ(standin::gemShopRefreshCost("10:1:3|20:4:99", 2), 20);
  EXPECT_EQ(standin::gemShopRefreshCost("10:1:3|20:4:99", 4), 50);
  EXPECT_EQ(standin::gemShopRefreshCost("10:1:3|20:4:99", 200), 30 + 96 * 20);
  EXPECT_EQ(standin::gemShopRefreshCost("bad|10:1:3", 1), 10);
}

// The shop at a time of the test's choosing (the sample world: 12 cells, 5
// free, unlocking costs 20, 40, 80; refreshes 10 each up to the third, then
// 20).
class StandinGemShopTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kNoon = 20000 * 86400 + 43200;

  standin::Reply act(const char* action, object data = {}, std::int64_t now = kNoon) {
    std::optional<standin::Reply> reply =
        standin::answerGemAction(action, data, record, &standintest::sampleTables(), now);
    EXPECT_TRUE(reply);
    return reply.value_or(standin::Reply{});
  }
  std::int64_t refusal(const char* action, object data = {}) {
    const object before = record;
    standin::Reply reply = act(action, std::move(data));
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(record, before);
    return reply.message ? reply.message->as_int64() : 0;
  }
  std::vector<std::int64_t> sids(const standin::Reply& reply) {
    std::vector<std::int64_t> ids;
    for (const value& v : reply.data.at("sids").as_array()) ids.push_back(v.as_int64());
    return ids;
  }
  std::int64_t coin(const char* kind) { return record.at("player").at(kind).as_int64(); }
  // A row's price and kind: ingots ("coin3" >= 1) or silver.
  static const object& shopRow(std::int64_t sid) {
    for (const value& r : standintest::sampleTables().table("gem_shop")->as_array()) {
      if (r.at("id") == sid) return r.as_object();
    }
    static const object none;
    return none;
  }

  object record = itemRecord();
};

TEST_F(StandinGemShopTest, AnOfferPerCharacterLastsUntilItsTimeAndIsRenewedThen) {
  standin::Reply first = act("gemShop");
  ASSERT_EQ(first.status, 1);
  const std::vector<std::int64_t> offered = sids(first);
  EXPECT_EQ(offered.size(), 5u);
  EXPECT_EQ(std::set<std::int64_t>(offered.begin(), offered.end()).size(), 5u) << "no row twice";
  EXPECT_EQ(first.data.at("rc"), 0);
  EXPECT_EQ(first.data.at("t"), standin::kGemShopOfferSeconds);

  standin::Reply later = act("gemShop", {}, kNoon + 60);
  EXPECT_EQ(sids(later), offered);
  EXPECT_EQ(later.data.at("t"), standin::kGemShopOfferSeconds - 60);

  standin::Reply renewed = act("gemShop", {}, kNoon + standin::kGemShopOfferSeconds);
  EXPECT_EQ(sids(renewed).size(), 5u);
  EXPECT_NE(sids(renewed), offered);
  EXPECT_EQ(renewed.data.at("t"), standin::kGemShopOfferSeconds);
}

TEST_F(StandinGemShopTest, AnOfferedJewelIsBoughtOnceForItsPrice) {
  const std::vector<std::int64_t> offered = sids(act("gemShop"));
  auto silverCell = std::find_if(offered.begin(), offered.end(),
                                 [](std::int64_t sid) { return shopRow(sid).at("coin3").as_int64() < 1; });
  auto ingotCell = std::find_if(offered.begin(), offered.end(),
                                [](std::int64_t sid) { return shopRow(sid).at("coin3").as_int64() >= 1; });
  ASSERT_NE(silverCell, offered.end());
  ASSERT_NE(ingotCell, offered.end());
  const object& silverRow = shopRow(*silverCell);
  const std::int64_t silver = silverRow.at("coin1").as_int64();

  standin::Reply bought = act("gemShopBuy", object{{"sid", *silverCell}});
  ASSERT_EQ(bought.status, 1);
  EXPECT_EQ(bought.data, boost::json::parse(
                             R"({"data":{"coin1":)" + std::to_string(5000 - silver) +
                             R"(,"coin2":100,"coin3":30,"gem":[{"id":5,"gid":)" +
                             std::to_string(silverRow.at("gid").as_int64()) + R"(,"level":)" +
                             std::to_string(silverRow.at("lv").as_int64()) + R"(,"used":0,"isTrade":0}]}})"));
  EXPECT_EQ(bagEntry(record, "gem", 5).at("gid"), silverRow.at("gid"));
  std::vector<std::int64_t> after = sids(act("gemShop"));
  EXPECT_EQ(after[silverCell - offered.begin()], 0) << "the cell is bought";
  EXPECT_EQ(refusal("gemShopBuy", object{{"sid", *silverCell}}), standin::kErrorNotOffered);
  EXPECT_EQ(refusal("gemShopBuy", object{{"sid", 0}}), standin::kErrorNotOffered);

  // Ingots: the gift ones go first, then the bought ones.
  const std::int64_t ingots = shopRow(*ingotCell).at("coin3").as_int64();
  ASSERT_GT(ingots, 0);
  record["player"].as_object()["coin3"] = ingots - 1;
  ASSERT_EQ(act("gemShopBuy", object{{"sid", *ingotCell}}).status, 1);
  EXPECT_EQ(coin("coin3"), 0);
  EXPECT_EQ(coin("coin2"), 99);

  // Short of money, nothing is bought.
  act("gemShop", {}, kNoon + standin::kGemShopOfferSeconds);  // a new offer
  record["player"].as_object()["coin1"] = 0;
  record["player"].as_object()["coin2"] = 0;
  record["player"].as_object()["coin3"] = 0;
  for (std::int64_t sid : sids(act("gemShop", {}, kNoon + standin::kGemShopOfferSeconds))) {
    if (sid == 0) continue;
    const bool paidInIngots = shopRow(sid).at("coin3").as_int64() >= 1;
    const object before = record;
    standin::Reply refused = act("gemShopBuy", object{{"sid", sid}}, kNoon + standin::kGemShopOfferSeconds);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(*refused.message, paidInIngots ? standin::kErrorNoIngot : standin::kErrorNoSilver);
    EXPECT_EQ(record, before);
  }
  // A row not on offer is refused however rich the player.
  record["player"].as_object()["coin1"] = 1000000;
  const std::vector<std::int64_t> current = sids(act("gemShop", {}, kNoon + standin::kGemShopOfferSeconds));
  for (const value& r : standintest::sampleTables().table("gem_shop")->as_array()) {
    const std::int64_t sid = r.at("id").as_int64();
    if (std::find(current.begin(), current.end(), sid) != current.end()) continue;
    standin::Reply refused = act("gemShopBuy", object{{"sid", sid}}, kNoon + standin::kGemShopOfferSeconds);
    EXPECT_EQ(refused.status, 0) << sid;
    break;
  }
}

TEST_F(StandinGemShopTest, ExactlyThePriceBuysAndGiftIngotsCountWithTheBoughtOnes) {
  struct PriceCase {
    const char* what;
    bool inIngots;
    std::int64_t shortBy;  // below the price, all told
    std::int64_t bought;   // of the ingots, the bought ones ("coin2"); the rest gift
  };
  const PriceCase cases[] = {
      {"silver, exactly the price", false, 0, 0},
      {"one bought ingot, the rest gift", true, 0, 1},
      {"all gift ingots", true, 0, 0},
      {"gift ingots, one short", true, 1, 0},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.what);
    record = itemRecord();
    const std::vector<std::int64_t> offered = sids(act("gemShop"));
    auto cell = std::find_if(offered.begin(), offered.end(), [&c](std::int64_t sid) {
      return (shopRow(sid).at("coin3").as_int64() >= 1) == c.inIngots;
    });
    ASSERT_NE(cell, offered.end());
    const std::int64_t price = shopRow(*cell).at(c.inIngots ? "coin3" : "coin1").as_int64();
    ASSERT_GT(price, c.bought);
    object& player = record["player"].as_object();
    player["coin1"] = c.inIngots ? 0 : price - c.shortBy;
    player["coin2"] = c.inIngots ? c.bought : 0;
    player["coin3"] = c.inIngots ? price - c.shortBy - c.bought : 0;
    if (c.shortBy > 0) {
      EXPECT_EQ(refusal("gemShopBuy", object{{"sid", *cell}}), standin::kErrorNoIngot);
      continue;
    }
    ASSERT_EQ(act("gemShopBuy", object{{"sid", *cell}}).status, 1);
    EXPECT_EQ(coin("coin1"), 0);
    EXPECT_EQ(coin("coin2"), 0);
    EXPECT_EQ(coin("coin3"), 0);
  }
}

TEST_F(StandinGemShopTest, CellsUnlockAtTheirOrdinalsCostUpToTheMost) {
  act("gemShop");
  record["player"].as_object()["coin2"] = 10000;
  record["player"].as_object()["coin3"] = 0;
  const std::int64_t costs[] = {20, 40, 80, 0, 0, 0, 0};  // the ordinals 4 to 7 cost nothing
  for (std::size_t i = 0; i < std::size(costs); ++i) {
    const std::int64_t before = coin("coin2");
    standin::Reply added = act("gemShopAdd");
    ASSERT_EQ(added.status, 1);
    EXPECT_EQ(sids(added).size(), 6 + i);
    EXPECT_EQ(before - coin("coin2"), costs[i]);
    EXPECT_EQ(added.data.at("data").at("coin2"), coin("coin2"));
  }
  EXPECT_EQ(refusal("gemShopAdd"), standin::kErrorShopFull);
  // Renewed, the offer keeps its twelve cells.
  EXPECT_EQ(sids(act("gemShop", {}, kNoon + standin::kGemShopOfferSeconds)).size(), 12u);

  record = itemRecord();
  act("gemShop");
  record["player"].as_object()["coin2"] = 19;
  record["player"].as_object()["coin3"] = 0;
  EXPECT_EQ(refusal("gemShopAdd"), standin::kErrorNoIngot);
}

TEST_F(StandinGemShopTest, RefreshesAreTieredRedrawTheCellsAndCountForTheDay) {
  const std::vector<std::int64_t> offered = sids(act("gemShop"));
  record["player"].as_object()["coin2"] = 1000;
  record["player"].as_object()["coin3"] = 0;
  const std::int64_t prices[] = {10, 20, 30, 50};  // totals of refreshes 1 to n
  std::vector<std::int64_t> last = offered;
  for (std::size_t i = 0; i < std::size(prices); ++i) {
    const std::int64_t before = coin("coin2");
    standin::Reply reset = act("gemShopReset");
    ASSERT_EQ(reset.status, 1);
    EXPECT_EQ(reset.data.at("rc"), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(before - coin("coin2"), prices[i]);
    EXPECT_EQ(sids(reset).size(), 5u);
    EXPECT_NE(sids(reset), last);
    EXPECT_EQ(reset.data.at("t"), standin::kGemShopOfferSeconds) << "the renewal time stays";
    last = sids(reset);
  }
  record["player"].as_object()["coin2"] = 69;  // refresh 5 costs 70
  EXPECT_EQ(refusal("gemShopReset"), standin::kErrorNoIngot);
  // The next day counts from 1 again.
  EXPECT_EQ(act("gemShop", {}, kNoon + 86400).data.at("rc"), 0);
}

// The bag and the offer are the record's: they outlive leaving, "init" and a
// restart of the stand-in over the same database.
class StandinItemRecordTest : public ::testing::Test, public standintest::WorldBench {};

TEST_F(StandinItemRecordTest, TheBagAndTheOfferAreKeptAcrossEntriesAndARestart) {
  vxtest::TempDir folder;
  const std::string file = (folder / "world.sqlite3").string();
  std::int64_t id = 0;
  object kept;
  {
    std::unique_ptr<standin::World> w = openWorld(file);
    id = enter(*w, "c", "阿丙", 1, 1);
    ASSERT_TRUE(w->editRecord(id, [](object& r) {
      const object fixture = itemRecord();
      r["ilist"] = fixture.at("ilist");
      r["player"].as_object()["coin2"] = 100;
    }));
    ASSERT_EQ(w->act(1, "useItem", object{{"id", 3}})->status, 1);
    ASSERT_EQ(w->act(1, "gemInlay", object{{"eid", 1}, {"gid", 2}, {"index", 2}})->status, 1);
    ASSERT_EQ(w->act(1, "gemShop", object{})->status, 1);
    ASSERT_EQ(w->act(1, "gemShopAdd", object{})->status, 1);
    kept = *w->enteredRecord(1);
    ASSERT_EQ(kept.at("gemShop").at("sids").as_array().size(), 6u);
    ASSERT_EQ(w->leave(1).status, 1);
    ASSERT_EQ(w->enter(1, object{{"id", id}}).status, 1);
    EXPECT_EQ(*w->enteredRecord(1), kept) << "entered again";
  }
  std::unique_ptr<standin::World> w = openWorld(file);
  enter(*w, "c", "阿丙", 1, 1);
  ASSERT_EQ(w->enter(1, object{{"id", id}}).status, 1);
  const object reopened = *w->enteredRecord(1);
  EXPECT_EQ(reopened.at("ilist"), kept.at("ilist"));
  EXPECT_EQ(reopened.at("gemShop"), kept.at("gemShop"));
  standin::Reply shop = *w->act(1, "gemShop", object{});
  EXPECT_EQ(shop.data.at("sids"), kept.at("gemShop").at("sids"));
}

// The showcase bag, behind the world's switch and through editRecord: every
// entry it holds is one the stand-in's own actions accept.
TEST_F(StandinItemRecordTest, TheShowcaseBagDressesTwoHeroesAndFillsEveryKind) {
  world.setShowcaseBag(true);
  const std::int64_t id = enter("d", "阿丁", 1, 1);
  const object record = *world.enteredRecord(1);
  const object& bag = record.at("ilist").as_object();
  EXPECT_EQ(record.at("player").at("vip"), standin::kShowcaseVip);

  // Two heroes in the team, six pieces each, strengthened, with jewels of
  // their parts in their open slots.
  const array& heroes = record.at("roles").as_array();
  ASSERT_EQ(heroes.size(), 2u);
  std::set<std::int64_t> worn;
  for (const value& hero : heroes) {
    EXPECT_EQ(hero.at("status"), 1);
    for (int part = 1; part <= 6; ++part) {
      const std::int64_t pieceId = hero.at("eq" + std::to_string(part)).as_int64();
      const object& piece = bagEntry(record, "equip", pieceId);
      ASSERT_FALSE(piece.empty()) << "hero " << hero.at("rid") << " part " << part;
      EXPECT_EQ(piece.at("used"), 1);
      EXPECT_GE(piece.at("level").as_int64(), 1);
      EXPECT_FALSE(piece.at("gem").as_object().empty());
      worn.insert(pieceId);
    }
  }
  EXPECT_EQ(worn.size(), 12u);
  // Every kind in the bag, ids once each. The free equipment, the free fates
  // and the stacks take a slot each: they fill the VIP level's bag ("vipLvBags"
  // gives VIP 2 84 slots) but for the few left free. Jewels take none: more
  // than a hundred.
  std::map<std::string, int> free;
  for (const char* kind : {"equip", "item", "fate", "gem"}) {
    std::set<std::int64_t> ids;
    for (const value& e : bag.at(kind).as_array()) {
      EXPECT_TRUE(ids.insert(e.at("id").as_int64()).second) << kind << " id " << e.at("id");
      if (!e.as_object().contains("used") || e.at("used") == 0) ++free[kind];
    }
    EXPECT_GT(free[kind], 0) << kind;
  }
  EXPECT_EQ(standin::showcaseBagCapacity(tables, standin::kShowcaseVip), 84);
  EXPECT_EQ(free["equip"] + free["item"] + free["fate"], 84 - standin::kShowcaseFreeSlots);
  EXPECT_GT(free["gem"], 100);
  // A stack of every item the bag keeps, once each; a fate of every row.
  const array& stacks = bag.at("item").as_array();
  std::set<std::int64_t> stacked;
  for (const value& s : stacks) EXPECT_TRUE(stacked.insert(s.at("iid").as_int64()).second) << s.at("iid");
  // The sample world's items (the food ticket and the fish 341-346 among
  // them) until the free slots run out.
  EXPECT_EQ(stacked.size(), 40u);
  EXPECT_EQ(free["fate"], 9);
  EXPECT_TRUE(std::any_of(stacks.begin(), stacks.end(), [](const value& s) { return s.at("count").as_int64() > 100; }));

  // The stand-in takes its own jewels out and puts them back, and
  // strengthens and merges from the bag.
  const std::int64_t pieceId = heroes[0].at("eq1").as_int64();
  const std::int64_t jewelId = bagEntry(record, "equip", pieceId).at("gem").at("1").as_int64();
  ASSERT_EQ(world.act(1, "gemRemove", object{{"eid", pieceId}, {"index", 1}})->status, 1);
  ASSERT_EQ(world.act(1, "gemInlay", object{{"eid", pieceId}, {"gid", jewelId}, {"index", 1}})->status, 1);
  EXPECT_EQ(world.act(1, "eqStr", object{{"eid", pieceId}})->status, 1);
  std::int64_t chips = 0;
  for (const value& s : stacks) {
    if (s.at("iid") == 301) chips = s.at("id").as_int64();
  }
  EXPECT_EQ(world.act(1, "useItem", object{{"id", chips}})->status, 1);

  // Off, a new character's bag is empty; editRecord gives it the showcase.
  world.setShowcaseBag(false);
  const std::int64_t plain = enter("e", "阿戊", 2, 1);
  EXPECT_TRUE(world.enteredRecord(2)->at("ilist").at("equip").as_array().empty());
  ASSERT_TRUE(world.editRecord(plain, [&](object& r) { standin::addShowcaseBag(r, tables); }));
  EXPECT_EQ(world.enteredRecord(2)->at("roles").as_array().size(), 2u);
  EXPECT_GT(world.enteredRecord(2)->at("ilist").at("gem").as_array().size(), 100u);
  EXPECT_NE(id, plain);
}

}  // namespace
