// The director's statistics display: the three counter labels, when their
// texts change, what they show, the counter images behind them and where they
// are drawn.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxDirectorDisplayLink.h"
#include "engine/core/VxScheduler.h"
#include "engine/core/vxFpsImages.h"
#include "engine/nodes/VxLabelAtlas.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxConfiguration.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Clock.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ScopedVirtualClock.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

// The display-link director with its statistics labels in view.
class StatsDirector : public VxDirectorDisplayLink {
 public:
  static StatsDirector* shared() { return sharedDirectorOfClass<StatsDirector>(); }
  using VxDirector::drawsLabel;
  using VxDirector::FPSLabel;
  using VxDirector::SPFLabel;
};

// Each frame's update: the work of the frame takes `work` seconds on the
// clock, and the frame makes `drawCalls` draw calls.
class FrameWork : public platform::Object {
 public:
  FrameWork(platform::VirtualClock& clock, double work, unsigned drawCalls)
      : clock_(clock), work_(work), drawCalls_(drawCalls) {}
  // Moves the virtual clock inside the frame, so that the director measures `work` as the time the
  // frame took, and raises the global draw-call counter as if that much had been drawn.
  void update(float dt) {
    (void)dt;
    clock_.advance(work_);
    vxDrawCallCount += drawCalls_;
  }

 private:
  platform::VirtualClock& clock_;
  double work_;
  unsigned drawCalls_;
};

std::string printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The width of 4 is a minimum: 0 becomes "   0", while 123456 keeps all six digits.
std::string printedCount(unsigned long value) {
  char text[64];
  std::snprintf(text, sizeof text, "%4lu", value);
  return text;
}

// Runs the display-link director on a virtual clock. A test attaches a view, which brings the
// labels, sets the work of a frame with frameWork(), starts the animation and then steps it with
// tick().
class VxDirectorStatsTest : public vxtest::HeadlessDirector {
 protected:
  VxDirectorStatsTest() : vxtest::HeadlessDirector(128, 128) {}

  void SetUp() override {
    vxtest::HeadlessDirector::SetUp();
    // The shared director is purged first, so that the next request can make a StatsDirector.
    // director_ is then pointed at the same object, which keeps the base fixture's helpers working
    // on it.
    VxDirector::purgeSharedDirector();
    stats_ = StatsDirector::shared();
    director_ = stats_;
    ASSERT_NE(stats_, nullptr);
  }

  void TearDown() override { vxtest::HeadlessDirector::TearDown(); }

  // Every frame from now on takes `work` seconds and makes `drawCalls` draw calls.
  void frameWork(double work, unsigned drawCalls) {
    // Replaces the fixture's reference to any earlier work but does not unschedule it. A caller
    // that changes the work partway must do that first, or the old target stays in the scheduler.
    work_ = make<FrameWork>(clock_.virtualClock(), work, drawCalls);
    stats_->scheduler()->scheduleUpdateForTarget(work_.get(), 0, false);
  }

  // One refresh of the display link: one frame, 1/60 s after the previous one.
  void tick(int frames = 1) {
    // Needs startAnimation() before it. A failed assertion leaves only this helper, not the test
    // that called it.
    ASSERT_NE(stats_->displayLink(), nullptr) << "not animating";
    for (int i = 0; i < frames; ++i) stats_->displayLink()->tick();
  }

  // FPS, SPF and draw-count texts.
  std::vector<std::string> texts() const {
    // With a label missing the result is an empty list, so a comparison fails instead of reading
    // through a null pointer.
    if (!stats_->FPSLabel() || !stats_->SPFLabel() || !stats_->drawsLabel()) return {};
    return {stats_->FPSLabel()->string(), stats_->SPFLabel()->string(), stats_->drawsLabel()->string()};
  }

  ScopedVirtualClock clock_{100.0};
  StatsDirector* stats_ = nullptr;
  Ref<FrameWork> work_;
};

// ---- When the texts change ----

