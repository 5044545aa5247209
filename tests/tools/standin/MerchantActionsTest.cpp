// The merchant's shop against the sample world's six goods: the day's offer
// with its fates, each goods sold once a day, refusals that change nothing,
// and the character's recent purchases.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/MerchantActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/SampleWorld.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// The name matters: the list of recent purchases shows it with each purchase.
object merchantRecord(std::int64_t silver, std::int64_t ingots) {
  return standintest::characterRecord(standin::Character{201, "货郎客", 1, 12, 0, 0}, 20001,
                                      {{"coin1", silver}, {"coin2", ingots}, {"coin3", 0}});
}

standin::Reply merchantAct(object& record, const char* action, const char* data = "{}") {
  // Runs the action on the caller's record, which a purchase changes in place. An action that gets
  // no answer becomes status -1, which is neither success nor refusal and so fails the status
  // checks.
  std::optional<standin::Reply> reply = standin::answerActionOnRecord(
      action, boost::json::parse(data).as_object(), record, &standintest::sampleTables(), nullptr);
  return reply.value_or(standin::Reply{-1});
}

TEST(StandinMerchant, TheOfferIsTheSixGoodsWithTheirFatesAndEachSellsOnceADay) {
  object record = merchantRecord(5000, 100);
  standin::Reply shop = merchantAct(record, "shop");
  ASSERT_EQ(shop.status, 1);
  // "fids" maps a goods id to its fate and has keys only for the goods that are a fate, here 4 and
  // 6.
  EXPECT_EQ(shop.data,
            boost::json::parse(R"({"ret":{"sids":[1,2,3,4,5,6],"fids":{"4":3,"6":5}},"lately":[]})"));

  // Goods 4 is fate 3 for 50 ingots.
  standin::Reply bought = merchantAct(record, "shopBuy", R"({"sid": 4})");
  ASSERT_EQ(bought.status, 1) << boost::json::serialize(bought.data);
  // 100 ingots less the price of 50.
  EXPECT_EQ(bought.data.at("coin2"), 50);
  ASSERT_EQ(bought.data.at("fate").as_array().size(), 1u);
  EXPECT_EQ(bought.data.at("fate").at(0).at("fid"), 3);
  EXPECT_FALSE(bought.data.as_object().contains("item")) << "the fate replaces the row's item";
  // Goods 1 is one 金疮药 for 100 silver.
  ASSERT_EQ(merchantAct(record, "shopBuy", R"({"sid": 1})").status, 1);

  shop = merchantAct(record, "shop");
  // Goods that are sold leave a 0 in their place, so the others keep theirs, and goods 4 drops out
  // of "fids". The purchases run newest first; "t" is 1 for an item and 2 for a fate.
  EXPECT_EQ(shop.data, boost::json::parse(R"({"ret":{"sids":[0,2,3,0,5,6],"fids":{"6":5}},"lately":[
      {"name":"货郎客","iid":101,"t":1},{"name":"货郎客","iid":3,"t":2}]})"));
}

TEST(StandinMerchant, RefusalsChangeNothing) {
  // "code" is the message expected of the refusal. 49 ingots are one short of what goods 4 costs.
  const struct {
    const char* name;
    std::int64_t silver;
    std::int64_t ingots;
    const char* data;
    int code;
  } cases[] = {
      {"bought already", 5000, 100, R"({"sid": 4})", standin::kErrorMerchantSoldOut},
      {"no such goods", 5000, 100, R"({"sid": 9})", standin::kErrorBadRequest},
      {"ingots short", 5000, 49, R"({"sid": 4})", standin::kErrorNoIngot},
      {"silver short", 2999, 100, R"({"sid": 6})", standin::kErrorNoSilver},
      {"no goods named", 5000, 100, R"({})", standin::kErrorBadRequest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    object record = merchantRecord(c.silver, c.ingots);
    // This case needs a first purchase that succeeds. It leaves 50 ingots, enough for a second, so
    // the refusal is for the goods being sold and not for the money.
    if (c.code == standin::kErrorMerchantSoldOut) {
      ASSERT_EQ(merchantAct(record, "shopBuy", c.data).status, 1);
    }
    // Taken after that first purchase, so that only the refused one is measured.
    const object before = record;
    standin::Reply refused = merchantAct(record, "shopBuy", c.data);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.message, value(c.code));
    // Compares the whole record, so the coins, the goods received and the purchase list are all
    // covered.
    EXPECT_EQ(record, before);
  }
}

