#pragma once
// Takes a picture of one scene when it enters and reveals or hides that
// picture with a progress timer over the duration: the subclasses choose the
// timer (radial either way, a horizontal or vertical bar, or a bar growing
// from or shrinking to the centre).

#include "engine/transitions/VxTransitionScene.h"

class VxProgressTimer;
class VxRenderTexture;

// The tag of the progress node that the transition adds to itself.
inline constexpr int kVxTransitionProgressNodeTag = 0xC001;

class VxTransitionProgress : public VxTransitionScene {
 public:
  VxTransitionProgress() = default;

  static Ref<VxTransitionProgress> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionProgress>(duration, scene);
  }

  // The out-scene is drawn on top.
  void sceneOrder() override;
  // Pictures the scene chosen by setupTransition, adds the subclass's timer
  // over both scenes (tag kVxTransitionProgressNodeTag) and runs it from the
  // first percentage to the second, then finishes. Without a timer (this
  // class itself) the scenes are swapped after the duration.
  void onEnter() override;
  // The progress node goes, then the base exit.
  void onExit() override;

  // The scene pictured (the out-scene here) and the percentages run (100 to 0).
  virtual void setupTransition();
  // The timer showing the picture; none here.
  virtual Ref<VxProgressTimer> progressTimerNodeWithRenderTexture(VxRenderTexture* texture);

 protected:
  // A timer over the texture's sprite (shown upright), centred in the window.
  static Ref<VxProgressTimer> centredTimer(VxRenderTexture* texture, int type);

  float to_ = 0.0f;
  float from_ = 0.0f;
  VxScene* sceneToBeModified_ = nullptr;  // one of the two scenes held
};
