#pragma once
// Fades the out-scene into a colour (black unless given) over the first half
// of the duration, swaps the scenes, and fades the colour out over the
// in-scene in the second half.

#include "engine/transitions/VxTransitionScene.h"

class VxTransitionFade : public VxTransitionScene {
 public:
  VxTransitionFade() = default;

  static Ref<VxTransitionFade> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionFade>(duration, scene);
  }
  static Ref<VxTransitionFade> transitionWithDuration(float duration, const Ref<VxScene>& scene,
                                                      const _vxColor3B& color) {
    return transitionOfClass<VxTransitionFade>(duration, scene, color);
  }
  // Through black.
  bool initWithDuration(float duration, const Ref<VxScene>& scene) override;
  // The transition's initialiser, then the colour (with alpha 0).
  virtual bool initWithDuration(float duration, const Ref<VxScene>& scene, const _vxColor3B& color);

  // Adds the colour layer over both scenes (tag kVxTransitionFadeLayerTag) and
  // runs the fade on it.
  void onEnter() override;
  // The base exit, then the colour layer goes.
  void onExit() override;

  const _vxColor4B& color() const { return color_; }

 protected:
  _vxColor4B color_{0, 0, 0, 0};
};
