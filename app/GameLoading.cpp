#include "app/GameLoading.h"

#include <algorithm>
#include <utility>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/RunLoop.h"
#include "ui/Frame.h"
#include "ui/GameHooks.h"

namespace {

constexpr const char* kFont = "STHeitiTC-Medium";
constexpr float kBarWidth = 240;
constexpr float kBarHeight = 8;

Ref<GameLoading>& sharedScreen() {
  static Ref<GameLoading> screen;
  return screen;
}

}  // namespace

bool GameLoading::isShowing() { return sharedScreen() != nullptr; }

GameLoading* GameLoading::existing() { return sharedScreen().get(); }

GameLoading* GameLoading::show(const std::string& message, bool loading) {
  Ref<GameLoading>& screen = sharedScreen();
  if (!screen) screen = makeNode<GameLoading>();
  if (!screen) return nullptr;
  if (!screen->parent()) {
    if (VxNode* scene = gameui::gameHooks().gameScene()) scene->addChild(screen, kZ, kTag);
  }
  screen->setMessage(message);
  if (loading) screen->setProgress(1);
  return screen.get();
}

void GameLoading::showMessage(const std::string& message, platform::Object* target, const Call& call,
                              bool loading) {
  show(message, loading);
  if (!target || !call) return;
  Ref<platform::Object> held(target);
  platform::RunLoop::main().scheduleTimer(kCallDelay, false, [held, call] { call(held.get()); });
}

void GameLoading::showMessage(const std::string& message, std::function<void()> call, bool loading) {
  show(message, loading);
  if (!call) return;
  platform::RunLoop::main().scheduleTimer(kCallDelay, false, std::move(call));
}

void GameLoading::hide() {
  Ref<GameLoading> screen = std::move(sharedScreen());
  if (screen) screen->removeFromParentAndCleanup(true);
}

bool GameLoading::init() {
  if (!VxLayer::init()) return false;
  const CGSize size = contentSize();
  addChild(VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 220}), -1);
  label_ = VxLabelTTF::labelWithString("", kFont, 16);
  if (label_) {
    label_->setPosition(CGPoint{size.width / 2, size.height / 2 + 20});
    addChild(label_);
  }
  auto frame = gameui::Frame::layerWithColor(_vxColor4B{40, 40, 40, 255}, kBarWidth, kBarHeight);
  bar_ = VxLayerColor::layerWithColor(_vxColor4B{230, 190, 90, 255}, 0, kBarHeight);
  if (frame && bar_) {
    frame->setBoundColor(_vxColor4B{200, 200, 200, 255});
    frame->setPosition(CGPoint{(size.width - kBarWidth) / 2, size.height / 2 - 20});
    frame->addChild(bar_);
    addChild(frame);
  }
  return true;
}

void GameLoading::setMessage(const std::string& message) {
  message_ = message;
  if (label_) label_->setString(message);
}

void GameLoading::setProgress(float progress) {
  progress_ = std::clamp(progress, 0.0f, 1.0f);
  if (bar_) bar_->setContentSize(CGSize{kBarWidth * progress_, kBarHeight});
}
