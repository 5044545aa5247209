// The reply applier: replies whose panel went away are applied to the
// player state as the panel would have.

#include <gtest/gtest.h>

#include "data/GameConnectionHelper.h"
#include "tests/data/StoreTestSupport.h"

namespace storetest {
namespace {

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// skill numbers all differ, which lets a test tell a role's "sk2" (902) from its weapon's "sk1"
// (721) and "sk2" (722).
const Value& applierTables() {
  static const Value tables = json(R"({
    "role": {"11": {"id": 11, "sk2": 901, "armId": 71}, "12": {"id": 12, "sk2": 902, "armId": 72}},
    "arm": {"71": {"id": 71, "sk1": 711, "sk2": 712}, "72": {"id": 72, "sk1": 721, "sk2": 722}},
    "equip": {"3001": {"id": 3001, "part": 1}, "3002": {"id": 3002, "part": 2}}
  })");
  return tables;
}

class GameConnectionHelperTest : public StoreTest {
 protected:
  // Three tables are swapped for the ones above and the rest stay as the base fixture supplies
  // them. The rows are moved into the store, so they have to be complete before setStaticRows.
  GameConnectionHelperTest() {
    GameConfigure::StaticRows rows = staticRows();
    rows.role = datatest::tableRows(applierTables(), "role");
    rows.arm = datatest::tableRows(applierTables(), "arm");
    rows.equipment = datatest::tableRows(applierTables(), "equip");
    store->setStaticRows(std::move(rows));
    store->initPlayerData(datatest::sampleRecord().build());
  }

