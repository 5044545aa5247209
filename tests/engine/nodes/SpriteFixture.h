#pragma once
// What the sprite, frame and batch node tests share: the headless GL context
// and director, a bundle folder of their own for images and sheets, textures
// made from pixels, and a view to draw into.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxNode.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/PropertyList.h"
#include "platform/gl/GLContext.h"
#include "platform/image/PngCodec.h"
#include "platform/math/MatrixStack.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPng.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace vxtest {

class SpriteFixture : public HeadlessDirector {
 protected:
  using HeadlessDirector::HeadlessDirector;

  void SetUp() override {
    HeadlessDirector::SetUp();
    if (HasFatalFailure()) return;
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    VxFileUtils::sharedFileUtils()->setBundle(home_.path());
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    VxTextureCache::purgeSharedTextureCache();
  }
  void TearDown() override {
    HeadlessDirector::TearDown();
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    VxTextureCache::purgeSharedTextureCache();
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    vxContentScaleFactor = 1.0f;
  }

  // A straight-alpha RGBA8888 texture of w x h pixels, all of one colour.
  static Ref<VxTexture2D> solidTexture(std::uint32_t w, std::uint32_t h,
                                       Rgba colour = Rgba{255, 255, 255, 255}) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = colour.r;
      pixels[i + 1] = colour.g;
      pixels[i + 2] = colour.b;
      pixels[i + 3] = colour.a;
    }
    return VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, w, h,
                                        CGSize{static_cast<float>(w), static_cast<float>(h)});
  }

  // Writes a PNG of w x h RGBA pixels (rows top first) into the bundle
  // (encoded once per process for each distinct picture: TestPng.h).
  void writePng(const std::string& name, int w, int h, const std::vector<std::uint8_t>& rgba) {
    ASSERT_TRUE(writeTestPng(home_.path() / name, rgba.data(), w, h, static_cast<std::size_t>(w) * 4));
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  // Writes a property list into the bundle.
  void writeSheet(const std::string& name, const platform::Value& sheet) {
    writeFile(home_.path() / name, platform::writeXmlPropertyList(sheet));
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  // A w x h-point view in 2D projection at content scale 1, drawn into the
  // shared context.
  void attachView(int w, int h) { HeadlessDirector::attachView(static_cast<float>(w), static_cast<float>(h)); }

  // Draws the scene once over a background of the given colour; answers the
  // draws it took and leaves its pixels in pixels_.
  unsigned drawCountedScene(VxNode* scene, float r = 0, float g = 0, float b = 0) {
    clearScreen(r, g, b, 1);
    vxDrawCallCount = 0;
    vxMatrixMode(kVxGLModelView);
    vxMatrixPush();
    scene->visit();
    vxMatrixPop();
    const unsigned draws = vxDrawCallCount;
    readScreen();
    return draws;
  }

  ScopedHome home_;
  std::filesystem::path previousBundle_;
};

}  // namespace vxtest
