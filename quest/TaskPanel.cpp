/*
 * Builds the quest window's views afresh on each entry to the scene, passes tab choices to the tab
 * list and runs the reward box from its drop to its removal. The box's path is setRewardBox(true),
 * boxAction, a tap into openBox, the reply in didOpenBox, then a one-shot timer that ends in
 * setRewardBoxHide. The busy flag and the selected quest type live outside the object, so entry
 * and exit both reset them. Entry stores the open window and builds the views before it chooses a
 * tab.
 */
#include "quest/TaskPanel.h"

#include <algorithm>

#include "data/GameConfigure.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxTouchDispatcher.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakRef.h"
#include "quest/Task.h"
#include "quest/TaskDetail.h"
#include "quest/TaskDetailList.h"
#include "quest/TaskList.h"
#include "quest/TaskManager.h"
#include "quest/TaskMenuItem.h"
#include "quest/taskPanelState.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"
#include "world/GameEffects.h"
#include "world/Intro.h"

namespace {

using questwindow::selectedTaskType;
using questwindow::setSelectedTaskType;
using questwindow::setTaskPanelBusy;
using questwindow::taskPanelBusy;

// The one quest window on the scene.
platform::WeakRef<TaskPanel>& openTaskPanel() {
  // Weak, so this record never keeps a closed window alive.
  static platform::WeakRef<TaskPanel> panel;
  return panel;
}

}  // namespace

TaskPanel::TaskPanel() = default;

TaskPanel::~TaskPanel() {
  // Repeats what onExit does, for a window destroyed without leaving the scene first.
  cancelBoxTimer();
  GameConnection::freeRequest(this);
}

// A window that is stored but not running counts as none. The pointer carries no ownership: the
// strong reference taken here ends with the call.
TaskPanel* TaskPanel::current() {
  Ref<TaskPanel> panel = openTaskPanel().lock();
  return panel && panel->isRunning() ? panel.get() : nullptr;
}

// Locks are not looked at here, so the type returned may belong to a tab that cannot be chosen;
// onEnter tests it before use.
int TaskPanel::firstTaskType() {
  if (GameConfigure::shared().checkPlayerFunction(kOfferFunction)) return kOfferType;
  TaskManager* manager = TaskManager::shared();
  Task* running = manager ? manager->runingTask() : nullptr;
  return running ? running->type() : kMainType;
}

// Takes down just the views that onEnter rebuilds. The box menu, the mask and the opened-box
// picture are left alone. Null members are skipped, so the first entry passes through with nothing
// to remove.
void TaskPanel::removeViews() {
  for (VxNode* view : {static_cast<VxNode*>(taskList_.get()), static_cast<VxNode*>(detailList_.get()),
                       static_cast<VxNode*>(detail_.get()), static_cast<VxNode*>(offerPanel_.get()),
                       static_cast<VxNode*>(shineUnder_.get()), static_cast<VxNode*>(shineOver_.get())}) {
    if (view) view->removeFromParentAndCleanup(true);
  }
  taskList_ = nullptr;
  detailList_ = nullptr;
  detail_ = nullptr;
  offerPanel_ = nullptr;
  shineUnder_ = nullptr;
  shineOver_ = nullptr;
}

// The animation is handed over while the node is hidden; didOpenBox later only switches
// visibility. At 0.125 seconds a frame, eight frames take one second.
Ref<AnimationViewer> TaskPanel::makeShine(const char* folder, int z) {
  Ref<AnimationViewer> shine = AnimationViewer::node();
  if (!shine) return nullptr;
  shine->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  shine->setVisible(false);
  shine->playAnimation(gameui::AnimationPlayer::loadFileByFileFullPath(folder, "%d.png"), kShineFrameSeconds);
  addChild(shine, z);
  return shine;
}

