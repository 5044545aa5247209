/*
 * Checks when a layer is registered with the touch dispatcher, in which order registered layers
 * are served, and how a multiplex swaps the layer it shows. The fixture keeps an empty scene
 * running, because a touch-enabled layer registers only while it is in the running scene. Tests
 * add layers to that scene, then either read the delegates out of the dispatcher's handler lists
 * or send touches through the view and compare a log shared by the layers. The order of log
 * entries is the order of service.
 */
#include "engine/input/VxLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/VxDirectorDisplayLink.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayerMultiplex.h"
#include "engine/support/VxArray.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

// A layer that logs the touch callbacks it gets as "<name>.<callback>".
class LoggingLayer : public VxLayer {
 public:
  // Returns null if init fails. The layer keeps only the log's address, so the log has to exist
  // for as long as touches can reach the layer.
  static Ref<LoggingLayer> named(const std::string& name, std::vector<std::string>* log) {
    auto layer = make<LoggingLayer>();
    layer->name_ = name;
    layer->log_ = log;
    return layer->init() ? layer : nullptr;
  }
  // Makes one entry per call, however many touches the set holds.
  void vxTouchesBegan(VxTouchSet* touches, VxEvent* event) override {
    (void)touches;
    (void)event;
    log_->push_back(name_ + ".touchesBegan");
  }
  void vxTouchesEnded(VxTouchSet* touches, VxEvent* event) override {
    (void)touches;
    (void)event;
    log_->push_back(name_ + ".touchesEnded");
  }
  // The base class decides whether the touch is claimed. The touchEnded entries expected in the
  // tests depend on its answer being true.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override {
    log_->push_back(name_ + ".touchBegan");
    return VxLayer::vxTouchBegan(touch, event);
  }
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override {
    (void)touch;
    (void)event;
    log_->push_back(name_ + ".touchEnded");
  }

 private:
  std::string name_;
  std::vector<std::string>* log_ = nullptr;
};

// Every record has id 1, which ties a Began and an Ended together as one touch. The previous
// location equals the current one, so the touch does not move.
platform::Touch record(platform::TouchPhase phase) {
  platform::Touch touch;
  touch.id = 1;
  touch.phase = phase;
  touch.location = touch.previousLocation = {100, 100};
  return touch;
}

// A display-link director with a 480 x 320 view on the headless context,
// running an empty scene.
class VxLayerTest : public vxtest::HeadlessDirector {
 protected:
  VxLayerTest() : HeadlessDirector(480, 320) {}

  void SetUp() override {
    HeadlessDirector::SetUp();
    // A fatal assertion in a called function returns from that function only, so set-up has to
    // check and stop by itself.
    if (HasFatalFailure()) return;
    attachView(480, 320);
    if (HasFatalFailure()) return;
    scene_ = VxScene::node();
    // The scene is running from here on, so a layer that a test adds enters the running state at
    // once.
    director_->runWithScene(scene_);
    dispatcher_ = director_->touchDispatcher();
  }

  // The delegates of the standard (or targeted) handlers, in serving order.
  std::vector<platform::Object*> standardOrder() const {
    std::vector<platform::Object*> order;
    for (const auto& handler : dispatcher_->standardHandlers()) order.push_back(handler->delegate());
    return order;
  }
  std::vector<platform::Object*> targetedOrder() const {
    std::vector<platform::Object*> order;
    for (const auto& handler : dispatcher_->targetedHandlers()) order.push_back(handler->delegate());
    return order;
  }
  bool registered(VxLayer* layer) const { return dispatcher_->findHandler(layer) != nullptr; }

  // One whole tap through the view.
  void tap() {
    // Began and Ended go out as separate events, so a layer that claims the touch logs two
    // entries.
    view_->touches(platform::TouchPhase::Began, {record(platform::TouchPhase::Began)});
    view_->touches(platform::TouchPhase::Ended, {record(platform::TouchPhase::Ended)});
  }

