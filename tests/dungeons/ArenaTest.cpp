// The arena window: its entry reply drawn into texts, cards and log, the
// guard while a request is out, the purchase, the challenge and its outcome,
// the replay link, the reward panel and whether the arena counts as open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/GameConnectionHelper.h"
#include "engine/nodes/VxLabelAtlas.h"
#include "hud/GameMoneyMini.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/dungeons/ArenaFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/Contrast.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "ui/MessageAlert.h"
#include "ui/localizedFormat.h"
#include "world/MapManager.h"

namespace {

using dungeonstest::ArenaFixture;

class ArenaTest : public ArenaFixture {
 protected:
  void SetUp() override {
    ArenaFixture::SetUp();
    forgetBuyQuestion();
  }
  void TearDown() override {
    forgetBuyQuestion();
    GameUI::stopAll();
    MapManager::stopAll();
    ArenaFixture::TearDown();
  }
  // The player's "do not ask again" of the purchase, kept in the user
  // defaults beyond a test.
  static void forgetBuyQuestion() {
    platform::UserDefaults::standard().removeObjectForKey(std::string(Arena::kBuyRecordKey) + "+7");
  }
  // The HUD on the scene of a world map, all its parts shown.
  GameUI* showHud() {
    start(Idiom::Pad);
    MapManager::shared()->setMapType(1);
    GameUI* hud = GameUI::shared();
    scene_->addChild(Ref<VxNode>(hud), 10);
    // As the world installs it: a full-screen screen covers the HUD.
    hooks_->coverScreen = [](bool covered) {
      if (GameUI* shown = GameUI::existing()) shown->setCovered(covered);
    };
    hud->displayUI();
    return hud;
  }
};

TEST_F(ArenaTest, TheEntryReplyFillsTheCountsAndTheCards) {
  Arena* arena = openArena();
  ASSERT_NE(arena, nullptr);
  // Before the reply the pairs' first values come from "arenaMaxReward".
  EXPECT_EQ(arena->canGetmoney(), 3000);
  EXPECT_EQ(arena->canPractice(), 150);
  ASSERT_EQ(sentOf("arenaEnter").size(), 1u);
  EXPECT_FALSE(arena->isSend()) << "the entry request leaves the buttons live";
  answer("arenaEnter", entryReply(2));
  EXPECT_EQ(arena->currenRank(), 4);
  EXPECT_EQ(arena->todayCanPlayTime(), 5);
  EXPECT_EQ(arena->canGetmoney(), 2000);
  EXPECT_EQ(arena->todayCanGetmoney(), 500);
  EXPECT_EQ(arena->canPractice(), 120);
  EXPECT_EQ(arena->todayCanGetPractice(), 30);
  EXPECT_EQ(arena->labelmoney()->string(), gameui::localizedFormat("arena_get_money", {2000LL, 500LL}));
  EXPECT_EQ(arena->labelPlayTime()->string(), gameui::localizedFormat("arena_dare_time", {5LL}));

  const std::vector<Arena::Card>& cards = arena->cards();
  ASSERT_EQ(cards.size(), 3u);
  // The player's own card shows the formation's power and his level, and
  // has no action; a null "CBE" shows 0.
  EXPECT_FALSE(cards[0].own);
  EXPECT_EQ(cards[0].power, 4100);
  EXPECT_EQ(cards[0].level, 30);
  EXPECT_TRUE(cards[1].own);
  EXPECT_EQ(cards[1].power, GameConfigure::shared().getTotalPowerResult());
  EXPECT_NE(cards[1].power, 99999);
  EXPECT_EQ(cards[1].level, 23);
  EXPECT_EQ(cards[1].button->target(), nullptr);
  EXPECT_EQ(cards[2].power, 0);
  EXPECT_NE(cards[2].button->target(), nullptr);

  // A tap on the own card starts nothing.
  tapNode(cards[1].button.get());
  EXPECT_TRUE(sentOf("arenaStart").empty());
  EXPECT_FALSE(arena->isSend());
}

TEST_F(ArenaTest, AChallengeSendsTheRivalsPlayerIdAndTheWindowGoes) {
  Arena* arena = openArena();
  ASSERT_NE(arena, nullptr);
  answer("arenaEnter", entryReply(0));
  EXPECT_TRUE(Arena::arenaIsOpen());
  tapNode(arena->cards()[2].button.get());
  advance(3.0);
  EXPECT_EQ(Arena::rivalId(), 32);
  const std::vector<platform::Value> starts = sentOf("arenaStart");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(starts[0], "rk")), 32) << "the rival's player id, not his place";
  EXPECT_EQ(shownArena(), nullptr) << "the battle removes the windows";
  EXPECT_FALSE(Arena::arenaIsOpen());
}

