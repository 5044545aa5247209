// The buy-count panel against fake replies: the count typed into the field
// through its change filter (three digits, a pasted run clamped to 1-999, an
// emptied field 0), the price as count x (coin2 + coin3) in 64 bits, the
// refusals that close it with buyCancel (count 0, no direct-sale row, too
// few ingots), the remembered confirmation "no.remind.bait", one "dshopBuy"
// naming the row, and the reply closing it whatever it carries.

#include "minigames/BuyPanel.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "ui/uiDevice.h"

#include "engine/input/VxMenuItemToggle.h"
#include "tests/minigames/BaitFixture.h"
#include "ui/MessageAlert.h"
#include "ui/localizedFormat.h"

namespace {

using baittest::Dict;
using baittest::RecordingBuyDelegate;
using baittest::Value;

// Every panel here is opened by the open() helper and ends in one of two ways: the test removes
// it, or a purchase, refusal or cancel closes it. The cases lean on buyPanels() being empty in
// between.
class BuyPanelTest : public baittest::BaitFixture {
 protected:
  // Starts the device again and makes a new recording delegate on every call, so delegate_->calls
  // holds only what this panel reported. Anything set on the delegate, such as `removes`, must
  // therefore be set after open(). The player record and remembered settings have to be in place
  // before the button is tapped.
  BuyPanel* open(std::int32_t itemId, std::int32_t count = 1, Idiom idiom = Idiom::Pad) {
    start(idiom);
    delegate_ = make<RecordingBuyDelegate>();
    BuyPanel* panel = BuyPanel::create(delegate_.get(), itemId, count);
    advance(0.1);
    return panel;
  }

  // Opens the field, types `typed` as one commit and presses return.
  static void typeCount(BuyPanel* panel, const std::string& typed, bool clearFirst = true) {
    panel->doShowInput();
    // A failed ASSERT in this static helper returns from the helper only; the calling test goes on
    // and its own expectations then fail too.
    ASSERT_NE(panel->countInput(), nullptr);
    VxTextField* field = panel->countInput();
    // The field opens already holding the panel's count, so it is emptied one backspace at a time
    // through the same change filter. With clearFirst false the typed text would be added to that
    // count instead.
    while (clearFirst && !field->text().empty()) {
      field->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Backspace, {}});
    }
    // An empty string sends no insert at all: the field stays emptied, and Return ends the edit on
    // nothing.
    if (!typed.empty())
      field->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Insert, typed});
    field->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Return, {}});
  }

  // Null both when no alert is running and when the running one is of another kind, so tests use
  // it to prove that no question was asked as well as to reach it.
  static gameui::MessageAlert* question() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }

  // The panel is handed a bare pointer, so the fixture holds the reference that keeps the recorder
  // alive; its calls are read after the panel has closed.
  Ref<RecordingBuyDelegate> delegate_;
};

TEST_F(BuyPanelTest, TypedCountsPassTheFilterAndSetCountLabelAndPrice) {
  // `count` is what would be bought and `label` what the player reads. They are kept apart because
  // they can differ, as with "007", which counts as 7.
  struct Case {
    const char* typed;
    std::int32_t count;
    const char* label;
  };
  const Case cases[] = {
      {"007", 7, "007"},     // leading zeros kept in the label
      {"12", 12, "12"},      //
      {"1234", 999, "999"},  // a pasted run is taken whole, then clamped
      {"99999999999999999999", 999, "999"},
      {"0", 0, "0"},
      {"", 0, "4"},  // emptied: count 0, the label keeps what it showed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts from 4, a count that no typed text produces, so the last row can tell a
    // label that kept its old text from one that was rewritten.
    BuyPanel* panel = open(35, 4);
    ASSERT_NE(panel, nullptr);
    typeCount(panel, c.typed);
    EXPECT_EQ(panel->countInput(), nullptr) << "return ends editing";
    EXPECT_EQ(panel->itemCount(), c.count);
    EXPECT_EQ(panel->countLabel()->string(), c.label);
    ASSERT_NE(panel->gameMoney(), nullptr);
    // The price follows the count and not the label: "007" gives 7 x 10 = 70, "1234" gives 999 x
    // 10 = 9990, and the emptied field gives 0 although the label still reads 4.
    EXPECT_EQ(panel->gameMoney()->moneyValue(), c.count * 10) << "unit price coin2 6 + coin3 4";
    if (c.count == 0) {
      // Buying a count of 0 is refused, whatever the label shows.
      tapOn(panel->buyButton());
      EXPECT_TRUE(toasted(gameui::localizedText("buy_input_count_wrong")));
      EXPECT_TRUE(buyPanels().empty());
      EXPECT_TRUE(sent("dshopBuy").empty());
      // Two cases in a row end in this same toast, so it is cleared here; otherwise the second
      // could pass on the first one's message.
      gameui::ShowItem::stopAll();
    } else {
      // A valid count leaves the panel open, so it is taken down by hand before the next case
      // counts the open panels.
      panel->remove();
    }
  }
}

