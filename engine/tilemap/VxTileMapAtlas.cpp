/*
 * Shows a grid of tiles whose cells are the pixels of a loaded map image. Setup has a fixed order:
 * load the image, count its non-empty cells, make an atlas with that many quads, then fill the
 * quads and record which one each cell received. Later edits go through setTile, which changes the
 * pixel and rewrites the recorded quad, so the image and the index map must stay in step.
 * Releasing the map ends editing but leaves the drawing alone.
 */
#include "engine/tilemap/VxTileMapAtlas.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/support/VxException.h"
#include "engine/support/VxFileUtils.h"

namespace {

// The map's pixels are read three bytes a cell.
constexpr std::uint8_t kMapBitsPerPixel = 24;
constexpr std::size_t kCellBytes = 3;

// The comma keeps cells apart that would otherwise share digits: (1, 23) and (12, 3) give "1,23"
// and "12,3".
std::string cellKey(int x, int y) { return fmt::format("{},{}", x, y); }

}  // namespace

VxTileMapAtlas::VxTileMapAtlas() = default;
VxTileMapAtlas::~VxTileMapAtlas() = default;

Ref<VxTileMapAtlas> VxTileMapAtlas::tileMapAtlasWithTileFile(const std::string& tile,
                                                             const std::string& mapFile,
                                                             std::uint32_t tileWidth,
                                                             std::uint32_t tileHeight) {
  auto atlas = make<VxTileMapAtlas>();
  return atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight) ? atlas : nullptr;
}

bool VxTileMapAtlas::initWithTileFile(const std::string& tile, const std::string& mapFile,
                                      std::uint32_t tileWidth, std::uint32_t tileHeight) {
  // Runs before the atlas node is set up because the cell count it makes possible is the quad
  // capacity passed below. A throw here leaves the atlas part untouched.
  loadTGAfile(mapFile);
  calculateItemsToRender();
  if (!VxAtlasNode::initWithTileFile(tile, tileWidth, tileHeight, static_cast<std::uint32_t>(itemsToRender_)))
    return false;

  // Indexes from an earlier setup of the same object would point at the wrong quads.
  posToAtlasIndex_.clear();
  posToAtlasIndex_.reserve(static_cast<std::size_t>(itemsToRender_));
  updateAtlasValues();
  // Cells times cell size: a 10 x 8 map of 16 x 16 cells measures 160 x 128. The image is present
  // here, since a failed load has thrown.
  setContentSize(CGSize{static_cast<float>(tgaInfo_->width) * static_cast<float>(itemWidth_),
                        static_cast<float>(tgaInfo_->height) * static_cast<float>(itemHeight_)});
  return true;
}

void VxTileMapAtlas::loadTGAfile(const std::string& file) {
  const std::optional<std::string> path = VxFileUtils::sharedFileUtils()->fullPathForFilename(file);
  // A file name that cannot be resolved becomes a null image and so ends in the same exception as
  // a bad file.
  tgaInfo_.reset(path ? vxLoadTGAImage(path->c_str()) : nullptr);
  // The map is read three bytes a cell: another depth would be misread or
  // read beyond its pixels.
  if (!tgaInfo_ || tgaInfo_->status != kVxTGAOk || tgaInfo_->bitsPerPixel != kMapBitsPerPixel) {
    // Drops the rejected image before throwing, so the cell queries find no map instead of one
    // with another pixel layout.
    tgaInfo_.reset();
    throw VxException("TileMapAtas cannot load TGA file");
  }
}

void VxTileMapAtlas::calculateItemsToRender() {
  itemsToRender_ = 0;
  if (!tgaInfo_) return;
  const std::size_t cells =
      static_cast<std::size_t>(tgaInfo_->width) * static_cast<std::size_t>(tgaInfo_->height);
  for (std::size_t i = 0; i < cells; ++i) {
    // Only red decides: a pixel (0, 200, 10) is empty. updateAtlasValues has to use the same test,
    // because this count fixes how many quads it may write.
    if (tgaInfo_->pixels[i * kCellBytes] != 0) ++itemsToRender_;
  }
}