TEST_F(VxDirectorStatsTest, TextsChangeAtTheFirstFramePastATenthOfASecondAndTheSumRestarts) {
  attachView(128, 128);
  frameWork(0.004, 5);
  stats_->setDisplayStats(true);
  // The starting "000" is not what the count's format would print for zero, which is "   0", so it
  // also shows that no update has happened yet.
  const std::vector<std::string> initial{"00.0", "0.000", "000"};
  ASSERT_EQ(texts(), initial);

  stats_->startAnimation();
  tick();  // the first frame's step is 0
  // Six steps of 1/60 s make 0.1 s, not more.
  for (int step = 1; step <= 6; ++step) {
    tick();
    EXPECT_EQ(texts(), initial) << "after step " << step;
  }
  // The seventh: 8 frames in 7/60 s; the previous frame took 0.004 s and this
  // one made 5 draw calls.
  tick();
  // The first frame counts although its step is 0: 8 frames / (7/60 s) = 68.57, shown as 68.6.
  EXPECT_EQ(texts(), (std::vector<std::string>{"68.6", "0.004", "   5"}));

  // Counted again from 0: nothing new for six steps, then 7 frames in 7/60 s.
  for (int step = 1; step <= 6; ++step) {
    tick();
    EXPECT_EQ(stats_->FPSLabel()->string(), "68.6") << "after step " << step;
  }
  tick();
  // This window has no frame with a step of 0, so 7 frames / (7/60 s) gives exactly 60.
  EXPECT_EQ(stats_->FPSLabel()->string(), "60.0");
}

TEST_F(VxDirectorStatsTest, TextsFollowThePrintfFormats) {
  attachView(128, 128);
  stats_->setDisplayStats(true);
  stats_->startAnimation();
  tick(8);  // the first window, with its step of 0; the next ones hold 7 frames

  const struct {
    double work;
    unsigned drawCalls;
  } cases[] = {
      {0.0, 0},        // "   0": padded to four places
      {0.0123, 42},    // rounded down
      {0.0337, 9999},  // rounded up; four digits fill the width
      {1.5, 123456},   // wider than four digits: nothing cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawCalls);
    // Must come before frameWork(), which overwrites work_, the pointer needed to unschedule the
    // previous case.
    if (work_) stats_->scheduler()->unscheduleUpdateForTarget(work_.get());
    frameWork(c.work, c.drawCalls);
    // A whole window with this work, so that the shown second-per-frame is
    // this case's; the texts show at the seventh step.
    tick(7);
    EXPECT_EQ(stats_->SPFLabel()->string(), printed("%.3f", c.work));
    EXPECT_EQ(stats_->drawsLabel()->string(), printedCount(c.drawCalls));
    // The rate follows the steps of the display link, not the work: even at 1.5 s of work a frame,
    // seven steps of 1/60 s hold 7 frames.
    EXPECT_EQ(stats_->FPSLabel()->string(), "60.0");
  }
}

TEST_F(VxDirectorStatsTest, WithStatisticsOffNothingIsShownOrReset) {
  attachView(128, 128);
  frameWork(0.004, 3);
  stats_->startAnimation();
  // The counter is global and may hold calls from earlier drawing. From 0, 20 frames of 3 calls
  // make exactly 60.
  vxDrawCallCount = 0;
  tick(20);
  EXPECT_EQ(vxDrawCallCount, 60u) << "counted on, never reset";
  EXPECT_EQ(texts(), (std::vector<std::string>{"00.0", "0.000", "000"}));

  stats_->setDisplayStats(true);
  // The frame's update still adds its 3 calls, so ending at 0 means that the reset comes after the
  // update.
  tick();
  EXPECT_EQ(vxDrawCallCount, 0u);
}

// ---- The labels and their image ----

