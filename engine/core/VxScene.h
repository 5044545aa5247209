#pragma once
// The root node that the director runs: window-sized, centred anchor, placed
// by its lower-left corner. The game's scenes and the scene transitions
// derive from it.

#include "engine/core/VxNode.h"

class VxScene : public VxNode {
 public:
  VxScene() = default;

  static Ref<VxScene> node();

  // The node's init, then the window size of the director (made when there is
  // none yet), ignoring the anchor point for the position, anchor (0.5, 0.5).
  bool init() override;

  // Whether this scene is a scene transition: the director then leaves the
  // entry and exit messages of the scenes it stands between to it.
  virtual bool isTransition() const { return false; }
};
