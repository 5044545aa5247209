// The abyss tower's screen layer: the floor in Chinese numerals, the
// countdown's text and its ticking, the information rows, the automatic
// button by the floor's rule and the status, the floor banner, the back
// button; and the layer on every device under the layout check.

#include <gtest/gtest.h>

#include "engine/input/VxMenu.h"
#include "tests/support/FinishedPicture.h"
#include "ui/RuleButton.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/uiDevice.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dungeons/AbyssBuffButton.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxMissingImages.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/PngCodec.h"
#include "tests/dungeons/AbyssFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "ui/InfoAlert.h"
#include "ui/localizedFormat.h"
#include "world/AnimationHelper.h"
#include "world/AnimationViewer.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace dungeonstest {
namespace {

using platform::Dict;
using platform::Value;

std::string abyssWords(std::initializer_list<const char*> keys) {
  std::string text;
  for (const char* key : keys) text += gameui::localizedText(key);
  return text;
}

class AbyssScreenTest : public AbyssFixture {
 protected:
  // The buttons' pictures.
  void SetUp() override {
    AbyssFixture::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"images/ui/abyss/btn-auto.png", "images/ui/button/bt_backmap.png"}) {
      writeSolid(name, 25, 25, {90, 50, 140, 255});
      writeSolid(padName(name), 50, 50, {90, 50, 140, 255});
    }
  }

  static std::string labelText(int tag) {
    AbyssManager* manager = AbyssManager::existing();
    auto* label = manager ? dynamic_cast<VxLabelTTF*>(manager->getChildByTag(tag)) : nullptr;
    return label ? label->string() : std::string("(none)");
  }
  static std::string countdown() { return labelText(9002); }
  static VxNode* menuItem(int tag) {
    AbyssManager* manager = AbyssManager::existing();
    return manager && manager->menu() ? manager->menu()->getChildByTag(tag) : nullptr;
  }
};

TEST_F(AbyssScreenTest, FloorsAreWrittenInChineseNumerals) {
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
  struct NumeralCase {
    int floor;
    std::string words;
  };
  const std::vector<NumeralCase> cases{
      {0, abyssWords({"abyss_zero"})},
      {7, abyssWords({"abyss_seven"})},
      {10, abyssWords({"abyss_ten"})},
      {15, abyssWords({"abyss_ten", "abyss_five"})},
      {20, abyssWords({"abyss_two", "abyss_ten"})},
      {35, abyssWords({"abyss_three", "abyss_ten", "abyss_five"})},
      {100, abyssWords({"abyss_one", "abyss_hundred"})},
      {101, abyssWords({"abyss_one", "abyss_hundred", "abyss_zero", "abyss_one"})},
      {110, abyssWords({"abyss_one", "abyss_hundred", "abyss_one", "abyss_ten"})},
      {1001, abyssWords({"abyss_one", "abyss_thousand", "abyss_zero", "abyss_one"})},
  };
  for (const NumeralCase& c : cases) EXPECT_EQ(manager->getFloorStringWith(c.floor), c.words) << c.floor;
  EXPECT_EQ(manager->getText(0), "") << "zero alone writes nothing";
  EXPECT_EQ(manager->getText(12345), "12345") << "beyond four digits the figures stay";
}

TEST_F(AbyssScreenTest, TheCountdownShowsHoursOnlyFromAnHourAndMinutesOnlyWhenThereAreAny) {
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
  struct CountdownCase {
    std::int64_t seconds;
    std::string hour, minute, second;
  };
  const std::vector<CountdownCase> cases{
      {59, "", "", "59"},
      {5, "", "", "05"},
      {60, "", gameui::localizedFormat("abyss_minute", {1LL}), "00"},
      {3600, gameui::localizedFormat("abyss_hour", {1LL}), gameui::localizedFormat("abyss_minute", {0LL}),
       "00"},
      {3725, gameui::localizedFormat("abyss_hour", {1LL}), gameui::localizedFormat("abyss_minute", {2LL}),
       "05"},
  };
  for (const CountdownCase& c : cases) {
    manager->setAutoTimes(c.seconds);
    manager->showCountdown();
    EXPECT_EQ(countdown(),
              gameui::localizedFormat(
                  "abyss_hang_up", {c.hour, c.minute, gameui::localizedFormat("abyss_second", {c.second})}))
        << c.seconds;
    EXPECT_EQ(manager->autoTimes(), c.seconds) << "showing the time takes no second off";
  }
}

