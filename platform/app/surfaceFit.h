#pragma once
// Where a view of a fixed design size stands on a surface of any size: scaled
// by the largest factor at which it fits, aspect kept, centred, the rest of
// the surface left as bars. The viewport the scene is drawn into and the
// mapping of window positions back to view points both come from here, so
// that a tap lands where the picture shows.

#include "platform/app/Touch.h"

namespace platform {

// A rectangle of whole surface pixels, origin at the lower-left corner (GL's).
struct SurfaceFit {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const SurfaceFit&, const SurfaceFit&) = default;
};

// The view of `viewWidth` x `viewHeight` points fitted to a surface of
// `surfaceWidth` x `surfaceHeight` pixels. An empty view or surface gives the
// whole surface (nothing to scale).
SurfaceFit fitToSurface(float viewWidth, float viewHeight, int surfaceWidth, int surfaceHeight);

// A surface pixel position (origin at the upper-left corner, as windows count)
// in the points of the view that `fit` places on a surface `surfaceHeight`
// pixels high. Positions in the bars fall outside the view's bounds.
TouchPoint surfaceToView(float x, float y, const SurfaceFit& fit, int surfaceHeight, float viewWidth,
                         float viewHeight);

}  // namespace platform
