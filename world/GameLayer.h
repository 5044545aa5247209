#pragma once
// The map layer, made on first use on the game scene. Its touches are what
// the windows and alerts switch off while they are on screen; `content` holds
// the map's content, and taps on the map are in its coordinates.

#include "engine/input/VxLayer.h"

class GameLayer : public VxLayer {
 public:
  // The layer, made on first use and added to the game scene (touches off).
  static GameLayer* shared();
  // Whether the layer exists.
  static bool isShowing();
  // Removes the layer from the scene and forgets it.
  static void stopAll();

  bool init() override;

  VxNode* content() const { return content_.get(); }

 private:
  Ref<VxNode> content_;
};
