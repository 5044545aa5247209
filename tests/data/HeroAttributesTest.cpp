// Hero attributes: the building blocks, the owned hero's sum of level,
// weapon, equipment, sets, fates, formation cell and food buff, and the
// battle power of one hero.

#include <gtest/gtest.h>

#include "tests/data/StoreTestSupport.h"

namespace storetest {
namespace {

const Value& attributeTables() {
  static const Value tables = json(R"({
    "role": {"11": {"id": 11, "armId": 71}, "12": {"id": 12, "armId": 72}},
    "role_level": {
      "11_30": {"STR": 2, "INT": 3.5, "VIT": 10, "DEX": 1, "HP": 100, "SPD": 10, "ATK": 0, "HIT": 12.5},
      "12_30": {"VIT": 20, "HP": 15},
      "12_5": {"STR": 4, "VIT": 2, "DEX": 3, "HP": 10, "ATK": 2, "SPD": 1, "MP": 7},
      "12_2": {"VIT": 20, "HP": 15, "DEF": -3}
    },
    "arm_level": {"72_2": {"STR": 1, "HP": 5, "ATK": 1}, "72_0": {"HP": 1}},
    "equip": {
      "3001": {"id": 3001, "part": 1, "sid": 1, "HP": 1},
      "3002": {"id": 3002, "part": 2, "sid": 1, "HP": 1},
      "3003": {"id": 3003, "part": 3, "sid": 1, "HP": 1},
      "3004": {"id": 3004, "part": 4, "sid": 1, "HP": 1},
      "3005": {"id": 3005, "part": 5, "sid": 1, "HP": 1},
      "3006": {"id": 3006, "part": 6, "sid": 2, "HP": 1}
    },
    "eq_level": {"1_3": {"HP": 10}, "1_0": {"HP": 1000}},
    "equip_set": {
      "1": {"id": 1, "effect2": "MP:2", "effect4": "MP:4", "effect6": "MP:6"},
      "2": {"id": 2, "effect2": "MP:20"}
    },
    "fate_level": {"21_1": {"MIS": 1.5}, "21_2": {"MIS": 2.5}},
    "pos_level": {"2_3": {"s5": "STR:10|str:5|STR_P:50|CENTER_SPD_P:20|SPD_P:10", "s8": "HP_P:10",
                          "s15": "MP:7|HP:5:1",
                          "s6": "CENTER_SPD_P:20|CENTER_SPD_P:50|SPD_P:10",
                          "s7": "CENTER_SPD_P||center_spd_p:20:9|CENTER_SPD_P:50|SPD_P:10",
                          "s9": "CENTER_SPD_P:50x|CENTER_SPD_P:20"}}
  })");
  return tables;
}

std::function<Value(std::int64_t, std::int64_t)> levelRows(std::string_view table) {
  return [table](std::int64_t group, std::int64_t level) {
    return platform::get(platform::get(attributeTables(), table),
                         std::to_string(group) + "_" + std::to_string(level));
  };
}

class HeroAttributesTest : public StoreTest {
 protected:
  HeroAttributesTest() {
    GameConfigure::StaticRows rows = staticRows();
    rows.role = datatest::tableRows(attributeTables(), "role");
    rows.equipment = datatest::tableRows(attributeTables(), "equip");
    rows.equipmentSet = datatest::tableRows(attributeTables(), "equip_set");
    rows.roleLevel = levelRows("role_level");
    rows.armLevel = levelRows("arm_level");
    rows.equipmentLevel = levelRows("eq_level");
    rows.fateLevel = levelRows("fate_level");
    rows.positionLevel = levelRows("pos_level");
    store->setStaticRows(std::move(rows));
  }

