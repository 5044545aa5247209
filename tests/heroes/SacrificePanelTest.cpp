// The sacrifice window against fake replies: the day's counts choose the
// button, one "fete" waits at a time, a tap with nothing left only says so,
// each result names its own seal and count (also when the delta changes more
// than the seal), the result shows after the animation or, without one, at
// once; a paid sacrifice asks until the player chooses not to be asked,
// which lasts across a restart and is the player's own; short ingots, a
// refused "fete", the busy time before recruitment, a reply after the window
// left, and the window on every device.

#include "heroes/SacrificePanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "data/uiHooks.h"
#include "engine/input/VxMenuItemToggle.h"
#include "heroes/installHeroesUiHooks.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/heroes/KeptHeroesHooks.h"
#include "tests/heroes/PhalanxFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "ui/MessageAlert.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/itemColors.h"

namespace phalanxtest {
namespace {

// The sample world's rows: the tiger seal 121 (quality 3), the dragon seal
// 122 (quality 4), the potion 101; "fete_rate" row n has "act" n (1 tiger, 2
// dragon, 3 nothing, 4 several), and the tests' own row 9 beside them an
// "act" of no kind; "feteCoin2Num" 20; error 78 the day's sacrifices used.
constexpr std::int32_t kSacrificeTigerItem = 121, kSacrificeDragonItem = 122, kSacrificePotionItem = 101;
constexpr std::int32_t kSacrificeCost = 20;
constexpr int kSacrificeUsedError = 78;

class SacrificePanelTest : public PhalanxFixture {
 protected:
  explicit SacrificePanelTest(bool pictures = true) { bundleResources_ = pictures; }

  void SetUp() override {
    PhalanxFixture::SetUp();
    if (HasFatalFailure()) return;
    installHeroesUiHooks();
    installDataUiHooks();
    ASSERT_NO_FATAL_FAILURE(vxtest::storeSampleTables({"item", "fete_rate", "setting", "error"}));
    Dict rates = vxtest::sampleRecord("fete_rate");
    rates["9"] = Dict{{"id", 9}, {"act", 9}, {"rate", 10}};
    ASSERT_TRUE(GameDB::shared()->writeDB(rates, "fete_rate"));
  }

  void TearDown() override {
    for (std::int32_t player : {7, 8}) {
      if (touchedPlayer_[player == 7 ? 0 : 1]) forget(player);
    }
    if (window_) window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    gameui::Window::stopAll();
    PhalanxFixture::TearDown();
  }

  // Player `id` with three of each seal and the ingots given.
  static datatest::PlayerRecordBuilder sacrificer(std::int32_t id, int coin2, int coin3) {
    datatest::PlayerRecordBuilder builder(id);
    builder.player("level", 30).player("rid", kMainRole).player("coin2", coin2).player("coin3", coin3);
    builder.hero(1, kMainRole).item(50, kSacrificeTigerItem, 3).item(51, kSacrificeDragonItem, 3);
    return builder;
  }

  // The window opened on the device for the player; its "enterFete" is
  // answered with the counts given (none: left waiting).
  SacrificePanel* open(Idiom idiom, const datatest::PlayerRecordBuilder& builder, bool tall = false) {
    start(idiom, tall);
    store().initPlayerData(builder.build());
    touchedPlayer_[platform::intValue(platform::get(platform::get(builder.build(), "player"), "id")) == 8
                       ? 1
                       : 0] = true;
    return reopen();
  }
  SacrificePanel* reopen() {
    window_ = SacrificePanel::node();
    window_->setWindowType(SacrificePanel::kWindowType);
    scene_->addChild(window_, 10, SacrificePanel::kWindowType);
    advance(0.1);
    return window_.get();
  }
  void enterWith(int free, int paid) {
    ASSERT_EQ(sentOf("enterFete").size(), enterFetesBefore_ + 1);
    enterFetesBefore_ = sentOf("enterFete").size();
    answer(platform::toJson(Dict{{"s", 1}, {"f", "enterFete"}, {"d", Dict{{"num1", free}, {"num2", paid}}}}));
  }
  void close() {
    if (window_) window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    advance(0.1);
  }

