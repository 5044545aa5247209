// The cash cow window against fake replies: the rate "ingots:silver" on the
// card and in the confirmation; the exchanges left, none (every press toasts
// error 413) or below none (no card); incomplete entry replies close the
// window; one exchange at a time, the window swallowing touches meanwhile
// while its close button still works; a success shows the next rate and one
// exchange fewer, and a late reply reaches the record through the applier.
// The rate's reading is checked on its own.

#include "minigames/CashCowManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "minigames/CashCard.h"
#include "minigames/cashCowRate.h"
#include "tests/minigames/FishRewardFixture.h"
#include "ui/GameMoney.h"
#include "ui/localizedFormat.h"

namespace {

using fishrewardtest::FishRewardWindowFixture;

// Drives the window with replies written as raw JSON and reads the results from the card, the
// toasts, the player record and the requests sent.
class CashCowManagerTest : public FishRewardWindowFixture {
 protected:
  // Both arguments go into the JSON as they stand. A rate meant as a string must bring its own
  // quotes, as R"("10:5000")" does; a bare 100 arrives as a number.
  static std::string entered(const std::string& num, const std::string& rate) {
    return R"({"s":1,"f":"ctreeEnter","d":{"num":)" + num + R"(,"c2toc1":)" + rate + "}}";
  }
  // Opens the window and answers its entry request. It expects exactly one "ctreeEnter" in the
  // socket's writes, so a test that opens twice must clear them in between.
  CashCowManager* openCow(const std::string& reply) {
    givePlayer({});
    CashCowManager* window = openWindow<CashCowManager>();
    if (!window) return nullptr;
    EXPECT_EQ(sentOf("ctreeEnter").size(), 1u);
    answer("ctreeEnter", reply);
    advance(0.1);
    // The window is looked up again instead of returning the first pointer, because the reply may
    // have closed it; the caller then gets null and not a dead pointer.
    return dynamic_cast<CashCowManager*>(
        gameui::Window::existing()->getChildByTag(CashCowManager::kWindowType));
  }
  // Gives -1 when the card has no money display under the tag, a value no expectation here uses,
  // so a missing display cannot pass for a 0.
  static int shown(CashCard* card, int tag) {
    auto* money = dynamic_cast<gameui::GameMoney*>(card->getChildByTag(tag));
    return money ? money->moneyValue() : -1;
  }
  // A touch at the card's centre rather than a direct call, so it can be swallowed by the window
  // like a player's.
  void pressCard(CashCard* card) { tap(centreOf(card)); }
};

TEST_F(CashCowManagerTest, TheRateReadsAsIngotsThenSilver) {
  using minigames::CashCowRate;
  using minigames::parseCashCowRate;
  struct Case {
    const char* text;
    std::optional<CashCowRate> rate;
  };
  // Two numbers are needed and parts after the second are ignored, so "3:7:9" reads as 3 and 7.
  // Spaces around a number are allowed and zero is valid, but a minus sign, a missing side or a
  // number too large to hold gives no rate at all rather than half of one.
  const Case cases[] = {
      {"10:5000", CashCowRate{10, 5000}},
      {"0:0", CashCowRate{0, 0}},
      {"3:7:9", CashCowRate{3, 7}},
      {" 2 : 40 ", CashCowRate{2, 40}},
      {"100", std::nullopt},
      {"", std::nullopt},
      {":", std::nullopt},
      {"a:5", std::nullopt},
      {"5:", std::nullopt},
      {"-1:5", std::nullopt},
      {"1:99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseCashCowRate(std::string_view(c.text)), c.rate);
  }
  EXPECT_EQ(parseCashCowRate(platform::Value(100)), std::nullopt) << "a number is no rate";
}

TEST_F(CashCowManagerTest, TheCardShowsIngotsLeftOfTheArrowAndSilverRightAndTheConfirmationNamesBoth) {
  CashCowManager* window = openCow(entered("3", R"("10:5000")"));
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->cards().size(), 1u);
  CashCard* card = window->cards().front().get();
  EXPECT_EQ(shown(card, CashCard::kIngotTag), 10);
  EXPECT_EQ(shown(card, CashCard::kSilverTag), 5000);
  const float arrow = card->getChildByTag(CashCard::kArrowTag)->position().x;
  EXPECT_LT(card->getChildByTag(CashCard::kIngotTag)->position().x, arrow);
  EXPECT_GT(card->getChildByTag(CashCard::kSilverTag)->position().x, arrow);
  EXPECT_EQ(window->timesMarkup(), " 3 #ffff00");
  // The count stands in the slot at the caption's right end, not beside it.
  VxNode* caption = window->getChildByTag(CashCowManager::kCaptionTag);
  VxNode* times = window->getChildByTag(CashCowManager::kTimesTag);
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(times, nullptr);
  const CGRect plate = caption->boundingBox();
  // The slot is the last kCaptionSlotShare of the caption's width, so it begins at the left edge
  // plus width x (1 - share). One unit of slack allows for rounding.
  EXPECT_GE(times->position().x,
            plate.origin.x + plate.size.width * (1 - CashCowManager::kCaptionSlotShare) - 1);
  EXPECT_LT(times->position().x, plate.origin.x + plate.size.width);

  pressCard(card);
  gameui::MessageAlert* alert = runningAlert();
  ASSERT_NE(alert, nullptr);
  // The ingots come first and the silver second, in the same order as in the rate text; swapped
  // arguments would give a different message.
  EXPECT_EQ(alert->message(), gameui::localizedFormat("cash_cow_change_coin1", {10LL, 5000LL}));
  EXPECT_TRUE(sentOf("ctreeExchange").empty()) << "nothing before the confirmation";
}

TEST_F(CashCowManagerTest, NoneLeftToastsAtEveryPressAndBelowNoneShowsNoCard) {
  CashCowManager* window = openCow(entered("0", R"("10:5000")"));
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->cards().size(), 1u);
  EXPECT_EQ(window->timesMarkup(), " 0 #ffff00");
  pressCard(window->cards().front().get());
  // The second press shows that the card stays pressable after a refusal and toasts again.
  pressCard(window->cards().front().get());
  EXPECT_EQ(toastTexts(), (std::vector<std::string>{"error 413", "error 413"}));
  EXPECT_EQ(runningAlert(), nullptr);
  EXPECT_TRUE(sentOf("ctreeExchange").empty());
  gameui::Window::shared()->removeAllWindows();
  advance(0.1);
  // openCow() below expects a single entry request, and the one from the first window would still
  // be counted.
  socket_.writes.clear();

