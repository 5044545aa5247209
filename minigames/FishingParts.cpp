// The fishing turn's parts in the game: the bait panel (FishBait), the bite
// game (FishAction) and the rods at the spots (FishGear), whose ends call
// back into the manager.

#include "minigames/FishAction.h"
#include "minigames/FishBait.h"
#include "minigames/FishGear.h"
#include "minigames/FishingManager.h"

void installFishingParts() {
  FishingParts& parts = fishingParts();
  parts.showBait = [](FishingManager* manager) {
    FishBait::show(manager, manager, VX_SEL(FishingManager::beginFishing));
  };
  parts.showAction = [](FishingManager* manager) {
    FishAction::show(manager, VX_SEL(FishingManager::endFishing));
  };
  parts.makeGear = [](const std::vector<CGRect>& spots, FishingManager* manager) -> Ref<platform::Object> {
    Ref<FishGear> gear = FishGear::node();
    if (!gear) return nullptr;
    gear->setPoints(spots);
    gear->setTarget(manager);
    return gear;
  };
  // Each animation's end performs the call set before it, once.
  parts.gearStart = [](platform::Object* gear, int index) {
    if (auto* rods = dynamic_cast<FishGear*>(gear)) {
      rods->setCall(VX_SEL(FishingManager::gearEnded));
      rods->showStart(index);
    }
  };
  parts.gearStop = [](platform::Object* gear, int index) {
    if (auto* rods = dynamic_cast<FishGear*>(gear)) {
      rods->setCall(VX_SEL(FishingManager::gearEnded));
      rods->showStop(index);
    }
  };
  parts.gearRemoveAll = [](platform::Object* gear) {
    if (auto* rods = dynamic_cast<FishGear*>(gear)) rods->removeAll();
  };
}
