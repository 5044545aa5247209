/*
 * Builds a quest notice and runs it from display to dismissal. show() checks that nothing else
 * holds the screen and adds the alert to the game scene; onEnter() then takes touches, builds the
 * nodes, turns map taps off and starts the timer that lets taps through. The static helpers derive
 * the texts and pictures from the quest's lock, done, level and type values. The button and a tap
 * off it both lead to endAlert(), which runs the receiver's call and removes the alert. setTask()
 * has to come before entry, because the nodes are filled in only then.
 */
#include "quest/TaskAlert.h"

#include <fmt/format.h>

#include "app/GameStart.h"
#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemLabel.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakRef.h"
#include "quest/StageTask.h"
#include "quest/Task.h"
#include "quest/TaskTalk.h"
#include "ui/GameHooks.h"
#include "ui/ScreenCover.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

void taskAlertMapTaps(bool enabled) {
  if (GameLayer::isShowing()) GameLayer::shared()->setTouchEnabled(enabled);
}

std::string taskAlertName(const Task& task) {
  return platform::stringValue(platform::get(task.taskInfo(), "name"));
}

// The minimum level of a locked main quest whose rule's second field is
// above the player's level; none otherwise.
std::optional<std::int32_t> taskAlertOpeningLevel(const Task& task) {
  if (task.isUnlock() || task.type() != Task::kTypeMain) return std::nullopt;
  const std::string rule = platform::stringValue(platform::get(task.taskInfo(), "unlock"));
  const std::vector<std::string> fields = platform::split(rule, ':');
  // The level is the second of at least three fields: "level:12:1" gives 12, so a player at level
  // 9 gets 12 back and a player at level 12 gets none. The name in the first field is not looked
  // at.
  if (fields.size() <= 2) return std::nullopt;
  const std::int32_t level = platform::intValueOfText(fields[1]);
  if (GameConfigure::shared().getPlayerLevel() >= level) return std::nullopt;
  return level;
}

// Deep tones that read on the alert's light parchment.
_vxColor4B taskAlertFill(TaskAlert::State state) {
  switch (state) {
    case TaskAlert::State::Complete:
      return {0, 110, 50, 255};
    case TaskAlert::State::OpensAtLevel:
      return {180, 0, 0, 255};
    case TaskAlert::State::CanDo:
      break;
  }
  return {140, 70, 0, 255};
}

bool taskAlertWindowOpen() {
  gameui::Window* window = gameui::Window::existing();
  return window && window->isHasWindow();
}

}  // namespace

// ---- What it says

std::string TaskAlert::titleFile(const Task& task) {
  // The lock is tested before the done flag, so a locked quest gets picture 5 whatever its done
  // flag says.
  const int title = !task.isUnlock() ? 5 : task.isDone() ? 1 : 2;
  return fmt::format("images/ui/alert/taskAlert_{}.png", title);
}

TaskAlert::State TaskAlert::stateOf(const Task& task) {
  if (task.isDone()) return State::Complete;
  // A locked quest that no level holds back, such as one that is not a main quest, falls through
  // to CanDo.
  if (taskAlertOpeningLevel(task)) return State::OpensAtLevel;
  return State::CanDo;
}

std::string TaskAlert::stateText(const Task& task) {
  switch (stateOf(task)) {
    case State::Complete:
      return taskAlertName(task) + gameui::localizedText("task_alert_complete");
    case State::OpensAtLevel:
      // stateOf() chose this case because the same lookup found a level, so the 0 is only a
      // fallback for an empty optional.
      return gameui::localizedFormat("task_alert_can_open",
                                     {static_cast<long long>(taskAlertOpeningLevel(task).value_or(0))});
    case State::CanDo:
      break;
  }
  return taskAlertName(task) + gameui::localizedText("task_alert_can_do");
}

std::string TaskAlert::buttonText(const Task& task) {
  if (task.isDone()) return gameui::localizedText("task_alert_is_finish");
  return gameui::localizedText(task.isUnlock() ? "task_alert_is_get" : "task_alert_is_sure");
}

std::string TaskAlert::giverFile(const Task& task) {
  return task.isDone() ? "images/ui/npc_alert/4.png" : "images/ui/npc_alert/1.png";
}

// ---- Life

bool TaskAlert::init() {
  if (!GameAlert::init()) return false;
  needInfo_ = false;
  // Set before the alert can be touched; only updateDelay() clears it.
  touchDelay_ = true;
  return true;
}

TaskAlert::~TaskAlert() { cancelDelay(); }