// A refresh during the climb shows the time without taking a second off;
// each tick takes one; below zero the countdown goes and the floor is read
// again 2 s later.
TEST_F(AbyssScreenTest, OnlyTheTickTakesASecondAndTheEndReadsTheFloorAgain) {
  showFloorMap();
  Dict climbing = floorRecord(3, {"gd1", "gd2"}, AbyssManager::kStatusAuto);
  climbing["autoTimes"] = 3;
  AbyssManager* manager = enterWith(climbing);
  EXPECT_EQ(manager->autoTimes(), 3);
  manager->showInfo();
  manager->showInfo();
  EXPECT_EQ(manager->autoTimes(), 3);
  advance(1.02);
  EXPECT_EQ(manager->autoTimes(), 2);
  manager->showInfo();
  advance(0.5);
  EXPECT_EQ(manager->autoTimes(), 2) << "a refresh does not restart the second under way";
  advance(0.5);
  EXPECT_EQ(manager->autoTimes(), 1);
  advance(2.0);
  EXPECT_EQ(countdown(), "(none)");
  EXPECT_EQ(sentCount("deepEnter"), 1);
  advance(2.05);
  EXPECT_EQ(sentTypes("deepEnter"), (std::vector<int>{0, 0}));
}

// Each second of the climb is shown, the last one ("00") included: the
// countdown goes only at the tick after it, and the floor is read again 2 s
// after that.
TEST_F(AbyssScreenTest, TheCountdownShowsItsLastSecondBeforeItGoes) {
  showFloorMap();
  Dict climbing = floorRecord(3, {"gd1", "gd2"}, AbyssManager::kStatusAuto);
  climbing["autoTimes"] = 2;
  AbyssManager* manager = enterWith(climbing);
  const auto shown = [](const char* second) {
    return gameui::localizedFormat("abyss_hang_up",
                                   {"", "", gameui::localizedFormat("abyss_second", {second})});
  };
  EXPECT_EQ(countdown(), shown("02"));
  advance(1.02);
  EXPECT_EQ(countdown(), shown("01"));
  advance(1.0);
  EXPECT_EQ(manager->autoTimes(), 0);
  EXPECT_EQ(countdown(), shown("00")) << "the last second is shown for a whole second";
  EXPECT_EQ(sentCount("deepEnter"), 1);
  advance(1.0);
  EXPECT_EQ(countdown(), "(none)");
  advance(1.9);
  EXPECT_EQ(sentCount("deepEnter"), 1) << "read again 2 s after the end, not before";
  advance(0.2);
  EXPECT_EQ(sentCount("deepEnter"), 2);
}

TEST_F(AbyssScreenTest, TheRowsShowTheFloorTheBossAndTheChestsFound) {
  ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"301", Dict{{"id", 301}, {"name", "野狼"}}}}, "monster"));
  showFloorMap();
  enterWith(floorRecord(12, {"bid"}));
  EXPECT_EQ(labelText(10001), gameui::localizedFormat("abyss_floor", {12LL}));
  EXPECT_EQ(labelText(10002), "野狼");
  EXPECT_EQ(labelText(10003), "2/5");
  AbyssManager::stopAll();

  Dict noBoss = floorRecord(3, {"gd1"});
  noBoss["npc"] = Dict{{"gd1", 1001}};
  enterWith(noBoss);
  EXPECT_EQ(labelText(10002), gameui::localizedText("abyss_boss"));
}

