/*
 * Runs a modal dialog that buys a number of one item from the direct-sale table. create reads the
 * sale and item rows, builds the panel and puts it on the window host; onEnter then raises and
 * centres it. A tap on buy commits an open count edit, checks count, sale row and ingots, and goes
 * to buyEvent either directly or through a confirmation alert. Both the server's reply and the
 * cancel paths end in finish, which tells the delegate and removes the panel. countInput_ is
 * non-null while the count is being edited, and waiting_ is set while a purchase is under way.
 */
#include "minigames/BuyPanel.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxSprite.h"
#include "net/GameConnection.h"
#include "platform/app/Application.h"
#include "ui/AlertManager.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/Window.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// Pad points per design point: the phone's sizes are half the pad's.
float buyPanelScale() { return gameui::onPad() ? 1.0f : 0.5f; }

// Size in pad points; build multiplies it by buyPanelScale, so a phone gets 191.5 by 141.5.
constexpr float kBuyPanelWidth = 383;
constexpr float kBuyPanelHeight = 283;
// The panel's y on the screen while it has risen above the on-screen
// keyboard.
float buyPanelRaisedY() { return gameui::onPad() ? 275.0f : 121.25f; }
constexpr _vxColor3B kBuyPanelTextColour{238, 228, 207};

// A money display shows an int: totals beyond it show its largest value.
int buyPanelShownAmount(std::int64_t total) {
  if (total < 0) return 0;
  // The clamp comes before the narrowing cast: 3,000,000,000 shows as 2,147,483,647 instead of
  // wrapping to a negative number.
  return static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
}

// A row's price field as a non-negative amount.
std::int64_t buyPanelPrice(const platform::Value& row, std::string_view key) {
  // A negative price counts as 0, so it can neither lower the sum of the two coin prices nor turn
  // the cost into a credit.
  return std::max<std::int64_t>(0, platform::int64Value(platform::get(row, key)));
}

Ref<VxLabelTTF> buyPanelLabel(const std::string& text, float size) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, "Verdana-Bold", size);
  if (label) label->setColor(kBuyPanelTextColour);
  return label;
}

}  // namespace

// Answers null when there is no window host or the setup fails. The host holds the panel after
// addChild, so the returned pointer is a borrowed one. The z of 0 is what onEnter looks for when
// it raises the panel.
BuyPanel* BuyPanel::create(platform::Object* delegate, std::int32_t itemId, std::int32_t count) {
  gameui::Window* windows = gameui::Window::shared();
  Ref<BuyPanel> panel = node();
  if (!windows || !panel || !panel->initWithDelegate(delegate, itemId, count)) return nullptr;
  windows->addChild(panel, 0);
  return panel.get();
}

// Reads everything from the tables before build, because build already shows the name, quality,
// count and total. A missing sale or item row does not fail the setup: the panel still opens, but
// without a sale row nothing can be bought, and without an item row the icon, name and price are
// left out.
bool BuyPanel::initWithDelegate(platform::Object* delegate, std::int32_t itemId, std::int32_t count) {
  delegate_ = delegate;
  itemId_ = itemId;
  itemCount_ = std::clamp(count, 0, kMaxCount);
  Ref<GameDB> db = GameDB::shared();
  const platform::Value sale = db ? db->getDireShopInfo(itemId) : platform::Value();
  hasSaleRow_ = sale.is_object() && !sale.as_object().empty();
  if (hasSaleRow_) {
    // The price of one item is the sum of both coin fields, matching the purchase check, which
    // adds the player's two coin balances.
    cost_ = buyPanelPrice(sale, "coin2") + buyPanelPrice(sale, "coin3");
    // The request names the sale row by its own id, not by the item's id.
    saleId_ = platform::int64Value(platform::get(sale, "id"));
  }
  const platform::Value item = db ? db->getItemInfo(itemId) : platform::Value();
  hasItemRow_ = item.is_object() && !item.as_object().empty();
  if (hasItemRow_) {
    itemName_ = platform::stringValue(platform::get(item, "name"));
    quality_ = platform::intValue(platform::get(item, "quality"));
  }
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  setTouchEnabled(true);
  build();
  return true;
}

BuyPanel::~BuyPanel() {
  // onExit normally takes the field down first; this covers a panel destroyed while its field is
  // still in the view.
  if (countInput_) countInput_->removeFromSuperview();
}