// Null when no quest is set or the stored object is not a Task, so callers test the result.
Task* TaskAlert::task() const { return dynamic_cast<Task*>(task_.get()); }

void TaskAlert::setTask(const Ref<platform::Object>& task) { task_ = task; }

void TaskAlert::show() {
  // An alert that is already on a node stays as it is. The refusals below leave it without a
  // parent and keep its quest, so show() can be called again later.
  if (parent() != nullptr) return;
  if (!MapManager::currentRules().showTaskAlert) return;
  if (taskAlertWindowOpen() || FightManager::isFighting() != nullptr) return;
  if (TaskTalk::isTalking() || StageTask::isTalking() || GameStart::isOpen()) return;
  VxNode* scene = gameui::gameHooks().gameScene();
  if (scene == nullptr) return;
  if (RoleManager* roles = RoleManager::existing()) {
    if (RolePlayer* player = roles->player()) player->stopMove();
  }
  const CGSize win = gameui::windowSize();
  // The drop lowers the alert from the centre: on a phone with a window height of 320, y is 160 -
  // 57 = 103.
  setPosition(CGPoint{win.width / 2, win.height / 2 - (gameui::onPad() ? kPadDrop : kPhoneDrop)});
  // If the scene refuses the child, the alert is removed just as endAlert() would do it, but
  // without running the call.
  if (!scene->addChild(Ref<VxNode>(this), gameui::Window::kZ)) remove();
}

void TaskAlert::onEnter() {
  GameAlert::onEnter();
  // registered_ keeps the alert from being added twice and tells onExit() whether there is a
  // delegate to remove.
  if (VxTouchDispatcher* touches = gameui::touchDispatcher(); touches && !registered_) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
    registered_ = true;
  }
  build();
  if (task()) taskAlertMapTaps(false);
  // Drops a timer left from an earlier entry, so at most one is pending.
  cancelDelay();
  // The timer holds only a weak reference, so it neither keeps the alert alive nor touches one
  // that is gone.
  platform::WeakRef<TaskAlert> weak(this);
  delayTimer_ = platform::RunLoop::main().scheduleTimer(kTouchDelay, false, [weak] {
    if (Ref<TaskAlert> alert = weak.lock()) {
      // The one-shot timer has fired, so its id is forgotten before cancelDelay() could try to
      // cancel it.
      alert->delayTimer_ = 0;
      alert->updateDelay();
    }
  });
}

void TaskAlert::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher(); touches && registered_) {
    touches->removeDelegate(this);
  }
  registered_ = false;
  cancelDelay();
  taskAlertMapTaps(true);
  // The quest stays: an alert a window pushed aside shows again later.
  GameAlert::onExit();
}

void TaskAlert::updateDelay() { touchDelay_ = false; }

// An id of 0 means no timer is pending, which lets onEnter(), onExit() and the destructor call
// this in any state.
void TaskAlert::cancelDelay() {
  if (delayTimer_ != 0) platform::RunLoop::main().cancelTimer(delayTimer_);
  delayTimer_ = 0;
}

