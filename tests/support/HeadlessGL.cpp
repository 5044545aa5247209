/*
 * Keeps one GL context for the whole process and reads single pixels out of images fetched from
 * it. The context is made on the first request, then made current, resized and bound again on each
 * one, so a caller starts from its own size whatever ran before. Failures come back as null with
 * their reason in a shared string, which a later success does not clear.
 */
#include "tests/support/HeadlessGL.h"

#include <atomic>
#include <cstdlib>

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace vxtest {

std::ostream& operator<<(std::ostream& out, const Rgba& pixel) {
  return out << "rgba(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a)
             << ")";
}

Rgba pixelAt(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
  // Without the check on x, a point past the right edge would read a pixel of the next row.
  if (width <= 0 || x < 0 || y < 0 || x >= width) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside an image " << width << " wide";
    return {};
  }
  // Four bytes a pixel: (1, 2) in an image 4 wide starts at byte (2 * 4 + 1) * 4 = 36.
  std::size_t offset = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
  if (offset + 4 > pixels.size()) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is beyond the " << pixels.size() << " bytes read";
    return {};
  }
  return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

namespace {
std::string& lastError() {
  static std::string text;
  return text;
}

// The process-wide context once made (null before, or when it failed).
std::atomic<platform::GLContext*> madeContext{nullptr};
}  // namespace

platform::GLContext* HeadlessGL::context(int width, int height) {
  // Made once and never destroyed: the driver's own clean-up at exit runs in
  // an order we do not control.
  static platform::GLContext* shared = [] {
    ::setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);  // as under ctest, when run by hand
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    platform::GLContext::Config config;
    // Only a starting size, as resize() below sets the one asked for.
    config.width = 64;
    config.height = 64;
    config.headless = true;
    config.depth = platform::GLContext::DepthFormat::Depth24Stencil8;
    platform::GLContext* made = platform::GLContext::create(config, &lastError()).release();
    madeContext = made;
    return made;
  }();
  // A failed creation is not tried again: the static stays null and the error text stays with it.
  if (!shared) return nullptr;
  if (!shared->makeCurrent()) {
    lastError() = "the headless context cannot be made current on this thread";
    return nullptr;
  }
  if (!shared->resize(width, height)) {
    lastError() = "the headless context cannot be resized to " + std::to_string(width) + "x" +
                  std::to_string(height);
    return nullptr;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shared->defaultFramebuffer());
  glViewport(0, 0, width, height);
  return shared;
}

const std::string& HeadlessGL::error() { return lastError(); }

bool HeadlessGL::isCurrent() {
  platform::GLContext* made = madeContext;
  return made != nullptr && made->isCurrent();
}

}  // namespace vxtest
