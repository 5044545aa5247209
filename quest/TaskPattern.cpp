/*
 * Keeps one quest tracker button for the HUD: it shows the current quest's pictures, turns a tap
 * into the quest window or the next quest step, and points an arrow at itself when the player
 * stands idle. updateStatus stores the icon, step and type; showInfo redraws from them and sets
 * func_, which vxTouchEnded reads. The instance outlives its removal from the HUD, so display and
 * redisplay merely detach and attach it, while close gives it up. A repeating timer started in
 * init drives the idle count, which returns to zero while the tracker is off the HUD.
 */
#include "quest/TaskPattern.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "hud/GameUI.h"
#include "platform/foundation/WeakRef.h"
#include "quest/TaskManager.h"
#include "quest/TaskTalk.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/TaskIconViewerContent.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/WorldMap.h"

namespace {

// A strong reference: it keeps the tracker and its quest values alive while it has no parent.
Ref<TaskPattern>& taskPatternInstance() {
  static Ref<TaskPattern> tracker;
  return tracker;
}

MapManager::TaskTracker trackerMapRule() { return MapManager::currentRules().taskTracker; }

bool trackerWindowOpen() {
  gameui::Window* window = gameui::Window::existing();
  return window && window->isHasWindow();
}

void trackerEndTutorialStep(std::int32_t step) {
  if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(step);
}

RolePlayer* trackerPlayer() {
  RoleManager* roles = RoleManager::existing();
  return roles ? roles->player() : nullptr;
}

}  // namespace

// ---- Class level

float TaskPattern::rightReach() {
  // Finds how far the pictures stretch to the right of the square's centre, and never returns less
  // than half the square's side.
  const bool pad = gameui::onPad();
  const float half = (pad ? kPadSide : kPhoneSide) / 2;
  float reach = half;
  // The frame and the animation are centred; the badge stands at its place.
  auto widthOf = [](const std::string& file) {
    Ref<VxSprite> picture = VxSprite::spriteWithFile(file);
    // A picture that fails to load counts as having no width.
    return picture ? picture->contentSize().width : 0.0f;
  };
  reach = std::max(reach, widthOf(kBackgroundImage) / 2);
  reach = std::max(reach, widthOf(std::string(kEffectFolder) + "0.png") / 2);
  const float badgeX = pad ? 100.0f : 50.0f;
  // The badge's x counts from the square's left edge, so half the side is taken off. With a side
  // of 100 and a badge 30 wide at x 100, the reach is 100 + 15 - 50 = 65. The badge of type 1 is
  // measured for all types.
  reach = std::max(reach, badgeX + widthOf(badgeFile(1)) / 2 - half);
  return reach;
}

CGPoint TaskPattern::getPosition() {
  VxDirector* director = VxDirector::sharedDirector();
  const CGSize win = director ? director->winSize() : CGSize{};
  const bool pad = gameui::onPad();
  // At its place at the right edge, or as far left of it as its pictures
  // reach beyond the square, so that none is cut by the edge.
  const float x = std::min(win.width - (pad ? 60.0f : 30.0f), win.width - rightReach());
  // On a pad screen 1024 wide with a reach of 65, x is the smaller of 964 and 959, so 959.
  CGPoint point{x, win.height - (pad ? 140.0f : 70.0f)};
  const GameUI* hud = GameUI::existing();
  // While the HUD's other parts are hidden the tracker is put far to the right: 959 becomes 1409,
  // beyond a screen 1024 wide. changeUI slides it to whichever place applies.
  if (hud && !hud->isShowOtherUI()) point.x += pad ? 450.0f : 225.0f;
  return point;
}

// Creates the tracker on first use and again after close.
TaskPattern* TaskPattern::shared() {
  Ref<TaskPattern>& tracker = taskPatternInstance();
  if (!tracker) tracker = node();
  return tracker.get();
}

// Never creates the tracker, so the result can be null.
TaskPattern* TaskPattern::existing() { return taskPatternInstance().get(); }

// Takes the tracker off the HUD but keeps the instance and its quest values. The clean-up also
// stops the pointer's swing, which onEnter starts again.
void TaskPattern::display() {
  if (!isHasTaskPattern()) return;
  existing()->removeFromParentAndCleanup(true);
}

void TaskPattern::redisplay() { shared()->show(); }

void TaskPattern::close() {
  // The shared reference is emptied first, so anything that asks for the tracker during the
  // removal finds none, while the local one keeps it alive to the end.
  Ref<TaskPattern> tracker = std::move(taskPatternInstance());
  if (!tracker) return;
  if (tracker->parent()) {
    tracker->removeFromParentAndCleanup(true);
    return;
  }
  // Off the HUD the tracker still takes new values, and its effect's
  // animation waits in the action manager for the tracker's return; with no
  // parent to clean it up on the way out, it is cleaned up here, or the
  // action manager would keep the effect (and the effect the manager) for
  // good.
  tracker->cleanup();
}

