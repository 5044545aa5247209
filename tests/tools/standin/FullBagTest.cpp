// Goods that would take the bag beyond its room: each grant that finds the
// bag full (the star-gazing pick-up, a reward mail's goods, a dig, a reward
// code, a luck card, a sign-in, a quest's reward, an achievement's, the
// bounty box, a chest opened, a fusion, the merchant's goods) refuses with
// its bag-full code and changes nothing, where the same request on a bag
// with room adds an entry to it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/AchievementActions.h"
#include "tools/standin/BountyActions.h"
#include "tools/standin/LuckDraw.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/QuestActions.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/RewardCode.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/SignInActions.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;

constexpr std::int64_t kFullBagDay = 20'600;

const standin::SampleWorld* fullBagWorld() { return &standintest::sampleTables(); }

// A character at the mine's level with silver, of VIP 3 (who may finish a
// bounty at once), and a fate and a piece of equipment waiting: one of the
// star-gazing draws (type 1), one of a reward mail (type 4).
object roomyRecord() {
  object record = standintest::characterRecord(standin::Character{41, "满包客", 2, 20, 0, 0}, 40001,
                                               {{"coin1", 100000}, {"level", 20}, {"vip", 3}});
  standin::jsonList(record, "iwait")
      .push_back(object{{"id", 1}, {"type", 1}, {"items", R"([{"t":"f","i":1,"c":1}])"}});
  standin::jsonList(record, "iwait")
      .push_back(object{{"id", 2}, {"type", 4}, {"items", R"([{"t":"e","i":1,"c":1}])"}});
  return record;
}

// The same with every entry of the bag taken by stacks of their own.
object fullRecord() {
  object record = roomyRecord();
  array& items = standin::jsonList(standin::jsonObject(record, "ilist"), "item");
  for (std::int64_t iid = 5000; standin::bagEntriesInUse(record) < standin::bagCapacity(record); ++iid) {
    items.push_back(object{{"id", iid}, {"iid", iid}, {"count", 1}, {"isTrade", 0}});
  }
  return record;
}

using Act = std::function<std::optional<Reply>(object&)>;
using Prepare = std::function<void(object&)>;

Act onRecord(const char* action, object data) {
  return [action, data](object& record) {
    return standin::answerActionOnRecord(action, data, record, &standintest::sampleTables(), nullptr);
  };
}

// Whether `act` is served on a bag with room (the record made ready by
// `prepare`) and adds an entry to it.
bool addsAnEntry(const Act& act, const Prepare& prepare = {}) {
  object record = roomyRecord();
  if (prepare) prepare(record);
  const std::int64_t before = standin::bagEntriesInUse(record);
  const std::optional<Reply> reply = act(record);
  return reply && reply->status == 1 && standin::bagEntriesInUse(record) > before;
}

