/*
 * Runs the shared texture cache against a headless GL context, with real PNG files written into a
 * temporary bundle. The fixture sets a pad profile and its file suffixes before it takes a new
 * cache, because names are resolved through those settings. Synchronous loads are checked
 * directly. Asynchronous ones report through callbacks into a common delivery list, which fills
 * only while the main run loop turns, except for names already cached. Tests that expect a loaded
 * texture from the loading queue must attach a view first.
 */
#include "engine/render/VxTextureCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/GLContext.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/PngCodec.h"
#include "platform/math/MatrixStack.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using vxtest::Rgba;

// What an asynchronous load handed back, and where.
struct Delivery {
  // A label picked by the test, not necessarily the file name: a repeated request for a.png is
  // recorded as "a again".
  std::string request;
  // Does not own the texture. It may be drawn only while the cache or a Ref holds it; after a
  // purge it serves only for a null check.
  VxTexture2D* texture = nullptr;
  bool onMainThread = false;
};

// A target for the target-and-selector form.
class Receiver : public platform::Object {
 public:
  void textureLoaded(VxTexture2D* texture) { received.push_back(texture); }
  std::vector<VxTexture2D*> received;
};

// Gives each test an empty cache over its own bundle. The file utilities, configuration, cache and
// director are process-wide, so whatever SetUp or a test changes there has to be put back in
// TearDown.
class VxTextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 16 x 16 size is relied on by drawnColor, which reads pixel (8, 8) from rows of 16.
    gl_ = vxtest::HeadlessGL::context(16, 16);
    ASSERT_NE(gl_, nullptr) << vxtest::HeadlessGL::error();
    vxGLStateCacheReset();

    // The game's start-up settings on a pad, over a bundle of our own.
    files_ = VxFileUtils::sharedFileUtils();
    // Kept for TearDown, since the file utilities object is shared with tests outside this
    // fixture.
    savedBundle_ = files_->bundle();
    savedSuffixes_ = files_->suffixesDict();
    bundle_ = home_.path() / "bundle";
    fs::create_directories(bundle_);
    files_->setBundle(bundle_);
    VxConfiguration::sharedConfiguration()->setDeviceProfile(
        platform::DeviceProfile(platform::DeviceProfile::Idiom::Pad, 1, false));
    files_->setEnableFallbackSuffixes(false);
    files_->setiPadSuffix("-ipad");
    files_->setiPadRetinaDisplaySuffix("-ipadhd");
    // Comes after the device profile and the suffixes are set, as the search order is built from
    // them. TearDown keeps the same sequence when it restores them.
    files_->buildSearchResolutionsOrder();
    files_->purgeCachedEntries();

    // Purged before it is fetched, so that textures cached by an earlier test cannot answer this
    // one's requests.
    VxTextureCache::purgeSharedTextureCache();
    cache_ = VxTextureCache::sharedTextureCache();
    ASSERT_NE(cache_, nullptr);
  }

  void TearDown() override {
    // The cache goes first: its purge waits for queued loads, and these use a loader context made
    // from the director's view, which must therefore still exist.
    VxTextureCache::purgeSharedTextureCache();
    // Set only by tests that called attachView; the others leave the director alone.
    if (view_) {
      VxDirector::sharedDirector()->end();
      VxDirector::purgeSharedDirector();
    }
    files_->setBundle(savedBundle_);
    files_->setSuffixesDict(savedSuffixes_);
    VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile());
    files_->buildSearchResolutionsOrder();
    files_->purgeCachedEntries();
    vxGLStateCacheReset();
  }

  // The director gets a view on the test's context; the loader context is
  // made from it.
  void attachView() {
    view_ = VxGLView::viewWithFrame(CGRect{{0, 0}, {16, 16}}, kEAGLColorFormatRGBA8, 0, false, gl_, false, 0);
    ASSERT_TRUE(view_);
    VxDirector::sharedDirector()->setView(view_);
  }

  // A PNG of one colour in the bundle.
  void writeImage(const std::string& name, int width, int height, Rgba color) {
    std::vector<std::uint8_t> rgba;
    // Four bytes per pixel in RGBA order, which is why the row length passed to writePng is width
    // * 4.
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
    // Names may contain folders: "ui/bag-ipad.png" needs "ui" to exist before the file is written.
    fs::create_directories((bundle_ / name).parent_path());
    ASSERT_TRUE(platform::writePng(bundle_ / name, rgba.data(), width, height, std::size_t(width) * 4));
  }

  // Turns the main loop until `count` deliveries have come.
  bool awaitDeliveries(std::size_t count) {
    // The test is "at least count", so a caller that cares about surplus deliveries must check the
    // exact size itself.
    return platform::RunLoop::main().runUntil([&] { return deliveries_.size() >= count; }, 10.0);
  }

  VxTextureCache::TextureBlock recordAs(const std::string& request) {
    // The label is copied into the block because the block usually runs long after recordAs has
    // returned. The fixture is captured by pointer and must outlive the callback.
    return [this, request](VxTexture2D* texture) {
      deliveries_.push_back({request, texture, platform::RunLoop::isMainThread()});
    };
  }

  // The texture drawn over the whole framebuffer through an atlas, in the
  // main context; the colour read back at the centre.
  Rgba drawnColor(VxTexture2D* texture) {
    auto atlas = VxTextureAtlas::textureAtlasWithTexture(texture, 1);
    if (!atlas) return {};
    _vxV3F_C4B_T2F_Quad quad{};
    // With identity matrices the corners at -1 and 1 are clip coordinates and cover the
    // framebuffer. White vertices leave the texture's colours as they are, and t = 0 lies at the
    // top.
    quad.tl = {{-1, 1, 0}, {255, 255, 255, 255}, {0, 0}};
    quad.bl = {{-1, -1, 0}, {255, 255, 255, 255}, {0, 1}};
    quad.tr = {{1, 1, 0}, {255, 255, 255, 255}, {1, 0}};
    quad.br = {{1, -1, 0}, {255, 255, 255, 255}, {1, 1}};
    atlas->updateQuad(&quad, 0);
    // Cleared to transparent black, so a draw that produces nothing cannot pass for one of the
    // opaque colours the tests expect.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    vxMatrixMode(kVxGLProjection);
    vxMatrixLoadIdentity();
    vxMatrixMode(kVxGLModelView);
    vxMatrixLoadIdentity();
    auto program = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor);
    if (!program) return {};
    program->use();
    program->setUniformsForBuiltins();
    // Source times one plus destination times zero: the texel replaces the cleared pixel, whatever
    // its alpha.
    vxGLStateSetBlend(GL_ONE, GL_ZERO);
    atlas->drawQuads();
    return vxtest::pixelAt(gl_->readPixels(), 16, 8, 8);
  }

  // Declared first and so destroyed last, after the members that refer to paths or objects used
  // during the test.
  vxtest::ScopedHome home_;
  platform::GLContext* gl_ = nullptr;
  VxFileUtils* files_ = nullptr;
  fs::path savedBundle_;
  platform::Dict savedSuffixes_;
  fs::path bundle_;
  VxTextureCache* cache_ = nullptr;
  // Owns the view for the length of the test, and also tells TearDown whether the director was
  // used.
  Ref<VxGLView> view_;
  // Filled in callback order, so an index here can be matched with the order of the requests.
  std::vector<Delivery> deliveries_;
};

