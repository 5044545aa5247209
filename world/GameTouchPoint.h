#pragma once
// GameTouchPoint: the touch cursor. While something other than the open map
// has the screen (no map yet, a window, a battle, the arena, a quest
// dialogue, the start screen, the mining bar), every touch plays the short
// "wait" cursor where the finger went down, on top of the game scene. It
// sees touches before every other handler and never claims one, so what
// lies under the finger still gets it. On the open map it shows nothing.
//
// The battle and the mining bar are asked through the world hooks, which
// answer NO until those features fill them.

#include "engine/input/VxLayer.h"
#include "ui/AnimationPlayer.h"

class GameTouchPoint : public VxLayer {
 public:
  static constexpr const char* kCursorFolder = "images/animations/uicursorwait/";
  // The cursor's scale on a phone.
  static constexpr float kPhoneScale = 1.5f;

  static Ref<GameTouchPoint> node() { return makeNode<GameTouchPoint>(); }

  // Makes the cursor node on top of the game scene when there is none.
  static void start();
  // Removes it (with cleanup) and forgets it.
  static void stopAll();
  static GameTouchPoint* instance();

  // Whether a touch now shows the cursor.
  static bool isCursorWanted();

  bool init() override;
  void onEnter() override;
  void onExit() override;
  // Shows the cursor for the touch (when wanted) and answers NO.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  // A cursor at the touch's point, when wanted and the frames are there.
  void checkShowPoint(VxTouch* touch);

  const gameui::AnimationPlayer::Frames& pointActAr() const { return pointActAr_; }

 private:
  gameui::AnimationPlayer::Frames pointActAr_;
};