void TaskPanel::onEnter() {
  WindowComponent::onEnter();
  // closeWindow leaves the flag set, and a set flag blocks tab changes, so it has to be clear
  // before the first tab is chosen below.
  setTaskPanelBusy(false);
  setSelectedTaskType(0);
  openTaskPanel() = platform::WeakRef<TaskPanel>(this);
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);

  removeViews();
  const bool pad = gameui::onPad();
  const float w = contentSize().width, h = contentSize().height;
  taskList_ = TaskList::node();
  detailList_ = TaskDetailList::node();
  detail_ = TaskDetail::node();
  // If one of the three views is missing, none is added and no notification is registered; the
  // members stay set until the next entry's removeViews.
  if (!taskList_ || !detailList_ || !detail_) return;
  const CGSize tabs = taskList_->contentSize();
  // On the pad the columns start 201 points apart, at 409, 208 and 7 left of the centre. Elsewhere
  // each starts 5 points after the measured width of the one before: tabs 100 wide put the quest
  // list at 49 + 100 + 5 = 154.
  taskList_->setPosition(pad ? CGPoint{w / 2 - 409, h / 2 - 268} : CGPoint{49, 16});
  addChild(taskList_, kTabListZ);
  const CGPoint tabsAt = taskList_->position();
  detailList_->setPosition(pad ? CGPoint{w / 2 - 208, h / 2 - 268} : CGPoint{tabsAt.x + tabs.width + 5, 16});
  addChild(detailList_, kDetailListZ);
  const CGPoint listAt = detailList_->position();
  detail_->setPosition(pad ? CGPoint{w / 2 - 7, h / 2 - 268}
                           : CGPoint{listAt.x + detailList_->contentSize().width + 5, 16});
  detail_->setVisible(false);
  addChild(detail_);
  detailList_->setDetail(detail_.get());
  // The board is optional, unlike the three views above: without it the window still opens, and
  // the methods that use it test for null.
  offerPanel_ = TaskOfferPanel::node();
  if (offerPanel_) {
    // Where the quest list stands, the tabs' width and the columns' gap right
    // of the tabs, on both devices: at x 229 the pad's board would lie over
    // the tabs' right edge and end short of the mask.
    offerPanel_->setPosition(pad ? CGPoint{w / 2 - 208, h / 2 - 268} : CGPoint{tabsAt.x + tabs.width + 5, 16});
    offerPanel_->setVisible(false);
    addChild(offerPanel_);
  }

  int first = firstTaskType();
  // A locked tab cannot be chosen (the running quest's kind may be closed,
  // or every main quest done): the window opens on the first tab that can,
  // so that it never shows without a tab and its list.
  if (TaskMenuItem* tab = taskList_->itemOfType(first); !tab || tab->isLock()) {
    // The list's own order decides which open tab wins. Each type it reports must have an item,
    // since the result is used directly. With all tabs locked, first keeps its value.
    for (const int type : taskList_->tabTypes()) {
      if (!taskList_->itemOfType(type)->isLock()) {
        first = type;
        break;
      }
    }
  }
  // The two shines enclose the box: 190 lies under the box menu at 200 and the opened picture at
  // 201, while 210 lies over both.
  shineOver_ = makeShine(kShineOverFolder, kShineOverZ);
  shineUnder_ = makeShine(kShineUnderFolder, kShineUnderZ);
  // Chosen once the views are in place; showOfferPanel, for one, does nothing while offerPanel_ is
  // null.
  taskList_->selectItemByTaskType(first);

  GameConnection::addPost(kConnPost_updatePackage, this, VX_SEL(TaskPanel::updatePackage));
  GameConnection::addPost(kConnPost_updatePlayerUpLevel, this, VX_SEL(TaskPanel::playerUplevel));
}

void TaskPanel::onExit() {
  GameConnection::removePostTarget(this);
  // A "bfTaskBox" still on its way goes to the applier of replies without a
  // receiver, which merges its rewards into the record.
  GameConnection::freeRequest(this);
  cancelBoxTimer();
  // Only the shines go now. The lists, the details and the board stay as children until the next
  // onEnter calls removeViews.
  for (Ref<AnimationViewer>* shine : {&shineUnder_, &shineOver_}) {
    if (*shine) (*shine)->removeFromParentAndCleanup(true);
    *shine = nullptr;
  }
  setSelectedTaskType(0);
  setTaskPanelBusy(false);
  // Another window may have stored itself meanwhile; clearing without this test would make
  // current() lose it.
  if (openTaskPanel().lock().get() == this) openTaskPanel() = {};
  WindowComponent::onExit();
}