// addImage reduces a name to its key before looking it up: "ui/bag-ipad.png" and "ui//bag.png"
// both become "ui/bag.png", so the one file yields one texture. textureForKey does no such
// reduction.
TEST_F(VxTextureCacheTest, DeviceVariantsOfANameShareOneKey) {
  writeImage("ui/bag-ipad.png", 4, 2, Rgba{255, 0, 0, 255});
  auto fromPadName = cache_->addImage("ui/bag-ipad.png");
  ASSERT_TRUE(fromPadName);
  EXPECT_EQ(cache_->addImage("ui/bag.png"), fromPadName);
  EXPECT_EQ(cache_->addImage("ui//bag.png"), fromPadName);
  EXPECT_EQ(fromPadName->pixelsWide(), 4u);
  EXPECT_EQ(fromPadName->resolutionType(), kVxResolutionPad);

  // Keys are compared as given.
  EXPECT_EQ(cache_->textureForKey("ui/bag.png"), fromPadName);
  // Two of these spellings were accepted by addImage above, yet a direct lookup misses because
  // neither is the stored string.
  for (const char* other : {"ui/bag-ipad.png", "./ui/bag.png", "ui//bag.png"}) {
    EXPECT_EQ(cache_->textureForKey(other), nullptr) << other;
  }
  const std::string description = cache_->description();
  // rfind from position 0 makes this a prefix check; the address that follows differs from run to
  // run.
  EXPECT_EQ(description.rfind("<VxTextureCache = 0x", 0), 0u) << description;
  EXPECT_NE(description.find(" | num of textures =  1 | keys: (ui/bag.png)>"), std::string::npos) << description;
}

