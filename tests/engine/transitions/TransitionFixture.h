#pragma once
// What the transition tests share: the headless director with a 64 x 48-point
// view, frames driven with a fixed time step, scenes that log their life
// cycle, and scenes painted in flat colours.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/VxDirectorDisplayLink.h"
#include "engine/core/VxScene.h"
#include "engine/input/VxLayerColor.h"
#include "tests/support/engine/HeadlessDirector.h"
#include "tests/support/engine/LoggingScene.h"

namespace vxtest {

class TransitionFixture : public HeadlessDirector {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  TransitionFixture() : HeadlessDirector(kWidth, kHeight) {}

  void SetUp() override {
    HeadlessDirector::SetUp();
    if (HasFatalFailure()) return;
    attachView(kWidth, kHeight);
  }

  Ref<LoggingScene> scene(const std::string& name) { return LoggingScene::named(name, &log_); }
  // The log since the last call.
  std::vector<std::string> takeLog() { return std::exchange(log_, {}); }

  // A scene painted `bottom` below half height and `top` above it.
  static Ref<VxScene> paintedScene(_vxColor4B bottom, _vxColor4B top) {
    auto painted = VxScene::node();
    painted->addChild(VxLayerColor::layerWithColor(bottom, kWidth, kHeight / 2.0f));
    auto upper = VxLayerColor::layerWithColor(top, kWidth, kHeight / 2.0f);
    upper->setPosition(CGPoint{0, kHeight / 2.0f});
    painted->addChild(upper);
    return painted;
  }
  static Ref<VxScene> paintedScene(_vxColor4B colour) { return paintedScene(colour, colour); }

  // One frame, `dt` seconds after the previous one.
  void frame(double dt = kStep) {
    auto* director = dynamic_cast<VxDirectorDisplayLink*>(director_);
    ASSERT_NE(director, nullptr);
    timestamp_ += dt;
    director->mainLoop(timestamp_);
  }
  // Frames until `scene` runs; false when it does not within `limit` frames.
  bool framesUntilRunning(VxScene* scene, int limit = 200) {
    for (int i = 0; i < limit && director_->runningScene() != scene; ++i) frame();
    return director_->runningScene() == scene;
  }

  static constexpr double kStep = 0.125;
  double timestamp_ = 100;
  std::vector<std::string> log_;
};

}  // namespace vxtest
