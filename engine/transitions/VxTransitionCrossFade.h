#pragma once
// Blends a picture of the out-scene into a picture of the in-scene, both taken
// when the transition enters; the live scenes are not drawn meanwhile.

#include "engine/transitions/VxTransitionScene.h"

class VxTransitionCrossFade : public VxTransitionScene {
 public:
  VxTransitionCrossFade() = default;

  static Ref<VxTransitionCrossFade> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionCrossFade>(duration, scene);
  }

  // Draws neither scene: only the layer of pictures (a child) shows.
  void draw() override;
  // Takes the two pictures into render textures on a layer over both scenes
  // (tag kVxTransitionFadeLayerTag) and fades the out-picture away.
  void onEnter() override;
  // The layer of pictures goes, then the base exit.
  void onExit() override;
};