TEST_F(ArenaTest, TheOutcomeIsReportedOnlyForARecord) {
  struct Case {
    bool win;
    std::string submission;
    bool sent;
  };
  const Case cases[] = {
      {true, "eyJhIjoxfQ==", true}, {false, "a|b:c", true}, {true, "x", false}, {false, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.submission);
    const std::optional<platform::Dict> data = Arena::outcomeData(c.win, 32, c.submission);
    ASSERT_EQ(data.has_value(), c.sent);
    if (!data) continue;
    EXPECT_EQ(platform::intValue(platform::get(*data, "isOK")), c.win ? 1 : 0);
    EXPECT_EQ(platform::intValue(platform::get(*data, "rid")), 32);
    // The record travels whole, separators and all.
    EXPECT_EQ(platform::stringValue(platform::get(*data, "fp")), c.submission);
  }
}

TEST_F(ArenaTest, AfterABattleWithoutRecordNothingIsReportedAndTheWindowIsBackAfterPointEightSeconds) {
  start(Idiom::Pad);
  Arena::didFigth();
  EXPECT_TRUE(sentOf("arenaEnd").empty());
  EXPECT_TRUE(Arena::isReopening());
  advance(0.7);
  EXPECT_EQ(shownArena(), nullptr);
  advance(0.2);
  EXPECT_NE(shownArena(), nullptr);
  EXPECT_TRUE(Arena::arenaIsOpen());
  EXPECT_EQ(sentOf("arenaEnter").size(), 1u) << "the window comes back with fresh data";
}

TEST_F(ArenaTest, TheOutcomeReplyIsMergedIntoThePlayerRecord) {
  start(Idiom::Pad);
  Arena::staticDidrequestConnection(gamelinktest::json(R"({"s":1,"f":"arenaEnd","d":{"coin1":1500}})"));
  EXPECT_EQ(platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "coin1")), 1500);
  Arena::staticDidrequestConnection(gamelinktest::json(R"({"s":0,"f":"arenaEnd","d":{"coin1":9}})"));
  EXPECT_EQ(platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "coin1")), 1500);
}

// The silver a challenge paid shows nowhere on the window that comes back:
// the reply's gain over the player's record is toasted; a reply that paid
// nothing, or failed, toasts nothing.
TEST_F(ArenaTest, WhatTheOutcomeReplyPaidIsToasted) {
  start(Idiom::Pad);
  const struct {
    const char* reply;
    bool toasted;
  } cases[] = {
      {R"({"s":1,"f":"arenaEnd","d":{"coin1":1300}})", true},
      {R"({"s":1,"f":"arenaEnd","d":{"coin1":1300}})", false},
      {R"({"s":0,"f":"arenaEnd","d":{"coin1":1400}})", false},
  };
  for (const auto& c : cases) {
    const std::size_t before = toastCount();
    Arena::staticDidrequestConnection(gamelinktest::json(c.reply));
    EXPECT_EQ(toastCount() - before, c.toasted ? 1u : 0u) << c.reply;
  }
  advance(0.2);
  const std::vector<std::string> paid = {gameui::localizedText("fight_get") + " " +
                                         gameui::localizedText("fight_coin1") + "X300"};
  EXPECT_EQ(toastTexts(), paid);
}

