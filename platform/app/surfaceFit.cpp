#include "platform/app/surfaceFit.h"

#include <algorithm>
#include <cmath>

namespace platform {

SurfaceFit fitToSurface(float viewWidth, float viewHeight, int surfaceWidth, int surfaceHeight) {
  const SurfaceFit whole{0, 0, std::max(surfaceWidth, 0), std::max(surfaceHeight, 0)};
  if (!(viewWidth > 0) || !(viewHeight > 0) || surfaceWidth <= 0 || surfaceHeight <= 0) return whole;
  const double scale = std::min(surfaceWidth / static_cast<double>(viewWidth),
                                surfaceHeight / static_cast<double>(viewHeight));
  // The side that decides the scale fills the surface exactly; the other is
  // rounded and never exceeds it.
  const int width = std::clamp(static_cast<int>(std::lround(viewWidth * scale)), 1, surfaceWidth);
  const int height = std::clamp(static_cast<int>(std::lround(viewHeight * scale)), 1, surfaceHeight);
  return SurfaceFit{(surfaceWidth - width) / 2, (surfaceHeight - height) / 2, width, height};
}

TouchPoint surfaceToView(float x, float y, const SurfaceFit& fit, int surfaceHeight, float viewWidth,
                         float viewHeight) {
  if (fit.width <= 0 || fit.height <= 0) return {x, y};
  // The fit's origin is at the bottom; counted from the top, its top edge is
  // the surface's height less its bottom bar and its own height.
  const float top = static_cast<float>(surfaceHeight - fit.y - fit.height);
  return {(x - static_cast<float>(fit.x)) * viewWidth / static_cast<float>(fit.width),
          (y - top) * viewHeight / static_cast<float>(fit.height)};
}

}  // namespace platform
