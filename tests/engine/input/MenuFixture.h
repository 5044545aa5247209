#pragma once
// What the menu tests share: a director with a 480 x 320 view on the headless
// context running an empty scene, touches injected through the view at
// points given in GL coordinates, and a menu item that logs what the menu
// sends it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenuItem.h"
#include "platform/app/Touch.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace vxtest {

using Log = std::vector<std::string>;

// A plain item of the given size that logs "<name>.selected", ".unselected"
// and ".activate" (the last only when the base activate would call back).
class LoggingItem : public VxMenuItem {
 public:
  static Ref<LoggingItem> make(const std::string& name, Log* log, CGSize size = {40, 20}) {
    auto item = ::make<LoggingItem>();
    if (!item->initWithBlock([log, name](platform::Object*) { log->push_back(name + ".activate"); }))
      return nullptr;
    item->name_ = name;
    item->log_ = log;
    item->setContentSize(size);
    return item;
  }
  void selected() override {
    VxMenuItem::selected();
    log_->push_back(name_ + ".selected");
  }
  void unselected() override {
    VxMenuItem::unselected();
    log_->push_back(name_ + ".unselected");
  }

 private:
  std::string name_;
  Log* log_ = nullptr;
};

class MenuFixture : public HeadlessDirector {
 protected:
  static constexpr float kWidth = 480;
  static constexpr float kHeight = 320;

  MenuFixture() : HeadlessDirector(static_cast<int>(kWidth), static_cast<int>(kHeight)) {}

  void SetUp() override {
    HeadlessDirector::SetUp();
    if (HasFatalFailure()) return;
    attachView(kWidth, kHeight);
    if (HasFatalFailure()) return;
    scene_ = VxScene::node();
    director_->runWithScene(scene_);
    dispatcher_ = director_->touchDispatcher();
  }

  // One phase of touch `id` at a point in GL coordinates (origin lower-left).
  static platform::Touch record(platform::TouchPhase phase, CGPoint gl, platform::Touch::Id id = 1) {
    platform::Touch touch;
    touch.id = id;
    touch.phase = phase;
    touch.location = touch.previousLocation = {gl.x, kHeight - gl.y};
    return touch;
  }
  // The event of one phase, through the view.
  void send(platform::TouchPhase phase, CGPoint gl, platform::Touch::Id id = 1) {
    view_->touches(phase, {record(phase, gl, id)});
  }
  void began(CGPoint gl, platform::Touch::Id id = 1) { send(platform::TouchPhase::Began, gl, id); }
  void moved(CGPoint gl, platform::Touch::Id id = 1) { send(platform::TouchPhase::Moved, gl, id); }
  void ended(CGPoint gl, platform::Touch::Id id = 1) { send(platform::TouchPhase::Ended, gl, id); }
  void cancelled(CGPoint gl, platform::Touch::Id id = 1) { send(platform::TouchPhase::Cancelled, gl, id); }
  void tap(CGPoint gl) {
    began(gl);
    ended(gl);
  }
  // A point in a menu's coordinates (its origin is the window's centre) in GL coordinates.
  static CGPoint onScreen(CGPoint menuPoint) { return {kWidth / 2 + menuPoint.x, kHeight / 2 + menuPoint.y}; }

  Ref<VxScene> scene_;
  VxTouchDispatcher* dispatcher_ = nullptr;
  Log log_;
};

}  // namespace vxtest