// The floor is named once, as the banner writes it in numerals ("第一百层");
// the floor row beside it gives its number and no second "第…层" of its own.
TEST_F(AbyssScreenTest, TheRowGivesTheFloorsNumberAndOnlyTheBannerNamesIt) {
  struct Case {
    int floor;
    const char* named;
    const char* number;
  };
  for (const Case& c : {Case{12, "第十二层", "12"}, Case{100, "第一百层", "100"}}) {
    SCOPED_TRACE(c.floor);
    showFloorMap();
    AbyssManager* manager = enterWith(floorRecord(c.floor, {"gd1"}));
    std::string banner;
    const std::function<void(VxNode*)> read = [&](VxNode* at) {
      if (auto* text = dynamic_cast<gameui::StringSprite*>(at); text && text->contentStr())
        banner += *text->contentStr();
      for (std::uint32_t i = 0; at->children() && i < at->children()->count(); ++i)
        read(dynamic_cast<VxNode*>(at->children()->objectAtIndex(i)));
    };
    VxNode* bannerNode = manager->getChildByTag(10004);
    ASSERT_NE(bannerNode, nullptr);
    read(bannerNode);
    EXPECT_NE(banner.find(c.named), std::string::npos) << banner;
    EXPECT_EQ(labelText(10001), c.number);
    AbyssManager::stopAll();
  }
}

// The automatic button stands while the player climbs by hand and the floor
// allows a climb; a refresh with any other status takes it away.
TEST_F(AbyssScreenTest, TheAutomaticButtonFollowsTheFloorsRuleAndTheStatus) {
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
  ASSERT_TRUE(menuItem(AbyssManager::kAutoItemTag));
  ASSERT_TRUE(menuItem(AbyssManager::kBackItemTag));
  manager->setStatus(AbyssManager::kStatusTopDone);
  manager->showInfo();
  EXPECT_FALSE(menuItem(AbyssManager::kAutoItemTag));
  manager->setStatus(AbyssManager::kStatusByHand);
  manager->checkAutoButton();
  EXPECT_TRUE(menuItem(AbyssManager::kAutoItemTag));
  AbyssManager::stopAll();

  // An automatic climb whose floor would allow one: the layout does not put
  // the button back.
  enterWith(floorRecord(3, {"gd1", "gd2"}, AbyssManager::kStatusAuto));
  EXPECT_FALSE(menuItem(AbyssManager::kAutoItemTag));
  AbyssManager::stopAll();

  enterWith(floorRecord(9, {"gd1", "gd2"}));
  EXPECT_FALSE(menuItem(AbyssManager::kAutoItemTag)) << "above the last automatic floor";
}

// Each refresh shows the floor's banner for 3.0 s: the hall's line on floor 0.
TEST_F(AbyssScreenTest, TheFloorBannerShowsForThreeSecondsAfterEachRefresh) {
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(0, {"gd1"}));
  ASSERT_TRUE(manager->getChildByTag(10004));
  advance(2.9);
  manager->showInfo();
  advance(2.9);
  EXPECT_TRUE(manager->getChildByTag(10004)) << "the refresh rebuilt it";
  advance(0.2);
  EXPECT_FALSE(manager->getChildByTag(10004));
}

