/*
 * Runs the steps of a guild map errand and finds the map spot it leads to. A delayed step runs
 * only while the action is alive and running; replies and arrivals in the subclasses use
 * isCurrent, which also requires that the manager still holds this very action. Both endings,
 * release and the destructor, cancel the timers and free the pending requests.
 */
#include "guild/UnionAction.h"

#include "guild/UnionManager.h"
#include "net/GameConnection.h"
#include "platform/foundation/WeakRef.h"
#include "ui/uiDevice.h"
#include "world/MapManager.h"

UnionAction::~UnionAction() {
  for (platform::RunLoop::TimerId timer : timers_) platform::RunLoop::main().cancelTimer(timer);
  GameConnection::freeRequest(this);
}

void UnionAction::start() {
  isRuning_ = true;
  performLater(kStartDelay, [this] { action(); });
}

void UnionAction::stop() {
  isRuning_ = false;
  // The manager's release ends this action's timers and requests.
  if (UnionManager* manager = UnionManager::existing(); manager && manager->currentAction() == this) {
    manager->endAction();
  }
}

void UnionAction::release() {
  isRuning_ = false;
  for (platform::RunLoop::TimerId timer : timers_) platform::RunLoop::main().cancelTimer(timer);
  timers_.clear();
  GameConnection::freeRequest(this);
}

bool UnionAction::isCurrent() const {
  const UnionManager* manager = UnionManager::existing();
  return isRuning_ && manager && manager->currentAction() == this;
}

void UnionAction::performLater(double delay, std::function<void()> step) {
  const platform::WeakRef<UnionAction> weak(this);
  // The timer holds the action weakly; the lock keeps it alive during the step, whose lambda uses
  // a bare this.
  timers_.push_back(platform::RunLoop::main().scheduleTimer(delay, false, [weak, step = std::move(step)] {
    const Ref<UnionAction> self = weak.lock();
    if (self && self->isRuning_) step();
  }));
}

std::optional<platform::Dict> UnionAction::loadActionDataByType(int type) {
  MapManager* maps = MapManager::existing();
  if (!maps) return std::nullopt;
  for (const platform::Value& object :
       maps->getFunctionData(std::string(kSpotGroup), std::string(kSpotName))) {
    if (!object.is_object()) continue;
    if (platform::intValue(platform::get(object, "type")) == type) return object.as_object();
  }
  return std::nullopt;
}

CGPoint UnionAction::getActionPointByType(int type) {
  const std::optional<platform::Dict> spot = loadActionDataByType(type);
  // Returned before the halving, so callers can test for coordinates of 0 or less.
  if (!spot) return CGPoint{-1, -1};
  CGPoint point{static_cast<float>(platform::floatValue(platform::get(*spot, "x"))),
                static_cast<float>(platform::floatValue(platform::get(*spot, "y")))};
  if (!gameui::onPad()) point = CGPoint{point.x / 2, point.y / 2};
  return point;
}
