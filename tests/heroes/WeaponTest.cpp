// The weapons window: the upgrade check and the upgrade round trip, the
// reset with and without the gold option, rune buttons and skill switches,
// property texts, pictures, the skill information, late replies and
// screenshots on both devices.

#include "heroes/Weapon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/playerRecord.h"
#include "heroes/installHeroesUiHooks.h"
#include "platform/text/FontRasterizer.h"
#include "tests/heroes/HeroColumn.h"
#include "tests/heroes/PhalanxFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleResources.h"
#include "tests/support/WorldBox.h"
#include "ui/MessageBox.h"
#include "ui/RoleCard.h"
#include "ui/RuleButton.h"
#include "ui/WeaponViewerContent.h"
#include "ui/Window.h"

namespace phalanxtest {
namespace {

// Role 11 (main, quality 0) and 12 (quality 1) carry weapon 1; role 13
// carries weapon 3, whose level 0 has percentages only. Role 15 has no role
// row. Weapon 1 has rows 0-12 (ATK 10 a level, HIT 0.5 a level, hurt_p
// twice the level); "arm_exp" has rows 0-13: level n costs 100 n² from
// player level 20 (row 1: level 1; row 0: 50 points).
constexpr std::int32_t kOwnSkill = 100, kRuneOne = 201, kRuneTwo = 202;

class WeaponTest : public PhalanxFixture {
 protected:
  void SetUp() override {
    PhalanxFixture::SetUp();
    if (HasFatalFailure()) return;
    Weapon::setRoleID(0);
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(
        Dict{{"11", Dict{{"id", 11}, {"name", "主角"}, {"armId", 1}, {"quality", 0}, {"sk2", kOwnSkill}}},
             {"12", Dict{{"id", 12}, {"name", "关平"}, {"armId", 1}, {"quality", 1}, {"sk2", kOwnSkill}}},
             {"13", Dict{{"id", 13}, {"name", "周仓"}, {"armId", 3}, {"quality", 2}, {"sk2", kOwnSkill}}},
             {"21", Dict{{"id", 21}, {"name", "无刃"}, {"armId", 0}, {"quality", 2}, {"sk2", kOwnSkill}}}},
        "role"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"id", 1}, {"name", "青锋剑"}, {"sk1", kRuneOne}, {"sk2", kRuneTwo}}},
                                {"3", Dict{{"id", 3}, {"name", "紫檀杖"}, {"sk1", kRuneOne}, {"sk2", kRuneTwo}}}},
                           "arm"));
    ASSERT_TRUE(db.writeDB(Dict{{"100", Dict{{"id", 100}, {"name", "固守"}, {"info", "守住阵脚"}}},
                                {"201", Dict{{"id", 201}, {"name", "疾风"}, {"info", "快如疾风"}}},
                                {"202", Dict{{"id", 202}, {"name", "烈火"}, {"info", "烈火燎原"}}}},
                           "skill"));
    Dict armOne;
    for (int level = 0; level <= 12; ++level) {
      armOne[std::to_string(level)] =
          Dict{{"level", level}, {"ATK", 10 * level}, {"HIT", 0.5 * level}, {"hurt_p", 2 * level}};
    }
    ASSERT_TRUE(db.writeDB(armOne, "arm_level_1"));
    ASSERT_TRUE(db.writeDB(Dict{{"0", Dict{{"level", 0}, {"HIT", 1}}},
                                {"1", Dict{{"level", 1}, {"ATK", 10}, {"HIT", 1}}},
                                {"2", Dict{{"level", 2}, {"ATK", 10}, {"HIT", 2.5}, {"CRI", 1}}}},
                           "arm_level_3"));
    Dict exp{{"0", Dict{{"level", 0}, {"exp", 50}, {"limit", 0}}}};
    for (int level = 1; level <= 13; ++level) {
      exp[std::to_string(level)] = Dict{{"level", level}, {"exp", 100 * level * level}, {"limit", level == 1 ? 1 : 20}};
    }
    ASSERT_TRUE(db.writeDB(exp, "arm_exp"));
  }

  void TearDown() override {
    if (weapon_) weapon_->removeFromParentAndCleanup(true);
    weapon_ = nullptr;
    Weapon::setRoleID(0);
    PhalanxFixture::TearDown();
  }

  // The formation fixture's player (hero records 1-6 for roles 11, 12, 13,
  // 14, 15, 21) at a player level with training points; role 11's weapon at
  // a level with an active skill.
  static datatest::PlayerRecordBuilder player(int level, int train, int armLevel = 1, int active = 0) {
    datatest::PlayerRecordBuilder builder = record();
    builder.player("level", level).player("train", train).player("coin2", 100);
    builder.heroField(1, "armLevel", armLevel).heroField(1, "sk", active == 0 ? kOwnSkill : active);
    return builder;
  }

  Weapon* openWeapon(Idiom idiom, const datatest::PlayerRecordBuilder& builder) {
    start(idiom, tallPhone_);
    store().initPlayerData(builder.build());
    weapon_ = Weapon::node();
    weapon_->setWindowType(Weapon::kWindowType);
    scene_->addChild(weapon_, 10, Weapon::kWindowType);
    advance(0.1);
    return weapon_.get();
  }
  void closeWeapon() {
    if (weapon_) weapon_->removeFromParentAndCleanup(true);
    weapon_ = nullptr;
    advance(0.1);
  }
  void select(std::int32_t roleId) {
    for (VxNode* child : childrenOf(weapon_->cards())) {
      auto* card = dynamic_cast<gameui::RoleCard*>(child);
      if (card && card->RoleID() == roleId) {
        weapon_->cards()->setSelected(card);
        return;
      }
    }
    ADD_FAILURE() << "no card for " << roleId;
  }
  static std::vector<VxNode*> childrenOf(VxNode* node) {
    std::vector<VxNode*> out;
    if (!node || !node->children()) return out;
    for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
      if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) out.push_back(child);
    }
    return out;
  }
  void tapUpgrade() { weapon_->menuCallbackBack(weapon_->upgradeItem()); }
  static std::int32_t heroField(std::int32_t roleId, const char* key) {
    return platform::intValue(platform::get(store().getPlayerRoleFromListById(roleId), key));
  }
  static std::string label(VxLabelTTF* l) { return l ? l->string() : std::string("<none>"); }

  Ref<Weapon> weapon_;
};

