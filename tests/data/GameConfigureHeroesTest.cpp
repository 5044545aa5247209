// Heroes and formations in the record, the line-up and the chosen formation.

#include <gtest/gtest.h>

#include "tests/data/StoreTestSupport.h"

namespace storetest {
namespace {

// Role rows with weapons, weapon rows and their levels, formation rows.
const Value& heroTables() {
  static const Value tables = json(R"({
    "role": {
      "11": {"id": 11, "quality": 3, "sk2": 901, "armId": 71},
      "12": {"id": 12, "quality": 0, "sk2": 0, "armId": 72},
      "13": {"id": 13, "quality": 2, "sk2": 903, "armId": 99}
    },
    "arm": {"71": {"id": 71, "sk1": 711, "sk2": 712}, "72": {"id": 72, "sk1": 0, "sk2": 722}},
    "position": {"2": {"id": 2, "eye": 8}, "3": {"id": 3, "eye": 5}},
    "arm_level": {"71_1": {"armId": 71, "level": 1, "atk": 10}, "71_4": {"armId": 71, "level": 4, "atk": 40}}
  })");
  return tables;
}

class GameConfigureHeroesTest : public StoreTest {
 protected:
  GameConfigureHeroesTest() {
    GameConfigure::StaticRows rows = staticRows();
    rows.role = datatest::tableRows(heroTables(), "role");
    rows.arm = datatest::tableRows(heroTables(), "arm");
    rows.position = datatest::tableRows(heroTables(), "position");
    rows.armLevel = [](std::int64_t armId, std::int64_t level) {
      return platform::get(platform::get(heroTables(), "arm_level"),
                           std::to_string(armId) + "_" + std::to_string(level));
    };
    store->setStaticRows(std::move(rows));
    GameConnection::addPost(kConnPost_updateRolelist, watcher.get(), VX_SEL(Watcher::onNote));
  }

  void enterRecord(const datatest::PlayerRecordBuilder& builder) { store->initPlayerData(builder.build()); }

