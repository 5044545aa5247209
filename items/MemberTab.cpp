/*
 * Builds a tab from two stacked backgrounds and shows one of them at a time. The children are
 * found by tag on each call, so a background that failed to load is skipped.
 */
#include "items/MemberTab.h"

#include "engine/nodes/VxSprite.h"
#include "items/jewelWindowLayout.h"
#include "ui/NodeCentring.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/uiDevice.h"

bool MemberTab::init() {
  if (!Widget::init()) return false;
  Ref<VxSprite> normal = VxSprite::spriteWithFile(jewelwindow::devicePicture(kNormalImage));
  Ref<VxSprite> selected = VxSprite::spriteWithFile(jewelwindow::devicePicture(kSelectedImage));
  // Without its picture the tab keeps the size the picture has.
  const CGSize fallback = gameui::onPad() ? CGSize{100, 72} : CGSize{50, 36};
  setContentSize(normal ? normal->contentSize() : fallback);
  gameui::addChildToCenter(*this, normal, 1, kNormalTag);
  gameui::addChildToCenter(*this, selected, 0, kSelectedTag);
  // This must follow the two additions, because it finds the backgrounds by tag to set which one
  // is visible.
  setSelected(false);
  setTouchEvent(true);
  return true;
}

void MemberTab::setRid(std::int32_t rid) {
  rid_ = rid;
  // Each head is a child of its background, so it is shown and hidden with it and setSelected need
  // not know about heads.
  for (int tag : {kNormalTag, kSelectedTag}) {
    if (VxNode* background = getChildByTag(tag)) {
      gameui::addChildToCenter(*background, gameui::RoleIconViewerContent::create(rid, kHeadType));
    }
  }
}

void MemberTab::setSelected(bool selected) {
  selected_ = selected;
  if (VxNode* normal = getChildByTag(kNormalTag)) normal->setVisible(!selected);
  if (VxNode* focused = getChildByTag(kSelectedTag)) focused->setVisible(selected);
}
