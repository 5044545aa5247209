// Tileset geometry: anchor from the tile offset, tile rectangles by GID.
#include "engine/tilemap/VxTMXTilesetInfo.h"

#include <cmath>

#include "engine/tilemap/vxTMXTypes.h"

// Divides by the tile size held at the time of the call, so the tile size has to be set first;
// changing it later does not refresh the anchor. An offset of (16, 8) on 32 x 32 tiles gives (0.5,
// 0.25).
void VxTMXTilesetInfo::setTileOffset(CGPoint offset) {
  tileOffset_ = offset;
  tileAnchorPoint_.x = tileSize_.width > 0 ? offset.x / tileSize_.width : 0;
  tileAnchorPoint_.y = tileSize_.height > 0 ? offset.y / tileSize_.height : 0;
}

std::uint32_t VxTMXTilesetInfo::columns() const {
  if (!(tileSize_.width > 0) || !(tileSize_.height > 0)) return 0;
  float spacing = static_cast<float>(spacing_);
  float step = tileSize_.width + spacing;
  // The last column has no gap after it, hence the added spacing: width 136, margin 1, spacing 2
  // and tile width 32 give 136 / 34 = 4, where 134 / 34 would truncate to 3.
  float count = (imageSize_.width - 2.0f * static_cast<float>(margin_) + spacing) / step;
  if (!(count >= 1.0f)) return 0;  // also NaN
  // Converting a float beyond the integer's range is undefined, so large counts are clamped first.
  if (count >= 4294967295.0f) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(count);
}

CGRect VxTMXTilesetInfo::rectForGID(std::uint32_t gid) const {
  std::uint32_t cols = columns();
  if (cols == 0) return CGRectZero;
  // Expects a GID of at least firstGid_, as the subtraction is unsigned. With firstGid_ 1 and 4
  // columns, GID 6 becomes id 5: column 1, row 1.
  std::uint32_t id = (gid & kVxTMXFlippedMask) - firstGid_;
  std::uint32_t column = id % cols;
  std::uint32_t row = id / cols;
  float margin = static_cast<float>(margin_);
  float spacing = static_cast<float>(spacing_);
  CGRect rect;
  rect.origin.x = margin + static_cast<float>(column) * (tileSize_.width + spacing);
  rect.origin.y = margin + static_cast<float>(row) * (tileSize_.height + spacing);
  rect.size = tileSize_;
  return rect;
}