std::optional<std::size_t> VxTileMapAtlas::cellOffset(CGPoint cell) const {
  if (!tgaInfo_) return std::nullopt;
  // Written so that not-a-number fails too.
  if (!(cell.x >= 0 && cell.x < tgaInfo_->width && cell.y >= 0 && cell.y < tgaInfo_->height))
    return std::nullopt;
  const auto x = static_cast<std::size_t>(cell.x);
  const auto y = static_cast<std::size_t>(cell.y);
  // The fraction is dropped after the range check, so -0.5 is refused and not taken as 0. In a map
  // 10 wide, cell (2.7, 3) gives (2 + 3 * 10) * 3 = 96.
  return (x + y * static_cast<std::size_t>(tgaInfo_->width)) * kCellBytes;
}

void VxTileMapAtlas::updateAtlasValues() {
  if (!tgaInfo_ || !textureAtlas_) return;
  std::int32_t n = 0;
  for (int x = 0; x < tgaInfo_->width; ++x) {
    // The bound on n keeps the index within the counted cells even if pixels were filled through
    // tgaInfo() after the count.
    for (int y = 0; y < tgaInfo_->height && n < itemsToRender_; ++y) {
      const std::uint8_t* p =
          tgaInfo_->pixels +
          (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * tgaInfo_->width) * kCellBytes;
      if (p[0] == 0) continue;
      const auto index = static_cast<std::uint32_t>(n);
      updateAtlasValueAt(CGPoint{static_cast<float>(x), static_cast<float>(y)}, _vxColor3B{p[0], p[1], p[2]},
                         index);
      posToAtlasIndex_[cellKey(x, y)] = index;
      ++n;
    }
  }
}

void VxTileMapAtlas::updateAtlasValueAt(CGPoint cell, _vxColor3B value, std::uint32_t index) {
  if (!textureAtlas_) return;
  // Truncates as cellOffset does, so a fractional cell position still places the quad exactly on
  // its cell.
  const float x = std::trunc(cell.x) * static_cast<float>(itemWidth_);
  const float y = std::trunc(cell.y) * static_cast<float>(itemHeight_);
  _vxV3F_C4B_T2F_Quad quad;
  // Without a texture or cells per row no tile has a place in the image: write nothing.
  if (!quadForItem(value.r, x, y, &quad)) return;
  textureAtlas_->updateQuad(&quad, index);
}

_vxColor3B VxTileMapAtlas::tileAt(CGPoint cell) const {
  const std::optional<std::size_t> offset = cellOffset(cell);
  if (!offset) return _vxColor3B{};
  const std::uint8_t* p = tgaInfo_->pixels + *offset;
  return _vxColor3B{p[0], p[1], p[2]};
}

void VxTileMapAtlas::setTile(_vxColor3B value, CGPoint cell) {
  const std::optional<std::size_t> offset = cellOffset(cell);
  if (!offset) return;
  std::uint8_t* p = tgaInfo_->pixels + *offset;
  if (p[0] == 0) return;  // an empty cell has no quad to show the tile
  p[0] = value.r;
  p[1] = value.g;
  p[2] = value.b;

  // The casts drop fractions so the key matches those stored from whole numbers: (2.7, 3) looks up
  // "2,3".
  const auto found = posToAtlasIndex_.find(cellKey(static_cast<int>(cell.x), static_cast<int>(cell.y)));
  const std::uint32_t index = found != posToAtlasIndex_.end() ? found->second : 0;
  updateAtlasValueAt(cell, value, index);
}

void VxTileMapAtlas::releaseMap() {
  // Without the image cellOffset answers nothing, which is what turns tileAt and setTile into
  // no-ops. itemsToRender_ keeps its count.
  tgaInfo_.reset();
  posToAtlasIndex_.clear();
}
