#pragma once
// The headless GL context that the drawing tests of one executable share, and
// helpers to look at the pixels read back from it.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gl/GLContext.h"

namespace vxtest {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Opaque colours the drawing tests compare pixels with.
inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};

// Prints "rgba(r, g, b, a)"; gtest uses it in failure messages.
std::ostream& operator<<(std::ostream& out, const Rgba& pixel);

// The pixel at (x, y), origin at the top-left corner, of RGBA8 pixels `width`
// wide with rows top first (as GLContext::readPixels answers them). A point
// outside the pixels fails the running test and answers zeros.
Rgba pixelAt(const std::vector<std::uint8_t>& pixels, int width, int x, int y);

class HeadlessGL {
 public:
  // The process-wide headless context (RGBA8, 24-bit depth with 8-bit
  // stencil), made on first use and kept until the process ends. Each call
  // makes it current on the calling thread, resizes its screen framebuffer to
  // width x height, binds it and sets the viewport over it. Null when no
  // context can be made or sized; error() then says why.
  static platform::GLContext* context(int width = 64, int height = 64);
  static const std::string& error();
  // Whether the process-wide context has been made and is current on the
  // calling thread (never makes it).
  static bool isCurrent();
};

}  // namespace vxtest
