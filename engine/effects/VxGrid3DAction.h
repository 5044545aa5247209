#pragma once
// The base of the effects that bend a continuous mesh (VxGrid3D): it makes
// the grid and reads and writes the points of the target node's grid.

#include "engine/effects/VxGridAction.h"

class VxGrid3D;

class VxGrid3DAction : public VxGridAction {
 public:
  VxGrid3DAction() = default;

  // A new VxGrid3D of the action's grid size (null when it cannot be made).
  Ref<VxGridBase> grid() const override;

  // The current or rest point of the target's grid; a zero vertex when the
  // target has no 3D grid.
  _vxVertex3F vertex(CGPoint pos) const;
  _vxVertex3F originalVertex(CGPoint pos) const;
  // Writes into the target's grid; nothing without one.
  void setVertex(CGPoint pos, const _vxVertex3F& vertex);

 protected:
  bool isGridSizeSupported(CGSize gridSize) const override;
  bool isGridOfOwnKind(const VxGridBase* grid) const override;
  // The target node's grid when it is a VxGrid3D.
  VxGrid3D* targetGrid() const;
};
