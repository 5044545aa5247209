#pragma once
// The scissor clip as a stack. A clipping node pushes its rectangle before it
// draws its children and pops it after: a clip pushed inside another is the
// intersection of the two, and popping puts the outer clip back (or turns the
// scissor test off when none is left). Rectangles are in world points (GL
// origin, lower left); the stack turns them into the framebuffer's pixels
// with the content scale factor, or, while the scene is drawn into a part of
// the surface (a view fitted to its window), through that part's origin and
// scale, which the director sets with its viewport.
//
// Main thread (the thread that draws) only.

#include <cstddef>
#include <vector>

#include "engine/support/vxTypes.h"

class VxScissorStack {
 public:
  // Clips to `rect` within the clip in force; answers the clip now in force
  // (possibly empty).
  static CGRect push(const CGRect& rect);
  // Puts the previous clip back; does nothing on an empty stack.
  static void pop();
  // The clip in force, in world points, or nothing when the stack is empty.
  static bool isClipping();
  static CGRect current();
  static std::size_t depth();
  // Rectangles pushed from now on map to pixels as `origin` (in pixels) plus
  // points times `pixelsPerPoint`; mapWithContentScale puts back the plain
  // mapping (origin 0, the content scale factor).
  static void mapToSurface(const CGPoint& origin, float pixelsPerPoint);
  static void mapWithContentScale();
  // Empties the stack and turns the scissor test off (a new frame, a test).
  static void reset();
  // Takes the clips in force out of play, leaving an empty stack and the
  // scissor test off (drawing into a texture in the middle of a frame);
  // putBack makes them the stack again and applies the innermost, with the
  // mapping then in force.
  static std::vector<CGRect> setAside();
  static void putBack(std::vector<CGRect> clips);
};
