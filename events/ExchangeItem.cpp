/*
 * Draws one package of the top-up list as a cell whose nodes are built on its first entry to the
 * stage. The setters for level, name and count just store values which that build reads, so they
 * have to come before it; later calls leave the shown nodes as they are. Selection, first-purchase
 * mark and free-count badge can change at any time: selection toggles the visibility of built
 * nodes, while mark and badge are removed by tag and made again.
 */
#include "events/ExchangeItem.h"

#include <fmt/format.h>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kExchangeCellFont = "Verdana-Bold";
constexpr _vxColor3B kExchangeNameColor{0x2F, 0x13, 0x08};
constexpr _vxColor3B kExchangeCoinColor{0xFD, 0xF3, 0x6F};
// The coin beside a cell's count, in pad points.
constexpr float kCoinX = 219;

// A pad place in the cell; the phone's is half of it.
CGPoint exchangeCellPoint(float x, float y) {
  // The coin's x of 219 stays 219 on a pad and becomes 109.5 on a phone.
  const float scale = gameui::onPad() ? 1.0f : 0.5f;
  return CGPoint{x * scale, y * scale};
}

float exchangeCellSize(float padSize) { return gameui::onPad() ? padSize : padSize / 2; }

Ref<VxLabelTTF> exchangeCellLabel(const std::string& text, _vxColor3B color) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kExchangeCellFont, exchangeCellSize(18));
  if (label) label->setColor(color);
  return label;
}

}  // namespace

// The tests run upwards and each bound belongs to the lower look, so 100 gives 0, 101 gives 1,
// 5000 gives 3 and 5001 gives 4. Zero and negative counts fall into look 0.
std::int32_t ExchangeItem::levelForCoins(std::int64_t coins) {
  if (coins <= 100) return 0;
  if (coins <= 500) return 1;
  if (coins <= 1000) return 2;
  if (coins <= 5000) return 3;
  return 4;
}

// Looks 1 and 2 share a frame, as do 3 and 4. selectedFrame groups them the same way, and the two
// have to stay in step or a cell would change its style when selected.
const char* ExchangeItem::normalFrame(std::int32_t level) {
  switch (level) {
    case 0:
      return "images/ui/panel/p30.png";
    case 1:
    case 2:
      return "images/ui/panel/p32.png";
    default:
      return "images/ui/panel/p34.png";
  }
}

const char* ExchangeItem::selectedFrame(std::int32_t level) {
  switch (level) {
    case 0:
      return "images/ui/panel/p31.png";
    case 1:
    case 2:
      return "images/ui/panel/p33.png";
    default:
      return "images/ui/panel/p35.png";
  }
}

const char* ExchangeItem::packagePicture(std::int32_t level) {
  switch (level) {
    case 0:
      return "images/ui/common/exchange1.png";
    case 1:
      return "images/ui/common/exchange2.png";
    case 2:
      return "images/ui/common/exchange3.png";
    case 3:
      return "images/ui/common/exchange4.png";
    default:
      return "images/ui/common/exchange5.png";
  }
}

bool ExchangeItem::init() {
  if (!VxLayer::init()) return false;
  isSelected_ = false;
  // The size is set here and not in onEnter because setFreeCount places its badge from
  // contentSize() and may run before the cell enters.
  setContentSize(CGSize{exchangeCellSize(307), exchangeCellSize(86)});
  return true;
}

