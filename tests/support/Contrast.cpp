/*
 * Computes relative luminance and contrast ratio by the WCAG formulas, undoing the sRGB curve per
 * channel first.
 */
#include "tests/support/Contrast.h"

#include <algorithm>
#include <cmath>

namespace vxtest {

double luminance(int r, int g, int b) {
  const auto linear = [](int c) {
    const double v = c / 255.0;
    // Channels up to 10 take the straight part; 128 gives about 0.216.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double luminance(const std::uint8_t rgb[3]) { return luminance(rgb[0], rgb[1], rgb[2]); }

double luminanceContrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

}  // namespace vxtest