// Null when the delegate is gone or is not a BuyDelegate; finish then just removes the panel.
BuyDelegate* BuyPanel::delegate() const { return dynamic_cast<BuyDelegate*>(delegate_.lock().get()); }

void BuyPanel::setDelegate(platform::Object* delegate) { delegate_ = delegate; }

// Does no clamping of its own, so callers pass a count already in range, as countOfText gives. It
// refreshes the price only; the count label is set by editCountEnd. gameMoney_ is null when the
// item has no row.
void BuyPanel::setItemCount(std::int32_t count) {
  itemCount_ = count;
  if (gameMoney_) gameMoney_->setMoneyValue(buyPanelShownAmount(total()));
}

// Builds the children once; built_ makes a second call do nothing. Positions are pad design points
// times k, measured from the panel's lower left corner.
void BuyPanel::build() {
  if (built_) return;
  built_ = true;
  const bool pad = gameui::onPad();
  const float k = buyPanelScale();
  const CGSize size{kBuyPanelWidth * k, kBuyPanelHeight * k};
  setContentSize(size);
  if (Ref<VxSprite> frame =
          StretchingImg::stretchingImg(kFrameImage, static_cast<int>(size.width),
                                       static_cast<int>(size.height), pad ? 8 : 4, pad ? 8 : 4)) {
    frame->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(frame, -1);
  }
  if (Ref<VxLabelTTF> heading = buyPanelLabel(gameui::localizedText("buy_need"), 20 * k)) {
    heading->setPosition(CGPoint{size.width / 2, 255 * k});
    addChild(heading);
  }
  // The item: quality frame and icon on the left, name, count and price on
  // the right.
  const CGPoint iconAt{75 * k, 165 * k};
  const float textX = 140 * k;
  if (hasItemRow_) {
    if (Ref<VxSprite> frame =
            VxSprite::spriteWithFile(fmt::format("images/ui/common/quality{}.png", quality_))) {
      frame->setPosition(iconAt);
      addChild(frame);
    }
    // An id below 1 has no icon to look up, so an empty node takes its place.
    Ref<VxNode> icon =
        itemId_ >= 1 ? Ref<VxNode>(gameui::ItemIconViewerContent::create(itemId_)) : VxNode::node();
    if (icon) {
      icon->setAnchorPoint(CGPoint{0.5f, 0.5f});
      icon->setPosition(iconAt);
      addChild(icon, 1);
    }
    if (Ref<VxLabelTTF> name = buyPanelLabel(itemName_, 18 * k)) {
      // Lifted as on the other dark boards: the deep blue of a rare item
      // hardly read on the panel's brown.
      name->setColor(onDarkBoard(itemQualityColor(quality_)));
      name->setAnchorPoint(CGPoint{0, 0.5f});
      name->setPosition(CGPoint{textX, 205 * k});
      addChild(name);
    }
    if (Ref<VxLabelTTF> label = buyPanelLabel(gameui::localizedText("buy_count"), 16 * k)) {
      label->setAnchorPoint(CGPoint{0, 0.5f});
      label->setPosition(CGPoint{textX, 160 * k});
      addChild(label);
    }
    if (Ref<VxLabelTTF> label = buyPanelLabel(gameui::localizedText("buy_spend_count"), 16 * k)) {
      label->setAnchorPoint(CGPoint{0, 0.5f});
      label->setPosition(CGPoint{textX, 118 * k});
      addChild(label);
    }
    gameMoney_ = gameui::GameMoney::gameMoneyWithType(2, buyPanelShownAmount(total()));
    if (gameMoney_) {
      gameMoney_->setAnchorPoint(CGPoint{0, 0.5f});
      gameMoney_->setPosition(CGPoint{textX + 105 * k, 118 * k});
      addChild(gameMoney_);
    }
  }
  // The count box, its label and the invisible button that opens the field.
  countBox_ = VxSprite::spriteWithFile(kCountBoxImage);
  if (!countBox_) {
    // Without the box image a plain node of a fixed size stands in, so the label and the button
    // still have a box to sit in and to be tapped.
    countBox_ = VxNode::node();
    countBox_->setContentSize(CGSize{110 * k, 34 * k});
  }
  countBox_->setAnchorPoint(CGPoint{0, 0.5f});
  countBox_->setPosition(CGPoint{textX + 105 * k, 160 * k});
  addChild(countBox_);
  const CGSize box = countBox_->contentSize();
  // The shadowed label measures its font in pixels.
  const float pixels = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  // The font size is multiplied by the content scale: 18 points on a pad with a scale of 2 become
  // 36 pixels.
  countLabel_ = VxLabelFX::labelWithString(fmt::format("{}", itemCount_), "STHeitiTC-Medium", 18 * k * pixels,
                                           CGSize{-1.5f, -1.5f}, 2);
  if (countLabel_) {
    countLabel_->setAnchorPoint(CGPoint{0, 0.5f});
    countLabel_->setPosition(CGPoint{5 * k, box.height / 2});
    countBox_->addChild(countLabel_, 1);
  }
  // An invisible button over the box opens the field.
  countButton_ = VxSimpleButton::node();
  if (countButton_) {
    countButton_->setContentSize(box);
    countButton_->setAnchorPoint(CGPoint{0.5f, 0.5f});
    countButton_->setPosition(CGPoint{box.width / 2, box.height / 2});
    countButton_->setTouchScale(1.0f);
    countButton_->setPriority(kButtonPriority);
    countButton_->setTarget(this);
    countButton_->setCall(VX_SEL(BuyPanel::doShowInput));
    countBox_->addChild(countButton_);
  }
  // Buy and cancel.
  buyButton_ = VxSimpleButton::spriteWithFile(kBuyImage, kBuyPressedImage, this,
                                              VX_SEL(BuyPanel::menuItemTapped), kButtonPriority);
  cancelButton_ = VxSimpleButton::spriteWithFile(kCancelImage, kCancelPressedImage, this,
                                                 VX_SEL(BuyPanel::menuItemTapped), kButtonPriority);
  const float buttonScale = pad ? 1.0f : 1.2f;
  const std::pair<VxSimpleButton*, int> buttons[] = {{buyButton_.get(), kBuyTag},
                                                     {cancelButton_.get(), kCancelTag}};
  for (const auto& [button, tag] : buttons) {
    if (!button) continue;
    button->setTag(tag);
    button->setScale(buttonScale);
    // The two buttons stand 90 design points either side of the middle: on a pad buy is at x 101.5
    // and cancel at 281.5, on a phone at 50.75 and 140.75.
    button->setPosition(CGPoint{size.width / 2 + (tag == kBuyTag ? -90 : 90) * k, 48 * k});
    addChild(button, 100);
  }
}