// A failed load must leave no entry behind, or a null texture would answer later requests for a
// file that has since arrived.
TEST_F(VxTextureCacheTest, AMissingOrUndecodableFileGivesNothingAndIsTriedAgainLater) {
  EXPECT_EQ(cache_->addImage("late.png"), nullptr);
  vxtest::writeFile(bundle_ / "broken.png", "not a picture");
  EXPECT_EQ(cache_->addImage("broken.png"), nullptr);
  EXPECT_EQ(cache_->addImage(""), nullptr);
  EXPECT_EQ(cache_->addImage("../outside.png"), nullptr);
  EXPECT_NE(cache_->description().find("num of textures =  0 "), std::string::npos);

  writeImage("late.png", 1, 1, Rgba{0, 0, 255, 255});  // downloaded meanwhile
  VxFileUtils::sharedFileUtils()->forgetMissingFiles();  // as the download's end does
  EXPECT_TRUE(cache_->addImage("late.png"));
}

TEST_F(VxTextureCacheTest, AsyncLoadsCallBackOnTheMainThreadInRequestOrder) {
  attachView();
  writeImage("a.png", 2, 2, Rgba{255, 0, 0, 255});
  // Only the pad variant exists. The request for "b.png" has to find it, and the texture is then
  // cached under "b.png".
  writeImage("b-ipad.png", 2, 2, Rgba{0, 255, 0, 255});
  writeImage("c.png", 2, 2, Rgba{0, 0, 255, 255});

  cache_->addImageAsync("a.png", recordAs("a"));
  // A failed load keeps its place in the order and still calls back, with null, so callers that
  // count deliveries do not hang.
  cache_->addImageAsync("missing.png", recordAs("missing"));
  cache_->addImageAsync("b.png", recordAs("b"));
  auto receiver = make<Receiver>();
  cache_->addImageAsync("c.png", receiver.get(), VX_SEL(Receiver::textureLoaded));
  EXPECT_TRUE(deliveries_.empty()) << "uncached requests call back on a later turn";

  // Only three blocks record into deliveries_; the fourth request reports to the receiver and is
  // awaited separately.
  ASSERT_TRUE(awaitDeliveries(3));
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !receiver->received.empty(); }, 10.0));
  ASSERT_EQ(deliveries_.size(), 3u);
  EXPECT_EQ(deliveries_[0].request, "a");
  EXPECT_EQ(deliveries_[1].request, "missing");
  EXPECT_EQ(deliveries_[2].request, "b");
  for (const auto& delivery : deliveries_) EXPECT_TRUE(delivery.onMainThread) << delivery.request;
  EXPECT_EQ(deliveries_[1].texture, nullptr);

  // The textures were cached by the loader and are complete for the main context.
  ASSERT_NE(deliveries_[0].texture, nullptr);
  EXPECT_EQ(cache_->textureForKey("a.png").get(), deliveries_[0].texture);
  EXPECT_EQ(cache_->textureForKey("b.png").get(), deliveries_[2].texture);
  EXPECT_EQ(drawnColor(deliveries_[0].texture), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(drawnColor(deliveries_[2].texture), (Rgba{0, 255, 0, 255}));
  ASSERT_EQ(receiver->received.size(), 1u);
  EXPECT_EQ(drawnColor(receiver->received[0]), (Rgba{0, 0, 255, 255}));

  // A cached name calls back before the request returns.
  cache_->addImageAsync("a.png", recordAs("a again"));
  // No turn of the run loop lies between request and check, so this delivery can only have come
  // during the call.
  ASSERT_EQ(deliveries_.size(), 4u);
  EXPECT_EQ(deliveries_[3].texture, deliveries_[0].texture);
}

