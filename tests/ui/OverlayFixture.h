#pragma once
// What the pop-up, toast and rule-button tests share: the UI images in a test
// bundle, a running scene that the game hooks answer as the game scene, time
// on a virtual clock that drives both the node scheduler and the main run
// loop's timers, and touches injected through the view at GL points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/Touch.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/WorldBox.h"
#include "tests/support/engine/TouchCounterLayer.h"
#include "tests/ui/UiImagesFixture.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"

namespace vxtest {

class OverlayFixture : public UiImagesFixture {
 protected:
  using Idiom = platform::DeviceProfile::Idiom;
  // Steps of a power of two, so that the times the tests name come out exact.
  static constexpr double kStep = 1.0 / 64;

  OverlayFixture() : UiImagesFixture(1024, 768) {}

  void SetUp() override {
    platform::Clock::setShared(&clock_);
    UiImagesFixture::SetUp();
    if (HasFatalFailure()) return;
    if (bundleResources_) {
      // The application's own images and sheets.
      VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
      VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    } else {
      writeUiImages();
    }
    hooks_->gameScene = [this]() -> VxNode* { return scene_.get(); };
  }

  void TearDown() override {
    scene_ = nullptr;
    UiImagesFixture::TearDown();
    VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
    platform::Clock::setShared(nullptr);
  }

  // The device: a pad of 1024 x 768 points or a phone of 480 x 320, with the
  // scene running on it. Again in one test, it switches the device and keeps
  // the scene. With the application's images the phone is a retina phone (2
  // pixels a point), whose pictures they are; the test images are drawn for
  // a phone of 1 pixel a point (retinaPhone_ makes it a retina phone too).
  // A tall phone (`tall`) is 568 points wide.
  void start(Idiom idiom, bool tall = false) {
    const bool pad = idiom == Idiom::Pad;
    tall = tall && !pad;
    width_ = pad ? 1024 : (tall ? 568 : 480);
    height_ = pad ? 768 : 320;
    HeadlessDirector::attachView(width_, height_, !pad && (bundleResources_ || retinaPhone_) ? 2 : 1, idiom,
                                 tall);
    // The file utilities pick the image variants of the device set now.
    VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    VxTextureCache::purgeSharedTextureCache();
    if (!scene_) {
      scene_ = VxScene::node();
      director_->runWithScene(scene_);
    }
  }

  // Time passes: the run loop's due timers fire, then the nodes' schedules
  // and actions run, step by step.
  void advance(double seconds) {
    for (double t = 0; t + kStep / 2 < seconds; t += kStep) step();
  }
  void step() {
    clock_.advance(kStep);
    platform::RunLoop::main().runOnce();
    director_->scheduler()->update(static_cast<float>(kStep));
  }
  double now() const { return clock_.now(); }

  // The pixel at a GL point (origin lower-left) of the screen read last.
  Rgba atPoint(float x, float y) const {
    return at(static_cast<int>(x * static_cast<float>(scale_)), static_cast<int>(y * static_cast<float>(scale_)));
  }

  // How many pixels of the node's box, less `inset` points on each side,
  // change when the screen behind the scene turns from red to blue: none
  // where the node's body is opaque.
  int seeThroughPixels(VxNode* node, float inset) {
    clearScreen(0.9f, 0.1f, 0.1f, 1);
    scene_->visit();
    readScreen();
    const std::vector<std::uint8_t> overRed = pixels_;
    clearScreen(0.1f, 0.1f, 0.9f, 1);
    scene_->visit();
    readScreen();
    const CGSize size = node->contentSize();
    const CGPoint a = node->convertToWorldSpace(CGPoint{inset, inset});
    const CGPoint b = node->convertToWorldSpace(CGPoint{size.width - inset, size.height - inset});
    const float k = static_cast<float>(scale_);
    const int pixelWidth = viewWidth_ * scale_;
    const int pixelHeight = viewHeight_ * scale_;
    int changed = 0;
    for (int y = std::max(0, static_cast<int>(std::min(a.y, b.y) * k));
         y < std::min(pixelHeight, static_cast<int>(std::max(a.y, b.y) * k)); ++y) {
      for (int x = std::max(0, static_cast<int>(std::min(a.x, b.x) * k));
           x < std::min(pixelWidth, static_cast<int>(std::max(a.x, b.x) * k)); ++x) {
        const Rgba red = pixelAt(overRed, pixelWidth, x, pixelHeight - 1 - y);
        const Rgba blue = at(x, y);
        if (std::abs(red.r - blue.r) > 2 || std::abs(red.g - blue.g) > 2 || std::abs(red.b - blue.b) > 2) {
          ++changed;
        }
      }
    }
    return changed;
  }

