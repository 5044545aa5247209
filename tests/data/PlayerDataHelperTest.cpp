// The derived hero model: loading, the power pass on its queue, the
// write-back into the record, best equipment and the batch sale.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "data/PlayerDataHelper.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"

namespace gamelinktest {
namespace {

const Value& helperTables() {
  static const Value tables = json(R"({
    "role": {"11": {"id": 11, "name": "Hero", "armId": 71, "sk2": 901, "job": "Blade", "office": "Front"},
             "12": {"id": 12, "name": "Monk", "armId": 0, "sk2": 0}},
    "arm": {"71": {"id": 71, "name": "Sword"}},
    "skill": {"901": {"id": 901, "name": "Slash"}},
    "role_level": {"11_30": {"STR": 10, "INT": 10, "VIT": 1, "HP": 101}},
    "equip": {
      "3001": {"id": 3001, "part": 1, "sid": 7, "limit": 1},
      "3002": {"id": 3002, "part": 2, "sid": 7, "limit": 1},
      "3003": {"id": 3003, "part": 3, "sid": 7, "limit": 1},
      "3004": {"id": 3004, "part": 4, "sid": 7, "limit": 1},
      "3101": {"id": 3101, "part": 1, "sid": 8, "limit": 1},
      "3102": {"id": 3102, "part": 1, "sid": 9, "limit": 50},
      "3103": {"id": 3103, "part": 1, "sid": 8, "limit": 40},
      "3104": {"id": 3104, "part": 1, "sid": 10, "limit": 1},
      "3105": {"id": 3105, "part": 1, "sid": 11, "limit": 1}
    },
    "equip_set": {
      "7": {"id": 7, "quality": 3, "lv": 10, "cond": 0},
      "8": {"id": 8, "quality": 4, "lv": 10, "cond": 0},
      "9": {"id": 9, "quality": 5, "lv": 20, "cond": 1},
      "10": {"id": 10, "quality": 3, "lv": 10, "cond": 0},
      "11": {"id": 11, "quality": 3, "lv": 15, "cond": 0}
    },
    "item": {"41": {"id": 41, "type": 1}, "42": {"id": 42, "type": 3}},
    "str_eq": {"3": {"level": 3, "mvCoin": 500}, "8": {"level": 8, "mvCoin": 2000}}
  })");
  return tables;
}

GameConfigure::StaticRows helperRows() {
  GameConfigure::StaticRows rows;
  for (auto [field, table] : {std::pair{&GameConfigure::StaticRows::role, "role"},
                              std::pair{&GameConfigure::StaticRows::arm, "arm"},
                              std::pair{&GameConfigure::StaticRows::skill, "skill"},
                              std::pair{&GameConfigure::StaticRows::equipment, "equip"},
                              std::pair{&GameConfigure::StaticRows::equipmentSet, "equip_set"},
                              std::pair{&GameConfigure::StaticRows::item, "item"}}) {
    rows.*field = datatest::tableRows(helperTables(), table);
  }
  rows.roleLevel = [](std::int64_t rid, std::int64_t level) {
    return platform::get(platform::get(helperTables(), "role_level"),
                         std::to_string(rid) + "_" + std::to_string(level));
  };
  rows.equipmentStrengTable = [] {
    return std::make_shared<const Dict>(platform::dictValue(platform::get(helperTables(), "str_eq")));
  };
  return rows;
}

class PlayerDataHelperTest : public GameLinkTest {
 protected:
  void SetUp() override {
    GameLinkTest::SetUp();
    store->setStaticRows(helperRows());
    GameConnection::addPost(kPlayerDataHelper_Event_Update_Power, recorder.get(), VX_SEL(Recorder::onNote));
  }
  void TearDown() override {
    PlayerDataHelper::stopAll();
    settle();
    GameLinkTest::TearDown();
  }