TEST_F(ArenaTest, WhileARequestIsOutTheButtonsAndLinksDoNothingAndAnyReplyMakesThemLive) {
  Arena* arena = openArena();
  ASSERT_NE(arena, nullptr);
  answer("arenaEnter", entryReply(1));
  arena->doBuy();
  ASSERT_TRUE(arena->isSend());
  ASSERT_EQ(sentOf("arenaBuy").size(), 1u);

  // Reward, ranking, back, buy, a rival and the replay link: all ignored.
  arena->openReward(nullptr);
  EXPECT_EQ(arena->getChildByTag(Arena::kRewardPanelTag), nullptr);
  arena->openRank(nullptr);
  arena->btnCallBack(arena->button(Arena::kBackTag));
  arena->btnCallBack(arena->button(Arena::kBuyTag));
  arena->btnCallBackFigth(arena->cards()[0].button.get());
  GameConnection::post("OPF", platform::Value("900"));
  advance(0.3);
  EXPECT_EQ(shownArena(), arena);
  EXPECT_TRUE(sentOf("arenaReward").empty());
  EXPECT_TRUE(sentOf("arenaStart").empty());
  EXPECT_TRUE(sentOf("fightReport").empty());
  EXPECT_EQ(sentOf("arenaBuy").size(), 1u);

  // An error reply is shown and frees the buttons.
  answer("arenaBuy", R"({"s":0,"f":"arenaBuy","m":"5"})");
  EXPECT_FALSE(arena->isSend());
  EXPECT_EQ(arena->todayCanPlayTime(), 5) << "an error keeps the last values";
  arena->openReward(nullptr);
  EXPECT_NE(arena->getChildByTag(Arena::kRewardPanelTag), nullptr);
  EXPECT_EQ(sentOf("arenaReward").size(), 1u);
}

TEST_F(ArenaTest, WithoutChallengesARivalAsksToBuyAndTheBuyReplySetsTheCount) {
  Arena* arena = openArena();
  ASSERT_NE(arena, nullptr);
  answer("arenaEnter", entryReply(0, 0));
  arena->btnCallBackFigth(arena->cards()[0].button.get());
  EXPECT_TRUE(arena->isSend());
  EXPECT_TRUE(sentOf("arenaStart").empty());
  // Cancelling leaves the arena usable.
  arena->doCanelBuy();
  EXPECT_FALSE(arena->isSend());
  // Confirming buys; the count and the coins come from the reply.
  arena->btnCallBackFigth(arena->cards()[0].button.get());
  arena->doBuy();
  answer("arenaBuy", R"({"s":1,"f":"arenaBuy","d":{"coin2":40,"c":5}})");
  EXPECT_EQ(arena->todayCanPlayTime(), 5);
  EXPECT_EQ(platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "coin2")), 40);
  EXPECT_FALSE(arena->isSend());
}

// A rival tapped without challenges left asks to buy one (or buys at once
// when the player chose not to be asked) and never starts a battle, not
// even once the loading screen would have sent it.
TEST_F(ArenaTest, ARivalTappedWithoutChallengesAsksToBuyAndNoBattleFollows) {
  for (const bool askAgain : {true, false}) {
    SCOPED_TRACE(askAgain ? "asked" : "not asked again");
    gameui::AlertManager::stopAll();
    if (!askAgain) GameConfigure::shared().recordPlayerSetting(Arena::kBuyRecordKey, platform::Value(true));
    Arena* arena = openArena();
    ASSERT_NE(arena, nullptr);
    answer("arenaEnter", entryReply(0, 0));
    const std::size_t buys = sentOf("arenaBuy").size();
    tapNode(arena->cards()[2].button.get());
    auto* alert = dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
    if (askAgain) {
      ASSERT_NE(alert, nullptr) << "the purchase is asked";
      EXPECT_EQ(alert->message(), gameui::localizedText("arena_buy_dare"));
      EXPECT_EQ(alert->recordKey(), Arena::kBuyRecordKey);
      EXPECT_EQ(sentOf("arenaBuy").size(), buys);
    } else {
      EXPECT_EQ(alert, nullptr);
      EXPECT_EQ(sentOf("arenaBuy").size(), buys + 1);
    }
    advance(3.0);
    EXPECT_TRUE(sentOf("arenaStart").empty());
    EXPECT_EQ(FightManager::isFighting(), nullptr);
    EXPECT_EQ(Arena::rivalId(), 0);
    EXPECT_EQ(shownArena(), arena) << "the window stays";
    gameui::Window::shared()->removeAllWindows();
    advance(0.5);
  }
}

