// The stand-in's fishing ground: the day's free baits, what a turn takes
// (free baits, bought baits from the bag, the VIP batch limit), the catch
// waiting as type 3 until "waitFetch" bags it, what it refuses (without
// changing anything), and the free baits kept by a world opened again.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/FishingActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;

// The day is passed in as a plain number, so the tests choose it themselves; adding one is all it
// takes to make a new day.
constexpr std::int64_t kFishDay = 20'600;

// A copy of the sample world whose batch setting is 0:0|3:5|6:10.
class StandinFishingTest : public ::testing::Test {
 protected:
  // The world is loaded once and shared by the tests of the suite. What a test changes belongs in
  // its own record or its own world file, not in this one.
  static void SetUpTestSuite() {
    folder_ = new vxtest::TempDir;
    // The sample folder is copied first so that rewriting the setting leaves the original files as
    // they are.
    std::filesystem::copy(standin::SampleWorld::defaultFolder(), folder_->path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path settings = folder_->path() / "setting.json";
    value setting = boost::json::parse(readFishingFile(settings));
    for (value& r : setting.as_array()) {
      if (r.as_object().at("key") == value("vipFishBatch")) r.as_object()["value"] = "0:0|3:5|6:10";
    }
    writeFishingFile(settings, boost::json::serialize(setting));
    std::string error;
    world_ = new standin::SampleWorld(*standin::SampleWorld::load(folder_->path().string(), &error));
  }
  static void TearDownTestSuite() {
    // Released in the reverse order of creation: the world goes before the folder it was loaded
    // from.
    delete world_;
    delete folder_;
  }

  static std::string readFishingFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void writeFishingFile(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, so the load that
    // follows reads the whole text.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

  // Character 7 with the given VIP level. The tests count on these fixed ids: 7 comes back as the
  // "pid" of a catch, and 90 is the bag stack of bait 35. With no baits asked for, the stack is
  // left out rather than added with count 0.
  static object fishingRecord(std::int64_t vip, std::int64_t bait35 = 0) {
    object record =
        standintest::characterRecord(standin::Character{7, "渔夫", 2, 3, 0, 0}, 70001, {{"vip", vip}});
    if (bait35 > 0) {
      record["ilist"].as_object()["item"].as_array().push_back(
          object{{"id", 90}, {"iid", 35}, {"count", bait35}});
    }
    return record;
  }

  // The action changes `record` in place. When no reply comes, the failure is noted and a reply
  // with status 0 and a message of -99 is returned, so the caller's own checks fail instead of
  // reading an empty optional.
  static Reply fishAct(object& record, const char* action, object data = {}, std::int64_t day = kFishDay) {
    std::optional<Reply> reply = standin::answerFishingAction(action, data, record, world_, day);
    EXPECT_TRUE(reply) << action;
    return reply ? *reply : Reply{0, value(-99)};
  }
  static object fishUp(std::int64_t num, std::int64_t iid, std::int64_t grade) {
    return object{{"num", num}, {"iid", iid}, {"qt", grade}};
  }

  static inline vxtest::TempDir* folder_ = nullptr;
  static inline standin::SampleWorld* world_ = nullptr;
};

TEST_F(StandinFishingTest, TheBatchLimitIsTheLastEntryTheVipLevelReaches) {
  struct Case {
    const char* setting;
    std::int64_t vip;
    std::int64_t limit;
  };
  // With 0:0|3:5|6:10, level 4 reaches the entries at 0 and 3 but not the one at 6, so the limit
  // is 5. A setting with the single entry 0:1 gives 0, as does an empty one. An entry without a
  // colon sets no limit and does not spoil the entries around it: 2:4|x still gives 4 at level 3.
  for (const Case& c : {Case{"0:0|3:5|6:10", 2, 0}, Case{"0:0|3:5|6:10", 4, 5}, Case{"0:0|3:5|6:10", 9, 10},
                        Case{"0:1", 9, 0}, Case{"", 9, 0}, Case{"0:0|3|6:10", 4, 0}, Case{"2:4|x", 3, 4}}) {
    EXPECT_EQ(standin::fishBatchLimit(c.setting, c.vip), c.limit) << c.setting << " vip " << c.vip;
  }
}

TEST_F(StandinFishingTest, FreeBaitsAreCountedPerDayAndTheCatchWaitsAsTypeThree) {
  object record = fishingRecord(0);
  EXPECT_EQ(fishAct(record, "fishEnter").data.at("n"), standin::kFishFreeBaitsPerDay);
  Reply caught = fishAct(record, "fishUp", fishUp(1, standin::kFishFreeBait, 3));
  ASSERT_EQ(caught.status, 1);
  // This refers into `caught`, which therefore has to stay alive and unchanged while the entry is
  // checked.
  const array& wait = caught.data.at("wait").as_array();
  ASSERT_EQ(wait.size(), 1u);
  EXPECT_EQ(wait[0].at("type"), standin::kFishWaitType);
  EXPECT_EQ(wait[0].at("pid"), 7);
  // The free bait with the best grade: the third fish from the worst.
  EXPECT_EQ(boost::json::parse(wait[0].at("items").as_string()),
            (array{object{{"i", standin::kFishItems[2]}, {"t", "i"}, {"c", 1}}}));
  EXPECT_EQ(record.at("iwait").as_array().size(), 1u);
  EXPECT_EQ(fishAct(record, "fishEnter").data.at("n"), standin::kFishFreeBaitsPerDay - 1);
  // A new day gives them all back.
  EXPECT_EQ(fishAct(record, "fishEnter", {}, kFishDay + 1).data.at("n"), standin::kFishFreeBaitsPerDay);

  // "waitFetch" type 3 bags the fish.
  std::optional<Reply> fetched =
      standin::answerActionOnRecord("waitFetch", object{{"type", 3}}, record, world_);
  ASSERT_TRUE(fetched);
  ASSERT_EQ(fetched->status, 1);
  EXPECT_TRUE(record.at("iwait").as_array().empty());
  bool bagged = false;
  // The fish is looked for by its item id, because the stack's own id and place in the bag are not
  // fixed by the test.
  for (const value& stack : record.at("ilist").at("item").as_array()) {
    bagged = bagged || stack.at("iid") == value(standin::kFishItems[2]);
  }
  EXPECT_TRUE(bagged);
}

TEST_F(StandinFishingTest, ABatchTakesBoughtBaitsFromTheBagWithinTheVipLimit) {
  struct Case {
    const char* name;
    std::int64_t vip;
    std::int64_t owned;
    std::int64_t num;
    int refusal;  // 0: accepted
  };
  // The batch limit and the stock are refused with different codes. At VIP 4 the limit is 5: six
  // of seven baits break the limit, while four of three are within it and fail for want of baits.
  // A limit of 0 still lets a single bait through, and a turn of zero baits is refused as a bad
  // batch.
  for (const Case& c :
       {Case{"vip 4, five of seven", 4, 7, 5, 0}, Case{"vip 4, three of three", 4, 3, 3, 0},
        Case{"vip 4, six over the limit", 4, 7, 6, standin::kErrorFishBatch},
        Case{"vip 2, two without a box", 2, 7, 2, standin::kErrorFishBatch}, Case{"vip 2, one", 2, 7, 1, 0},
        Case{"vip 4, four of three", 4, 3, 4, standin::kErrorFishNoBait},
        Case{"vip 9, none", 9, 0, 1, standin::kErrorFishNoBait},
        Case{"vip 9, zero baits", 9, 7, 0, standin::kErrorFishBatch}}) {
    SCOPED_TRACE(c.name);
    object record = fishingRecord(c.vip, c.owned);
    const object before = record;
    Reply reply = fishAct(record, "fishUp", fishUp(c.num, 35, 1));
    if (c.refusal != 0) {
      EXPECT_EQ(reply.status, 0);
      EXPECT_EQ(reply.message, value(c.refusal));
      // The whole record is compared, so neither the baits nor the waiting list may be touched
      // before a refusal.
      EXPECT_EQ(record, before);
      continue;
    }
    ASSERT_EQ(reply.status, 1);
    const std::int64_t left = c.owned - c.num;
    // A stack used up is reported by its stack id in "delIids"; otherwise the reply carries the
    // new count, as in 7 - 5 = 2.
    if (left == 0) {
      EXPECT_EQ(reply.data.at("delIids"), (array{90}));
    } else {
      EXPECT_EQ(reply.data.at("item").as_array()[0].at("count"), left);
    }
    const array fish =
        boost::json::parse(reply.data.at("wait").as_array()[0].at("items").as_string()).as_array();
    // The catch has one entry for each bait spent, even though the fish are alike: five baits make
    // five entries.
    EXPECT_EQ(static_cast<std::int64_t>(fish.size()), c.num);
    // Bait 35 (level 1) with grade 1: the second fish from the worst.
    EXPECT_EQ(fish[0].at("i"), standin::kFishItems[1]);
  }
}

TEST_F(StandinFishingTest, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    object data;
    int refusal;
  };
  object spent = fishingRecord(9);
  // Spent one at a time, so that each turn is a single bait and the batch limit has no part in it.
  for (int k = 0; k < standin::kFishFreeBaitsPerDay; ++k) {
    ASSERT_EQ(fishAct(spent, "fishUp", fishUp(1, standin::kFishFreeBait, 1)).status, 1);
  }
  // The record has no free bait left, yet a bad grade or too large a batch on bait 1 is still
  // answered with its own code. Those checks must therefore come before the count of free baits.
  for (const Case& c : {Case{"no such bait", fishUp(1, 34, 2), standin::kErrorFishBadBait},
                        Case{"no bait named", object{{"num", 1}, {"qt", 2}}, standin::kErrorFishBadBait},
                        Case{"grade 0", fishUp(1, 1, 0), standin::kErrorFishBadGrade},
                        Case{"grade 4", fishUp(1, 1, 4), standin::kErrorFishBadGrade},
                        Case{"too many", fishUp(1000, 1, 1), standin::kErrorFishBatch},
                        Case{"no free bait left", fishUp(1, 1, 1), standin::kErrorFishNoFreeBait}}) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, so a change made by one refusal could not hide in the
    // next.
    object record = spent;
    Reply reply = fishAct(record, "fishUp", c.data);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.message, value(c.refusal));
    EXPECT_EQ(record, spent);
  }
}

