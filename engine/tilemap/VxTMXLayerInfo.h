#pragma once
// One tile layer of a TMX map as read from the file: name, size in cells,
// visibility, opacity, offset, properties and its array of GIDs.
//
// The tile array, when present, holds exactly width x height GIDs (row by row
// from the top row, as decoded from the file) in a block from the C
// allocator; the record frees it when it is destroyed while ownTiles is set.

#include <cstdint>
#include <string>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class VxTMXLayerInfo : public platform::Object {
 public:
  VxTMXLayerInfo() = default;
  ~VxTMXLayerInfo() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  CGSize layerSize() const { return layerSize_; }
  void setLayerSize(CGSize size) { layerSize_ = size; }
  // The GID array or null. setTiles only stores the pointer.
  std::uint32_t* tiles() const { return tiles_; }
  void setTiles(std::uint32_t* tiles) { tiles_ = tiles; }
  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  std::uint8_t opacity() const { return opacity_; }
  void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
  bool ownTiles() const { return ownTiles_; }
  void setOwnTiles(bool own) { ownTiles_ = own; }
  std::uint32_t minGID() const { return minGID_; }
  void setMinGID(std::uint32_t gid) { minGID_ = gid; }
  std::uint32_t maxGID() const { return maxGID_; }
  void setMaxGID(std::uint32_t gid) { maxGID_ = gid; }
  platform::Dict& properties() { return properties_; }
  const platform::Dict& properties() const { return properties_; }
  void setProperties(platform::Dict properties) { properties_ = std::move(properties); }
  CGPoint offset() const { return offset_; }
  void setOffset(CGPoint offset) { offset_ = offset; }

 private:
  std::string name_;
  CGSize layerSize_{};
  std::uint32_t* tiles_ = nullptr;
  bool visible_ = false;
  std::uint8_t opacity_ = 0;
  bool ownTiles_ = true;
  std::uint32_t minGID_ = 100000;
  std::uint32_t maxGID_ = 0;
  platform::Dict properties_;
  CGPoint offset_{};
};
