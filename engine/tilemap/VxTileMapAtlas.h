#pragma once
// The older kind of tile map: a 24-bit TGA image in which every pixel is one
// cell, whose red byte chooses the cell's tile (0: an empty cell), drawn as
// one quad per non-empty cell from the equal-sized cells of one tile image.
// Row 0 of the map is the bottom row. Green and blue bytes are kept and
// answered but do not change the drawing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/nodes/VxAtlasNode.h"
#include "engine/tilemap/vxTGA.h"

class VxTileMapAtlas : public VxAtlasNode {
 public:
  VxTileMapAtlas();
  ~VxTileMapAtlas() override;

  // A map made by the initialiser of the same shape; null when it refuses.
  static Ref<VxTileMapAtlas> tileMapAtlasWithTileFile(const std::string& tile, const std::string& mapFile,
                                                      std::uint32_t tileWidth, std::uint32_t tileHeight);

  using VxAtlasNode::initWithTileFile;
  // Loads the map (loadTGAfile, which throws VxException when it cannot),
  // then makes an atlas node of `tile` cut into tileWidth x tileHeight-point
  // cells with one quad per non-empty cell, fills the quads and takes the
  // map's size in cells as its content size. False when the atlas node cannot
  // be made.
  virtual bool initWithTileFile(const std::string& tile, const std::string& mapFile, std::uint32_t tileWidth,
                                std::uint32_t tileHeight);

  // Reads the TGA file the file utilities find for `file` as the map. Throws
  // VxException("TileMapAtas cannot load TGA file") when it does not load or
  // is not of 24 bits per pixel.
  void loadTGAfile(const std::string& file);
  // itemsToRender = the number of cells whose red byte is not 0.
  void calculateItemsToRender();
  // Writes one quad per non-empty cell, column by column from cell (0, 0),
  // and records each cell's atlas index.
  void updateAtlasValues() override;
  // Writes the quad at atlas `index` for `cell` showing tile value.r.
  void updateAtlasValueAt(CGPoint cell, _vxColor3B value, std::uint32_t index);

  // The three bytes of the cell; (0, 0, 0) for a cell outside the map or
  // after releaseMap.
  _vxColor3B tileAt(CGPoint cell) const;
  // Rewrites a non-empty cell with `value` and redraws its quad. Nothing for
  // an empty cell, a cell outside the map, or after releaseMap. A value of red
  // 0 shows tile 0 and leaves the cell empty for later calls.
  void setTile(_vxColor3B value, CGPoint cell);

  // Frees the map image and the cell index; the quads stay as they are and
  // tile queries and changes do nothing from then on.
  void releaseMap();

  // The map image; null after releaseMap.
  sImageTGA* tgaInfo() const { return tgaInfo_.get(); }
  // The number of non-empty cells when the map was set up.
  std::int32_t itemsToRender() const { return itemsToRender_; }

 private:
  struct FreeTGA {
    void operator()(sImageTGA* info) const { vxFreeTGAImage(info); }
  };

  // The byte offset of the cell, or nothing when it lies outside the map.
  std::optional<std::size_t> cellOffset(CGPoint cell) const;

  std::unique_ptr<sImageTGA, FreeTGA> tgaInfo_;
  // "x,y" -> the cell's atlas index.
  std::unordered_map<std::string, std::uint32_t> posToAtlasIndex_;
  std::int32_t itemsToRender_ = 0;
};
