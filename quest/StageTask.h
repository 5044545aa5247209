#pragma once
// A stage script: the short script a stage plays before the battle with one
// of its monsters and after that battle is won. Its entries (a dialogue, an
// NPC put on or taken off the map on screen, a story effect) play one after
// another, 0.1 s apart, and then the caller is called once. Only one script
// runs at a time; the stage manager starts it, the game scene's end stops it
// (never calling back).
//
// Main thread only. Delays are one-shot timers on the main run loop,
// cancelled with the runner.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class StageTask : public platform::Object {
 public:
  using Call = platform::Selector<>;

  // Entry actions.
  static constexpr std::int32_t kActionTalk = 1;
  static constexpr std::int32_t kActionAddNpc = 4;
  static constexpr std::int32_t kActionRemoveNpc = 6;
  static constexpr std::int32_t kActionEffects = 7;
  // Seconds between an entry's end and the next entry; between the last
  // entry's end and the call.
  static constexpr double kStepDelay = 0.1;
  static constexpr double kCallDelay = 0.001;

  // ---- Class-level.

  // Plays the script, then performs `call` on `target` (not held). Nothing
  // while a script runs (its caller is then never called back). A script
  // that is not a list, or an empty one, calls back as an ended one does.
  static void show(const platform::Value& script, platform::Object* target, const Call& call);
  // Drops the running script without calling back.
  static void remove();
  static void stopAll();
  static bool isTalking();
  // The running script, or null.
  static StageTask* existing();

  // ---- Instance.

  ~StageTask() override;
  void setData(const platform::List& data) { data_ = data; }
  const platform::List& data() const { return data_; }
  platform::Object* target() const { return target_.lock().get(); }
  void setTarget(platform::Object* target) { target_ = platform::WeakRef<platform::Object>(target); }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }
  std::int32_t step() const { return step_; }

  // Plays from the first entry.
  void startTask();
  // Plays entry `step`.
  void runTask();
  // The entry has ended: the next one 0.1 s later.
  void endStep();
  void doEndStep();

 private:
  // A dialogue entry that met a dialogue on screen plays when it has gone.
  void retryTalk();
  void callBack();
  void after(double delay, void (StageTask::*step)());
  void cancelTimers();

  platform::List data_;
  std::int32_t step_ = 0;
  platform::WeakRef<platform::Object> target_;
  Call call_;
  std::vector<platform::RunLoop::TimerId> timers_;
};