  Ref<VxScene> scene_;
  VxTouchDispatcher* dispatcher_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(VxLayerTest, NewLayerIsWindowSizedCentredAndTouchOff) {
  auto layer = VxLayer::node();
  EXPECT_EQ(layer->contentSize(), (CGSize{480, 320}));
  EXPECT_EQ(layer->anchorPoint(), (CGPoint{0.5f, 0.5f}));
  EXPECT_EQ(layer->anchorPointInPoints(), (CGPoint{240, 160}));
  EXPECT_TRUE(layer->ignoreAnchorPointForPosition());
  // With the anchor ignored, position (0, 0) is the lower-left corner. If the centre anchor
  // counted, the box would start at (-240, -160).
  EXPECT_EQ(layer->boundingBox(), (CGRect{{0, 0}, {480, 320}})) << "placed by its lower-left corner";
  EXPECT_FALSE(layer->isTouchEnabled());
  EXPECT_EQ(layer->touchPriority(), 0);
  EXPECT_EQ(layer->touchMode(), kVxTouchModeAllTouches);
  EXPECT_TRUE(layer->touchSwallow());
  EXPECT_FALSE(layer->isAccelerometerEnabled());
}

TEST_F(VxLayerTest, RegistrationFollowsTheRunningState) {
  auto layer = VxLayer::node();
  // Off the running scene this only sets the flag; registration follows when the layer enters.
  layer->setTouchEnabled(true);
  EXPECT_FALSE(registered(layer.get())) << "not in the running scene yet";

  scene_->addChild(layer);
  EXPECT_TRUE(registered(layer.get()));
  EXPECT_EQ(standardOrder(), (std::vector<platform::Object*>{layer.get()}));

  // On a running layer the switch acts immediately in both directions, with no need to leave and
  // re-enter the scene.
  layer->setTouchEnabled(false);
  EXPECT_FALSE(registered(layer.get()));
  layer->setTouchEnabled(true);
  EXPECT_TRUE(registered(layer.get()));

  layer->removeFromParent();
  EXPECT_FALSE(registered(layer.get()));
  // The one reference left is the test's own, so neither the scene nor the dispatcher still holds
  // the layer.
  EXPECT_EQ(layer->retainCount(), 1u) << "nothing holds it any more";

  // Leaving with its scene unregisters it too.
  scene_->addChild(layer);
  // The new scene takes over when the next frame is drawn, hence the drawScene call. The old scene
  // still has the layer as its child, so it is the loss of the running state that unregisters it.
  director_->replaceScene(VxScene::node());
  director_->drawScene();
  EXPECT_FALSE(registered(layer.get()));
}

TEST_F(VxLayerTest, SingleTouchModeRegistersTargetedAndSwallowsEveryTouch) {
  auto standard = LoggingLayer::named("standard", &log_);
  auto targeted = LoggingLayer::named("targeted", &log_);
  standard->setTouchEnabled(true);
  targeted->setTouchMode(kVxTouchModeSingleTouch);
  targeted->setTouchEnabled(true);
  scene_->addChild(standard);
  scene_->addChild(targeted);
  EXPECT_EQ(targetedOrder(), (std::vector<platform::Object*>{targeted.get()}));

  tap();
  // The standard layer logs nothing: swallowing is on by default, and the targeted layer claims
  // the touch first.
  EXPECT_EQ(log_, (std::vector<std::string>{"targeted.touchBegan", "targeted.touchEnded"}));

  // Without swallowing, what it claims still reaches the standard delegate.
  log_.clear();
  // Changed while the layer is registered, so the setting has to reach the dispatcher without the
  // layer being added again.
  targeted->setTouchSwallow(false);
  tap();
  // Within each phase the targeted delegate is served before the standard one.
  EXPECT_EQ(log_, (std::vector<std::string>{"targeted.touchBegan", "standard.touchesBegan", "targeted.touchEnded",
                                            "standard.touchesEnded"}));
}

TEST_F(VxLayerTest, NoTouchesReachLayersBeforeTheViewIsAttached) {
  auto layer = LoggingLayer::named("layer", &log_);
  layer->setTouchEnabled(true);
  scene_->addChild(layer);
  director_->setView(nullptr);
  tap();  // the detached view has no touch delegate
  EXPECT_TRUE(log_.empty());
  // The layer is not enabled or added again, so its registration must have outlasted the time
  // without a view.
  director_->setView(view_);
  tap();
  EXPECT_EQ(log_, (std::vector<std::string>{"layer.touchesBegan", "layer.touchesEnded"}));
}

TEST_F(VxLayerTest, ChildLayerOfEqualPriorityIsServedBeforeItsParent) {
  auto parent = LoggingLayer::named("parent", &log_);
  auto child = LoggingLayer::named("child", &log_);
  for (auto* layer : {parent.get(), child.get()}) {
    layer->setTouchMode(kVxTouchModeSingleTouch);
    // With swallowing on, the first layer to claim the touch would keep it from the other and the
    // order could not be seen.
    layer->setTouchSwallow(false);
    layer->setTouchEnabled(true);
  }
  // Joined before entering the scene, so that both layers register during the single addChild
  // below. Equal priorities serve the newer registration first, so the child has to register after
  // its parent.
  parent->addChild(child);
  scene_->addChild(parent);
  view_->touches(platform::TouchPhase::Began, {record(platform::TouchPhase::Began)});
  EXPECT_EQ(log_, (std::vector<std::string>{"child.touchBegan", "parent.touchBegan"}));
}

TEST_F(VxLayerTest, NewPriorityReRegistersBeforeOthersOfThatPriority) {
  auto a = VxLayer::node();
  auto b = VxLayer::node();
  auto x = VxLayer::node();
  x->setTouchPriority(5);
  for (auto* layer : {a.get(), b.get(), x.get()}) {
    layer->setTouchEnabled(true);
    scene_->addChild(Ref<VxNode>(layer));
  }
  // Equal priorities: the newer registration first.
  EXPECT_EQ(standardOrder(), (std::vector<platform::Object*>{b.get(), a.get(), x.get()}));

  a->setTouchPriority(0);  // unchanged: no re-registration
  EXPECT_EQ(standardOrder(), (std::vector<platform::Object*>{b.get(), a.get(), x.get()}));

  // The list looks unchanged, yet a has moved from priority 0 to 5. It stays ahead of x because
  // its registration there is newer; placed behind its equals, it would come last.
  a->setTouchPriority(5);
  EXPECT_EQ(standardOrder(), (std::vector<platform::Object*>{b.get(), a.get(), x.get()}));
  // The same again: b joins a and x at priority 5 as the newest of the three and so stays first.
  b->setTouchPriority(5);
  EXPECT_EQ(standardOrder(), (std::vector<platform::Object*>{b.get(), a.get(), x.get()}));
  x->setTouchPriority(-1);
  EXPECT_EQ(standardOrder(), (std::vector<platform::Object*>{x.get(), b.get(), a.get()}));

  // A layer that is not running only has its fields changed.
  auto idle = VxLayer::node();
  idle->setTouchEnabled(true);
  idle->setTouchPriority(-7);
  idle->setTouchMode(kVxTouchModeSingleTouch);
  EXPECT_FALSE(registered(idle.get()));
  EXPECT_EQ(idle->touchPriority(), -7);
}

// ---- Multiplex ----

TEST_F(VxLayerTest, MultiplexShowsOneLayerAtATime) {
  auto a = VxLayer::node();
  auto b = VxLayer::node();
  auto c = VxLayer::node();
  auto multiplex = VxLayerMultiplex::layerWithLayers({a, b, nullptr, c});  // stops at the null
  ASSERT_TRUE(multiplex);
  scene_->addChild(multiplex);
  // Gives null unless there is exactly one child, so a multiplex showing no layer or several fails
  // the comparisons below.
  auto shown = [&multiplex]() -> VxNode* {
    VxArray* children = multiplex->children();
    return children && children->count() == 1 ? static_cast<VxNode*>(children->objectAtIndex(0)) : nullptr;
  };
  EXPECT_EQ(shown(), a.get());
  EXPECT_TRUE(a->isRunning());

  // Switching takes the old layer out of the running scene as well as out of the children.
  multiplex->switchTo(1);
  EXPECT_EQ(shown(), b.get());
  EXPECT_FALSE(a->isRunning());
  multiplex->switchTo(2);  // out of range: the list ended at the null
  EXPECT_EQ(shown(), b.get());

  multiplex->switchTo(0);
  // Shows b and also empties the slot of the layer being left, here a in slot 0.
  multiplex->switchToAndReleaseMe(1);
  EXPECT_EQ(shown(), b.get());
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(a->retainCount(), 1u) << "the multiplex no longer holds A";
  multiplex->switchTo(0);  // A's slot is empty
  EXPECT_EQ(shown(), b.get());
  // Switching to the layer already shown must change nothing; emptying its slot would lose the
  // layer in view.
  multiplex->switchToAndReleaseMe(1);  // the layer shown
  EXPECT_EQ(shown(), b.get());
}

TEST_F(VxLayerTest, MultiplexNeedsAFirstLayer) {
  // A list ends at its first null, so both of these hold no layer at all, and the makers return
  // null rather than an empty multiplex.
  EXPECT_FALSE(VxLayerMultiplex::layerWithArray({}));
  EXPECT_FALSE(VxLayerMultiplex::layerWithLayers({nullptr}));
}

}  // namespace