// Works out the lower left corner that centres the panel on the window, then converts it to the
// parent's space, since the parent may be moved or scaled. In a 1024 by 768 window the pad's panel
// starts at (320.5, 242.5).
CGPoint BuyPanel::centredPosition() const {
  const CGSize win = gameui::windowSize();
  const CGSize size = contentSize();
  const CGPoint world{(win.width - size.width) / 2, (win.height - size.height) / 2};
  return parent() ? parent()->convertToNodeSpace(world) : world;
}

void BuyPanel::onEnter() {
  VxLayer::onEnter();
  // Only a panel added with z 0 is raised; one added with another z keeps it.
  if (zOrder() == 0 && parent()) parent()->reorderChild(this, kOnTopZ);
  setPosition(centredPosition());
  // The height to slide back to once the count is entered.
  restingY_ = position().y;
}

void BuyPanel::onExit() {
  // The field lives in the view, not among the panel's children, so it has to be taken down
  // separately. Requests name this panel as their target and are released here too.
  removeInputField();
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

// Claims each touch, which with swallowing on keeps the windows beneath from reacting. A touch
// outside an open count field also commits what was typed.
bool BuyPanel::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) {
  if (countInput_) editCountEnd(countInput_.get());
  return true;
}

// ---- Buying ----

void BuyPanel::menuItemTapped(platform::Object* sender) {
  auto* button = dynamic_cast<VxNode*>(sender);
  // Taps are ignored while a purchase is under way and while the panel is hidden behind the
  // confirmation.
  if (!button || waiting_ || !visible()) return;
  if (button->tag() == kCancelTag) {
    cancel();
    return;
  }
  if (button->tag() != kBuyTag) return;
  // Commits the typed count first, so that the checks and the total below use it and not the count
  // from before the edit.
  if (countInput_) editCountEnd(countInput_.get());
  if (itemCount_ < 1) {
    gameui::ShowItem::showItemAct(gameui::localizedText("buy_input_count_wrong"));
    cancel();
    return;
  }
  // Only what the direct-sale table sells can be bought.
  if (!hasSaleRow_) {
    gameui::ShowItem::showItemAct(gameui::localizedText("buy_not_for_sale"));
    cancel();
    return;
  }
  GameConfigure& store = GameConfigure::shared();
  // Each balance is widened before the addition, so that two large ones cannot overflow an int.
  const std::int64_t ingots =
      static_cast<std::int64_t>(store.getPlayerCoin2()) + static_cast<std::int64_t>(store.getPlayerCoin3());
  if (ingots < total()) {
    gameui::ShowItem::showItemAct(gameui::localizedText("buy_no_yuanbao"));
    cancel();
    return;
  }
  // The stored record under kRecordKey skips the question; the alert below is given the same key.
  if (platform::boolValue(store.getPlayerRecord(kRecordKey))) {
    buyEvent();
    return;
  }
  // Without an item row the question falls back to a fixed text and quality 0. The name is escaped
  // because the question is rich text, where markup characters in it would be read as tags.
  const std::string name = hasItemRow_ ? itemName_ : gameui::localizedText("buy_fish_foot");
  const std::string text =
      gameui::localizedFormat("buy_yuanbao_buy", {static_cast<long long>(total()), gameui::markupEscape(name),
                                                  itemQualityHexString(hasItemRow_ ? quality_ : 0)});
  gameui::Window* windows = gameui::Window::shared();
  // When the alert does not come up the panel stays visible, so the player can tap again.
  if (!gameui::AlertManager::shared()->showMessageWithSettingFormFather(
          text, this, VX_SEL(BuyPanel::buyEvent), VX_SEL(BuyPanel::cancel), kRecordKey, {}, windows)) {
    return;
  }
  // Hidden, still modal, while the question is up.
  setVisible(false);
}