// An instance alone is not enough: after display it still exists but has no parent.
bool TaskPattern::isHasTaskPattern() {
  const TaskPattern* tracker = existing();
  return tracker && tracker->parent() != nullptr;
}

std::string TaskPattern::badgeFile(int type) { return fmt::format(kBadgeFormat, type); }

// ---- Life

bool TaskPattern::init() {
  if (!VxSprite::init()) return false;
  const float side = gameui::onPad() ? kPadSide : kPhoneSide;
  setContentSize(CGSize{side, side});
  // Weak, so the repeating timer does not keep the tracker alive; the destructor cancels it.
  platform::WeakRef<TaskPattern> weak(this);
  checkTimer_ = platform::RunLoop::main().scheduleTimer(kCheckInterval, true, [weak] {
    if (Ref<TaskPattern> tracker = weak.lock()) tracker->checkTimeCount();
  });
  return true;
}

TaskPattern::~TaskPattern() {
  if (checkTimer_ != 0) platform::RunLoop::main().cancelTimer(checkTimer_);
  cancelUnlock();
}

void TaskPattern::show() {
  // A tracker that already has a parent is not repositioned either; changeUI does that.
  if (parent() != nullptr) return;
  GameUI::shared()->addChild(Ref<VxNode>(this), kZ);
  setPosition(getPosition());
}

void TaskPattern::onEnter() {
  VxSprite::onEnter();
  // The tracker may have been taken down in the middle of a tap, so the tap lock, its timer and
  // the pressed scale are reset on each entry.
  isLock_ = false;
  cancelUnlock();
  setScale(1.0f);
  showInfo();
  // Taken off the HUD with clean-up, a pointer that was showing stays but
  // lost its swing.
  if (VxNode* arrow = getChildByTag(kPointerTag)) {
    arrow->setPosition(CGPoint{0, contentSize().height / 2});
    swingPointer(arrow);
  }
  // registered_ keeps the delegate from being added twice; onExit clears it even when there is no
  // dispatcher any more.
  if (VxTouchDispatcher* touches = gameui::touchDispatcher(); touches && !registered_) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
    registered_ = true;
  }
}

void TaskPattern::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher(); touches && registered_) {
    touches->removeDelegate(this);
  }
  registered_ = false;
  VxSprite::onExit();
}

void TaskPattern::checkStatus() {
  // OnHud creates the tracker if there is none, while OffHud does nothing for one that is missing
  // or already detached.
  switch (trackerMapRule()) {
    case MapManager::TaskTracker::OffHud:
      display();
      break;
    case MapManager::TaskTracker::OnHud:
      redisplay();
      break;
    case MapManager::TaskTracker::Unchanged:
      break;
  }
}

// ---- Idle pointer

bool TaskPattern::checkChapter() {
  const platform::Value chapter = GameConfigure::shared().getChooseChapter();
  // With no chapter chosen, or one other than 1 and 2, the idle pointer never appears.
  if (!chapter.is_object()) return false;
  const int id = platform::intValue(platform::get(chapter, "id"));
  return id == 1 || id == 2;
}

// One failed test sends the count back to zero in checkTimeCount. A pointer already showing fails
// the first test, so the full wait begins again after it is removed. The player has to exist,
// stand still and be in state 0.
bool TaskPattern::checkCanUpdateTime() const {
  if (checkPointOut() || parent() == nullptr || !checkChapter()) return false;
  if (TaskTalk::isTalking() || FightManager::isFighting() != nullptr) return false;
  if (gameui::AlertManager::hasAlertShared() || trackerWindowOpen() || WorldMap::isShow()) return false;
  const Intro* intro = Intro::existing();
  if (intro && intro->visible()) return false;
  if (trackerMapRule() == MapManager::TaskTracker::OffHud) return false;
  const RolePlayer* player = trackerPlayer();
  return player && !player->isRunning() && player->state() == 0;
}

void TaskPattern::checkTimeCount() {
  if (!checkCanUpdateTime()) {
    timeCount_ = 0;
    return;
  }
  // With kIdleTicks at 10, eleven idle ticks bring the count to 11 and the twelfth shows the
  // pointer. If startPointOut adds none, for lack of an icon or picture, the count stays where it
  // is and the next idle tick tries again.
  if (timeCount_ > kIdleTicks) {
    isTutorialing_ = true;
    startPointOut();
  } else {
    ++timeCount_;
  }
}

