/*
 * Builds the picture of one bag slot and keeps the slot's record apart from the node that draws
 * it. A slot first receives only its record and a pending entry; drawing the slot or asking for
 * its icon turns that entry into an Item, which layers quality frame, picture and digits by z and
 * finds them again by tag. A picture given as a path goes through a download that calls back into
 * the same display method. Drags move the Item inside the slot and leave the slot in place. Batch
 * selection is shared with PlayerDataHelper, so the marks and that selection change together in
 * setIsSelect().
 */
#include "items/ItemTray.h"
#include "items/itemIconLook.h"

#include <fmt/format.h>

#include "app/GameLoaderHelper.h"
#include "app/GameResourceLoader.h"
#include "data/PlayerDataHelper.h"
#include "engine/core/VxTouch.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnection.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/FateIconViewerContent.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/JewlIconViewerContent.h"
#include "ui/NodeCentring.h"
#include "ui/uiDevice.h"

namespace {

// Item stacks of this static item type are received, never sold.
constexpr std::int32_t kItemTrayUnsellableItemType = 7;

CGPoint itemTrayCentreOf(const VxNode& node) {
  const CGSize size = node.contentSize();
  return CGPoint{size.width / 2, size.height / 2};
}

// A missing child is normal here: an icon without a level or with a count below 2 has no such
// number node, and the call then does nothing.
void itemTraySetVisibleByTag(VxNode& node, int tag, bool visible) {
  if (VxNode* child = node.getChildByTag(tag)) child->setVisible(visible);
}

}  // namespace

// Digits are laid from the last to the first, moving left from the right edge. On the phone 305
// puts 5 at x 0, 0 at -7.5 and 3 at -15 inside the inner node, which is then moved to x 22.5, the
// full width, so that the number fills 0 to 22.5.
Ref<VxSprite> digitStripNumber(const std::string& path, std::int64_t value) {
  const bool pad = gameui::onPad();
  const float w = pad ? 15.0f : 7.5f;
  const float h = pad ? 20.0f : 10.0f;
  Ref<VxSprite> outer = VxSprite::node();
  Ref<VxSprite> inner = VxSprite::node();
  std::int64_t n = value < 0 ? 0 : value;
  float x = 0;
  int digits = 0;
  // The test for the end comes after a digit is placed, so 0 still yields one digit. Width is
  // counted even for a digit whose picture fails to load.
  while (true) {
    const auto d = static_cast<float>(n % 10);
    if (Ref<VxSprite> digit = VxSprite::spriteWithFile(path, CGRect{{w * d, 0}, {w, h}})) {
      digit->setAnchorPoint(CGPoint{1, 0.5f});
      digit->setPosition(CGPoint{x, 0});
      inner->addChild(digit, 0);
    }
    ++digits;
    if (n < 10) break;
    n /= 10;
    x -= w;
  }
  outer->setContentSize(CGSize{w * static_cast<float>(digits), h});
  inner->setPosition(CGPoint{w * static_cast<float>(digits), h / 2});
  outer->addChild(inner, 1);
  return outer;
}

// ---------------------------------------------------------------- Item

Ref<Item> Item::create(const std::string& path, std::int32_t quality, std::int32_t count, std::int32_t level) {
  if (path.empty()) return nullptr;
  Ref<Item> item = node();
  if (!item) return nullptr;
  item->setLevel(level);
  item->setCount(count);
  item->setQuality(quality);
  item->showItem(path);
  return item;
}

// One call serves both kinds of object: a stack passes level 0 and other objects pass count 0, and
// the setters draw no number for those values. Unlike create(), it returns an icon even when there
// is no picture.
Ref<Item> Item::createByIcon(const Ref<VxNode>& icon, std::int32_t quality, std::int32_t count,
                             std::int32_t level) {
  Ref<Item> item = node();
  if (!item) return nullptr;
  item->setLevel(level);
  item->setCount(count);
  item->setQuality(quality);
  item->showIcon(icon);
  return item;
}

// Slightly smaller than the slot: 43 centred in 46 leaves 1.5 points on each side, 3 on the pad.
bool Item::init() {
  if (!VxSprite::init()) return false;
  const float side = gameui::onPad() ? 86.0f : 43.0f;
  setContentSize(CGSize{side, side});
  return true;
}

// The helper was given this node as its callback target, so it is released before the node leaves
// the scene. With the path cleared, showItem() does nothing until a new path is set.
void Item::onExit() {
  freeHelper();
  targetPath_.clear();
  VxSprite::onExit();
}

void Item::freeHelper() {
  if (!helper_) return;
  helper_->free();
  helper_ = nullptr;
}

// picture_ is a plain pointer that owns nothing; the node lives on as a child of this icon.
void Item::showIcon(const Ref<VxNode>& icon) {
  if (!icon) return;
  picture_ = icon.get();
  gameui::addChildToCenter(*this, icon, kPictureZ);
}

void Item::showItem(const std::string& path) {
  targetPath_ = path;
  showItem();
}