  // Role data of hero `rid` at level 30 in formation row 2 level 3, standing
  // in `cell`, without equipment or fates unless given.
  static Dict data(std::int32_t rid, std::int32_t cell, std::string_view buff = "") {
    Dict hero{{"id", 1}, {"rid", rid}, {"armLevel", 1}};
    Dict position{{"posId", 2}, {"level", 3}};
    for (int i = 1; i <= 15; ++i) position["s" + std::to_string(i)] = i == cell ? rid : 0;
    Dict out{
        {"level", 30}, {"userRole", hero}, {"position", position}, {"equips", List()}, {"fates", List()}};
    if (!buff.empty()) out["footBuff"] = Dict{{"t", 1}, {"buff", buff}};
    return out;
  }
};

TEST_F(HeroAttributesTest, TheBuildingBlocks) {
  const BaseAttribute text = BaseAttributeFromText("STR:10|str:5|STR_P:50||hp:2.5x|HP:5:1|MP|XYZ:3|MP:1e400");
  EXPECT_EQ(text.STR, 15);
  EXPECT_EQ(text.HP, 2.5f);
  EXPECT_EQ(text.MP, 0);
  EXPECT_EQ(BaseAttributePercentFromText("STR_P:50|spd_p:10|SPD:3").SPD, 10);
  EXPECT_EQ(BaseAttributePercentFromText("STR_P:50").STR, 50);

  BaseAttribute raw;
  raw.HP = 100.9f;
  raw.DEF = -3;
  raw.HIT = 12.5f;
  raw.INT = 7.9f;
  raw.ATK = 3.6f;
  raw.STK = 1000;
  raw.CBE = 5;
  const BaseAttribute done = BaseAttributeFinish(raw);
  EXPECT_EQ(done.HP, 100);
  EXPECT_EQ(done.DEF, 0);
  EXPECT_EQ(done.HIT, 12.5f);
  EXPECT_EQ(done.STK, 10);
  EXPECT_EQ(done.CBE, 0);

  BaseAttribute base, percent;
  base.STR = 50;
  base.HP = 1000;
  base.MP = 10;
  percent.STR = 50;
  percent.HP = 10;
  const BaseAttribute bonus = BaseAttributePercentBonus(base, percent);
  EXPECT_EQ(bonus.STR, 0);
  EXPECT_EQ(bonus.HP, 100);
  EXPECT_EQ(bonus.MP, 0);
}

TEST_F(HeroAttributesTest, TheCellTextAddsFlatValuesAndPercentagesButNotToPrimaries) {
  // Role 11 at 30: STR 2, DEX 1, SPD 10 per DEX; cell 5 adds STR 15 and a
  // speed percentage of 10 + 20 (centre).
  const BaseAttribute a = store->getRoleAttributeByData(data(11, 5), true);
  EXPECT_EQ(a.STR, 17);
  EXPECT_EQ(a.SPD, 13);
  EXPECT_EQ(a.HIT, 12.5f);
  EXPECT_EQ(a.STK, 3);  // trunc(3.5) + 0

  // Cell 15: "HP:5:1" adds nothing, MP 7 comes through.
  const BaseAttribute last = store->getRoleAttributeByData(data(11, 15), true);
  EXPECT_EQ(last.MP, 7);
  EXPECT_EQ(last.HP, 1000);
  // Without a formation: nothing from a cell.
  Dict plain = data(11, 5);
  plain.erase("position");
  EXPECT_EQ(store->getRoleAttributeByData(plain, true).STR, 2);
}

// Only the first usable centre-speed entry counts: one that is not empty and
// has at least two parts, whatever its case; later ones add nothing.
TEST_F(HeroAttributesTest, OnlyTheFirstCentreSpeedEntryOfACellCounts) {
  // Role 11 at 30: SPD 10 (10 per point of DEX 1) before the percentages.
  const struct {
    std::int32_t cell;
    float spd;
  } cases[] = {
      {6, 13},  // 20 + 10 %, not 70 + 10 %
      {7, 13},  // the bare key and the empty entry are passed over; three parts count
      {9, 15},  // a value read from its leading digits (50), the second one ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(store->getRoleAttributeByData(data(11, c.cell), true).SPD, c.spd);
  }
}

TEST_F(HeroAttributesTest, PercentagesOfTheCellThenOfTheBuff) {
  // VIT 10 × 100 HP per point: 1000; cell 8 +10 %, buff +20 %.
  EXPECT_EQ(store->getRoleAttributeByData(data(11, 8, "HP_P:20"), true).HP, 1320);
  EXPECT_EQ(store->getRoleAttributeByData(data(11, 8, "HP_P:20"), false).HP, 1100);
  EXPECT_EQ(store->getRoleAttributeByData(data(11, 8), true).HP, 1100);
  // A flat buff adds to the primary and to the base.
  EXPECT_EQ(store->getRoleAttributeByData(data(11, 8, "VIT:1"), true).VIT, 11);
  EXPECT_EQ(store->getRoleAttributeByData(data(11, 8, "VIT:1"), true).HP, 1210);
  // Primary VIT 20 and 15 HP per point: 300.
  EXPECT_EQ(store->getRoleAttributeByData(data(12, 0), true).HP, 300);
}

TEST_F(HeroAttributesTest, EquipmentSetsAndFates) {
  // Five pieces of set 1 on parts 1-5, piece 6 of set 2 alone.
  Value hero = json(R"({"id": 1, "rid": 12, "eq1": 1, "eq2": 2, "eq3": 3, "eq4": 4, "eq5": 5, "eq6": 6,
                        "fate1": 9, "fate2": 10, "fate3": 0})");
  List equips;
  for (int id = 1; id <= 6; ++id) {
    equips.push_back(Value(Dict{{"id", id}, {"eid", 3000 + id}, {"level", id == 1 ? 3 : 0}}));
  }
  const BaseAttribute e = store->getPlayerEquipTotalBAFrom(hero, equips);
  EXPECT_EQ(e.MP, 4);       // effect4 of set 1 only; set 2 has one piece
  EXPECT_EQ(e.HP, 6 + 10);  // six base rows and the level-3 row of part 1; level 0 adds no row
  EXPECT_EQ(store->getPlayerEquipTotalBAFrom(hero, List()), BaseAttribute());