  // Whether only `fill` shows in the node's box, less 2 points on each side,
  // around and between its children (each widened by a point): a box that
  // holds rows of text hides what lies behind them. Judged on the screen as
  // read last; a box whose children leave no pixel to judge fails too.
  ::testing::AssertionResult onlyFillShows(VxNode* node, Rgba fill) const {
    const CGRect box = worldBox(node);
    std::vector<CGRect> rows;
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      rows.push_back(worldBox(static_cast<VxNode*>(node->children()->objectAtIndex(i))));
    }
    int seen = 0;
    for (float y = box.origin.y + 2; y < box.origin.y + box.size.height - 2; y += 1) {
      for (float x = box.origin.x + 2; x < box.origin.x + box.size.width - 2; x += 1) {
        const bool underRow = std::any_of(rows.begin(), rows.end(), [&](const CGRect& r) {
          return x >= r.origin.x - 1 && x <= r.origin.x + r.size.width + 1 && y >= r.origin.y - 1 &&
                 y <= r.origin.y + r.size.height + 1;
        });
        if (underRow) continue;
        const Rgba pixel = atPoint(x, y);
        if (std::abs(pixel.r - fill.r) > 3 || std::abs(pixel.g - fill.g) > 3 ||
            std::abs(pixel.b - fill.b) > 3) {
          return ::testing::AssertionFailure() << pixel << " shows through at " << x << ", " << y;
        }
        ++seen;
      }
    }
    if (seen == 0) return ::testing::AssertionFailure() << "no pixel of the fill was looked at";
    return ::testing::AssertionSuccess();
  }

  // Touches at GL points (origin lower-left).
  void send(platform::TouchPhase phase, CGPoint gl) {
    platform::Touch touch;
    touch.id = 1;
    touch.phase = phase;
    touch.location = touch.previousLocation = {gl.x, height_ - gl.y};
    view_->touches(phase, {touch});
  }
  void tap(CGPoint gl) {
    send(platform::TouchPhase::Began, gl);
    send(platform::TouchPhase::Ended, gl);
  }
  // What a touch beginning at a GL point lands on, through the GL view and
  // the real touch dispatcher: the delegates of the targeted handlers that
  // claim it, in the order they are asked (a swallowing one last).
  // `whileHeld` runs while the touch is down (a menu has selected its item);
  // the touch is then cancelled, so that nothing acts.
  std::vector<platform::Object*> claimantsAt(CGPoint gl, const std::function<void()>& whileHeld = {}) {
    std::vector<platform::Object*> found;
    send(platform::TouchPhase::Began, gl);
    if (whileHeld) whileHeld();
    if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher()) {
      for (const auto& handler : touches->targetedHandlers()) {
        if (handler->claimedTouches()->count() > 0) found.push_back(handler->delegate());
      }
    }
    send(platform::TouchPhase::Cancelled, gl);
    return found;
  }

  // A touch counter on the scene at `z`, taking touches (at priority 0).
  Ref<TouchCounterLayer> addTouchCounter(int z = 10) { return vxtest::addTouchCounter(scene_.get(), 0, z); }

  // The scene's children of class T.
  template <class T>
  std::vector<T*> onScene() const {
    std::vector<T*> found;
    if (!scene_ || !scene_->children()) return found;
    for (std::uint32_t i = 0; i < scene_->children()->count(); ++i) {
      if (auto* node = dynamic_cast<T*>(scene_->children()->objectAtIndex(i))) found.push_back(node);
    }
    return found;
  }

  // The toasts waiting or on screen.
  static std::size_t toastCount() {
    return gameui::ShowItem::queuedCount() + static_cast<std::size_t>(gameui::ShowItem::tipsOnScreen());
  }
  // The texts of the toasts on the scene (its labels at the toasts' depth).
  std::vector<std::string> toastTexts() const {
    std::vector<std::string> out;
    for (gameui::StringSprite* toast : onScene<gameui::StringSprite>()) {
      if (toast->contentStr() && toast->zOrder() == gameui::ShowItem::kZ) out.push_back(*toast->contentStr());
    }
    return out;
  }
  // The texts of every label on the scene, toasts or not.
  std::vector<std::string> sceneLabelTexts() const {
    std::vector<std::string> out;
    for (gameui::StringSprite* label : onScene<gameui::StringSprite>()) {
      if (label->contentStr()) out.push_back(*label->contentStr());
    }
    return out;
  }

  // Set by a fixture that draws with the application's images instead of
  // the solid test images.
  bool bundleResources_ = false;
  // Set by a fixture whose phone is a retina phone with the test images too
  // (screens drawn without pictures).
  bool retinaPhone_ = false;
  platform::VirtualClock clock_{100.0};
  gameui::ScopedGameHooks hooks_;
  Ref<VxScene> scene_;
  float width_ = 0;
  float height_ = 0;
};

}  // namespace vxtest
