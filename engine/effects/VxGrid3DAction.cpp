/*
 * Gives mesh effects access to the points of the grid their target node currently holds. The grid
 * is looked up again on every access instead of being cached, so a grid replaced on the node is
 * picked up at once. Without a suitable grid, reads give zero vertices and writes do nothing.
 */
#include "engine/effects/VxGrid3DAction.h"

#include "engine/core/VxNode.h"
#include "engine/effects/VxGrid3D.h"

Ref<VxGridBase> VxGrid3DAction::grid() const { return VxGrid3D::gridWithSize(gridSize_); }

bool VxGrid3DAction::isGridSizeSupported(CGSize gridSize) const { return VxGrid3D::supportsSize(gridSize); }

bool VxGrid3DAction::isGridOfOwnKind(const VxGridBase* grid) const {
  return dynamic_cast<const VxGrid3D*>(grid) != nullptr;
}

VxGrid3D* VxGrid3DAction::targetGrid() const {
  // Both casts yield null for a null pointer or a wrong type, so an action without a target needs
  // no check of its own.
  auto* node = dynamic_cast<VxNode*>(target_);
  return node ? dynamic_cast<VxGrid3D*>(node->grid()) : nullptr;
}

_vxVertex3F VxGrid3DAction::vertex(CGPoint pos) const {
  VxGrid3D* grid = targetGrid();
  return grid ? grid->vertex(pos) : _vxVertex3F{};
}

_vxVertex3F VxGrid3DAction::originalVertex(CGPoint pos) const {
  VxGrid3D* grid = targetGrid();
  return grid ? grid->originalVertex(pos) : _vxVertex3F{};
}

void VxGrid3DAction::setVertex(CGPoint pos, const _vxVertex3F& vertex) {
  if (VxGrid3D* grid = targetGrid()) grid->setVertex(pos, vertex);
}