  // An empty slot never matches an entry without an "id".
  const List stray{Value(Dict{{"eid", 3001}, {"level", 0}})};
  EXPECT_EQ(store->getPlayerEquipTotalBAFrom(json(R"({"eq1": 0})"), stray), BaseAttribute());

  // Fate 9 at level 0 reads the level-1 row, fate 10 at level 2 its own.
  const List fates{json(R"({"id": 9, "fid": 21, "level": 0})"), json(R"({"id": 10, "fid": 21, "level": 2})")};
  EXPECT_EQ(store->getPlayerFateTotalBAFrom(hero, fates).MIS, 4);
}

TEST_F(HeroAttributesTest, TheOwnedHeroFromTheRecord) {
  // The record's hero 2 is role 12 at player level 30 in no cell of
  // formation row 2 level 3 (cell "s0" has no text).
  store->initPlayerData(datatest::sampleRecord().formation(4, 2, 3, {{8, 12}}).player("posId", 4).build());
  EXPECT_EQ(store->getRoleAttribute(12, true).HP, 330);
  EXPECT_EQ(store->getRoleAttribute(12, true).VIT, 20);
}

TEST_F(HeroAttributesTest, NpcAndSingleRoles) {
  // Role 12 at level 5: L + W (weapon level 2) with the scaled fields.
  const BaseAttribute npc = store->getNpcAttribute(12, 5);
  EXPECT_EQ(npc.STR, 5);
  EXPECT_EQ(npc.HP, 2 * 10 + 5);
  EXPECT_EQ(npc.ATK, 5 * 2 + 1);
  EXPECT_EQ(npc.SPD, 3);
  EXPECT_EQ(npc.MP, 7);
  EXPECT_EQ(npc.STK, 11);
  const BaseAttribute single = store->getSingleRoleAttributeById(12, 5);
  EXPECT_EQ(single.STR, 4);
  EXPECT_EQ(single.HP, 21);
  EXPECT_EQ(store->getSingleRoleAttributeById(12, 2).DEF, 0);
}

TEST(HeroPowerTest, TheWeightedSumTruncatesTowardZero) {
  struct Case {
    const char* name;
    BaseAttribute a;
    std::int32_t power;
  };
  const auto with = [](std::initializer_list<std::pair<BaseAttribute::Field, float>> fields) {
    BaseAttribute a;
    for (auto [field, value] : fields) a[field] = value;
    return a;
  };
  using BA = BaseAttribute;
  for (const Case& c : {
           Case{"all zero", {}, -95},
           Case{"STR, INT, HP", with({{BA::kSTR, 10}, {BA::kINT, 10}, {BA::kHP, 101}}), -59},
           Case{"HP 12 gives 2.4", with({{BA::kHP, 12}, {BA::kHIT, 95}}), 2},
           Case{"-0.5 is 0", with({{BA::kHIT, 94.5f}}), 0},
           Case{"-95.7 is -95", with({{BA::kHIT, -0.7f}}), -95},
           Case{"MP, STK, MPS, MPT do not count",
                with({{BA::kMP, 50}, {BA::kSTK, 50}, {BA::kMPS, 50}, {BA::kMPT, 50}, {BA::kHIT, 95}}), 0},
           Case{"doublings and halves",
                with({{BA::kDEX, 1},
                      {BA::kVIT, 1},
                      {BA::kDEF, 1},
                      {BA::kSPD, 1},
                      {BA::kMIS, 1},
                      {BA::kBOK, 1},
                      {BA::kCOT, 1},
                      {BA::kCRI, 2},
                      {BA::kCPR, 2},
                      {BA::kPEN, 2},
                      {BA::kTUF, 1},
                      {BA::kCOB, 1},
                      {BA::kATK, 2},
                      {BA::kHIT, 95}}),
                20},
       }) {
    EXPECT_EQ(BaseAttributePower(c.a), c.power) << c.name;
  }
}

}  // namespace
}  // namespace storetest