// Runs both as the first request and as the callback of the download it starts; a set helper_
// tells that a download was begun earlier. On the callback the helper is dropped, the file is now
// found on the device and the sprite is added.
void Item::showItem() {
  if (helper_) {
    const bool failed = helper_->isError();
    freeHelper();
    // Going on after an error would find the file still absent and request the same download
    // again.
    if (failed) return;
  }
  if (targetPath_.empty()) return;
  if (VxFileUtils::hasFilePathByTarget(targetPath_)) {
    if (Ref<VxSprite> sprite = VxSprite::spriteWithFile(targetPath_)) showIcon(sprite);
    return;
  }
  helper_ = GameLoaderHelper::create(targetPath_, this, VX_SEL_OF(Item, showItem));
  if (helper_) GameResourceLoader::shared()->downloadHelper(helper_);
}

void Item::setCount(std::int32_t count) {
  count_ = count;
  // Removed before the early return, so that a stack falling from 5 to 1 loses its old number.
  removeChildByTag(kCountTag, true);
  if (count < 2) return;
  Ref<VxSprite> number = digitStripNumber(kCountStrip, count);
  // Centred across, its foot on the quality frame's rim along the bottom
  // edge: centred on the edge itself, the digits' lower half crossed the
  // frame's border.
  const float rim = itemicon::frameRim(contentSize().height);
  number->setPosition(CGPoint{contentSize().width / 2, rim + number->contentSize().height / 2});
  addChild(number, kNumberZ, kCountTag);
}

void Item::setLevel(std::int32_t level) {
  level_ = level;
  itemicon::showLevelNumber(*this, level, kNumberZ);
}

void Item::setQuality(std::int32_t quality) {
  quality_ = quality;
  itemicon::showQualityFrames(*this, quality, kFrameZ);
}

// The picture carries none of these tags, which is why it stays visible while the rest is hidden
// during a drag. The selected frame is forced off in both cases, so showing the others again
// cannot reveal it.
void Item::showOther(bool visible) {
  itemTraySetVisibleByTag(*this, kFrameTag, visible);
  itemTraySetVisibleByTag(*this, kLevelGlyphTag, visible);
  itemTraySetVisibleByTag(*this, kLevelNumberTag, visible);
  itemTraySetVisibleByTag(*this, kCountTag, visible);
  itemTraySetVisibleByTag(*this, kSelectFrameTag, false);
}

// ---------------------------------------------------------------- ItemTray

bool ItemTray::init() {
  if (!VxSprite::init()) return false;
  const float side = gameui::onPad() ? 92.0f : 46.0f;
  setContentSize(CGSize{side, side});
  return true;
}

void ItemTray::onEnter() {
  VxSprite::onEnter();
  if (hasEmptyFrame_) return;
  // Set before the load, so re-entering the scene neither stacks a second frame nor retries a
  // picture that failed.
  hasEmptyFrame_ = true;
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(kEmptyFrameImage)) {
    gameui::addChildToCenter(*this, frame, kEmptyFrameZ);
  }
}

void ItemTray::setModel(std::int32_t model) {
  model_ = model;
  // Old marks go first: repeated calls do not pile them up, and turning the mode off leaves none.
  removeChildByTag(kUnselectedMarkTag, true);
  removeChildByTag(kSelectedMarkTag, true);
  if (type_ == kItem) {
    PlayerDataHelper* helper = PlayerDataHelper::shared();
    if (helper && helper->getItemType(number_) == kItemTrayUnsellableItemType) {
      model_ = 0;
      return;
    }
  }
  if (model_ == 1) {
    // In the slot's top-right corner: the level number hangs from the icon's
    // top-left corner, and a mark centred on the top edge would cover its
    // digits.
    const CGSize size = contentSize();
    const CGPoint corner{size.width, size.height};
    if (Ref<VxSprite> mark = VxSprite::spriteWithFile(kUnselectedMarkImage)) {
      mark->setAnchorPoint(CGPoint{1, 1});
      mark->setPosition(corner);
      addChild(mark, kUnselectedMarkZ, kUnselectedMarkTag);
    }
    if (Ref<VxSprite> mark = VxSprite::spriteWithFile(kSelectedMarkImage)) {
      mark->setAnchorPoint(CGPoint{1, 1});
      mark->setPosition(corner);
      addChild(mark, kSelectedMarkZ, kSelectedMarkTag);
    }
  }
  // Both marks were added visible; this hides the selected one and takes the record out of the
  // batch selection. With model 0 it only clears the flag.
  setIsSelect(false);
}

// The flag is stored in any mode, but marks and batch selection change only while the model is 1.
// Model and record must therefore be set before selecting.
void ItemTray::setIsSelect(bool select) {
  isSelect_ = select;
  if (model_ != 1) return;
  itemTraySetVisibleByTag(*this, kUnselectedMarkTag, !select);
  itemTraySetVisibleByTag(*this, kSelectedMarkTag, select);
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  if (select) {
    helper->addBatchItem(number_, type_);
  } else {
    helper->deleteBatchItem(number_, type_);
  }
}