// The arena takes the HUD's upper-right menu, main menu, chat strip and role
// head off the screen while it is shown and gives them back when it goes.
TEST_F(ArenaTest, TheArenaHidesTheHudWhileShownAndShowsItAgainWhenItGoes) {
  GameUI* hud = showHud();
  const int parts[] = {GameUI::kPartUpperRight, GameUI::kPartMainMenu, GameUI::kPartChat,
                       GameUI::kPartRoleHead};
  for (int part : parts) ASSERT_TRUE(hud->checkPartVisible(part)) << part;
  Arena* arena = openArena();
  ASSERT_NE(arena, nullptr);
  for (int part : parts) EXPECT_FALSE(hud->checkPartVisible(part)) << part;
  tapNode(arena->button(Arena::kBackTag));
  advance(0.5);
  ASSERT_EQ(shownArena(), nullptr);
  for (int part : parts) EXPECT_TRUE(hud->checkPartVisible(part)) << part;
}

TEST_F(ArenaTest, ALateBuyReplyIsMergedByTheApplierAndALateEntryIsDropped) {
  Arena* arena = openArena();
  ASSERT_NE(arena, nullptr);
  GameConnectionHelper::shared().start();
  arena->doBuy();
  gameui::Window::shared()->removeAllWindows();
  advance(0.3);
  ASSERT_EQ(shownArena(), nullptr);
  answer("arenaBuy", R"({"s":1,"f":"arenaBuy","d":{"coin2":35,"c":2}})");
  answer("arenaEnter", entryReply(0));
  EXPECT_EQ(platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "coin2")), 35);
}

TEST_F(ArenaTest, ALogLineReadsItsKind) {
  struct Case {
    int kind;
    const char* dare;
    const char* result;
  };
  const Case cases[] = {{1, "arena_dare_to", "arena_win"},
                        {2, "arena_dare_to", "arena_lose"},
                        {3, "arena_dared", "arena_win"},
                        {4, "arena_dared", "arena_lose"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const platform::Value entry = gamelinktest::json(R"({"ct":1700000000,"n":"张|三#","t":)" +
                                                     std::to_string(c.kind) + R"(,"fid":77,"rk":9})");
    const std::string line = Arena::logLineMarkup(entry, true);
    const std::string link = "张三#4a8eca#16#2#PEP张三";
    EXPECT_NE(line.find(gameui::localizedFormat(c.dare, {link})), std::string::npos) << line;
    EXPECT_NE(line.find(gameui::localizedFormat(c.result, {9LL})), std::string::npos) << line;
    EXPECT_NE(line.find("OPF::77"), std::string::npos) << line;
  }
}

TEST_F(ArenaTest, TheReplayLinkPlaysTheRecordAndTheWindowComesBack) {
  Arena* arena = openArena();
  ASSERT_NE(arena, nullptr);
  answer("arenaEnter", entryReply(1));
  // A link's tap begins on the log panel, which then tells that it is no drag.
  tapNode(arena->subPanel());
  GameConnection::post("OPF", platform::Value("900"));
  EXPECT_TRUE(arena->isSend());
  advance(3.0);
  const std::vector<platform::Value> reports = sentOf("fightReport");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(reports[0], "id")), 900);
  Arena::didRecordFigth();
  advance(0.9);
  EXPECT_NE(shownArena(), nullptr);
}