  // Party: hero 1 (role 11, main) and hero 2 (role 12); hero 3 (role 13)
  // on the bench. Hero 1 wears 501-504 (set 7: quality 3, lv 10) at level
  // 5; piece 505 (set 7) lies in the bag.
  void startWith(const datatest::PlayerRecordBuilder& builder) {
    store->initPlayerData(builder.build());
    PlayerDataHelper::start(*store);
  }
  // Turns the main loop until the model is ready and no pass runs.
  static bool settle() {
    return platform::RunLoop::main().runUntil(
        [] {
          PlayerDataHelper* helper = PlayerDataHelper::shared();
          return !helper || (helper->isReady() && !helper->isChecking());
        },
        10.0);
  }
  static PlayerDataHelper& helper() { return *PlayerDataHelper::shared(); }
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket); }
  static std::vector<std::int32_t> ids(const platform::List& list) {
    std::vector<std::int32_t> out;
    for (const Value& entry : list) out.push_back(platform::intValue(platform::get(entry, "id")));
    return out;
  }

  Ref<GameConfigure> store = make<GameConfigure>();
};

using Ints = std::vector<std::int32_t>;

TEST_F(PlayerDataHelperTest, LoadingSortsThePartsAndAPassPublishesThePowers) {
  startWith(datatest::sampleRecord().equipment(506, 3101, 2));
  EXPECT_FALSE(helper().isReady());
  ASSERT_TRUE(settle());
  ASSERT_EQ(recorder->notes.size(), 1u);
  // Part 1: set 8 (quality 4) first, then the two pieces of set 7, the
  // higher level first.
  EXPECT_EQ(ids(helper().partEquips(1)), (Ints{506, 501, 505}));
  EXPECT_EQ(ids(helper().partEquips(2)), (Ints{502}));
  // Role 11: 8 + 2 + 7 + 20.2 - 95; role 12 has no rows: -95.
  EXPECT_EQ(Value(helper().powers()), json(R"({"11": -57, "12": -95})"));
  EXPECT_EQ(helper().getTotalPower(), -152);
  EXPECT_EQ(platform::get(Value(*helper().getRoleDescribetion(11)), "HP"), Value(101));
  EXPECT_EQ(helper().getRoleDescribetion(13), Dict());
  EXPECT_EQ(helper().getRoleDescribetion(-1), std::nullopt);
  EXPECT_EQ(Value(helper().getRoleCaption(11)), json(R"(["Hero", "30", "Slash", "-57", "Blade", "Front"])"));
  EXPECT_EQ(platform::get(Value(helper().getRoleCaption(3)), std::size_t{0}), Value("李云起"));

  // start() again does not reload.
  PlayerDataHelper* before = PlayerDataHelper::shared();
  PlayerDataHelper::start(*store);
  EXPECT_EQ(PlayerDataHelper::shared(), before);
  EXPECT_TRUE(helper().isReady());
}

// A pass reads a snapshot taken when it starts: a change made while it runs
// is counted by one more pass after it, however often it is asked for, and
// only that pass's power is published.
TEST_F(PlayerDataHelperTest, RequestsDuringAPassRunOnePassAfterItWhosePowerIsPublished) {
  startWith(datatest::sampleRecord());
  ASSERT_TRUE(settle());
  const std::size_t notesBefore = recorder->notes.size();
  const std::int32_t wornPower = helper().totalPower();
  helper().updateAllPower();
  ASSERT_TRUE(helper().isChecking());
  // Two changes during the pass: a piece of hero 1 comes off, hero 2
  // leaves the party.
  helper().doEquipmentAction(1, 501, 0);
  helper().updateAllPower();
  helper().fallOut(2);
  helper().updateAllPower();
  ASSERT_TRUE(settle());
  EXPECT_EQ(recorder->notes.size(), notesBefore + 1);
  const std::int32_t finalPower = helper().totalPower();
  EXPECT_NE(finalPower, wornPower);
  // What a fresh pass over the same pieces gives.
  helper().updateAllPower();
  ASSERT_TRUE(settle());
  EXPECT_EQ(helper().totalPower(), finalPower);
  EXPECT_EQ(recorder->notes.size(), notesBefore + 2);
}