  // Wraps the data in a reply the way the server sends it, with status 1 for success; "arg" stands
  // for the request that was answered. "d" is filled in each time, so tests of a reply without it
  // call the helper directly.
  void apply(std::string_view action, std::string_view d, std::string_view arg = "{}", int s = 1) {
    Dict reply{{"s", s}, {"f", action}, {"d", json(d)}};
    GameConnectionHelper::apply(*store, Value(std::move(reply)), json(arg));
  }
  // A missing field reads as 0, so a check against 0 cannot tell an absent field from a cleared
  // one.
  std::int32_t player(std::string_view field) const {
    return platform::intValue(platform::get(record("player"), field));
  }
  Value hero(std::int32_t id) const { return store->getRoleById(id); }
  static std::int32_t field(const Value& entry, std::string_view key) {
    return platform::intValue(platform::get(entry, key));
  }
};

// "pid" means different things on the two sides: in the reply it is the id of the new formation
// (77), in the request it is the player (1024). The entry takes its "id" from the first and its
// "pid" from the second.
TEST_F(GameConnectionHelperTest, AFormationLearnedGetsItsIdsAndFifteenEmptyCells) {
  apply("posStudy", R"({"pid": 77, "coin1": 4000})", R"({"pid": 1024, "posId": 6})");
  Dict expected{{"id", 77}, {"pid", 1024}, {"posId", 6}, {"level", 1}};
  for (int cell = 1; cell <= 15; ++cell) expected["s" + std::to_string(cell)] = 0;
  EXPECT_EQ(platform::listValue(record("position")).back(), Value(expected));
  EXPECT_EQ(player("coin1"), 4000);

  // Without "coin1" the silver stays as it is.
  apply("posUpgrade", R"({})", R"({"posId": 6, "level": 1})");
  // The request carries the level before the upgrade, so 1 becomes 2.
  EXPECT_EQ(field(store->getPlayerPhalanxByPhalanxId(6), "level"), 2);
  EXPECT_EQ(player("coin1"), 4000);

  // The active formation is stored by the id of the player's own entry, 77, and not by the
  // formation number 6.
  apply("posActive", "{}", R"({"playerPhalanxId": 77})");
  EXPECT_EQ(player("posId"), 77);
  apply("posActive", "{}", "{}");
  EXPECT_EQ(player("posId"), 77);
}

// The skill is set on reaching level 3 exactly. Level 4 does not set it again, so a skill chosen
// later is not overwritten by further upgrades.
TEST_F(GameConnectionHelperTest, AWeaponAtLevelThreeActivatesItsFirstSkill) {
  for (int level : {1, 2, 3, 4}) {
    SCOPED_TRACE(level);
    // A fresh record for each level, or the skill set at level 3 would still be there at level 4.
    // "train" goes from 50 to 10 because the reply holds the new balance, not the cost.
    store->initPlayerData(datatest::sampleRecord().player("train", 50).build());
    apply("armUpgrade", R"({"rid": 2, "armLevel": )" + std::to_string(level) + R"(, "train": 10})");
    EXPECT_EQ(field(hero(2), "armLevel"), level);
    EXPECT_EQ(field(hero(2), "sk"), level == 3 ? 721 : 0);
    EXPECT_EQ(player("train"), 10);
  }
  // Missing values set nothing.
  apply("armUpgrade", R"({"rid": 2})");
  EXPECT_EQ(field(hero(2), "armLevel"), 4);
  EXPECT_EQ(player("train"), 10);

  // Resetting the weapon falls back to the role's own skill, 902 from the role table, and not to a
  // skill of the weapon.
  apply("skillBack", R"({"rid": 2})");
  EXPECT_EQ(field(hero(2), "armLevel"), 0);
  EXPECT_EQ(field(hero(2), "sk"), 902);
  apply("armSkill", R"({"rid": 2, "sid": 5})");
  EXPECT_EQ(field(hero(2), "sk"), 5);
}

TEST_F(GameConnectionHelperTest, AFateMergeWearsOnlyWithOneNewFateAndAlwaysKeepsWhatItDeletes) {
  // Hero 1 wears 601 in slot 1; 603 is consumed.
  const std::string arg =
      R"({"tagetCardDict": {"id": 601, "used": 1}, "touchCardDict": {"id": 603, "used": 0},
          "cardPlace": 1, "cardRoleID": 1})";
  // A copy taken before the replies, so that any change to any hero shows up in the comparison
  // below.
  const Value roles = record("roles");
  // Without exactly one merged fate the slots stay, but the delta is merged:
  // a fate the server deleted does not stay in the record.
  apply("mergeFt", R"({"fate": [], "delFids": [603]})", arg);
  EXPECT_TRUE(store->getPlayerFateInfoById(603).is_null());
  // Two fates leave it open which one belongs in the slot, so both are stored and neither is worn.
  apply("mergeFt", R"({"fate": [{"id": 610, "fid": 21}, {"id": 611, "fid": 21}]})", arg);
  EXPECT_FALSE(store->getPlayerFateInfoById(611).is_null());
  EXPECT_EQ(record("roles"), roles);
  EXPECT_EQ(field(hero(1), "fate1"), 601);

  // With a single fate, 610 takes over slot 1 from the deleted 601. The reply says "used" 0, but
  // the record must end with 1, or a worn fate would be listed as free.
  apply("mergeFt", R"({"fate": [{"id": 610, "fid": 21, "level": 3, "used": 0}], "delFids": [601, 603]})",
        arg);
  EXPECT_EQ(field(hero(1), "fate1"), 610);
  EXPECT_TRUE(store->getPlayerFateInfoById(601).is_null());
  EXPECT_TRUE(store->getPlayerFateInfoById(603).is_null());
  EXPECT_EQ(field(store->getPlayerFateInfoById(610), "used"), 1);
}

// Status, action and data all have to be present and usable before anything is merged. The refused
// and unknown replies carry "coin1" on purpose: merging it would show at once in the player.
TEST_F(GameConnectionHelperTest, FailedUnknownAndIncompleteRepliesChangeNothing) {
  const Value before = store->getDataBykey("player");
  const Value bag = store->getDataBykey("ilist");
  apply("shopBuy", R"({"coin1": 1, "item": [{"id": 999, "iid": 41, "count": 1}]})", "{}", 0);
  apply("noSuchAction", R"({"coin1": 1})");
  // The first of these has no "d" and the second no "f".
  GameConnectionHelper::apply(*store, json(R"({"s": 1, "f": "shopBuy"})"), json("{}"));
  GameConnectionHelper::apply(*store, json(R"({"s": 1, "d": {"coin1": 1}})"), json("{}"));
  EXPECT_EQ(record("player"), before);
  EXPECT_EQ(record("ilist"), bag);

  // A package reply is merged once.
  apply("useItem", R"({"item": [{"id": 701, "iid": 41, "count": 4}]})");
  EXPECT_EQ(store->getPlayerItemCountByIid(41), 4);
}

