/*
 * Builds a quest row from two stacked face sprites and a name label, and puts off drawing the name
 * until it is needed. init() has to succeed first, since the other methods use the sprites and the
 * label it makes. setTask() parks the name in pendingName_; label(), reached from visit() or
 * called directly, moves it into the label and has clearLock() fit it beside the lock.
 */
#include "quest/TaskDetailMenuItem.h"

#include "engine/core/VxDirector.h"
#include "quest/Task.h"
#include "quest/TaskMenuItem.h"
#include "ui/uiDevice.h"

TaskDetailMenuItem::TaskDetailMenuItem() = default;
TaskDetailMenuItem::~TaskDetailMenuItem() = default;

bool TaskDetailMenuItem::init() {
  if (!VxNode::init()) return false;
  itemBg_ = addTaskItemFace(this, kNormalImage);
  const CGSize size = itemBg_->contentSize();
  setContentSize(size);
  const CGPoint centre{size.width / 2, size.height / 2};
  itemBg_->setPosition(centre);
  currentItemBg_ = addTaskItemFace(this, kSelectedImage);
  currentItemBg_->setPosition(centre);
  currentItemBg_->setVisible(false);
  label_ = VxLabelFX::labelWithString("", CGSize{0, 0}, 1, "Helvetica-Bold", 24, CGSize{0, 0}, 10,
                                      _vxColor4B{255, 0, 0, 128}, _vxColor4B{46, 16, 9, 255});
  if (!label_) return false;
  label_->setPosition(centre);
  addChild(label_, 1, kLabelTag);
  isMenuSelect_ = false;
  return true;
}

void TaskDetailMenuItem::setMenuSelected(bool selected) {
  if (selected == isMenuSelect_) return;
  isMenuSelect_ = selected;
  itemBg_->setVisible(!selected);
  currentItemBg_->setVisible(selected);
}

void TaskDetailMenuItem::setTask(Task* task) {
  if (!task) return;
  task_ = Ref<Task>(task);
  pendingName_ = platform::stringValue(platform::get(task->taskInfo(), "name"));
  if (task->isUnlock()) return;
  currentItemBg_->setVisible(false);
  if (lock_) return;
  lock_ = VxSprite::spriteWithFile(kLockImage);
  // An empty sprite stands in when the image does not load, so lock_ is set and the lines below
  // can place it.
  if (!lock_) lock_ = VxSprite::node();
  const CGSize size = contentSize();
  // 20 points in from the upper right corner on the pad, the phone's measure
  // of them on the phone's half-size face.
  const float inset = gameui::onPad() ? 20.0f : 10.0f;
  lock_->setPosition(CGPoint{size.width - inset, size.height - inset});
  addChild(lock_, kLockZ);
  // With a name pending, label() does this layout once the text, and so its width, is known.
  if (!pendingName_) clearLock();
}

// Starts again from full size and centre, as an earlier call may have moved or shrunk the label.
// Example: on a face 200 wide with the lock's left edge at 165, a name 150 wide overlaps by 100 +
// 75 - 165 = 10, so its centre moves to 90 and it ends at 165. A name 220 wide is scaled by 165 /
// 220 = 0.75 and centred at 82.5.
void TaskDetailMenuItem::clearLock() {
  const CGSize size = contentSize();
  label_->setScale(1);
  label_->setPosition(CGPoint{size.width / 2, size.height / 2});
  if (!lock_) return;
  const float lockLeft = lock_->position().x - lock_->contentSize().width / 2;
  const float width = label_->contentSize().width;
  const float overlap = size.width / 2 + width / 2 - lockLeft;
  if (overlap <= 0) return;
  if (width <= lockLeft) {
    label_->setPosition(CGPoint{size.width / 2 - overlap, size.height / 2});
    return;
  }
  if (width <= 0 || lockLeft <= 0) return;
  label_->setScale(lockLeft / width);
  label_->setPosition(CGPoint{lockLeft / 2, size.height / 2});
}

VxLabelFX* TaskDetailMenuItem::label() {
  if (pendingName_) {
    label_->setString(*pendingName_);
    pendingName_.reset();
    clearLock();
  }
  return label_.get();
}

void TaskDetailMenuItem::visit() {
  if (pendingName_ && visible()) {
    const CGSize size = contentSize();
    const CGPoint low = convertToWorldSpace(CGPoint{0, 0});
    const CGPoint high = convertToWorldSpace(CGPoint{size.width, size.height});
    const CGSize screen = VxDirector::sharedDirector()->winSize();
    // Called for its effect; a row that just touches the screen's edge counts as on it.
    if (high.x >= 0 && high.y >= 0 && low.x <= screen.width && low.y <= screen.height) label();
  }
  VxNode::visit();
}