TEST_F(PlayerDataHelperTest, StoppingWithWorkOutstandingReportsWhatIsThereAndPublishesNothing) {
  startWith(datatest::sampleRecord());
  // The list-building block has not handed its result over yet.
  PlayerDataHelper::stopAll();
  EXPECT_EQ(PlayerDataHelper::shared(), nullptr);
  platform::RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(recorder->notes.empty());
  EXPECT_EQ(sent(), (std::vector<Value>{json(R"({"f":"CBEUpdate","d":{"CBE":0,"cbes":{}}})")}));

  // Once ready, a pass outstanding at the stop is harmless too.
  socket.writes.clear();
  startWith(datatest::sampleRecord());
  ASSERT_TRUE(settle());
  helper().updateAllPower();
  PlayerDataHelper::stopAll();
  platform::RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_EQ(recorder->notes.size(), 1u);
  EXPECT_EQ(sent(),
            (std::vector<Value>{json(R"({"f":"CBEUpdate","d":{"CBE":-152,"cbes":{"11":-57,"12":-95}}})")}));
  PlayerDataHelper::stopAll();  // no model: nothing
}

// A store and a model that note the thread their destructor runs on.
class WatchedStore : public GameConfigure {
 public:
  explicit WatchedStore(std::atomic<std::thread::id>& gone) : gone_(gone) {}
  ~WatchedStore() override { gone_ = std::this_thread::get_id(); }

 private:
  std::atomic<std::thread::id>& gone_;
};

class WatchedModel : public PlayerDataHelper {
 public:
  WatchedModel(GameConfigure& store, std::atomic<std::thread::id>& gone) : PlayerDataHelper(store), gone_(gone) {}
  ~WatchedModel() override { gone_ = std::this_thread::get_id(); }

 private:
  std::atomic<std::thread::id>& gone_;
};

// The pass runs while the main thread goes on, and holds nothing of the
// main thread's: when the store and the model are let go during a pass, both
// are destroyed on the main thread, the store at once and the model once
// the pass's result has reached the main loop. (The store goes first here
// only to show that the pass does not hold it; the game's store outlives
// every model.)
TEST_F(PlayerDataHelperTest, APassRunsBesideTheMainThreadAndReleasesEverythingThere) {
  std::atomic<std::thread::id> storeGone{}, modelGone{};
  std::atomic<bool> inPass{false}, go{false}, passLeft{false};
  GameConfigure::StaticRows rows = helperRows();
  // The pass waits in its first row lookup off the main thread until the
  // test lets it go (or, should the main thread be waiting for it, a while).
  rows.role = [role = rows.role, &inPass, &go, &passLeft](std::int64_t rid) {
    if (!platform::RunLoop::isMainThread() && !inPass.exchange(true)) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!go && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      passLeft = true;
    }
    return role(rid);
  };
  Ref<WatchedStore> own = make<WatchedStore>(storeGone);
  own->setStaticRows(rows);
  own->initPlayerData(datatest::sampleRecord().build());
  Ref<WatchedModel> model = make<WatchedModel>(*own, modelGone);
  model->loadData();  // the first pass starts once the parts are sorted
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return inPass.load(); }, 10.0));
  EXPECT_FALSE(passLeft) << "the main thread waited for the pass";
  EXPECT_TRUE(model->isChecking());

  own.reset();
  EXPECT_EQ(storeGone.load(), std::this_thread::get_id());
  model.reset();
  EXPECT_EQ(modelGone.load(), std::thread::id{});  // the pass's result still has it
  go = true;
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return modelGone.load() != std::thread::id{}; }, 10.0));
  EXPECT_EQ(modelGone.load(), std::this_thread::get_id());
  EXPECT_EQ(recorder->notes.size(), 1u);
}

// The pass reads a snapshot of the pieces the party wears only; it must
// count what the record's whole lists give, a piece listed twice included.
TEST_F(PlayerDataHelperTest, APassCountsTheWornPiecesAsTheWholeRecordDoes) {
  GameConfigure::StaticRows rows = helperRows();
  rows.equipment = [](std::int64_t eid) {
    Value row = platform::get(platform::get(helperTables(), "equip"), std::to_string(eid));
    if (row.is_object()) row.as_object()["STR"] = eid % 10 + 1;
    return row;
  };
  store->setStaticRows(rows);
  // 501 (worn) listed twice, and free pieces of every part.
  startWith(datatest::sampleRecord().equipment(501, 3001, 5).equipment(506, 3101, 2).equipment(507, 3002, 9));
  ASSERT_TRUE(settle());
  EXPECT_EQ(helper().getTotalPower(), store->getTotalPowerResult());
  // 501 twice (2 + 2) and 502 to 504 (3, 4, 5) add 16 STR to the 10 of the
  // level row: 20.8 + 2 + 7 + 20.2 - 95, a hair above -45, toward zero.
  EXPECT_EQ(helper().powers().at("11"), Value(-44));
}

