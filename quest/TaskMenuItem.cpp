/*
 * Builds one tab from stacked sprites and a name label, then restyles it by showing, hiding and
 * recolouring them. The normal face gives the tab its size, and the other parts are placed from
 * it. Selection and locking write the same visibilities and colours, so a locked tab ignores
 * selection. Both use the parts directly, so init must have succeeded first.
 */
#include "quest/TaskMenuItem.h"

#include "ui/uiDevice.h"

Ref<VxSprite> addTaskItemFace(VxNode* item, const char* file) {
  Ref<VxSprite> face = VxSprite::spriteWithFile(file);
  if (!face) face = VxSprite::node();
  item->addChild(face);
  return face;
}

bool TaskMenuItem::init() {
  if (!VxListItem::init()) return false;
  const bool pad = gameui::onPad();
  itemBg_ = addTaskItemFace(this, kNormalImage);
  const CGSize size = itemBg_->contentSize();
  setContentSize(size);
  const CGPoint centre{size.width / 2, size.height / 2};
  itemBg_->setPosition(centre);
  currentItemBg_ = addTaskItemFace(this, kSelectedImage);
  currentItemBg_->setPosition(centre);
  currentItemBg_->setVisible(false);
  currentIcon_ = VxSprite::spriteWithFile(kMarkerImage);
  if (!currentIcon_) currentIcon_ = VxSprite::node();
  // The marker's centre lies past the tab's right edge: a tab 100 wide puts it at 109 on a pad and
  // 104.5 on a phone.
  currentIcon_->setPosition(CGPoint{size.width + (pad ? 9.0f : 4.5f), size.height / 2});
  currentIcon_->setVisible(false);
  addChild(currentIcon_);
  label_ = VxLabelTTF::labelWithString("", "Helvetica-Bold", pad ? 24 : 12);
  if (!label_) return false;
  label_->setColor(kNameColour);
  label_->setPosition(centre);
  addChild(label_, kLabelZ);
  isMenuSelect_ = false;
  return true;
}

void TaskMenuItem::setLabel(const std::string& text) {
  if (label_) label_->setString(text);
}

void TaskMenuItem::setIsLock(bool locked) {
  isLock_ = locked;
  // Only locking changes the look; an unlocked tab keeps its faces.
  if (!locked || lockFace_) return;
  itemBg_->setVisible(false);
  currentIcon_->setVisible(false);
  currentItemBg_->setVisible(false);
  label_->setColor(kLockedNameColour);
  lockFace_ = VxSprite::spriteWithFile(kLockImage);
  if (!lockFace_) lockFace_ = VxSprite::node();
  lockFace_->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  addChild(lockFace_);
}

void TaskMenuItem::setMenuSelected(bool selected) {
  // Without the lock test, a selection would bring the hidden faces back under the lock.
  if (selected == isMenuSelect_ || isLock_) return;
  isMenuSelect_ = selected;
  itemBg_->setVisible(!selected);
  currentItemBg_->setVisible(selected);
  currentIcon_->setVisible(selected);
  label_->setColor(selected ? kSelectedNameColour : kNameColour);
}
