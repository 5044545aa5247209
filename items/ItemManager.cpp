/*
 * Fills the bag's strip of pages from PlayerDataHelper's lists and turns one touch at a time into
 * a tap, a page swipe or a drag. updateContainerWithType drops the old strip and picks a show
 * method, which builds a canvas with newCanvas, feeds it through offer and finishes with
 * updateHiddenNote. A touch takes state_ from kIdle to kPressed, then to kSwiping if the finger
 * moves before the hold timer fires, or to kHeld and kDragging if it moves after. scrollTouch_
 * marks the touch being followed and itemTray_ the slot picked by the hold. canvas_ is a plain
 * pointer to a child node, so it has to be cleared whenever that child is removed.
 */
#include "items/ItemManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/PlayerDataHelper.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/VxScissorStack.h"
#include "items/HeroPanelLink.h"
#include "items/ItemCanvas.h"
#include "items/ItemTrayContainer.h"
#include "items/JewelDropTarget.h"
#include "platform/foundation/WeakRef.h"
#include "ui/PageDot.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// Built on the first call. Being weak, it does not keep the view alive.
platform::WeakRef<ItemManager>& itemManagerInstance() {
  static platform::WeakRef<ItemManager> instance;
  return instance;
}

// The height of the page indicator's band under the pages.
float itemManagerDotBand() { return gameui::onPad() ? 35.0f : 17.5f; }

// Applied to pieces, fates and jewels before they are offered; item stacks are offered without
// this test.
bool itemManagerUnused(const platform::Value& entry) {
  return platform::intValue(platform::get(entry, "used")) == 0;
}

}  // namespace

// The strong reference from lock() ends with this statement, so the caller gets a borrowed pointer
// and must take its own Ref to keep the view across calls that could release it.
ItemManager* ItemManager::shared() { return itemManagerInstance().lock().get(); }

Ref<ItemManager> ItemManager::create(CGSize dimension) {
  Ref<ItemManager> view = node();
  if (!view || !view->initWithDimension(dimension)) return nullptr;
  return view;
}

// A dimension of 300 x 400 gives a content size of 300 x 417.5 on the phone and 300 x 435 on the
// pad. The new view replaces an earlier one as the shared view even while that one is still alive.
bool ItemManager::initWithDimension(CGSize dimension) {
  dimension_ = dimension;
  setContentSize(CGSize{dimension.width, dimension.height + itemManagerDotBand()});
  itemManagerInstance() = this;
  return true;
}

void ItemManager::onEnter() {
  VxLayer::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kTouchPriority, true);
  isMarkModel_ = false;
  ensurePageDot();
  // A strip built before the view came on stage reported to an indicator
  // whose marker did not exist yet.
  syncPageDot();
}

void ItemManager::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  if (scrollTouch_) cancelTracking();
  VxLayer::onExit();
}

// The child list keeps the indicator alive and pageDot_ only borrows it. The result is null when
// the node could not be made, so callers test it.
gameui::PageDot* ItemManager::ensurePageDot() {
  if (pageDot_) return pageDot_;
  Ref<gameui::PageDot> dot = gameui::PageDot::node();
  if (!dot) return nullptr;
  const bool pad = gameui::onPad();
  const float width = contentSize().width;
  addChild(dot, kPageDotZ, kPageDotTag);
  dot->setSize(width, pad ? 26.0f : 13.0f);
  dot->setPosition(CGPoint{width / 2, pad ? 15.0f : 7.5f});
  dot->setDotCount(1);
  dot->setIndex(0);
  pageDot_ = dot.get();
  return pageDot_;
}

// Does nothing until both the indicator and the strip exist, since either may be made first.
void ItemManager::syncPageDot() {
  if (!pageDot_ || !canvas_) return;
  pageDot_->setDotCount(static_cast<std::uint32_t>(canvas_->pageCount()));
  pageDot_->setIndex(static_cast<std::uint32_t>(canvas_->focusIndex()));
}

