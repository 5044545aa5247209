#pragma once
// A layer that counts the touches it is given: put under a screen (at the
// screen's touch priority or another), it tells which touches the screen
// lets through to what lies below. It takes every touch it is given.

#include "engine/core/VxDirector.h"
#include "engine/input/VxLayer.h"

namespace vxtest {

class TouchCounterLayer : public VxLayer {
 public:
  bool init() override {
    if (!VxLayer::init()) return false;
    setTouchMode(kVxTouchModeSingleTouch);
    return true;
  }
  bool vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) override {
    ++touches;
    return true;
  }
  int touches = 0;
};

// A touch counter at touch `priority` on `parent`, at `z`.
inline Ref<TouchCounterLayer> addTouchCounter(VxNode* parent, int priority = 0, int z = 0) {
  Ref<TouchCounterLayer> counter = VxNode::makeNode<TouchCounterLayer>();
  if (!counter) return nullptr;
  counter->setTouchPriority(priority);
  counter->setTouchEnabled(true);
  parent->addChild(counter, z);
  return counter;
}

}  // namespace vxtest
