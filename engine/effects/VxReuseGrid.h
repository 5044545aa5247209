#pragma once
// Lets the next grid actions on the target node continue from its grid's
// current shape: adds the count to the grid's reuseGrid when the node has an
// active grid.

#include "engine/actions/VxActionInstant.h"

class VxReuseGrid : public VxActionInstant {
 public:
  static Ref<VxReuseGrid> actionWithTimes(int times);
  virtual bool initWithTimes(int times);

  // Same class and count.
  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;

 private:
  int times_ = 0;
};
