#pragma once
// The banner that tells the player a support ticket has an answer: a dark
// plate with a gold hairline (the ticket screens' pane) holding the text
// "reporter_in", near the top of the window. A tap on it calls its action
// (the reporter opens the ticket screens). It claims only the touches that
// come down on it.

#include <cstdint>
#include <functional>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"

class GameReporterBanner : public VxLayerColor {
 public:
  // Before the map, the menus and the HUD.
  static constexpr std::int32_t kPriority = -300;
  // Above the HUD and the windows of the game scene.
  static constexpr int kZ = 9000;

  static Ref<GameReporterBanner> bannerFor(CGSize winSize, bool pad);
  bool initFor(CGSize winSize, bool pad);

  void setAction(std::function<void()> action) { action_ = std::move(action); }
  VxLabelTTF* label() const { return label_.get(); }
  // The centre of the strip in GL points, for a tap.
  CGPoint tapPoint() const;

  void registerWithTouchDispatcher() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

 private:
  std::function<void()> action_;
  Ref<VxLabelTTF> label_;
};
