#pragma once
// The fixture of the quest manager tests: the quest record fixture with
// chapter rows of its own (chapter 1 opens with quest 1 and ends with quest
// 4; chapter 2 opens with quest 5 on map 2001), a virtual clock driving the
// main run loop's timers, the tracker updates recorded through the HUD, and
// replies fed back to the requests the manager sent.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "hud/GameUI.h"
#include "ui/AlertManager.h"
#include "ui/Window.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "quest/TaskManager.h"
#include "tests/quest/TaskFixture.h"
#include "world/WorldHooks.h"

namespace questtest {

class TaskManagerFixture : public TaskFixture {
 protected:
  using Tracker = std::tuple<int, int, int>;

  void SetUp() override {
    TaskFixture::SetUp();
    platform::Clock::setShared(&clock_);
    GameConfigure::StaticRows rows = store().staticRows();
    rows.chapter = [](std::int64_t id) -> Value {
      if (id == 1) return Dict{{"id", 1}, {"mid", 1001}, {"start", 1}, {"startTid", 1}, {"endTid", 4}};
      if (id == 2) return Dict{{"id", 2}, {"mid", 2001}, {"start", 1}, {"startTid", 5}, {"endTid", 9}};
      return Value();
    };
    store().setStaticRows(std::move(rows));
    hooks_->updateTaskPattern = [this](int taskId, int step, int type) { tracker.emplace_back(taskId, step, type); };
    GameUI::shared();
  }
  void TearDown() override {
    TaskManager::stopAll();
    TaskManager::taskManagerRobot(false);
    gameui::AlertManager::stopAll();
    gameui::Window::destroy();
    gameui::Window::clearPanelMakers();
    GameUI::stopAll();
    platform::RunLoop::main().cancelAllTimers();
    platform::Clock::setShared(nullptr);
    TaskFixture::TearDown();
  }

  // Runs the main run loop's timers due within `seconds`.
  void advance(double seconds) {
    const double end = clock_.now() + seconds;
    while (clock_.now() + 0.001 < end) {
      clock_.advance(std::min(0.001, end - clock_.now()));
      platform::RunLoop::main().runOnce();
    }
  }

  static TaskManager* manager() { return TaskManager::shared(); }

  // Starts the manager on the entered record and lets its first choice run.
  TaskManager* started() {
    TaskManager* tasks = manager();
    tasks->start();
    advance(TaskManager::kStartChoiceDelay + 0.01);
    return tasks;
  }

  // Answers the newest request still waiting for a reply.
  void answer(const Value& reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if ((*it)->target() != nullptr) {
        const auto tag = static_cast<std::uint16_t>((*it)->tag());
        feed(gamelinktest::replyFrame(tag, platform::toJson(reply)));
        return;
      }
    }
    ADD_FAILURE() << "no request waits for a reply";
  }
  static Value ok(Dict data = {}) { return Dict{{"s", 1}, {"d", std::move(data)}}; }
  static Value refused() { return Dict{{"s", 0}, {"m", 3}}; }

  // The parameters of the requests sent with `action`.
  std::vector<Value> sentWith(std::string_view action) const {
    std::vector<Value> out;
    for (const Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) == action) out.push_back(platform::get(request, "d"));
    }
    return out;
  }
  std::size_t countSent(std::string_view action) const { return sentWith(action).size(); }
  void forgetSent() { socket.writes.clear(); }

  platform::VirtualClock clock_{500.0};
  gameworld::ScopedWorldHooks hooks_;
  std::vector<Tracker> tracker;
};

}  // namespace questtest
