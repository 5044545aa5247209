#pragma once
// The out-scene, drawn over the in-scene, is cut into tiles that are turned
// off one by one in a random order.

#include "engine/transitions/VxTransitionEaseScene.h"
#include "engine/transitions/VxTransitionScene.h"

class VxTransitionTurnOffTiles : public VxTransitionScene, public VxTransitionEaseScene {
 public:
  VxTransitionTurnOffTiles() = default;

  static Ref<VxTransitionTurnOffTiles> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionTurnOffTiles>(duration, scene);
  }

  // The out-scene is drawn on top.
  void sceneOrder() override;
  void onEnter() override;
  // The action itself: no easing.
  Ref<VxActionInterval> easeActionWithAction(const Ref<VxActionInterval>& action) override;

  // The tile grid of the tile transitions on a window of this size: 12 rows
  // and (12 x width / height) truncated columns.
  static CGSize tileGridSize(CGSize winSize);
};
