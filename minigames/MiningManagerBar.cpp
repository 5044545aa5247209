// The mining layer's side of the tap bar (MiningScrollTouch): the walk's end
// starts it over the player with the screen locked, the vein on the map
// plays while it runs, and its end sends "mine" with the hits it counted (or
// ends a dig nobody paid for).

#include "hud/GameUI.h"
#include "minigames/MiningManager.h"
#include "net/GameConnection.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AnimationPlayer.h"
#include "ui/localizedFormat.h"
#include "world/AnimationViewer.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

constexpr const char* kVeinFolder = "images/animations/minig/1/";
// A tenth of a second a frame, ten frames a second.
constexpr float kVeinFrameDelay = 0.1f;
constexpr int kVeinZ = 4;

// Null while no game layer shows; callers must test it before touching the vein.
VxNode* miningMapContent() { return GameLayer::isShowing() ? GameLayer::shared()->content() : nullptr; }

}  // namespace

void MiningManager::configureBar() { barSettings_ = MiningTapSettings::fromGameDB(); }

void MiningManager::showLoading() {
  // A second arrival while a dig runs must not open another bar or reset the first.
  if (startCollect_) return;
  // Each way on from here has to release this lock: the failed start below does, and so do
  // endLoading and stopAll.
  GameEffectsBlockTouck::lockScreen();
  if (GameUI* hud = GameUI::existing()) hud->closeMainMenu();
  startCollect_ = true;
  if (RoleManager* roles = RoleManager::existing()) {
    if (RolePlayer* player = roles->player()) player->stopMove();
  }
  CGPoint stone;
  const CGPoint above = GameLayer::isShowing() ? GameLayer::shared()->getPlayerViewPosition() : CGPoint{0, 0};
  bar_ = MiningScrollTouch::node();
  // The manager owns the bar and the bar keeps this callback, so a strong reference would tie the
  // two in a cycle. With the weak one, a callback that comes after the manager is gone does
  // nothing.
  const platform::WeakRef<MiningManager> self(this);
  // The vein is looked up first, so on a map without one the bar is not started at all.
  const bool started = stoneCenter(stone) && bar_ &&
                       bar_->start(this, digType_, barSettings_, above, [self](const MiningTapRules& rules) {
                         if (Ref<MiningManager> manager = self.lock()) {
                           // The counts are copied before endLoading, which drops the bar and
                           // sends them from hits_.
                           manager->hits_[0] = rules.hit();
                           manager->hits_[1] = rules.hit3();
                           manager->hits_[2] = rules.hit5();
                           manager->endLoading();
                         }
                       });
  if (!started) {
    // Without a vein (or a dig to play) the bar cannot run: the player
    // keeps control.
    bar_ = nullptr;
    GameEffectsBlockTouck::unlockScreen();
    startCollect_ = false;
    return;
  }
  turnToStone();
  showCollectAnimation();
}

void MiningManager::showCollectAnimation() {
  VxNode* content = miningMapContent();
  CGPoint stone;
  if (!content || !stoneCenter(stone)) return;
  // The tag is cleared first, so repeated calls leave one vein animation on the map, not a stack
  // of them.
  content->removeChildByTag(kVeinTag, true);
  Ref<AnimationViewer> vein = AnimationViewer::node();
  if (!vein) return;
  vein->setAnchorPoint(CGPoint{0.5f, 0.5f});
  vein->setPosition(stone);
  content->addChild(vein, kVeinZ, kVeinTag);
  vein->playAnimation(gameui::AnimationPlayer::loadFileByFileFullPath(kVeinFolder, "%d.png"),
                      kVeinFrameDelay);
}

void MiningManager::stopBar() {
  // The bar is moved out before cancel, so code reached from cancel finds bar_ already empty while
  // the local reference keeps the bar alive.
  if (Ref<MiningScrollTouch> bar = std::move(bar_)) bar->cancel();
  bar_ = nullptr;
  if (VxNode* content = miningMapContent()) content->removeChildByTag(kVeinTag, true);
}

void MiningManager::endLoading() {
  // Runs from the bar's callback; the extra reference holds the manager until the method is done.
  const Ref<MiningManager> keep(this);
  bar_ = nullptr;
  if (VxNode* content = miningMapContent()) content->removeChildByTag(kVeinTag, true);
  GameEffectsBlockTouck::unlockScreen();
  // With no dig to pay for, no reply will come to clear startCollect_, so it is cleared here.
  // Otherwise it stays set until doCollect or the obtained panel ends the dig.
  if (digType_ == 0) {
    startCollect_ = false;
    return;
  }
  askForCollect(digType_);
}

void MiningManager::askForCollect(int digType) {
  // The flag is cleared by the reply or by the layer's exit.
  if (requestOut_) return;
  requestOut_ = true;
  // The type is split into its digits: 21 is sent as type::2 and isbatch::1. Hits of 4, 2 and 1
  // follow as hit::4, hit3::2 and hit5::1.
  GameConnection::request(
      "mine",
      gameui::formatText("type::%d|isbatch::%d|hit::%d|hit3::%d|hit5::%d",
                         {static_cast<long long>(digType / 10), static_cast<long long>(digType % 10),
                          static_cast<long long>(hits_[0]), static_cast<long long>(hits_[1]),
                          static_cast<long long>(hits_[2])}),
      this, VX_SEL(MiningManager::doCollect));
}
