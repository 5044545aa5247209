#pragma once
// The root of the application's screens: a stack of controllers whose root is
// the director, and the director's delegate. Screens of the channel SDK go on
// top of the director while they show; the game's own screens stay in
// landscape. The first time the director reshapes its projection with no
// scene running, the navigation controller runs the one scene of the game.

#include <vector>

#include "engine/core/VxDirector.h"
#include "platform/foundation/Object.h"

// Interface orientations and their masks (bit 1 << orientation).
enum UIInterfaceOrientation : int {
  UIInterfaceOrientationPortrait = 1,
  UIInterfaceOrientationPortraitUpsideDown = 2,
  UIInterfaceOrientationLandscapeRight = 3,
  UIInterfaceOrientationLandscapeLeft = 4,
};
inline constexpr int UIInterfaceOrientationMaskPortrait = 1 << UIInterfaceOrientationPortrait;
inline constexpr int UIInterfaceOrientationMaskPortraitUpsideDown =
    1 << UIInterfaceOrientationPortraitUpsideDown;
inline constexpr int UIInterfaceOrientationMaskLandscapeRight = 1 << UIInterfaceOrientationLandscapeRight;
inline constexpr int UIInterfaceOrientationMaskLandscapeLeft = 1 << UIInterfaceOrientationLandscapeLeft;
inline constexpr int UIInterfaceOrientationMaskLandscape =
    UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight;
inline constexpr int UIInterfaceOrientationMaskAllButUpsideDown =
    UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscape;

class MyNavigationController : public platform::Object, public VxDirectorDelegate {
 public:
  // With `root` (held) as the bottom of the stack.
  explicit MyNavigationController(platform::Object* root);

  // The controller on top of the stack (the root when nothing else shows).
  platform::Object* visibleViewController() const;
  platform::Object* rootViewController() const;
  // Puts a screen on top (held) / takes the top one off (never the root).
  void pushViewController(platform::Object* controller);
  void popViewController();

  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden) { navigationBarHidden_ = hidden; }

  // Landscape left and right; both ask SNSHelper::updateOrientation first.
  int supportedInterfaceOrientations() const;
  bool shouldAutorotateToInterfaceOrientation(int orientation) override;

  // Runs the game scene when the director has no running scene; later
  // reshapes change nothing.
  void directorDidReshapeProjection(VxDirector* director) override;

 private:
  std::vector<Ref<platform::Object>> stack_;
  bool navigationBarHidden_ = false;
};
