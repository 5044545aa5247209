/*
 * Runs one eased sequence on the transition itself: split, swap, reverse, then the finish and the
 * end of the grid.
 */
#include "engine/transitions/VxTransitionSplitCols.h"

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxSequence.h"
#include "engine/effects/VxSplitCols.h"
#include "engine/effects/VxStopGrid.h"

void VxTransitionSplitCols::onEnter() {
  VxTransitionScene::onEnter();
  // Only the out-scene shows until hideOutShowIn swaps the two at mid-duration.
  inScene_->setVisible(false);

  Ref<VxActionInterval> split = action();
  if (!split) {
    finishAfterDuration();
    return;
  }
  // Out, swap behind the columns, back in.
  auto sequence = VxSequence::actions(
      split, VxCallFunc::actionWithTarget(this, VX_SEL(VxTransitionScene::hideOutShowIn)), split->reverse());
  auto* interval = dynamic_cast<VxActionInterval*>(sequence.get());
  // The ease covers split, swap and reverse as one interval; the two actions after it run once
  // both halves of duration_ / 2 have passed.
  runAction(VxSequence::actions(easeActionWithAction(Ref<VxActionInterval>(interval)), finishAction(),
                                VxStopGrid::action()));
}

Ref<VxActionInterval> VxTransitionSplitCols::action() {
  return VxSplitCols::actionWithDuration(duration_ / 2, 3);
}

Ref<VxActionInterval> VxTransitionSplitCols::easeActionWithAction(const Ref<VxActionInterval>& action) {
  return VxEaseInOut::actionWithAction(action, 3.0f);
}
