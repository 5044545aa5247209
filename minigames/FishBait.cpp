/*
 * Shows a panel of four baits, one free and three counted from the player's items, and hands the
 * chosen type and amount to a caller. The show method keeps the panel in a static strong reference
 * and adds it to the fishing layer; on entry it builds its cells and asks the server for the
 * number of free baits. The reply swaps the placeholder free cell for a real one. A tick saved in
 * the player's settings decides whether a confirmation uses one bait or a batch. Confirming and
 * cancelling both end in stopAll.
 */
#include "minigames/FishBait.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "minigames/FishAction.h"
#include "minigames/fishBatchSetting.h"
#include "net/GameConnection.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr _vxColor3B kFishBaitTextColour{238, 228, 207};

// A strong reference: the panel outlives its removal from the parent unless this is emptied, which
// both stopAll and onExit do.
Ref<FishBait>& currentFishBait() {
  static Ref<FishBait> panel;
  return panel;
}

// Works the rule out afresh from the global setting and the player's VIP level, so two calls can
// differ if either changes in between. Without settings the rule is made from the text of a null
// value.
FishBatchRule fishBaitRule() {
  Ref<GameDB> db = GameDB::shared();
  GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  const platform::Value& setting =
      settings ? platform::get(*settings, FishBait::kBatchSettingKey) : platform::nullValue();
  const std::string text = platform::stringValue(setting);
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  return fishBatchRule(text, platform::int64Value(platform::get(player, "vip")));
}

// Anchored at the left middle, so a position marks where the text begins and a longer text grows
// to the right.
Ref<VxLabelTTF> fishBaitLabel(const std::string& text, float size) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, "Verdana-Bold", size);
  if (!label) return nullptr;
  label->setColor(kFishBaitTextColour);
  label->setAnchorPoint(CGPoint{0, 0.5f});
  return label;
}

}  // namespace

// ---- Class level ----

FishBait* FishBait::show(VxNode* fishingLayer, platform::Object* target, const Call& call) {
  // Refused while the bite game is up. That check comes before stopAll, so a refused call leaves
  // an open panel alone.
  if (!fishingLayer || FishAction::checkFishing()) return nullptr;
  stopAll();
  Ref<FishBait> panel = node();
  if (!panel) return nullptr;
  // Target and call are set before addChild, because entering the layer builds the panel and sends
  // its request.
  currentFishBait() = panel;
  panel->setTarget(target);
  panel->setSelectCall(call);
  fishingLayer->addChild(panel, kZ, kTag);
  return panel.get();
}

void FishBait::stopAll() {
  // Emptied before the removal, so onExit finds nothing left to clear, while the local reference
  // keeps the panel alive until the removal is over.
  Ref<FishBait> panel = std::exchange(currentFishBait(), nullptr);
  if (panel && panel->parent()) panel->removeFromParentAndCleanup(true);
}

FishBait* FishBait::current() { return currentFishBait().get(); }

// The free bait, quality 0, has no item behind it and is reported as type 1, as is a quality out
// of range.
std::int32_t FishBait::baitType(std::int32_t quality) {
  return quality >= 1 && quality <= 3 ? baitItemId(quality) : 1;
}

std::string FishBait::baitNameKey(std::int32_t quality) {
  static constexpr const char* kNames[] = {"fish_common", "fish_elementary", "fish_middle", "fish_height"};
  return quality >= 0 && quality <= 3 ? kNames[quality] : std::string();
}

std::int32_t FishBait::playerBatchMaxCount() { return fishBaitRule().limit; }

bool FishBait::playerOffersBatch() { return fishBaitRule().offered; }

bool FishBait::isBatchFish() {
  return platform::boolValue(GameConfigure::shared().getPlayerRecord(kBatchRecordKey));
}

// Expects at least one bait available, which selectOK checks beforehand. In batch mode with a
// limit of 10, 7 baits give 7 and 30 give 10; without the tick, or with a limit of 0, the answer
// is 1.
std::int32_t FishBait::upCount(std::int32_t available, std::int32_t batchMaxCount) {
  if (!isBatchFish() || batchMaxCount == 0) return 1;
  return std::min(available, batchMaxCount);
}

// ---- The panel ----

