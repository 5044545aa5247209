// The daily luck draw: the markers for "state" and "mdraws", the card index
// sent for each card, taps held back by the cool-down, by a pending request
// and before the enter reply, the reveal of all nine cards and the window's
// closing 2 + 2 s after the day's last draw, a finished day opened again, the
// touch block (reminders at most once in 5 s, none once the day's last draw is
// made; gone after a failed enter, when
// the taps run out and when the window closes by itself), the rewards' alert, record and new-partner effect,
// a late draw reply merged into the record, the reward looks, and the turn
// drawn offscreen.

#include "events/ActivityEDLogin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "data/GameConnectionHelper.h"
#include "events/ActivityPanel.h"
#include "events/GameActivity.h"
#include "events/installEventsUiHooks.h"
#include "tests/dungeons/ArenaFixture.h"
#include "tests/events/KeptEventsHooks.h"
#include "tests/support/engine/TouchCounterLayer.h"
#include "ui/localizedFormat.h"
#include "world/GameEffects.h"
#include "world/WorldHooks.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// One card of a reply: silver at a position (0: a card not drawn).
std::string luckItem(int index, int count = 100) {
  return R"({"index":)" + std::to_string(index) + R"(,"t":"i","i":9,"c":)" + std::to_string(count) + "}";
}

std::string luckReply(const char* action, int mdraws, int draws, const std::vector<std::string>& items,
                      const std::string& extra = "") {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ",") + item;
  return std::string(R"({"s":1,"f":")") + action + R"(","d":{"mdraws":)" + std::to_string(mdraws) +
         R"(,"draws":)" + std::to_string(draws) + R"(,"state":0,"items":[)" + list + "]" + extra + "}}";
}

// The nine cards with `drawn` face up at their positions and the rest with
// index 0.
std::vector<std::string> luckAllNine(const std::vector<int>& drawn) {
  std::vector<std::string> items;
  for (int index : drawn) items.push_back(luckItem(index));
  while (items.size() < 9) items.push_back(luckItem(0, 5));
  return items;
}

class ActivityEDLoginTest : public dungeonstest::ArenaFixture {
 protected:
  void SetUp() override {
    ArenaFixture::SetUp();
    if (HasFatalFailure()) return;
    gameui::Window::setPanelMakers(eventsWindowMakers());
    ActivityPanel::contents() = ActivityContents{};
    ActivityPanel::contents().luckDraw = [] { return Ref<VxNode>(ActivityEDLogin::node()); };
  }
  void TearDown() override {
    GameActivity::stopAll();
    ArenaFixture::TearDown();
  }

  // The activity window opened on the luck draw; its enter request waits.
  ActivityEDLogin* openLuck(Idiom idiom = Idiom::Pad) {
    start(idiom);
    ActivityPanel::showOnLuckDraw();
    advance(0.2);
    return shownLuck();
  }
  static ActivityEDLogin* shownLuck() {
    ActivityPanel* panel = ActivityPanel::shared();
    return panel ? dynamic_cast<ActivityEDLogin*>(panel->content()) : nullptr;
  }
  // Taps the card's button at `index` (1 to 9) and lets 0.1 s pass.
  void tapCard(ActivityEDLogin* luck, int index) {
    VxSimpleButton* button = luck->cardButton(index);
    ASSERT_NE(button, nullptr) << index;
    tapNode(button);
  }
  static bool veiled(PockerFace* face) {
    return face->frontsp()->getChildByTag(PockerFace::kVeilTag) != nullptr;
  }
  static bool faceUp(PockerFace* face) { return face->frontsp()->visible() && !face->backsp()->visible(); }
  // The day's one draw made on card 6 and answered with all nine cards, a
  // touch counter (game_) under the window: the rest are being revealed and
  // the window waits to close by itself.
  void drawTheDaysLastCard() {
    ActivityEDLogin* luck = openLuck();
    ASSERT_NE(luck, nullptr);
    game_ = addTouchCounter(0);
    answer("dayLuckEnter", luckReply("dayLuckEnter", 1, 0, {}));
    tapCard(luck, 6);
    answer("dayLuckDraw", luckReply("dayLuckDraw", 1, 1, luckAllNine({6}), R"(,"update":{"coin1":1100})"));
  }
  // The toasts shown so far that remind of the draw.
  long reminders() {
    const std::string reminder = gameui::localizedText(ActivityEDLogin::kReminderKey);
    const std::vector<std::string> texts = toastTexts();
    return std::count(texts.begin(), texts.end(), reminder);
  }

  Ref<vxtest::TouchCounterLayer> game_;