void ItemTray::removeItem() {
  number_ = 0;
  type_ = 0;
  pendingEntry_ = nullptr;
  removeChildByTag(kIconTag, true);
}

void ItemTray::deleteItem() {
  number_ = 0;
  type_ = 0;
}

// Clears record, pending entry and old icon before anything else, so a rejected type cannot leave
// the previous object on show. A rejected type other than 0 still makes isNone() false, because
// that needs both number and type to be 0.
void ItemTray::addItem(const platform::Value& entry, std::int32_t type) {
  deleteItem();
  pendingEntry_ = nullptr;
  removeChildByTag(kIconTag, true);
  type_ = type;
  if (type < 1 || type > 6) return;
  number_ = static_cast<std::int32_t>(platform::intValue(platform::get(entry, "id")));
  // Null means that nothing is pending, so a null entry is replaced by an empty dictionary and
  // still gets an icon, with its fields read from that dictionary.
  pendingEntry_ = entry.is_null() ? platform::Value(platform::Dict()) : entry;
}

void ItemTray::makePendingIcon() {
  if (pendingEntry_.is_null()) return;
  // The entry is taken out and the member reset to null before the icon is built. A moved-from
  // value need not be null, and without the reset the next draw could make a second icon.
  const platform::Value entry = std::move(pendingEntry_);
  pendingEntry_ = nullptr;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  const auto field = [&entry](std::string_view key) {
    return static_cast<std::int32_t>(platform::intValue(platform::get(entry, key)));
  };
  std::int32_t quality = 0;
  std::int32_t count = 0;
  std::int32_t level = 0;
  Ref<VxNode> picture;
  // Branches on type_ as it stands now, not as it was in addItem(). Each branch reads its own id
  // key; without a helper the quality stays 0.
  switch (type_) {
    case kEquipment: {
      const std::int32_t eid = field("eid");
      level = field("level");
      quality = helper ? helper->getEquipmentQuality(eid) : 0;
      picture = gameui::EquipmentIconViewerContent::create(eid);
      break;
    }
    case kFate: {
      const std::int32_t fid = field("fid");
      level = field("level");
      quality = helper ? helper->getFateQuality(fid) : 0;
      picture = gameui::FateIconViewerContent::create(fid, quality);
      break;
    }
    case kJewel: {
      const std::int32_t gid = field("gid");
      level = field("level");
      quality = helper ? helper->getJewelQuality(gid) : 0;
      picture = gameui::JewlIconViewerContent::create(gid);
      break;
    }
    default: {  // 3, 4, 5: item stacks
      const std::int32_t iid = field("iid");
      count = field("count");
      quality = helper ? helper->getItemQuality(iid) : 0;
      picture = gameui::ItemIconViewerContent::create(iid);
      break;
    }
  }
  Ref<Item> made = Item::createByIcon(picture, quality, count, level);
  if (made) gameui::addChildToCenter(*this, made, kIconZ, kIconTag);
}

Item* ItemTray::icon() {
  makePendingIcon();
  return dynamic_cast<Item*>(getChildByTag(kIconTag));
}

// The visibility test comes first, so a slot that is itself hidden keeps its entry pending and
// builds no icon.
void ItemTray::visit() {
  if (!visible()) return;
  makePendingIcon();
  VxSprite::visit();
}

void ItemTray::doStartMove() {
  if (Item* item = icon()) item->showOther(false);
}

void ItemTray::doEndMove() {
  if (Item* item = icon()) {
    item->setPosition(itemTrayCentreOf(*this));
    item->showOther(true);
  }
}

// The converted point has the anchor as its origin, so the rectangle is shifted by it: a 46 point
// slot anchored at its centre accepts -23 to 23 on both axes.
bool ItemTray::isTouchInSite(VxTouch* touch) {
  if (!touch) return false;
  const CGPoint p = convertTouchToNodeSpaceAR(touch);
  const CGSize size = contentSize();
  const CGPoint anchor = anchorPointInPoints();
  const float left = -anchor.x;
  const float bottom = -anchor.y;
  return p.x >= left && p.x <= left + size.width && p.y >= bottom && p.y <= bottom + size.height;
}

bool ItemTray::touchBegan(VxTouch* touch) {
  if (touch) touchSwipe_ = touch->locationInGL();
  return false;
}

// Needs touchBegan() first, which stores the start point. The offset from there is added to the
// slot's centre: in a 46 point slot, a drag from (100, 200) to (110, 190) puts the icon at (33,
// 13).
void ItemTray::touchMoved(VxTouch* touch) {
  Item* item = icon();
  if (!touch || !item) return;
  const CGPoint p = touch->locationInGL();
  const CGSize size = contentSize();
  item->setPosition(CGPoint{p.x - touchSwipe_.x + size.width / 2, p.y - touchSwipe_.y + size.height / 2});
}

// Posts whatever the record holds; an empty slot sends id 0 and type 0.
void ItemTray::doRequestShowInfo() {
  GameConnection::post(kConnPost_request_showInfo,
                       platform::Value(platform::Dict{{"id", number_}, {"type", type_}}));
}