// Taking the smaller corner and the absolute difference keeps the rectangle valid whichever corner
// comes out lower on the screen. `out` is left untouched when the result is false.
bool ItemManager::clipRect(CGRect& out) const {
  if (state_ == kDragging) return false;
  // Both corners on the screen: a window shrunk onto a small screen shrinks
  // its bag's view too.
  auto* self = const_cast<ItemManager*>(this);
  const CGSize size = contentSize();
  const CGPoint corner = self->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint far = self->convertToWorldSpace(CGPoint{size.width, size.height});
  // Origin and size are cut to whole points separately: corners (10.7, 20.2) and (330.9, 437.7)
  // give origin (10, 20) and size 320 x 417, so the right edge lands at 330.
  out = CGRect{{std::trunc(std::min(corner.x, far.x)), std::trunc(std::min(corner.y, far.y))},
               {std::trunc(std::fabs(far.x - corner.x)), std::trunc(std::fabs(far.y - corner.y))}};
  return true;
}

void ItemManager::visit() {
  if (!visible()) return;
  CGRect clip{};
  // During a drag the children are drawn without the scissor, so the icon stays visible when it
  // leaves the bag's rectangle.
  if (!clipRect(clip)) {
    VxLayer::visit();
    return;
  }
  // Push and pop must stay paired; a return between them would leave the clip on the stack for
  // whatever is drawn next.
  VxScissorStack::push(clip);
  VxLayer::visit();
  VxScissorStack::pop();
}

// All four edges count as inside: with start.x 0 and end.x 300, both x = 0 and x = 300 pass.
bool ItemManager::checkIn(CGPoint point, CGPoint start, CGPoint end) {
  return start.x <= point.x && point.x <= end.x && start.y <= point.y && point.y <= end.y;
}

// Runs from the timer set in vxTouchBegan and acts only while the touch is still an unmoved press.
// With no slot under the finger the state still becomes kHeld, so itemTray_ may be null in both
// kHeld and kDragging.
void ItemManager::checkTrayEvent(float /*dt*/) {
  if (state_ != kPressed || !scrollTouch_) return;
  state_ = kHeld;
  itemTray_ = canvas_ ? canvas_->getEventTray(scrollTouch_.get()) : nullptr;
  if (itemTray_) itemTray_->doStartMove();
}

bool ItemManager::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // A second finger is refused while one is followed, so scrollTouch_ must be cleared on every way
  // out of a touch or the view would take no more.
  if (scrollTouch_ || !touch) return false;
  const CGPoint point = touch->locationInGL();
  const CGPoint corner = convertToWorldSpace(CGPoint{0, 0});
  const CGSize size = contentSize();
  if (!checkIn(point, corner, CGPoint{corner.x + size.width, corner.y + size.height})) return false;
  scrollTouch_ = touch;
  touchSwipe_ = point;
  // Any earlier timer is dropped first, so this press gets its full hold time.
  unschedule(VX_SEL(ItemManager::checkTrayEvent));
  scheduleOnce(VX_SEL(ItemManager::checkTrayEvent), kHoldSeconds);
  state_ = kPressed;
  return true;
}

void ItemManager::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || touch != scrollTouch_.get()) return;
  const CGPoint point = touch->locationInGL();
  switch (state_) {
    case kPressed:
      // The first movement before the hold ends decides for a swipe, and the timer must go so that
      // it cannot pick a slot later.
      unschedule(VX_SEL(ItemManager::checkTrayEvent));
      state_ = kSwiping;
      // The swipe is measured from here and not from the press, so the strip does not jump.
      // Pressed at x = 100 and first moved to 108, a further move to 148 shifts the strip by 40.
      touchSwipe_ = point;
      if (canvas_) {
        // An action still running on the strip would go on changing its position against the
        // finger.
        canvas_->stopAllActions();
        layerSwipe_ = canvas_->position();
      }
      return;
    case kHeld:
      // The first movement after the hold starts the drag: the view and the slot are raised, the
      // rest is hidden, and the slot gets touchBegan before its first touchMoved.
      state_ = kDragging;
      if (VxNode* father = parent()) father->reorderChild(Ref<VxNode>(this), kDraggingZ);
      if (canvas_) canvas_->hideOther();
      if (itemTray_) {
        if (VxNode* page = itemTray_->parent()) page->reorderChild(itemTray_, kHeldTrayZ);
        itemTray_->touchBegan(touch);
      }
      break;  // the same movement also moves the icon
    case kSwiping:
      // Only x follows the finger; y stays where it was when the swipe began.
      if (canvas_) canvas_->setPosition(CGPoint{layerSwipe_.x + (point.x - touchSwipe_.x), layerSwipe_.y});
      return;
    case kDragging:
      break;
    default:
      return;
  }
  if (itemTray_) itemTray_->touchMoved(touch);
}

