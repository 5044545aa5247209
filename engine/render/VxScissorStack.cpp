/*
 * Keeps nested clip rectangles in world points and sets the GL scissor box from the innermost one.
 * Each entry is already cut to those below it, so pop can apply the new top as it stands. The
 * stack and the mapping to pixels are shared static state, and the mapping is read when a clip is
 * applied, not when it is stored.
 */
#include "engine/render/VxScissorStack.h"
#include "platform/foundation/Geometry.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

std::vector<CGRect>& stack() {
  static std::vector<CGRect> clips;
  return clips;
}

// A rectangle given with a negative side covers the same area as its mirror.
CGRect normalised(CGRect rect) {
  // An x of 10 with a width of -4 becomes an x of 6 with a width of 4.
  if (rect.size.width < 0) {
    rect.origin.x += rect.size.width;
    rect.size.width = -rect.size.width;
  }
  if (rect.size.height < 0) {
    rect.origin.y += rect.size.height;
    rect.size.height = -rect.size.height;
  }
  return rect;
}

// The mapping to pixels; a scale of 0 stands for the content scale factor.
struct Mapping {
  CGPoint origin{0, 0};
  float pixelsPerPoint = 0;
};

Mapping& mapping() {
  static Mapping current;
  return current;
}

void apply(const CGRect& rect) {
  const Mapping& map = mapping();
  const float scale = map.pixelsPerPoint > 0 ? map.pixelsPerPoint : vxContentScaleFactor;
  // The edges round outwards, so a partly covered pixel is kept: at scale 1.5, x 1 and width 3
  // give 1.5 to 6, which becomes pixels 1 to 6.
  const auto x = static_cast<GLint>(std::floor(map.origin.x + rect.origin.x * scale));
  const auto y = static_cast<GLint>(std::floor(map.origin.y + rect.origin.y * scale));
  const auto right = static_cast<GLint>(std::ceil(map.origin.x + (rect.origin.x + rect.size.width) * scale));
  const auto top = static_cast<GLint>(std::ceil(map.origin.y + (rect.origin.y + rect.size.height) * scale));
  glEnable(GL_SCISSOR_TEST);
  // glScissor rejects a negative size with an error and would leave the old box in force; 0 clips
  // everything.
  glScissor(x, y, std::max(0, right - x), std::max(0, top - y));
}

}  // namespace

CGRect VxScissorStack::push(const CGRect& rect) {
  auto& clips = stack();
  const CGRect clip =
      clips.empty() ? normalised(rect) : platform::rectIntersection(clips.back(), normalised(rect));
  // Pushed even when empty, so that every push has its matching pop.
  clips.push_back(clip);
  apply(clip);
  return clip;
}

void VxScissorStack::pop() {
  auto& clips = stack();
  if (clips.empty()) return;
  clips.pop_back();
  if (clips.empty()) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    apply(clips.back());
  }
}

bool VxScissorStack::isClipping() { return !stack().empty(); }

CGRect VxScissorStack::current() { return stack().empty() ? CGRectZero : stack().back(); }

std::size_t VxScissorStack::depth() { return stack().size(); }

void VxScissorStack::mapToSurface(const CGPoint& origin, float pixelsPerPoint) {
  // Also refuses NaN, which a plain <= 0 test would let through.
  if (!(pixelsPerPoint > 0)) return;
  // The scissor box in force does not move until the next push, pop or putBack applies a clip.
  mapping() = Mapping{origin, pixelsPerPoint};
}

void VxScissorStack::mapWithContentScale() { mapping() = Mapping{}; }

std::vector<CGRect> VxScissorStack::setAside() {
  std::vector<CGRect> clips = std::exchange(stack(), {});
  glDisable(GL_SCISSOR_TEST);
  return clips;
}

void VxScissorStack::putBack(std::vector<CGRect> clips) {
  // Replaces whatever is on the stack, so clips pushed since setAside and not popped are dropped.
  stack() = std::move(clips);
  if (stack().empty()) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    apply(stack().back());
  }
}

// The mapping to pixels is left as it was.
void VxScissorStack::reset() {
  stack().clear();
  glDisable(GL_SCISSOR_TEST);
}
