#pragma once
// Turns a page: the out-scene curls away and uncovers the in-scene, or, turning
// backwards, the in-scene's page uncurls over the out-scene.

#include "engine/transitions/VxTransitionScene.h"

class VxTransitionPageTurn : public VxTransitionScene {
 public:
  VxTransitionPageTurn() = default;

  static Ref<VxTransitionPageTurn> transitionWithDuration(float duration, const Ref<VxScene>& scene,
                                                          bool backwards) {
    return transitionOfClass<VxTransitionPageTurn>(duration, scene, backwards);
  }
  using VxTransitionScene::initWithDuration;
  // Stores the direction first: sceneOrder, run by the transition's
  // initialiser, needs it.
  virtual bool initWithDuration(float duration, const Ref<VxScene>& scene, bool backwards);

  // The in-scene is on top exactly when turning backwards.
  void sceneOrder() override;
  void onEnter() override;
  // The page-turn effect over the whole duration with this grid size; turning
  // backwards, run in reverse, from the curled page to the flat one.
  virtual Ref<VxActionInterval> actionWithSize(CGSize size);

  bool isBackwards() const { return back_; }
  // The page's grid on a window of this size: 16 x 12 on a wide window,
  // 12 x 16 otherwise.
  static CGSize pageGridSize(CGSize winSize);

 protected:
  bool back_ = false;
};