void ItemManager::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || touch != scrollTouch_.get()) return;
  unschedule(VX_SEL(ItemManager::checkTrayEvent));
  scrollTouch_ = nullptr;
  const CGPoint point = touch->locationInGL();
  // Held here: what the calls below do may rebuild the strip.
  Ref<ItemTray> held = itemTray_;
  switch (state_) {
    case kPressed:
    case kHeld: {
      Ref<ItemTray> tray = held;
      // A quick tap ends before the timer has picked a slot, so the slot is looked up now.
      if (!tray && canvas_) tray = canvas_->getEventTray(touch);
      if (tray) {
        // A tray whose model is 1 toggles its selection; otherwise a tray that is not empty asks
        // for its description.
        if (tray->model() == 1) {
          tray->setIsSelect(!tray->isSelect());
        } else if (!tray->isNone()) {
          tray->doRequestShowInfo();
        }
      }
      // Only a slot picked by the hold had doStartMove called, so only that one needs the matching
      // doEndMove.
      if (held) held->doEndMove();
      break;
    }
    case kSwiping:
      if (canvas_) {
        const float dx = point.x - touchSwipe_.x;
        const float pageWidth = canvas_->eachSize().width;
        std::int32_t focus = canvas_->focusIndex();
        // A swipe must pass a third of a page to turn it, and then turns at least one. With pages
        // 300 wide, dx = -110 goes one page forward, dx = 650 goes two back, and dx = 90 keeps the
        // page.
        if (pageWidth > 0 && std::fabs(dx) > pageWidth / 3) {
          const auto n = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::fabs(dx / pageWidth)));
          focus = dx > 0 ? focus - n : focus + n;
        }
        // Called even when the page stays the same, because the finger has moved the strip off its
        // place. The index is not limited here: a long enough swipe to the right on page 0 passes
        // -1.
        canvas_->setFocusIndex(focus);
      }
      break;
    case kDragging:
      dropHeldTray(point);
      break;
    default:
      break;
  }
  // Reset only after the switch, since dropHeldTray still reads itemTray_.
  state_ = kIdle;
  itemTray_ = nullptr;
}

void ItemManager::dropHeldTray(CGPoint point) {
  if (VxNode* father = parent()) father->reorderChild(Ref<VxNode>(this), kDroppedZ);
  // A local reference, because a shift request may lead to deleteAllContainer, which clears
  // itemTray_ before doEndMove is reached.
  Ref<ItemTray> held = itemTray_;
  if (held) {
    if (VxNode* page = held->parent()) page->reorderChild(held, kRestingTrayZ);
    // A piece goes to the hero panel, a jewel to the jewel window; either
    // way the icon returns to its cell, and the window's reply empties the
    // cell when it took the drop.
    if (held->type() == ItemTray::kEquipment) {
      if (HeroPanelLink* panel = HeroPanelLink::shared()) panel->requestShiftWithTouch(point, held->number());
    } else if (held->type() == ItemTray::kJewel) {
      if (JewelDropTarget* jewels = JewelDropTarget::shared()) jewels->requestShiftWithTouch(point, held->number());
    }
    held->doEndMove();
  }
  // canvas_ is read again here rather than kept from before the requests, which may have replaced
  // the strip.
  if (canvas_) canvas_->openAll();
}

void ItemManager::vxTouchCancelled(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || touch != scrollTouch_.get()) return;
  cancelTracking();
}

// Ends a touch without its effect: no tap, no page turn and no drop. Shared by vxTouchCancelled
// and onExit.
void ItemManager::cancelTracking() {
  scrollTouch_ = nullptr;
  // The other slots were hidden only if the drag had begun, so state_ must be tested before it is
  // reset.
  if (state_ == kDragging && canvas_) canvas_->openAll();
  state_ = kIdle;
  if (itemTray_) itemTray_->doEndMove();
  // Setting the page already in focus brings back a strip left halfway through a swipe.
  if (canvas_) canvas_->setFocusIndex(canvas_->focusIndex());
  unschedule(VX_SEL(ItemManager::checkTrayEvent));
  itemTray_ = nullptr;
}

void ItemManager::freeSelect() {
  if (canvas_) canvas_->freeAllSelect();
}