TEST_F(WeaponTest, UpgradeCheckAgainstPlayerLevelTrainingAndRows) {
  struct CheckCase {
    const char* name;
    int playerLevel, train, armLevel;
    std::int32_t roleId, expected;
  };
  // Row 2 needs player level 20 and 400 points.
  for (const CheckCase& c : {CheckCase{"level 19 vs limit 20", 19, 5000, 1, kMainRole, Weapon::kUpgradeLevelLow},
                             CheckCase{"level 20, too few points", 20, 399, 1, kMainRole, Weapon::kUpgradeTrainLow},
                             CheckCase{"level 20, enough", 20, 400, 1, kMainRole, Weapon::kUpgradeOk},
                             CheckCase{"no next exp row", 20, 99999, 13, kMainRole, Weapon::kUpgradeNoData},
                             CheckCase{"no role row", 20, 5000, 1, 15, Weapon::kUpgradeNoData},
                             CheckCase{"not owned", 20, 5000, 1, 77, Weapon::kUpgradeNoData},
                             CheckCase{"no role", 20, 5000, 1, 0, Weapon::kUpgradeNoData}}) {
    SCOPED_TRACE(c.name);
    store().initPlayerData(player(c.playerLevel, c.train, c.armLevel).build());
    EXPECT_EQ(Weapon::checkArmUpgrade(c.roleId), c.expected);
  }
}