TEST_F(BuyPanelTest, TheFilterRefusesAFourthDigitLettersAndChangesPastTheThirdCharacter) {
  // `text` is the field before the change, `range` the start and length of the part being
  // replaced, and `replacement` what goes there; an empty replacement is a deletion.
  struct Case {
    const char* text;
    NSRange range;
    const char* replacement;
    bool accepted;
  };
  // The row that puts "1234" into an empty field is accepted although it leaves four digits: a
  // paste is let through whole and clamped to 999 when the edit ends. A fourth digit typed after
  // "123" is refused, the newline of the return key passes, and deleting the fourth digit of
  // "1234" passes so that an over-long paste can be shortened.
  const Case cases[] = {
      {"12", {2, 0}, "3", true},  {"123", {3, 0}, "4", false}, {"", {0, 0}, "1234", true},
      {"1", {1, 0}, "a", false},  {"1", {1, 0}, "1a", false},  {"12", {2, 0}, "\n", true},
      {"123", {2, 1}, "", true},  {"1234", {3, 1}, "", true},  {"1234", {4, 0}, "", false},
      {"12", {0, 0}, "-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + c.replacement);
    EXPECT_EQ(BuyPanel::acceptsChange(c.text, c.range, c.replacement), c.accepted);
  }
  // Typed one key at a time, the field stops at three digits and takes no letter.
  BuyPanel* panel = open(35);
  panel->doShowInput();
  VxTextField* field = panel->countInput();
  ASSERT_NE(field, nullptr);
  // open() defaults to a count of 1, so one backspace is enough to empty the field.
  field->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Backspace, {}});
  // Traced through: "1" is taken, "x" refused, "2" and "3" taken, "4" refused. A refused key
  // leaves the text as it was and does not end the edit.
  for (const char* key : {"1", "x", "2", "3", "4"}) {
    field->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Insert, key});
  }
  EXPECT_EQ(field->text(), "123");
}