void TaskPattern::endPointOut() {
  isTutorialing_ = false;
  removeChildByTag(kPointerTag, true);
}

bool TaskPattern::checkPointOut() const { return getChildByTag(kPointerTag) != nullptr; }

void TaskPattern::startPointOut() {
  removeChildByTag(kPointerTag, true);
  if (taskIcon_ <= 0 && stepIcon_ == 0) return;
  Ref<VxSprite> arrow = VxSprite::spriteWithFile(kPointerImage);
  if (!arrow) return;
  const CGSize size = contentSize();
  // Anchored at the middle of its right edge and placed at x 0, the arrow lies just left of the
  // tracker.
  arrow->setAnchorPoint(CGPoint{1, 0.5f});
  arrow->setPosition(CGPoint{0, size.height / 2});
  addChild(arrow, 5, kPointerTag);
  swingPointer(arrow.get());
}

void TaskPattern::swingPointer(VxNode* arrow) {
  // Stopping the old actions first keeps a restart from adding a second swing.
  arrow->stopAllActions();
  const float swing = gameui::onPad() ? 10.0f : 5.0f;
  Ref<VxMoveBy> out = VxMoveBy::actionWithDuration(kPointerSwing, CGPoint{swing, 0});
  // Each move is relative and undone by its reverse, so a full swing ends where it began. One cut
  // off midway leaves the arrow displaced, which is why onEnter sets its position before calling
  // this.
  arrow->runAction(VxRepeatForever::actionWithAction(VxSequence::actionOne(out, out->reverse())));
}

// ---- Looks

void TaskPattern::showEffect() {
  Ref<gameui::AnimationPlayer> effect = AnimationViewer::node();
  if (!effect) return;
  effect->setAnchorPoint(CGPoint{0.5f, 0.5f});
  const CGSize size = contentSize();
  effect->setPosition(CGPoint{size.width / 2, size.height / 2});
  addChild(effect, 2, kEffectTag);
  effect->playAnimation(gameui::AnimationPlayer::loadFileByFileFullPath(kEffectFolder, kEffectFrameName),
                        kEffectFrameDelay);
}

// The effect stays off after a tap until showInfo puts up a new one.
void TaskPattern::endEffect() {
  if (VxNode* effect = getChildByTag(kEffectTag)) {
    effect->stopAllActions();
    removeChildByTag(kEffectTag, true);
  }
}

void TaskPattern::changeUI() {
  // Ends a slide still under way, so that two moves do not pull the tracker to different places.
  stopAllActions();
  runAction(VxMoveTo::actionWithDuration(kSlideTime, getPosition()));
}

// Also works off the HUD: the values are kept and the pictures are children of the tracker itself,
// whether or not it has a parent.
void TaskPattern::updateStatus(int taskIcon, int taskStep, int type) {
  taskType_ = type;
  taskIcon_ = taskIcon;
  stepIcon_ = taskStep;
  showInfo();
}

void TaskPattern::showInfo() {
  // The pointer's tag is not in this list, so a showing pointer outlasts a redraw.
  for (int tag : {kBackgroundTag, kBadgeTag, kIconTag, kEffectTag}) removeChildByTag(tag, true);
  const CGSize size = contentSize();
  for (int icon : {taskIcon_, stepIcon_}) {
    if (icon <= 0) continue;
    Ref<gameui::TaskIconViewerContent> picture = gameui::TaskIconViewerContent::create(std::to_string(icon));
    if (!picture) continue;
    // Anchored at the middle of the lower edge, so pictures of different heights all stand on the
    // bottom of the square.
    picture->setAnchorPoint(CGPoint{0.5f, 0});
    picture->setPosition(CGPoint{size.width / 2, 0});
    addChild(picture, 4, kIconTag);
  }
  // The layers from back to front are the background at 1, the effect at 2, the icon at 4, the
  // pointer at 5 and the badge at 10.
  if (taskIcon_ > 0 || stepIcon_ > 0) {
    if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackgroundImage)) {
      background->setPosition(CGPoint{size.width / 2, size.height / 2});
      addChild(background, 1, kBackgroundTag);
    }
    if (taskType_ > 0) {
      if (Ref<VxSprite> badge = VxSprite::spriteWithFile(badgeFile(taskType_))) {
        badge->setPosition(gameui::onPad() ? CGPoint{100, 25} : CGPoint{50, 12.5f});
        addChild(badge, 10, kBadgeTag);
      }
    }
    showEffect();
  }
  // The icon, not the type, decides what a tap does. The bounty icon is tested first, since a
  // positive one would also fit the next case.
  if (taskIcon_ == kBountyIcon) {
    func_ = kFuncQuestWindow;
  } else if (taskIcon_ > 0 || stepIcon_ > 0) {
    func_ = kFuncRunQuest;
  } else {
    func_ = kFuncNone;
  }
}

