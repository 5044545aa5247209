/*
 * Runs one modal unlock panel from request to removal. show makes the alert and stores it in a
 * static reference, which isUnlocking and shared read. present puts it on the scene or hands it to
 * the alert queue; entering the scene builds the nodes and starts the tap pause. An accepted tap
 * runs unlockFuntion, whose timer leads to doCallBack, and that records the function, performs the
 * call and removes the alert. Both timers capture weak references, and removeAlert cancels
 * whichever is still pending.
 */
#include "quest/UnlockAlert.h"

#include <fmt/format.h>

#include <utility>

#include "data/GameConfigure.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "hud/GameUI.h"
#include "platform/foundation/RunLoop.h"
#include "quest/TaskTalk.h"
#include "ui/AlertManager.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/GameEffects.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

Ref<UnlockAlert>& unlockAlertInstance() {
  static Ref<UnlockAlert> alert;
  return alert;
}

float unlockPadOr(float pad, float phone) { return gameui::onPad() ? pad : phone; }

VxTouchDispatcher* unlockTouchDispatcher() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->touchDispatcher() : nullptr;
}

}  // namespace

// ---- Class-level ----

void UnlockAlert::show(const platform::Value& data, platform::Object* target, const Call& call) {
  const platform::Dict* step = data.if_object();
  // Data that is not an object counts as id 0: an open alert with another id is still removed, the
  // walk stopped and the windows closed before the return below.
  const std::int32_t unlockId =
      step ? static_cast<std::int32_t>(platform::intValue(platform::get(*step, "unlockID"))) : 0;
  if (UnlockAlert* open = shared()) {
    // The open alert keeps its own target and call; the ones passed with this request are dropped.
    if (open->unlockId_ == unlockId) return;
    removeAlert();
  }
  if (RoleManager* roles = RoleManager::existing()) {
    if (RolePlayer* player = roles->player()) player->stopMove();
  }
  if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
  if (!step) return;

  Ref<UnlockAlert> alert = node();
  if (!alert) return;
  alert->setTarget(target);
  alert->setCall(call);
  alert->unlockId_ = unlockId;
  alert->info_ = platform::stringValue(platform::get(*step, "unlockInfo"));
  // Stored before present, so isUnlocking is already true while the alert waits in the queue.
  unlockAlertInstance() = alert;
  alert->present();
}

void UnlockAlert::removeAlert() {
  // The shared reference is given up first, so code that runs during the removal finds no open
  // alert; the local one keeps the object alive to the end.
  Ref<UnlockAlert> alert = std::move(unlockAlertInstance());
  if (!alert) return;
  alert->cancelTimers();
  if (alert->queued_ && gameui::AlertManager::hasAlertShared()) {
    gameui::AlertManager::shared()->remove(alert.get());
  }
  alert->removeFromParentAndCleanup(true);
}

bool UnlockAlert::isUnlocking() { return unlockAlertInstance() != nullptr; }

UnlockAlert* UnlockAlert::shared() { return unlockAlertInstance().get(); }

std::string UnlockAlert::pictureImage(std::int32_t unlockId) {
  return fmt::format("images/ui/alert/unlock/unlock{}.png", unlockId);
}

// ---- Instance ----

bool UnlockAlert::init() {
  if (!GameAlert::init()) return false;
  return true;
}

void UnlockAlert::present() {
  // The base show reports nothing here, so the parent tells whether the alert reached the scene.
  GameAlert::show();
  if (parent() != nullptr) return;
  // A dialogue is on screen (or there is no scene yet): the alert queue
  // shows it when the dialogue has gone.
  queued_ = true;
  gameui::AlertManager::shared()->addAlert(Ref<gameui::GameAlert>(this));
}

// The shared alert has to go through removeAlert: the base removal alone would leave the static
// reference set and isUnlocking true.
void UnlockAlert::remove() {
  if (shared() == this) {
    removeAlert();
    return;
  }
  GameAlert::remove();
}

void UnlockAlert::onEnter() {
  GameAlert::onEnter();
  // registered_ pairs each registration with one removal in onExit, so entering again cannot add
  // the delegate twice.
  if (VxTouchDispatcher* touches = unlockTouchDispatcher(); touches && !registered_) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
    registered_ = true;
  }
  build();
  if (unlockId_ != kHeroUnlock) {
    if (GameUI* hud = GameUI::existing()) hud->unfoldMainMenu();
  }
  // The pause runs from the moment the alert is on screen.
  setVisible(true);
  doActions();
}

void UnlockAlert::onExit() {
  if (VxTouchDispatcher* touches = unlockTouchDispatcher(); touches && registered_) touches->removeDelegate(this);
  registered_ = false;
  GameAlert::onExit();
}