  // Unlike a count of 0, which keeps its card and shows " 0 ", a negative count leaves the window
  // open with neither card nor count.
  window = openCow(entered("-1", R"("10:5000")"));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->cards().empty());
  EXPECT_EQ(window->timesMarkup(), "");
  EXPECT_EQ(window->getChildByTag(CashCowManager::kTimesTag), nullptr);
}

TEST_F(CashCowManagerTest, AnEntryRefusedOrIncompleteClosesTheWindow) {
  struct Case {
    const char* name;
    std::string reply;
    std::vector<std::string> toasts;
  };
  // Only the server's own refusal is toasted. Replies that succeed but lack the count or a
  // readable rate close the window silently, hence the empty toast lists.
  const Case cases[] = {
      {"refused", R"({"s":0,"f":"ctreeEnter","m":"221"})", {"error 221"}},
      {"no count", R"({"s":1,"f":"ctreeEnter","d":{"c2toc1":"10:5000"}})", {}},
      {"no rate", R"({"s":1,"f":"ctreeEnter","d":{"num":3}})", {}},
      {"a rate without a colon", entered("3", R"("100")"), {}},
      {"a rate as a number", entered("3", "100"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    givePlayer({});
    ASSERT_NE(openWindow<CashCowManager>(), nullptr);
    answer("ctreeEnter", c.reply);
    advance(0.5);
    // existing() may be null once no window is left, so it is tested before the child is looked
    // up; either result counts as closed.
    EXPECT_FALSE(gameui::Window::existing() &&
                 gameui::Window::existing()->getChildByTag(CashCowManager::kWindowType));
    EXPECT_EQ(toastTexts(), c.toasts);
    clearToasts();
    socket_.writes.clear();
  }
}

TEST_F(CashCowManagerTest, AnExchangeSwallowsTouchesUntilItsReplyAndASuccessCountsDown) {
  CashCowManager* window = openCow(entered("2", R"("10:5000")"));
  ASSERT_NE(window, nullptr);
  CashCard* card = window->cards().front().get();
  pressCard(card);
  ASSERT_NE(runningAlert(), nullptr);
  tap(centreOf(runningAlert()->okButton()));
  ASSERT_EQ(sentOf("ctreeExchange").size(), 1u);
  // The flag is up from the moment the request goes out until its reply, and it is what holds back
  // the second request below.
  EXPECT_TRUE(window->isSender());

  // Meanwhile presses do nothing: no alert, no second request.
  advance(0.5);
  pressCard(card);
  EXPECT_EQ(runningAlert(), nullptr);
  // Called directly, past the card and the confirmation, to show that sending itself refuses while
  // a reply is due and does not rely on touches being swallowed.
  window->ctreeSend();
  EXPECT_EQ(sentOf("ctreeExchange").size(), 1u);

  // The items are the player's new totals, while "c2toc1" is the rate for the next exchange. The
  // list therefore names the 10 ingots just paid, and the card moves on to 20.
  answer("ctreeExchange",
         R"({"s":1,"f":"ctreeExchange","d":{"items":{"coin1":6000,"coin2":40},"c2toc1":"20:5000"}})");
  // What was received and paid is listed: 5000 silver, 10 ingots.
  const std::vector<std::string> listed = toastTexts();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_NE(listed[0].find("5000"), std::string::npos) << listed[0];
  EXPECT_NE(listed[1].find("10"), std::string::npos) << listed[1];
  clearToasts();
  EXPECT_FALSE(window->isSender());
  // The reply carries no count; the window takes one off its own, 2 - 1 = 1.
  EXPECT_EQ(window->redeemTimes(), 1);
  EXPECT_EQ(window->timesMarkup(), " 1 #ffff00");
  EXPECT_EQ(shown(card, CashCard::kIngotTag), 20);
  EXPECT_EQ(shown(card, CashCard::kSilverTag), 5000);
  EXPECT_EQ(playerInt("coin1"), 6000);
  EXPECT_EQ(playerInt("coin2"), 40);

  // A refused exchange toasts and changes nothing; a success without its
  // parts changes nothing either.
  window->ctreeSend();
  answer("ctreeExchange", R"({"s":0,"f":"ctreeExchange","m":"413"})");
  // This second send also depends on the refusal having released the window, or no request would
  // be waiting for the next answer.
  window->ctreeSend();
  answer("ctreeExchange", R"({"s":1,"f":"ctreeExchange","d":{"c2toc1":"30:5000"}})");
  // The last reply had a rate but no items, so it is dropped whole: the count stays 1 and the card
  // stays at 20, not 30.
  EXPECT_EQ(window->redeemTimes(), 1);
  EXPECT_EQ(shown(card, CashCard::kIngotTag), 20);
  EXPECT_EQ(playerInt("coin1"), 6000);
  EXPECT_FALSE(window->isSender());
  EXPECT_EQ(toastTexts(), std::vector<std::string>{"error 413"});
}

TEST_F(CashCowManagerTest, TheCloseButtonWorksMidExchangeAndTheLateReplyMergesItsItemsOnly) {
  // The one test here that starts the connection helper, since the reply comes when the window
  // that asked is already gone and the record must still be updated.
  GameConnectionHelper::shared().start();
  CashCowManager* window = openCow(entered("2", R"("10:5000")"));
  ASSERT_NE(window, nullptr);
  window->ctreeSend();
  ASSERT_TRUE(window->isSender());
  ASSERT_NE(window->closeButton(), nullptr);
  // The window swallows touches during an exchange, yet its close button has to get this one, or a
  // lost reply would lock the player in.
  tap(centreOf(window->closeButton()));
  advance(0.5);
  EXPECT_FALSE(gameui::Window::existing() &&
               gameui::Window::existing()->getChildByTag(CashCowManager::kWindowType));
  // No wait may still point at the closed window when the reply arrives.
  EXPECT_FALSE(waitsWithTarget());
  // The stray "coin1":1 stands beside the items, not in them. A record of 6000 shows that only the
  // items were merged, as merging all of "d" could have left 1.
  answer(
      "ctreeExchange",
      R"({"s":1,"f":"ctreeExchange","d":{"items":{"coin1":6000,"coin2":40},"c2toc1":"20:5000","coin1":1}})");
  EXPECT_EQ(playerInt("coin1"), 6000);
  EXPECT_EQ(playerInt("coin2"), 40);
}

TEST_F(CashCowManagerTest, TheCashCowOpensFromTheLevelCtreeOpen) {
  struct Case {
    int level;
    const char* open;  // null: no such setting
    bool expected;
  };
  // The level in the setting is itself enough: with "12", level 11 is closed and level 12 open.
  // Without the setting even level 1 may enter.
  for (const Case& c : {Case{11, "12", false}, Case{12, "12", true}, Case{1, nullptr, true}}) {
    SCOPED_TRACE(c.level);
    platform::Dict setting{{"qcolors", "1:00ee00"}};
    // For null the key is left out altogether, which is a different case from an empty or zero
    // value.
    if (c.open) setting["ctreeOpen"] = c.open;
    ASSERT_TRUE(GameDB::shared()->writeDB(setting, "setting"));
    givePlayer({}, c.level);
    EXPECT_EQ(CashCowManager::checkOpenSystem(), c.expected);
  }
}

}  // namespace