// ---- Taps

bool TaskPattern::isTouchInSite(VxTouch* touch) {
  // The point is relative to the anchor. With a side of 100 and the anchor in the middle, both
  // coordinates may run from -50 to 50, edges included. An open window turns even a hit into a
  // miss.
  const CGPoint point = convertTouchToNodeSpaceAR(touch);
  const CGSize size = contentSize();
  const CGPoint anchor = anchorPoint();
  const bool inside = point.x >= -size.width * anchor.x && point.x <= size.width * (1 - anchor.x) &&
                      point.y >= -size.height * anchor.y && point.y <= size.height * (1 - anchor.y);
  return inside && !trackerWindowOpen();
}

bool TaskPattern::vxTouchBegan(VxTouch* touch, VxEvent*) {
  // The touch may end the tutorial, which may take the tracker down.
  Ref<TaskPattern> self(this);
  // Runs before the hit test, so a touch that misses the tracker ends this tutorial step too. The
  // parent is tested afterwards because the step may have detached the tracker.
  trackerEndTutorialStep(kTouchTutorialStep);
  if (!visible() || !isTouchInSite(touch) || parent() == nullptr) {
    setScale(1.0f);
    return false;
  }
  setScale(kPressedScale);
  gameui::gameHooks().playClick();
  return true;
}

void TaskPattern::vxTouchMoved(VxTouch* touch, VxEvent*) {
  // Sliding back in does not restore the pressed scale, yet the tap still counts: vxTouchEnded
  // looks only at where the finger lifts.
  if (!isTouchInSite(touch)) setScale(1.0f);
}

void TaskPattern::vxTouchEnded(VxTouch* touch, VxEvent*) {
  // The actions below may take the tracker down, so it is held until the method returns.
  Ref<TaskPattern> self(this);
  setScale(1.0f);
  if (isLock_) return;
  // Locked before the hit test, so a finger lifted outside the tracker also blocks further taps
  // for kLockSeconds.
  isLock_ = true;
  cancelUnlock();
  platform::WeakRef<TaskPattern> weak(this);
  unlockTimer_ = platform::RunLoop::main().scheduleTimer(kLockSeconds, false, [weak] {
    if (Ref<TaskPattern> tracker = weak.lock()) {
      tracker->unlockTimer_ = 0;
      tracker->unLock();
    }
  });
  if (!visible() || !isTouchInSite(touch) || parent() == nullptr) return;
  endPointOut();
  switch (func_) {
    case kFuncQuestWindow:
      endEffect();
      gameui::Window::shared()->showWindow(kQuestWindowType);
      trackerEndTutorialStep(kTapTutorialStep);
      break;
    case kFuncRunQuest:
      endEffect();
      runQuest();
      break;
    // With no quest to act on, the tap still ends the tutorial step.
    default:
      trackerEndTutorialStep(kTapTutorialStep);
      break;
  }
}

void TaskPattern::runQuest() {
  TaskManager* tasks = TaskManager::shared();
  // Shared by both modes for a quest that is ready to start; unlike the manual executeTask path,
  // it does not end the tutorial step.
  const auto startReady = [tasks] {
    if (RolePlayer* player = trackerPlayer()) player->showTaskStatus(true);
    // The tap both starts the quest and carries out its first step.
    tasks->startUserReadyTask(true);
  };
  if (!TaskManager::isTaskManagerRobot()) {
    if (!tasks->checkReadyTask()) {
      tasks->executeTask();
      trackerEndTutorialStep(kTapTutorialStep);
    } else {
      startReady();
    }
    return;
  }
  // Automatic mode: a tap only sets a new automatic run going.
  if (!tasks->checkReadyTask()) {
    if (TaskManager::isNewTaskManagerRobot()) {
      // Cleared before the run starts, so further taps do nothing here until the flag is set again
      // or a quest becomes ready.
      TaskManager::updateNewTaskManagerRobot(false);
      tasks->executeTask();
    }
  } else {
    TaskManager::updateNewTaskManagerRobot(false);
    startReady();
  }
}

void TaskPattern::unLock() { isLock_ = false; }

// An id of 0 means no unlock is waiting, so repeated calls do nothing.
void TaskPattern::cancelUnlock() {
  if (unlockTimer_ != 0) platform::RunLoop::main().cancelTimer(unlockTimer_);
  unlockTimer_ = 0;
}
