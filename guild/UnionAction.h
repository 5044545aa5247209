#pragma once
// A guild action: a short errand on the guild map that walks the player to
// a spot of the map and opens a guild window there. start marks the action
// running and performs `action` 0.1 s later (the timer keeps the action
// alive until it fires); stop marks it stopped and lets the guild map drop
// it. Subclasses give `action` the errand's first step.
//
// An action that the guild map has dropped does nothing more: its delayed
// calls are cancelled and its pending requests forget it when it goes.
//
// Spots: the logic map's objects of the group "object" named "action", each
// with an integer "type" (the action number) and a position "x", "y" in pad
// points (halved on the phone).
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

class UnionAction : public platform::Object {
 public:
  static constexpr double kStartDelay = 0.1;
  static constexpr const char* kSpotGroup = "object";
  static constexpr const char* kSpotName = "action";

  ~UnionAction() override;

  void start();
  // The errand's first step; nothing here.
  virtual void action() {}
  void stop();

  // The first spot of that action number on the current map, or nothing.
  static std::optional<platform::Dict> loadActionDataByType(int type);
  // Its point, halved on the phone; (-1, -1) without one.
  static CGPoint getActionPointByType(int type);

  bool isRuning() const { return isRuning_; }
  void setIsRuning(bool running) { isRuning_ = running; }

 protected:
  // Performs `step` after `delay` seconds unless the action has gone or
  // stopped meanwhile; the timer is cancelled when the action goes.
  void performLater(double delay, std::function<void()> step);
  // The guild map still runs this action: a reply or walk that comes back
  // to an action it has dropped does nothing.
  bool isCurrent() const;

 private:
  friend class UnionManager;
  // The guild map lets the action go: it stops, its timers are cancelled
  // and its pending requests forget it.
  void release();

  bool isRuning_ = false;
  std::vector<platform::RunLoop::TimerId> timers_;
};