class ArenaLogPlacementTest : public ArenaFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  // The arena on the device, entered with an empty log and settled.
  Arena* openEntered(const vxtest::DeviceCase& device) {
    Arena* arena = openArena(device.idiom, device.tall);
    if (!arena) return nullptr;
    answer("arenaEnter", entryReply(0));
    advance(0.5);
    return arena;
  }
};

TEST_P(ArenaLogPlacementTest, AShortLogSitsAtTheBottomOnAPhoneALongOneShowsItsTop) {
  const vxtest::DeviceCase device = GetParam();
  for (int logs : {0, 3, 4, 5}) {
    SCOPED_TRACE(logs);
    Arena* arena = openArena(device.idiom, device.tall);
    ASSERT_NE(arena, nullptr);
    answer("arenaEnter", entryReply(logs));
    const float k = device.idiom == Idiom::Pad ? 2.0f : 1.0f;
    const float view = 87.5f * k;
    VxLayerColor* content = arena->content();
    ASSERT_EQ(arena->logLines().size(), static_cast<std::size_t>(logs));
    // An empty log says so, in the middle of its view.
    if (logs == 0) {
      ASSERT_NE(arena->emptyLogNote(), nullptr);
      EXPECT_EQ(arena->emptyLogNote()->parent(), content);
      EXPECT_NEAR(arena->emptyLogNote()->position().y, view / 2, 0.5f);
    } else {
      EXPECT_EQ(arena->emptyLogNote(), nullptr);
    }
    float sum = 0;
    for (const auto& line : arena->logLines()) sum += line->contentSize().height;
    EXPECT_FLOAT_EQ(content->contentSize().height, std::max(sum, view));
    if (logs > 0) {
      // The first line lowest, each next one above it.
      EXPECT_LT(arena->logLines().front()->position().y,
                arena->logLines().back()->position().y + (logs == 1));
    }
    const bool showsTop = device.idiom == Idiom::Pad || logs > 4;
    // The content's top edge at the view's top, or its bottom at the view's.
    const float y = content->position().y;
    if (showsTop) {
      EXPECT_NEAR(y + content->contentSize().height, view, 0.5f);
    } else {
      EXPECT_NEAR(y, 0.0f, 0.5f);
    }
    gameui::Window::shared()->removeAllWindows();
    advance(0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, ArenaLogPlacementTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

// Each rival's name stands inside its card, under the frame's top border and
// clear of the level's digits, a long name narrowed to the room they leave.
TEST_P(ArenaLogPlacementTest, ANamesLettersStandInsideTheCardBesideTheLevel) {
  const vxtest::DeviceCase device = GetParam();
  Arena* arena = openArena(device.idiom, device.tall);
  ASSERT_NE(arena, nullptr);
  answer("arenaEnter", R"({"s":1,"f":"arenaEnter","d":{"rk":4,"c":5,"coin1":[2000,500],"train":[120,30],)"
                       R"("rivals":[{"rid":1,"pid":31,"rk":3,"n":"擂台新秀","CBE":4100,"level":30},)"
                       R"({"rid":2,"pid":7,"rk":4,"n":"我","CBE":1,"level":1},)"
                       R"({"rid":3,"pid":32,"rk":5,"n":"长风破浪会有时","CBE":5,"level":99}],"logs":[]}})");
  const float border = device.idiom == Idiom::Pad ? 3.0f : 1.5f;
  ASSERT_EQ(arena->cards().size(), 3u);
  for (const Arena::Card& card : arena->cards()) {
    ASSERT_NE(card.name, nullptr);
    SCOPED_TRACE(card.name->string());
    const CGRect name = vxtest::worldBox(card.name.get());
    const CGRect frame = vxtest::worldBox(card.button.get());
    EXPECT_GE(name.origin.x, frame.origin.x + border);
    EXPECT_LE(name.origin.x + name.size.width, frame.origin.x + frame.size.width - border);
    EXPECT_LE(name.origin.y + name.size.height, frame.origin.y + frame.size.height - border)
        << "under the border";
    VxLabelAtlas* level = nullptr;
    for (std::uint32_t i = 0; i < card.name->parent()->children()->count(); ++i) {
      if (auto* digits = dynamic_cast<VxLabelAtlas*>(card.name->parent()->children()->objectAtIndex(i)))
        level = digits;
    }
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(vxtest::overlap(name, vxtest::worldBox(level))) << "over the level";
  }
}

// The rank and reward buttons stand whole on the top row: where the list's
// title banner reaches under them (on a phone) it is drawn before them.
TEST_P(ArenaLogPlacementTest, TheTopRowButtonsAreDrawnOverTheRankBanner) {
  Arena* arena = openEntered(GetParam());
  ASSERT_NE(arena, nullptr);
  const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
  ASSERT_NE(arena->labelRank(), nullptr);
  VxNode* banner = arena->labelRank()->parent();
  ASSERT_NE(banner, nullptr);
  for (VxSimpleButton* button : {arena->rankButton(), arena->rewardButton()}) {
    ASSERT_NE(button, nullptr);
    if (!vxtest::overlap(vxtest::worldBox(banner), vxtest::worldBox(button))) continue;
    const auto bannerOrder = probe.orderOf(banner);
    const auto buttonOrder = probe.orderOf(button);
    ASSERT_TRUE(bannerOrder.has_value() && buttonOrder.has_value());
    EXPECT_LT(*bannerOrder, *buttonOrder) << "the banner is drawn over a top-row button";
  }
}

// The currency box in the top left corner, drawn over the rest, leaves the
// list's rank banner whole (on both phones the banner's left end reached
// under the box's lower right corner), and the rank still reads inside the
// banner.
TEST_P(ArenaLogPlacementTest, TheCurrencyBoxLeavesTheRankBannerWhole) {
  Arena* arena = openEntered(GetParam());
  ASSERT_NE(arena, nullptr);
  ASSERT_NE(arena->labelRank(), nullptr);
  VxNode* banner = arena->labelRank()->parent();
  ASSERT_NE(banner, nullptr);
  GameMoneyMini* money = nullptr;
  for (std::uint32_t i = 0; i < arena->children()->count(); ++i) {
    if (auto* box = dynamic_cast<GameMoneyMini*>(arena->children()->objectAtIndex(i))) money = box;
  }
  ASSERT_NE(money, nullptr);
  const CGRect bannerBox = vxtest::worldBox(banner);
  EXPECT_FALSE(vxtest::overlap(bannerBox, vxtest::worldBox(money)))
      << "the currency box hides the banner's end";
  const CGRect rank = vxtest::worldBox(arena->labelRank());
  EXPECT_GE(rank.origin.x, bannerBox.origin.x);
  EXPECT_LE(rank.origin.x + rank.size.width, bannerBox.origin.x + bannerBox.size.width);
}

// The currency box's icons and amounts stand wholly on the screen: flush
// with its top edge, the ingot's icon lost its top rows.
TEST_P(ArenaLogPlacementTest, TheCurrencyBoxIsWhollyOnTheScreen) {
  Arena* arena = openEntered(GetParam());
  ASSERT_NE(arena, nullptr);
  GameMoneyMini* money = nullptr;
  for (std::uint32_t i = 0; i < arena->children()->count(); ++i) {
    if (auto* box = dynamic_cast<GameMoneyMini*>(arena->children()->objectAtIndex(i))) money = box;
  }
  ASSERT_NE(money, nullptr);
  const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
  const CGSize screen = scene_->contentSize();
  int displays = 0;
  for (std::int32_t type = 1; type <= 3; ++type) {
    gameui::GameMoney* display = money->moneyDisplay(type);
    if (!display) continue;
    ++displays;
    for (const vxlayout::LayoutProbe::Drawn& drawn : probe.drawnUnder({display})) {
      SCOPED_TRACE(vxlayout::LayoutProbe::nameOf(drawn.node));
      EXPECT_GE(drawn.box.x0, 0.0f) << type << " " << drawn.box.text();
      EXPECT_LE(drawn.box.y1, screen.height) << type << " " << drawn.box.text();
    }
  }
  EXPECT_GT(displays, 0);
}

// The places on the ladder above the cards read on what is drawn under
// them (they were white and gold on the cream strip, and ran into the title's
// band on a phone), and so do the levels' digits on the cards' cream tops
// (they were gold): at least 3:1 each.
TEST_P(ArenaLogPlacementTest, ThePlacesAndTheLevelsReadOnTheCream) {
  Arena* arena = openEntered(GetParam());
  ASSERT_NE(arena, nullptr);
  const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
  std::vector<VxNode*> places;
  for (const Arena::Card& card : arena->cards()) {
    ASSERT_NE(card.place, nullptr);
    places.push_back(card.place.get());
  }
  ASSERT_EQ(places.size(), 3u);
  const bool phone = GetParam().idiom != Idiom::Pad;
  for (const vxlayout::Finding& finding : probe.judgeReadable(places, &pixels_, phone)) {
    ADD_FAILURE() << finding.line();
  }
  // In a box: the ground is its commonest colour, the letters the pixels
  // well apart from it, read by their middle luminance (a thin shadow or
  // outline does not make pale letters read); the contrast of the two.
  const auto inkContrast = [this](const CGRect& box) {
    std::vector<vxtest::Rgba> seen;
    std::map<std::uint32_t, int> counts;
    for (int y = static_cast<int>(box.origin.y * scale_);
         y < static_cast<int>((box.origin.y + box.size.height) * scale_); ++y) {
      for (int x = static_cast<int>(box.origin.x * scale_);
           x < static_cast<int>((box.origin.x + box.size.width) * scale_); ++x) {
        const vxtest::Rgba p = at(x, y);
        seen.push_back(p);
        ++counts[(std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b];
      }
    }
    if (counts.empty()) return 0.0;
    const std::uint32_t common =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
          return a.second < b.second;
        })->first;
    const vxtest::Rgba ground{static_cast<std::uint8_t>(common >> 16), static_cast<std::uint8_t>(common >> 8),
                              static_cast<std::uint8_t>(common), 255};
    std::vector<double> ink;
    for (const vxtest::Rgba& p : seen) {
      if (std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 60) {
        ink.push_back(vxtest::luminance(p));
      }
    }
    if (ink.empty()) return 0.0;
    std::nth_element(ink.begin(), ink.begin() + ink.size() / 2, ink.end());
    const double letters = ink[ink.size() / 2], under = vxtest::luminance(ground);
    return vxtest::luminanceContrast(letters, under);
  };
  for (const Arena::Card& card : arena->cards()) {
    SCOPED_TRACE(card.name->string());
    EXPECT_GE(inkContrast(vxtest::worldBox(card.place.get())), 3.0) << "the place";
    VxLabelAtlas* level = nullptr;
    for (std::uint32_t i = 0; i < card.name->parent()->children()->count(); ++i) {
      if (auto* digits = dynamic_cast<VxLabelAtlas*>(card.name->parent()->children()->objectAtIndex(i)))
        level = digits;
    }
    ASSERT_NE(level, nullptr);
    EXPECT_GE(inkContrast(vxtest::worldBox(level)), 3.0) << "the level";
  }
}

TEST_F(ArenaTest, TheRewardPanelOpensOnceAndATapAnywhereClosesItEvenBeforeItsReply) {
  Arena* arena = openArena();
  ASSERT_NE(arena, nullptr);
  answer("arenaEnter", entryReply(0));
  tapNode(arena->rewardButton());
  ASSERT_NE(arena->getChildByTag(Arena::kRewardPanelTag), nullptr);
  EXPECT_TRUE(arena->isSend());
  const std::vector<platform::Value> asked = sentOf("arenaReward");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(asked[0], "rk")), 4);
  arena->openReward(nullptr);
  EXPECT_EQ(sentOf("arenaReward").size(), 1u);
  // A tap anywhere closes it, before the reply.
  tap(CGPoint{30, 30});
  advance(0.1);
  EXPECT_EQ(arena->getChildByTag(Arena::kRewardPanelTag), nullptr);
  EXPECT_EQ(arena->rewardBg(), nullptr);
  // The reply for the closed panel is dropped and frees the buttons.
  answer("arenaReward", R"({"s":1,"f":"arenaReward","d":[{"i":9,"t":"i","c":2}]})");
  EXPECT_FALSE(arena->isSend());
  EXPECT_EQ(arena->rewardList(), nullptr);
  // Opened again, the reply is drawn into the own reward's heading.
  arena->openReward(nullptr);
  answer("arenaReward", R"({"s":1,"f":"arenaReward","d":[{"i":9,"t":"i","c":2}]})");
  ASSERT_NE(arena->rewardList(), nullptr);
  EXPECT_EQ(arena->rewardList()->parent(), arena->label7());
}