TEST_F(VxDirectorStatsTest, LabelsAreMadeWithTheViewRemadeForRetinaAndReleasedAtEnd) {
  EXPECT_EQ(stats_->FPSLabel(), nullptr) << "no labels without a view";
  VxTextureCache* cache = VxTextureCache::sharedTextureCache();
  // Set to something other than the counter image's own RGBA4444, so that the checks below can
  // tell the image's format from the default and see the default put back.
  VxTexture2D::setDefaultAlphaPixelFormat(kVxPixelRGBA8888);

  VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile(Idiom::Phone, 2, false));
  auto view = vxtest::headlessView(64, 64);
  ASSERT_TRUE(view);
  stats_->setView(view);

  // These references keep the first labels alive after the director drops them. A new label
  // therefore cannot reuse an old address, and the comparisons of pointers below mean something.
  Ref<VxLabelAtlas> fps = stats_->FPSLabel();
  Ref<VxLabelAtlas> spf = stats_->SPFLabel();
  Ref<VxLabelAtlas> draws = stats_->drawsLabel();
  ASSERT_TRUE(fps && spf && draws);
  EXPECT_EQ(fps->position(), (CGPoint{0, 0}));
  EXPECT_EQ(spf->position(), (CGPoint{0, 17}));
  EXPECT_EQ(draws->position(), (CGPoint{0, 34}));
  Ref<VxTexture2D> standard = cache->textureForKey("vx_fps_images");
  ASSERT_TRUE(standard);
  EXPECT_EQ(fps->texture(), standard.get());
  EXPECT_EQ(draws->texture(), standard.get());
  // The device has scale 2, yet the standard image of 256 by 32 is used until the retina display
  // is enabled below.
  EXPECT_EQ(standard->pixelsWide(), 256u);
  EXPECT_EQ(standard->pixelsHigh(), 32u);
  EXPECT_EQ(standard->pixelFormat(), kVxPixelRGBA4444);
  EXPECT_EQ(VxTexture2D::defaultAlphaPixelFormat(), kVxPixelRGBA8888) << "the default format is restored";

  ASSERT_TRUE(stats_->enableRetinaDisplay(true));
  ASSERT_TRUE(stats_->FPSLabel());
  EXPECT_NE(stats_->FPSLabel(), fps.get());
  EXPECT_NE(stats_->SPFLabel(), spf.get());
  EXPECT_NE(stats_->drawsLabel(), draws.get());
  Ref<VxTexture2D> hd = cache->textureForKey("vx_fps_images");
  ASSERT_TRUE(hd);
  // `standard` still holds the old texture, so a different pointer proves that the image was
  // loaded anew under the same key.
  EXPECT_NE(hd, standard) << "the old image left the cache";
  EXPECT_EQ(hd->pixelsWide(), 512u);
  EXPECT_EQ(hd->pixelsHigh(), 64u);
  EXPECT_EQ(stats_->FPSLabel()->texture(), hd.get());
  // Four cells of 12 points make 48. The image has doubled in pixels, but the size in points must
  // not change.
  EXPECT_EQ(stats_->FPSLabel()->contentSize(), (CGSize{48, 32})) << "the same cells in points";

  stats_->end();
  EXPECT_EQ(stats_->FPSLabel(), nullptr);
  EXPECT_EQ(stats_->SPFLabel(), nullptr);
  EXPECT_EQ(stats_->drawsLabel(), nullptr);
}

// The tall screen makes no difference to the choice, and neither does the idiom at scale 1. At
// scale 2 the phone and the pad each have their own array.
TEST_F(VxDirectorStatsTest, CounterImageFollowsTheDevice) {
  const struct {
    Idiom idiom;
    int scale;
    bool tall;
    const unsigned char* data;
    unsigned int length;
    int width;
  } cases[] = {
      {Idiom::Phone, 1, false, vxFpsImages(), vxFpsAtlasSize(), 256},
      {Idiom::Phone, 2, false, vxFpsImagesHD(), vxFpsAtlasSizeHD(), 512},
      {Idiom::Phone, 1, true, vxFpsImages(), vxFpsAtlasSize(), 256},
      {Idiom::Phone, 2, true, vxFpsImagesHD(), vxFpsAtlasSizeHD(), 512},
      {Idiom::Pad, 1, false, vxFpsImages(), vxFpsAtlasSize(), 256},
      {Idiom::Pad, 2, false, vxFpsImagesIPadHD(), vxFpsAtlasSizeIPadHD(), 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << (c.tall ? " tall" : "")
                                      << (c.idiom == Idiom::Pad ? " pad" : " phone"));
    VxConfiguration::sharedConfiguration()->setDeviceProfile(
        platform::DeviceProfile(c.idiom, c.scale, c.tall));
    stats_->setContentScaleFactor(static_cast<float>(c.scale));
    const unsigned char* data = nullptr;
    unsigned int length = 0;
    stats_->getFPSImageData(&data, &length);
    // Compares addresses, not bytes: two arrays with equal contents would still count as different
    // images here.
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(length, c.length);
    auto image = platform::decodePng(platform::ByteView(data, length));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.width);
    // Both sizes are eight times as wide as high: 256 by 32 and 512 by 64.
    EXPECT_EQ(image->height, c.width / 8);
    EXPECT_TRUE(image->hasAlpha);

    // The base knows no devices.
    stats_->VxDirector::getFPSImageData(&data, &length);
    EXPECT_EQ(data, vxFpsImages());
    EXPECT_EQ(length, vxFpsAtlasSize());
  }
  stats_->setContentScaleFactor(1);
}