// A row priced in both currencies costs what the shop shows for it: its
// ingots, the silver left alone. A row of silver alone costs its silver.
TEST(StandinMerchant, ARowWithBothPricesCostsItsIngotsAlone) {
  namespace fs = std::filesystem;
  vxtest::TempDir folder;
  // Works on a copy of the sample tables, so the edit below does not reach the folder that other
  // tests load.
  fs::copy(standin::SampleWorld::defaultFolder(), folder.path(), fs::copy_options::recursive);
  array rows = boost::json::parse(vxtest::readFile(folder / "shop.json")).as_array();
  // Makes sure that the row about to be edited is goods 1, the one bought below.
  ASSERT_EQ(rows[0].at("id"), 1);
  rows[0].as_object()["coin1"] = 100;
  rows[0].as_object()["coin3"] = 10;
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before load reads it.
  std::ofstream(folder / "shop.json", std::ios::trunc) << boost::json::serialize(rows);
  std::string error;
  const std::optional<standin::SampleWorld> world =
      standin::SampleWorld::load(folder.path().string(), &error);
  ASSERT_TRUE(world) << error;

  object record = merchantRecord(5000, 100);
  // The price of 10 is met from "coin3" first and from "coin2" for the rest: 4 and then 6, which
  // leaves 0 and 100 - 6 = 94.
  record["player"].as_object()["coin3"] = 4;
  std::optional<standin::Reply> bought =
      standin::answerActionOnRecord("shopBuy", object{{"sid", 1}}, record, &*world, nullptr);
  ASSERT_TRUE(bought);
  ASSERT_EQ(bought->status, 1) << boost::json::serialize(bought->data);
  EXPECT_EQ(bought->data.at("coin1"), 5000);
  EXPECT_EQ(bought->data.at("coin3"), 0);
  EXPECT_EQ(bought->data.at("coin2"), 94);

  // With ingots short, the row is refused for its ingots, whatever the silver.
  object poor = merchantRecord(5000, 9);
  const object before = poor;
  bought = standin::answerActionOnRecord("shopBuy", object{{"sid", 1}}, poor, &*world, nullptr);
  ASSERT_TRUE(bought);
  EXPECT_EQ(bought->status, 0);
  EXPECT_EQ(bought->message, value(standin::kErrorNoIngot));
  EXPECT_EQ(poor, before);

  // Row 3 is silver alone: 200 of it.
  bought = standin::answerActionOnRecord("shopBuy", object{{"sid", 3}}, record, &*world, nullptr);
  ASSERT_TRUE(bought);
  ASSERT_EQ(bought->status, 1);
  EXPECT_EQ(bought->data.at("coin1"), 4800);
  EXPECT_EQ(bought->data.at("coin2"), 94);
}

TEST(StandinMerchant, TheRecentPurchasesKeepTheNewestEighteenAndANewDaySellsAgain) {
  object record = merchantRecord(0, 0);
  // Records goods 1 twenty times on day 100, with ids 900 to 919 and each odd one as a fate. This
  // call only writes the purchase down: it takes no coins and does not check that goods sell once
  // a day.
  for (std::int64_t i = 0; i < 20; ++i) standin::recordMerchantBuy(record, 1, 100, 900 + i, i % 2 == 1);
  standin::Reply shop = standin::answerMerchantShop(record, &standintest::sampleTables(), 100);
  const array& lately = shop.data.at("lately").as_array();
  ASSERT_EQ(lately.size(), standin::kMerchantLately);
  // The last one recorded, 919, has an odd number and so is a fate, "t" 2.
  EXPECT_EQ(lately.front(), boost::json::parse(R"({"name":"货郎客","iid":919,"t":2})"));
  // The eighteen kept run from 919 down to 902; the two oldest, 900 and 901, are gone.
  EXPECT_EQ(lately.back().at("iid"), 902);
  EXPECT_EQ(shop.data.at("ret").at("sids").at(0), 0) << "bought on day 100";
  // The same record is asked about the next day without any reset in between: whether goods are
  // sold depends on the day passed in.
  shop = standin::answerMerchantShop(record, &standintest::sampleTables(), 101);
  EXPECT_EQ(shop.data.at("ret").at("sids").at(0), 1) << "on sale again the next day";
  EXPECT_EQ(shop.data.at("lately").as_array().size(), standin::kMerchantLately) << "the purchases stay";
}

}  // namespace