TEST_F(ArenaTest, RewardEntriesTakeTheColourOfTheirQuality) {
  start(Idiom::Pad);
  const platform::List rewards = platform::listValue(gamelinktest::json(
      R"([{"i":9,"t":"i","c":2},{"i":4,"t":"e","c":1},{"i":6,"t":"c","c":1},{"i":8,"t":"f","c":3},)"
      R"({"i":1,"t":"r","c":1}])"));
  const std::string markup = Arena::rewardMarkup(rewards, "0:aaaaaa|1:00ee00|2:0099ff|3:cc00ff|4");
  EXPECT_EQ(markup,
            "2x#FFEB7B#20#2|铁矿#00ee00#20#2|   "
            "1x#FFEB7B#20#2|青锋剑#cc00ff#20#2|   "
            "1x#FFEB7B#20#2|白马#0099ff#20#2|   "
            "3x#FFEB7B#20#2|天罡#cc00ff#20#2|   "
            "1x#FFEB7B#20#2|#aaaaaa#20#2|   ");
  // Without a pair for its quality the entry keeps the default colour.
  EXPECT_EQ(Arena::rewardMarkup(platform::List{rewards[0]}, "2:0099ff"), "2x#FFEB7B#20#2|铁矿##20#2|   ");
}

TEST_F(ArenaTest, ShortSettingsReadZero) {
  GameDB& db = *GameDB::shared();
  ASSERT_TRUE(db.writeDB(platform::Dict{{"arenaMaxReward", "800"}, {"arenaRewards", "1:501"}}, "setting"));
  Arena* arena = openArena();
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(arena->canGetmoney(), 800);
  EXPECT_EQ(arena->canPractice(), 0);
  arena->openReward(nullptr);
  EXPECT_NE(arena->rewardBg(), nullptr) << "places 2 and 3 without a reward still get their headings";
}

TEST_F(ArenaTest, TheArenaIsOpenWhileShownAndTheBackButtonClosesIt) {
  EXPECT_FALSE(Arena::arenaIsOpen());
  Arena* arena = openArena(Idiom::Phone);
  ASSERT_NE(arena, nullptr);
  EXPECT_TRUE(Arena::arenaIsOpen());
  EXPECT_TRUE(gameui::gameHooks().isArenaOpen());
  tapNode(arena->button(Arena::kBackTag));
  advance(0.5);
  EXPECT_EQ(shownArena(), nullptr);
  EXPECT_FALSE(Arena::arenaIsOpen());
}

}  // namespace
