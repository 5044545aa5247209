#include "world/Game.h"

namespace {

Ref<Game>& sharedScene() {
  static Ref<Game> scene;
  return scene;
}

}  // namespace

Game* Game::shared() {
  Ref<Game>& scene = sharedScene();
  if (!scene) scene = makeNode<Game>();
  return scene.get();
}

Game* Game::existing() { return sharedScene().get(); }

bool Game::checkIsInGameing() {
  const Game* scene = existing();
  return scene && scene->isInGame();
}

void Game::stopAll() {
  Ref<Game> scene = std::move(sharedScene());
  if (scene) scene->removeFromParentAndCleanup(true);
}
