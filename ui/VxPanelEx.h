#pragma once
// A scrolling panel of its own class with the panel's behaviour unchanged:
// its makers build it as the panel's build a panel, and a touch-down gets the
// panel's answer.

#include "ui/VxPanel.h"

class VxPanelEx : public VxPanel {
 public:
  VxPanelEx() = default;

  static Ref<VxPanelEx> panelWithContent(const Ref<VxNode>& node, CGSize viewSize);
  static Ref<VxPanelEx> panelWithContent(const Ref<VxNode>& node, CGPoint viewPosition, CGSize viewSize);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
};