void TaskPanel::updatePackage(const platform::Notification& /*note*/) { showWithTaskType(kOfferType); }

void TaskPanel::showWithTaskType(int type) {
  if (taskList_) taskList_->selectItemByTaskType(type);
}

void TaskPanel::playerUplevel(const platform::Notification& /*note*/) {
  // Marked before the tab is chosen, so that a showing caused by the choice already finds needLoad
  // set.
  reloadOfferPanel();
  showWithTaskType(kOfferType);
}

void TaskPanel::showOfferPanel(bool shown) {
  if (!offerPanel_) return;
  offerPanel_->setVisible(shown);
  if (shown && offerPanel_->needLoad()) offerPanel_->loadDataByServer();
}

void TaskPanel::reloadOfferPanel() {
  if (offerPanel_) offerPanel_->setNeedLoad(true);
}

void TaskPanel::boxActionDone() {
  // The window shakes as the box lands.
  GameEffects::share()->showEffects(kBoxLandEffect, nullptr, GameEffects::Call{});
}

// The item is reused from one box to the next, so a drop still under way is stopped and the item
// made visible again. In a window 600 high it falls from 560 to 300 within a second.
void TaskPanel::boxAction() {
  if (!boxMenuItem_) return;
  const float w = contentSize().width, h = contentSize().height;
  boxMenuItem_->stopAllActions();
  boxMenuItem_->setPosition(CGPoint{w / 2, h / 2 + kBoxDropHeight});
  boxMenuItem_->setVisible(true);
  boxMenuItem_->runAction(
      VxSequence::actions(VxMoveTo::actionWithDuration(kBoxDropSeconds, CGPoint{w / 2, h / 2}),
                          VxCallFunc::actionWithTarget(this, VX_SEL(TaskPanel::boxActionDone))));
}

void TaskPanel::setRewardBox() { setRewardBox(true); }

void TaskPanel::setRewardBox(bool shown) {
  // The item and its menu are only hidden, ready for the next box, while the mask is removed and
  // built anew. The opened-box picture is not handled here but in setRewardBoxHide.
  if (!shown) {
    hasBox_ = false;
    if (maskLayer_) maskLayer_->removeFromParentAndCleanup(true);
    maskLayer_ = nullptr;
    if (boxMenuItem_) {
      boxMenuItem_->stopAllActions();
      boxMenuItem_->setVisible(false);
    }
    if (shineOver_) shineOver_->setVisible(false);
    if (shineUnder_) shineUnder_->setVisible(false);
    setTouchPriority(kTouchPriority);
    return;
  }
  // Goes together with hasBox_: at this priority vxTouchBegan must let the box and the close
  // button through, and the hiding branch above resets both.
  setTouchPriority(kBoxTouchPriority);
  hasBox_ = true;
  const float w = contentSize().width, h = contentSize().height;
  // A second call while the box is up replaces the mask, as two layers would darken the window
  // twice.
  if (maskLayer_) maskLayer_->removeFromParentAndCleanup(true);
  // An alpha of 190 out of 255 makes the mask about 75 percent black.
  maskLayer_ = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 190}, 822, 491);
  if (maskLayer_) {
    maskLayer_->setPosition(CGPoint{w / 2 - 409, h / 2 - 268});
    addChild(maskLayer_, kMaskZ);
  }
  if (!boxMenuItem_) {
    Ref<VxSprite> normal = VxSprite::spriteWithFile(kBoxImage);
    Ref<VxSprite> selected = VxSprite::spriteWithFile(kBoxImage);
    // An empty sprite replaces a picture that fails to load, so the item can still be built.
    if (!normal) normal = VxSprite::node();
    if (!selected) selected = VxSprite::node();
    boxMenuItem_ = VxMenuItemImage::itemWithNormalSprite(normal, selected, this, VX_SEL(TaskPanel::openBox));
    boxMenu_ = VxMenu::node();
    if (!boxMenuItem_ || !boxMenu_) return;
    // With the menu at the origin, the positions boxAction gives the item count in the window's
    // own coordinates.
    boxMenu_->setPosition(CGPoint{0, 0});
    boxMenu_->addChild(boxMenuItem_);
    addChild(boxMenu_, kBoxMenuZ);
  }
  boxAction();
}

