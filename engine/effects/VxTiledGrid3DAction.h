#pragma once
// The base of the effects that move separate tiles (VxTiledGrid3D): it makes
// the grid and reads and writes the tiles of the target node's grid.

#include "engine/effects/VxGridAction.h"

class VxTiledGrid3D;

class VxTiledGrid3DAction : public VxGridAction {
 public:
  VxTiledGrid3DAction() = default;

  // A new VxTiledGrid3D of the action's grid size (null when it cannot be made).
  Ref<VxGridBase> grid() const override;

  // The current or rest tile of the target's grid; an all-zero quad when the
  // target has no tiled grid.
  _vxQuad3 tile(CGPoint pos) const;
  _vxQuad3 originalTile(CGPoint pos) const;
  // Writes into the target's grid; nothing without one.
  void setTile(CGPoint pos, const _vxQuad3& coords);

 protected:
  bool isGridSizeSupported(CGSize gridSize) const override;
  bool isGridOfOwnKind(const VxGridBase* grid) const override;
  // The target node's grid when it is a VxTiledGrid3D.
  VxTiledGrid3D* targetGrid() const;
  // The step of the target's grid; zero without one.
  CGPoint gridStep() const;
};
