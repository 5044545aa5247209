#pragma once
// Runs two finite actions at the same time. The shorter one is padded with a
// delay so that both end together; longer lists nest as a left fold.

#include <vector>

#include "engine/actions/VxActionInterval.h"

class VxArray;

class VxSpawn : public VxActionInterval {
 public:
  // As VxSequence::actions, folding with VxSpawn::actionOne.
  static Ref<VxFiniteTimeAction> actions(const Ref<VxFiniteTimeAction>& first,
                                         const std::vector<Ref<VxFiniteTimeAction>>& rest);
  template <class... Rest>
  static Ref<VxFiniteTimeAction> actions(const Ref<VxFiniteTimeAction>& first, const Rest&... rest) {
    return actions(first, std::vector<Ref<VxFiniteTimeAction>>{Ref<VxFiniteTimeAction>(rest)...});
  }
  // Null for an empty array or an item that is not a finite action.
  static Ref<VxFiniteTimeAction> actionWithArray(const std::vector<Ref<VxFiniteTimeAction>>& actions);
  static Ref<VxFiniteTimeAction> actionWithArray(const VxArray* actions);
  // Older names of actionWithArray.
  static Ref<VxFiniteTimeAction> actionsWithArray(const std::vector<Ref<VxFiniteTimeAction>>& actions) {
    return actionWithArray(actions);
  }
  static Ref<VxFiniteTimeAction> actionsWithArray(const VxArray* actions) { return actionWithArray(actions); }

  static Ref<VxSpawn> actionOne(const Ref<VxFiniteTimeAction>& one, const Ref<VxFiniteTimeAction>& two);
  // Duration = the longer of the two; the shorter becomes a sequence of itself
  // and a delay of the difference. Refused (false) when either is null.
  virtual bool initOne(const Ref<VxFiniteTimeAction>& one, const Ref<VxFiniteTimeAction>& two);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void stop() override;
  void update(float t) override;
  // Both parts reversed; null when either has no reverse.
  Ref<VxFiniteTimeAction> reverse() const override;

  VxFiniteTimeAction* actionOne() const { return one_.get(); }
  VxFiniteTimeAction* actionTwo() const { return two_.get(); }

 protected:
  Ref<VxFiniteTimeAction> one_;
  Ref<VxFiniteTimeAction> two_;
};