// The layer over a floor on the pad and both phones: climbing by hand, and
// climbing automatically with its countdown, judged by the layout check.
class AbyssScreenLayoutTest : public AbyssFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  AbyssScreenLayoutTest() {
    bundleResources_ = true;
    sampleMaps_ = true;
    ownName_ = "深渊行者";
  }
  void SetUp() override {
    AbyssFixture::SetUp();
    if (HasFatalFailure()) return;
    // The figures as the sample world serves them, downloaded: the player's
    // (role 1), the guards', the doors' and the boss's; and the sample
    // world's rows of those figures and of the boss.
    std::vector<std::string> npcs;
    for (const int id : kFigures) npcs.push_back("npc_" + std::to_string(id));
    ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/animations/role", {"r1"}}, {"images/npcs", npcs}}));
    ASSERT_TRUE(
        GameDB::shared()->writeDB(Dict{{"1001", npcRow(1001, "深渊守卫", 10, true, 3, 1)},
                                       {"1002", npcRow(1002, "深渊刀客", 10, true, 4, 1)},
                                       {"1003", npcRow(1003, "右侧之门", 0, false, 2, 1)},
                                       {"1004", npcRow(1004, "回程之门", 0, false, 2, 1)},
                                       {"1005", npcRow(1005, "左侧之门", 0, false, 2, 1)},
                                       {std::to_string(kBoss), npcRow(kBoss, "山贼头目", 14, true, 1, 1.5)}},
                                  "npc"));
    ASSERT_TRUE(GameDB::shared()->writeDB(
        Dict{{std::to_string(kBoss), Dict{{"id", kBoss}, {"name", "山贼头目"}}}}, "monster"));
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameResourceLoader::purgeShared();
    AbyssFixture::TearDown();
  }

  // The sample world's boss of the tower (its figure and its monster row).
  static constexpr int kBoss = 303;
  static constexpr int kFigures[] = {1001, 1002, 1003, 1004, 1005, kBoss};

  static Dict npcRow(int id, const char* name, int offset, bool shadow, int dir, double body) {
    return Dict{{"id", id},
                {"name", name},
                {"res", 0},
                {"offset", offset},
                {"isShowName", 1},
                {"isDown", 0},
                {"isshadow", shadow ? 1 : 0},
                {"dir", dir},
                {"body", body},
                {"func", ""}};
  }

  // A floor record whose boss is the sample world's.
  static Dict sampleFloorRecord(int floor, std::initializer_list<const char*> standing, int status = 1) {
    Dict record = floorRecord(floor, standing, status);
    record["npc"] = Dict{{"gd1", 1001}, {"gd2", 1002}, {"bid", kBoss}};
    if (record.contains("bid")) record["bid"] = kBoss;
    return record;
  }

  void check(const std::string& screen) {
    SCOPED_TRACE(screen);
    AbyssManager* manager = AbyssManager::existing();
    ASSERT_TRUE(manager);
    advance(0.5);
    // The figures' pictures load in the background: the screen is taken
    // once every load has ended and its frames are shown.
    for (int round = 0; round < 20 && !AnimationHelper::liveLoads().empty(); ++round) {
      ASSERT_TRUE(
          platform::RunLoop::main().runUntil([] { return AnimationHelper::liveLoads().empty(); }, 10.0));
      advance(0.1);
    }
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get(), 0.2f, 0.2f, 0.25f);
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("abyss-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge({manager})) ADD_FAILURE() << finding.line();
    // The words read on what lies under them: the rows, the countdown, the
    // floor's banner.
    const bool phone = std::string_view(GetParam().profile) != "pad";
    for (const vxlayout::Finding& finding : probe.judgeReadable({manager}, &pixels_, phone)) {
      ADD_FAILURE() << finding.line();
    }
    for (const std::string& picture : missing_) {
      if (picture.find("ui/abyss") != std::string::npos || picture.find("timebox") != std::string::npos ||
          picture.find("bt_backmap") != std::string::npos) {
        ADD_FAILURE() << "missing picture " << picture;
      }
    }
    missing_.clear();
    // Every figure on the floor shows its own picture, none the statue that
    // stands in while a figure downloads.
    RoleManager* roles = RoleManager::existing();
    ASSERT_TRUE(roles && roles->player());
    expectDrawn(roles->player(), "the player");
    int figures = 0;
    for (const int id : kFigures) {
      GameNPC* npc = NPCManager::shared()->getNPCById(id);
      if (!npc) continue;
      ++figures;
      expectDrawn(npc, "figure " + std::to_string(id));
    }
    EXPECT_GE(figures, 2) << "the floor's figures";
    // Each figure stands whole on the screen, its name and battle sign over
    // it included, while the player waits at the floor's start.
    const CGSize win = gameui::windowSize();
    for (const int id : kFigures) {
      GameNPC* npc = NPCManager::shared()->getNPCById(id);
      if (!npc) continue;
      const CGRect box = drawnBox(npc);
      EXPECT_TRUE(box.origin.x >= 0 && box.origin.y >= 0 && box.origin.x + box.size.width <= win.width &&
                  box.origin.y + box.size.height <= win.height)
          << "figure " << id << " at " << box.origin.x << ", " << box.origin.y << " size " << box.size.width
          << " x " << box.size.height << " on a screen of " << win.width << " x " << win.height;
    }
    // And none lies under the side panel at the screen's right: the back
    // button and the rows under it (anchored at their right end).
    std::vector<VxNode*> panel;
    if (manager->menu()) panel.push_back(manager->menu()->getChildByTag(AbyssManager::kBackItemTag));
    for (std::uint32_t i = 0; manager->children() && i < manager->children()->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(manager->children()->objectAtIndex(i));
      if (child && child->visible() && child->anchorPoint().x == 1 && child->anchorPoint().y == 0.5f)
        panel.push_back(child);
    }
    EXPECT_GE(panel.size(), 2u) << "the back button and the rows";
    for (const int id : kFigures) {
      GameNPC* npc = NPCManager::shared()->getNPCById(id);
      if (!npc) continue;
      const CGRect box = drawnBox(npc);
      for (VxNode* part : panel) {
        if (!part) continue;
        const CGRect over = drawnBox(part);
        EXPECT_FALSE(
            box.origin.x < over.origin.x + over.size.width && over.origin.x < box.origin.x + box.size.width &&
            box.origin.y < over.origin.y + over.size.height && over.origin.y < box.origin.y + box.size.height)
            << "figure " << id << " at " << box.origin.x << ", " << box.origin.y << " size " << box.size.width
            << " x " << box.size.height << " under the side panel's part at " << over.origin.x << ", "
            << over.origin.y << " size " << over.size.width << " x " << over.size.height;
      }
    }
    // So do the buff marker's glow and its count.
    VxNode* content = GameLayer::shared()->content();
    for (const int tag : {AbyssManager::kBuffGlowTag, AbyssManager::kBuffLabelTag}) {
      VxNode* node = content->getChildByTag(tag);
      if (!node || !node->visible()) continue;
      const CGRect box = drawnBox(node);
      EXPECT_TRUE(box.origin.x >= 0 && box.origin.y >= 0 && box.origin.x + box.size.width <= win.width &&
                  box.origin.y + box.size.height <= win.height)
          << "buff node " << tag << " at " << box.origin.x << ", " << box.origin.y << " size "
          << box.size.width << " x " << box.size.height;
    }
    // No figure's name lies on the marker's glow or its count.
    for (const int id : kFigures) {
      GameNPC* npc = NPCManager::shared()->getNPCById(id);
      VxNode* name = npc ? npc->getChildByTag(GameNPC::kNameTag) : nullptr;
      if (!name || !name->visible()) continue;
      const CGRect nameBox = drawnBox(name);
      for (const int tag : {AbyssManager::kBuffGlowTag, AbyssManager::kBuffLabelTag}) {
        VxNode* node = content->getChildByTag(tag);
        if (!node || !node->visible()) continue;
        const CGRect box = drawnBox(node);
        EXPECT_FALSE(vxtest::overlap(nameBox, box))
            << "the name of figure " << id << " at " << nameBox.origin.x << ", " << nameBox.origin.y
            << " size " << nameBox.size.width << " x " << nameBox.size.height << " on buff node " << tag
            << " at " << box.origin.x << ", " << box.origin.y << " size " << box.size.width << " x "
            << box.size.height;
      }
    }
    // The floor's banner, in its three seconds, covers no figure; on the
    // boss's floor, with room beside him, not the buff marker's glow and
    // count either (on a guards' floor of the phone no place clears all).
    constexpr int kBannerTag = 10004;
    VxNode* banner = manager->getChildByTag(kBannerTag);
    ASSERT_TRUE(banner && banner->visible()) << "the floor's banner";
    const CGRect bannerBox = vxtest::worldBox(banner);
    std::vector<std::pair<std::string, VxNode*>> under;
    for (const int id : {1001, 1002, kBoss}) {
      under.emplace_back("figure " + std::to_string(id), NPCManager::shared()->getNPCById(id));
    }
    if (screen == "floor") {
      for (const int tag : {AbyssManager::kBuffGlowTag, AbyssManager::kBuffLabelTag}) {
        under.emplace_back("buff node " + std::to_string(tag), content->getChildByTag(tag));
      }
    }
    for (const auto& [what, node] : under) {
      if (!node || !node->visible()) continue;
      const CGRect box = drawnBox(node);
      EXPECT_FALSE(vxtest::overlap(bannerBox, box))
          << "the banner at " << bannerBox.origin.x << ", " << bannerBox.origin.y << " size "
          << bannerBox.size.width << " x " << bannerBox.size.height << " on " << what << " at "
          << box.origin.x << ", " << box.origin.y << " size " << box.size.width << " x " << box.size.height;
    }
  }

  // The box in world points of everything drawn under `node` (itself and
  // its visible descendants with a size).
  static CGRect drawnBox(VxNode* node) {
    return vxtest::unitedWorldBox(node, [](VxNode* at) {
      const CGSize size = at->contentSize();
      return size.width > 0 && size.height > 0;
    });
  }

  // Whether a placeholder statue or spinner is shown anywhere under `node`,
  // and whether a picture is.
  static void expectDrawn(VxNode* node, const std::string& what) {
    bool placeholder = false;
    bool picture = false;
    const std::function<void(VxNode*)> walk = [&](VxNode* at) {
      if (!at || !at->visible()) return;
      if (at->tag() == AnimationViewer::kPlaceholderTag && dynamic_cast<AnimationViewer*>(at->parent())) {
        placeholder = true;
        return;
      }
      if (auto* sprite = dynamic_cast<VxSprite*>(at); sprite && sprite->texture() &&
                                                      !dynamic_cast<VxLabelTTF*>(sprite) &&
                                                      dynamic_cast<AnimationViewer*>(sprite)) {
        picture = true;
      }
      VxArray* children = at->children();
      for (std::uint32_t i = 0; children && i < children->count(); ++i) {
        walk(dynamic_cast<VxNode*>(children->objectAtIndex(i)));
      }
    };
    walk(node);
    EXPECT_FALSE(placeholder) << what << " still shows the downloading placeholder";
    EXPECT_TRUE(picture) << what << " shows no picture";
  }

  std::set<std::string> missing_;
};