// A pass after the model changed (another piece worn, one strengthened)
// publishes what the store computes from the record on its own.
TEST_F(PlayerDataHelperTest, AfterAModelChangeAPassSettlesOnTheStoresOwnTotal) {
  GameConfigure::StaticRows rows = helperRows();
  rows.equipment = [](std::int64_t eid) {
    Value row = platform::get(platform::get(helperTables(), "equip"), std::to_string(eid));
    if (row.is_object()) row.as_object()["STR"] = eid - 3000;
    return row;
  };
  rows.equipmentLevel = [](std::int64_t part, std::int64_t level) {
    return Value(Dict{{"VIT", part * level}});
  };
  store->setStaticRows(rows);
  startWith(datatest::sampleRecord().equipment(506, 3101, 2));
  ASSERT_TRUE(settle());
  const std::int32_t before = helper().getTotalPower();
  EXPECT_EQ(before, store->getTotalPowerResult());

  helper().doEquipmentAction(1, 501, 506);
  Value piece = helper().getEquipmentById(502);
  piece.as_object()["level"] = 9;
  helper().updateEquipmentByDict(piece);
  helper().updateAllPower();
  ASSERT_TRUE(settle());
  EXPECT_NE(helper().getTotalPower(), before);
  EXPECT_EQ(helper().getTotalPower(), store->getTotalPowerResult());
  EXPECT_EQ(recorder->notes.size(), 2u);
}

