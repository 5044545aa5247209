/*
 * Runs drawing tests with the shared director on the process's headless GL context, then reads
 * frames back and measures them. SetUp has to succeed before attachView, which records the point
 * size and scale that every later pixel dimension is computed from. Frames travel through pixels_,
 * four bytes a pixel with the top row first: readScreen fills it, and at, strokeContrast and
 * writeScreen work on whatever frame it last received, so a draw without a readScreen goes
 * unnoticed by them.
 */
#include "tests/support/engine/HeadlessDirector.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/render/VxShaderCache.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/image/PngCodec.h"
#include "tests/support/Contrast.h"
#include "tests/support/WorldBox.h"
#include "tests/support/engine/KeptShaderPrograms.h"

namespace vxtest {

Ref<VxGLView> headlessView(float width, float height) {
  platform::GLContext* gl = HeadlessGL::context(static_cast<int>(width), static_cast<int>(height));
  if (!gl) {
    ADD_FAILURE() << HeadlessGL::error();
    return nullptr;
  }
  return VxGLView::viewWithFrame(CGRect{{0, 0}, {width, height}}, kEAGLColorFormatRGBA8, 0, false, gl, false, 0);
}

std::pair<int, int> textureFilters(unsigned textureName) {
  GLint min = 0;
  GLint mag = 0;
  // Bound through the engine's state cache rather than by glBindTexture, so that the cache's
  // record of the bound texture still agrees with GL afterwards.
  vxGLStateBindTexture(textureName);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  return {min, mag};
}

// The order matters: the program source is installed before a new shader cache can be built, and
// the headless context is current by then, because kept programs are handed out only while it is.
void HeadlessDirector::SetUp() {
  keepBuiltinShaderPrograms();
  VxDirector::purgeSharedDirector();
  gl_ = HeadlessGL::context(contextWidth_, contextHeight_);
  ASSERT_NE(gl_, nullptr) << HeadlessGL::error();
  // A drawing test ends with the shader cache purged (VxDirector::end), but
  // a test that made nodes without drawing, with no GL context current,
  // leaves the cache it built then: a cache with no program, whose nodes
  // draw nothing. This test's nodes take their programs from a new cache.
  VxShaderCache::purgeSharedShaderCache();
  director_ = VxDirector::sharedDirector();
}

void HeadlessDirector::TearDown() {
  vxPrimRelease();
  // GoogleTest runs TearDown even after a fatal failure in SetUp, where director_ is still null.
  if (director_) director_->end();
  VxDirector::purgeSharedDirector();
  VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile{});
  VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
}

void HeadlessDirector::attachView(float width, float height, int scale, platform::DeviceProfile::Idiom idiom,
                                  bool tall) {
  ASSERT_NE(director_, nullptr);
  VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile(idiom, scale, tall));
  // Image variants ("-ipad", "-hd") follow the device.
  VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
  // The view is measured in points but the context in pixels: 480 x 320 points at scale 2 need a
  // context of 960 x 640.
  gl_ = HeadlessGL::context(static_cast<int>(width) * scale, static_cast<int>(height) * scale);
  ASSERT_NE(gl_, nullptr) << HeadlessGL::error();
  view_ = VxGLView::viewWithFrame(CGRect{{0, 0}, {width, height}}, kEAGLColorFormatRGBA8, 0, false, gl_, false, 0);
  ASSERT_TRUE(view_);
  director_->setView(view_);
  director_->setProjection(kVxProjectionOrtho);
  // The factor is the process's: a retina view of an earlier test leaves it
  // at 2, which a view at scale 1 puts back.
  if (scale == 1 && vxContentScaleFactor != 1) director_->setContentScaleFactor(1);
  // At scale 1 this leaves the factor at 1; at 2 it must turn retina on.
  const bool retina = director_->enableRetinaDisplay(scale == 2);
  if (scale == 2) {
    ASSERT_TRUE(retina);
  }
  ASSERT_EQ(vxContentScaleFactor, static_cast<float>(scale));
  // Recorded only once every assertion above has passed, so a failed attach leaves the former size
  // and scale in place.
  scale_ = scale;
  viewWidth_ = static_cast<int>(width);
  viewHeight_ = static_cast<int>(height);
}

