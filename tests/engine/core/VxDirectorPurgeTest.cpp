// How the director empties the engine's caches: end() empties all of them in a
// fixed order, the caches of the nodes folder through the hooks they register;
// purgeCachedData() (a memory warning) only some of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/vxFpsImages.h"
#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationCache.h"
#include "engine/nodes/VxLabelBMFont.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/render/vxShaders.h"
#include "engine/support/VxFileUtils.h"
#include "platform/image/ImageDecoder.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using Names = std::vector<std::string>;

class VxDirectorPurgeTest : public vxtest::HeadlessDirector {
 protected:
  void SetUp() override {
    vxtest::HeadlessDirector::SetUp();
    attachView(64, 64);
    files_ = VxFileUtils::sharedFileUtils();
    previousBundle_ = files_->bundle();
    files_->setBundle(home_.path());
    files_->purgeCachedEntries();
    VxLabelBMFont::purgeCachedData();
    VxAnimationCache::purgeSharedAnimationCache();
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    VxTextureCache::purgeSharedTextureCache();
  }

  void TearDown() override {
    *probesOn_ = false;  // the probes stay registered for the life of the process
    vxtest::HeadlessDirector::TearDown();
    VxLabelBMFont::purgeCachedData();
    files_->setBundle(previousBundle_);
    files_->purgeCachedEntries();
  }

  // One entry in every cache, each remembered so that purged() can tell
  // whether its cache has been emptied since.
  void fillTheCaches() {
    vxtest::writeFile(home_.path() / "probe.fnt", vxtest::readFile(vxtest::fixture("bmfont/test.fnt")));
    font_ = vxBMFontConfigurationCached("probe.fnt");
    ASSERT_TRUE(font_);

    vxtest::writeFile(home_.path() / "probe.txt", "x");
    path_ = files_->fullPathFromRelativePath("probe.txt");
    ASSERT_NE(path_, "probe.txt");
    std::filesystem::remove(home_.path() / "probe.txt");  // only the cache knows it now

    auto image = platform::decodeImage(platform::ByteView(vxFpsImages(), vxFpsAtlasSize()));
    ASSERT_TRUE(image);
    VxTextureCache* textures = VxTextureCache::sharedTextureCache();
    Ref<VxTexture2D> held = textures->addCGImage(&*image, std::string("held"));
    ASSERT_TRUE(held);
    ASSERT_TRUE(textures->addCGImage(&*image, std::string("unused")));

    // The frame holds the texture "held": it is in use.
    VxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        VxSpriteFrame::frameWithTexture(held, CGRect{{0, 0}, {8, 8}}), "probe");
    VxAnimationCache::sharedAnimationCache()->addAnimation(VxAnimation::animation(), "probe");

    program_ = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor);
    ASSERT_TRUE(program_);
  }

  // The caches emptied since fillTheCaches, in their order of ranks. Looking
  // may make a cache again, empty.
  Names purged() const {
    Names names;
    if (vxBMFontConfigurationCached("probe.fnt") != font_) names.push_back("fonts");
    if (!VxAnimationCache::sharedAnimationCache()->animationByName("probe")) names.push_back("animations");
    if (!VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("probe")) names.push_back("frames");
    VxTextureCache* textures = VxTextureCache::sharedTextureCache();
    if (!textures->textureForKey("held")) names.push_back("textures");
    if (!textures->textureForKey("unused")) names.push_back("unused textures");
    if (VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor) != program_) {
      names.push_back("shaders");
    }
    if (files_->fullPathFromRelativePath("probe.txt") != path_) names.push_back("file paths");
    return names;
  }

  // A hook at `rank` that records purged() under its rank while the test runs.
  void probeAt(int rank) {
    auto on = probesOn_;
    auto* seen = &seen_;
    VxDirector::registerPurgeHook({rank, "probe " + std::to_string(rank), [this, on, seen, rank] {
                                     if (*on) seen->push_back({rank, purged()});
                                   }});
  }

  struct Seen {
    int rank;
    Names purged;
    bool operator==(const Seen&) const = default;
  };

  vxtest::ScopedHome home_;
  VxFileUtils* files_ = nullptr;
  std::filesystem::path previousBundle_;
  Ref<VxBMFontConfiguration> font_;
  std::string path_;
  Ref<VxGLProgram> program_;
  std::shared_ptr<bool> probesOn_ = std::make_shared<bool>(true);
  std::vector<Seen> seen_;
};

TEST_F(VxDirectorPurgeTest, EndEmptiesEveryCacheInTheOrderOfItsRank) {
  fillTheCaches();
  for (int rank : {50, 150, 250, 350, 450, 550, 650, 750}) probeAt(rank);
  director_->end();

  const std::vector<Seen> expected{
      {50, {}},
      {150, {"fonts"}},
      {250, {"fonts"}},  // the drawing primitives' program went in between
      {350, {"fonts", "animations"}},
      {450, {"fonts", "animations", "frames"}},
      {550, {"fonts", "animations", "frames", "textures", "unused textures"}},
      {650, {"fonts", "animations", "frames", "textures", "unused textures", "shaders"}},
      {750, {"fonts", "animations", "frames", "textures", "unused textures", "shaders", "file paths"}},
  };
  ASSERT_EQ(seen_.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen_[i].rank, expected[i].rank);
    EXPECT_EQ(seen_[i].purged, expected[i].purged) << "at rank " << expected[i].rank;
  }
}

TEST_F(VxDirectorPurgeTest, AMemoryWarningEmptiesFontsUnusedTexturesAndPathsOnly) {
  fillTheCaches();
  director_->purgeCachedData();
  EXPECT_EQ(purged(), (Names{"fonts", "unused textures", "file paths"}));
}

TEST_F(VxDirectorPurgeTest, TheCleanUpBetweenScenesKeepsThePathsButStillForgetsWhatAWarningForgets) {
  fillTheCaches();
  director_->purgeCachedDataKeepingFilePaths();
  EXPECT_EQ(purged(), (Names{"fonts", "unused textures"}));
  // A warning after it still forgets the paths.
  director_->purgeCachedData();
  EXPECT_EQ(purged(), (Names{"fonts", "unused textures", "file paths"}));
}

TEST_F(VxDirectorPurgeTest, AHookRegisteredAgainUnderItsNameReplacesTheFirst) {
  Names calls;
  const int rank = kVxPurgeRankFilePaths + 1;
  VxDirector::registerPurgeHook({rank, "twice", [&calls] { calls.push_back("first"); }});
  VxDirector::registerPurgeHook({rank, "twice", [&calls] { calls.push_back("second"); }});
  director_->end();
  EXPECT_EQ(calls, (Names{"second"}));
  // Out of this test's scope from here on.
  VxDirector::registerPurgeHook({rank, "twice", nullptr});
}

}  // namespace
