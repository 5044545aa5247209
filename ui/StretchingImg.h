#pragma once
// Frames stretched from small images once, when they are made: the image is
// cut into three strips across (the first `capx` points, one point, the rest)
// and three strips down, the one-point middle strips are stretched to fill the
// requested size, and the pieces are drawn into render textures. The result is
// a plain sprite of the last texture, so a stretched frame costs one sprite to
// draw.
//
// A render texture holds its rows bottom-up and the result shows that texture
// as it is: an image stretched in one direction only comes out mirrored top to
// bottom; stretched in both directions it comes out upright, since the second
// pass reads the first pass's mirrored texture.

#include <string>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"

class StretchingImg : public VxLayer {
 public:
  // Sizes of the result are clamped to this range, as a render texture's are.
  static constexpr int kMinSide = 32;
  static constexpr int kMaxSide = 1024;

  // The image `file` stretched to width x height points (each clamped to
  // 32...1024), with a left strip of `capx` points and a first vertical strip
  // of `capy` points. A direction in which the image is already at least as
  // large as the request is not stretched and keeps the image's size; when
  // neither is stretched, or the image does not load, the result is a
  // transparent sprite of the clamped size. Caps outside the image are brought
  // inside it. Main thread only (it draws with the GL context).
  static Ref<VxSprite> stretchingImg(const std::string& file, int width, int height, int capx, int capy);
};