TEST_F(GameConnectionHelperTest, GemRepliesApplyFromTheirArgumentWithOrWithoutData) {
  // Piece 501 and jewel 801 are owned; nothing is inlaid.
  const auto gems = [this] { return platform::dictValue(platform::get(store->getPlayerEquipInfoById(501), "gem")); };
  const auto used = [this] { return field(store->getPlayerJewelInfoById(801), "used"); };
  // Inlaying needs nothing from the server beyond its consent, so a reply without "d" still counts
  // as applied. A mount reply without "d" does not.
  EXPECT_TRUE(GameConnectionHelper::apply(*store, json(R"({"s": 1, "f": "gemInlay"})"),
                                          json(R"({"eid": 501, "gid": 801, "index": 3})")));
  // The slot number becomes a text key that holds the jewel's id. The jewel's own "used" flag has
  // to change together with it.
  EXPECT_EQ(gems(), (Dict{{"3", 801}}));
  EXPECT_EQ(used(), 1);
  // Incomplete arguments, or a piece or jewel the record lacks, change nothing.
  const Value bag = record("ilist");
  // In turn: no slot, an unknown piece, an unknown jewel, and nothing at all. A half-done removal
  // would free the jewel while the piece still lists it, so the whole bag is compared.
  for (const char* arg : {R"({"eid": 501, "gid": 801})", R"({"eid": 999, "gid": 801, "index": 3})",
                          R"({"eid": 501, "gid": 999, "index": 3})", "{}"}) {
    apply("gemRemove", "{}", arg);
    EXPECT_EQ(record("ilist"), bag) << arg;
  }
  apply("gemRemove", "{}", R"({"eid": 501, "gid": 801, "index": 3})");
  // The slot's key is removed, not set to 0.
  EXPECT_EQ(gems(), Dict{});
  EXPECT_EQ(used(), 0);
}

TEST_F(GameConnectionHelperTest, EquipmentRepliesMoveThePieces) {
  // Hero 1 wears 501 on part 1; 505 (part 1) is in the bag.
  apply("wearEq", R"({"rid": 1, "uid": 501, "id": 505})");
  EXPECT_EQ(field(hero(1), "eq1"), 505);
  // Taking off is answered with empty data, so hero and piece come from the request. The hero's
  // slot and the piece's "used" flag are cleared together.
  apply("tackOffEq", "{}", R"({"rid": 1, "id": 505})");
  EXPECT_EQ(field(hero(1), "eq1"), 0);
  EXPECT_EQ(field(store->getPlayerEquipInfoById(505), "used"), 0);

  // For a fate the slot comes from "cardPlace" in the request: place 4 is the field "fate4".
  apply("wearFt", "{}", R"({"touchCardDict": {"id": 603}, "cardPlace": 4, "cardRoleID": 2})");
  EXPECT_EQ(field(hero(2), "fate4"), 603);
  apply("tackOffFt", "{}", R"({"touchCardDict": {"id": 603}, "cardPlace": 4, "cardRoleID": 2})");
  EXPECT_EQ(field(hero(2), "fate4"), 0);

  apply("roleLeave", R"({"rid": 2})");
  EXPECT_EQ(field(hero(2), "status"), 0);
  apply("roleReturn", R"({"rid": 2})");
  EXPECT_EQ(field(hero(2), "status"), 1);
}

TEST_F(GameConnectionHelperTest, AMountRideSetsTheMountTheRequestNamed) {
  apply("carDo", R"({"car": 9})", R"({"pcid": 3})");
  EXPECT_EQ(player("car"), 3) << "the mount the client asked for, not what the reply says";
  apply("carDo", "{}", "{}");
  EXPECT_EQ(player("car"), 3) << "without \"pcid\" nothing is known";
  apply("carDo", "{}", R"({"pcid": 3})", 0);
  // Tried with 0 as well, since a refused dismount must not clear the mount either.
  apply("carDo", "{}", R"({"pcid": 0})", 0);
  EXPECT_EQ(player("car"), 3) << "refused";
  // An explicit 0 dismounts, unlike a request without "pcid", which changes nothing.
  apply("carDo", "{}", R"({"pcid": 0})");
  EXPECT_EQ(player("car"), 0);
}