void HeadlessDirector::clearScreen(float r, float g, float b, float a) {
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void HeadlessDirector::readScreen() {
  ASSERT_NE(gl_, nullptr);
  glFinish();
  pixels_ = gl_->readPixels();
  // A view of 480 x 320 points at scale 2 must give 960 * 640 * 4 = 2457600 bytes; the row
  // arithmetic in at relies on this.
  ASSERT_EQ(pixels_.size(), static_cast<std::size_t>(viewWidth_ * scale_) * viewHeight_ * scale_ * 4);
}

bool HeadlessDirector::writeScreen(const std::filesystem::path& file) const {
  std::filesystem::create_directories(file.parent_path());
  const int width = viewWidth_ * scale_;
  return platform::writePng(file, pixels_.data(), width, viewHeight_ * scale_,
                            static_cast<std::size_t>(width) * 4);
}

Rgba HeadlessDirector::at(int x, int y) const {
  // Flips the row, as pixels_ starts at the top: in a frame 640 pixels high, y = 0 reads row 639.
  return pixelAt(pixels_, viewWidth_ * scale_, x, viewHeight_ * scale_ - 1 - y);
}

double HeadlessDirector::strokeContrast(const CGRect& box) const {
  const auto k = static_cast<float>(scale_);
  std::map<std::array<std::uint8_t, 3>, int> counts;
  std::vector<std::array<std::uint8_t, 3>> pixels;
  // Rounds inwards, so that only pixels wholly inside the box count: at scale 1, an origin of 10.5
  // and a size of 5 give pixels 11 to 14.
  for (int y = static_cast<int>(std::ceil(box.origin.y * k));
       y < static_cast<int>((box.origin.y + box.size.height) * k); ++y) {
    for (int x = static_cast<int>(std::ceil(box.origin.x * k));
         x < static_cast<int>((box.origin.x + box.size.width) * k); ++x) {
      const Rgba p = at(x, y);
      pixels.push_back({p.r, p.g, p.b});
      ++counts[pixels.back()];
    }
  }
  if (counts.empty()) return 0;
  // On a tie the lowest colour in (r, g, b) order wins, since the map is sorted and max_element
  // keeps the first maximum.
  const auto under = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                       return a.second < b.second;
                     })->first;
  const double underLuminance = luminance(under.data());
  std::vector<double> strokes;
  for (const auto& p : pixels) {
    const double ratio = luminanceContrast(luminance(p.data()), underLuminance);
    // Pixels this close to the background would drag the result down if they counted as strokes.
    if (ratio > 1.2) strokes.push_back(ratio);
  }
  if (strokes.empty()) return 1;
  // Index of the lower edge of the top quarter: of 8 strokes it is 6, the seventh smallest ratio.
  // nth_element puts that one in place without a full sort.
  const std::size_t core = strokes.size() * 3 / 4;
  std::nth_element(strokes.begin(), strokes.begin() + static_cast<std::ptrdiff_t>(core), strokes.end());
  return strokes[core];
}

std::vector<HeadlessDirector::TextPixel> HeadlessDirector::textPixels(VxNode* scene, VxNode* text) {
  std::vector<TextPixel> found;
  if (!scene || !text) return found;
  const bool shown = text->visible();
  text->setVisible(false);
  clearScreen();
  scene->visit();
  readScreen();
  // A copy, because the second readScreen overwrites pixels_. The frame with the text comes last
  // so that it is the one left there.
  std::vector<std::uint8_t> without = pixels_;
  text->setVisible(true);
  clearScreen();
  scene->visit();
  readScreen();
  text->setVisible(shown);
  const CGRect box = worldBox(text);
  const auto k = static_cast<float>(scale_);
  const int w = viewWidth_ * scale_;
  const int h = viewHeight_ * scale_;
  // Rounds outwards, unlike strokeContrast, to catch blended edge pixels, and clips to the screen:
  // an origin of 10.5 and a size of 5 give pixels 10 to 15.
  const int x0 = std::max(0, static_cast<int>(std::floor(box.origin.x * k)));
  const int x1 = std::min(w, static_cast<int>(std::ceil((box.origin.x + box.size.width) * k)));
  const int y0 = std::max(0, static_cast<int>(std::floor(box.origin.y * k)));
  const int y1 = std::min(h, static_cast<int>(std::ceil((box.origin.y + box.size.height) * k)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgba drawn = at(x, y);
      const Rgba under = pixelAt(without, w, x, h - 1 - y);
      if (drawn.r != under.r || drawn.g != under.g || drawn.b != under.b) found.push_back({drawn, under});
    }
  }
  return found;
}

}  // namespace vxtest