// Reached directly from the buy tap or from the alert's confirmation, so it repeats the guards;
// waiting_ keeps a second call from sending a second purchase.
void BuyPanel::buyEvent() {
  if (waiting_ || !hasSaleRow_ || itemCount_ < 1) return;
  waiting_ = true;
  GameConnection::request("dshopBuy", platform::Dict{{"id", saleId_}, {"c", itemCount_}}, this,
                          VX_SEL(BuyPanel::didShopBuy));
}

void BuyPanel::didShopBuy(const platform::Value& reply, const platform::Value& /*arg*/) {
  // finish takes the panel off its parent, which may drop the last other reference; this one keeps
  // it alive until the method returns.
  Ref<BuyPanel> keep(this);
  waiting_ = false;
  // An "s" of 1 means success, and "d", when present, updates the stored package before the
  // delegate is told. Any other value shows the message in "m" and ends as a cancel.
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    const platform::Value& d = platform::get(reply, "d");
    if (!d.is_null()) GameConfigure::shared().updatePackage(d);
    finish(true);
    return;
  }
  gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
  finish(false);
}

// The delegate hears of the result while the panel is still on its parent, and the extra reference
// covers a delegate that removes the panel itself.
void BuyPanel::finish(bool success) {
  Ref<BuyPanel> keep(this);
  if (BuyDelegate* told = delegate()) {
    if (success) {
      told->buySuccess(this);
    } else {
      told->buyCancel(this);
    }
  }
  remove();
}

void BuyPanel::cancel() { finish(false); }

void BuyPanel::remove() {
  // The parent check makes a second removal harmless.
  if (parent()) removeFromParentAndCleanup(true);
}

// ---- Count editing ----

CGRect BuyPanel::fieldFrame(float lift) const {
  if (!countBox_) return CGRect{};
  const CGSize box = countBox_->contentSize();
  CGPoint low = countBox_->convertToWorldSpace(CGPoint{0, 0});
  CGPoint high = countBox_->convertToWorldSpace(CGPoint{box.width, box.height});
  low.y += lift;
  high.y += lift;
  VxDirector* director = VxDirector::sharedDirector();
  const CGPoint topLeft = director ? director->convertToUI(CGPoint{low.x, high.y}) : low;
  return CGRect{topLeft, CGSize{high.x - low.x, high.y - low.y}};
}

// Replaces any slide still running, so an up and a down movement never compete. The closing block
// holds a reference that keeps the panel alive until the slide ends or is stopped.
void BuyPanel::slideTo(float y) {
  stopAllActions();
  const CGPoint to{position().x, y};
  Ref<BuyPanel> self(this);
  runAction(VxSequence::actions(VxMoveTo::actionWithDuration(kSlideSeconds, to),
                                VxCallBlock::actionWithBlock([self] { self->showInputField(); })));
}

