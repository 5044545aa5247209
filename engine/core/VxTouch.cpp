/*
 * Converts a touch's view location to GL points on demand and caches the result.
 */
#include "engine/core/VxTouch.h"

#include "engine/core/VxDirector.h"

CGPoint VxTouch::locationInGL() const {
  if (!locationInGL_) {
    VxDirector* director = VxDirector::sharedDirector();
    // The zero point is not cached, so a later call tries again.
    if (!director) return CGPointZero;
    locationInGL_ = director->convertToGL(locationInView());
  }
  return *locationInGL_;
}
