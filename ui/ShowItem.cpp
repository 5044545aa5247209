#include "ui/ShowItem.h"

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallBlockN.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeTo.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/core/VxDirector.h"
#include "platform/foundation/RunLoop.h"
#include "ui/GameHooks.h"
#include "ui/StringSprite.h"

namespace gameui {

namespace {

constexpr int kBurstPlaces = 5;
constexpr double kRecheckDelay = 0.5;

struct Toasts {
  // Made by the first text, dropped by removeAllTips.
  std::optional<std::deque<std::string>> queue;
  int tipsSlot = 0;
  int tipsOnScreen = 0;
  bool tipsFull = false;
  platform::RunLoop::TimerId pending = 0;
};

Toasts& state() {
  static Toasts toasts;
  return toasts;
}

void cancelPending() {
  if (const auto timer = std::exchange(state().pending, 0)) platform::RunLoop::main().cancelTimer(timer);
}

// No toast starts while one of these is on screen, or before there is a
// scene to show it on.
bool mustWait() {
  GameHooks& hooks = gameHooks();
  return hooks.isFighting() || hooks.isQuestTalking() || hooks.isLoadingShowing() || !hooks.gameScene();
}

// The band behind a toast's text: it stays readable over any map.
constexpr _vxColor4B kToastBand{0, 0, 0, 215};

// False when the toast could not be made.
bool startToast(const std::string& text, int slot) {
  VxNode* scene = gameHooks().gameScene();
  const bool pad = StringSprite::isPad();
  Ref<StringSprite> toast = StringSprite::node();
  if (!toast) return false;
  toast->setIsDouble(true);
  toast->setViewSize(pad ? CGSize{500, 10} : CGSize{500, 20});
  toast->setRowHeight(pad ? 22 : 28);
  toast->setFontSize(pad ? 20 : 24);
  toast->setColorStr(std::string("ffff00"));
  toast->setContentStr(text);
  toast->setFontName(std::string("Verdana-Bold"));
  toast->setBackground(kToastBand);
  toast->parse();
  const CGSize window = VxDirector::sharedDirector()->winSize();
  toast->setPosition(CGPoint{window.width / 2, ShowItem::startHeight(window.height)});
  scene->addChild(toast, ShowItem::kZ);

  const float drift = (slot % 2 == 1 ? -1.0f : 1.0f) * (pad ? 20.0f : 10.0f);
  toast->runAction(VxSequence::actions(
      VxEaseIn::actionWithAction(VxMoveBy::actionWithDuration(1.0f, CGPoint{0, ShowItem::riseHeight(slot)}),
                                 0.3f),
      VxDelayTime::actionWithDuration(3.0f),
      VxSpawn::actions(VxFadeTo::actionWithDuration(1.0f, 0),
                       VxMoveBy::actionWithDuration(1.0f, CGPoint{drift, 0})),
      VxCallBlockN::actionWithBlock([](VxNode* node) { ShowItem::tipsFinlish(node); })));
  return true;
}

}  // namespace

void ShowItem::showItemAct(const std::string& text) {
  if (text.empty()) return;
  Toasts& toasts = state();
  if (!toasts.queue) toasts.queue.emplace();
  toasts.queue->push_back(text);
  PlayAct();
}

void ShowItem::showErrorAct(const platform::Value& code) { showErrorAct(platform::intValue(code)); }

void ShowItem::showErrorAct(int code) { showItemAct(gameHooks().errorText(code)); }

void ShowItem::PlayAct() {
  Toasts& toasts = state();
  if (!toasts.queue || toasts.queue->empty()) return;
  if (!toasts.tipsFull && toasts.tipsSlot <= kBurstPlaces) {
    // What waits here is looked at again by the pending play, so that it
    // starts once the battle, dialogue or loading screen has gone.
    if (mustWait()) {
      checkNext();
      return;
    }
    ++toasts.tipsSlot;
    ++toasts.tipsOnScreen;
    if (toasts.tipsSlot <= kBurstPlaces) {
      std::string text = std::move(toasts.queue->front());
      toasts.queue->pop_front();
      // A toast that could not be made ends at once, so that its place is
      // not counted for ever.
      if (!startToast(text, toasts.tipsSlot)) tipsFinlish(nullptr);
    } else {
      toasts.tipsFull = true;
    }
  }
  checkNext();
}

void ShowItem::checkNext() {
  cancelPending();
  state().pending = platform::RunLoop::main().scheduleTimer(kRecheckDelay, false, [] {
    state().pending = 0;
    PlayAct();
  });
}

void ShowItem::tipsFinlish(VxNode* toast) {
  if (toast) toast->removeFromParentAndCleanup(true);
  Toasts& toasts = state();
  --toasts.tipsOnScreen;
  if (toasts.tipsOnScreen <= 1) {
    toasts.tipsSlot = 0;
    toasts.tipsOnScreen = 0;
    toasts.tipsFull = false;
  }
}

void ShowItem::removeAllTips() { state().queue.reset(); }

void ShowItem::stopAll() {
  Toasts& toasts = state();
  toasts.tipsSlot = 0;
  toasts.tipsOnScreen = 0;
  toasts.tipsFull = false;
  cancelPending();
}

int ShowItem::tipsSlot() { return state().tipsSlot; }
int ShowItem::tipsOnScreen() { return state().tipsOnScreen; }
bool ShowItem::tipsFull() { return state().tipsFull; }
std::size_t ShowItem::queuedCount() { return state().queue ? state().queue->size() : 0; }
bool ShowItem::isPlayPending() { return state().pending != 0; }

void ShowItem::keepOnTop(VxNode& scene) {
  if (!scene.children()) return;
  std::vector<Ref<VxNode>> toasts;
  for (std::uint32_t i = 0; i < scene.children()->count(); ++i) {
    auto* child = dynamic_cast<StringSprite*>(scene.children()->objectAtIndex(i));
    if (child && child->zOrder() == kZ) toasts.emplace_back(child);
  }
  // In their own order, each after every node before it.
  for (const Ref<VxNode>& toast : toasts) scene.reorderChild(toast, kZ);
}

float ShowItem::startHeight(float screenHeight) {
  return screenHeight / 2 + (StringSprite::isPad() ? kPadStartOffset : kPhoneStartOffset);
}

float ShowItem::restingHeight(int slot, float screenHeight) {
  const bool pad = StringSprite::isPad();
  const float top =
      screenHeight * (pad ? kPadBannerLine : kPhoneBannerLine) - (pad ? kPadBelowBanner : kPhoneBelowBanner);
  return top - static_cast<float>(slot - 1) * (pad ? kPadSlotStep : kPhoneSlotStep);
}

float ShowItem::riseHeight(int slot) {
  if (slot < 1 || slot > kBurstPlaces) return 0;
  const float height = VxDirector::sharedDirector()->winSize().height;
  return restingHeight(slot, height) - startHeight(height);
}

}  // namespace gameui