bool FishBait::init() {
  if (!VxLayer::init()) return false;
  // The limit is fixed when the panel is made, and selectOK uses this value for the amount it
  // sends.
  batchMaxCount_ = playerBatchMaxCount();
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  setTouchEnabled(true);
  return true;
}

void FishBait::onEnter() {
  VxLayer::onEnter();
  build();
}

void FishBait::onExit() {
  items_.clear();
  // When the fishing layer goes away without stopAll, this is what releases the static reference.
  // The comparison spares a newer panel.
  if (currentFishBait().get() == this) currentFishBait() = nullptr;
  // The fishEnter request names this panel as its receiver, so it is given up as the panel leaves.
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

// Claims touches that reach the panel, so that together with swallowing they do not pass to the
// fishing layer.
bool FishBait::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

Ref<FishBaitItem> FishBait::addCell(std::int32_t quality, std::int32_t count, int tag) {
  Ref<FishBaitItem> cell = FishBaitItem::node();
  if (!cell) return nullptr;
  const bool pad = gameui::onPad();
  cell->showWithQuality(quality, count);
  // Cells stand in a row by quality: on a pad quality 0 is at x 30, 1 at 153 and 3 at 399.
  cell->setPosition(pad ? CGPoint{30.0f + 123.0f * static_cast<float>(quality), 141}
                        : CGPoint{15.0f + 61.0f * static_cast<float>(quality), 70});
  cell->setDelegate(this);
  addChild(cell, 0, tag);
  return cell;
}

void FishBait::build() {
  // Entering the scene again must not add a second set of cells and buttons or send the request
  // twice.
  if (built_) return;
  built_ = true;
  const bool pad = gameui::onPad();
  const float k = pad ? 1.0f : 0.5f;
  const CGSize size{540 * k, 372 * k};
  setContentSize(size);
  if (Ref<VxSprite> frame =
          StretchingImg::stretchingImg(kFrameImage, static_cast<int>(size.width),
                                       static_cast<int>(size.height), pad ? 8 : 4, pad ? 8 : 4)) {
    frame->setAnchorPoint(CGPoint{0, 0});
    addChild(frame, -1);
  }
  // Centred in the window, wherever the fishing layer lies.
  const CGSize win = gameui::windowSize();
  const CGPoint corner{(win.width - size.width) / 2, (win.height - size.height) / 2};
  // The corner is worked out in window points, then converted, as positions count from the parent.
  // On a pad with a 1024 by 768 window it is (242, 198).
  setPosition(parent() ? parent()->convertToNodeSpace(corner) : corner);

  // The caption plate the windows wear, its middle on the top edge.
  if (Ref<VxSprite> title = VxSprite::spriteWithFile(kTitleImage)) {
    title->setPosition(CGPoint{size.width / 2, size.height});
    addChild(title, 1, kTitleTag);
  }
  if (Ref<VxLabelTTF> freeLine = fishBaitLabel(gameui::localizedText("fish_free"), pad ? 16 : 9)) {
    freeLine->setPosition(CGPoint{418 * k, 98 * k});
    addChild(freeLine, 0, kFreeLineTag);
  }

  items_.clear();
  quality_ = 0;
  // A placeholder with count 0 until the server answers. It stays out of items_, which is how
  // didFishEnter can tell that the real free cell is still to come.
  addCell(0, 0, kFreeCellTag);
  GameConnection::request("fishEnter", platform::Dict{}, this, VX_SEL(FishBait::didFishEnter));
  GameConfigure& store = GameConfigure::shared();
  for (std::int32_t quality = 1; quality <= 3; ++quality) {
    // These cells share tag 0 and are found through items_ by their quality, not by tag.
    if (Ref<FishBaitItem> cell = addCell(quality, store.getPlayerItemCountByIid(baitItemId(quality)), 0)) {
      cell->updateShow();
      items_.push_back(cell);
    }
  }

  if (Ref<VxSprite> line = VxSprite::spriteWithFile(kLineImage)) {
    const float width = line->contentSize().width;
    if (width > 0) line->setScaleX(size.width / width);
    line->setPosition(CGPoint{size.width / 2, 78 * k});
    addChild(line);
  }
  okButton_ = VxSimpleButton::spriteWithFile(kOkImage, kOkPressedImage, this, VX_SEL(FishBait::selectOK),
                                             kButtonPriority);
  cancelButton_ = VxSimpleButton::spriteWithFile(kCancelImage, kCancelPressedImage, this,
                                                 VX_SEL(FishBait::selectNO), kButtonPriority);
  const float gap = pad ? 10 : 5;
  const float buttonY = pad ? 11 : 5;
  if (okButton_) {
    okButton_->setAnchorPoint(CGPoint{0.5f, 0});
    if (!pad) okButton_->setScale(1.2f);
    // Half the scaled width plus the gap puts the inner edge beside the centre line. On a pad a
    // button 100 wide goes to 270 - 50 - 10 = 210, and the cancel button mirrors it.
    okButton_->setPosition(
        CGPoint{size.width / 2 - okButton_->contentSize().width * okButton_->scaleX() / 2 - gap, buttonY});
    addChild(okButton_);
  }
  if (cancelButton_) {
    cancelButton_->setAnchorPoint(CGPoint{0.5f, 0});
    if (!pad) cancelButton_->setScale(1.2f);
    cancelButton_->setPosition(CGPoint{
        size.width / 2 + cancelButton_->contentSize().width * cancelButton_->scaleX() / 2 + gap, buttonY});
    addChild(cancelButton_);
  }

  // When batches are not on offer a tick left from earlier is cleared, since isBatchFish reads the
  // stored setting and the player would have no box here to untick.
  if (playerOffersBatch()) {
    makeSelectBatchFish();
  } else if (isBatchFish()) {
    store.recordPlayerSetting(kBatchRecordKey, platform::Value(false));
  }
}

// The quality is kept even if no cell in items_ has it, as with the free bait before the reply;
// didFishEnter then marks the new cell from it.
void FishBait::selectBait(std::int32_t quality) {
  quality_ = quality;
  for (const Ref<FishBaitItem>& cell : items_) cell->setIsSelected(cell->quality() == quality);
}

FishBaitItem* FishBait::itemOfQuality(std::int32_t quality) const {
  for (const Ref<FishBaitItem>& cell : items_) {
    if (cell->quality() == quality) return cell.get();
  }
  return nullptr;
}

void FishBait::didFishEnter(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const platform::Value& d = platform::get(reply, "d");
  if (!d.is_object()) return;
  // A negative number counts as none. The count is stored before the next check, so a further
  // reply still updates what selectOK uses.
  whiteNum_ = std::max(0, platform::intValue(platform::get(d, "n")));
  // With the free cell already in items_ the rest is skipped, so no second cell is added.
  if (itemOfQuality(0)) return;
  removeChildByTag(kFreeCellTag, true);
  if (Ref<FishBaitItem> cell = addCell(0, whiteNum_, kFreeCellTag)) {
    cell->setIsSelected(quality_ == 0);
    cell->updateShow();
    items_.push_back(cell);
  }
  const bool pad = gameui::onPad();
  removeChildByTag(kFreeLineTag, true);
  if (Ref<VxLabelTTF> freeLine =
          fishBaitLabel(gameui::formatText(
                            "%@:%d", {gameui::localizedText("fish_free"), static_cast<long long>(whiteNum_)}),
                        pad ? 16 : 8)) {
    freeLine->setPosition(pad ? CGPoint{418, 98} : CGPoint{209, 49});
    addChild(freeLine, 0, kFreeLineTag);
  }
}

void FishBait::makeSelectBatchFish() {
  if (selectBatchFish_) selectBatchFish_->removeFromParentAndCleanup(true);
  if (batchFishTips_) batchFishTips_->removeFromParentAndCleanup(true);
  const bool pad = gameui::onPad();
  const float k = pad ? 1.0f : 0.5f;
  // Rich text measures its font and rows in pixels.
  const float pixels = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  // Sizes go in multiplied by the scale factor: at factor 2 a pad's 22 point font is passed as 44.
  Ref<gameui::StringSprite> text = gameui::StringSprite::create(
      gameui::localizedText("fish_batch"), std::string("Verdana-Bold"), std::string("FFF1CF"),
      CGSize{350 * k * pixels, 100 * k * pixels}, static_cast<int>(22 * k * pixels),
      static_cast<int>(30 * k * pixels), true);
  const CGSize textSize = text ? text->contentSize() : CGSize{0, 0};
  // The 25 on the left makes room for the box, and the height is at least 28: on a pad a text of
  // 120 by 20 gives 145 by 28, with the text 4 up from the bottom.
  const CGSize area{textSize.width + 25 * k, std::max(textSize.height, 28 * k)};
  const CGPoint at{200 * k, 96 * k};

  // The button has no picture and just takes the touch; batchFishTips_ draws the text, box and
  // tick over the same area. Their size and position have to stay equal, or taps miss what is
  // shown.
  selectBatchFish_ = VxSimpleButton::node();
  if (!selectBatchFish_) return;
  selectBatchFish_->setContentSize(area);
  selectBatchFish_->setAnchorPoint(CGPoint{0, 0.5f});
  selectBatchFish_->setPosition(at);
  selectBatchFish_->setTouchScale(1.0f);
  selectBatchFish_->setPriority(kButtonPriority);
  selectBatchFish_->setTarget(this);
  selectBatchFish_->setCall(VX_SEL(FishBait::updateBatchFishStatus));
  addChild(selectBatchFish_);

  batchFishTips_ = VxSprite::node();
  batchFishTips_->setContentSize(area);
  batchFishTips_->setAnchorPoint(CGPoint{0, 0.5f});
  batchFishTips_->setPosition(at);
  if (text) {
    text->setAnchorPoint(CGPoint{0, 0});
    text->setPosition(CGPoint{25 * k, (area.height - textSize.height) / 2});
    batchFishTips_->addChild(text);
  }
  if (Ref<VxSprite> box = VxSprite::spriteWithFile(kBoxImage)) {
    box->setPosition(CGPoint{6 * k, area.height / 2});
    batchFishTips_->addChild(box);
  }
  if (Ref<VxSprite> tick = VxSprite::spriteWithFile(kTickImage)) {
    tick->setPosition(CGPoint{6 * k, area.height / 2});
    tick->setVisible(isBatchFish());
    batchFishTips_->addChild(tick, 1, kTickTag);
  }
  addChild(batchFishTips_);
}

void FishBait::updateBatchFishStatus(platform::Object* /*sender*/) {
  if (!batchFishTips_) return;
  VxNode* tick = batchFishTips_->getChildByTag(kTickTag);
  // The visible tick is the state to flip; if its picture failed to load, the stored setting is
  // flipped instead.
  const bool ticked = tick ? !tick->visible() : !isBatchFish();
  if (tick) tick->setVisible(ticked);
  GameConfigure::shared().recordPlayerSetting(kBatchRecordKey, platform::Value(ticked));
  // Refreshed after the setting is recorded, so a cell that reads it sees the new choice.
  for (const Ref<FishBaitItem>& cell : items_) cell->updateShow();
}

void FishBait::selectOK(platform::Object* /*sender*/) {
  // The receiver's code may close the panel, so it is held until this method ends.
  Ref<FishBait> keep(this);
  // Item counts are read again at this moment rather than taken from the cells. The free count
  // comes from the server's reply, so confirming the free bait before it arrives finds none.
  const std::int32_t available =
      quality_ == 0 ? whiteNum_ : GameConfigure::shared().getPlayerItemCountByIid(baitItemId(quality_));
  if (available < 1) {
    gameui::ShowItem::showItemAct(gameui::localizedText("fish_minus"));
  } else if (Ref<platform::Object> receiver = target_.lock(); receiver && selectCall_) {
    // With 7 items of quality 2, the tick set and a limit of 5, the receiver gets that item's id
    // as baitType and 5 as upCount. Nothing is deducted here.
    const platform::Value choice(
        platform::Dict{{"baitType", baitType(quality_)}, {"upCount", upCount(available, batchMaxCount_)}});
    selectCall_(receiver.get(), choice);
  }
  // The panel closes on each path, also after the notice that no bait is left or when the receiver
  // has gone.
  stopAll();
}

// Leaves without a word to the receiver, so a caller that waits for a choice gets none.
void FishBait::selectNO(platform::Object* /*sender*/) { stopAll(); }
