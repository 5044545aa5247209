#pragma once
// The offer window (window type 41): the first activity of type 3 (or 4) as
// its banner, its right edge on the background's, over the background
// "images/ui/panel/activity-bg.png" without caption. A banner that is done
// closes the window, and a banner without command then opens the top-up
// shop (window 26); a touch that neither the banner nor the close button
// takes leads to the shop as well. While it is open the map takes no
// touches. Without such an activity the window is its background alone.
//
// Main thread only.

#include "events/ActivityViewerContent.h"
#include "platform/foundation/Value.h"
// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class AlertActivity : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 41;
  static constexpr int kShopWindowType = 26;
  static constexpr std::int32_t kTouchPriority = -5;
  static constexpr const char* kBackgroundImage = "images/ui/panel/activity-bg.png";
  static constexpr int kBannerZ = 5;

  static Ref<AlertActivity> node() { return makeNode<AlertActivity>(); }

  void onEnter() override;
  void onExit() override;
  std::optional<std::string> getBackgroundPath() const override;
  std::optional<std::string> getCaptionPath() const override { return std::nullopt; }

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  // The banner's owner call: closes the window, then, for a banner without
  // command, opens the top-up shop.
  void handleCloseWindow();
  // Closes the window and opens the top-up shop.
  void closeWindowAndOpenWindow();

  const platform::Value& activity() const { return activity_; }
  void setActivity(const platform::Value& record) { activity_ = record; }
  ActivityViewerContent* banner() const { return banner_.get(); }

 private:
  platform::Value activity_;
  Ref<ActivityViewerContent> banner_;
  bool mapTouchesStopped_ = false;
};