  // A tap on a sacrifice button, then the busy time waited out.
  void tap(VxMenuItemSprite* item) {
    window_->getSealTapped(item);
    advance(SacrificePanel::kBusySeconds + 0.1);
  }
  // The "fete" reply: the "fete_rate" row and the new stacks (item id ->
  // count, in that order).
  void answerFete(int frid, std::vector<std::pair<std::int32_t, int>> stacks) {
    List items;
    for (const auto& [iid, count] : stacks) {
      const int id = iid == kSacrificeTigerItem ? 50 : iid == kSacrificeDragonItem ? 51 : 52;
      items.push_back(Dict{{"id", id}, {"iid", iid}, {"count", count}, {"isTrade", 1}});
    }
    answer(platform::toJson(Dict{{"s", 1}, {"f", "fete"}, {"d", Dict{{"frid", frid}, {"item", items}}}}));
  }

  static std::string sealToast(const char* key, std::int32_t quality, int count) {
    return gameui::localizedFormat("sacrifice_get",
                                   {text(key), itemQualityHexString(quality), static_cast<long long>(count)});
  }
  static bool has(const std::vector<std::string>& shown, const std::string& wanted) {
    return std::find(shown.begin(), shown.end(), wanted) != shown.end();
  }
  static gameui::MessageAlert* confirmation() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
  static std::string remindKeyOf(std::int32_t player) {
    return std::string(SacrificePanel::kRemindKey) + "+" + std::to_string(player);
  }
  static void forget(std::int32_t player) {
    platform::UserDefaults::standard().removeObjectForKey(remindKeyOf(player));
  }

  Ref<SacrificePanel> window_;
  std::size_t enterFetesBefore_ = 0;
  bool touchedPlayer_[2] = {false, false};
  heroestest::KeptHeroesHooks keptHooks_;
};

// The same window without the bundle's pictures: no animation to play.
class SacrificeWithoutPicturesTest : public SacrificePanelTest {
 protected:
  SacrificeWithoutPicturesTest() : SacrificePanelTest(false) {}
};

TEST_F(SacrificePanelTest, TheDayCountsChooseTheButtonAndOnlyOneFeteWaitsAtATime) {
  SacrificePanel* window = open(Idiom::Pad, sacrificer(7, 100, 0));
  // Until the counts come, neither button shows.
  EXPECT_FALSE(window->freeItem()->visible());
  EXPECT_FALSE(window->goldItem()->visible());
  enterWith(1, 2);
  EXPECT_TRUE(window->freeItem()->visible());
  EXPECT_FALSE(window->goldItem()->visible());
  EXPECT_EQ(window->buttonInfo()->string(), gameui::localizedFormat("sacrifice_free_count", {1LL}));
  EXPECT_EQ(window->tigerLabel()->string(), "3");

  tap(window->freeItem());
  ASSERT_EQ(sentOf("fete").size(), 1u);
  EXPECT_EQ(sentOf("fete")[0], Value(Dict{{"type", 1}}));
  EXPECT_EQ(pendingArg(), Value(Dict{{"isFree", "YES"}}));
  // The busy time is over but the reply has not come: a second tap, or a
  // confirmation answered late, sends nothing.
  tap(window->freeItem());
  window->confirmUseGold();
  EXPECT_EQ(sentOf("fete").size(), 1u);

  answerFete(3, {});
  advance(2.0);
  // The last free one is used: the paid button shows while paid ones remain.
  EXPECT_EQ(window->freeCount(), 0);
  EXPECT_FALSE(window->freeItem()->visible());
  EXPECT_TRUE(window->goldItem()->visible());
  EXPECT_EQ(window->buttonInfo()->string(), gameui::localizedFormat("sacrifice_yuanbao_count", {2LL}));
  store().recordPlayerSetting(SacrificePanel::kRemindKey, Value(true));
  for (int k = 0; k < 2; ++k) {
    tap(window->goldItem());
    answerFete(3, {});
    advance(2.0);
  }
  EXPECT_EQ(sentOf("fete").size(), 3u);
  // After the last of both, no button shows.
  EXPECT_FALSE(window->freeItem()->visible());
  EXPECT_FALSE(window->goldItem()->visible());
}

TEST_F(SacrificePanelTest, WithNothingLeftATapOnlySaysSoAndAFailedEnterLeavesTheButtonsHidden) {
  SacrificePanel* window = open(Idiom::Pad, sacrificer(7, 100, 0));
  answer(platform::toJson(Dict{{"s", 0}, {"f", "enterFete"}, {"m", kSacrificeUsedError}}));
  EXPECT_FALSE(window->freeItem()->visible());
  EXPECT_FALSE(window->goldItem()->visible());
  for (VxMenuItemSprite* item : {window->freeItem(), window->goldItem()}) {
    tap(item);
    EXPECT_TRUE(sentOf("fete").empty());
  }
  const std::vector<std::string> shown = sceneLabelTexts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], text("sacrifice_full"));
}