TEST_P(AbyssScreenLayoutTest, TheLayerFitsEveryDevice) {
  showFloorMap(GetParam().idiom, kFloorMapId, 6, 100, GetParam().tall);
  Dict record = sampleFloorRecord(100, {"bid"});
  enterWith(record);
  check("floor");
  {
    AbyssManager* manager = AbyssManager::existing();
    ASSERT_TRUE(manager);
    // The floor's banner, up for its first seconds, leaves the boss in
    // sight: it stood over all of him but his legs.
    VxNode* banner = manager->getChildByTag(10004);
    ASSERT_NE(banner, nullptr) << "still up";
    GameNPC* boss = NPCManager::shared()->getNPCById(kBoss);
    ASSERT_NE(boss, nullptr);
    const CGRect bannerBox = vxtest::worldBox(banner);
    const CGRect bossBox = drawnBox(boss);
    EXPECT_FALSE(vxtest::overlap(bannerBox, bossBox))
        << "the banner from x " << bannerBox.origin.x << " to " << bannerBox.origin.x + bannerBox.size.width
        << ", the boss from x " << bossBox.origin.x << " to " << bossBox.origin.x + bossBox.size.width;
    // The floor's number (three figures) ends inside its pill, before the
    // round icon at the pill's end.
    VxNode* value = manager->getChildByTag(10001);
    ASSERT_NE(value, nullptr);
    const CGRect valueBox = vxtest::worldBox(value);
    const float valueMiddle = valueBox.origin.y + valueBox.size.height / 2;
    VxNode* icon = nullptr;
    for (std::uint32_t i = 0; i < manager->children()->count(); ++i) {
      auto* row = dynamic_cast<VxNode*>(manager->children()->objectAtIndex(i));
      if (!row || row->anchorPoint().x != 1 || row->anchorPoint().y != 0.5f) continue;
      const CGRect rowBox = vxtest::worldBox(row);
      if (valueMiddle < rowBox.origin.y || valueMiddle > rowBox.origin.y + rowBox.size.height) continue;
      for (std::uint32_t j = 0; j < row->children()->count(); ++j) {
        auto* sprite = dynamic_cast<VxSprite*>(row->children()->objectAtIndex(j));
        if (sprite && !dynamic_cast<VxLabelTTF*>(sprite) && sprite->zOrder() == 1) icon = sprite;
      }
    }
    ASSERT_NE(icon, nullptr) << "the floor row's icon";
    // Its green letters as the screen shows them: the rightmost pixel of
    // that green in the value's rows.
    int rightmost = -1;
    const int y0 = static_cast<int>(valueBox.origin.y * scale_);
    const int y1 = static_cast<int>((valueBox.origin.y + valueBox.size.height) * scale_);
    for (int y = y0; y < y1; ++y) {
      for (int x = static_cast<int>(valueBox.origin.x * scale_); x < viewWidth_ * scale_; ++x) {
        const vxtest::Rgba p = at(x, y);
        if (p.g > 180 && p.r < 120 && p.b < 120) rightmost = std::max(rightmost, x);
      }
    }
    ASSERT_GE(rightmost, 0) << "the value shows";
    EXPECT_LE(static_cast<float>(rightmost + 1) / scale_, vxtest::worldBox(icon).origin.x)
        << "\"" << dynamic_cast<VxLabelTTF*>(value)->string() << "\"";
  }
  AbyssManager::stopAll();
  // A floor below the boss floors holds no boss (in the game a new floor's
  // map comes with no figure of the last).
  NPCManager::shared()->removeNPCById(kBoss);

  Dict climbing = sampleFloorRecord(3, {"gd1", "gd2"}, AbyssManager::kStatusAuto);
  climbing["autoTimes"] = 3725;
  enterWith(climbing);
  check("climbing");
  // The countdown's plate leaves the own player's name in sight: at the
  // floor's start its lower edge stood over the name.
  {
    AbyssManager* manager = AbyssManager::existing();
    ASSERT_TRUE(manager);
    VxNode* plate = manager->getChildByTag(9001);
    ASSERT_NE(plate, nullptr) << "the countdown shows";
    RolePlayer* own = RoleManager::existing()->player();
    VxNode* name = own->getChildByTag(RolePlayer::kNameTag);
    ASSERT_NE(name, nullptr);
    const CGRect plateBox = vxtest::worldBox(plate);
    const CGRect nameBox = vxtest::worldBox(name);
    EXPECT_FALSE(vxtest::overlap(plateBox, nameBox))
        << "the plate from y " << plateBox.origin.y << ", the name up to y "
        << nameBox.origin.y + nameBox.size.height;
  }
}

