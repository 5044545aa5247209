#pragma once
// A window-sized node that can take part in touch dispatch: while it runs and
// its touch is enabled it is registered with the director's touch dispatcher,
// as a standard delegate (touch mode kVxTouchModeAllTouches) or as a targeted
// one (kVxTouchModeSingleTouch) with its priority and swallow flag. Its
// position places its lower-left corner.
//
// The accelerometer switch is kept as a setting; the platform has no
// accelerometer, so no readings come.

#include <cstdint>

#include "engine/core/VxNode.h"
#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/input/VxAccelerometerDelegate.h"

// Touch modes of a layer.
inline constexpr int kVxTouchModeAllTouches = 0;
inline constexpr int kVxTouchModeSingleTouch = 1;

class VxLayer : public VxNode,
                public VxAccelerometerDelegate,
                public VxTouchAllAtOnceDelegate,
                public VxTouchOneByOneDelegate {
 public:
  VxLayer() = default;

  static Ref<VxLayer> node();

  // Window size, anchor (0.5, 0.5) ignored for the position; touch off,
  // priority 0, all-touches mode, swallowing; accelerometer off.
  bool init() override;

  // Registers with the director's touch dispatcher as the touch mode says.
  // Subclasses override it to register differently.
  virtual void registerWithTouchDispatcher();

  bool isTouchEnabled() const { return touchEnabled_; }
  // While running, registers (YES) or unregisters (NO).
  virtual void setTouchEnabled(bool enabled);
  // Older name of setTouchEnabled.
  void setIsTouchEnabled(bool enabled) { setTouchEnabled(enabled); }
  std::int32_t touchPriority() const { return touchPriority_; }
  // A changed priority, mode or swallow flag re-registers an enabled layer.
  void setTouchPriority(std::int32_t priority);
  int touchMode() const { return touchMode_; }
  void setTouchMode(int mode);
  bool touchSwallow() const { return touchSwallow_; }
  void setTouchSwallow(bool swallow);
  bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
  void setAccelerometerEnabled(bool enabled);
  // Older name of setAccelerometerEnabled.
  void setIsAccelerometerEnabled(bool enabled) { setAccelerometerEnabled(enabled); }
  // The accelerometer's update interval; there is no accelerometer to take it.
  void setAccelerometerInterval(float interval);

  // Registers before the children enter.
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  // Unregisters before the children exit.
  void onExit() override;

  // Claims every touch offered.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

 private:
  bool touchEnabled_ = false;
  std::int32_t touchPriority_ = 0;
  std::uint8_t touchMode_ = kVxTouchModeAllTouches;
  bool touchSwallow_ = true;
  bool accelerometerEnabled_ = false;
};