// Runs on each entry, so it first takes away the nodes of the previous one; otherwise a re-entered
// alert would show them twice. The giver picture has no field and is found by its tag.
void TaskAlert::build() {
  for (VxNode* node : {static_cast<VxNode*>(background_.get()), static_cast<VxNode*>(stateLabel_.get()),
                       static_cast<VxNode*>(menu_.get())}) {
    if (node) node->removeFromParentAndCleanup(true);
  }
  background_ = nullptr;
  stateLabel_ = nullptr;
  menu_ = nullptr;
  if (VxNode* giver = getChildByTag(kGiverTag)) giver->removeFromParentAndCleanup(true);

  background_ = VxSprite::spriteWithFile(kBackgroundImage);
  if (background_) {
    // The alert takes the size of its background, and the positions below are worked out from that
    // size.
    setContentSize(background_->contentSize());
    const CGSize size = contentSize();
    background_->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(background_);
    background_->addChild(gameui::HudShade::node());
  }
  const Task* quest = task();
  // Without a quest only the background stands, and onEnter() leaves the map's taps on.
  if (!quest) return;

  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  if (background_) {
    const CGSize back = background_->contentSize();
    if (Ref<VxSprite> title = VxSprite::spriteWithFile(titleFile(*quest))) {
      title->setAnchorPoint(CGPoint{0.5f, 1});
      title->setPosition(CGPoint{back.width / 2, back.height});
      background_->addChild(title, kTitleZ);
    }
    if (Ref<VxSprite> badge = VxSprite::spriteWithFile(fmt::format("images/ui/alert/task_{}.png", quest->type()))) {
      badge->setAnchorPoint(CGPoint{0.5f, 1});
      badge->setPosition(pad ? CGPoint{back.width / 2 + 100, back.height - 20}
                             : CGPoint{back.width / 2 + 50, back.height - 10});
      background_->addChild(badge, kTitleZ);
    }
  }

  stateLabel_ = VxLabelFX::labelWithString(stateText(*quest), kFont, 26, CGSize{2, 2}, 0.2f,
                                           _vxColor4B{0, 0, 0, 0}, taskAlertFill(stateOf(*quest)));
  float textWidth = 0;
  if (stateLabel_) {
    stateLabel_->setPosition(pad ? CGPoint{size.width / 2 + 20, size.height / 2 - 20}
                                 : CGPoint{size.width / 2 + 10, size.height / 2 - 5});
    addChild(stateLabel_, kTextZ);
    textWidth = stateLabel_->contentSize().width;
  }
  if (Ref<VxSprite> giver = VxSprite::spriteWithFile(giverFile(*quest))) {
    giver->setAnchorPoint(CGPoint{1, 0.5f});
    // The picture's right edge sits 2 units left of where centred text would begin: a width of 400
    // and a text width of 120 give 200 - 60 - 2 = 138. A missing label counts as width 0.
    giver->setPosition(CGPoint{size.width / 2 - textWidth / 2 - 2, size.height / 2 - (pad ? 20.0f : 10.0f)});
    addChild(giver, kTextZ, kGiverTag);
  }

  Ref<VxLabelTTF> label =
      VxLabelTTF::labelWithString(buttonText(*quest), kFont, 20, CGSize{90, 30}, kVxAlignCentre, kVxAlignMiddle);
  if (label) label->setColor(_vxColor3B{238, 228, 207});
  Ref<VxMenuItemLabel> item =
      label ? VxMenuItemLabel::itemWithLabel(label, this, VX_SEL(TaskAlert::doOk)) : nullptr;
  // With no button, menu_ stays null and vxTouchEnded() treats every tap as one off the button, so
  // the alert can still be ended.
  if (!item) return;
  item->setPosition(pad ? CGPoint{size.width / 2, size.height / 2 - 60} : CGPoint{size.width / 2, size.height / 2 - 30});
  if (!pad) item->setScale(0.5f);
  menu_ = VxMenu::menuWithItems({item});
  if (!menu_) return;
  menu_->setIgnoreAnchorPointForPosition(true);
  menu_->setPosition(CGPoint{0, 0});
  addChild(menu_, 0, kMenuTag);
}

// ---- Touches

bool TaskAlert::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  // The touch is claimed even during the delay, but the menu is not told of it.
  if (touchDelay_) return true;
  isMenuTouch_ = menu_ && menu_->vxTouchBegan(touch, event);
  return true;
}

void TaskAlert::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  if (touchDelay_) return;
  if (isMenuTouch_ && menu_) menu_->vxTouchMoved(touch, event);
}

void TaskAlert::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  if (touchDelay_) return;
  if (isMenuTouch_ && menu_) {
    // The menu's answer may run doOk() and end the alert, which can release menu_. The flag is
    // therefore cleared first, and a local reference holds the menu until its method returns. A
    // touch that began on the button never reaches endAlert() below, even if the finger has slid
    // off.
    isMenuTouch_ = false;
    Ref<VxMenu> menu = menu_;
    menu->vxTouchEnded(touch, event);
    return;
  }
  endAlert();
}

void TaskAlert::doOk(platform::Object*) { endAlert(); }

void TaskAlert::endAlert() {
  if (ended_) return;
  // Set before the call runs, so a receiver that ends the alert again from inside its call returns
  // at once.
  ended_ = true;
  // The receiver or remove() may drop the last outside reference; this one keeps the alert valid
  // to the end of the method.
  Ref<TaskAlert> self(this);
  Ref<platform::Object> quest = task_;
  if (Ref<platform::Object> receiver(target()); receiver) {
    // The quest is passed only when it was asked for and infoCall_ is set; otherwise the plain
    // call runs. With no receiver neither runs, yet the alert still leaves.
    if (needInfo_ && infoCall_) {
      infoCall_(receiver.get(), quest.get());
    } else if (call()) {
      call()(receiver.get());
    }
  }
  task_ = nullptr;
  remove();
}
