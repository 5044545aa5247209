#pragma once
// Actions for container tests: they log what their container sends them
// ("a.start", "a.update(0.5)", "a.stop") into a shared list of lines.

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/actions/VxActionInstant.h"
#include "engine/actions/VxActionInterval.h"

namespace vxtest {

using ActionLog = std::vector<std::string>;

// An interval action of a given duration that logs start, update and stop.
class RecordingInterval : public VxActionInterval {
 public:
  RecordingInterval(std::string name, ActionLog* log) : name_(std::move(name)), log_(log) {}

  static Ref<RecordingInterval> make(std::string name, float duration, ActionLog* log) {
    auto action = ::make<RecordingInterval>(std::move(name), log);
    action->initWithDuration(duration);
    return action;
  }

  Ref<VxAction> copy() const override { return make(name_ + "'", duration(), log_); }
  Ref<VxFiniteTimeAction> reverse() const override { return make(name_ + "~", duration(), log_); }
  void startWithTarget(platform::Object* target) override {
    log_->push_back(name_ + ".start");
    VxActionInterval::startWithTarget(target);
  }
  void update(float t) override {
    log_->push_back(fmt::format("{}.update({:g})", name_, t));
    lastT = t;
  }
  void stop() override {
    log_->push_back(name_ + ".stop");
    VxActionInterval::stop();
  }

  float lastT = -1;

 private:
  std::string name_;
  ActionLog* log_;
};

// An instant action that logs start, its run (update) and stop.
class RecordingInstant : public VxActionInstant {
 public:
  RecordingInstant(std::string name, ActionLog* log) : name_(std::move(name)), log_(log) {}

  static Ref<RecordingInstant> make(std::string name, ActionLog* log) {
    auto action = ::make<RecordingInstant>(std::move(name), log);
    action->init();
    return action;
  }

  Ref<VxAction> copy() const override { return make(name_ + "'", log_); }
  void startWithTarget(platform::Object* target) override {
    log_->push_back(name_ + ".start");
    VxActionInstant::startWithTarget(target);
  }
  void update(float) override {
    log_->push_back(name_ + ".run");
    ++runs;
  }
  void stop() override {
    log_->push_back(name_ + ".stop");
    VxActionInstant::stop();
  }

  int runs = 0;

 private:
  std::string name_;
  ActionLog* log_;
};

}  // namespace vxtest
