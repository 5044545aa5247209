/*
 * Animates a float property selected by a string key. A table pairs each key with a type test and
 * a setter; startWithTarget looks the key up and keeps the resulting function pointer, so update
 * compares no strings and just calls it with the interpolated value. copy and reverse build new
 * actions from the stored key and end values, and such an action has no setter until it is
 * started.
 */
#include "engine/actions/VxActionTween.h"

#include <fmt/format.h>

#include <cstdio>
#include <string_view>

#include "engine/core/VxNode.h"
#include "engine/core/VxRGBAProtocol.h"
#include "engine/nodes/VxProgressTimer.h"

namespace {

// One float property: which objects have it and how it is set.
struct FloatProperty {
  std::string_view key;
  // Type test for the target. It must have passed before set is called, because the setters use
  // the result of their cast without checking it.
  bool (*applies)(const platform::Object* target);
  void (*set)(platform::Object* target, float value);
};

bool isNode(const platform::Object* target) { return dynamic_cast<const VxNode*>(target) != nullptr; }
bool isRGBA(const platform::Object* target) { return dynamic_cast<const VxRGBAProtocol*>(target) != nullptr; }
bool isProgressTimer(const platform::Object* target) {
  return dynamic_cast<const VxProgressTimer*>(target) != nullptr;
}

// Unchecked downcast, valid only for an object that isNode has accepted.
VxNode* node(platform::Object* target) { return static_cast<VxNode*>(target); }

// Opacity is a byte: the value is clamped to 0..255 and truncated.
GLubyte opacityByte(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  // Keeps the cast below in range, since converting a float that the byte cannot hold is
  // undefined. 254.9 still becomes 254.
  if (value >= 255.0f) return 255;
  return static_cast<GLubyte>(value);
}

// Lambdas without captures convert to plain function pointers, so the table is a compile-time
// constant and a resolved setter carries no state.
constexpr FloatProperty kFloatProperties[] = {
    {"rotation", isNode, [](platform::Object* t, float v) { node(t)->setRotation(v); }},
    {"rotationX", isNode, [](platform::Object* t, float v) { node(t)->setRotationX(v); }},
    {"rotationY", isNode, [](platform::Object* t, float v) { node(t)->setRotationY(v); }},
    {"scale", isNode, [](platform::Object* t, float v) { node(t)->setScale(v); }},
    {"scaleX", isNode, [](platform::Object* t, float v) { node(t)->setScaleX(v); }},
    {"scaleY", isNode, [](platform::Object* t, float v) { node(t)->setScaleY(v); }},
    {"skewX", isNode, [](platform::Object* t, float v) { node(t)->setSkewX(v); }},
    {"skewY", isNode, [](platform::Object* t, float v) { node(t)->setSkewY(v); }},
    {"vertexZ", isNode, [](platform::Object* t, float v) { node(t)->setVertexZ(v); }},
    {"opacity", isRGBA,
     [](platform::Object* t, float v) { dynamic_cast<VxRGBAProtocol*>(t)->setOpacity(opacityByte(v)); }},
    {"percentage", isProgressTimer,
     [](platform::Object* t, float v) { static_cast<VxProgressTimer*>(t)->setPercentage(v); }},
};

}  // namespace

Ref<VxActionTween> VxActionTween::actionWithDuration(float duration, const std::string& key, float from,
                                                     float to) {
  auto action = make<VxActionTween>();
  return action->initWithDuration(duration, key, from, to) ? action : nullptr;
}

bool VxActionTween::initWithDuration(float duration, const std::string& key, float from, float to) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  key_ = key;
  from_ = from;
  to_ = to;
  return true;
}

Ref<VxAction> VxActionTween::copy() const { return actionWithDuration(duration(), key_, from_, to_); }

VxActionTween::Setter VxActionTween::setterFor(const platform::Object* target, const std::string& key) {
  if (!target) return nullptr;
  for (const auto& property : kFloatProperties) {
    // Keys are unique in the table, so the first match decides: "opacity" on a target without
    // VxRGBAProtocol gives null at once.
    if (property.key == key) return property.applies(target) ? property.set : nullptr;
  }
  return nullptr;
}

bool VxActionTween::hasFloatProperty(const platform::Object* target, const std::string& key) {
  return setterFor(target, key) != nullptr;
}

void VxActionTween::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  delta_ = to_ - from_;
  // Resolved anew at each start, as the next target may be of another class.
  setter_ = setterFor(target, key_);
  // A null target also leaves the setter null, but it is not reported because the message needs
  // its class name.
  if (!setter_ && target) {
    fmt::print(stderr, "Vexel: VxActionTween: {} has no float property \"{}\"; the tween changes nothing\n",
               target->className(), key_);
  }
}

void VxActionTween::update(float t) {
  // From 10 to 30 delta_ is 20, so t = 0.25 sets 30 - 20 x 0.75 = 15.
  if (setter_ && target_) setter_(target_, to_ - delta_ * (1.0f - t));
}

Ref<VxFiniteTimeAction> VxActionTween::reverse() const {
  return actionWithDuration(duration(), key_, to_, from_);
}
