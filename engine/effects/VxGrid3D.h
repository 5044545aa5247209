#pragma once
// One continuous mesh over the grabbed picture: (W + 1) x (H + 1) shared
// points for W columns and H rows, so that moving a point bends the picture.
// Point (i, j) (i = column 0..W, j = row 0..H) is element i·(H + 1) + j.
// The current mesh is what is drawn; the rest copy is what effects read.

#include <cstdint>
#include <vector>

#include "engine/effects/VxGridBase.h"

class VxGrid3D : public VxGridBase {
 public:
  VxGrid3D() = default;

  static Ref<VxGrid3D> gridWithSize(CGSize gridSize, const Ref<VxTexture2D>& texture, bool flipped);
  static Ref<VxGrid3D> gridWithSize(CGSize gridSize);

  // Also at most 65,536 points, the reach of 16-bit indices.
  bool isSizeSupported(CGSize gridSize) const override;
  static bool supportsSize(CGSize gridSize);

  // The current or rest point at grid point `pos` (x = column, y = row); a
  // zero vertex for a point outside the grid.
  _vxVertex3F vertex(CGPoint pos) const;
  _vxVertex3F originalVertex(CGPoint pos) const;
  // Writes the current mesh only; a point outside the grid is ignored.
  void setVertex(CGPoint pos, const _vxVertex3F& vertex);

  void blit() override;
  void reuse() override;
  void calculateVertexPoints() override;

  // The arrays as drawn: texture coordinates (u, v per point), the current
  // and rest points, and six indices per cell (cells row by row).
  const std::vector<_vxTex2F>& texCoordinates() const { return texCoordinates_; }
  const std::vector<_vxVertex3F>& vertices() const { return vertices_; }
  const std::vector<_vxVertex3F>& originalVertices() const { return originalVertices_; }
  const std::vector<GLushort>& indices() const { return indices_; }

 private:
  // The element of grid point `pos`, or -1 outside the grid.
  std::int64_t elementAt(CGPoint pos) const;

  std::vector<_vxTex2F> texCoordinates_;
  std::vector<_vxVertex3F> vertices_;
  std::vector<_vxVertex3F> originalVertices_;
  std::vector<GLushort> indices_;
};
