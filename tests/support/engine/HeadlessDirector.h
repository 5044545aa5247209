#pragma once
// The shared director on the process's headless GL context, as the engine's
// drawing tests set it up: a view of W x H points at content scale 1 or 2 in
// 2D projection, and helpers to clear the screen and look at its pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "platform/app/DeviceProfile.h"
#include "platform/gl/GLContext.h"
#include "tests/support/HeadlessGL.h"

namespace vxtest {

// A view of `width` x `height` points on the process's headless context, which
// is sized to match first. Null (with a test failure) when there is no context.
Ref<VxGLView> headlessView(float width, float height);

// The minification and magnification filters of a GL texture, read back from GL
// (the texture is left bound).
std::pair<int, int> textureFilters(unsigned textureName);

// SetUp keeps the built-in shader programs for the process
// (KeptShaderPrograms.h), purges the shared director and the shared shader
// cache (one an earlier test built with no GL context current has no
// program), makes the headless context current at the given size and makes a
// new director; attachView
// gives it a view. TearDown releases the primitives' program, ends and purges
// the director and puts the default device profile back.
class HeadlessDirector : public ::testing::Test {
 protected:
  explicit HeadlessDirector(int contextWidth = 64, int contextHeight = 64)
      : contextWidth_(contextWidth), contextHeight_(contextHeight) {}

  void SetUp() override;
  void TearDown() override;

  // A width x height-point view in 2D projection at content scale 1 or 2 (a
  // retina display at 2) on a device of the given idiom (a phone `tall` or
  // not), attached to the director; the file lookup then picks that device's
  // image variants.
  void attachView(float width, float height, int scale = 1,
                  platform::DeviceProfile::Idiom idiom = platform::DeviceProfile::Idiom::Phone, bool tall = false);

  // Clears the colour buffer to (r, g, b, a).
  static void clearScreen(float r = 0, float g = 0, float b = 0, float a = 1);
  // Waits for the drawing and reads the screen into pixels_; it must hold the
  // attached view's pixels.
  void readScreen();
  // The pixel of pixels_ at (x, y) in pixels (points at scale 1), origin at
  // the lower-left corner (GL's).
  Rgba at(int x, int y) const;
  // One frame of `scene` drawn over (r, g, b) with a probe of the attached
  // view noting it (a Probe is made from the view's size in points and its
  // scale and has capture(scene)); the frame's pixels are read into pixels_.
  template <class Probe>
  Probe captureScreen(VxNode* scene, float r = 0, float g = 0, float b = 0) {
    Probe probe(CGSize{static_cast<float>(viewWidth_), static_cast<float>(viewHeight_)}, scale_);
    clearScreen(r, g, b, 1);
    probe.capture(scene);
    readScreen();
    return probe;
  }
  // How a text inside `box` (window points) stands out of pixels_: the most
  // common colour in the box is taken as what lies under it, and the result
  // is the contrast of the strokes' core (the quarter that stands out most)
  // against it. Thin strokes blend with what lies under them, so this falls
  // below the contrast of the text's own colour. 0 for a box of no pixel, 1
  // when nothing stands out.
  double strokeContrast(const CGRect& box) const;
  // What `text` (a node of `scene`) draws: `scene` drawn over black with and
  // without it, each pixel of its window box that changes, as drawn and as
  // it lies under the text. Leaves pixels_ with the text drawn and its
  // visibility as it was.
  struct TextPixel {
    Rgba drawn;
    Rgba under;
  };
  std::vector<TextPixel> textPixels(VxNode* scene, VxNode* text);
  // Writes pixels_ (the attached view's frame, as readScreen left it) to
  // `file` as PNG, creating its folder. False when it cannot be written.
  bool writeScreen(const std::filesystem::path& file) const;

  platform::GLContext* gl_ = nullptr;
  VxDirector* director_ = nullptr;
  Ref<VxGLView> view_;
  int scale_ = 1;
  int viewWidth_ = 0;
  int viewHeight_ = 0;
  std::vector<std::uint8_t> pixels_;

 private:
  int contextWidth_;
  int contextHeight_;
};

}  // namespace vxtest
