#pragma once
// How well one colour reads on another, as screen contrast is measured: the
// relative luminance of an sRGB colour and the contrast ratio of two.

#include <cstdint>

namespace vxtest {

// The relative luminance of an sRGB colour (0..255 a channel), 0 (black) to
// 1 (white).
double luminance(int r, int g, int b);
double luminance(const std::uint8_t rgb[3]);
// Any colour with r, g and b channels of 0..255 (a pixel, an engine colour).
template <class Colour>
requires requires(const Colour& c) {
  c.r;
  c.g;
  c.b;
}
double luminance(const Colour& c) {
  return luminance(static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b));
}

// The contrast ratio of two luminances, 1 (the same) to 21 (black on white),
// whichever is the lighter.
double luminanceContrast(double a, double b);

// The contrast ratio of two colours, as luminance takes them.
template <class A, class B>
double contrast(const A& a, const B& b) {
  return luminanceContrast(luminance(a), luminance(b));
}

}  // namespace vxtest
