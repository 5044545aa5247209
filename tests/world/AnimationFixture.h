#pragma once
// What the frame-animation tests share: the loader fixture (a test bundle, a
// running scene on the virtual clock, a fake resource loader), the figures'
// type folders, the placeholder picture, a fresh load-tag counter and live
// list, and frame folders written on demand.

#include <string>

#include "engine/actions/VxCallBlock.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "platform/foundation/RunLoop.h"
#include "tests/ui/ResourceFixture.h"
#include "world/AnimationHelper.h"

namespace vxtest {

class AnimationFixture : public ResourceFixture {
 protected:
  static constexpr int kPlaceholderWidth = 40;
  static constexpr int kPlaceholderHeight = 60;

  void SetUp() override {
    ResourceFixture::SetUp();
    if (HasFatalFailure()) return;
    hooks_->resourcePath = [](int type, const std::string& name) -> std::string {
      switch (type) {
        case 2:
          return "images/npcs/" + name;
        case 3:
          return "images/monsters/" + name;
        case 22:
          return "images/animations/role/" + name;
        default:
          return "";
      }
    };
    AnimationHelper::resetForTesting();
    start(Idiom::Phone);
    writeSolid("images/defaultViewer.png", kPlaceholderWidth, kPlaceholderHeight, {128, 128, 128, 255});
  }

  void TearDown() override {
    // Loads still running end before the next test's caches.
    platform::RunLoop::main().runUntil([] { return AnimationHelper::liveLoads().empty(); }, 10.0);
    AnimationHelper::resetForTesting();
    ResourceFixture::TearDown();
  }

  // `count` frames of w x h in the folder ("<folder>0.png" ...), frame i of
  // blue i * 20.
  void writeFrames(const std::string& folder, int count, int w = 4, int h = 4) {
    for (int i = 0; i < count; ++i) {
      writeSolid(folder + std::to_string(i) + ".png", w, h,
                 Rgba{0, 0, static_cast<std::uint8_t>(i * 20), 255});
    }
  }

  static VxSpriteFrame* cached(const std::string& key) {
    return VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(key);
  }

  // Waits for the background texture loads to land.
  static bool settle() {
    return platform::RunLoop::main().runUntil([] { return AnimationHelper::liveLoads().empty(); }, 10.0);
  }

  static Ref<VxFiniteTimeAction> counting(int* calls) {
    return VxCallBlock::actionWithBlock([calls] { ++*calls; });
  }
};

}  // namespace vxtest
