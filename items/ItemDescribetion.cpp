#include "items/ItemDescribetion.h"

#include <algorithm>
#include <cmath>

#include "data/PlayerDataHelper.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "items/HeroPanelLink.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/uiDevice.h"

namespace {

// Static item types that choose the buttons of an item stack.
constexpr std::int32_t kDescribetionChipType = 3;
constexpr std::int32_t kDescribetionChestType = 4;
constexpr std::int32_t kDescribetionGiftType = 7;

}  // namespace

Ref<ItemDescribetion> ItemDescribetion::showDescribetion(std::int32_t did, std::int32_t type) {
  Ref<ItemDescribetion> popup = node();
  if (!popup) return nullptr;
  popup->setDid(did);
  popup->setType(type);
  return popup;
}

bool ItemDescribetion::init() {
  const bool pad = gameui::onPad();
  return VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0}, pad ? 200 : 100, pad ? 300 : 150);
}

std::vector<ItemDescribetion::Action> ItemDescribetion::actionsFor(std::int32_t slotType, std::int32_t itemType) {
  if (slotType == 1) return {Action::Equip, Action::Sell};
  if (slotType == 2) return {Action::Sell};
  switch (itemType) {
    case kDescribetionChipType:
      return {Action::Merge, Action::Sell};
    case kDescribetionGiftType:
      return {Action::Get};
    case kDescribetionChestType:
      return {Action::Open};
    default:
      return {Action::Sell};
  }
}

Ref<VxSimpleButton> ItemDescribetion::makeButton(Action action) {
  const char* normal = kSellImages[0];
  const char* pressed = kSellImages[1];
  platform::Selector<platform::Object*> call = VX_SEL(ItemDescribetion::doSell);
  switch (action) {
    case Action::Equip:
      normal = kEquipImages[0];
      pressed = kEquipImages[1];
      call = VX_SEL(ItemDescribetion::doEquipment);
      break;
    case Action::Sell:
      break;
    case Action::Merge:
      normal = kMergeImages[0];
      pressed = kMergeImages[1];
      call = VX_SEL(ItemDescribetion::doMerge);
      break;
    case Action::Get:
      normal = kGetImages[0];
      pressed = kGetImages[1];
      call = VX_SEL(ItemDescribetion::doGet);
      break;
    case Action::Open:
      normal = pressed = kOpenImage;
      call = VX_SEL(ItemDescribetion::doOpen);
      break;
  }
  return VxSimpleButton::spriteWithFile(normal, pressed, this, call, kButtonPriority);
}

void ItemDescribetion::onEnter() {
  VxLayerColor::onEnter();
  if (built_) return;
  built_ = true;
  const bool pad = gameui::onPad();
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  const std::optional<std::string> text = helper ? helper->getDescribetion(did_, type_) : std::nullopt;
  if (text) {
    Ref<gameui::StringSprite> label =
        gameui::StringSprite::create(*text, std::string("Verdana-Bold"), std::string("#ffffff"),
                                     CGSize{180, 300}, 16, 18, true);
    if (label) {
      const float height = label->contentSize().height + (pad ? 50 : 25);
      setContentSize(CGSize{contentSize().width, height});
      label->setPosition(CGPoint{contentSize().width / 2, height / 2 + (pad ? 20 : 10)});
      addChild(label);
    }
  }

  showAtScreenScale();

  const std::int32_t itemType = (type_ == 1 || type_ == 2 || !helper) ? 0 : helper->getItemType(did_);
  const std::vector<Action> actions = actionsFor(type_, itemType);
  const float width = contentSize().width;
  const float y = pad ? 10 : 5;
  const auto place = [&](Action action, CGPoint anchor, float x, int tag) {
    Ref<VxSimpleButton> button = makeButton(action);
    if (!button) return;
    button->setAnchorPoint(anchor);
    if (!pad) button->setScale(kPhoneButtonScale);
    button->setPosition(CGPoint{x, y});
    addChild(button, kButtonZ, tag);
  };
  if (actions.size() == 2) {
    // On a phone, two points in from the sides: clear of the rim's line.
    place(actions[0], CGPoint{0, 0}, pad ? 20 : 2, kLeftTag);
    place(actions[1], CGPoint{1, 0}, pad ? width - 20 : width - 2, kRightTag);
  } else if (!actions.empty()) {
    place(actions[0], CGPoint{0.5f, 0}, width / 2, kRightTag);
  }
}