TEST_F(SacrificeWithoutPicturesTest, EachResultNamesItsOwnSealAndCountAtOnceWithoutAnAnimation) {
  struct ResultCase {
    const char* name;
    int frid;
    std::vector<std::pair<std::int32_t, int>> stacks;  // the delta's stacks, in order
    std::string toast;                                 // empty: none
    int tigers, dragons;
  };
  // The delta's last stack is not always the seal won.
  const ResultCase cases[] = {
      {"tiger, then a potion",
       1,
       {{kSacrificeTigerItem, 5}, {kSacrificePotionItem, 1}},
       sealToast("sacrifice_tiger_stamp", 3, 2),
       5,
       3},
      {"dragon", 2, {{kSacrificeDragonItem, 4}}, sealToast("sacrifice_dragon_stamp", 4, 1), 3, 4},
      {"nothing", 3, {}, text("sacrifice_nothing"), 3, 3},
      {"several", 4, {{kSacrificeTigerItem, 4}, {kSacrificeDragonItem, 5}}, text("sacrifice_multiple"), 4, 5},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    SacrificePanel* window = open(Idiom::Pad, sacrificer(7, 100, 0));
    enterWith(5, 0);
    tap(window->freeItem());
    const std::size_t before = sceneLabelTexts().size();
    answerFete(c.frid, c.stacks);
    advance(0.05);
    const std::vector<std::string> shown = sceneLabelTexts();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back(), c.toast);
    EXPECT_EQ(window->tigerLabel()->string(), std::to_string(c.tigers));
    EXPECT_EQ(window->dragonLabel()->string(), std::to_string(c.dragons));
    EXPECT_EQ(window->freeCount(), 4);
    // A row whose "act" is of no kind keeps the last result's.
    if (c.frid == 4) {
      tap(window->freeItem());
      const std::size_t more = sceneLabelTexts().size();
      answerFete(9, {});
      advance(0.05);
      ASSERT_EQ(sceneLabelTexts().size(), more + 1);
      EXPECT_EQ(sceneLabelTexts().back(), text("sacrifice_multiple"));
      EXPECT_EQ(window->currentSealType(), SacrificePanel::kMultiple);
    }
    close();
    gameui::ShowItem::removeAllTips();
    advance(5.0);
  }
}