TEST_F(BuyPanelTest, RefusalsToastAndCloseWithCancelWithoutARequest) {
  struct Case {
    const char* name;
    std::int32_t itemId;
    std::int32_t count;
    int coin2;
    int coin3;
    const char* toastKey;
  };
  // Each row fails for one reason only: item 35 at 6 + 4 would be affordable but for its count of
  // 0, and item 90 fails on its missing row before any price could matter.
  const Case cases[] = {
      {"count 0", 35, 0, 100, 20, "buy_input_count_wrong"},
      {"no direct-sale row", 90, 1, 100, 20, "buy_not_for_sale"},
      // 3 x 50 = 150 against 100 + 20 ingots.
      {"too few ingots", 37, 3, 100, 20, "buy_no_yuanbao"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enterPlayer(0, {0, 0, 0}, c.coin2, c.coin3);
    // Clears the toast of the case before, so that toasted() below can only find this case's
    // message.
    gameui::ShowItem::stopAll();
    BuyPanel* panel = open(c.itemId, c.count);
    ASSERT_NE(panel, nullptr);
    tapOn(panel->buyButton());
    EXPECT_TRUE(toasted(gameui::localizedText(c.toastKey)));
    // The whole list is compared, so a second cancel, or a success beside it, would fail as well.
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(buyPanels().empty());
    EXPECT_TRUE(sent("dshopBuy").empty());
  }
}

TEST_F(BuyPanelTest, ThePriceIsCoin2PlusCoin3AndExactlyEnoughIngotsBuy) {
  // 2 x (30 + 20) = 100 = 80 + 20: enough, counted over both ingot kinds.
  enterPlayer(0, {0, 0, 0}, 80, 20);
  // With the confirmation already remembered, the tap goes straight to the request and no question
  // has to be answered first.
  GameConfigure::shared().recordPlayerSetting(BuyPanel::kRecordKey, Value(true));
  BuyPanel* panel = open(37, 2);
  ASSERT_NE(panel, nullptr);
  // cost() is the price of one, 30 + 20, while the money display shows the total for the count, 2
  // x 50.
  EXPECT_EQ(panel->cost(), 50);
  EXPECT_EQ(panel->gameMoney()->moneyValue(), 100);
  tapOn(panel->buyButton());
  ASSERT_EQ(sent("dshopBuy").size(), 1u);
  EXPECT_EQ(sent("dshopBuy")[0], Value(Dict{{"id", 7}, {"c", 2}})) << "the row's id, not the item's";
}

TEST_F(BuyPanelTest, LargePricesAreTotalledInSixtyFourBitsAndRefusedWithoutWrapping) {
  GameDB& db = *GameDB::shared();
  // A coin2 of 3,000,000,000 is already above the largest signed 32-bit value, 2,147,483,647, so
  // the unit price alone needs 64 bits before any count is applied.
  ASSERT_TRUE(db.writeDB(Dict{{"35", Dict{{"id", 5}, {"iid", 35}, {"coin2", 3000000000LL}, {"coin3", 1}}}},
                         "direct_shop"));
  BuyPanel* panel = open(35, 999);
  ASSERT_NE(panel, nullptr);
  // 999 x 3,000,000,001 = 2,997,000,000,999. The LL suffixes keep the expected value in 64 bits
  // too.
  EXPECT_EQ(panel->total(), 999LL * 3000000001LL);
  EXPECT_EQ(panel->gameMoney()->moneyValue(), std::numeric_limits<int>::max()) << "the display saturates";
  tapOn(panel->buyButton());
  // The refusal must come from the full total. A sum cut to 32 bits could turn small or negative
  // and look affordable.
  EXPECT_TRUE(toasted(gameui::localizedText("buy_no_yuanbao")));
  EXPECT_TRUE(sent("dshopBuy").empty());
}

TEST_F(BuyPanelTest, TheConfirmationHidesThePanelAndItsTickIsRemembered) {
  BuyPanel* panel = open(36, 3);
  ASSERT_NE(panel, nullptr);
  tapOn(panel->buyButton());
  gameui::MessageAlert* alert = question();
  ASSERT_NE(alert, nullptr);
  EXPECT_NE(alert->message().find("60"), std::string::npos) << alert->message();
  EXPECT_NE(alert->message().find("中级鱼饵#0694D8"), std::string::npos) << "quality 2's colour";
  // The panel is only hidden while the question stands, not closed, because its count and row are
  // still needed if the player agrees.
  EXPECT_FALSE(panel->visible());
  EXPECT_TRUE(sent("dshopBuy").empty());
  ASSERT_NE(alert->toggle(), nullptr);
  // Ticking and recording are two steps here: the index sets the box, and updateRecord() takes the
  // toggle's state. Both come before selectOK(), which sends the purchase.
  alert->toggle()->setSelectedIndex(1);
  alert->updateRecord(alert->toggle());
  alert->selectOK(nullptr);
  ASSERT_EQ(sent("dshopBuy").size(), 1u);
  EXPECT_EQ(sent("dshopBuy")[0], Value(Dict{{"id", 6}, {"c", 3}}));
  EXPECT_TRUE(platform::boolValue(GameConfigure::shared().getPlayerRecord(BuyPanel::kRecordKey)));
  // The first request has no reply yet, so this tap must not send another.
  tapOn(panel->buyButton());
  EXPECT_EQ(sent("dshopBuy").size(), 1u) << "one purchase at a time";

  // Remembered: the next panel buys at once, shown, without a question.
  ASSERT_TRUE(answer("dshopBuy", Value(Dict{{"s", 1}, {"d", Dict{{"coin2", 40}}}})));
  advance(1.5);
  // Leftover alerts are removed so that the null question() below speaks for the new panel alone.
  gameui::AlertManager::stopAll();
  BuyPanel* next = open(35, 1);
  tapOn(next->buyButton());
  EXPECT_EQ(question(), nullptr);
  EXPECT_TRUE(next->visible());
  // The list still holds the first panel's request, so two entries mean that this tap sent exactly
  // one.
  EXPECT_EQ(sent("dshopBuy").size(), 2u);
}

// A count typed without the return key and the buy button tapped: the tap
// ends the edit first, so the typed count is bought.
TEST_F(BuyPanelTest, ACountTypedWithoutReturnIsWhatTheBuyButtonBuys) {
  BuyPanel* panel = open(36, 1);
  ASSERT_NE(panel, nullptr);
  // The field is opened by a touch on the count button rather than by calling doShowInput(), so
  // the whole edit runs as a player would do it.
  tapOn(panel->countButton());
  VxTextField* field = panel->countInput();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->isFirstResponder());
  field->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Backspace, {}});
  field->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Insert, "2"});

  // One touch does two jobs in a fixed order: it ends the edit, which takes over the typed 2, and
  // then presses buy. In the other order the question would be for the old count of 1.
  tapOn(panel->buyButton());
  EXPECT_EQ(panel->countInput(), nullptr) << "the tap ended the edit";
  EXPECT_EQ(panel->itemCount(), 2);
  gameui::MessageAlert* alert = question();
  ASSERT_NE(alert, nullptr);
  alert->selectOK(nullptr);
  ASSERT_EQ(sent("dshopBuy").size(), 1u);
  EXPECT_EQ(sent("dshopBuy")[0], Value(Dict{{"id", 6}, {"c", 2}}));
}

