#pragma once
// One tileset of a TMX map: its first GID, tile geometry and image. Sizes are
// the map file's pixels.

#include <cstdint>
#include <string>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxTMXTilesetInfo : public platform::Object {
 public:
  VxTMXTilesetInfo() = default;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  std::uint32_t firstGid() const { return firstGid_; }
  void setFirstGid(std::uint32_t gid) { firstGid_ = gid; }
  CGSize tileSize() const { return tileSize_; }
  void setTileSize(CGSize size) { tileSize_ = size; }
  std::uint32_t spacing() const { return spacing_; }
  void setSpacing(std::uint32_t spacing) { spacing_ = spacing; }
  std::uint32_t margin() const { return margin_; }
  void setMargin(std::uint32_t margin) { margin_ = margin; }
  CGPoint tileOffset() const { return tileOffset_; }
  // Stores the offset and sets tileAnchorPoint to the offset over the tile
  // size; a side whose tile size is not positive gets anchor 0.
  void setTileOffset(CGPoint offset);
  CGPoint tileAnchorPoint() const { return tileAnchorPoint_; }
  const std::string& sourceImage() const { return sourceImage_; }
  void setSourceImage(std::string path) { sourceImage_ = std::move(path); }
  CGSize imageSize() const { return imageSize_; }
  void setImageSize(CGSize size) { imageSize_ = size; }

  // Tiles per image row: (image width - 2 margin + spacing) / (tile width +
  // spacing), truncated; 0 when the tile or image size does not give at
  // least one column.
  std::uint32_t columns() const;
  // The rectangle of the GID's tile in the image (flag bits ignored); row 0
  // is the image's top row. CGRectZero when columns() is 0.
  CGRect rectForGID(std::uint32_t gid) const;

 private:
  std::string name_;
  std::uint32_t firstGid_ = 0;
  CGSize tileSize_{};
  std::uint32_t spacing_ = 0;
  std::uint32_t margin_ = 0;
  CGPoint tileOffset_{};
  CGPoint tileAnchorPoint_{};
  std::string sourceImage_;
  CGSize imageSize_{};
};