TEST_F(WeaponTest, NextLevelRequirementAndRefusedUpgradesSendNothing) {
  Weapon* w = openWeapon(Idiom::Pad, player(19, 5000));
  ASSERT_EQ(w->idSelect(), kMainRole);
  // Too low a level: the upgrade hides and the level requirement shows.
  EXPECT_FALSE(w->upgradeItem()->visible());
  EXPECT_TRUE(w->levelNeed()->visible());
  EXPECT_FALSE(w->trainNeed()->visible());
  EXPECT_EQ(label(w->levelNeed()), gameui::localizedFormat("weapon_need_level", {20LL}));
  closeWeapon();

  // Level 20 with too few points: the requirement in red, and a tap shows
  // the toast, sends nothing and leaves the item enabled.
  w = openWeapon(Idiom::Pad, player(20, 399));
  EXPECT_TRUE(w->upgradeItem()->visible());
  EXPECT_TRUE(w->trainNeed()->visible());
  EXPECT_FALSE(w->levelNeed()->visible());
  EXPECT_EQ(w->trainNeed()->color().r, 255);
  EXPECT_EQ(w->trainNeed()->color().g, 0);
  tapUpgrade();
  EXPECT_TRUE(sentOf("armUpgrade").empty());
  EXPECT_TRUE(w->upgradeItem()->isEnabled());
  advance(0.1);
  EXPECT_THAT(sceneLabelTexts(), ::testing::Contains(text("weapon_train_low")));
}

TEST_F(WeaponTest, UpgradeSendsOnceAndItsReplyRaisesTheWeaponAndActivatesRuneOneAtLevelThree) {
  Weapon* w = openWeapon(Idiom::Pad, player(30, 2000, 2));
  EXPECT_EQ(w->rune1(), nullptr);
  tapUpgrade();
  tapUpgrade();
  ASSERT_EQ(sentOf("armUpgrade").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("armUpgrade")[0], "rid")), 1);
  EXPECT_TRUE(w->requesting());
  // The other weapon requests wait too.
  w->armDegrade(1, 1);
  w->armSkill(1, kRuneTwo);
  EXPECT_TRUE(sentOf("skillBack").empty());
  EXPECT_TRUE(sentOf("armSkill").empty());

  answer(R"({"s":1,"f":"armUpgrade","d":{"rid":1,"armLevel":3,"train":5100}})");
  EXPECT_FALSE(w->requesting());
  EXPECT_EQ(heroField(kMainRole, "armLevel"), 3);
  EXPECT_EQ(heroField(kMainRole, "sk"), kRuneOne);
  EXPECT_EQ(store().getPlayerTrain(), 5100);
  EXPECT_EQ(w->armLevelShown(), 3);
  ASSERT_NE(w->rune1(), nullptr);
  EXPECT_EQ(w->rune1()->tag(), Weapon::kRune1Tag);
  EXPECT_EQ(w->rune2(), nullptr);
  EXPECT_TRUE(w->upgradeItem()->isEnabled());
  EXPECT_NE(label(w->trainInfo()).find("5100"), std::string::npos);

  // A refused upgrade: the toast and the item enabled again.
  tapUpgrade();
  ASSERT_EQ(sentOf("armUpgrade").size(), 2u);
  answer(R"({"s":0,"f":"armUpgrade","m":3})");
  EXPECT_TRUE(w->upgradeItem()->isEnabled());
  EXPECT_EQ(heroField(kMainRole, "armLevel"), 3);
  advance(0.1);
  EXPECT_THAT(sceneLabelTexts(), ::testing::Contains(text("weapon_upgrade_fail")));
}