  std::vector<std::int32_t> ids(std::string_view key, std::string_view field = "id") const {
    std::vector<std::int32_t> out;
    for (const Value& entry : platform::listValue(record(key))) {
      out.push_back(platform::intValue(platform::get(entry, field)));
    }
    return out;
  }
};

using Ints = std::vector<std::int32_t>;

TEST_F(GameConfigureHeroesTest, FormationEditsMoveTheEntryLastAndPostWhereTheyShould) {
  enterRecord(datatest::sampleRecord().formation(2, 3, 1, {}).formation(3, 5, 1, {}));
  EXPECT_EQ(platform::intValue(platform::get(store->getPlayerPhalanxByPhalanxId(3), "id")), 2);
  EXPECT_EQ(platform::intValue(platform::get(store->getPlayerPhalanxById(3), "posId")), 5);
  EXPECT_TRUE(store->getPlayerPhalanxById(9).is_null());

  // A level change stores but posts nothing.
  store->updatePlayerPhalanxWithId(2, 7);
  EXPECT_EQ(ids("position"), (Ints{2, 3, 1}));
  EXPECT_EQ(platform::get(platform::listValue(record("position")).back(), "level"), Value(7));
  EXPECT_TRUE(watcher->notes.empty());

  // A replacement posts, also when no entry matched.
  store->updatePlayerPhalanx(json(R"({"id": 2, "posId": 3, "level": 9})"));
  EXPECT_EQ(ids("position"), (Ints{3, 1, 2}));
  store->updatePlayerPhalanx(json(R"({"id": 42, "posId": 3})"));
  EXPECT_EQ(ids("position"), (Ints{3, 1, 2}));
  store->updatePlayerPhalanx(json("null"));
  EXPECT_EQ(watcher->names(),
            (std::vector<std::string>{"ConnPost_updateRolelist", "ConnPost_updateRolelist"}));

  // Adding grows the list; a value that is no dictionary adds nothing.
  const List grown = store->addPlayerPhalanx(json(R"({"id": 4, "posId": 6})"));
  EXPECT_EQ(grown.size(), 4u);
  EXPECT_EQ(store->addPlayerPhalanx(json("7")).size(), 4u);
  EXPECT_EQ(watcher->notes.size(), 3u);
}

TEST_F(GameConfigureHeroesTest, HeroLookupsAndEdits) {
  enterRecord(datatest::sampleRecord().hero(4, 7).hero(5, 2).hero(6, 5, false));
  EXPECT_EQ(store->getRoleWithStatus(1), (Ints{2, 7, 11, 12}));
  EXPECT_EQ(store->getRoleWithStatus(0), (Ints{5, 13}));
  EXPECT_TRUE(store->getRoleById(0).is_null());
  EXPECT_EQ(platform::get(store->getRoleById(4), "rid"), Value(7));
  EXPECT_EQ(platform::get(store->getPlayerRoleFromListById(12), "id"), Value(2));

  // A known rid is replaced, a new one added.
  store->addPlayerRole(json(R"({"id": 40, "rid": 7, "status": 0})"));
  EXPECT_EQ(ids("roles"), (Ints{1, 2, 3, 5, 6, 40}));
  EXPECT_EQ(store->addPlayerRole(json(R"({"id": 41, "rid": 99})")).size(), 7u);
  EXPECT_TRUE(watcher->notes.empty());

  store->updatePlayerRoleWithId(2, 0);
  EXPECT_EQ(ids("roles").back(), 2);
  store->updatePlayerRoleWithId(77, 1);  // nothing matches, still posts
  EXPECT_EQ(watcher->notes.size(), 2u);

  store->updateArmLevel(1, 4);
  EXPECT_EQ(ids("roles").back(), 1);
  EXPECT_EQ(platform::get(store->getUserArmInfoByRoleId(11), "atk"), Value(40));
  EXPECT_EQ(watcher->notes.size(), 2u);
}

TEST_F(GameConfigureHeroesTest, SkillsByTypeComeFromTheRoleAndWeaponRows) {
  struct Case {
    std::int32_t hero, type, skill;
  };
  // Hero 1 is role 11 (weapon 71), hero 2 role 12 (weapon 72, no sk1, no
  // sk2 of its own), hero 3 role 13 with a weapon that has no row.
  for (const Case& c : {Case{1, 0, 901}, Case{1, 1, 711}, Case{1, 2, 712}, Case{1, 3, 0}, Case{2, 0, 0},
                        Case{2, 1, 0}, Case{2, 2, 722}, Case{3, 1, 0}, Case{3, 0, 903}, Case{9, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "hero " << c.hero << " type " << c.type);
    enterRecord(datatest::sampleRecord());
    store->activePlayerRoleSkillWithType(c.hero, c.type);
    EXPECT_EQ(platform::intValue(platform::get(store->getRoleById(c.hero), "sk")), c.skill);
    store->freeRecord();
  }
  enterRecord(datatest::sampleRecord());
  const Value before = record("roles");
  store->activePlayerRoleSkillWithId(0, 5);
  store->activePlayerRoleSkillWithId(1, 0);
  EXPECT_EQ(record("roles"), before);
}

TEST_F(GameConfigureHeroesTest, AnEmptyChosenFormationGetsTheMainCharacterInItsEye) {
  enterRecord(datatest::sampleRecord().player("posId", 5).formation(5, 2, 1, {}).formation(6, 9, 1, {}));
  const Value chosen = store->getUserChoosePosition();
  EXPECT_EQ(platform::get(chosen, "s8"), Value(11));
  // The stored formation stays empty.
  EXPECT_EQ(platform::get(store->getPlayerPhalanxById(5), "s8"), Value(0));
  // No static row: unchanged; no formation chosen: nothing.
  store->updatePlayerPosId(6);
  EXPECT_EQ(store->getUserChoosePosition(), store->getPlayerPhalanxById(6));
  store->updatePlayerPosId(99);
  EXPECT_TRUE(store->getUserChoosePosition().is_null());
  EXPECT_EQ(watcher->notes.size(), 2u);
  // A formation with heroes is answered as stored.
  store->updatePlayerPosId(1);
  EXPECT_EQ(store->getUserChoosePosition(), store->getPlayerPhalanxById(1));
}

TEST_F(GameConfigureHeroesTest, TheFightTeamIsTheFormationsCellsInTheLineUp) {
  // Hero 3 (role 13) stands in the formation but is on the bench.
  enterRecord(
      datatest::sampleRecord().formation(7, 2, 1, {{2, 13}, {4, 12}, {9, 11}, {10, 88}}).player("posId", 7));
  EXPECT_EQ(store->getFightTeamMember(), (Ints{12, 11}));

  // A formation missing a cell key, a missing formation, no player: nothing.
  Value formation = store->getPlayerPhalanxById(7);
  formation.as_object().erase("s15");
  store->updatePlayerPhalanx(formation);
  EXPECT_EQ(store->getFightTeamMember(), std::nullopt);
  store->updatePlayerPosId(99);
  EXPECT_EQ(store->getFightTeamMember(), std::nullopt);
  enterRecord(datatest::sampleRecord().erase("player"));
  EXPECT_EQ(store->getFightTeamMember(), std::nullopt);
}

TEST_F(GameConfigureHeroesTest, TheLineUpPutsTheMainCharacterFirst) {
  datatest::PlayerRecordBuilder builder(1024);
  builder.player("rid", 11).hero(5, 20).hero(1, 11).hero(6, 30).hero(7, 40, false);
  enterRecord(builder);
  EXPECT_EQ(store->getTeamMember(), (Ints{11, 20, 30}));

  store->removeTeamMember(5);
  EXPECT_EQ(store->getTeamMember(), (Ints{11, 30}));
  EXPECT_EQ(ids("roles"), (Ints{1, 6, 7, 5}));
  // Already on the bench: nothing changes, but the post goes out.
  store->removeTeamMember(7);
  EXPECT_EQ(ids("roles"), (Ints{1, 6, 7, 5}));
  EXPECT_EQ(watcher->notes.size(), 2u);
}

// A hero who leaves the line-up leaves every formation with him, as the
// server takes him out of them; the others keep their cells.
TEST_F(GameConfigureHeroesTest, AHeroWhoLeavesTheLineUpLeavesEveryFormation) {
  datatest::PlayerRecordBuilder builder(1024);
  builder.player("rid", 11).hero(1, 11).hero(5, 20).hero(6, 30);
  builder.formation(7, 2, 1, {{8, 11}, {2, 20}, {9, 30}}).formation(8, 3, 1, {{5, 20}, {8, 11}});
  enterRecord(builder);

  store->removeTeamMember(5);
  const Value first = store->getPlayerPhalanxById(7);
  const Value second = store->getPlayerPhalanxById(8);
  struct Cell {
    const Value& formation;
    const char* cell;
    int rid;
  };
  for (const Cell& c : {Cell{first, "s2", 0}, Cell{first, "s8", 11}, Cell{first, "s9", 30},
                        Cell{second, "s5", 0}, Cell{second, "s8", 11}}) {
    EXPECT_EQ(platform::intValue(platform::get(c.formation, c.cell)), c.rid) << c.cell;
  }
  EXPECT_EQ(ids("position"), (Ints{7, 8}));

  // An id that names no hero of the line-up changes no formation.
  store->removeTeamMember(99);
  EXPECT_EQ(store->getPlayerPhalanxById(7), first);
  EXPECT_EQ(store->getPlayerPhalanxById(8), second);
}

TEST_F(GameConfigureHeroesTest, TheQualityOfAHeroName) {
  // Role 11 has row quality 3, role 12 row quality 0.
  enterRecord(datatest::sampleRecord().heroField(3, "quality", 4));
  EXPECT_EQ(store->getRoleQualityWithRid(13), 4);
  EXPECT_EQ(store->getRoleQualityWithRid(11), 3);
  EXPECT_EQ(store->getRoleQualityWithRid(12), 1);
  EXPECT_EQ(store->getRoleQualityWithRid(55), 1);
  EXPECT_TRUE(store->getUserRoleById(0).is_null());
}

}  // namespace
}  // namespace storetest
