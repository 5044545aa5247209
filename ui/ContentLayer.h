#pragma once
// The clipping layer of the legacy scrolling panel (Panel): it draws itself
// and its children only inside its view rectangle, a rectangle in world
// points, through the engine's scissor stack (so that inside another clip it
// draws only where both let it, and the outer clip is in force again after).

#include "engine/input/VxLayerColor.h"

namespace gameui {

class ContentLayer : public VxLayerColor {
 public:
  static Ref<ContentLayer> node() { return makeNode<ContentLayer>(); }

  void visit() override;

  CGRect viewRect() const { return viewRect_; }
  void setViewRect(CGRect rect) { viewRect_ = rect; }

 private:
  CGRect viewRect_{};
};

}  // namespace gameui
