#pragma once
// The help button of a feature screen: tapped, it shows the feature's rules
// (the static rules row of its type) in an info pop-up beside itself.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/WeakRef.h"
#include "ui/InfoAlert.h"
#include "ui/VxSimpleButton.h"

namespace gameui {

class RuleButton : public VxSimpleButton, public InfoAlertDelegate {
 public:
  static Ref<RuleButton> node();

  // The base's, then colour (238, 228, 207), size 9 (18 on a pad), type 3,
  // rule width 390 (300 on a pad), anchor (0, 0), no position.
  bool init() override;
  // Title, reference node and look, after the base's.
  void onEnter() override;
  // The tap: the rules of `type` (or the generic text) in an info pop-up
  // placed in `ruleParent`'s coordinates, unless a battle runs or, for the
  // types 1, 3, 21, 31 and 51, a window is open on a phone or the arena is.
  void callback();

  // The localisation key of a type's title.
  static const char* titleKey(int type);

  const std::optional<std::string>& name() const { return name_; }
  void setName(const std::optional<std::string>& name) { name_ = name; }
  // A property of its own that the button does not draw with: the sprite's
  // tint stays as it is, and both calls answer the property whichever type
  // they are made through.
  _vxColor3B color() const override { return color_; }
  void setColor(const _vxColor3B& color) override { color_ = color; }
  std::int32_t size() const { return size_; }
  void setSize(std::int32_t size) { size_ = size; }
  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }
  float ruleWidth() const { return ruleWidth_; }
  void setRuleWidth(float width) { ruleWidth_ = width; }
  CGPoint ruleAnchorPoint() const { return ruleAnchorPoint_; }
  void setRuleAnchorPoint(CGPoint point) { ruleAnchorPoint_ = point; }
  CGPoint rulePosition() const { return rulePosition_; }
  void setRulePosition(CGPoint point) { rulePosition_ = point; }
  // The reference node is not held (the button's parent holds the button):
  // null once it has gone.
  Ref<VxNode> ruleParent() const { return ruleParent_.lock(); }
  void setRuleParent(VxNode* parent) { ruleParent_ = parent; }

 protected:
  // Whether the window host has a window open.
  virtual bool isWindowOpen();

 private:
  std::optional<std::string> name_;
  _vxColor3B color_{238, 228, 207};
  std::int32_t size_ = 9;
  std::int32_t type_ = 3;
  float ruleWidth_ = 390;
  CGPoint ruleAnchorPoint_{0, 0};
  CGPoint rulePosition_{-1, -1};
  platform::WeakRef<VxNode> ruleParent_;
};

}  // namespace gameui