void BuyPanel::doShowInput(platform::Object* /*sender*/) {
  if (countInput_ || waiting_ || !visible()) return;
  // Only an on-screen keyboard covers the lower half of the screen.
  const bool rises = platform::Application::shared().hasScreenKeyboard();
  const float raisedY =
      parent() ? parent()->convertToNodeSpace(CGPoint{0, buyPanelRaisedY()}).y : buyPanelRaisedY();
  // The field is placed where the box will be after the slide: with the parent at the origin and
  // unscaled, a pad panel resting at 242.5 rises to 275, a lift of 32.5.
  const float lift = rises ? raisedY - position().y : 0;
  Ref<VxTextField> field = VxTextField::fieldWithFrame(fieldFrame(lift));
  if (!field) return;
  field->setHidden(true);
  field->setBorderStyle(VxTextField::BorderStyle::RoundedRect);
  field->setFont("Verdana-Bold", 16 * buyPanelScale());
  field->setText(fmt::format("{}", itemCount_));
  field->setDelegate(this);
  // countInput_ is set only once the field is in the view, so a failure here leaves the panel
  // ready for another try.
  if (!field->addToView()) return;
  countInput_ = field;
  field->becomeFirstResponder();
  field->setHidden(false);
  // Noted before the slide starts, since afterwards the position is the raised one.
  restingY_ = position().y;
  if (rises) slideTo(raisedY);
}

void BuyPanel::showInputField() {
  // The panel has arrived, so the frame is taken from the box as it stands, with no lift. After a
  // slide back down there is usually no field, and nothing happens.
  if (countInput_) countInput_->setFrame(fieldFrame(0));
}

void BuyPanel::removeInputField() {
  // countInput_ is emptied before the field is taken down, so an end-of-editing call arriving
  // meanwhile finds no match in editCountEnd and is ignored.
  Ref<VxTextField> field = std::exchange(countInput_, nullptr);
  if (!field) return;
  field->setDelegate(nullptr);
  field->removeFromSuperview();
}

// The one place where an edit is committed, reached from the return key, the end of editing, a
// touch on the panel and the buy button. Only the current field counts, so whichever comes first
// does the work and the rest do nothing.
void BuyPanel::editCountEnd(VxTextField* field) {
  if (!field || field != countInput_.get()) return;
  // Copied out before the field is released below.
  std::string text = field->text();
  std::erase(text, '\n');
  if (platform::Application::shared().hasScreenKeyboard()) slideTo(restingY_);
  removeInputField();
  const std::int32_t count = countOfText(text);
  setItemCount(count);
  if (text.empty() || !countLabel_) return;
  // A typed count shows as typed ("007"); a longer pasted one shows the
  // value it was clamped to.
  countLabel_->setString(text.size() <= kTypedDigits ? text : fmt::format("{}", count));
}

// Turns typed text into a count from 0 to kMaxCount. Newlines are skipped, any other non-digit
// gives 0, and so does text without digits: "007" gives 7, "1a" gives 0.
std::int32_t BuyPanel::countOfText(const std::string& text) {
  std::int64_t value = 0;
  bool digits = false;
  for (char c : text) {
    if (c == '\n') continue;
    if (c < '0' || c > '9') return 0;
    digits = true;
    // Capping at one above the maximum in every step keeps a very long run of digits from
    // overflowing, while the value still reads as too large and is clamped at the end.
    value = std::min<std::int64_t>(value * 10 + (c - '0'), kMaxCount + 1);
  }
  if (!digits || value == 0) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, kMaxCount));
}

// Deletions pass whatever the length, and newlines pass so that the return key works. The length
// tested is the one before the change, so a paste into a short text can exceed kTypedDigits;
// countOfText then limits the value.
bool BuyPanel::acceptsChange(const std::string& text, NSRange range, const std::string& replacement) {
  if (range.location > kTypedDigits) return false;
  if (replacement.empty()) return true;
  if (replacement.find_first_not_of("0123456789\n") != std::string::npos) return false;
  return text.size() < kTypedDigits;
}

bool BuyPanel::textField(VxTextField* field, NSRange range, const std::string& replacement) {
  return acceptsChange(field ? field->text() : std::string(), range, replacement);
}

bool BuyPanel::textFieldShouldReturn(VxTextField* field) {
  editCountEnd(field);
  return true;
}

bool BuyPanel::textFieldShouldEndEditing(VxTextField* /*field*/) { return true; }

void BuyPanel::textFieldDidEndEditing(VxTextField* field) { editCountEnd(field); }