TEST_F(WeaponTest, ResetOffersTheGoldOptionFromLevelFiveAndTheTickSendsTypeTwo) {
  struct ResetCase {
    int level;
    bool gold;
    bool tick;
    int type;
  };
  for (const ResetCase& c : {ResetCase{4, false, false, 1}, ResetCase{5, true, false, 1}, ResetCase{5, true, true, 2}}) {
    SCOPED_TRACE(c.level * 10 + c.tick);
    socket_.writes.clear();
    Weapon* w = openWeapon(Idiom::Pad, player(30, 0, c.level));
    EXPECT_TRUE(w->resetItem()->isEnabled());
    w->menuCallbackBack(w->resetItem());
    ASSERT_EQ(w->skillBackGoldTips() != nullptr, c.gold);
    if (c.gold) {
      std::vector<gameui::StringSprite*> texts;
      for (VxNode* child : childrenOf(w->skillBackGoldTips())) {
        if (auto* s = dynamic_cast<gameui::StringSprite*>(child)) texts.push_back(s);
      }
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_NE(texts[0]->contentStr().value_or("").find("25"), std::string::npos);
      if (c.tick) w->selectGoldSkillBack();
    }
    w->doSkillBack();
    const std::vector<Value> sentBack = sentOf("skillBack");
    ASSERT_EQ(sentBack.size(), 1u);
    EXPECT_EQ(platform::intValue(platform::get(sentBack[0], "rid")), 1);
    EXPECT_EQ(platform::intValue(platform::get(sentBack[0], "type")), c.type);
    gameui::AlertManager::stopAll();
    closeWeapon();
  }
}

TEST_F(WeaponTest, ResetRefundSumsRowsZeroToTheLevelAndTheReplyRestoresTheOwnSkill) {
  // 50 + 100 + 400 + 900 + 1600.
  store().initPlayerData(player(30, 0).build());
  EXPECT_EQ(Weapon::resetRefund(4), 3050);
  EXPECT_EQ(Weapon::resetRefund(0), 50);

  Weapon* w = openWeapon(Idiom::Phone, player(30, 0, 6, kRuneTwo));
  w->menuCallbackBack(w->resetItem());
  w->doSkillBack();
  ASSERT_EQ(sentOf("skillBack").size(), 1u);
  answer(R"({"s":1,"f":"skillBack","d":{"rid":1,"train":9150,"coin2":70}})");
  EXPECT_EQ(heroField(kMainRole, "armLevel"), 0);
  EXPECT_EQ(heroField(kMainRole, "sk"), kOwnSkill);
  EXPECT_EQ(store().getPlayerTrain(), 9150);
  EXPECT_FALSE(w->resetItem()->isEnabled());
  EXPECT_EQ(label(w->armName()), "青锋剑");
  EXPECT_EQ(w->rune1(), nullptr);
  gameui::AlertManager::stopAll();
}

TEST_F(WeaponTest, RuneButtonsFollowLevelAndActiveSkillAndEitherRuneSwitchesToTheOther) {
  struct RuneCase {
    int level;
    std::int32_t active;
    bool one, two;
  };
  for (const RuneCase& c : {RuneCase{2, kRuneOne, false, false}, RuneCase{3, kRuneOne, true, false},
                            RuneCase{5, kOwnSkill, false, false}, RuneCase{6, kRuneOne, true, true},
                            RuneCase{6, kRuneTwo, true, true}, RuneCase{6, kOwnSkill, false, false}}) {
    SCOPED_TRACE(c.level * 1000 + c.active);
    Weapon* w = openWeapon(Idiom::Pad, player(30, 0, c.level, c.active));
    EXPECT_EQ(w->rune1() != nullptr, c.one);
    EXPECT_EQ(w->rune2() != nullptr, c.two);
    closeWeapon();
  }

  Weapon* w = openWeapon(Idiom::Pad, player(30, 0, 6, kRuneOne));
  w->handleRune(w->rune1());
  ASSERT_EQ(sentOf("armSkill").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("armSkill")[0], "sid")), kRuneTwo);
  answer(R"({"s":1,"f":"armSkill","d":{"rid":1,"sid":202}})");
  EXPECT_EQ(heroField(kMainRole, "sk"), kRuneTwo);
  w->handleRune(w->rune2());
  ASSERT_EQ(sentOf("armSkill").size(), 2u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("armSkill")[1], "sid")), kRuneOne);
  answer(R"({"s":0,"f":"armSkill"})");
  EXPECT_EQ(heroField(kMainRole, "sk"), kRuneTwo);

  // A level changed since the hero was shown: the tap is ignored.
  store().updateArmLevel(1, 7);
  w->handleRune(w->rune1());
  EXPECT_EQ(sentOf("armSkill").size(), 2u);
}

