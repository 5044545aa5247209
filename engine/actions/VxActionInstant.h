#pragma once
// An action that happens at once: duration 0, its one step applies progress 1
// and it is done right away.

#include "engine/actions/VxFiniteTimeAction.h"

class VxActionInstant : public VxFiniteTimeAction {
 public:
  VxActionInstant() = default;

  // A new instant action made with init.
  static Ref<VxActionInstant> action();
  // Duration 0 (not raised to the float epsilon).
  bool init() override;

  // A new instance made with plain init (no parameters, no tag); subclasses
  // with parameters copy them in their own override.
  Ref<VxAction> copy() const override;
  // Sends update with 1; dt is ignored.
  void step(float dt) override;
  // Nothing here; the members of the family apply their effect.
  void update(float t) override;
  // True.
  bool isDone() const override;
  // A copy of this action.
  Ref<VxFiniteTimeAction> reverse() const override;
};
