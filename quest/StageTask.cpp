/*
 * Plays a list of scripted entries one at a time through a single runner held in a function-local
 * static. show fills the runner and starts it; runTask carries out the entry at step_ and then
 * either calls endStep itself or hands it to the dialogue or effect as the completion call.
 * endStep waits, doEndStep moves step_ on and returns to runTask, and after the last entry
 * callBack schedules the caller's call and clears the static.
 */
#include "quest/StageTask.h"

#include <utility>

#include "platform/foundation/GeometryText.h"
#include "quest/TaskTalk.h"
#include "world/GameEffects.h"
#include "world/NPCManager.h"

namespace {

Ref<StageTask>& stageTaskInstance() {
  static Ref<StageTask> instance;
  return instance;
}

}  // namespace

// ---- Class-level

void StageTask::show(const platform::Value& script, platform::Object* target, const Call& call) {
  if (stageTaskInstance()) return;
  Ref<StageTask> runner = platform::make<StageTask>();
  if (const platform::List* entries = script.if_array()) runner->setData(*entries);
  runner->setTarget(target);
  runner->setCall(call);
  // Stored before the start: an empty script reaches callBack inside startTask, and callBack
  // clears the static only when it holds this runner. Stored afterwards, the ended runner would
  // stay and block later scripts.
  stageTaskInstance() = runner;
  runner->startTask();
}

void StageTask::remove() {
  // Taken out first: the runner's end may be what drops it.
  const Ref<StageTask> runner = std::move(stageTaskInstance());
  stageTaskInstance() = nullptr;
  // Cancelled here rather than left to the destructor, since another reference may keep the runner
  // alive.
  if (runner) runner->cancelTimers();
}

void StageTask::stopAll() {
  if (stageTaskInstance()) remove();
}

bool StageTask::isTalking() { return stageTaskInstance() != nullptr; }

StageTask* StageTask::existing() { return stageTaskInstance().get(); }

// ---- Instance

StageTask::~StageTask() { cancelTimers(); }

void StageTask::after(double delay, void (StageTask::*step)()) {
  platform::WeakRef<StageTask> weak(this);
  timers_.push_back(platform::RunLoop::main().scheduleTimer(delay, false, [weak, step] {
    // The locked reference keeps the runner alive through the step, which may itself drop it from
    // the static.
    if (Ref<StageTask> runner = weak.lock()) (runner.get()->*step)();
  }));
}

void StageTask::cancelTimers() {
  for (platform::RunLoop::TimerId timer : timers_) platform::RunLoop::main().cancelTimer(timer);
  timers_.clear();
}

void StageTask::startTask() {
  step_ = 0;
  // An empty script has nothing to play: it ends as a played one does.
  if (data_.empty()) {
    callBack();
    return;
  }
  runTask();
}

void StageTask::runTask() {
  if (step_ < 0 || static_cast<std::size_t>(step_) >= data_.size()) return;
  const platform::Value& entry = data_[static_cast<std::size_t>(step_)];
  const platform::Value data = platform::get(entry, "data");
  switch (platform::intValue(platform::get(entry, "action"))) {
    case kActionTalk:
      // The dialogue on screen would refuse this one, and the script would
      // wait for ever: it plays once that one has gone.
      if (TaskTalk::isTalking()) {
        after(kStepDelay, &StageTask::retryTalk);
        return;
      }
      TaskTalk::show(data.is_array() ? data.get_array() : platform::List(), this, VX_SEL(StageTask::endStep));
      return;
    case kActionAddNpc:
      NPCManager::shared()->addNPCById(platform::intValue(platform::get(data, "npcId")),
                                       platform::pointFromString(platform::stringValue(platform::get(data, "point"))),
                                       platform::intValue(platform::get(data, "direction")));
      break;
    case kActionRemoveNpc:
      NPCManager::shared()->removeNPCById(platform::intValue(platform::get(data, "npcId")));
      break;
    case kActionEffects:
      GameEffects::share()->showEffectsWithDict(data, this, VX_SEL(StageTask::endStep));
      return;
    default:
      break;
  }
  // Entries that finish at once, and unknown action codes, come here; a dialogue or effect has
  // returned above and calls endStep later.
  endStep();
}

void StageTask::retryTalk() { runTask(); }

void StageTask::endStep() { after(kStepDelay, &StageTask::doEndStep); }

void StageTask::doEndStep() {
  ++step_;
  // With three entries step_ runs 0, 1, 2; at 3 the script is over.
  if (static_cast<std::size_t>(step_) < data_.size()) {
    runTask();
    return;
  }
  callBack();
}

void StageTask::callBack() {
  const Ref<platform::Object> target(this->target());
  const Call call = call_;
  if (target && call) {
    platform::WeakRef<platform::Object> weak(target.get());
    // Scheduled directly and not through after(), because remove() below cancels the timers kept
    // in timers_ and would take this call with them.
    platform::RunLoop::main().scheduleTimer(kCallDelay, false, [weak, call] {
      if (Ref<platform::Object> held = weak.lock()) call(held.get());
    });
  }
  if (stageTaskInstance().get() == this) remove();
}
