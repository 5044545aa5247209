/*
 * Builds one cell from a stack's dictionary: the quality picture gives the cell its size, the icon
 * is centred on that size and the count label lies over both. setDict is the way in and hands
 * anything but a dictionary to setNull. Parts are found again by tag, so the same cell can be
 * refilled or emptied any number of times.
 */
#include "minigames/FishItem.h"

#include <cstdio>
#include <string>

#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/uiDevice.h"

namespace {

// Differs from the frame's tag, so setDict can drop the empty slot picture by itself.
constexpr int kFishItemNullTag = 2000;

}  // namespace

Ref<FishItem> FishItem::initWithDict(const platform::Value& dict) {
  Ref<FishItem> cell = node();
  if (cell) cell->setDict(dict);
  return cell;
}

void FishItem::setDict(const platform::Value& dict) {
  if (!dict.is_object()) {
    setNull();
    return;
  }
  removeChildByTag(kFishItemNullTag, true);
  setTag(platform::intValue(platform::get(dict, "id")));
  setCount(platform::intValue(platform::get(dict, "count")));
  iid_ = platform::intValue(platform::get(dict, "iid"));

  const Ref<GameDB> db = GameDB::shared();
  const platform::Value row = db ? db->getItemInfo(iid_) : platform::Value();
  char file[64];
  std::snprintf(file, sizeof file, kFrameFormat, platform::intValue(platform::get(row, "quality")));
  removeChildByTag(kFrameTag, true);
  Ref<VxSprite> frame = VxSprite::spriteWithFile(file);
  if (!frame) frame = VxSprite::spriteWithFile(kFrameFallback);
  if (frame) {
    frame->setAnchorPoint(CGPoint{0, 0});
    addChild(frame, 0, kFrameTag);
    // The frame comes before the icon because the icon's centre is half of the size set here.
    setContentSize(frame->contentSize());
  }

  removeChildByTag(kIconTag, true);
  Ref<VxNode> icon;
  if (iid_ >= 1) icon = gameui::ItemIconViewerContent::create(iid_);
  // A bare node stands in when there is no icon, so the tag is still taken.
  if (!icon) icon = VxNode::node();
  const CGSize size = contentSize();
  icon->setPosition(CGPoint{size.width / 2, size.height / 2});
  addChild(icon, 1, kIconTag);
}

void FishItem::setCount(std::int32_t count) {
  count_ = count;
  const std::string text = std::to_string(count);
  auto* label = dynamic_cast<VxLabelTTF*>(getChildByTag(kCountTag));
  if (label) {
    label->setString(text);
    return;
  }
  Ref<VxLabelTTF> made = VxLabelTTF::labelWithString(text, "Verdana-Bold", 22);
  if (!made) return;
  // Anchored at its right edge: a longer count grows to the left and stays inside the cell.
  made->setAnchorPoint(CGPoint{1, 0.5f});
  if (gameui::onPad()) {
    made->setPosition(CGPoint{75, 75});
  } else {
    made->setScale(0.5f);
    made->setPosition(CGPoint{37, 37});
  }
  addChild(made, 2, kCountTag);
}

void FishItem::setNull() {
  for (int tag : {kFrameTag, kIconTag, kCountTag}) removeChildByTag(tag, true);
  count_ = 0;
  iid_ = 0;
  setTag(0);
  showPicture(kNullImage, kFishItemNullTag);
}

void FishItem::showPicture(const char* file, int tag) {
  removeChildByTag(tag, true);
  Ref<VxSprite> picture = VxSprite::spriteWithFile(file);
  if (!picture) return;
  picture->setAnchorPoint(CGPoint{0, 0});
  addChild(picture, 0, tag);
  setContentSize(picture->contentSize());
}
