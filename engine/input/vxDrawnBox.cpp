/*
 * Works out the world box of what a node itself draws, by the first type that matches: sprite,
 * colour layer, then atlas. The sprite case narrows its rect to the texture's inked part where it
 * can, working in the node's own points. The node's world transform is applied last, and any other
 * node gives the zero rect.
 */
#include "engine/input/vxDrawnBox.h"

#include <algorithm>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxAtlasNode.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"

namespace {

CGRect vxContentWorldBox(VxNode& node) {
  return platform::affineApply(CGRect{CGPointZero, node.contentSize()}, node.nodeToWorldTransform());
}

}  // namespace

CGRect vxDrawnBox(VxNode& node) {
  if (auto* sprite = dynamic_cast<VxSprite*>(&node)) {
    VxTexture2D* texture = sprite->texture();
    if (!texture || sprite->displayedOpacity() == 0) return CGRectZero;
    const CGRect rect = sprite->textureRect();
    const CGPoint offset = sprite->offsetPosition();
    CGRect local{offset, rect.size};
    const VxTexture2D::InkBox* ink = texture->inkBox();
    const CGSize points = texture->contentSize();
    // The ink box is measured on the upright texture, so a turned or mirrored sprite keeps its
    // whole rect. The size tests guard the divisions below.
    if (ink && !sprite->textureRectRotated() && !sprite->flipX() && !sprite->flipY() && points.width > 0 &&
        points.height > 0) {
      // Texels per point, and the ink within the sprite's rect (texel rows
      // top first, as the rect's origin is).
      const float ppx = texture->contentSizeInPixels().width / points.width;
      const float ppy = texture->contentSizeInPixels().height / points.height;
      // Ink is in texels, the rect in points: at 2 texels per point, texel 30 is point 15.
      const float x0 = std::max(static_cast<float>(ink->x0) / ppx, rect.origin.x);
      const float x1 = std::min(static_cast<float>(ink->x1) / ppx, rect.origin.x + rect.size.width);
      const float y0 = std::max(static_cast<float>(ink->y0) / ppy, rect.origin.y);
      const float y1 = std::min(static_cast<float>(ink->y1) / ppy, rect.origin.y + rect.size.height);
      // Ink wholly outside the sprite's rect leaves no overlap, so nothing is drawn.
      if (!(x1 > x0) || !(y1 > y0)) return CGRectZero;
      // Texture rows run down, node y runs up. For a rect at (10, 20) of 30 x 40 with ink x 15 to
      // 35 and y 25 to 50, and offset (0, 0), the box is at (5, 20 + 40 - 50 = 10), 20 x 25.
      local = CGRect{CGPoint{offset.x + x0 - rect.origin.x, offset.y + rect.origin.y + rect.size.height - y1},
                     CGSize{x1 - x0, y1 - y0}};
    }
    return platform::affineApply(local, node.nodeToWorldTransform());
  }
  if (auto* layer = dynamic_cast<VxLayerColor*>(&node)) {
    return layer->displayedOpacity() == 0 ? CGRectZero : vxContentWorldBox(node);
  }
  if (dynamic_cast<VxAtlasNode*>(&node)) return vxContentWorldBox(node);
  return CGRectZero;
}