void ExchangeItem::onEnter() {
  VxLayer::onEnter();
  if (normal_) return;  // built on the first entry
  const CGSize size = contentSize();

  normal_ = VxSprite::spriteWithFile(normalFrame(level_));
  selected_ = VxSprite::spriteWithFile(selectedFrame(level_));
  // Both frames lie on the same spot from the cell's corner; showSelection decides which of them
  // is seen. A picture that did not load is skipped.
  for (VxSprite* frame : {normal_.get(), selected_.get()}) {
    if (!frame) continue;
    frame->setAnchorPoint(CGPoint{0, 0});
    frame->setPosition(CGPoint{0, 0});
    addChild(frame);
  }
  if ((coinsIcon_ = VxSprite::spriteWithFile(packagePicture(level_)))) {
    coinsIcon_->setPosition(exchangeCellPoint(85, 42));
    addChild(coinsIcon_);
  }
  if ((selectedIcon_ = VxSprite::spriteWithFile("images/ui/panel/t23.png"))) {
    selectedIcon_->setAnchorPoint(CGPoint{0, 0.5f});
    selectedIcon_->setPosition(CGPoint{exchangeCellSize(282), size.height / 2});
    addChild(selectedIcon_, 10);
  }
  if (Ref<VxLabelTTF> title = exchangeCellLabel(name_, kExchangeNameColor)) {
    title->setPosition(exchangeCellPoint(214, 54));
    addChild(title);
  }
  // The count ends left of its coin, and the coin leaves the cell's lower
  // right corner to the free count's badge.
  const CGPoint coinAt = exchangeCellPoint(kCoinX, 29);
  // Stays 0 without a coin picture; the count then ends 4 pad points left of where the coin's
  // centre would be.
  float coinHalf = 0;
  if (Ref<VxSprite> coin = VxSprite::spriteWithFile("images/ui/object-icon/2.png")) {
    coin->setPosition(coinAt);
    addChild(coin);
    coinHalf = coin->contentSize().width / 2;
  }
  if (Ref<VxLabelTTF> coins = exchangeCellLabel(fmt::format("{}", count_), kExchangeCoinColor)) {
    // Anchored at its right edge, so a longer count grows to the left and never runs into the
    // coin. On a pad with a coin 30 wide, the edge is at 219 - 15 - 4 = 200.
    coins->setAnchorPoint(CGPoint{1, 0.5f});
    coins->setPosition(CGPoint{coinAt.x - coinHalf - exchangeCellSize(4), coinAt.y});
    addChild(coins);
  }
  // A selection made before the nodes existed was only recorded in isSelected_; this applies it.
  showSelection();
}

void ExchangeItem::showSelection() {
  // The normal frame also stays visible on a selected cell whose selected picture is missing, so
  // that the cell keeps a frame.
  if (normal_) normal_->setVisible(!isSelected_ || !selected_);
  if (selected_) selected_->setVisible(isSelected_);
  if (selectedIcon_) selectedIcon_->setVisible(isSelected_);
}

void ExchangeItem::setIsSelected(bool selected) {
  if (selected == isSelected_) return;
  isSelected_ = selected;
  showSelection();
}

void ExchangeItem::setIsFirstExchange(bool first) {
  isFirstExchange_ = first;
  // Removing the old mark first keeps repeated calls from stacking marks, and is all that clearing
  // needs.
  removeChildByTag(kFirstMarkTag, true);
  if (!first) return;
  if (Ref<VxSprite> mark = VxSprite::spriteWithFile("images/ui/panel/p39.png")) {
    mark->setAnchorPoint(CGPoint{0, 0});
    // The negative offset lets the mark stick out past the cell's lower left corner.
    mark->setPosition(exchangeCellPoint(-7, -8));
    addChild(mark, 200, kFirstMarkTag);
  }
}

void ExchangeItem::setFreeCount(std::int32_t freeCount) {
  freeCount_ = freeCount;
  removeChildByTag(kBadgeTag, true);
  // Zero or a negative count leaves the cell without a badge, the old one being gone already.
  if (freeCount < 1) return;
  Ref<VxSprite> badge = VxSprite::spriteWithFile("images/ui/panel/p40.png");
  if (!badge) return;
  // Inside the cell's lower right corner (past it, the badge stood out of
  // the list's box).
  badge->setPosition(CGPoint{contentSize().width - badge->contentSize().width / 2 - exchangeCellSize(2),
                             exchangeCellSize(20)});
  // The high order keeps the badge above the frames, even when it is added before onEnter builds
  // them.
  addChild(badge, 200, kBadgeTag);
  if (Ref<VxLabelTTF> figure = exchangeCellLabel(fmt::format("{}", freeCount), kExchangeCoinColor)) {
    const CGSize badgeSize = badge->contentSize();
    // The figure is a child of the badge, so its place counts from the badge's corner: the middle,
    // moved 6 pad points right and 2 down.
    figure->setPosition(
        CGPoint{badgeSize.width / 2 + exchangeCellSize(6), badgeSize.height / 2 - exchangeCellSize(2)});
    badge->addChild(figure);
  }
}
