#pragma once
// Drives one float property of its target, named by a key, from one value to
// another. The target's current value is not read: the tween starts at its
// `from` value whatever the property holds.
//
// The keys are the float properties of the engine's nodes: "rotation",
// "rotationX", "rotationY", "scale", "scaleX", "scaleY", "skewX", "skewY",
// "vertexZ", "opacity" (nodes with a colour and opacity, 0..255) and
// "percentage" (progress timers). A key that the target does not have is
// reported once on the system log when the tween starts, and the tween then
// runs its time without changing anything.

#include <string>

#include "engine/actions/VxActionInterval.h"

class VxActionTween : public VxActionInterval {
 public:
  VxActionTween() = default;

  static Ref<VxActionTween> actionWithDuration(float duration, const std::string& key, float from, float to);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, const std::string& key, float from, float to);

  // Same class, duration, key and values.
  Ref<VxAction> copy() const override;
  // The interval start, then delta = to - from; resolves the key on the target.
  void startWithTarget(platform::Object* target) override;
  // Sets the property to to - delta x (1 - t): exactly `to` at t = 1.
  void update(float t) override;
  // Same class, duration and key, with the two values swapped.
  Ref<VxFiniteTimeAction> reverse() const override;

  const std::string& key() const { return key_; }
  float from() const { return from_; }
  float to() const { return to_; }

  // Whether `target` has a float property named `key`.
  static bool hasFloatProperty(const platform::Object* target, const std::string& key);

 private:
  using Setter = void (*)(platform::Object* target, float value);
  // The setter of `key` on `target`, or null when the target has no such property.
  static Setter setterFor(const platform::Object* target, const std::string& key);

  std::string key_;
  float from_ = 0.0f;
  float to_ = 0.0f;
  float delta_ = 0.0f;
  Setter setter_ = nullptr;  // resolved at start
};