// Each of the layer's buttons (the rules, the back and the automatic-climb
// buttons) takes a touch at its centre, through the real touch dispatch with
// the HUD on the scene: nothing of the HUD or the layer lies over it.
TEST_P(AbyssScreenLayoutTest, EachButtonTakesATouchAtItsCentre) {
  showFloorMap(GetParam().idiom, kFloorMapId, 6, 100, GetParam().tall);
  AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
  ASSERT_TRUE(manager);
  advance(0.5);
  const CGSize win = gameui::windowSize();
  const auto centreOf = [&win](VxNode& node) {
    const CGSize size = node.contentSize();
    const CGPoint centre = node.convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
    EXPECT_TRUE(centre.x > 0 && centre.y > 0 && centre.x < win.width && centre.y < win.height)
        << centre.x << ", " << centre.y;
    return centre;
  };
  gameui::RuleButton* rules = nullptr;
  for (std::uint32_t i = 0; manager->children() && i < manager->children()->count(); ++i) {
    if (auto* found = dynamic_cast<gameui::RuleButton*>(manager->children()->objectAtIndex(i))) rules = found;
  }
  ASSERT_NE(rules, nullptr);
  std::vector<platform::Object*> claimants = claimantsAt(centreOf(*rules));
  ASSERT_FALSE(claimants.empty()) << "the rules button";
  EXPECT_EQ(claimants.back(), rules) << "the rules button";

  for (const int tag : {AbyssManager::kBackItemTag, AbyssManager::kAutoItemTag}) {
    SCOPED_TRACE(tag == AbyssManager::kBackItemTag ? "the back button" : "the automatic button");
    VxMenu* menu = manager->menu();
    ASSERT_NE(menu, nullptr);
    auto* item = dynamic_cast<VxMenuItem*>(menu->getChildByTag(tag));
    ASSERT_NE(item, nullptr);
    VxMenuItem* selected = nullptr;
    claimants = claimantsAt(centreOf(*item), [&] { selected = menu->selectedItem(); });
    ASSERT_FALSE(claimants.empty());
    EXPECT_EQ(claimants.back(), menu);
    EXPECT_EQ(selected, item);
  }
}

