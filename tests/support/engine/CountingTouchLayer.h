#pragma once
// A targeted touch handler that takes every touch reaching it and counts
// them: put behind a screen at a priority, it tells which touches the screen
// lets through to what lies below.

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"

namespace vxtest {

class CountingTouchLayer : public VxLayer {
 public:
  bool vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) override {
    ++began;
    return true;
  }
  void registerWithTouchDispatcher() override {
    if (auto* touches = VxDirector::sharedDirector()->touchDispatcher())
      touches->addTargetedDelegate(this, priority, true);
  }
  int priority = 0;
  int began = 0;
};

// A counting layer at `priority`, taking touches, on `parent` (nothing when
// it would not start).
inline Ref<CountingTouchLayer> addCountingLayer(VxNode* parent, int priority) {
  auto layer = make<CountingTouchLayer>();
  if (!layer->init()) return nullptr;
  layer->priority = priority;
  layer->setTouchEnabled(true);
  parent->addChild(layer);
  return layer;
}

}  // namespace vxtest
