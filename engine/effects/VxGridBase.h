#pragma once
// The effect grid a node can be drawn through. While a grid is active, the
// node's visit wraps its drawing between beforeDraw and afterDraw:. This base
// holds the active flag and those two hooks, which do nothing here; the
// concrete grids draw the node through their mesh.

#include "platform/foundation/Object.h"

class VxNode;

class VxGridBase : public platform::Object {
 public:
  VxGridBase() = default;

  bool active() const { return active_; }
  virtual void setActive(bool active) { active_ = active; }

  // Called by the node's visit before its transform and drawing.
  virtual void beforeDraw() {}
  // Called by the node's visit after the node and its children were drawn.
  virtual void afterDraw(VxNode* target) { (void)target; }

 protected:
  bool active_ = false;
};