void ItemDescribetion::showAtScreenScale() {
  if (gameui::onPad()) return;
  // What holds the pop-up is drawn at this scale (a window shrunk to fit the
  // smaller phone); a scale left to an animation of the window is not
  // undone.
  float drawn = 1;
  for (VxNode* node = parent(); node; node = node->parent()) {
    if (node->numberOfRunningActions() > 0) return;
    drawn *= std::fabs(node->scaleY());
  }
  if (!(drawn >= kLeastHolderScale && drawn < 1)) return;
  // It grows from its upper right corner: it stays beside the tapped slot
  // and covers nothing more above its place. A hair over, so that its
  // letters do not fall just short.
  setAnchorPoint(CGPoint{1, 1});
  setScale(1.001f / drawn);
}

void ItemDescribetion::keepInsideWindow() {
  VxNode* holder = parent();
  const CGSize window = gameui::windowSize();
  if (!holder || window.width <= 0 || window.height <= 0) return;
  const CGSize size = contentSize();
  const CGPoint a = convertToWorldSpace(CGPoint{0, 0});
  const CGPoint b = convertToWorldSpace(CGPoint{size.width, size.height});
  // Onto the screen from the far edge first, so that a pop-up larger than the
  // screen keeps its lower-left part (where its buttons are) on it.
  const auto shift = [](float low, float high, float limit) {
    float by = 0;
    if (high > limit) by = limit - high;
    if (low + by < 0) by = -low;
    return by;
  };
  const float dx = shift(std::min(a.x, b.x), std::max(a.x, b.x), window.width);
  const float dy = shift(std::min(a.y, b.y), std::max(a.y, b.y), window.height);
  if (dx == 0 && dy == 0) return;
  // The move in world points, as the parent's space sees it.
  const CGPoint from = holder->convertToNodeSpace(a);
  const CGPoint to = holder->convertToNodeSpace(CGPoint{a.x + dx, a.y + dy});
  const CGPoint at = position();
  setPosition(CGPoint{at.x + to.x - from.x, at.y + to.y - from.y});
}

void ItemDescribetion::draw() {
  VxLayerColor::draw();
  const CGSize size = contentSize();
  // Opaque, so that the bag's icons do not show through the text.
  vxPrimBoxFilled(CGPoint{0, 0}, CGPoint{size.width, size.height}, _vxColor4F{0, 0, 0, 1});
  vxPrimSetColorB(204, 125, 14, 168);
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

void ItemDescribetion::doEquipment(platform::Object* /*sender*/) {
  if (HeroPanelLink* panel = HeroPanelLink::shared()) panel->requestShiftWithDescribetion(did_);
  close();
}

void ItemDescribetion::doSell(platform::Object* /*sender*/) {
  if (PlayerDataHelper* helper = PlayerDataHelper::shared()) {
    helper->cleanupBatchData();
    helper->addBatchItem(did_, type_);
  }
  if (HeroPanelLink* panel = HeroPanelLink::shared()) panel->requestSellWithDescribetion();
  close();
}

void ItemDescribetion::doGet(platform::Object* /*sender*/) { useItem(); }
void ItemDescribetion::doOpen(platform::Object* /*sender*/) { useItem(); }
void ItemDescribetion::doMerge(platform::Object* /*sender*/) { useItem(); }

void ItemDescribetion::useItem() {
  if (HeroPanelLink* panel = HeroPanelLink::shared()) panel->doUseItem(did_, type_);
  close();
}

void ItemDescribetion::close() {
  Ref<ItemDescribetion> self(this);
  removeFromParentAndCleanup(true);
}
