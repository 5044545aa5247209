#pragma once
// The page-by-page variant of the scrolling panel: the content is a strip of
// pages each as wide as the view; the finger drags it sideways only, and on
// release it snaps to a page (a drag of more than a third of a page turns
// it). A row of page dots (tag 88) near the bottom of the panel shows the
// current page once each snap ends.
//
// The dot row is made anew each time the panel enters the scene, replacing
// the one it had.

#include <cstdint>

#include "ui/ClipPageLayer.h"
#include "ui/VxPanel.h"

class VxPanelPage : public VxPanel {
 public:
  static constexpr int kDotsTag = 88;
  static constexpr int kDotsZ = 32767;

  VxPanelPage() = default;

  static Ref<VxPanelPage> panelWithContent(const Ref<VxNode>& node, CGSize viewSize);
  static Ref<VxPanelPage> panelWithContent(const Ref<VxNode>& node, CGPoint viewPosition, CGSize viewSize);

  // The panel's entry, then a new dot row: one dot per whole page, as wide as
  // the view, on the first page, centred 10 points above the bottom (20 on a
  // pad).
  void onEnter() override;

  // The dots onto the page the content is on.
  void showPageNumber();
  // The page layer's updateContentPositionWithPage, then showPageNumber.
  void updateContentPosition(CGPoint point);

  // The drag moves the strip sideways only, without limits.
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  // The snap towards the side the finger ended on.
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  gameui::ClipPageLayer* pageContent() const { return pageContent_; }

 protected:
  // A page layer that tells this panel after each snap.
  void createContent() override;

 private:
  gameui::ClipPageLayer* pageContent_ = nullptr;  // the same object as content_
};
