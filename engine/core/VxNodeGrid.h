#pragma once
// The effect grid a node is drawn through, as the node sees it: while the grid
// is active, a node's visit calls beforeDraw before drawing itself and its
// children and afterDraw(node) after them, and the node's transform leaves the
// camera to the grid. The effects' grids (VxGridBase and its subclasses)
// implement it; the node knows nothing more of them.

#include "platform/foundation/Object.h"

class VxNode;

class VxNodeGrid : public platform::Object {
 public:
  virtual bool active() const = 0;
  // Starts drawing into the grid.
  virtual void beforeDraw() = 0;
  // Stops drawing into the grid and draws it for `target`, the node visited.
  virtual void afterDraw(VxNode* target) = 0;

 protected:
  VxNodeGrid() = default;
};