  eventstest::KeptEventsHooks keptHooks_;
  gameworld::ScopedWorldHooks worldHooks_;
};

TEST_F(ActivityEDLoginTest, MarkersFollowStateAndDraws) {
  struct Case {
    std::int64_t mdraws;
    bool state;
    std::vector<bool> lit;
  };
  const Case cases[] = {
      {3, false, {true, true, true, false}},   {3, true, {true, true, false, true}},
      {1, false, {true, false, false, false}}, {1, true, {false, false, false, true}},
      {4, false, {true, true, true, true}},    {0, false, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    std::vector<bool> lit;
    for (int m = 0; m < ActivityEDLogin::kMarkers; ++m)
      lit.push_back(ActivityEDLogin::markerLit(m, c.mdraws, c.state));
    EXPECT_EQ(lit, c.lit) << "mdraws " << c.mdraws << " state " << c.state;
  }
  ActivityEDLogin* luck = openLuck();
  ASSERT_NE(luck, nullptr);
  ASSERT_EQ(sentOf("dayLuckEnter").size(), 1u);
  answer("dayLuckEnter", R"({"s":1,"f":"dayLuckEnter","d":{"mdraws":3,"draws":1,"state":1,"items":[]}})");
  for (int m = 0; m < ActivityEDLogin::kMarkers; ++m)
    EXPECT_NE(luck->getChildByTag(ActivityEDLogin::kFirstMarkerTag + m), nullptr) << m;
  EXPECT_EQ(luck->hasLuckDrawTime(), 2);
  EXPECT_EQ(luck->maxLuckDrawTime(), 3);
  auto* count = dynamic_cast<gameui::StringSprite*>(luck->getChildByTag(ActivityEDLogin::kCountTag));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->contentStr(), std::optional<std::string>("2"));
}

// The installed luck check asks "dayLuckEnter"; only a reply with draws left
// opens the window, on a luck-draw layer.
TEST_F(ActivityEDLoginTest, TheInstalledCheckOpensTheWindowOnlyWithDrawsLeft) {
  installEventsUiHooks();
  struct Case {
    std::string reply;
    bool opens;
  };
  const Case cases[] = {
      {luckReply("dayLuckEnter", 3, 2, {luckItem(1), luckItem(2)}), true},
      {luckReply("dayLuckEnter", 3, 3, luckAllNine({1, 2, 3})), false},
      {R"({"s":0,"f":"dayLuckEnter","m":306})", false},
  };
  start(Idiom::Phone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    const std::size_t before = sentOf("dayLuckEnter").size();
    GameActivity::shared()->doShowStartActivity();
    ASSERT_EQ(sentOf("dayLuckEnter").size(), before + 1);
    answer("dayLuckEnter", c.reply);
    advance(0.2);
    EXPECT_EQ(shownLuck() != nullptr, c.opens);
    EXPECT_TRUE(toastTexts().empty());
    gameui::Window::existing()->removeAllWindows();
    advance(0.2);
  }
}

TEST(ActivityEDLoginCounts, DrawsLeftStayWithinTheIntegers) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(ActivityEDLogin::drawsLeft(3, 1), 2);
  EXPECT_EQ(ActivityEDLogin::drawsLeft(3, 5), -2);
  EXPECT_EQ(ActivityEDLogin::drawsLeft(kMax, -5), kMax);
  EXPECT_EQ(ActivityEDLogin::drawsLeft(kMin, 5), kMin);
}

TEST_F(ActivityEDLoginTest, EachCardSendsItsTagLessFortyNineAndLosesItsButton) {
  for (const int index : {1, 5, 9}) {
    SCOPED_TRACE(index);
    ActivityEDLogin* luck = openLuck();
    ASSERT_NE(luck, nullptr);
    answer("dayLuckEnter", luckReply("dayLuckEnter", 3, 0, {}));
    const std::size_t before = sentOf("dayLuckDraw").size();
    ASSERT_EQ(luck->cardButton(index)->tag(), index + 49);
    tapCard(luck, index);
    const std::vector<Value> draws = sentOf("dayLuckDraw");
    ASSERT_EQ(draws.size(), before + 1);
    EXPECT_EQ(platform::intValue(platform::get(draws.back(), "index")), index);
    EXPECT_EQ(luck->cardButton(index), nullptr);
    EXPECT_EQ(luck->maxLuckDrawTime(), 2);
    // Even a refused draw leaves that card without its button.
    answer("dayLuckDraw", R"({"s":0,"f":"dayLuckDraw","m":308})");
    EXPECT_EQ(luck->cardButton(index), nullptr);
    EXPECT_FALSE(luck->isEDLoginSend());
    gameui::Window::existing()->removeAllWindows();
  }
}