TEST_F(SacrificePanelTest, TheResultWaitsForTheEndOfTheSacrificeAnimation) {
  SacrificePanel* window = open(Idiom::Phone, sacrificer(7, 100, 0));
  enterWith(1, 0);
  tap(window->freeItem());
  const std::size_t before = sceneLabelTexts().size();
  answerFete(1, {{kSacrificeTigerItem, 4}});
  advance(0.2);
  auto* viewer = dynamic_cast<VxSprite*>(window->getChildByTag(SacrificePanel::kAnimationTag));
  ASSERT_NE(viewer, nullptr);
  EXPECT_FLOAT_EQ(viewer->scale(), SacrificePanel::kPhoneAnimationScale);
  EXPECT_EQ(sceneLabelTexts().size(), before);
  advance(1.0);
  ASSERT_EQ(sceneLabelTexts().size(), before + 1);
  EXPECT_EQ(sceneLabelTexts().back(), sealToast("sacrifice_tiger_stamp", 3, 1));
  // The result's own animation loops in the viewer's place.
  EXPECT_NE(window->getChildByTag(SacrificePanel::kAnimationTag), viewer);
}

TEST_F(SacrificePanelTest, APaidSacrificeAsksUntilThePlayerChoosesNotToBeAskedWhichLastsAcrossARestart) {
  // Ingots of both kinds count; too few: a toast and nothing sent.
  SacrificePanel* window = open(Idiom::Pad, sacrificer(7, 10, 9));
  enterWith(0, 5);
  tap(window->goldItem());
  EXPECT_TRUE(sentOf("fete").empty());
  EXPECT_EQ(confirmation(), nullptr);
  ASSERT_FALSE(sceneLabelTexts().empty());
  EXPECT_EQ(sceneLabelTexts().back(), text("sacrifice_no_yuanbao"));
  close();

  window = open(Idiom::Pad, sacrificer(7, 10, 10));
  enterWith(0, 5);
  tap(window->goldItem());
  EXPECT_TRUE(sentOf("fete").empty());
  gameui::MessageAlert* alert = confirmation();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(),
            gameui::localizedFormat("sacrifice_spend", {static_cast<long long>(kSacrificeCost)}));
  ASSERT_NE(alert->toggle(), nullptr);
  alert->toggle()->activate();
  alert->selectOK(nullptr);
  ASSERT_EQ(sentOf("fete").size(), 1u);
  EXPECT_EQ(sentOf("fete")[0], Value(Dict{{"type", 2}}));
  EXPECT_EQ(pendingArg(), Value(Dict{{"isFree", "NO"}}));
  answerFete(3, {});
  // The choice is on disk, under the player's own key.
  EXPECT_TRUE(platform::UserDefaults(platform::UserDefaults::standard().file()).boolForKey(remindKeyOf(7)));

  // The game starts again: the record is read anew and the window opens.
  close();
  gameui::AlertManager::stopAll();
  GameConfigure::stopAll();
  advance(2.0);
  window = open(Idiom::Pad, sacrificer(7, 40, 0));
  enterWith(0, 5);
  tap(window->goldItem());
  EXPECT_EQ(confirmation(), nullptr);
  EXPECT_EQ(sentOf("fete").size(), 2u);
  answerFete(3, {});
  close();

  // Another player on the same device is still asked.
  GameConfigure::stopAll();
  window = open(Idiom::Pad, sacrificer(8, 40, 0));
  enterWith(0, 5);
  tap(window->goldItem());
  EXPECT_NE(confirmation(), nullptr);
  EXPECT_EQ(sentOf("fete").size(), 2u);
}

TEST_F(SacrificePanelTest, ARefusedFeteShowsItsErrorAndChangesNoCount) {
  SacrificePanel* window = open(Idiom::Pad, sacrificer(7, 100, 0));
  enterWith(2, 0);
  tap(window->freeItem());
  const std::size_t before = sceneLabelTexts().size();
  answer(platform::toJson(Dict{{"s", 0}, {"f", "fete"}, {"m", kSacrificeUsedError}}));
  advance(0.1);
  ASSERT_EQ(sceneLabelTexts().size(), before + 1);
  EXPECT_EQ(sceneLabelTexts().back(), "今日祭祀次数已用完。");
  EXPECT_EQ(window->freeCount(), 2);
  EXPECT_EQ(window->getChildByTag(SacrificePanel::kAnimationTag), nullptr);
  EXPECT_FALSE(window->isSending());
  tap(window->freeItem());
  EXPECT_EQ(sentOf("fete").size(), 2u);
}

