#pragma once
// The game scene: the scene the world runs on and the parent of the window
// layer, the alerts, toasts and pop-ups. It is made on first use and kept
// until stopAll. The player is "in the game" once past the start screen; the
// world marks it with setInGame.

#include "engine/core/VxScene.h"

class Game : public VxScene {
 public:
  // The scene, made on first use (not in the game yet).
  static Game* shared();
  // The scene when it exists, without making it.
  static Game* existing();
  // NO when the scene does not exist, else whether the player is in the game.
  static bool checkIsInGameing();
  // Forgets the scene (removing it from its parent, if it has one).
  static void stopAll();

  bool isInGame() const { return inGame_; }
  void setInGame(bool inGame) { inGame_ = inGame; }

 private:
  bool inGame_ = false;
};