TEST_F(ActivityEDLoginTest, TapsWaitForTheEnterReplyTheCoolDownAndThePendingDraw) {
  ActivityEDLogin* luck = openLuck();
  ASSERT_NE(luck, nullptr);
  // Before the enter reply no tap is allowed.
  tapCard(luck, 1);
  EXPECT_TRUE(sentOf("dayLuckDraw").empty());
  answer("dayLuckEnter", luckReply("dayLuckEnter", 3, 0, {}));
  advance(0.2);
  // A tap, then another within 0.1 s: one request.
  tap(luck->cardButton(2)->convertToWorldSpace(CGPoint{20, 20}));
  advance(0.05);
  tap(luck->cardButton(3)->convertToWorldSpace(CGPoint{20, 20}));
  advance(0.1);
  EXPECT_EQ(sentOf("dayLuckDraw").size(), 1u);
  EXPECT_NE(luck->cardButton(3), nullptr);
  // After the cool-down, but with the draw still awaited: nothing.
  advance(0.2);
  tapCard(luck, 4);
  EXPECT_EQ(sentOf("dayLuckDraw").size(), 1u);
  EXPECT_NE(luck->cardButton(4), nullptr);
  // The reply frees the next tap.
  answer("dayLuckDraw", luckReply("dayLuckDraw", 3, 1, {luckItem(2)}, R"(,"update":{"coin1":1100})"));
  advance(0.5);  // past the button's own wait after a press
  tapCard(luck, 4);
  EXPECT_EQ(sentOf("dayLuckDraw").size(), 2u);
}

TEST_F(ActivityEDLoginTest, TheDaysLastDrawRevealsTheRestVeiledAfterTwoSecondsAndClosesTwoLater) {
  ActivityEDLogin* luck = openLuck();
  ASSERT_NE(luck, nullptr);
  answer("dayLuckEnter", luckReply("dayLuckEnter", 1, 0, {}));
  EXPECT_TRUE(luck->touchBlocked());
  tapCard(luck, 6);
  answer("dayLuckDraw", luckReply("dayLuckDraw", 1, 1, luckAllNine({6}), R"(,"update":{"coin1":1100})"));
  advance(0.5);
  EXPECT_TRUE(faceUp(luck->card(6)));
  EXPECT_FALSE(veiled(luck->card(6)));
  for (int index : {1, 5, 9}) EXPECT_FALSE(faceUp(luck->card(index))) << index;
  advance(1.4);  // 1.9 s after the reply
  EXPECT_FALSE(veiled(luck->card(1)));
  advance(0.6);  // 2.5 s
  for (int index = 1; index <= 9; ++index) {
    if (index == 6) continue;
    EXPECT_TRUE(veiled(luck->card(index))) << index;
    EXPECT_TRUE(faceUp(luck->card(index))) << index;
  }
  ASSERT_NE(ActivityPanel::shared(), nullptr);
  advance(1.3);  // 3.8 s: still open
  ASSERT_NE(ActivityPanel::shared(), nullptr);
  advance(0.4);  // 4.2 s
  EXPECT_EQ(ActivityPanel::shared(), nullptr);
}

// The block lasts through the reveal of the day's last draw; once the window
// has closed by itself, touches reach the game again and remind nothing.
TEST_F(ActivityEDLoginTest, AfterTheWindowClosesByItselfTouchesReachTheGameAgain) {
  ASSERT_NO_FATAL_FAILURE(drawTheDaysLastCard());
  EXPECT_TRUE(shownLuck()->touchBlocked()) << "the cards are still being turned";
  advance(4.5);
  ASSERT_EQ(ActivityPanel::shared(), nullptr);
  advance(5);  // past any reminder's wait
  const int before = game_->touches;
  tap(CGPoint{512, 384});
  advance(0.1);
  EXPECT_EQ(game_->touches, before + 1) << "the touch reaches the game";
  EXPECT_EQ(reminders(), 0);
}

// While the day's last draw is revealed and the window waits to close by
// itself, no draw is left: a tap is held but reminds of none.
TEST_F(ActivityEDLoginTest, ATapWhileTheLastDrawIsRevealedRemindsOfNoDraw) {
  ASSERT_NO_FATAL_FAILURE(drawTheDaysLastCard());
  for (const double wait : {0.5, 2.0}) {
    advance(wait);
    ASSERT_NE(ActivityPanel::shared(), nullptr) << "still waiting to close";
    const int before = game_->touches;
    tap(CGPoint{1000, 740});
    advance(0.1);
    EXPECT_EQ(game_->touches, before) << "held while the cards turn";
    EXPECT_EQ(reminders(), 0);
  }
}