TEST_F(SacrificePanelTest, RecruitmentOpensOnlyAfterTheBusyTimeAndALateReplyIsStillMerged) {
  SacrificePanel* window = open(Idiom::Pad, sacrificer(7, 100, 0));
  GameConnectionHelper::shared().start();
  enterWith(1, 0);
  window->getSealTapped(window->freeItem());
  window->doToRecruit(nullptr);
  advance(0.5);
  EXPECT_FALSE(gameui::Window::shared()->isHasWindowByType(10));
  advance(SacrificePanel::kBusySeconds);
  window->doToRecruit(nullptr);
  advance(0.5);
  EXPECT_TRUE(gameui::Window::shared()->isHasWindowByType(10));

  // The "fete" still waits when the window goes; its reply reaches the record.
  close();
  const auto& live = GameConnectionRequest::liveRequests();
  ASSERT_EQ(live.size(), 1u);
  link().socket(
      &socket_,
      gamelinktest::replyFrame(
          static_cast<std::uint16_t>(live.back()->tag()),
          platform::toJson(Dict{{"s", 1},
                                {"f", "fete"},
                                {"d", Dict{{"frid", 1},
                                           {"item", List{Dict{{"id", 50},
                                                              {"iid", kSacrificeTigerItem},
                                                              {"count", 6},
                                                              {"isTrade", 1}}}}}}})),
      0);
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(store().getPlayerItemCountByIid(kSacrificeTigerItem), 6);
}

// On every device each seal's count follows its name on one line, and the
// buttons stand wholly on the shrine's field (the window's largest picture),
// clear of its frame.
TEST_F(SacrificePanelTest, TheCountsFollowTheSealsNamesAndTheButtonsStandOnTheField) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    SacrificePanel* window = open(device.idiom, sacrificer(7, 100, 0), device.tall);
    enterWith(3, 5);
    advance(0.2);
    for (const auto& [name, count, key] :
         {std::tuple{window->tigerName(), window->tigerLabel(), "sacrifice_tiger_stamp"},
          std::tuple{window->dragonName(), window->dragonLabel(), "sacrifice_dragon_stamp"}}) {
      ASSERT_NE(name, nullptr);
      ASSERT_NE(count, nullptr);
      EXPECT_EQ(name->string(), text(key));
      EXPECT_EQ(count->string(), "3");
      const CGRect n = vxtest::worldBox(name), c = vxtest::worldBox(count);
      EXPECT_LT(n.origin.x + n.size.width, c.origin.x);
      EXPECT_NEAR(n.origin.y + n.size.height / 2, c.origin.y + c.size.height / 2, 1.0f);
    }
    VxSprite* field = nullptr;
    for (std::uint32_t i = 0; i < window->children()->count(); ++i) {
      auto* sprite = dynamic_cast<VxSprite*>(window->children()->objectAtIndex(i));
      if (sprite && (!field || sprite->contentSize().width * sprite->contentSize().height >
                                   field->contentSize().width * field->contentSize().height)) {
        field = sprite;
      }
    }
    ASSERT_NE(field, nullptr);
    const CGRect f = vxtest::worldBox(field);
    for (VxNode* button : {static_cast<VxNode*>(window->freeItem()), static_cast<VxNode*>(window->goldItem()),
                           static_cast<VxNode*>(window->recruitButton())}) {
      ASSERT_NE(button, nullptr);
      const CGRect b = vxtest::worldBox(button);
      EXPECT_GE(b.origin.x, f.origin.x);
      EXPECT_GE(b.origin.y, f.origin.y);
      EXPECT_LE(b.origin.x + b.size.width, f.origin.x + f.size.width);
      EXPECT_LE(b.origin.y + b.size.height, f.origin.y + f.size.height);
    }
    close();
  }
}

