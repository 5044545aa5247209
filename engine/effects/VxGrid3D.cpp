/*
 * Keeps a mesh of shared points in two copies, the current one that is drawn and the rest one that
 * effects measure from. Building the geometry fills both alike, setVertex changes only the current
 * copy, and reuse makes the current shape the new rest shape. Point access goes through elementAt,
 * which turns a grid point into an array element or rejects it.
 */
#include "engine/effects/VxGrid3D.h"

namespace {

// 16-bit indices reach this many points.
constexpr double kMaxPoints = 65536;

}  // namespace

Ref<VxGrid3D> VxGrid3D::gridWithSize(CGSize gridSize, const Ref<VxTexture2D>& texture, bool flipped) {
  auto grid = make<VxGrid3D>();
  return grid->initWithSize(gridSize, texture, flipped) ? grid : nullptr;
}

Ref<VxGrid3D> VxGrid3D::gridWithSize(CGSize gridSize) {
  auto grid = make<VxGrid3D>();
  return grid->initWithSize(gridSize) ? grid : nullptr;
}

bool VxGrid3D::isSizeSupported(CGSize gridSize) const { return supportsSize(gridSize); }

bool VxGrid3D::supportsSize(CGSize gridSize) {
  // Computed in double because the product can exceed 32 bits. A 255 x 255 grid has exactly 65,536
  // points and fits; 256 x 255 has 65,792 and is refused.
  return isWholeSize(gridSize) && (double{gridSize.width} + 1) * (double{gridSize.height} + 1) <= kMaxPoints;
}

std::int64_t VxGrid3D::elementAt(CGPoint pos) const {
  // Written so that not-a-number fails.
  if (!(pos.x >= 0 && pos.y >= 0 && pos.x <= gridSize_.width && pos.y <= gridSize_.height)) return -1;
  // With 10 rows, point (2, 3) is element 2 * 11 + 3 = 25. The range check above is needed because
  // row 11 of column 2 would otherwise land on element 33, which is point (3, 0).
  const auto element = static_cast<std::int64_t>(pos.x * (gridSize_.height + 1) + pos.y);
  // The array is still empty until the geometry has been computed, though the grid size is set
  // earlier.
  return element < static_cast<std::int64_t>(vertices_.size()) ? element : -1;
}

_vxVertex3F VxGrid3D::vertex(CGPoint pos) const {
  const std::int64_t element = elementAt(pos);
  return element < 0 ? _vxVertex3F{} : vertices_[static_cast<std::size_t>(element)];
}

_vxVertex3F VxGrid3D::originalVertex(CGPoint pos) const {
  const std::int64_t element = elementAt(pos);
  return element < 0 ? _vxVertex3F{} : originalVertices_[static_cast<std::size_t>(element)];
}

void VxGrid3D::setVertex(CGPoint pos, const _vxVertex3F& vertex) {
  const std::int64_t element = elementAt(pos);
  if (element >= 0) vertices_[static_cast<std::size_t>(element)] = vertex;
}

// Relies on the grid size, step, texture and flip flag being set. It rebuilds everything, so a
// shape produced by an effect is lost, in the rest copy as well.
void VxGrid3D::calculateVertexPoints() {
  const unsigned W = columns();
  const unsigned H = rows();
  const std::size_t points = static_cast<std::size_t>(W + 1) * (H + 1);
  vertices_.assign(points, _vxVertex3F{});
  texCoordinates_.assign(points, _vxTex2F{});
  indices_.assign(static_cast<std::size_t>(W) * H * 6, 0);

  for (unsigned x = 0; x < W; ++x) {
    for (unsigned y = 0; y < H; ++y) {
      const float x1 = static_cast<float>(x) * step_.x;
      const float x2 = x1 + step_.x;
      const float y1 = static_cast<float>(y) * step_.y;
      const float y2 = y1 + step_.y;

      // The casts fit because the size check limits the mesh to 65,536 points. With 10 rows, cell
      // (1, 2) has corners a = 13, b = 24, c = 25 and d = 14.
      const auto a = static_cast<GLushort>(x * (H + 1) + y);
      const auto b = static_cast<GLushort>((x + 1) * (H + 1) + y);
      const auto c = static_cast<GLushort>((x + 1) * (H + 1) + (y + 1));
      const auto d = static_cast<GLushort>(x * (H + 1) + (y + 1));

      // Points are numbered column by column but cells row by row: with 15 columns, cell (1, 2)
      // starts at index (2 * 15 + 1) * 6 = 186.
      GLushort* cell = &indices_[static_cast<std::size_t>(y * W + x) * 6];
      // Two triangles share the diagonal from b to d, and both wind counter-clockwise in the rest
      // shape.
      const GLushort cellIndices[6] = {a, b, d, b, c, d};
      for (int k = 0; k < 6; ++k) cell[k] = cellIndices[k];

      const GLushort corners[4] = {a, b, c, d};
      const _vxVertex3F positions[4] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
      for (int k = 0; k < 4; ++k) {
        // Neighbouring cells write their shared points again with the same position, apart from
        // rounding.
        vertices_[corners[k]] = positions[k];
        texCoordinates_[corners[k]] = texCoordAt(positions[k].x, positions[k].y);
      }
    }
  }

  originalVertices_ = vertices_;
}

void VxGrid3D::blit() { drawMesh(vertices_.data(), texCoordinates_.data(), indices_); }

void VxGrid3D::reuse() {
  if (reuseGrid_ > 0) {
    // The next effect then offsets its points from the shape the previous one left behind.
    originalVertices_ = vertices_;
    --reuseGrid_;
  }
}
