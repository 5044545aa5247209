#pragma once
// Presents one view modally over the running scene: an overlay that claims
// every touch before any other handler (the lowest priority there is) and
// hands the touches on to the view it shows, when that view takes touches
// one at a time. Presenting a view puts it in place of the one shown; at most
// one is shown at a time.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/input/VxLayer.h"

class VxModalPresenter : public VxLayer {
 public:
  static constexpr std::int32_t kPriority = std::numeric_limits<std::int32_t>::min();
  // Just under the alert views, which show over a presented view.
  static constexpr int kZ = 2147483645;

  VxModalPresenter() = default;

  // Shows the view on the running scene in place of any view shown; false
  // (nothing shown) without a running scene or without a view.
  static bool presentModalView(const Ref<VxNode>& view);
  // Takes the view shown off the screen; nothing when none shows.
  static void dismissModalView();
  // The view shown now, null when none.
  static VxNode* presentedView();

  void onEnter() override;
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

 private:
  VxTouchOneByOneDelegate* viewTouches() const;
  bool forgetTouch(VxTouch* touch);

  Ref<VxNode> view_;
  // Touches the view claimed; only their later phases reach it.
  std::vector<VxTouch*> claimed_;
};
