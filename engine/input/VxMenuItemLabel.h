#pragma once
// A menu item that shows a label (a node with a string and a colour). While
// selected it zooms to 1.2 times its scale; while disabled the label takes
// the disabled colour.

#include <string>

#include "engine/input/VxMenuItem.h"

// The tag of the label item's zoom action.
inline constexpr int kVxZoomActionTag = 0x7A3E5D19;

class VxMenuItemLabel : public VxMenuItem {
 public:
  VxMenuItemLabel() = default;

  // `label` should adopt VxLabelProtocol and VxRGBAProtocol; a node adopting
  // neither is shown but takes no string and no colour.
  static Ref<VxMenuItemLabel> itemWithLabel(const Ref<VxNode>& label);
  static Ref<VxMenuItemLabel> itemWithLabel(const Ref<VxNode>& label, platform::Object* target,
                                            const Action& selector);
  static Ref<VxMenuItemLabel> itemWithLabel(const Ref<VxNode>& label, Block block);

  virtual bool initWithLabel(const Ref<VxNode>& label, platform::Object* target, const Action& selector);
  // The designated initialiser: disabled colour (126, 126, 126), cascading on.
  virtual bool initWithLabel(const Ref<VxNode>& label, Block block);

  VxNode* label() const { return label_.get(); }
  // Replaces the label (the old one is removed with cleanup); the item takes
  // the new label's size.
  void setLabel(const Ref<VxNode>& label);
  // Passes the string to the label; the item takes the label's new size.
  void setString(const std::string& string);

  // Ends the zoom, then the base activate; nothing while disabled.
  void activate() override;
  // Zoom in / back; nothing while disabled.
  void selected() override;
  void unselected() override;
  // Disabling greys the label, enabling gives it back its colour.
  void setIsEnabled(bool enabled) override;

  const _vxColor3B& disabledColor() const { return disabledColor_; }
  void setDisabledColor(const _vxColor3B& color) { disabledColor_ = color; }

 protected:
  // Fields in the order of the data model.
  Ref<VxNode> label_;
  _vxColor3B colorBackup_{255, 255, 255};
  _vxColor3B disabledColor_{126, 126, 126};
  float originalScale_ = 1;
};
