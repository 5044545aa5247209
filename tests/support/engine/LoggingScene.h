#pragma once
// A scene that logs its life-cycle messages, for tests of scene switching.

#include <string>
#include <vector>

#include "engine/core/VxScene.h"

namespace vxtest {

// A scene that logs its life-cycle messages as "<name>.<message>".
class LoggingScene : public VxScene {
 public:
  static Ref<LoggingScene> named(const std::string& name, std::vector<std::string>* log) {
    auto scene = make<LoggingScene>();
    scene->name_ = name;
    scene->log_ = log;
    return scene->init() ? scene : nullptr;
  }
  void onEnter() override {
    log_->push_back(name_ + ".onEnter");
    VxScene::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    log_->push_back(name_ + ".onEnterTransitionDidFinish");
    VxScene::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    log_->push_back(name_ + ".onExitTransitionDidStart");
    VxScene::onExitTransitionDidStart();
  }
  void onExit() override {
    log_->push_back(name_ + ".onExit");
    VxScene::onExit();
  }
  void cleanup() override {
    log_->push_back(name_ + ".cleanup");
    VxScene::cleanup();
  }

 private:
  std::string name_;
  std::vector<std::string>* log_ = nullptr;
};

}  // namespace vxtest