// The abyss power's description, opened by a tap on its marker, on every
// device: whole on the screen, its words inside its plate and readable.
TEST_P(AbyssScreenLayoutTest, ThePowerDescriptionOpensAndFitsTheDevice) {
  showFloorMap(GetParam().idiom, kFloorMapId, 6, 100, GetParam().tall);
  Dict record = sampleFloorRecord(3, {"gd1", "gd2"});
  record["buff"] = Dict{{"ATK", 150}, {"HP_P", 5}};
  AbyssManager* manager = enterWith(record);
  ASSERT_TRUE(manager);
  advance(3.2);  // the floor's banner gone
  auto* marker = dynamic_cast<AbyssBuffButton*>(
      GameLayer::shared()->content()->getChildByTag(AbyssManager::kBuffMarkerTag));
  ASSERT_NE(marker, nullptr);
  const CGSize size = marker->contentSize();
  tap(marker->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  std::vector<gameui::InfoAlert*> alerts = onScene<gameui::InfoAlert>();
  ASSERT_EQ(alerts.size(), 1u) << "a tap on the marker opens the description";
  advance(0.3);
  const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get(), 0.2f, 0.2f, 0.25f);
  writeScreen(vxtest::testOutputDir() / "layout" / GetParam().profile / "abyss-power.png");
  VxNode* alert = alerts[0];
  for (const vxlayout::Finding& finding : probe.judge({alert})) ADD_FAILURE() << finding.line();
  const bool phone = std::string_view(GetParam().profile) != "pad";
  for (const vxlayout::Finding& finding : probe.judgeReadable({alert}, &pixels_, phone)) {
    ADD_FAILURE() << finding.line();
  }
  const CGRect box = vxtest::worldBox(alert);
  const CGSize win = gameui::windowSize();
  EXPECT_TRUE(box.origin.x >= 0 && box.origin.y >= 0 && box.origin.x + box.size.width <= win.width &&
              box.origin.y + box.size.height <= win.height)
      << "the description at " << box.origin.x << ", " << box.origin.y << " size " << box.size.width << " x "
      << box.size.height;
}

