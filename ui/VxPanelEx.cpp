/*
 * Builds panels of this class in the same order as VxPanel's makers, window first and then
 * content, because those makers would return a plain VxPanel.
 */
#include "ui/VxPanelEx.h"

Ref<VxPanelEx> VxPanelEx::panelWithContent(const Ref<VxNode>& node, CGSize viewSize) {
  return panelWithContent(node, CGPoint{0, 0}, viewSize);
}

Ref<VxPanelEx> VxPanelEx::panelWithContent(const Ref<VxNode>& node, CGPoint viewPosition, CGSize viewSize) {
  auto panel = makeNode<VxPanelEx>();
  if (!panel) return nullptr;
  panel->setView(viewPosition, viewSize);
  panel->addContent(node);
  return panel;
}

bool VxPanelEx::vxTouchBegan(VxTouch* touch, VxEvent* event) { return VxPanel::vxTouchBegan(touch, event); }