TEST_F(ActivityEDLoginTest, AFinishedDayShowsEveryCardAtOnceWithoutBlockAndStaysOpen) {
  ActivityEDLogin* luck = openLuck();
  ASSERT_NE(luck, nullptr);
  EXPECT_TRUE(luck->touchBlocked());
  answer("dayLuckEnter", luckReply("dayLuckEnter", 3, 3, luckAllNine({2, 4, 8})));
  EXPECT_FALSE(luck->touchBlocked());
  for (int index = 1; index <= 9; ++index) {
    const bool drawn = index == 2 || index == 4 || index == 8;
    EXPECT_TRUE(faceUp(luck->card(index))) << index;
    EXPECT_EQ(veiled(luck->card(index)), !drawn) << index;
  }
  advance(6);
  EXPECT_NE(ActivityPanel::shared(), nullptr);
}

TEST_F(ActivityEDLoginTest, TheBlockRemindsAtMostOnceInFiveSecondsAndGoesWhenNothingIsLeftToTap) {
  ActivityEDLogin* luck = openLuck();
  ASSERT_NE(luck, nullptr);
  answer("dayLuckEnter", luckReply("dayLuckEnter", 1, 0, {}));
  // A touch away from the cards (the window's top-right corner, where its
  // close button is) only reminds; the window stays.
  const CGPoint corner{1000, 740};
  tap(corner);
  advance(0.1);
  EXPECT_EQ(reminders(), 1);
  EXPECT_EQ(luck->coolDownTouch(), 1);
  tap(corner);
  advance(0.1);
  EXPECT_EQ(reminders(), 1);
  EXPECT_NE(ActivityPanel::shared(), nullptr);
  advance(5);
  EXPECT_EQ(luck->coolDownTouch(), 0);
  // The one tap of this showing, answered without all nine cards: the block
  // goes, since nothing is left to tap.
  tapCard(luck, 3);
  EXPECT_TRUE(luck->touchBlocked());
  answer("dayLuckDraw", luckReply("dayLuckDraw", 1, 1, {luckItem(3)}, R"(,"update":{"coin1":1100})"));
  EXPECT_FALSE(luck->touchBlocked());

  // A failed enter frees the player too, with the error shown.
  gameui::Window::existing()->removeAllWindows();
  luck = openLuck();
  ASSERT_NE(luck, nullptr);
  EXPECT_TRUE(luck->touchBlocked());
  answer("dayLuckEnter", R"({"s":0,"f":"dayLuckEnter","m":306})");
  EXPECT_FALSE(luck->touchBlocked());
  EXPECT_FALSE(luck->isEDLoginSend());
}

TEST_F(ActivityEDLoginTest, ADrawsRewardsGoToTheRecordAndAnAlertWithoutUpdateAToast) {
  ActivityEDLogin* luck = openLuck();
  ASSERT_NE(luck, nullptr);
  answer("dayLuckEnter", luckReply("dayLuckEnter", 3, 0, {}));
  tapCard(luck, 1);
  answer("dayLuckDraw", luckReply("dayLuckDraw", 3, 1, {luckItem(1, 250)}, R"(,"update":{"coin1":1250})"));
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 1250);
  EXPECT_EQ(luck->hasLuckDrawTime(), 2);
  advance(0.5);
  EXPECT_TRUE(faceUp(luck->card(1)));
  // Without "update" the card still turns; the record is left as it is.
  tapCard(luck, 2);
  answer("dayLuckDraw", luckReply("dayLuckDraw", 3, 2, {luckItem(1, 250), luckItem(2)}));
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 1250);
  advance(0.5);
  EXPECT_TRUE(faceUp(luck->card(2)));
}

// A hero among the rewards plays the new-partner effect besides the toast.
TEST_F(ActivityEDLoginTest, AHeroRewardPlaysTheNewPartnerEffect) {
  ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"12", Dict{{"name", "柳飞絮"}, {"quality", 2}}}}, "role"));
  ActivityEDLogin* luck = openLuck();
  ASSERT_NE(luck, nullptr);
  answer("dayLuckEnter", luckReply("dayLuckEnter", 3, 0, {}));
  EXPECT_FALSE(GameEffects::checkIsEffects());
  tapCard(luck, 7);
  answer("dayLuckDraw", luckReply("dayLuckDraw", 3, 1, {R"({"index":7,"t":"r","i":12,"c":1})"},
                                  R"(,"update":{"role":[{"id":5,"rid":12,"status":0}]})"));
  ASSERT_NE(GameEffects::existing(), nullptr);
  EXPECT_EQ(GameEffects::existing()->targetEffectId(), 12);
  const std::vector<std::string> toasts = toastTexts();
  EXPECT_TRUE(std::any_of(toasts.begin(), toasts.end(),
                          [](const std::string& text) { return text.find("柳飞絮") != std::string::npos; }));
  GameEffects::remove();
}