TEST_F(BuyPanelTest, CancellingTheConfirmationClosesThePanelWithCancel) {
  BuyPanel* panel = open(36, 1);
  tapOn(panel->buyButton());
  ASSERT_NE(question(), nullptr);
  // Declining ends like a refused purchase, with one "cancel" to the delegate and the panel gone.
  // No request exists at this point, since it is sent only after OK.
  question()->selectN0(nullptr);
  EXPECT_EQ(delegate_->calls, std::vector<std::string>{"cancel"});
  EXPECT_TRUE(buyPanels().empty());
  EXPECT_TRUE(sent("dshopBuy").empty());
}

TEST_F(BuyPanelTest, RepliesTellTheDelegateAndAlwaysClose) {
  struct Case {
    const char* name;
    Value reply;
    // Whether the delegate takes the panel down itself when told. The row with false shows that
    // the panel closes even if the delegate leaves it standing.
    bool delegateRemoves;
    const char* told;
    int coin2After;
  };
  // Only the reply carrying coin2 in its "d" changes the ingots, to 77; the others leave the 100
  // the player entered with, so the client does not subtract the price itself.
  const Case cases[] = {
      {"success with d", Value(Dict{{"s", 1}, {"d", Dict{{"coin2", 77}, {"coin3", 0}}}}), true, "success",
       77},
      {"success without d", Value(Dict{{"s", 1}}), true, "success", 100},
      {"success, delegate keeps it", Value(Dict{{"s", 1}}), false, "success", 100},
      {"refusal", Value(Dict{{"s", 0}, {"m", 11}}), true, "cancel", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enterPlayer();
    GameConfigure::shared().recordPlayerSetting(BuyPanel::kRecordKey, Value(true));
    BuyPanel* panel = open(35, 2);
    // Set after open(), which has just replaced the delegate.
    delegate_->removes = c.delegateRemoves;
    tapOn(panel->buyButton());
    ASSERT_TRUE(answer("dshopBuy", c.reply));
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{c.told});
    EXPECT_TRUE(buyPanels().empty()) << "nothing is left blocking the screen";
    EXPECT_EQ(GameConfigure::shared().getPlayerCoin2(), c.coin2After);
  }
}

