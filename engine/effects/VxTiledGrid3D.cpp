/*
 * Builds and keeps the mesh for a grid whose tiles share no corners. calculateVertexPoints lays
 * out corners, texture pairs and indices in one common tile order, then saves the corners as the
 * rest copy. Effects read the rest copy through originalTile and write through setTile, and blit
 * draws whatever the current tiles hold. Every access by cell goes through elementAt, so an
 * outside cell reads as zeros and a write to it is dropped.
 */
#include "engine/effects/VxTiledGrid3D.h"

namespace {

// 16-bit indices reach this many corners.
constexpr double kMaxCorners = 65536;

// The tiles are handed to GL as tightly packed 3-float corners.
static_assert(sizeof(_vxQuad3) == 4 * 3 * sizeof(GLfloat));

}  // namespace

Ref<VxTiledGrid3D> VxTiledGrid3D::gridWithSize(CGSize gridSize, const Ref<VxTexture2D>& texture,
                                               bool flipped) {
  auto grid = make<VxTiledGrid3D>();
  return grid->initWithSize(gridSize, texture, flipped) ? grid : nullptr;
}

Ref<VxTiledGrid3D> VxTiledGrid3D::gridWithSize(CGSize gridSize) {
  auto grid = make<VxTiledGrid3D>();
  return grid->initWithSize(gridSize) ? grid : nullptr;
}

bool VxTiledGrid3D::isSizeSupported(CGSize gridSize) const { return supportsSize(gridSize); }

bool VxTiledGrid3D::supportsSize(CGSize gridSize) {
  // The product is taken in double so that a huge size cannot wrap round before the comparison. A
  // grid of 128 by 128 gives 4 · 16384 = 65536 corners and just passes, its highest index being
  // 65535; 128 by 129 fails.
  return isWholeSize(gridSize) && 4 * double{gridSize.width} * double{gridSize.height} <= kMaxCorners;
}

std::int64_t VxTiledGrid3D::elementAt(CGPoint pos) const {
  // Written so that not-a-number fails.
  if (!(pos.x >= 0 && pos.y >= 0 && pos.x < gridSize_.width && pos.y < gridSize_.height)) return -1;
  // With 3 rows, cell (2, 1) becomes 2 · 3 + 1 = 7. The size test on the next line also gives -1
  // while the arrays are still empty.
  const auto element = static_cast<std::int64_t>(pos.x * gridSize_.height + pos.y);
  return element < static_cast<std::int64_t>(vertices_.size()) ? element : -1;
}

_vxQuad3 VxTiledGrid3D::tile(CGPoint pos) const {
  const std::int64_t element = elementAt(pos);
  return element < 0 ? _vxQuad3{} : vertices_[static_cast<std::size_t>(element)];
}

_vxQuad3 VxTiledGrid3D::originalTile(CGPoint pos) const {
  const std::int64_t element = elementAt(pos);
  // elementAt checks against the current tiles only, so this read relies on both arrays having the
  // same length. calculateVertexPoints and reuse keep that by copying the whole array.
  return element < 0 ? _vxQuad3{} : originalVertices_[static_cast<std::size_t>(element)];
}

void VxTiledGrid3D::setTile(CGPoint pos, const _vxQuad3& coords) {
  const std::int64_t element = elementAt(pos);
  if (element >= 0) vertices_[static_cast<std::size_t>(element)] = coords;
}

void VxTiledGrid3D::calculateVertexPoints() {
  const unsigned W = columns();
  const unsigned H = rows();
  const std::size_t tiles = static_cast<std::size_t>(W) * H;
  vertices_.assign(tiles, _vxQuad3{});
  texCoordinates_.assign(tiles * 4, _vxTex2F{});
  indices_.assign(tiles * 6, 0);

  // With y as the inner loop, k equals x · H + y, the same number elementAt computes; swapping the
  // loops would make cells and tiles disagree.
  std::size_t k = 0;
  for (unsigned x = 0; x < W; ++x) {
    for (unsigned y = 0; y < H; ++y, ++k) {
      const float x1 = static_cast<float>(x) * step_.x;
      const float x2 = x1 + step_.x;
      const float y1 = static_cast<float>(y) * step_.y;
      const float y2 = y1 + step_.y;

      vertices_[k] = _vxQuad3{{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}};

      _vxTex2F* coords = &texCoordinates_[k * 4];
      coords[0] = texCoordAt(x1, y1);
      coords[1] = texCoordAt(x2, y1);
      coords[2] = texCoordAt(x1, y2);
      coords[3] = texCoordAt(x2, y2);
    }
  }

  for (std::size_t tile = 0; tile < tiles; ++tile) {
    // The cast keeps its value only up to 16384 tiles, which is the limit in supportsSize. Tile 1
    // gets the indices 4, 5, 6 and 5, 6, 7: two triangles sharing the edge from bottom-right to
    // top-left.
    const auto first = static_cast<GLushort>(tile * 4);
    GLushort* cell = &indices_[tile * 6];
    cell[0] = first;
    cell[1] = static_cast<GLushort>(first + 1);
    cell[2] = static_cast<GLushort>(first + 2);
    cell[3] = static_cast<GLushort>(first + 1);
    cell[4] = static_cast<GLushort>(first + 2);
    cell[5] = static_cast<GLushort>(first + 3);
  }

  originalVertices_ = vertices_;
}

void VxTiledGrid3D::blit() { drawMesh(vertices_.data(), texCoordinates_.data(), indices_); }

// While the count lasts, each call makes the current tiles the new rest tiles, so a following
// effect starts from the shape the last one left.
void VxTiledGrid3D::reuse() {
  if (reuseGrid_ > 0) {
    originalVertices_ = vertices_;
    --reuseGrid_;
  }
}
