/*
 * Connects tile effects to the grid of their target node. The tile accessors look the grid up
 * through targetGrid on each call and keep no pointer to it, so a grid replaced between calls is
 * picked up, and a missing one gives zeros or no write.
 */
#include "engine/effects/VxTiledGrid3DAction.h"

#include "engine/core/VxNode.h"
#include "engine/effects/VxTiledGrid3D.h"

Ref<VxGridBase> VxTiledGrid3DAction::grid() const { return VxTiledGrid3D::gridWithSize(gridSize_); }

bool VxTiledGrid3DAction::isGridSizeSupported(CGSize gridSize) const {
  return VxTiledGrid3D::supportsSize(gridSize);
}

// A null grid gives false, because dynamic_cast of a null pointer is null.
bool VxTiledGrid3DAction::isGridOfOwnKind(const VxGridBase* grid) const {
  return dynamic_cast<const VxTiledGrid3D*>(grid) != nullptr;
}

VxTiledGrid3D* VxTiledGrid3DAction::targetGrid() const {
  // Both casts can yield null: the target may not be a node, and its grid may be absent or of
  // another kind.
  auto* node = dynamic_cast<VxNode*>(target_);
  return node ? dynamic_cast<VxTiledGrid3D*>(node->grid()) : nullptr;
}

CGPoint VxTiledGrid3DAction::gridStep() const {
  VxTiledGrid3D* grid = targetGrid();
  return grid ? grid->step() : CGPointZero;
}

_vxQuad3 VxTiledGrid3DAction::tile(CGPoint pos) const {
  VxTiledGrid3D* grid = targetGrid();
  return grid ? grid->tile(pos) : _vxQuad3{};
}

_vxQuad3 VxTiledGrid3DAction::originalTile(CGPoint pos) const {
  VxTiledGrid3D* grid = targetGrid();
  return grid ? grid->originalTile(pos) : _vxQuad3{};
}

void VxTiledGrid3DAction::setTile(CGPoint pos, const _vxQuad3& coords) {
  if (VxTiledGrid3D* grid = targetGrid()) grid->setTile(pos, coords);
}