// A toast (a buff layer won, an item found) shown while the floor's banner
// is up rests clear of it on every device: neither hides the other's text.
TEST_P(AbyssScreenLayoutTest, ToastsRestClearOfTheFloorBanner) {
  showFloorMap(GetParam().idiom, kFloorMapId, 6, 100, GetParam().tall);
  gameui::ShowItem::removeAllTips();
  gameui::ShowItem::stopAll();
  AbyssManager* manager = enterWith(floorRecord(100, {"bid"}));
  ASSERT_TRUE(manager);
  for (int i = 1; i <= 2; ++i) {
    gameui::ShowItem::showItemAct(gameui::localizedFormat("abyss_buff_des", {static_cast<long long>(i)}));
  }
  advance(1.25);  // risen, resting
  VxNode* banner = manager->getChildByTag(10004);
  ASSERT_TRUE(banner) << "still up";
  const CGRect bannerBox = vxtest::worldBox(banner);
  const float bannerTop = bannerBox.origin.y + bannerBox.size.height;
  const CGSize win = gameui::windowSize();
  EXPECT_LE(bannerTop, win.height) << "the banner stays on the screen";
  int toasts = 0;
  for (std::uint32_t i = 0; scene_->children() && i < scene_->children()->count(); ++i) {
    auto* toast = dynamic_cast<gameui::StringSprite*>(scene_->children()->objectAtIndex(i));
    if (!toast || toast->zOrder() != gameui::ShowItem::kZ) continue;
    ++toasts;
    const CGRect box = toast->boundingBox();
    EXPECT_FALSE(vxtest::overlap(box, bannerBox))
        << "toast " << box.origin.y << ".." << box.origin.y + box.size.height << " banner "
        << bannerBox.origin.y << ".." << bannerTop;
  }
  EXPECT_EQ(toasts, 2);
  gameui::ShowItem::removeAllTips();
  gameui::ShowItem::stopAll();
}

INSTANTIATE_TEST_SUITE_P(Devices, AbyssScreenLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace dungeonstest