TEST_F(VxTextureCacheTest, APurgeLetsTheLoadsInFlightEndFirst) {
  // Whatever was queued has been loaded when the purge returns: no GL work
  // of the loader outlives it, and the deliveries are already waiting on the
  // main thread.
  attachView();
  for (int i = 0; i < 4; ++i) writeImage("p" + std::to_string(i) + ".png", 64, 64, Rgba{9, 9, 9, 255});
  for (int i = 0; i < 4; ++i) cache_->addImageAsync("p" + std::to_string(i) + ".png", recordAs("p"));
  VxTextureCache::purgeSharedTextureCache();
  // The pointer refers to the purged cache and must not be used again.
  cache_ = nullptr;
  EXPECT_TRUE(deliveries_.empty());
  // One turn is enough for the four callbacks, since the loading itself was over when the purge
  // returned.
  platform::RunLoop::main().runOnce();
  ASSERT_EQ(deliveries_.size(), 4u);
  for (const auto& delivery : deliveries_) EXPECT_NE(delivery.texture, nullptr);
}

TEST_F(VxTextureCacheTest, OverlappingLoadsOfANameAllGetTheTextureTheCacheHolds) {
  // The same names loaded on the loading queue and on the main thread at once:
  // when both miss the cache, the later store must keep the texture already
  // held, so that every caller and the cache agree on one texture per name.
  attachView();
  // Many fairly large images make it likely that the two threads meet on a name. The checks hold
  // whichever of them stores first.
  constexpr int kNames = 24;
  for (int i = 0; i < kNames; ++i) writeImage("o" + std::to_string(i) + ".png", 128, 128, Rgba{7, 7, 7, 255});
  std::vector<Ref<VxTexture2D>> direct;
  for (int i = 0; i < kNames; ++i) {
    const std::string name = "o" + std::to_string(i) + ".png";
    cache_->addImageAsync(name, recordAs(name));
    // Holding a Ref keeps each texture alive, and pushing in request order lets index i mean the
    // same name in direct and in deliveries_.
    direct.push_back(cache_->addImage(name));
  }
  ASSERT_TRUE(awaitDeliveries(kNames));
  for (int i = 0; i < kNames; ++i) {
    const std::string name = "o" + std::to_string(i) + ".png";
    ASSERT_TRUE(direct[i]) << name;
    EXPECT_EQ(deliveries_[i].texture, direct[i].get()) << name;
    EXPECT_EQ(cache_->textureForKey(name), direct[i]) << name;
  }
}

// The image does exist, so the null texture comes from the lacking context and not from a failed
// search.
TEST_F(VxTextureCacheTest, AsyncLoadWithoutALoaderContextCallsBackWithNothing) {
  // No view: no context to share, so the loader cannot make one current.
  writeImage("a.png", 2, 2, Rgba{255, 0, 0, 255});
  cache_->addImageAsync("a.png", recordAs("a"));
  ASSERT_TRUE(awaitDeliveries(1));
  EXPECT_EQ(deliveries_[0].texture, nullptr);
  EXPECT_TRUE(deliveries_[0].onMainThread);
}

