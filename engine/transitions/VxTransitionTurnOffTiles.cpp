#include "engine/transitions/VxTransitionTurnOffTiles.h"

#include "engine/actions/VxSequence.h"
#include "engine/effects/VxStopGrid.h"
#include "engine/effects/VxTurnOffTiles.h"

void VxTransitionTurnOffTiles::sceneOrder() { inSceneOnTop_ = false; }

CGSize VxTransitionTurnOffTiles::tileGridSize(CGSize size) {
  // No window yet: square tiles.
  if (!(size.height > 0)) return CGSize{12, 12};
  return CGSize{static_cast<float>(static_cast<int>(12.0f * size.width / size.height)), 12};
}

void VxTransitionTurnOffTiles::onEnter() {
  VxTransitionScene::onEnter();
  // Seed 0: the same order of tiles every time.
  auto toff = VxTurnOffTiles::actionWithDuration(duration_, tileGridSize(winSize()));
  if (!toff) {
    // No room for a column of tiles: swap the scenes after the same time.
    finishAfterDuration();
    return;
  }
  runFinishingOnOutScene(
      VxSequence::actions(easeActionWithAction(toff), finishAction(), VxStopGrid::action()));
}

Ref<VxActionInterval> VxTransitionTurnOffTiles::easeActionWithAction(const Ref<VxActionInterval>& action) {
  return action;
}