TEST_F(WeaponTest, PropertyTextsUseFullWidthPlusForNewValuesAndAsciiPlusForRaisedOnes) {
  struct EffectCase {
    std::int32_t level;
    const char* plain;
    const char* percent;
    const char* next;
    bool hasNext;
  };
  store().initPlayerData(player(30, 0).build());
  for (const EffectCase& c :
       {EffectCase{0, "", "命中：1.0%\n", "攻击：＋10\n", true},
        EffectCase{1, "攻击：10\n", "命中：1.0%\n", "命中：+2.5%\n暴击：＋1.0%\n", true},
        EffectCase{2, "攻击：10\n", "命中：2.5%\n暴击：1.0%\n", "", false}}) {
    SCOPED_TRACE(c.level);
    const Weapon::EffectTexts texts = Weapon::effectTexts(3, c.level);
    EXPECT_EQ(texts.plain, c.plain);
    EXPECT_EQ(texts.percent, c.percent);
    EXPECT_EQ(texts.next, c.next);
    EXPECT_EQ(texts.hasNext, c.hasNext);
  }
}

TEST_F(WeaponTest, HeroesShowTheirOwnPropertiesQualityOneStopsAtTenAndPlainlessHeroesClearTheOld) {
  Weapon* w = openWeapon(Idiom::Pad, player(30, 0, 4).heroField(2, "armLevel", 12).heroField(3, "armLevel", 0));
  EXPECT_EQ(label(w->effects()), "攻击：40\n命中：2.0%\n伤害加成：8.0%\n");
  EXPECT_EQ(label(w->armName()), gameui::localizedFormat("weapon_rank", {std::string("青锋剑"), 4LL}));
  // Quality 1 at weapon level 12: level 10's values, level 11's next list.
  select(12);
  EXPECT_EQ(label(w->effects()), "攻击：100\n命中：5.0%\n伤害加成：20.0%\n");
  EXPECT_EQ(label(w->perEffects()), "");
  EXPECT_EQ(label(w->nextEffect()), "攻击：+110\n命中：+5.5%\n伤害加成：+22.0%\n");
  // A hero whose weapon has only percentages shows none of the last plain
  // values.
  select(13);
  EXPECT_EQ(label(w->effects()), "命中：1.0%\n");
  EXPECT_EQ(label(w->perEffects()), "");
}

class WeaponScreenshotTest : public WeaponTest {
 protected:
  WeaponScreenshotTest() { bundleResources_ = true; }

  void SetUp() override {
    WeaponTest::SetUp();
    if (HasFatalFailure()) return;
    // The stand-in's weapon pictures and rune tablets, where the file
    // utilities read them; the fixture's rune skills 201 and 202 show the
    // sample world's tablets of skills 1 and 2. Every other picture (the
    // heroes' tab heads) comes from the application's bundle, as in the game.
    const auto weapons = vxtest::copySampleResources("images/ui/weapon", "sample-weapons/weapon");
    const auto tablets = vxtest::copySampleResources("images/ui/spirits", "sample-weapons/spirits");
    hooks_->resourcePath = [weapons, tablets](int type, const std::string& name) -> std::string {
      if (type == 50) return (weapons / name).string();
      if (type == 34) {
        return (tablets / (name.starts_with("spirits20") ? "spirits" + name.substr(9) : name)).string();
      }
      return GameResourceLoader::getFilePathByType(type, name);
    };
  }
  // A character of the world (role 1) at level 30 with 5,000 training
  // points and recruits 11, 12 and 13; its 青锋剑 at level 6 with its first
  // rune (skill 1) active.
  static datatest::PlayerRecordBuilder samplePlayer() {
    datatest::PlayerRecordBuilder builder(7);
    builder.player("level", 30).player("train", 5000).player("coin2", 100).player("coin1", 1000).player("rid", 1);
    builder.hero(1, 1).hero(2, 11).hero(3, 12).hero(4, 13);
    builder.heroField(1, "armLevel", 6).heroField(1, "sk", 1);
    return builder;
  }
};

