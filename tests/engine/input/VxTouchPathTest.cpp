// A touch's whole way in: SDL mouse events injected into the application,
// handed to the GL view as the client's shell does, dispatched to a menu item
// and to a layer behind it, in every phase.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/core/VxScene.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchSet.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxMenu.h"
#include "platform/app/Application.h"
#include "platform/foundation/Clock.h"
#include "tests/engine/input/MenuFixture.h"

namespace {

using platform::TouchPhase;
using vxtest::Log;
using vxtest::LoggingItem;

// Hands the application's touches to the view, as the client's shell does.
struct ToView : public platform::ApplicationDelegate {
  void touches(TouchPhase phase, const std::vector<platform::Touch>& touches) override {
    view->touches(phase, touches);
  }
  VxGLView* view = nullptr;
};

// A standard layer logging "layer.<phase> (x,y)" with the GL location of each
// touch left to it, to the nearest point (the conversion inverts a matrix).
class PathLoggingLayer : public VxLayer {
 public:
  static Ref<PathLoggingLayer> make(Log* log) {
    auto layer = ::make<PathLoggingLayer>();
    layer->log_ = log;
    return layer->init() ? layer : nullptr;
  }
  void vxTouchesBegan(VxTouchSet* touches, VxEvent*) override { note("began", touches); }
  void vxTouchesMoved(VxTouchSet* touches, VxEvent*) override { note("moved", touches); }
  void vxTouchesEnded(VxTouchSet* touches, VxEvent*) override { note("ended", touches); }
  void vxTouchesCancelled(VxTouchSet* touches, VxEvent*) override { note("cancelled", touches); }

 private:
  void note(const char* phase, VxTouchSet* touches) {
    for (const auto& touch : *touches) {
      const CGPoint gl = touch->locationInGL();
      log_->push_back(fmt::format("layer.{} ({:.0f},{:.0f})", phase, gl.x, gl.y));
    }
  }
  Log* log_ = nullptr;
};

SDL_Event mouseButton(Uint32 type, SDL_Point at) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = at.x;
  e.button.y = at.y;
  return e;
}
SDL_Event down(SDL_Point at) { return mouseButton(SDL_MOUSEBUTTONDOWN, at); }
SDL_Event up(SDL_Point at) { return mouseButton(SDL_MOUSEBUTTONUP, at); }
SDL_Event drag(SDL_Point to) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = to.x;
  e.motion.y = to.y;
  return e;
}
SDL_Event focusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

// A retina phone: a 480 x 320-point view of 960 x 640 pixels in a window of as
// many. The menu holds one 40 x 20 item "A" centred at (240, 260) in GL points,
// which is (480, 120) in the window; a standard layer gets what the menu
// leaves.
class VxTouchPathTest : public vxtest::HeadlessDirector {
 protected:
  static constexpr SDL_Point kOnItem{480, 120};
  static constexpr SDL_Point kOffItem{80, 560};  // (40, 40) in GL points
  static constexpr SDL_Point kFurtherOff{200, 440};  // (100, 100) in GL points

  VxTouchPathTest() : HeadlessDirector(960, 640), clock_(1.0), app_(&clock_) {}

  void SetUp() override {
    HeadlessDirector::SetUp();
    if (HasFatalFailure()) return;
    attachView(480, 320, 2);
    if (HasFatalFailure()) return;
    auto scene = VxScene::node();
    director_->runWithScene(scene);
    auto layer = PathLoggingLayer::make(&log_);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    auto item = LoggingItem::make("A", &log_);
    item->setPosition(CGPoint{0, 100});  // the menu's origin is the window's centre
    scene->addChild(VxMenu::menuWithItems({item, nullptr}));

    toView_.view = view_.get();
    app_.setDelegate(&toView_);
    app_.setViewSize(480, 320);
    app_.setWindowSize(960, 640);
  }
  void TearDown() override {
    app_.setDelegate(nullptr);
    HeadlessDirector::TearDown();
  }

  void send(const std::vector<SDL_Event>& events) {
    for (const auto& e : events) app_.inject(e);
    app_.poll();
  }

  platform::VirtualClock clock_;
  platform::Application app_;
  ToView toView_;
  Log log_;
};

TEST_F(VxTouchPathTest, EveryPhaseReachesTheMenuItemOrTheLayerBehindIt) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    Log expected;
  };
  const std::vector<Case> cases = {
      {"press on the item", {down(kOnItem)}, {"A.selected"}},
      {"drag off the item and back",
       {down(kOnItem), drag(kOffItem), drag(kOnItem)},
       {"A.selected", "A.unselected", "A.selected"}},
      {"release on the item", {down(kOnItem), up(kOnItem)}, {"A.selected", "A.unselected", "A.activate"}},
      {"focus lost while on the item (release comes later)",
       {down(kOnItem), focusLost(), up(kOnItem)},
       {"A.selected", "A.unselected"}},
      {"press beside the item", {down(kOffItem)}, {"layer.began (40,40)"}},
      {"drag beside the item",
       {down(kOffItem), drag(kFurtherOff)},
       {"layer.began (40,40)", "layer.moved (100,100)"}},
      {"release beside the item",
       {down(kOffItem), up(kFurtherOff)},
       {"layer.began (40,40)", "layer.ended (100,100)"}},
      {"focus lost beside the item",
       {down(kOffItem), focusLost()},
       {"layer.began (40,40)", "layer.cancelled (40,40)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    send(c.events);
    EXPECT_EQ(log_, c.expected);
    send({focusLost()});  // a touch still down ends before the next case
  }
}

}  // namespace