void TaskPanel::openBox(platform::Object* /*sender*/) {
  if (taskPanelBusy() || selectedTaskType() != kOfferType) return;
  // Set before the request goes out, so a second tap stops at the test above. didOpenBox clears it
  // whatever the reply says, and onExit clears it if the window leaves first.
  setTaskPanelBusy(true);
  GameConfigure::shared().markPlayerProperty();
  GameConnection::request("bfTaskBox", platform::Dict{}, this, VX_SEL(TaskPanel::didOpenBox));
}

void TaskPanel::cancelBoxTimer() {
  if (boxTimer_ != 0) platform::RunLoop::main().cancelTimer(boxTimer_);
  boxTimer_ = 0;
}

void TaskPanel::didOpenBox(const platform::Value& reply, const platform::Value& /*arg*/) {
  setTaskPanelBusy(false);
  const platform::Value& d = platform::get(reply, "d");
  // Success needs both s equal to 1 and a d that is not null. Otherwise the box and mask stay up
  // and, with the busy flag cleared, the box can be tapped again.
  if (platform::intValue(platform::get(reply, "s")) != 1 || d.is_null()) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  if (shineOver_) shineOver_->setVisible(true);
  if (shineUnder_) shineUnder_->setVisible(true);
  reloadOfferPanel();
  GameConfigure& store = GameConfigure::shared();
  // Taken from the reply before updatePackage applies it at the end; a missing list counts as
  // empty.
  const platform::List rewards = store.getPackageAddData(d).value_or(platform::List{});
  if (!rewards.empty()) gameui::AlertManager::shared()->showReceiveItemWithArray(rewards);
  if (boxMenuItem_) boxMenuItem_->setVisible(false);
  cancelBoxTimer();
  // One second for each reward and at least one: no rewards give 1 second, three give 3.
  const double seconds = static_cast<double>(std::max<std::size_t>(rewards.size(), 1));
  platform::WeakRef<TaskPanel> weak(this);
  boxTimer_ = platform::RunLoop::main().scheduleTimer(seconds, false, [weak] {
    if (Ref<TaskPanel> panel = weak.lock()) {
      // The timer has fired, so its id is dropped before the box comes down and cancelBoxTimer has
      // nothing stale to cancel.
      panel->boxTimer_ = 0;
      panel->setRewardBoxHide();
    }
  });
  if (openedBox_) openedBox_->removeFromParentAndCleanup(true);
  openedBox_ = VxSprite::spriteWithFile(kOpenedBoxImage);
  if (!openedBox_) openedBox_ = VxSprite::node();
  openedBox_->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  addChild(openedBox_, kOpenedBoxZ, kOpenedBoxTag);
  store.updatePackage(d);
}

void TaskPanel::setRewardBoxHide() {
  if (openedBox_) openedBox_->removeFromParentAndCleanup(true);
  openedBox_ = nullptr;
  setRewardBox(false);
}

bool TaskPanel::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!hasBox_ || !touch) return true;
  // The bounding box is in the parent's coordinates, so the touch is converted to the parent's
  // space and not the node's. Points on the edges count as hits, and a hidden node is never hit.
  auto touched = [touch](VxNode* node) {
    if (!node || !node->visible()) return false;
    VxNode* parent = node->parent();
    if (!parent) return false;
    const CGPoint at = parent->convertTouchToNodeSpace(touch);
    const CGRect box = node->boundingBox();
    return at.x >= box.origin.x && at.y >= box.origin.y && at.x <= box.origin.x + box.size.width &&
           at.y <= box.origin.y + box.size.height;
  };
  // False lets the touch go on to the box or the close button. Once didOpenBox has hidden the box,
  // only the close button still gets through.
  return !(touched(boxMenuItem_.get()) || touched(closeButton()));
}

void TaskPanel::closeWindow() {
  setTaskPanelBusy(true);
  // The host's removal may release the window.
  const Ref<TaskPanel> keep(this);
  WindowComponent::closeWindow();
  if (TaskManager* manager = TaskManager::shared()) manager->checkStartUserTask();
  if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(kIntroStep);
}
