#pragma once
// What the particle tests share: the headless GL context and director, a
// bundle folder of their own, a seeded random generator, description
// dictionaries, textures with and without premultiplied alpha, and a system
// that records what reaches its drawing hook.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxScheduler.h"
#include "engine/particles/VxParticleSystem.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Random.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/PngCodec.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace vxtest {

// A particle system whose drawing hook keeps each call's drawing position.
class RecordingSystem : public VxParticleSystem {
 public:
  void updateQuadWithParticle(sVxParticle*, CGPoint newPosition) override { drawn.push_back(newPosition); }
  std::vector<CGPoint> drawn;
};

class ParticleFixture : public HeadlessDirector {
 protected:
  void SetUp() override {
    HeadlessDirector::SetUp();
    if (HasFatalFailure()) return;
    platform::Random::shared().seed(20241212);
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    VxFileUtils::sharedFileUtils()->setBundle(home_.path());
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    VxTextureCache::purgeSharedTextureCache();
  }
  void TearDown() override {
    // Systems schedule their update when made and are held by the scheduler
    // until they are cleaned up; the tests' systems never run in a scene.
    if (director_ && director_->scheduler()) director_->scheduler()->unscheduleAll();
    HeadlessDirector::TearDown();
    VxTextureCache::purgeSharedTextureCache();
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    vxContentScaleFactor = 1.0f;
  }

  // A still emitter: no spread, no speed, no gravity, white particles of size
  // 8 living `life` seconds, `count` at most.
  static platform::Dict stillDescription(std::int64_t count, double life) {
    platform::Dict d;
    d["maxParticles"] = count;
    d["particleLifespan"] = life;
    d["duration"] = -1.0;
    for (const char* key : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                            "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"}) {
      d[key] = 1.0;
    }
    d["startParticleSize"] = 8.0;
    d["finishParticleSize"] = -1.0;
    return d;
  }

  // An RGBA PNG of w x h pixels of one colour.
  static platform::Bytes pngOf(int w, int h, Rgba colour) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = colour.r;
      rgba[i + 1] = colour.g;
      rgba[i + 2] = colour.b;
      rgba[i + 3] = colour.a;
    }
    auto png = platform::encodePng(rgba.data(), w, h, static_cast<std::size_t>(w) * 4);
    EXPECT_TRUE(png);
    return png ? *png : platform::Bytes{};
  }

  // "textureImageData" text: base64 of the gzip stream of `bytes`.
  static std::string embedded(const platform::Bytes& bytes) {
    return platform::crypto::base64Encode(platform::crypto::gzipCompress(bytes));
  }

  // A texture with straight alpha (from raw pixels).
  static Ref<VxTexture2D> straightTexture(std::uint32_t w = 4, std::uint32_t h = 4) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 255);
    return VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, w, h,
                                        CGSize{static_cast<float>(w), static_cast<float>(h)});
  }
  // A texture with premultiplied alpha (a decoded image with transparency).
  static Ref<VxTexture2D> premultipliedTexture(int w = 4, int h = 4) {
    auto image = platform::decodeImage(pngOf(w, h, Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(image);
    if (!image) return nullptr;
    image->hasAlpha = true;
    return VxTexture2D::textureWithCGImage(&*image, kVxResolutionUnknown);
  }

  // Writes a file into the bundle.
  void writeBundleFile(const std::string& name, const std::string& bytes) {
    writeFile(home_.path() / name, bytes);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }
  void writeBundleFile(const std::string& name, const platform::Bytes& bytes) {
    writeBundleFile(name, std::string(bytes.begin(), bytes.end()));
  }
  void writeDescription(const std::string& name, const platform::Dict& description) {
    writeBundleFile(name, platform::writeXmlPropertyList(platform::Value(description)));
  }

  ScopedHome home_;
  std::filesystem::path previousBundle_;
};

}  // namespace vxtest