TEST_F(VxTextureCacheTest, RemovalsDropOnlyWhatTheyName) {
  writeImage("held.png", 1, 1, Rgba{1, 2, 3, 255});
  writeImage("loose.png", 1, 1, Rgba{4, 5, 6, 255});
  Ref<VxTexture2D> held = cache_->addImage("held.png");  // as a sprite would hold it
  ASSERT_TRUE(held);
  // The returned reference is dropped at the end of the statement, leaving the cache as the only
  // holder; that is what makes this texture unused below.
  ASSERT_TRUE(cache_->addImage("loose.png"));
  EXPECT_EQ(cache_->keys(), (std::vector<std::string>{"held.png", "loose.png"}));

  cache_->removeUnusedTextures();
  EXPECT_EQ(cache_->textureForKey("held.png"), held);
  EXPECT_EQ(cache_->textureForKey("loose.png"), nullptr);
  EXPECT_EQ(cache_->keys(), std::vector<std::string>{"held.png"});

  // Null is accepted and removes nothing, as the lookup of held.png two lines on confirms.
  cache_->removeTexture(nullptr);
  cache_->removeTextureForKey("./held.png");  // not the key as stored
  EXPECT_EQ(cache_->textureForKey("held.png"), held);
  cache_->removeTexture(held.get());
  EXPECT_EQ(cache_->textureForKey("held.png"), nullptr);
  EXPECT_GT(held->name(), 0u) << "a removed texture stays valid for whoever holds it";

  ASSERT_TRUE(cache_->addImage("loose.png"));
  cache_->removeTextureForKey("loose.png");
  EXPECT_EQ(cache_->textureForKey("loose.png"), nullptr);

  // Both are loaded again so that removeAllTextures has to drop a texture that is still held
  // outside along with one that is not.
  ASSERT_TRUE(cache_->addImage("loose.png"));
  ASSERT_TRUE(cache_->addImage("held.png"));
  cache_->removeAllTextures();
  EXPECT_NE(cache_->description().find("num of textures =  0 "), std::string::npos);
}

// A key that is already taken returns the stored texture without regard to the image passed. With
// no key, every call here makes a separate texture that the cache does not list.
TEST_F(VxTextureCacheTest, DecodedImagesAreCachedOnlyUnderAKey) {
  platform::DecodedImage red{1, 1, {255, 0, 0, 255}, false};
  platform::DecodedImage blue{2, 2, std::vector<std::uint8_t>(16, 255), true};

  auto first = cache_->addCGImage(&red, std::string("stats"));
  ASSERT_TRUE(first);
  EXPECT_EQ(cache_->addCGImage(&blue, std::string("stats")), first) << "the key wins over the image";
  EXPECT_EQ(cache_->textureForKey("stats"), first);

  auto loose = cache_->addCGImage(&red, std::nullopt);
  ASSERT_TRUE(loose);
  EXPECT_NE(loose, first);
  // The earlier texture is still held by loose, so a new one cannot happen to reuse its address.
  EXPECT_NE(cache_->addCGImage(&red, std::nullopt), loose);
  EXPECT_EQ(cache_->addCGImage(nullptr, std::string("none")), nullptr);
  EXPECT_EQ(cache_->textureForKey("none"), nullptr);
}

TEST_F(VxTextureCacheTest, DebugListingGivesOneLinePerTextureAndATotal) {
  writeImage("ui/bg.png", 64, 32, Rgba{0, 0, 0, 255});
  auto texture = cache_->addImage("ui/bg.png");
  ASSERT_TRUE(texture);

  // Capturing starts after the load, so that only the listing itself is compared.
  testing::internal::CaptureStderr();
  cache_->dumpCachedTextureInfo();
  const std::string log = testing::internal::GetCapturedStderr();
  // The count of 2 is the cache's reference plus the local one. The size is 64 x 32 x 4 = 8192
  // bytes, or 8 KB, and 8 / 1024 rounds to 0.01 MB.
  const std::string expected = "Vexel: \"ui/bg.png\"\trc=2\tid=" + std::to_string(texture->name()) +
                               "\t64 x 32\t@ 32 bpp =>\t8 KB\n"
                               "Vexel: VxTextureCache dumpDebugInfo:\t1 textures,\tfor 8 KB (0.01 MB)\n";
  EXPECT_EQ(log, expected);
}

TEST_F(VxTextureCacheTest, PurgingGivesANewEmptyCache) {
  writeImage("a.png", 1, 1, Rgba{9, 9, 9, 255});
  // Held across the purge, so the texture made afterwards cannot land at the same address and
  // defeat the final comparison.
  Ref<VxTexture2D> before = cache_->addImage("a.png");
  ASSERT_TRUE(before);
  VxTextureCache::purgeSharedTextureCache();
  VxTextureCache* fresh = VxTextureCache::sharedTextureCache();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->textureForKey("a.png"), nullptr);
  auto after = fresh->addImage("a.png");
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
}

}  // namespace
