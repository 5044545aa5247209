#pragma once
// What the window host and window component tests share: the toolkit's
// images in the test bundle, a running scene that stands for the game scene
// on a phone (480 or 568 points wide) or a pad, the virtual clock under the
// main run loop, game hooks that record what the host asks of the game
// (stops, tutorial, quest steps) and answer flags the test sets (battle,
// dialogue, chapter, arena, start screen), a map whose touches the test can
// read, and recorders in place of the alert queue and the toasts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/ui/UiImagesFixture.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"

namespace vxtest {

class WindowFixture : public UiImagesFixture {
 protected:
  enum class Device { Phone, TallPhone, Pad };

  WindowFixture() : UiImagesFixture(1024, 768) {}

  void SetUp() override {
    UiImagesFixture::SetUp();
    if (HasFatalFailure()) return;
    writeUiImages();
    platform::Clock::setShared(&clock_);
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();

    gameui::GameHooks& hooks = *hooks_;
    hooks.gameScene = [this]() -> VxNode* { return scene_.get(); };
    hooks.mapTouchEnabled = [this] { return mapTouches_; };
    hooks.setMapTouchEnabled = [this](bool on) {
      mapTouches_ = on;
      log_.push_back(on ? "map on" : "map off");
    };
    hooks.stopPlayerMove = [this] { ++playerStops_; };
    hooks.stopQuest = [this] { ++questStops_; };
    hooks.hideTutorialTips = [this] { ++tipHides_; };
    hooks.advanceTutorial = [this](int step) { log_.push_back("tutorial " + std::to_string(step)); };
    hooks.checkQuestStepOnWindowClose = [this] { log_.push_back("quest step"); };
    hooks.isFighting = [this] { return fighting_; };
    hooks.isQuestTalking = [this] { return talking_; };
    hooks.isPlayerOnChapter = [this] { return onChapter_; };
    hooks.isArenaOpen = [this] { return arenaOpen_; };
    hooks.isUnionPracticeSetupOpen = [this] { return unionSetupOpen_; };
    hooks.isStartScreenOpen = [this] { return startScreen_; };

    gameui::Window::setQueueCalls({
        [this] { log_.push_back("close alert"); },
        [this] { log_.push_back("check alerts"); },
        [this] { log_.push_back("drop toasts"); },
    });
  }

  void TearDown() override {
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::Window::setQueueCalls({});
    // Let the timers still pending fire (they find no host) before the real
    // clock is back.
    clock_.advance(10);
    platform::RunLoop::main().runOnce();
    platform::Clock::setShared(nullptr);
    scene_.reset();
    UiImagesFixture::TearDown();
  }

  // Attaches the view of the device and runs a new scene on it (ending the
  // scene and the host of an earlier start).
  void start(Device device) {
    using Idiom = platform::DeviceProfile::Idiom;
    if (scene_) {
      gameui::Window::stopAll();
      director_->end();
      scene_.reset();
      mapTouches_ = true;
    }
    switch (device) {
      case Device::Phone:
        HeadlessDirector::attachView(480, 320, 1, Idiom::Phone);
        break;
      case Device::TallPhone:
        HeadlessDirector::attachView(568, 320, 1, Idiom::Phone);
        VxConfiguration::sharedConfiguration()->setDeviceProfile(
            platform::DeviceProfile(Idiom::Phone, 1, true));
        break;
      case Device::Pad:
        HeadlessDirector::attachView(1024, 768, 1, Idiom::Pad);
        break;
    }
    if (HasFatalFailure()) return;
    // Names resolve anew for the device.
    VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    scene_ = VxScene::node();
    director_->runWithScene(scene_);
    ASSERT_TRUE(scene_->isRunning());
  }

  // Time on the main run loop's clock, then one turn of the loop.
  void wait(double seconds) {
    clock_.advance(seconds);
    platform::RunLoop::main().runOnce();
  }
  // Frames of 0.05 s on the director's scheduler (actions).
  void frames(float seconds) {
    for (float t = 0; t + 0.025f < seconds; t += 0.05f) director_->scheduler()->update(0.05f);
  }

  bool logged(const std::string& entry) const {
    return std::find(log_.begin(), log_.end(), entry) != log_.end();
  }
  void clearRecords() {
    log_.clear();
    playerStops_ = questStops_ = tipHides_ = 0;
  }

  platform::VirtualClock clock_;
  gameui::ScopedGameHooks hooks_;
  Ref<VxScene> scene_;
  std::vector<std::string> log_;
  bool mapTouches_ = true;
  int playerStops_ = 0;
  int questStops_ = 0;
  int tipHides_ = 0;
  bool fighting_ = false;
  bool talking_ = false;
  bool onChapter_ = false;
  bool arenaOpen_ = false;
  bool unionSetupOpen_ = false;
  bool startScreen_ = false;
};

}  // namespace vxtest