TEST_F(VxDirectorStatsTest, BuiltInImagesAreTheFilesOfTheBundle) {
  // The phone and pad arrays for scale 2 are both compared with the one -hd file, so they must
  // hold the same bytes.
  const struct {
    const char* file;
    const unsigned char* data;
    unsigned int length;
  } cases[] = {
      {"engine/vx_fps_images.png", vxFpsImages(), vxFpsAtlasSize()},
      {"engine/vx_fps_images-hd.png", vxFpsImagesHD(), vxFpsAtlasSizeHD()},
      {"engine/vx_fps_images-hd.png", vxFpsImagesIPadHD(), vxFpsAtlasSizeIPadHD()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(vxtest::resourcesDir() / c.file, std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    // The sizes must match before the contents are compared, since std::equal reads as many bytes
    // from c.data as the file has.
    ASSERT_EQ(c.length, bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), c.data));
  }
}

// ---- Drawing ----

class VxDirectorStatsDrawingTest : public VxDirectorStatsTest, public ::testing::WithParamInterface<int> {};

TEST_P(VxDirectorStatsDrawingTest, LabelsDrawInTheLowerLeftCornerOnlyWhenOn) {
  const int scale = GetParam();
  attachView(64, 64, scale);
  // Counts a pixel as lit when all three colour channels are above half. It looks at the screen as
  // last read, so each drawScene() needs a readScreen() after it.
  auto lit = [this](int x, int y) {
    const vxtest::Rgba p = at(x, y);
    return p.r > 128 && p.g > 128 && p.b > 128;
  };
  // Lit pixels in the points [x0, x1) x [y0, y1).
  auto countLit = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    // Bounds are given in points and scaled to pixels here, so the same regions serve both scales.
    // At scale 2 a point covers four pixels.
    for (int y = y0 * scale; y < y1 * scale; ++y) {
      for (int x = x0 * scale; x < x1 * scale; ++x) n += lit(x, y) ? 1 : 0;
    }
    return n;
  };

  stats_->drawScene();
  readScreen();
  EXPECT_EQ(countLit(0, 0, 64, 64), 0) << "nothing while off";

  stats_->setDisplayStats(true);
  stats_->drawScene();
  readScreen();
  // The labels start at heights 0, 17 and 34 and are 32 points high, so they overlap. Only the
  // first covers 0 to 17, only the second 32 to 34, and above 49 only the third is left.
  EXPECT_GT(countLit(0, 0, 48, 17), 20) << "the frames-per-second label, alone at the bottom";
  EXPECT_GT(countLit(0, 32, 60, 34), 0) << "the seconds-per-frame label";
  EXPECT_GT(countLit(0, 49, 36, 64), 20) << "the draw-count label, alone at the top";
  // Cells are 12 points wide: the five of "0.000" end at 60, the four of "00.0" at 48 and the
  // three of "000" at 36.
  EXPECT_EQ(countLit(60, 0, 64, 64), 0) << "nothing right of the widest label";
  EXPECT_EQ(countLit(48, 0, 60, 17), 0) << "nothing right of the four-cell label";

  stats_->setDisplayStats(false);
  stats_->drawScene();
  readScreen();
  EXPECT_EQ(countLit(0, 0, 64, 64), 0) << "gone when off again";
}

// Runs the drawing test at content scales 1 and 2.
INSTANTIATE_TEST_SUITE_P(Scales, VxDirectorStatsDrawingTest, ::testing::Values(1, 2));

}  // namespace