// A world opened again on its file still knows the free baits used today.
TEST_F(StandinFishingTest, AWorldOpenedAgainKeepsTheFreeBaitsUsed) {
  vxtest::TempDir folder;
  const std::string file = (folder / "world.sqlite3").string();
  const auto openWorld = [&file] { return standintest::worldOnFile(file, world_); };
  std::int64_t id = 0;
  {
    // The inner block closes the first world before the second one opens the same file, so what
    // the second knows can only have come from the file.
    auto world = openWorld();
    id = standintest::enterNew(*world, "a", "渔夫", 1);
    ASSERT_NE(id, 0);
    ASSERT_EQ(world->act(1, "fishUp", fishUp(1, standin::kFishFreeBait, 2))->status, 1);
  }
  auto world = openWorld();
  // The new world has no live sign-in, so the account signs in and enters the character by its id
  // again before it may act.
  standintest::signIn(*world, "a", 1);
  ASSERT_EQ(world->enter(1, object{{"id", id}}).status, 1);
  std::optional<Reply> entered = world->act(1, "fishEnter", object{});
  ASSERT_TRUE(entered);
  EXPECT_EQ(entered->data.at("n"), standin::kFishFreeBaitsPerDay - 1);
  // The catch is still waiting.
  std::optional<Reply> fetched = world->act(1, "waitFetch", object{{"type", 3}});
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->status, 1);
}

}  // namespace