TEST_F(BuyPanelTest, AnItemWithoutAnItemRowIsNamedAsBaitAndShowsNoPrice) {
  // Item 91 is sold but has no item row: no icon, name or price display; the
  // question names it with "buy_fish_foot" and the row's price.
  BuyPanel* panel = open(91, 2);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->gameMoney(), nullptr);
  // The unit price comes from the sale row, so it is known even though the missing item row leaves
  // no price display.
  EXPECT_EQ(panel->cost(), 3);
  tapOn(panel->buyButton());
  ASSERT_NE(question(), nullptr);
  EXPECT_NE(question()->message().find(gameui::localizedText("buy_fish_foot") + "#EEE4D0"), std::string::npos)
      << question()->message();
  // The question gives the total, 2 x 3 = 6.
  EXPECT_NE(question()->message().find("6"), std::string::npos);
}

TEST_F(BuyPanelTest, ThePanelIsModalCentredAndRisesForAScreenKeyboardOnly) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    for (const bool keyboard : {false, true}) {
      SCOPED_TRACE(std::string(idiom == Idiom::Pad ? "pad" : "phone") + (keyboard ? ", keyboard" : ""));
      platform::Application::shared().setScreenKeyboard(keyboard);
      start(idiom);
      // A layer beneath the panel that counts the touches reaching it; a count of 0 shows that the
      // panel let none through.
      Ref<vxtest::TouchCounterLayer> below = addTouchCounter(1);
      BuyPanel* panel = open(35, 1, idiom);
      ASSERT_NE(panel, nullptr);
      const CGSize win = gameui::windowSize();
      // The panel's lower left corner at rest. It is kept to check the centring now and the return
      // to the same height after editing.
      const CGPoint corner = panel->convertToWorldSpace(CGPoint{0, 0});
      const CGSize size = panel->contentSize();
      EXPECT_FLOAT_EQ(corner.x + size.width / 2, win.width / 2);
      EXPECT_FLOAT_EQ(corner.y + size.height / 2, win.height / 2);
      tap(CGPoint{5, 5});
      EXPECT_EQ(below->touches, 0) << "the panel swallows every touch";

      tapOn(panel->countButton());
      ASSERT_NE(panel->countInput(), nullptr);
      // Half a second lets the panel's move finish, so its final height is compared and not a
      // point on the way.
      advance(0.5);
      const float raised = idiom == Idiom::Pad ? 275.0f : 121.25f;
      EXPECT_FLOAT_EQ(panel->convertToWorldSpace(CGPoint{0, 0}).y, keyboard ? raised : corner.y);
      // The field lies over the count box.
      const CGRect frame = panel->countInput()->frame();
      const CGPoint boxCentre = panel->countBox()->convertToWorldSpace(
          CGPoint{panel->countBox()->contentSize().width / 2, panel->countBox()->contentSize().height / 2});
      // The field's frame is in the view's coordinates, so convertToGL brings its centre into the
      // world coordinates of the count box before the two are compared.
      const CGPoint fieldCentre = VxDirector::sharedDirector()->convertToGL(
          CGPoint{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
      EXPECT_NEAR(fieldCentre.x, boxCentre.x, 0.5);
      EXPECT_NEAR(fieldCentre.y, boxCentre.y, 0.5);
      // Any touch ends editing; the panel returns.
      tap(CGPoint{5, 5});
      advance(0.5);
      EXPECT_EQ(panel->countInput(), nullptr);
      EXPECT_FLOAT_EQ(panel->convertToWorldSpace(CGPoint{0, 0}).y, corner.y);
      // The panel and the counting layer both go, so the next device and keyboard pairing does not
      // start with an old layer taking its touches.
      panel->remove();
      below->removeFromParentAndCleanup(true);
    }
  }
}

}  // namespace