void UnlockAlert::build() {
  // onEnter calls this on every entry, so the nodes of an earlier one are cleared rather than
  // doubled.
  removeAllChildrenWithCleanup(true);
  Ref<VxSprite> panel = VxSprite::spriteWithFile(kPanelImage);
  // Without the panel picture the size is zero, and the picture and caption are still added around
  // the origin: on a phone the middle becomes (0, -10).
  const CGSize size = panel ? panel->contentSize() : CGSize{};
  setContentSize(size);
  if (panel) {
    panel->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(panel);
    const int title = unlockId_ == kHeroUnlock ? 4 : 3;
    if (Ref<VxSprite> caption = VxSprite::spriteWithFile(fmt::format("images/ui/alert/taskAlert_{}.png", title))) {
      caption->setPosition(CGPoint{size.width / 2, size.height - unlockPadOr(20, 10)});
      panel->addChild(caption);
    }
  }
  const CGPoint middle{size.width / 2, size.height / 2 - unlockPadOr(20, 10)};
  if (unlockId_ == kHeroUnlock) {
    if (!info_.empty()) {
      // For the hero function info_ carries the role id as text, so it picks the card and is not
      // shown as a caption.
      if (Ref<VxSprite> card = getPartner(static_cast<std::int32_t>(platform::intValue(platform::Value(info_))))) {
        card->setPosition(middle);
        addChild(card, 1, kPictureTag);
      }
    }
    return;
  }
  if (Ref<VxSprite> picture = VxSprite::spriteWithFile(pictureImage(unlockId_))) {
    picture->setPosition(middle);
    addChild(picture, 1, kPictureTag);
  }
  if (!info_.empty()) {
    if (Ref<VxLabelFX> caption =
            VxLabelFX::labelWithString(info_, CGSize{0, 0}, 1, kCaptionFont, 24, CGSize{0, 0}, 1)) {
      caption->setAnchorPoint(CGPoint{0.5f, 0});
      caption->setPosition(CGPoint{size.width / 2, unlockPadOr(20, 10)});
      addChild(caption, 2, kCaptionTag);
    }
  }
}

Ref<VxSprite> UnlockAlert::getPartner(std::int32_t roleId) { return GameEffects::partnerCard(roleId, kHeroMark); }

void UnlockAlert::cancelTimers() {
  platform::RunLoop& loop = platform::RunLoop::main();
  // 0 means no timer. The field is zeroed as the id is taken, so a second call cancels nothing.
  if (delayTimer_ != 0) loop.cancelTimer(std::exchange(delayTimer_, 0));
  if (callBackTimer_ != 0) loop.cancelTimer(std::exchange(callBackTimer_, 0));
}

void UnlockAlert::updateDelay(float /*dt*/) {
  delayTimer_ = 0;
  isCanTouch_ = true;
}

void UnlockAlert::doActions() {
  platform::RunLoop& loop = platform::RunLoop::main();
  // A pause still running is replaced, so taps open again only after the full delay counted from
  // the latest call.
  if (delayTimer_ != 0) loop.cancelTimer(delayTimer_);
  isCanTouch_ = false;
  delayTimer_ = loop.scheduleTimer(kTouchDelay, false, [weak = platform::WeakRef<UnlockAlert>(this)] {
    if (Ref<UnlockAlert> alert = weak.lock()) alert->updateDelay(kTouchDelay);
  });
}

void UnlockAlert::unlockFuntion() {
  // Hidden rather than removed, because the timer below still needs the alert. Being invisible
  // also makes vxTouchEnded ignore further taps until then.
  setVisible(false);
  if (GameUI* hud = GameUI::existing()) {
    // A nonzero button means the function has a main menu entry. Otherwise the id decides: 16 to
    // 18 go to the task functions, 11 to the daily unlock and the rest to the daily functions.
    // Without a HUD all this is skipped, but the call back still follows.
    if (const std::int32_t button = GameConfigure::menuButtonForFunction(unlockId_); button != 0) {
      hud->unfoldMainMenu();
      hud->addMenuItem(button);
    } else if (unlockId_ == 16 || unlockId_ == 17 || unlockId_ == 18) {
      hud->addTaskFunction();
    } else if (unlockId_ == 11) {
      hud->unlockDaily();
    } else {
      hud->addDailyFunction();
    }
  }
  platform::RunLoop& loop = platform::RunLoop::main();
  if (callBackTimer_ != 0) loop.cancelTimer(callBackTimer_);
  callBackTimer_ = loop.scheduleTimer(kCallBackDelay, false, [weak = platform::WeakRef<UnlockAlert>(this)] {
    if (Ref<UnlockAlert> alert = weak.lock()) {
      // The timer has fired, so its id is cleared before doCallBack reaches removeAlert, which
      // would otherwise cancel a spent id.
      alert->callBackTimer_ = 0;
      alert->doCallBack(kCallBackDelay);
    }
  });
}

// Claims the touch even during the pause, so that its end is delivered here; vxTouchEnded decides
// whether it counts.
bool UnlockAlert::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void UnlockAlert::vxTouchMoved(VxTouch* /*touch*/, VxEvent* /*event*/) {}

void UnlockAlert::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {
  if (!isCanTouch_ || !visible()) return;
  unlockFuntion();
  doActions();
}

void UnlockAlert::doCallBack(float /*dt*/) {
  // removeAlert, here or inside the call, may drop the last other reference while this method is
  // still running.
  Ref<UnlockAlert> self(this);
  unlock();
  const Ref<platform::Object> target(this->target());
  const Call call = this->call();
  // Both are copied and cleared before the call, so it cannot be performed twice, even if the call
  // leads back here.
  setTarget(nullptr);
  setCall({});
  if (target && call) call(target.get());
  // The call may have shown the next alert: only this one goes.
  if (shared() == this) removeAlert();
}

void UnlockAlert::unlock() {
  // An id of 0, the field's default, also ends here, so the call is still performed but no bit is
  // written.
  if (unlockId_ < kFirstFunction || unlockId_ > kLastFunction) return;
  GameConfigure& configure = GameConfigure::shared();
  // A function open already (its bit, or the quest of its "funcs" row done)
  // needs no bit: nothing to send.
  if (configure.checkPlayerFunction(unlockId_)) return;
  const auto funcs =
      static_cast<std::uint32_t>(platform::intValue(platform::get(configure.getPlayerInfo(), "funcs")));
  configure.updatePlayerFuncs(GameConfigure::withFunction(funcs, unlockId_));
}
