#pragma once
// The HUD root, as far as the game scene and the world layer need it until
// the HUD is built: one shared node that the scene adds at z 10 when the
// world starts, shown or hidden by the world layer's pinch (closeUI /
// openUI). It draws nothing yet.

#include "engine/core/VxNode.h"

class GameUI : public VxNode {
 public:
  // The HUD, made on first use (not added anywhere).
  static GameUI* shared();
  static GameUI* existing();
  // Removes the HUD from its parent and forgets it.
  static void stopAll();

  // Builds the HUD's parts (none yet) and shows it.
  void displayUI();
  // Takes the HUD's parts down (all its children), as a battle does when it
  // starts; displayUI builds them again.
  void removeUI();
  // Refreshes what the HUD shows of the player (nothing yet).
  void updateStatus() {}
  // Folds the HUD away / brings it back.
  void closeUI() { showUI_ = false; }
  void openUI() { showUI_ = true; }
  bool isShowUI() const { return showUI_; }

 private:
  bool showUI_ = true;
};