TEST_F(WeaponScreenshotTest, HeadlessScreenshotsOnBothDevices) {
  // The sample world's heroes, weapons, their levels and skills in place of
  // the fixture's rows.
  ASSERT_NO_FATAL_FAILURE(vxtest::storeSampleTables({"role", "arm", "arm_level", "arm_exp", "skill"}));
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const std::string device = idiom == Idiom::Pad ? "pad" : "phone";
    Weapon* w = openWeapon(idiom, samplePlayer());
    advance(0.5);
    ASSERT_NE(w->rune2(), nullptr);
    // Every tab of the column of heroes shows its hero's head.
    EXPECT_THAT(cardsWithoutAHead(w->cards()), ::testing::IsEmpty()) << device;
    shoot("weapon-" + device + ".png");
    // The reset button stands wholly inside the field's text column (from
    // 68 % of the field's width to 4 points short of its right and bottom
    // edges), never across the column's rim.
    VxSprite* field = nullptr;
    for (VxNode* child : childrenOf(w)) {
      auto* sprite = dynamic_cast<VxSprite*>(child);
      if (sprite == w->background()) continue;
      if (sprite && (!field || sprite->boundingBox().size.width > field->boundingBox().size.width))
        field = sprite;
    }
    ASSERT_NE(field, nullptr);
    const CGRect f = vxtest::worldBox(field);
    const float k = f.size.width / (idiom == Idiom::Pad ? 356.0f : 415.0f);  // the field's points
    const CGRect reset = vxtest::worldBox(w->resetItem());
    EXPECT_GE(reset.origin.x, f.origin.x + f.size.width * 0.68f);
    EXPECT_LE(reset.origin.x + reset.size.width, f.origin.x + f.size.width - 4 * k);
    EXPECT_GE(reset.origin.y, f.origin.y + 4 * k);
    closeWeapon();
  }
}

// On the pad the frame is larger than what the window lays out (the column of
// heroes and the dark field beside it): that stands in the middle of the
// frame across, and up and down too as far as the help and close buttons
// over its top band stay clear of the field (4 points): no empty band of the
// frame's field over it larger than it takes.
TEST_F(WeaponTest, OnThePadTheHeroesAndTheFieldStandInTheMiddleOfTheFrame) {
  Weapon* w = openWeapon(Idiom::Pad, player(30, 5000));
  ASSERT_NE(w->background(), nullptr);
  ASSERT_NE(w->cards(), nullptr);
  VxNode* field = nullptr;
  for (VxNode* child : childrenOf(w)) {
    if (dynamic_cast<gameui::MessageBox*>(child)) field = child;
  }
  ASSERT_NE(field, nullptr);
  const CGRect frame = vxtest::worldBox(w->background());
  const CGRect heroes = vxtest::worldBox(w->cards());
  const CGRect dark = vxtest::worldBox(field);
  const float top = std::max(heroes.origin.y + heroes.size.height, dark.origin.y + dark.size.height);
  const float bottom = std::min(heroes.origin.y, dark.origin.y);
  const float left = std::min(heroes.origin.x, dark.origin.x);
  const float right = std::max(heroes.origin.x + heroes.size.width, dark.origin.x + dark.size.width);
  EXPECT_NEAR(left - frame.origin.x, frame.origin.x + frame.size.width - right, 1.0f);
  // The buttons' room over the field: the nearest foot's.
  float room = FLT_MAX;
  for (VxNode* button : {static_cast<VxNode*>(w->closeButton()), static_cast<VxNode*>(w->ruleButton())}) {
    ASSERT_NE(button, nullptr);
    const CGRect b = vxtest::worldBox(button);
    if (b.origin.x < dark.origin.x + dark.size.width && dark.origin.x < b.origin.x + b.size.width)
      room = std::min(room, b.origin.y - (dark.origin.y + dark.size.height));
  }
  EXPECT_GE(room, 4.0f - 0.5f) << "a button on the field";
  const float over = frame.origin.y + frame.size.height - top;
  const float under = bottom - frame.origin.y;
  EXPECT_TRUE(std::fabs(over - under) <= 1.0f || room <= 5.0f)
      << "band over " << over << ", under " << under << ", the buttons " << room << " over the field";
  EXPECT_GT(under, 0);
  closeWeapon();
}

