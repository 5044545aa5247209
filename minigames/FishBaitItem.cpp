/*
 * Builds one bait cell and turns touches on it into a choice passed to the bait panel.
 * showWithQuality has to run before the cell is touched, since it sets the quality, count and item
 * id that selectBait and the purchase callbacks work from. The panel is reached through a weak
 * reference, and a purchase hides it until one of the two callbacks shows it again.
 */
#include "minigames/FishBaitItem.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "minigames/FishBait.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr _vxColor3B kFishBaitItemTextColour{238, 228, 207};

}  // namespace

bool FishBaitItem::init() {
  if (!VxLayer::init()) return false;
  // The limit is read once here, whereas shownCount reads the tick setting on each call, so after
  // a tick updateShow is enough to correct the label.
  batchMaxCount_ = FishBait::playerBatchMaxCount();
  return true;
}

void FishBaitItem::showWithQuality(std::int32_t quality, std::int32_t count) {
  quality_ = quality;
  // A negative count becomes 0, so the test for an empty bait in selectBait can compare with
  // exactly 0.
  count_ = std::max(0, count);
  iid_ = FishBait::baitItemId(quality);
  const bool pad = gameui::onPad();
  const CGPoint frameAt = pad ? CGPoint{55, 119} : CGPoint{27, 59};
  frameButton_ = VxSimpleButton::spriteWithFile(fmt::format("images/ui/common/quality{}.png", quality),
                                                fmt::format("images/ui/common/quality{}Select.png", quality),
                                                this, VX_SEL(FishBaitItem::selectBait), kButtonPriority);
  if (frameButton_) {
    frameButton_->setPosition(frameAt);
    if (!pad) frameButton_->setScale(1.2f);
    addChild(frameButton_);
  }
  // The free bait shows the icon of item 0.
  if (Ref<gameui::ItemIconViewerContent> icon =
          gameui::ItemIconViewerContent::create(quality == 0 ? 0 : iid_)) {
    icon->setAnchorPoint(CGPoint{0.5f, 0.5f});
    icon->setPosition(frameAt);
    if (!pad) icon->setScale(1.2f);
    addChild(icon, 10);
  }
  if (Ref<VxLabelTTF> name = VxLabelTTF::labelWithString(
          gameui::localizedText(FishBait::baitNameKey(quality)), "Verdana-Bold", pad ? 22 : 12)) {
    name->setColor(kFishBaitItemTextColour);
    name->setPosition(pad ? CGPoint{55, 20} : CGPoint{27, 7});
    addChild(name);
  }
  // The label starts with the uncapped count; the batch limit takes effect on it at the next
  // updateShow.
  countLabel_ = VxLabelTTF::labelWithString(fmt::format("{}", count_), "Verdana-Bold", pad ? 21 : 10.5f);
  if (countLabel_) {
    countLabel_->setColor(kFishBaitItemTextColour);
    countLabel_->setAnchorPoint(CGPoint{1, 1});
    countLabel_->setPosition(pad ? CGPoint{94, 150} : CGPoint{48.5f, 77.5f});
    addChild(countLabel_, 20);
  }
}

void FishBaitItem::onEnter() {
  VxLayer::onEnter();
  const bool pad = gameui::onPad();
  setContentSize(pad ? CGSize{kWidth, kHeight} : CGSize{kWidth / 2, kHeight / 2});
  // The node may enter the stage again with its children still attached, so the radio box and tick
  // are not added twice.
  if (radioButton_) return;
  // On the phone the tick box stands between the bait's frame and its name,
  // touching neither.
  const CGPoint at = pad ? CGPoint{55, 53} : CGPoint{27.5f, 24};
  radioButton_ = VxSimpleButton::spriteWithFile(kRadioImage, kRadioImage, this,
                                                VX_SEL(FishBaitItem::selectBait), kButtonPriority);
  if (radioButton_) {
    radioButton_->setPosition(at);
    if (!pad) radioButton_->setScale(1.3f);
    addChild(radioButton_);
  }
  selectedIcon_ = VxSprite::spriteWithFile(kTickImage);
  if (selectedIcon_) {
    selectedIcon_->setPosition(at);
    if (!pad) selectedIcon_->setScale(1.3f);
    // setIsSelected may have run before this sprite existed; the stored state is applied now.
    selectedIcon_->setVisible(isSelected_);
    addChild(selectedIcon_, 10);
  }
}

std::int32_t FishBaitItem::shownCount() const {
  // A limit of 0 means no batches, and without that test the minimum would be 0. With 30 baits and
  // a limit of 10, the result is 10 when ticked and 30 when not.
  if (FishBait::isBatchFish() && batchMaxCount_ != 0) return std::min(count_, batchMaxCount_);
  return count_;
}

void FishBaitItem::updateShow() {
  if (countLabel_) countLabel_->setString(fmt::format("{}", shownCount()));
}

void FishBaitItem::setIsSelected(bool selected) {
  if (selected == isSelected_) return;
  isSelected_ = selected;
  if (selectedIcon_) selectedIcon_->setVisible(selected);
}

FishBaitDelegate* FishBaitItem::delegate() const {
  return dynamic_cast<FishBaitDelegate*>(delegate_.lock().get());
}

// Held weakly because the panel keeps strong references to its cells; a strong one back would form
// a cycle.
void FishBaitItem::setDelegate(platform::Object* delegate) { delegate_ = delegate; }

VxNode* FishBaitItem::delegateNode() const { return dynamic_cast<VxNode*>(delegate_.lock().get()); }

void FishBaitItem::selectBait(platform::Object* /*sender*/) {
  // Keeps the cell alive until the end, whatever the panel does with its cells during the calls
  // below.
  Ref<FishBaitItem> keep(this);
  // The panel hides only if the buy-count panel was created, as otherwise no callback would come
  // to show it again.
  if (quality_ != 0 && count_ == 0 && BuyPanel::create(this, iid_, 1)) {
    if (VxNode* panel = delegateNode()) panel->setVisible(false);
  }
  // The cell does not mark itself: the panel decides and marks its cells.
  if (!isSelected_) {
    if (FishBaitDelegate* panel = delegate()) panel->selectBait(quality_);
  }
}

void FishBaitItem::buySuccess(BuyPanel* panel) {
  // The bought amount is not passed in, so the bag is asked for the new total.
  count_ = GameConfigure::shared().getPlayerItemCountByIid(iid_);
  updateShow();
  if (VxNode* bait = delegateNode()) bait->setVisible(true);
  if (panel) panel->remove();
}

void FishBaitItem::buyCancel(BuyPanel* panel) {
  if (VxNode* bait = delegateNode()) bait->setVisible(true);
  if (panel) panel->remove();
}
