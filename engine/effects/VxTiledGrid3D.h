#pragma once
// A mesh of separate tiles over the grabbed picture: one quad per cell, so
// that tiles can move apart. The tile of cell (i, j) (i = column 0..W-1,
// j = row 0..H-1) is element i·H + j; its corners are bottom-left,
// bottom-right, top-left, top-right. The current tiles are drawn; the rest
// copy is what effects read.

#include <cstdint>
#include <vector>

#include "engine/effects/VxGridBase.h"

class VxTiledGrid3D : public VxGridBase {
 public:
  VxTiledGrid3D() = default;

  static Ref<VxTiledGrid3D> gridWithSize(CGSize gridSize, const Ref<VxTexture2D>& texture, bool flipped);
  static Ref<VxTiledGrid3D> gridWithSize(CGSize gridSize);

  // Also at most 65,536 corners (4 per cell), the reach of 16-bit indices.
  bool isSizeSupported(CGSize gridSize) const override;
  static bool supportsSize(CGSize gridSize);

  // The current or rest tile of cell `pos` (x = column, y = row); an
  // all-zero quad for a cell outside the grid.
  _vxQuad3 tile(CGPoint pos) const;
  _vxQuad3 originalTile(CGPoint pos) const;
  // Writes the current tiles only; a cell outside the grid is ignored.
  void setTile(CGPoint pos, const _vxQuad3& coords);

  void blit() override;
  void reuse() override;
  void calculateVertexPoints() override;

  // The arrays as drawn: four texture pairs per tile in corner order, the
  // current and rest tiles, and six indices per tile.
  const std::vector<_vxTex2F>& texCoordinates() const { return texCoordinates_; }
  const std::vector<_vxQuad3>& vertices() const { return vertices_; }
  const std::vector<_vxQuad3>& originalVertices() const { return originalVertices_; }
  const std::vector<GLushort>& indices() const { return indices_; }

 private:
  // The element of cell `pos`, or -1 outside the grid.
  std::int64_t elementAt(CGPoint pos) const;

  std::vector<_vxTex2F> texCoordinates_;
  std::vector<_vxQuad3> vertices_;
  std::vector<_vxQuad3> originalVertices_;
  std::vector<GLushort> indices_;
};