// The text a label draws (wrapped in its box's width), in the label's own
// points.
CGSize drawnText(VxLabelTTF* label) {
  platform::TextStyle style;
  style.fontName = label->fontName();
  style.fontSize = label->fontSize();
  style.lineBreak = platform::LineBreakMode::WordWrap;
  const auto size =
      platform::FontRasterizer::shared().measure(label->string(), style, {label->dimensions().width, 0});
  return size ? CGSize{size->width, size->height} : CGSize{0, 0};
}

// The widest lines, with the window's pictures: a weapon at its top level
// (three values, "伤害加成：24.0%" the widest) and one a level under it
// (three next ones, "伤害加成：+24.0%" the widest). The values stand inside
// the field's text column (from 68 % of the field's width to its rim, 4
// design points in from the right edge), over the next level's lines, and
// those end above the reset button.
TEST_F(WeaponScreenshotTest, TheValuesAndTheNextLevelFitTheStatsPanelOverTheResetButton) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    Weapon* w = openWeapon(idiom, player(30, 0, 11).heroField(2, "armLevel", 12));
    const bool pad = idiom == Idiom::Pad;
    VxSprite* field = nullptr;
    for (VxNode* child : childrenOf(w)) {
      auto* sprite = dynamic_cast<VxSprite*>(child);
      if (!sprite || sprite == w->background()) continue;
      if (!field || sprite->boundingBox().size.width > field->boundingBox().size.width) field = sprite;
    }
    ASSERT_NE(field, nullptr);
    const CGRect f = field->boundingBox();
    const float k = f.size.width / (pad ? 356.0f : 415.0f);
    const float columnLeft = f.origin.x + f.size.width * 0.68f,
                columnRight = f.origin.x + f.size.width - 4 * k;
    for (const std::int32_t role : {12, kMainRole}) {
      SCOPED_TRACE(role);
      select(role);
      for (VxLabelTTF* values : {w->effects(), w->perEffects(), w->nextEffect()}) {
        ASSERT_NE(values, nullptr);
        if (values->string().empty()) continue;
        const CGSize text = drawnText(values);
        EXPECT_GE(values->position().x, columnLeft) << values->string();
        EXPECT_LE(values->position().x + text.width * values->scaleX(), columnRight) << values->string();
      }
      const float valuesEnd =
          w->effects()->position().y - drawnText(w->effects()).height * w->effects()->scaleY();
      const CGSize next = drawnText(w->nextEffect());
      EXPECT_GT(valuesEnd, w->nextEffect()->position().y);
      ASSERT_NE(w->resetItem(), nullptr);
      const CGRect reset = w->resetItem()->boundingBox();
      EXPECT_GE(w->nextEffect()->position().y - next.height * w->nextEffect()->scaleY(),
                reset.origin.y + reset.size.height)
          << w->nextEffect()->string();
    }
    closeWeapon();
  }
}

TEST_F(WeaponTest, PicturesShareIdsAndTheMainRoleWithoutABodyPieceUsesTheFirstPicture) {
  for (const auto& [role, picture] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 5}, {7, 7}, {11, 11}}) {
    EXPECT_EQ(Weapon::pictureIdForRole(role), picture) << role;
  }
  Weapon* w = openWeapon(Idiom::Pad, player(30, 0));
  auto* picture = dynamic_cast<gameui::WeaponViewerContent*>(w->weapon());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->type(), -1);
}