// The advice for a body part: with nothing worn, the first free piece whose
// "limit" the player's level reaches (whatever its set's condition); with a
// piece worn, the first free piece that beats it by set quality, then set
// level, then its own level.
TEST_F(PlayerDataHelperTest, TheAdviceForAPart) {
  using Build = std::function<void(datatest::PlayerRecordBuilder&)>;
  // The player is at level 30; hero 1 (role 11) and hero 2 (role 12) wear
  // nothing unless a case says so. Piece rows: 3001 set 7 (quality 3, lv
  // 10), 3101 set 8 (quality 4), 3103 set 8 with limit 40 and no condition,
  // 3104 set 10 (quality 3, lv 10 like set 7), 3105 set 11 (quality 3, lv 15).
  const struct {
    const char* name;
    Build build;
    std::int32_t action;
    std::int32_t data;  // the advised piece, 0 for none
  } cases[] = {
      {"nothing worn: a piece above the player's level is passed over",
       [](auto& b) { b.equipment(510, 3103).equipment(511, 3001); }, 1, 511},
      {"nothing worn: only a piece above the player's level", [](auto& b) { b.equipment(510, 3103); }, 0, 0},
      {"nothing worn: a piece worn by another hero is passed over",
       [](auto& b) { b.equipment(514, 3101).wear(2, 1, 514).equipment(511, 3001); }, 1, 511},
      {"worn: a piece above the level without a condition still counts",
       [](auto& b) { b.equipment(501, 3001, 5).wear(1, 1, 501).equipment(510, 3103, 1); }, 2, 510},
      {"worn: equal quality and set level, higher level",
       [](auto& b) { b.equipment(501, 3001, 5).wear(1, 1, 501).equipment(512, 3104, 6); }, 1, 512},
      {"worn: equal quality, set level and level",
       [](auto& b) { b.equipment(501, 3001, 5).wear(1, 1, 501).equipment(512, 3104, 5); }, 0, 0},
      {"worn: equal quality and set level, lower level",
       [](auto& b) { b.equipment(501, 3001, 5).wear(1, 1, 501).equipment(512, 3104, 4); }, 0, 0},
      {"worn: equal quality, higher set level, the worn piece's level higher",
       [](auto& b) { b.equipment(501, 3001, 5).wear(1, 1, 501).equipment(513, 3105, 2); }, 2, 513},
      {"worn: equal quality, higher set level, equal levels",
       [](auto& b) { b.equipment(501, 3001, 5).wear(1, 1, 501).equipment(513, 3105, 5); }, 1, 513},
      {"worn: a better piece worn by another hero is passed over",
       [](auto& b) { b.equipment(501, 3001, 5).wear(1, 1, 501).equipment(514, 3101).wear(2, 1, 514); }, 0, 0},
      {"worn: the next free piece after a used one",
       [](auto& b) {
         b.equipment(501, 3001, 5).wear(1, 1, 501).equipment(514, 3101).wear(2, 1, 514).equipment(512, 3104, 6);
       },
       1, 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    datatest::PlayerRecordBuilder builder(1024);
    builder.player("level", 30).hero(1, 11).hero(2, 12);
    c.build(builder);
    startWith(builder);
    ASSERT_TRUE(settle());
    const Dict advice = helper().getNewEquipForRole(11, 0);
    EXPECT_EQ(Value(advice.at("action")), Value(c.action));
    const Value* data = advice.if_contains("data");
    EXPECT_EQ(data != nullptr, c.data != 0);
    EXPECT_EQ(data ? platform::intValue(platform::get(*data, "id")) : 0, c.data);
    PlayerDataHelper::stopAll();
  }
}

TEST_F(PlayerDataHelperTest, WritingBackKeepsWhatTheRecordGainedMeanwhile) {
  startWith(datatest::sampleRecord());
  ASSERT_TRUE(settle());
  // A package update arrives while the panel is open...
  store->updatePackage(json(R"({"item": [{"id": 777, "iid": 41, "count": 3}],
                                "equip": [{"id": 778, "eid": 3001, "level": 1, "used": 0}]})"));
  // ...and the model changes entries of its own.
  helper().doEquipmentAction(1, 501, 505);
  helper().setJewelStatus(801, 1);
  helper().addBatchItem(702, 3);
  helper().updateDataByBatchEnd();
  helper().writeData();

  EXPECT_EQ(store->getPlayerItemCountByIid(41), 8);
  EXPECT_TRUE(store->getPlayerItemInfoById(702).is_null());
  EXPECT_FALSE(store->getPlayerEquipInfoById(778).is_null());
  EXPECT_EQ(platform::get(store->getPlayerEquipInfoById(505), "used"), Value(1));
  EXPECT_EQ(platform::get(store->getPlayerEquipInfoById(501), "used"), Value(0));
  EXPECT_EQ(platform::get(store->getRoleById(1), "eq1"), Value(505));
  EXPECT_EQ(platform::get(store->getPlayerJewelInfoById(801), "used"), Value(1));

  // A push that changes an entry the model did not touch wins.
  store->updatePackage(json(R"({"item": [{"id": 701, "iid": 41, "count": 50}]})"));
  helper().writeData();
  EXPECT_EQ(store->getPlayerItemCountByIid(41), 53);
}

TEST_F(PlayerDataHelperTest, BestEquipmentAndTheBatchSale) {
  // Hero 1 wears 501 (quality 3) at level 10; 506 (quality 4) is free.
  startWith(datatest::sampleRecord().equipment(506, 3101, 5).equipment(507, 3102, 1));
  ASSERT_TRUE(settle());
  Value worn = helper().getEquipmentById(501);
  worn.as_object()["level"] = 10;
  helper().updateEquipmentByDict(worn);
  // 507 (quality 5, cond 1) needs level 50: passed over.
  Dict answer = helper().getNewEquipForRole(11, 0);
  EXPECT_EQ(answer["action"], Value(2));
  EXPECT_EQ(platform::get(answer["data"], "id"), Value(506));

  Value candidate = helper().getEquipmentById(506);
  candidate.as_object()["level"] = 12;
  helper().updateEquipmentByDict(candidate);
  EXPECT_EQ(helper().getNewEquipForRole(11, 0)["action"], Value(1));
  EXPECT_EQ(helper().getNewEquipForRole(11, 6)["action"], Value(0));

  // Sold: neither in the bag nor offered any more.
  helper().addBatchItem(506, 1);
  helper().addBatchItem(506, 1);
  helper().addBatchItem(9, 5);
  EXPECT_EQ(helper().checkBatchSell(), 1);
  helper().updateDataByBatchEnd();
  EXPECT_EQ(helper().checkBatchSell(), 0);
  EXPECT_TRUE(helper().getEquipmentById(506).is_null());
  EXPECT_EQ(ids(helper().partEquips(1)), (Ints{507, 501, 505}));
  EXPECT_EQ(helper().getNewEquipForRole(11, 0)["action"], Value(0));
}

TEST_F(PlayerDataHelperTest, SetsMoveCostsAndLevels) {
  startWith(datatest::sampleRecord().heroField(2, "eq1", 505).heroField(2, "eq3", 503));
  ASSERT_TRUE(settle());
  EXPECT_EQ(Value(helper().getRoleSuit(12)), json(R"({"7": 2, "0": 4})"));
  EXPECT_EQ(Value(helper().getRoleSuit(0)), json("{}"));
  EXPECT_EQ(helper().getEquipmentMoveCost(3, 8), 1500);
  EXPECT_EQ(helper().getEquipmentMoveCost(8, 3), 1500);
  EXPECT_EQ(helper().getEquipmentMoveCost(8, 99), 2000);

  Value piece = helper().getEquipmentById(505);
  piece.as_object()["level"] = 3;
  helper().updateEquipmentByDict(piece);
  piece = helper().getEquipmentById(502);
  piece.as_object()["level"] = 8;
  helper().updateEquipmentByDict(piece);
  helper().doEquipmentMoveLevel(505, 502);
  EXPECT_EQ(helper().getEquipmentLevel(505), 8);
  EXPECT_EQ(helper().getEquipmentLevel(502), 3);
  EXPECT_EQ(ids(helper().equips()).back(), 502);
  EXPECT_EQ(helper().getWeaponName(11), "Sword");
  EXPECT_EQ(helper().getWeaponName(12), std::nullopt);
  EXPECT_EQ(helper().getTotalPackageAmount(), 60);
}

TEST_F(PlayerDataHelperTest, BagPagesCountsAndTheRewardMerge) {
  // Items 701 (row 41, type 1, 5 of them) and 702 (row 42, type 3); five
  // pieces, four worn; fates 601 and 602 worn, 603 free.
  startWith(datatest::sampleRecord().item(703, 41, 99).player("vip", 3));
  ASSERT_TRUE(settle());
  EXPECT_EQ(helper().getTotalPackageAmount(), 96);
  struct Case {
    std::int32_t page, count;
  };
  for (const Case& c : {Case{2, 2}, Case{3, 0}, Case{4, 1}, Case{5, 2}, Case{6, 0}, Case{1, 5}, Case{7, 5}}) {
    EXPECT_EQ(helper().getPackageAmount(c.page), c.count) << "page " << c.page;
  }
  EXPECT_EQ(ids(helper().getItemArrayWithType(1)), (Ints{701, 703}));
  EXPECT_EQ(ids(helper().getItemArrayWithType(3)), (Ints{702}));
  EXPECT_TRUE(helper().getItemArrayWithType(4).empty());
  EXPECT_EQ(helper().getItemCountById(701), 104);
  EXPECT_EQ(helper().getItemCountById(9), 0);

  // Known stacks are replaced in place, unknown ones not added.
  helper().updateItemsWithArray(
      json(R"([{"id": 702, "iid": 42, "count": 7}, {"id": 9, "iid": 41}])").as_array());
  EXPECT_EQ(ids(helper().items()), (Ints{701, 702, 703}));
  EXPECT_EQ(helper().getItemCountById(702), 7);
  helper().removeItemsWithArray(json("[703, 9]").as_array());
  EXPECT_EQ(ids(helper().items()), (Ints{701, 702}));

  // A reward that brings and deletes piece 9 leaves none; rows are fetched.
  helper().updateALL(json(R"({"equip": [{"id": 9, "eid": 3101, "level": 1, "used": 0}], "delEids": [9, 505],
                              "item": [{"id": 704, "iid": 42, "count": 2}], "delIids": [701]})"));
  EXPECT_TRUE(helper().getEquipmentById(9).is_null());
  EXPECT_TRUE(helper().getEquipmentById(505).is_null());
  // The order of the merged lists is not defined.
  Ints items = ids(helper().items());
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (Ints{702, 704}));
  EXPECT_EQ(helper().getItemType(704), 3);

  helper().setJewelStatus(801, 1);
  EXPECT_EQ(platform::get(helper().jewels().back(), "used"), Value(1));
  EXPECT_TRUE(helper().removeJewelBy(801));
  EXPECT_FALSE(helper().removeJewelBy(801));
}

}  // namespace
}  // namespace gamelinktest
