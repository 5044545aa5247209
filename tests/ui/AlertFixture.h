#pragma once
// What the alert tests share: the UI images bundle, a running scene that the
// game-scene hook answers, fake per-player settings and map behind the
// hooks, touches injected through the view, and a virtual clock that drives
// the engine's frames and the main run loop's timers together.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/Touch.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ScopedVirtualClock.h"
#include "tests/ui/UiImagesFixture.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"

namespace vxtest {

using Log = std::vector<std::string>;

// The target of the alerts' calls; it logs them.
class AlertReceiver : public platform::Object {
 public:
  void confirm() { log.push_back("confirm"); }
  void cancel() { log.push_back("cancel"); }
  Log log;
};

// The map: a layer that takes taps (targeted, swallowing, priority 0) while
// its touches are on.
class FakeMap : public VxLayer {
 public:
  static Ref<FakeMap> create() {
    auto map = ::make<FakeMap>();
    if (!map->init()) return nullptr;
    map->setTouchEnabled(true);
    return map;
  }
  void registerWithTouchDispatcher() override {
    VxDirector::sharedDirector()->touchDispatcher()->addTargetedDelegate(this, 0, true);
  }
  bool vxTouchBegan(VxTouch*, VxEvent*) override {
    ++taps;
    return true;
  }
  int taps = 0;
};

// Records the chat lines posted under "ConnPost_ChatPush".
class ChatListener : public platform::Object {
 public:
  void chat(const platform::Notification& notification) { posts.push_back(notification.value); }
  std::vector<platform::Value> posts;
};

class AlertFixture : public UiImagesFixture {
 protected:
  using Idiom = platform::DeviceProfile::Idiom;

  AlertFixture() : UiImagesFixture(480, 320) {}

  void SetUp() override {
    UiImagesFixture::SetUp();
    if (HasFatalFailure()) return;
    writeAlertImages();
    attach(Idiom::Phone);
    if (HasFatalFailure()) return;
    scene_ = VxScene::node();
    director_->runWithScene(scene_);
    dispatcher_ = director_->touchDispatcher();
    gameui::AlertManager::stopAll();

    hooks_->gameScene = [this]() -> VxNode* { return scene_.get(); };
    hooks_->isQuestTalking = [this] { return talking_; };
    hooks_->playerSetting = [this](const std::string& key) {
      const auto found = settings_.find(key);
      return found == settings_.end() ? platform::Value() : found->second;
    };
    hooks_->recordPlayerSetting = [this](const std::string& key, const platform::Value& value) {
      settings_[key] = value;
      recorded_.push_back(key + "=" + platform::toJson(value));
    };
    receiver_ = ::make<AlertReceiver>();
    chat_ = ::make<ChatListener>();
    platform::NotificationCenter::shared().addObserver(chat_.get(), "ConnPost_ChatPush",
                                                       VX_SEL(ChatListener::chat));
  }

  void TearDown() override {
    if (chat_) platform::NotificationCenter::shared().removeObserver(chat_.get());
    gameui::AlertManager::stopAll();
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    if (scene_) scene_->removeAllChildrenWithCleanup(true);
    scene_ = nullptr;
    UiImagesFixture::TearDown();
  }

  // The images the alerts use, of uiImages() (writing all of them takes a
  // while: the window frames are large).
  void writeAlertImages() {
    for (const auto& image : uiImages()) {
      const std::string name = image.name;
      if (name != "images/ui/bound.png" && name.rfind("images/ui/alert/", 0) != 0 &&
          name.rfind("images/ui/button/bt_toggle", 0) != 0) {
        continue;
      }
      writeSolid(name, image.phoneWidth, image.phoneHeight, image.colour);
      if (image.padWidth > 0) writeSolid(padName(name), image.padWidth, image.padHeight, image.colour);
    }
  }

  // The phone's 480 x 320 screen or the pad's 1024 x 768; the textures
  // loaded for the other device are forgotten.
  void attach(Idiom idiom) {
    const bool pad = idiom == Idiom::Pad;
    HeadlessDirector::attachView(pad ? 1024.0f : 480.0f, pad ? 768.0f : 320.0f, 1, idiom);
    VxTextureCache::purgeSharedTextureCache();
    VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  // A map behind the hooks: it exists, the game is in play, and its touches
  // follow the hook.
  Ref<FakeMap> addMap() {
    auto map = FakeMap::create();
    scene_->addChild(map);
    hooks_->mapExists = [] { return true; };
    hooks_->isInGame = [] { return true; };
    hooks_->mapTouchEnabled = [m = map.get()] { return m->isTouchEnabled(); };
    hooks_->setMapTouchEnabled = [m = map.get()](bool on) { m->setTouchEnabled(on); };
    return map;
  }

  // One phase of touch `id` at a point in GL coordinates (origin lower-left).
  void send(platform::TouchPhase phase, CGPoint gl, platform::Touch::Id id = 1) {
    platform::Touch touch;
    touch.id = id;
    touch.phase = phase;
    touch.location = touch.previousLocation = {gl.x, static_cast<float>(viewHeight_) - gl.y};
    view_->touches(phase, {touch});
  }
  void tap(CGPoint gl) {
    send(platform::TouchPhase::Began, gl);
    send(platform::TouchPhase::Ended, gl);
  }
  // A tap on the middle of a node as it stands on the screen.
  void tapOn(VxNode* node) {
    ASSERT_NE(node, nullptr);
    const CGSize size = node->contentSize();
    tap(node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  }

  // Frames of 0.05 s: the clock moves, the engine's scheduler runs a frame
  // and the main run loop a turn (its due timers).
  void advance(double seconds) {
    for (double t = 0; t + 0.025 < seconds; t += 0.05) frame();
  }
  void frame() {
    clock_.advance(0.05);
    director_->scheduler()->update(0.05f);
    platform::RunLoop::main().runOnce();
  }

  static gameui::AlertManager* manager() { return gameui::AlertManager::shared(); }

  ScopedVirtualClock clock_{1000.0};
  gameui::ScopedGameHooks hooks_;
  Ref<VxScene> scene_;
  VxTouchDispatcher* dispatcher_ = nullptr;
  Ref<AlertReceiver> receiver_;
  Ref<ChatListener> chat_;
  bool talking_ = false;
  std::map<std::string, platform::Value> settings_;
  Log recorded_;
};

}  // namespace vxtest
