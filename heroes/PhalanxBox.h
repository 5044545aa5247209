#pragma once
// The dark framed box of the formation window that holds the member list,
// the grid and the formation list.

#include "engine/input/VxLayerColor.h"

class PhalanxBox : public VxLayerColor {
 public:
  static Ref<PhalanxBox> node() { return makeNode<PhalanxBox>(); }
  bool init() override;
  // The base drawing, then the outline of the whole box.
  void draw() override;
};