TEST_F(WeaponTest, SkillInformationUsesTheHighlightColourAndTheRecordsWeaponLevel) {
  store().initPlayerData(player(30, 0, 6, kRuneOne).build());
  const std::string own = Weapon::skillInfoText(kMainRole, 0);
  EXPECT_NE(own.find("#EBB446"), std::string::npos);
  EXPECT_NE(own.find("守住阵脚"), std::string::npos);
  EXPECT_NE(own.find("疾风"), std::string::npos);
  // The role row has no "armLevel"; the record's level 6 gives hurt_p 12.
  EXPECT_NE(own.find("12.0"), std::string::npos);
  const std::string rune2 = Weapon::skillInfoText(kMainRole, 2);
  EXPECT_NE(rune2.find("烈火"), std::string::npos);
  EXPECT_NE(rune2.find("烈火燎原*"), std::string::npos);
  EXPECT_EQ(Weapon::skillInfoText(kMainRole, 5), "");
}

// The first hero's card is selected: its gold rim lies round a plate as large
// as the other cards', clear of the next card and of the field, on every
// device.
TEST_F(WeaponScreenshotTest, TheSelectedCardIsAsLargeAsTheOthersWithItsRimClearOfItsNeighbours) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    tallPhone_ = device.tall;
    Weapon* w = openWeapon(device.idiom, player(30, 0));
    vxtest::expectSelectedCardLikeTheOthers(w->cards(), w);
    closeWeapon();
  }
  tallPhone_ = false;
}

TEST_F(WeaponTest, NamedHeroIsSelectedFirstAndTheNameIsForgottenOnExit) {
  Weapon::setRoleID(13);
  Weapon* w = openWeapon(Idiom::Pad, player(30, 0));
  EXPECT_EQ(w->idSelect(), 13);
  closeWeapon();
  EXPECT_EQ(Weapon::roleID(), 0);
  Weapon::setRoleID(14);  // out of the team: the first card
  w = openWeapon(Idiom::Pad, player(30, 0));
  EXPECT_EQ(w->idSelect(), kMainRole);
}

TEST_F(WeaponTest, AReplyAfterTheWindowClosedIsAppliedByTheLink) {
  GameConnectionHelper::shared().start();
  Weapon* w = openWeapon(Idiom::Phone, player(30, 2000, 2));
  w->menuCallbackBack(w->upgradeItem());
  ASSERT_EQ(sentOf("armUpgrade").size(), 1u);
  closeWeapon();
  const auto& live = GameConnectionRequest::liveRequests();
  ASSERT_FALSE(live.empty());
  EXPECT_EQ(live.back()->target(), nullptr);
  link().socket(&socket_,
                gamelinktest::replyFrame(static_cast<std::uint16_t>(live.back()->tag()),
                                         R"({"s":1,"f":"armUpgrade","d":{"rid":1,"armLevel":3,"train":1100}})"),
                0);
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(heroField(kMainRole, "armLevel"), 3);
  EXPECT_EQ(store().getPlayerTrain(), 1100);
}

TEST_F(WeaponTest, TutorialPointsAtTheUpgradeASecondAfterOpeningAndTheUpgradeEndsItsStep) {
  datatest::PlayerRecordBuilder builder = player(30, 2000, 2);
  builder.set(playerrecord::kClientAttributes, Dict{{Intro::kStepKey, Weapon::kIntroStep}});
  Weapon* w = openWeapon(Idiom::Pad, builder);
  EXPECT_EQ(Intro::existing(), nullptr);
  advance(1.0);
  ASSERT_NE(Intro::existing(), nullptr);
  tapUpgrade();
  answer(R"({"s":1,"f":"armUpgrade","d":{"rid":1,"armLevel":3,"train":1100}})");
  EXPECT_EQ(Intro::getCurrenStep(), Weapon::kIntroStep + 1);
  EXPECT_TRUE(w->upgradeItem()->isEnabled());
}

TEST_F(WeaponTest, WindowHostOpensTypeSeven) {
  start(Idiom::Pad);
  store().initPlayerData(player(30, 0).build());
  gameui::Window::setPanelMakers(heroesWindowMakers());
  EXPECT_EQ(gameui::Window::shared()->showWindow(Weapon::kWindowType, true), 1);
  advance(0.1);
  gameui::Window::destroy();
  advance(0.1);
}

}  // namespace
}  // namespace phalanxtest
