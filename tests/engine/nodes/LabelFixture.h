#pragma once
// The headless director and view that the label tests draw with, at content
// scale 1 or 2, and a reader for the pixels of one drawn frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/VxConfiguration.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxScene.h"
#include "platform/gl/GLContext.h"
#include "tests/support/HeadlessGL.h"

namespace vxtest {

class LabelFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 160;

  void SetUp() override {
    VxDirector::purgeSharedDirector();
    gl_ = HeadlessGL::context(kWidth, kHeight);
    ASSERT_NE(gl_, nullptr) << HeadlessGL::error();
    director_ = VxDirector::sharedDirector();
  }
  void TearDown() override {
    if (director_) director_->end();
    VxDirector::purgeSharedDirector();
    VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile{});
  }

  // A kWidth x kHeight-point view in 2D projection at content scale 1 or 2;
  // each test attaches one before it makes labels.
  void attachView(int scale) {
    VxConfiguration::sharedConfiguration()->setDeviceProfile(
        platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, scale, false));
    HeadlessGL::context(kWidth * scale, kHeight * scale);
    view_ = VxGLView::viewWithFrame(CGRect{{0, 0}, {kWidth, kHeight}}, kEAGLColorFormatRGBA8, 0, false, gl_, false, 0);
    ASSERT_TRUE(view_);
    director_->setView(view_);
    director_->setProjection(kVxProjectionOrtho);
    director_->enableRetinaDisplay(scale == 2);
    ASSERT_EQ(vxContentScaleFactor, static_cast<float>(scale));
  }

  // Draws `scene` once and answers the frame's pixels (rows top first).
  std::vector<std::uint8_t> drawAndRead(const Ref<VxScene>& scene) {
    director_->runWithScene(scene);
    return gl_->readPixels();
  }

  platform::GLContext* gl_ = nullptr;
  VxDirector* director_ = nullptr;
  Ref<VxGLView> view_;
};

}  // namespace vxtest