void ItemManager::openMarketModel(bool on) {
  isMarkModel_ = on;
  if (canvas_) canvas_->openMarketModel(on);
}

void ItemManager::updatePageDotIndex(std::int32_t index) {
  // A negative value would become a huge count in the unsigned cast below: -1 turns into
  // 4294967295.
  if (index < 0) return;
  if (gameui::PageDot* dot = ensurePageDot()) dot->setIndex(static_cast<std::uint32_t>(index));
}

void ItemManager::updatePageDotCount(std::int32_t count) {
  if (count < 0) return;
  if (gameui::PageDot* dot = ensurePageDot()) dot->setDotCount(static_cast<std::uint32_t>(count));
}

// Leaves state_ and scrollTouch_ alone, so a touch in progress carries on with itemTray_ and
// canvas_ null; the touch handlers therefore test both before use.
void ItemManager::deleteAllContainer() {
  if (itemTray_) {
    itemTray_->removeFromParentAndCleanup(true);
    itemTray_ = nullptr;
  }
  if (canvas_) {
    canvas_->removeFromParentAndCleanup(true);
    canvas_ = nullptr;
  }
  hiddenCount_ = 0;
  // With the count at zero this removes the note and gives the indicator the full width again.
  updateHiddenNote();
}

void ItemManager::offer(const platform::Value& entry, std::int32_t type) {
  // Without a strip the entry is neither shown nor counted. The note is not refreshed here, so
  // that a fill of many entries builds it once; callers run updateHiddenNote afterwards.
  if (canvas_ && !canvas_->addItem(entry, type)) ++hiddenCount_;
}

namespace {

// A plate under a label's letters, their size and an inset all round. A
// phone raises small letters when they are first drawn: the plate takes the
// label's size again at each drawing, so it is never smaller than they are.
class NotePlate : public VxLayerColor {
 public:
  // Starts at zero size and gets its real one in visit, when the parent label is known.
  static Ref<NotePlate> create(const _vxColor4B& colour, float inset) {
    auto plate = make<NotePlate>();
    if (!plate->initWithColor(colour, 0, 0)) return nullptr;
    plate->inset_ = inset;
    plate->setPosition(CGPoint{-inset, -inset});
    return plate;
  }
  void visit() override {
    if (VxNode* label = parent()) {
      const CGSize text = label->contentSize();
      // Text of 20 x 10 with an inset of 3 gives a plate of 26 x 16, which from its position at
      // (-3, -3) reaches 3 past the text on each side.
      const CGSize size{text.width + 2 * inset_, text.height + 2 * inset_};
      if (size.width != contentSize().width || size.height != contentSize().height) setContentSize(size);
    }
    VxLayerColor::visit();
  }

 private:
  float inset_ = 0;
};

}  // namespace

// Rebuilds the note from hiddenCount_. The old one is removed first, so there is never more than
// one under the tag.
void ItemManager::updateHiddenNote() {
  removeChildByTag(kHiddenNoteTag, true);
  const bool pad = gameui::onPad();
  const float width = contentSize().width;
  const float margin = pad ? 8.0f : 4.0f;
  float barWidth = width;
  if (hiddenCount_ > 0) {
    Ref<VxLabelTTF> note = VxLabelTTF::labelWithString(
        gameui::localizedFormat("bag_hidden_count", {static_cast<long long>(hiddenCount_)}), "Verdana-Bold",
        pad ? 16.0f : 8.0f);
    if (note) {
      note->setColor(_vxColor3B{255, 236, 130});
      // On a plate of its own, dark under the pale letters on any panel
      // (the jewel window's band is light).
      if (Ref<NotePlate> plate = NotePlate::create(_vxColor4B{62, 40, 22, 255}, pad ? 3.0f : 1.5f)) {
        note->addChild(plate, -1);
      }
      note->setAnchorPoint(CGPoint{1, 0.5f});
      note->setPosition(CGPoint{width - margin, itemManagerDotBand() / 2 - (pad ? 2.5f : 1.25f)});
      addChild(note, kHiddenNoteZ, kHiddenNoteTag);
      // The indicator's bar gives the note its end of the band.
      barWidth = std::max(0.0f, width - note->contentSize().width - 2 * margin);
    }
  }
  if (gameui::PageDot* dot = ensurePageDot()) {
    dot->setSize(barWidth, pad ? 26.0f : 13.0f);
    dot->setPosition(CGPoint{barWidth / 2, pad ? 15.0f : 7.5f});
  }
}