// On every device the recruit button stands wholly beside the left pillar
// painted on the field, never across it: the pillar's columns are found in the
// drawn pixels along the button's middle row with the button hidden.
TEST_F(SacrificePanelTest, TheRecruitButtonStandsClearOfTheFieldsPillar) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    SacrificePanel* window = open(device.idiom, sacrificer(7, 100, 0), device.tall);
    enterWith(3, 5);
    advance(0.2);
    VxNode* button = window->recruitButton();
    ASSERT_NE(button, nullptr);
    const CGRect b = vxtest::worldBox(button);
    button->setVisible(false);
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    button->setVisible(true);
    // The pillar's red body (its gold edges lie within a point of it), looked
    // for over the window's left quarter.
    const CGRect w = vxtest::worldBox(window);
    const float y = b.origin.y + b.size.height / 2;
    float pillarLeft = w.origin.x + w.size.width, pillarRight = w.origin.x;
    for (float x = w.origin.x; x < w.origin.x + w.size.width / 4; x += 0.5f) {
      const vxtest::Rgba p = atPoint(x, y);
      if (p.r >= 95 && p.r <= 145 && p.g <= 55 && p.b <= 45) {
        pillarLeft = std::min(pillarLeft, x);
        pillarRight = std::max(pillarRight, x);
      }
    }
    ASSERT_LT(pillarLeft, pillarRight) << "no pillar drawn at y " << y;
    const bool left = b.origin.x + b.size.width <= pillarLeft - 1;
    const bool right = b.origin.x >= pillarRight + 1;
    EXPECT_TRUE(left || right) << "button " << b.origin.x << ".." << b.origin.x + b.size.width << ", pillar "
                               << pillarLeft << ".." << pillarRight;
    close();
  }
}

TEST_F(SacrificePanelTest, TheWindowLiesOnEveryScreen) {
  // The seals' icons: the sample world's, as the stand-in serves them.
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/item", {"item" + std::to_string(kSacrificeTigerItem),
                                                                    "item" + std::to_string(kSacrificeDragonItem)}}}));
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    SacrificePanel* window = open(device.idiom, sacrificer(7, 100, 0), device.tall);
    enterWith(3, 5);
    advance(0.5);
    // Every drawn part of the window inside the screen.
    std::vector<VxNode*> parts{window};
    for (std::size_t k = 0; k < parts.size(); ++k) {
      VxNode* node = parts[k];
      for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
        auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i));
        if (child && child->visible()) parts.push_back(child);
      }
      // What draws: pictures and texts (menus and plain nodes only hold).
      if (!dynamic_cast<VxSprite*>(node) && !dynamic_cast<VxLabelTTF*>(node)) continue;
      const CGRect box = vxtest::worldBox(node);
      EXPECT_GE(box.origin.x, -0.5f) << typeid(*node).name();
      EXPECT_GE(box.origin.y, -0.5f) << typeid(*node).name();
      EXPECT_LE(box.origin.x + box.size.width, width_ + 0.5f) << typeid(*node).name();
      EXPECT_LE(box.origin.y + box.size.height, height_ + 0.5f) << typeid(*node).name();
    }
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); }));
    shoot(std::string("sacrifice-") + device.picture + ".png");
    tap(window->freeItem());
    answerFete(4, {{kSacrificeTigerItem, 4}, {kSacrificeDragonItem, 5}});
    advance(0.3);
    shoot(std::string("sacrifice-animation-") + device.picture + ".png");
    advance(1.0);
    shoot(std::string("sacrifice-result-") + device.picture + ".png");
    close();
    gameui::ShowItem::removeAllTips();
    advance(4.0);
  }
}

}  // namespace
}  // namespace phalanxtest
