#pragma once
// Runs two finite actions one after the other. Longer chains are built as a
// left fold, ((a, b), c): the outer sequence splits its time between the inner
// sequence and the last action. The parts are only updated, never stepped.

#include <vector>

#include "engine/actions/VxActionInterval.h"

class VxArray;

class VxSequence : public VxActionInterval {
 public:
  // The left fold of `first` and `rest` with actionOne. A single action is
  // answered itself, not wrapped; a null first action answers null. The list
  // ends at its first null entry.
  static Ref<VxFiniteTimeAction> actions(const Ref<VxFiniteTimeAction>& first,
                                         const std::vector<Ref<VxFiniteTimeAction>>& rest);
  template <class... Rest>
  static Ref<VxFiniteTimeAction> actions(const Ref<VxFiniteTimeAction>& first, const Rest&... rest) {
    return actions(first, std::vector<Ref<VxFiniteTimeAction>>{Ref<VxFiniteTimeAction>(rest)...});
  }
  // The same fold over an array; null for an empty array or an item that is
  // not a finite action.
  static Ref<VxFiniteTimeAction> actionWithArray(const std::vector<Ref<VxFiniteTimeAction>>& actions);
  static Ref<VxFiniteTimeAction> actionWithArray(const VxArray* actions);
  // Older names of actionWithArray.
  static Ref<VxFiniteTimeAction> actionsWithArray(const std::vector<Ref<VxFiniteTimeAction>>& actions) {
    return actionWithArray(actions);
  }
  static Ref<VxFiniteTimeAction> actionsWithArray(const VxArray* actions) { return actionWithArray(actions); }

  static Ref<VxSequence> actionOne(const Ref<VxFiniteTimeAction>& one, const Ref<VxFiniteTimeAction>& two);
  // Duration = the sum of both; refused (false) when either is null.
  virtual bool initOne(const Ref<VxFiniteTimeAction>& one, const Ref<VxFiniteTimeAction>& two);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void stop() override;
  void update(float t) override;
  // The second action's reverse followed by the first's; null when either has none.
  Ref<VxFiniteTimeAction> reverse() const override;

  VxFiniteTimeAction* actionOne() const { return actions_[0].get(); }
  VxFiniteTimeAction* actionTwo() const { return actions_[1].get(); }

 protected:
  Ref<VxFiniteTimeAction> actions_[2];
  float split_ = 0;  // the first action's share of the duration
  int last_ = -1;    // the action updated last, -1 for neither
};
