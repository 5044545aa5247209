#include "quest/TaskDetailMenuItem.h"

#include "engine/core/VxDirector.h"
#include "quest/Task.h"
#include "quest/TaskMenuItem.h"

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
  if (!lock_) lock_ = VxSprite::node();
  const CGSize size = contentSize();
  lock_->setPosition(CGPoint{size.width - 20, size.height - 20});
  addChild(lock_, kLockZ);
}

VxLabelFX* TaskDetailMenuItem::label() {
  if (pendingName_) {
    label_->setString(*pendingName_);
    pendingName_.reset();
  }
  return label_.get();
}

void TaskDetailMenuItem::visit() {
  if (pendingName_ && visible()) {
    const CGSize size = contentSize();
    const CGPoint low = convertToWorldSpace(CGPoint{0, 0});
    const CGPoint high = convertToWorldSpace(CGPoint{size.width, size.height});
    const CGSize screen = VxDirector::sharedDirector()->winSize();
    if (high.x >= 0 && high.y >= 0 && low.x <= screen.width && low.y <= screen.height) label();
  }
  VxNode::visit();
}
