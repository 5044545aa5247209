// The execution side of a quest: how the running quest moves through its
// step script, acting in the world through the quest manager's proxies.

#include "quest/Task.h"

#include "platform/foundation/WeakRef.h"

void Task::setIsDoingStep(bool value) { isDoingStep_ = value; }

void Task::performAfter(double delay, void (Task::*operation)()) {
  platform::WeakRef<Task> weak(this);
  performs_.push_back(platform::RunLoop::main().scheduleTimer(delay, false, [weak, operation] {
    if (Ref<Task> task = weak.lock()) (task.get()->*operation)();
  }));
}

void Task::cancelPerforms() {
  for (platform::RunLoop::TimerId timer : performs_) platform::RunLoop::main().cancelTimer(timer);
  performs_.clear();
}

void Task::doStepTalk() {}
void Task::endDoStepTalk() {}
void Task::doStepMove() {}
void Task::doStepMoveToNPC() {}
void Task::doStepAddNPC() {}
void Task::doStepMoveNPC() {}
void Task::doStepRemoveNPC() {}
void Task::doStepEffects() {}
void Task::doStepUnlock() {}
void Task::doStepOpenExternalMap() {}
void Task::doStepUpdateMap() {}
void Task::doStepStage() {}
void Task::doStepStageEnd() {}
void Task::doStepFightShow() {}
void Task::doStepFightShowEnd() {}
void Task::doStepFight() {}
void Task::doStepFightEnd() {}
void Task::doSetpFightResult() {}
void Task::start() {}
void Task::checkStatus() {}
void Task::startStep() {}
void Task::runStep() {}
void Task::endStep() {}
void Task::doEndStep() {}
bool Task::checkMoveToNpc(const CGPoint&) const { return false; }
bool Task::doFindMonsterInStage() { return false; }
void Task::checkStopMoveAlert() {}
void Task::doTask() {}
bool Task::checkUnlockAction() const { return false; }
bool Task::checkFight() const { return false; }
void Task::stopTask() {}
std::pair<std::int32_t, std::int32_t> Task::parentMoveToNpcPlace() const { return {0, 0}; }
void Task::walkToParentNpcThen(void (Task::*)()) {}
void Task::updateTracker() const {}
