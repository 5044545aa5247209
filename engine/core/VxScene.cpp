#include "engine/core/VxScene.h"

#include "engine/core/VxDirector.h"

Ref<VxScene> VxScene::node() { return makeNode<VxScene>(); }

bool VxScene::init() {
  if (!VxNode::init()) return false;
  VxDirector* director = VxDirector::sharedDirector();
  CGSize size = director ? director->winSize() : CGSizeZero;
  setIgnoreAnchorPointForPosition(true);
  // The size is still 0 x 0 here, so the anchor in points stays at the origin
  // until setContentSize below moves it to the centre.
  anchorPoint_ = CGPoint{0.5f, 0.5f};
  setContentSize(size);
  return true;
}