ItemTray* ItemManager::eventForDeleteItemTray(std::int32_t id, std::int32_t type) {
  return canvas_ ? canvas_->removeItemTrayWith(id, type) : nullptr;
}

void ItemManager::eventForAddJewel(const platform::Value& jewel) {
  if (jewel.is_null() || !canvas_) return;
  // Under other codes the jewel is ignored. A refused entry adds to the count left by the fill:
  // with 3 hidden already, one more makes 4.
  if (showType_ != 0 && showType_ != 5) return;
  offer(jewel, ItemTray::kJewel);
  updateHiddenNote();
}

void ItemManager::eventForAddEquipment(const platform::Value& equipment) {
  if (equipment.is_null() || !canvas_) return;
  if (showType_ != 0 && showType_ != 1) return;
  offer(equipment, ItemTray::kEquipment);
  updateHiddenNote();
}

void ItemManager::addItem(ItemTray* tray, const platform::Value& entry, std::int32_t type) {
  if (tray) tray->addItem(entry, type);
}

void ItemManager::updateContainerWithType(std::int32_t code) {
  // Needed for unknown codes, which reach no show method: code 9 leaves no strip, and the
  // eventForAdd methods then do nothing because canvas_ is null.
  deleteAllContainer();
  showType_ = code;
  isMarkModel_ = false;
  switch (code) {
    case 0:
      showAll();
      break;
    case 1:
      showEquipment();
      break;
    case 2:
      showExpendable();
      break;
    case 3:
      showFate();
      break;
    case 4:
      showFodder();
      break;
    case 5:
      showJewel();
      break;
    default:
      break;
  }
}

ItemCanvas* ItemManager::newCanvas() {
  deleteAllContainer();
  Ref<ItemCanvas> canvas = ItemCanvas::createCanvas(1, this);
  if (!canvas) return nullptr;
  canvas->setPosition(CGPoint{0, itemManagerDotBand()});
  canvas->setFocusIndex(0);
  addChild(canvas, kCanvasZ);
  // The child list holds the strip once the local reference ends; canvas_ only borrows it.
  canvas_ = canvas.get();
  ensurePageDot();
  return canvas_;
}

void ItemManager::showJewel() {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  // newCanvas is called before the helper is tested, so without a helper the old strip is still
  // replaced by an empty one. The other show methods do the same.
  if (!newCanvas() || !helper) return;
  for (const platform::Value& jewel : helper->jewels()) {
    if (itemManagerUnused(jewel)) offer(jewel, ItemTray::kJewel);
  }
  updateHiddenNote();
}

void ItemManager::showAll() {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!newCanvas() || !helper) return;
  // The order of the three loops matters when the pages run out: stacks are offered last, so they
  // are the first to go hidden.
  for (const platform::Value& piece : helper->equips()) {
    if (itemManagerUnused(piece)) offer(piece, ItemTray::kEquipment);
  }
  for (const platform::Value& fate : helper->fates()) {
    if (itemManagerUnused(fate)) offer(fate, ItemTray::kFate);
  }
  for (const platform::Value& stack : helper->items()) offer(stack, ItemTray::kItem);
  updateHiddenNote();
}

void ItemManager::showFate() {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!newCanvas() || !helper) return;
  for (const platform::Value& fate : helper->fates()) {
    if (itemManagerUnused(fate)) offer(fate, ItemTray::kFate);
  }
  updateHiddenNote();
}

void ItemManager::showFodder() {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!newCanvas() || !helper) return;
  for (const platform::Value& stack : helper->getItemArrayWithType(1)) offer(stack, ItemTray::kItem);
  updateHiddenNote();
}

void ItemManager::showExpendable() {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!newCanvas() || !helper) return;
  for (const platform::Value& stack : helper->getItemArrayWithType(2)) offer(stack, ItemTray::kItem);
  updateHiddenNote();
}

void ItemManager::showEquipment() {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!newCanvas() || !helper) return;
  // Loose pieces are offered before the stacks and so get the slots first.
  for (const platform::Value& piece : helper->equips()) {
    if (itemManagerUnused(piece)) offer(piece, ItemTray::kEquipment);
  }
  for (const platform::Value& stack : helper->getItemArrayWithType(3)) offer(stack, ItemTray::kItem);
  updateHiddenNote();
}