// The reply brings just the new silver balance. The guild's name has to come from the request, and
// the founder gets duty 1.
TEST_F(GameConnectionHelperTest, AFoundedGuildMergesThePriceAndLeadsTheGuildTheRequestNamed) {
  apply("allyCreate", R"({"coin1": 7})", R"({"name": "聚义厅"})", 0);
  EXPECT_FALSE(store->getPlayerAlly().is_object()) << "refused";
  apply("allyCreate", R"({"coin1": 7})", R"({"name": "聚义厅"})");
  EXPECT_EQ(player("coin1"), 7);
  EXPECT_EQ(platform::stringValue(platform::get(store->getPlayerAlly(), "n")), "聚义厅");
  EXPECT_EQ(field(store->getPlayerAlly(), "duty"), 1);
  // Without this the guild founded above would still be there, and the last check could not show
  // that none was made.
  store->removePlayerAlly();
  apply("allyCreate", R"({"coin1": 5})");
  EXPECT_EQ(player("coin1"), 5);
  EXPECT_FALSE(store->getPlayerAlly().is_object()) << "without the name nothing is known of the guild";
}

// Works on the shared store and helper, because posted notes reach those and not a fixture's
// store. Each note pairs the reply under "json" with its request under "arg".
TEST(GameConnectionHelperNoteTest, TheAppliedHookHearsOnlyRepliesThatWereApplied) {
  GameConfigure& store = GameConfigure::shared();
  store.initPlayerData(datatest::sampleRecord().build());
  GameConnectionHelper::shared().start();
  std::vector<std::string> heard;
  GameConnectionHelper::setAppliedHook([&](std::string_view action, const Value&, const Value& arg) {
    heard.push_back(std::string(action) + " " +
                    std::to_string(platform::intValue(platform::get(arg, "pcid"))));
  });
  for (const char* note : {R"({"json": {"s": 1, "f": "carDo", "d": {}}, "arg": {"pcid": 2}})",
                           R"({"json": {"s": 0, "f": "carDo", "d": {}}, "arg": {"pcid": 5}})",
                           R"({"json": {"s": 1, "f": "unknownAction", "d": {}}, "arg": {"pcid": 6}})",
                           R"({"json": {"s": 1, "f": "carDo"}, "arg": {"pcid": 7}})",
                           R"({"json": {"s": 1, "f": "carDo", "d": {}}, "arg": 4})"}) {
    GameConnection::post(kConnPost_writeDataSecurity, json(note));
  }
  // The refused reply, the unknown action and the reply without "d" stay unheard. The last note
  // has a plain number as its argument: it still counts as applied, and its missing "pcid" reads
  // as 0.
  EXPECT_EQ(heard, (std::vector<std::string>{"carDo 2", "carDo 0"}));
  // The last note was heard but named no mount, so the 2 from the first one stands.
  EXPECT_EQ(platform::intValue(platform::get(store.getPlayerInfo(), "car")), 2);
  // The hook refers to the local list "heard" and would outlive it if it were left in place. The
  // shared objects live on after the test, so the helper is stopped and the record freed too.
  GameConnectionHelper::setAppliedHook({});
  GameConnectionHelper::stopAll();
  store.freeRecord();
}

TEST(GameConnectionHelperNoteTest, TheStartedHelperAppliesPostedRepliesToTheSharedStore) {
  GameConfigure& store = GameConfigure::shared();
  store.initPlayerData(datatest::sampleRecord().build());
  GameConnectionHelper::shared().start();
  GameConnection::post(kConnPost_writeDataSecurity,
                       json(R"({"json": {"s": 1, "f": "waitFetch", "d": {"coin1": 123}}, "arg": {}})"));
  EXPECT_EQ(store.getPlayerMoney(), 123);
  GameConnectionHelper::stopAll();
  // Once stopped, the helper no longer reacts to notes: the silver stays at 123 instead of
  // dropping to 7.
  GameConnection::post(kConnPost_writeDataSecurity,
                       json(R"({"json": {"s": 1, "f": "waitFetch", "d": {"coin1": 7}}, "arg": {}})"));
  EXPECT_EQ(store.getPlayerMoney(), 123);
  store.freeRecord();
}

}  // namespace
}  // namespace storetest