TEST(StandinFullBag, AGrantThatWouldOverfillTheBagIsRefusedAndChangesNothing) {
  struct Case {
    std::string what;
    Act act;
    int code;
    Prepare prepare = {};
  };
  std::vector<Case> cases{
      {"the star-gazing pick-up", onRecord("waitFetch", object{{"type", 1}}), standin::kErrorBagFull},
      {"a reward mail's goods", onRecord("waitFetch", object{{"type", 4}, {"id", 2}}),
       standin::kErrorBagFull},
      {"a dig", onRecord("mine", object{{"type", 1}, {"isbatch", 0}}), standin::kErrorBagFull},
  };
  // The first sign-in day, reward code and luck card that bring an entry.
  for (std::int64_t done = 0; done < 15; ++done) {
    const Prepare signedBefore = [done](object& record) {
      record["daySign"] = object{{"finish", done}, {"day", kFullBagDay - 1}};
    };
    const Act act = [](object& record) {
      std::vector<standin::ActionPush> pushes;
      return standin::answerSignInAction("daySign", record, &standintest::sampleTables(), kFullBagDay,
                                         pushes);
    };
    if (!addsAnEntry(act, signedBefore)) continue;
    cases.push_back(
        {"sign-in day " + std::to_string(done + 1), act, standin::kErrorSignInBagFull, signedBefore});
    break;
  }
  for (const standin::RewardCode& code : standin::rewardCodes()) {
    Act act = [code](object& record) {
      return std::optional<Reply>(standin::answerRewardCode(object{{"code", std::string(code.code)}}, record,
                                                            &standintest::sampleTables()));
    };
    if (!addsAnEntry(act)) continue;
    cases.push_back({"reward code " + std::string(code.code), act, standin::kErrorBagFull});
    break;
  }
  for (std::int64_t index = 1; index <= 9; ++index) {
    Act act = [index](object& record) {
      return standin::answerLuckDrawAction("dayLuckDraw", object{{"index", index}}, record,
                                           &standintest::sampleTables(), kFullBagDay);
    };
    if (!addsAnEntry(act)) continue;
    cases.push_back({"luck card " + std::to_string(index), act, standin::kErrorLuckBagFull});
    break;
  }
  ASSERT_EQ(cases.size(), 6u) << "a sign-in day, a reward code and a luck card that bring an entry";

  // The rewards and purchases of the other actions: of each, the first the
  // sample world has that brings an entry to a bag with room.
  const auto firstThatAdds = [&cases](const std::string& what,
                                      const std::vector<std::pair<Act, Prepare>>& tries, int code) {
    for (const auto& [act, prepare] : tries) {
      if (!addsAnEntry(act, prepare)) continue;
      cases.push_back({what, act, code, prepare});
      return true;
    }
    return false;
  };
  std::vector<std::pair<Act, Prepare>> quests;
  if (const value* rows = fullBagWorld()->table("task"); rows && rows->is_object()) {
    for (const auto& group : rows->as_object()) {
      for (const value& row : group.value().as_array()) {
        const std::int64_t questId = standin::jsonField(row.as_object(), "id");
        for (std::int64_t step = 0; step < 6; ++step) {
          quests.push_back(
              {onRecord("taskComplete", object{{"id", 1}}), [questId, step](object& record) {
                 record["task"] = object{
                     {"tasks",
                      array{value(object{
                          {"id", 1}, {"tid", questId}, {"step", step}, {"status", 0}, {"isRun", true}})}},
                     {"taskIds", ""}};
               }});
        }
      }
    }
  }
  EXPECT_TRUE(firstThatAdds("a quest's reward", quests, standin::kErrorBagFull));
  std::vector<std::pair<Act, Prepare>> achievements;
  for (const std::int64_t kind : {1, 2}) {
    const value* rows = fullBagWorld()->table(kind == 1 ? "achi_day" : "achi_eternal");
    for (const value& row : rows && rows->is_array() ? rows->as_array() : array()) {
      const object data{{"id", standin::jsonField(row.as_object(), "id")}, {"t", kind}};
      // A fate worn, for the achievements counted in fates.
      achievements.push_back(
          {[data](object& record) {
             return standin::answerAchievementAction("achiReward", data, record, fullBagWorld(),
                                                     kFullBagDay * 86400);
           },
           [](object& record) {
             standin::jsonList(standin::jsonObject(record, "ilist"), "fate")
                 .push_back(object{{"id", 8001}, {"fid", 1}, {"level", 1}, {"exp", 0}, {"used", 1}});
           }});
    }
  }
  EXPECT_TRUE(firstThatAdds("an achievement's reward", achievements, standin::kErrorBagFull));
  // A bounty of quality 2 taken and finished at once (its reward row holds
  // a stack of item 101).
  constexpr std::int64_t kBountyNow = kFullBagDay * 86400 + 43200;
  EXPECT_TRUE(firstThatAdds("a bounty's reward",
                            {{[](object& record) {
                                return standin::answerBountyAction("bfTaskFinish", object{}, record,
                                                                   fullBagWorld(), kBountyNow);
                              },
                              [](object& record) {
                                ASSERT_TRUE(standin::answerBountyAction("bfTaskEnter", object{}, record,
                                                                        fullBagWorld(), kBountyNow));
                                for (value& offer : record["bfTask"].as_object()["offers"].as_array())
                                  offer.as_object()["quality"] = 2;
                                const std::optional<Reply> taken = standin::answerBountyAction(
                                    "bfTaskGet", object{{"index", 1}}, record, fullBagWorld(), kBountyNow);
                                ASSERT_TRUE(taken && taken->status == 1);
                              }}},
                            standin::kErrorBagFull));
  // Two of a chest, so that opening one leaves its stack in the bag.
  std::vector<std::pair<Act, Prepare>> chests;
  for (const std::int64_t chest : {311, 312}) {
    chests.push_back({onRecord("useItem", object{{"id", 7001}}), [chest](object& record) {
                        standin::jsonList(standin::jsonObject(record, "ilist"), "item")
                            .push_back(object{{"id", 7001}, {"iid", chest}, {"count", 2}, {"isTrade", 0}});
                      }});
  }
  EXPECT_TRUE(firstThatAdds("a chest opened", chests, standin::kErrorOpenNotHeld));
  std::vector<std::pair<Act, Prepare>> fusions;
  if (const value* rows = fullBagWorld()->table("fusion"); rows && rows->is_array()) {
    for (const value& row : rows->as_array()) {
      const std::int64_t source = standin::jsonField(row.as_object(), "srcId");
      const std::int64_t product = standin::jsonField(row.as_object(), "desId");
      const std::int64_t needed = standin::jsonField(row.as_object(), "count");
      fusions.push_back(
          {onRecord("mergeItem", object{{"srcId", source}, {"desId", product}, {"count", 1}}),
           [source, needed](object& record) {
             object& player = record["player"].as_object();
             player["coin2"] = 1000;
             player["coin3"] = 1000;
             standin::jsonList(standin::jsonObject(record, "ilist"), "item")
                 .push_back(object{{"id", 7002}, {"iid", source}, {"count", 2 * needed}, {"isTrade", 0}});
           }});
    }
  }
  EXPECT_TRUE(firstThatAdds("a fusion", fusions, standin::kErrorBagFull));
  std::vector<std::pair<Act, Prepare>> goods;
  if (const value* rows = fullBagWorld()->table("shop"); rows && rows->is_array()) {
    for (const value& row : rows->as_array()) {
      goods.push_back({onRecord("shopBuy", object{{"sid", standin::jsonField(row.as_object(), "id")}}),
                       [](object& record) {
                         object& player = record["player"].as_object();
                         player["coin2"] = 1000;
                         player["coin3"] = 1000;
                       }});
    }
  }
  EXPECT_TRUE(firstThatAdds("the merchant's goods", goods, standin::kErrorBagFull));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(addsAnEntry(c.act, c.prepare)) << "with room, the same request is served and takes an entry";
    object record = fullRecord();
    if (c.prepare) c.prepare(record);
    const object before = record;
    const std::optional<Reply> reply = c.act(record);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0) << boost::json::serialize(reply->data);
    EXPECT_EQ(reply->message, value(c.code));
    EXPECT_EQ(record, before);
  }

  // A full bag still takes what needs no new entry: ore onto stacks it has.
  object full = fullRecord();
  array& items = full["ilist"].as_object()["item"].as_array();
  items[0].as_object()["iid"] = 204;
  items[1].as_object()["iid"] = 205;
  const std::optional<Reply> dug = onRecord("mine", object{{"type", 1}, {"isbatch", 0}})(full);
  ASSERT_TRUE(dug);
  EXPECT_EQ(dug->status, 1);
  EXPECT_EQ(standin::bagEntriesInUse(full), standin::bagCapacity(full));
}

}  // namespace
