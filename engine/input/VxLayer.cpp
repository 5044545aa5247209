/*
 * A full-window node that receives touches while it is running and has touch enabled. Entering and
 * leaving the scene add and remove its registration with the director's dispatcher, and
 * setTouchEnabled does the same in between. The dispatcher is given the priority, mode and swallow
 * settings at registration, so changing one of them on an enabled layer registers it anew.
 */
#include "engine/input/VxLayer.h"

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"

namespace {

VxTouchDispatcher* dispatcher() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->touchDispatcher() : nullptr;
}

CGSize winSize() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->winSize() : CGSizeZero;
}

}  // namespace

Ref<VxLayer> VxLayer::node() { return makeNode<VxLayer>(); }

bool VxLayer::init() {
  if (!VxNode::init()) return false;
  setAnchorPoint(CGPoint{0.5f, 0.5f});
  setContentSize(winSize());
  setIgnoreAnchorPointForPosition(true);
  // The fields are set directly, not through the setters, so initialising registers nothing.
  touchEnabled_ = false;
  touchPriority_ = 0;
  touchMode_ = kVxTouchModeAllTouches;
  touchSwallow_ = true;
  accelerometerEnabled_ = false;
  return true;
}

void VxLayer::registerWithTouchDispatcher() {
  VxTouchDispatcher* touchDispatcher = dispatcher();
  if (!touchDispatcher) return;
  // Only the single-touch mode passes the swallow setting on; any other mode registers as a
  // standard delegate, where it plays no part.
  if (touchMode_ == kVxTouchModeSingleTouch) {
    touchDispatcher->addTargetedDelegate(this, touchPriority_, touchSwallow_);
  } else {
    touchDispatcher->addStandardDelegate(this, touchPriority_);
  }
}

void VxLayer::setTouchEnabled(bool enabled) {
  // Repeating the current value does nothing, which avoids a second registration. On a layer that
  // is not running only the flag changes, and onEnter acts on it later.
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  if (!isRunning_) return;
  if (enabled) {
    registerWithTouchDispatcher();
  } else if (VxTouchDispatcher* touchDispatcher = dispatcher()) {
    touchDispatcher->removeDelegate(this);
  }
}

void VxLayer::setTouchPriority(std::int32_t priority) {
  if (priority == touchPriority_) return;
  touchPriority_ = priority;
  if (touchEnabled_) {
    // Off and on again is needed because setTouchEnabled(true) alone would return early. The new
    // priority is already stored, so the second call registers with it; if the layer is not
    // running, the pair leaves no trace.
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

void VxLayer::setTouchMode(int mode) {
  if (mode == touchMode_) return;
  touchMode_ = static_cast<std::uint8_t>(mode);
  if (touchEnabled_) {
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

void VxLayer::setTouchSwallow(bool swallow) {
  if (swallow == touchSwallow_) return;
  touchSwallow_ = swallow;
  if (touchEnabled_) {
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

void VxLayer::setAccelerometerEnabled(bool enabled) {
  // The layer would become (or stop being) the accelerometer's delegate while
  // running; the platform has no accelerometer, so only the setting is kept.
  accelerometerEnabled_ = enabled;
}

void VxLayer::setAccelerometerInterval(float interval) { (void)interval; }

void VxLayer::onEnter() {
  // Registers directly, since the flag is already true and setTouchEnabled(true) would do nothing.
  if (touchEnabled_) registerWithTouchDispatcher();
  VxNode::onEnter();
}

void VxLayer::onEnterTransitionDidFinish() {
  // (The accelerometer delegate would be set here.)
  VxNode::onEnterTransitionDidFinish();
}

void VxLayer::onExit() {
  // With the flag off there is nothing to undo here: setTouchEnabled(false) has already removed a
  // running layer.
  if (touchEnabled_) {
    if (VxTouchDispatcher* touchDispatcher = dispatcher()) touchDispatcher->removeDelegate(this);
  }
  VxNode::onExit();
}

bool VxLayer::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  (void)touch;
  (void)event;
  // The answer is true for whatever touch arrives, as neither argument is read.
  return true;
}