// A draw reply whose layer went away (the window closed while it was
// awaited) is merged into the record by the connection helper.
TEST_F(ActivityEDLoginTest, ALateDrawReplyIsMergedIntoTheRecord) {
  GameConnectionHelper::shared().start();
  ActivityEDLogin* luck = openLuck();
  ASSERT_NE(luck, nullptr);
  answer("dayLuckEnter", luckReply("dayLuckEnter", 3, 0, {}));
  tapCard(luck, 8);
  gameui::Window::existing()->removeAllWindows();
  advance(0.2);
  ASSERT_EQ(ActivityPanel::shared(), nullptr);
  answer("dayLuckDraw", luckReply("dayLuckDraw", 3, 1, {luckItem(8)}, R"(,"update":{"coin1":4321})"));
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 4321);
}

TEST_F(ActivityEDLoginTest, RewardLooksByKindAndId) {
  start(Idiom::Pad);
  struct Case {
    const char* kind;
    std::int64_t id;
    PockerFace::LookKind look;
    std::string picture;
    std::string name;
  };
  const Case cases[] = {
      {"i", 9, PockerFace::LookKind::Item, "", "铁矿"},
      {"i", 0, PockerFace::LookKind::Item, "", ""},
      {"e", 4, PockerFace::LookKind::Equipment, "", "青锋剑"},
      {"f", 8, PockerFace::LookKind::Fate, "", "天罡"},
      {"c", 6, PockerFace::LookKind::Picture, "images/ui/panel/t31.png", "白马"},
      {"c", 100, PockerFace::LookKind::Picture, "images/ui/panel/t31.png", ""},
      {"c", 150, PockerFace::LookKind::None, "", ""},
      {"c", 0, PockerFace::LookKind::None, "", ""},
      {"r", 12, PockerFace::LookKind::Picture, "images/ui/panel/t12.png", ""},
      {"r", 25001, PockerFace::LookKind::None, "", ""},
      {"x", 1, PockerFace::LookKind::None, "", ""},
  };
  for (const Case& c : cases) {
    const PockerFace::Look look = PockerFace::rewardLook(c.kind, c.id);
    EXPECT_EQ(look.kind, c.look) << c.kind << c.id;
    EXPECT_EQ(look.picture, c.picture) << c.kind << c.id;
    EXPECT_EQ(look.name, c.name) << c.kind << c.id;
  }
  // A reward of no look draws nothing; a count and a veil are drawn.
  Ref<PockerFace> face = PockerFace::creatPockerFace(PockerFace::kFrontImage);
  face->setItemInfo(Dict{{"t", "c"}, {"i", 150}, {"c", 1}}, false, true, 1);
  EXPECT_EQ(face->frontsp()->children() ? face->frontsp()->children()->count() : 0u, 0u);
  face->setItemInfo(Dict{{"t", "i"}, {"i", 9}, {"c", 3}}, false, true, 3);
  EXPECT_NE(face->frontsp()->getChildByTag(PockerFace::kCountTag), nullptr);
  EXPECT_NE(face->frontsp()->getChildByTag(PockerFace::kVeilTag), nullptr);
  face->setItemInfo(Dict{{"t", "i"}, {"i", 9}, {"c", 3}}, true, false, 0);
  EXPECT_EQ(face->frontsp()->getChildByTag(PockerFace::kCountTag), nullptr);
  VxNode* picture = face->frontsp()->getChildByTag(PockerFace::kPictureTag);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->scaleX(), -1);
}

// The turn, drawn: the back's red shows before, the front's parchment half
// a revolution later, at a point of the card clear of the back's pattern.
TEST_F(ActivityEDLoginTest, TheTurnIsDrawnFromBackToFront) {
  start(Idiom::Pad);
  Ref<PockerFace> face = PockerFace::creatPockerFace(PockerFace::kFrontImage);
  face->setPosition(CGPoint{300, 300});
  scene_->addChild(face);
  const auto centre = [&] {
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    return atPoint(274, 336);
  };
  const vxtest::Rgba back = centre();
  EXPECT_GT(back.r, 120);
  EXPECT_LT(back.g, 80);
  face->setIsPlayFlipx(false);
  face->playFlip();
  advance(0.5);
  const vxtest::Rgba front = centre();
  EXPECT_GT(front.g, 150);
  EXPECT_GT(front.r, 150);
}

}  // namespace
