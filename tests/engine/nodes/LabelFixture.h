#pragma once
// The headless director and view that the label tests draw with, at content
// scale 1 or 2, and a reader for the pixels of one drawn frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "platform/gl/GLContext.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace vxtest {

class LabelFixture : public HeadlessDirector {
 protected:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 160;

  LabelFixture() : HeadlessDirector(kWidth, kHeight) {}

  // A kWidth x kHeight-point view in 2D projection at content scale 1 or 2;
  // each test attaches one before it makes labels.
  void attachView(int scale) { HeadlessDirector::attachView(kWidth, kHeight, scale); }

  // Draws `scene` once and answers the frame's pixels (rows top first).
  std::vector<std::uint8_t> drawAndRead(const Ref<VxScene>& scene) {
    director_->runWithScene(scene);
    return gl_->readPixels();
  }
};

}  // namespace vxtest
