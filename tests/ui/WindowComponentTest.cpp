#include "ui/WindowComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxSprite.h"
#include "platform/app/Touch.h"
#include "tests/ui/WindowFixture.h"
#include "ui/RuleButton.h"
#include "ui/ScreenCover.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"

namespace {

using gameui::WindowComponent;

constexpr const char* kFunBg = "images/ui/wback/fun_bg.jpg";

class WindowComponentTest : public vxtest::WindowFixture {
 protected:
  // A component of the window type on the running scene.
  Ref<WindowComponent> entered(int type) {
    auto component = WindowComponent::node();
    component->setWindowType(type);
    scene_->addChild(component);
    return component;
  }

  static void setDevice(platform::DeviceProfile::Idiom idiom) {
    VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile(idiom, 1, false));
  }

  static int ruleButtons(const VxNode& node) {
    int count = 0;
    for (std::uint32_t i = 0; node.children() && i < node.children()->count(); ++i) {
      if (dynamic_cast<gameui::RuleButton*>(node.children()->objectAtIndex(i))) ++count;
    }
    return count;
  }

  Ref<VxTouchHandler> handlerOf(platform::Object* delegate) const {
    return director_->touchDispatcher()->findHandler(delegate);
  }

  // A tap at a point in GL coordinates.
  void tap(CGPoint gl) {
    for (platform::TouchPhase phase : {platform::TouchPhase::Began, platform::TouchPhase::Ended}) {
      platform::Touch touch;
      touch.id = 1;
      touch.phase = phase;
      touch.location = touch.previousLocation = {gl.x, static_cast<float>(viewHeight_) - gl.y};
      view_->touches(phase, {touch});
    }
  }
};

TEST_F(WindowComponentTest, ImagesAndRuleButtonFollowTheWindowTypeAndTheDevice) {
  struct Case {
    int type;
    const char* padFrame;  // null: none
    const char* phoneFrame;
    const char* caption;  // null: none
    int ruleType;
  };
  const Case cases[] = {
      {2, "images/ui/panel/character_panel/bg.png", kFunBg, "images/ui/panel/t8.png", 0},
      {5, "images/ui/panel/p5.png", kFunBg, "images/ui/panel/t10.png", 43},
      {9, "images/ui/panel/GXRBack.jpg", "images/ui/wback/GXRBack.jpg", "images/ui/panel/t73.png", 42},
      {13, "images/ui/panel/p5.png", kFunBg, "images/ui/panel/t14.png", 50},
      {14, "images/ui/panel/p3.png", kFunBg, "images/ui/panel/t17.png", 0},
      {21, "images/ui/panel/p5.png", "images/ui/panel/p5.png", "images/ui/panel/t15.png", 0},
      {22, "images/ui/panel/p5.png", kFunBg, "images/ui/union/title.png", 12},
      {24, "images/ui/panel/p1.png", kFunBg, "images/ui/car/title.png", 33},
      {30, "images/ui/panel/p2.png", "images/ui/wback/p2.png", nullptr, 0},
      {35, "images/ui/panel/p5.png", kFunBg, "images/ui/panel/t75.png", 0},
      {38, "images/ui/panel/p5.png", kFunBg, "images/ui/panel/t74.png", 52},
      {39, "images/ui/panel/p4.png", kFunBg, "images/ui/panel/t13.png", 0},
      {41, "images/ui/panel/p5.png", kFunBg, nullptr, 0},
      {15, nullptr, kFunBg, nullptr, 0},  // a plain layer's type
      {0, nullptr, kFunBg, nullptr, 0},
  };
  const auto text = [](const char* path) { return path ? std::optional<std::string>(path) : std::nullopt; };
  auto component = WindowComponent::node();
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    component->setWindowType(c.type);
    setDevice(platform::DeviceProfile::Idiom::Pad);
    EXPECT_EQ(component->getBackgroundPath(), text(c.padFrame));
    EXPECT_EQ(component->getCaptionPath(), text(c.caption));
    EXPECT_EQ(component->ruleType(), c.ruleType);
    setDevice(platform::DeviceProfile::Idiom::Phone);
    EXPECT_EQ(component->getBackgroundPath(), text(c.phoneFrame));
    EXPECT_EQ(component->getCaptionPath(), text(c.caption));
  }
}

TEST_F(WindowComponentTest, EnteringTheSceneBuildsTheFrameCaptionAndButtons) {
  struct Case {
    const char* name;
    Device device;
    int type;
    CGSize frame;  // zero: no frame, caption or buttons
    bool caption;
    CGPoint captionAt;
    float captionScale;
    CGPoint closeAt;
    float buttonScale;
    float ruleOffset;  // left of the close button; 0: no rule button
  };
  const Case cases[] = {
      // A frame, so a close button: a window without one would never close.
      {"41 on a pad", Device::Pad, 41, {960, 600}, false, {}, 0, {916, 558}, 1, 0},
      {"41 on a phone", Device::TallPhone, 41, {568, 320}, false, {}, 0, {552.8f, 304.8f}, 0.95f, 0},
      // The caption of a frame as tall as the screen comes down onto it: 768 - 44 / 2.
      {"9 on a pad", Device::Pad, 9, {1024, 768}, true, {512, 746}, 1, {980, 726}, 1, 66},
      {"9 on a phone",
       Device::TallPhone,
       9,
       {568, 320},
       true,
       {284, 302},
       1.19f,
       {552.8f, 304.8f},
       0.95f,
       31.5f},
      {"14 on a pad", Device::Pad, 14, {600, 430}, true, {300, 420}, 1, {556, 388}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.device);
    auto component = entered(c.type);
    const CGSize window = director_->winSize();
    EXPECT_EQ(component->position().x, window.width / 2);
    EXPECT_EQ(component->position().y, window.height / 2);
    EXPECT_EQ(component->contentSize().width, c.frame.width);
    EXPECT_EQ(component->contentSize().height, c.frame.height);
    if (c.frame.width == 0) {
      EXPECT_EQ(component->background(), nullptr);
      EXPECT_EQ(component->closeButton(), nullptr);
      EXPECT_EQ(component->caption(), nullptr);
      EXPECT_EQ(component->children() ? component->children()->count() : 0u, 0u);
      continue;
    }
    ASSERT_NE(component->background(), nullptr);
    EXPECT_EQ(component->background()->zOrder(), -1);
    EXPECT_EQ(component->background()->position().x, c.frame.width / 2);

    if (c.caption) {
      ASSERT_NE(component->caption(), nullptr);
      EXPECT_FLOAT_EQ(component->caption()->scale(), c.captionScale);
      EXPECT_FLOAT_EQ(component->caption()->position().x, c.captionAt.x);
      EXPECT_FLOAT_EQ(component->caption()->position().y, c.captionAt.y);
      EXPECT_EQ(component->caption()->zOrder(), 10);
    } else {
      EXPECT_EQ(component->caption(), nullptr);
    }

    VxSimpleButton* close = component->closeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(close->scale(), c.buttonScale);
    EXPECT_NEAR(close->position().x, c.closeAt.x, 1e-3);
    EXPECT_NEAR(close->position().y, c.closeAt.y, 1e-3);
    EXPECT_EQ(close->zOrder(), 100);
    ASSERT_TRUE(handlerOf(close));
    EXPECT_EQ(handlerOf(close)->priority(), WindowComponent::kDefaultClosePriority);

    gameui::RuleButton* rule = component->ruleButton();
    if (c.ruleOffset == 0) {
      EXPECT_EQ(rule, nullptr);
      EXPECT_EQ(ruleButtons(*component), 0);
      continue;
    }
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->type(), 42);
    EXPECT_EQ(rule->priority(), WindowComponent::kRulePriority);
    EXPECT_FLOAT_EQ(rule->scale(), c.buttonScale);
    EXPECT_NEAR(rule->position().x, close->position().x - c.ruleOffset, 1e-3) << "left of the close button";
    EXPECT_FLOAT_EQ(rule->position().y, close->position().y);
    EXPECT_EQ(rule->zOrder(), 100);
  }
}

// A frame wider than the 480-point screen shrinks to it with everything on
// it (the close button stays in its corner, on the screen); a frame that
// fits keeps its size.
TEST_F(WindowComponentTest, APhoneFrameWiderThanTheScreenShrinksWithItsCloseButtonInItsCorner) {
  struct Case {
    const char* name;
    Device device;
    int type;
    float scale;
    float x, y;  // the close button, in the component's space
  };
  // The button is 32 x 32 scaled 0.95: its half is 15.2 points.
  const Case cases[] = {
      {"568-point screen, 568 frame", Device::TallPhone, 14, 1, 568 - 15.2f, 320 - 15.2f},
      // The frame's picture reaches the screen's top: half of what its
      // height lacks of the screen's, in the component's points, higher.
      {"480-point screen, 568 frame", Device::Phone, 14, 480.0f / 568, 568 - 15.2f,
       320 - 15.2f + (320.0f * 568 / 480 - 320) / 2},
      {"568-point screen, 440 frame", Device::TallPhone, 30, 1, 440 - 15.2f, 290 - 15.2f},
      {"480-point screen, 440 frame", Device::Phone, 30, 1, 440 - 15.2f, 290 - 15.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.device);
    auto component = entered(c.type);
    EXPECT_FLOAT_EQ(component->scale(), c.scale);
    ASSERT_NE(component->closeButton(), nullptr);
    EXPECT_NEAR(component->closeButton()->position().x, c.x, 1e-3);
    EXPECT_NEAR(component->closeButton()->position().y, c.y, 1e-3);
    const CGSize frame = component->contentSize();
    const CGPoint corner = component->convertToWorldSpace(CGPoint{frame.width, frame.height});
    EXPECT_LE(corner.x, director_->winSize().width + 1e-3) << "the frame's right edge on the screen";
  }
}

// A full-screen frame covers the whole screen on both phones: on the
// 480-point one, where it shrinks across, its picture reaches the screen's
// top and bottom edges (no bands of what lies under it), its caption still
// hangs from its top edge; a smaller frame keeps its picture's size.
TEST_F(WindowComponentTest, AFullScreenFrameCoversTheWholeScreenOnBothPhones) {
  struct Case {
    const char* name;
    Device device;
    int type;
    bool covers;
  };
  const Case cases[] = {
      {"568-point screen, 568 frame", Device::TallPhone, 14, true},
      {"480-point screen, 568 frame", Device::Phone, 14, true},
      {"480-point screen, 440 frame", Device::Phone, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.device);
    auto component = entered(c.type);
    VxSprite* frame = component->background();
    ASSERT_NE(frame, nullptr);
    const CGSize size = frame->contentSize();
    const CGPoint low = frame->convertToWorldSpace(CGPointZero);
    const CGPoint high = frame->convertToWorldSpace(CGPoint{size.width, size.height});
    const CGSize win = director_->winSize();
    if (c.covers) {
      EXPECT_NEAR(low.x, 0, 0.5);
      EXPECT_NEAR(low.y, 0, 0.5);
      EXPECT_NEAR(high.x, win.width, 0.5);
      EXPECT_NEAR(high.y, win.height, 0.5);
    } else {
      EXPECT_NEAR(high.y - low.y, size.height, 0.5) << "the smaller frame keeps its height";
    }
    if (VxSprite* caption = component->caption()) {
      const CGSize cs = caption->contentSize();
      const CGPoint top = caption->convertToWorldSpace(CGPoint{0, cs.height});
      const CGPoint bottom = caption->convertToWorldSpace(CGPointZero);
      EXPECT_GT(top.y, high.y - (top.y - bottom.y)) << "the caption hangs from the frame's top edge";
      EXPECT_LE(bottom.y, high.y);
    }
  }
}

TEST(WindowComponentFit, TheScaleBringsAFrameOntoTheWindowAndNeverEnlargesIt) {
  struct Case {
    CGSize frame, window;
    float scale;
  };
  const Case cases[] = {
      {{568, 320}, {568, 320}, 1},
      {{568, 320}, {480, 320}, 480.0f / 568},
      {{480, 350}, {480, 320}, 320.0f / 350},
      {{440, 290}, {480, 320}, 1},
      {{960, 700}, {1024, 768}, 1},
      {{0, 0}, {480, 320}, 1},
      {{568, 320}, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(WindowComponent::fitScale(c.frame, c.window), c.scale)
        << c.frame.width << "x" << c.frame.height << " on " << c.window.width << "x" << c.window.height;
  }
}

TEST_F(WindowComponentTest, TheCloseButtonClosesTheWindowTypeThroughTheHost) {
  start(Device::Phone);
  gameui::Window::setPanelMaker(14, [] { return Ref<VxNode>(WindowComponent::node()); });
  gameui::Window* host = gameui::Window::shared();
  ASSERT_EQ(host->showWindow(14), 1);
  auto* panel = dynamic_cast<WindowComponent*>(host->getChildByTag(14));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->closeButton(), nullptr);
  clearRecords();

  tap(panel->convertToWorldSpace(panel->closeButton()->position()));
  EXPECT_FALSE(host->isHasWindowByType(14));
  EXPECT_TRUE(mapTouches_);
  EXPECT_TRUE(logged("check alerts"));
}

TEST_F(WindowComponentTest, TheCloseButtonPriorityIsTakenAtTheNextEntry) {
  start(Device::Phone);
  auto component = entered(14);
  ASSERT_TRUE(handlerOf(component->closeButton()));
  EXPECT_EQ(handlerOf(component->closeButton())->priority(), -150);

  component->setClosePy(-300);
  EXPECT_EQ(handlerOf(component->closeButton())->priority(), -150);
  component->removeFromParent();
  scene_->addChild(component);
  ASSERT_TRUE(handlerOf(component->closeButton()));
  EXPECT_EQ(handlerOf(component->closeButton())->priority(), -300);
}

TEST_F(WindowComponentTest, TouchRegistrationFollowsTheSettersAtOnce) {
  start(Device::Phone);
  auto component = WindowComponent::node();
  EXPECT_FALSE(handlerOf(component.get())) << "off after init";

  component->setTouchEnabled(true);
  Ref<VxTouchHandler> first = handlerOf(component.get());
  ASSERT_TRUE(first) << "registered at once, off the scene too";
  EXPECT_EQ(first->priority(), 0);
  auto* targeted = dynamic_cast<VxTargetedTouchHandler*>(first.get());
  ASSERT_NE(targeted, nullptr);
  EXPECT_TRUE(targeted->swallowsTouches());

  component->setTouchPriority(-20);
  Ref<VxTouchHandler> second = handlerOf(component.get());
  ASSERT_TRUE(second);
  EXPECT_NE(second, first) << "registered again";
  EXPECT_EQ(second->priority(), -20);

  component->setTouchPriority(-20);
  EXPECT_EQ(handlerOf(component.get()), second) << "the same value does nothing";
  component->setTouchEnabled(true);
  EXPECT_EQ(handlerOf(component.get()), second);

  // Leaving the scene drops the registration; entering does not restore it.
  scene_->addChild(component);
  component->removeFromParent();
  EXPECT_FALSE(handlerOf(component.get()));
  EXPECT_TRUE(component->isTouchEnabled());
  scene_->addChild(component);
  EXPECT_FALSE(handlerOf(component.get()));
  component->removeFromParent();

  auto other = WindowComponent::node();
  other->setTouchPriority(-5);
  EXPECT_FALSE(handlerOf(other.get())) << "a priority alone registers nothing";
  other->setTouchEnabled(true);
  ASSERT_TRUE(handlerOf(other.get()));
  EXPECT_EQ(handlerOf(other.get())->priority(), -5);
  other->setTouchEnabled(false);
  EXPECT_FALSE(handlerOf(other.get()));
}

// A window centring its frame on its content: on a phone the caption, which
// hangs inside the frame's top, rises off a content reaching into it, just
// clear of it, up to the frame's top edge, then shrinks there, no smaller
// than its picture's own size; on a pad, where it stands over the frame's
// top edge, it keeps its place and size.
TEST_F(WindowComponentTest, ThePhonesCaptionClearsTheContentWithinTheFrame) {
  // The caption of window 14 is 26 points high, 1.19 times that on a phone.
  const float half = 26 * 1.19f / 2;
  // How much higher the frame's top edge stands on the 480-point phone: half
  // of what the frame's height lacks of the screen's, in its points.
  const float rise = (320.0f * 568 / 480 - 320) / 2;
  struct Case {
    const char* name;
    Device device;
    float contentTop;  // in the component's points
    float captionY;    // the caption's middle after centring
    float captionScale;
  };
  const Case cases[] = {
      {"clear of the caption", Device::TallPhone, 280, 302, 1.19f},
      {"just under its bottom edge", Device::TallPhone, 302 - half, 302, 1.19f},
      {"into the caption", Device::TallPhone, 288, 288 + half, 1.19f},
      // There the frame's picture reaches the screen's top, its edge (and
      // the caption under it) that much higher.
      {"into the caption, on the 480-point phone", Device::Phone, 288 + rise, 288 + rise + half, 1.19f},
      {"past where it can rise", Device::TallPhone, 293, 320 - 27.0f / 2, 27.0f / 26},
      {"past its picture's own size", Device::TallPhone, 300, 320 - 13, 1},
      {"on a pad", Device::Pad, 425, 420, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.device);
    auto component = entered(14);
    ASSERT_NE(component->caption(), nullptr);
    const float x = component->caption()->position().x;
    // On a pad the content stands in the middle of the frame's height: it
    // moves across only.
    const float bottom = c.device == Device::Pad ? 430 - c.contentTop : 13.0f;
    component->centreFrameOn(CGRect{CGPoint{40, bottom}, CGSize{490, c.contentTop - bottom}});
    EXPECT_NEAR(component->caption()->position().y, c.captionY, 1e-3);
    EXPECT_NEAR(component->caption()->scale(), c.captionScale, 1e-5);
    EXPECT_NEAR(component->caption()->position().x - component->background()->position().x,
                x - component->contentSize().width / 2, 1e-3)
        << "the caption stays in the middle of the frame";
  }
}

TEST_F(WindowComponentTest, EnteringAgainBuildsOneFrameCaptionAndButtonOfEachKind) {
  start(Device::Phone);
  auto component = entered(9);
  ASSERT_NE(component->ruleButton(), nullptr);
  const std::uint32_t built = component->children()->count();
  EXPECT_EQ(built, 4u) << "frame, caption, close and rule buttons";

  component->removeFromParent();
  EXPECT_EQ(component->background(), nullptr);
  EXPECT_EQ(component->closeButton(), nullptr);
  scene_->addChild(component);
  EXPECT_EQ(component->children()->count(), built);
  EXPECT_EQ(ruleButtons(*component), 1);
}

TEST_F(WindowComponentTest, AFrameThatDoesNotLoadLeavesTheWindowBare) {
  class Missing : public WindowComponent {
   public:
    std::optional<std::string> getBackgroundPath() const override { return "images/ui/panel/none.png"; }
  };
  start(Device::Phone);
  auto component = VxNode::makeNode<Missing>();
  component->setWindowType(9);
  scene_->addChild(component);
  EXPECT_EQ(component->children() ? component->children()->count() : 0u, 0u);
  EXPECT_EQ(component->closeButton(), nullptr);
  EXPECT_EQ(component->contentSize().width, 0);
}

}  // namespace

// A window whose frame fills the view keeps what lies under it hidden while
// it is on the stage, once however many such windows are up; a smaller one
// leaves it alone.
TEST_F(WindowComponentTest, AFrameFillingTheViewCoversWhatLiesUnderItWhileItIsUp) {
  struct Case {
    const char* name;
    Device device;
    int type;
    bool covers;
  };
  const Case cases[] = {
      {"a phone's full-screen frame, shrunk to 480 points", Device::Phone, 14, true},
      {"a phone's full-screen frame", Device::TallPhone, 41, true},
      {"a pad frame as large as the view", Device::Pad, 9, true},
      {"a pad frame of part of the view", Device::Pad, 14, false},
      {"a frame of part of the 480-point view", Device::Phone, 30, false},
  };
  std::vector<bool> calls;
  hooks_->coverScreen = [&calls](bool covered) { calls.push_back(covered); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.device);
    calls.clear();
    auto first = entered(c.type);
    auto second = entered(c.type);
    EXPECT_EQ(gameui::screenCovers(), c.covers ? 2 : 0);
    first->removeFromParentAndCleanup(true);
    EXPECT_EQ(calls, c.covers ? std::vector<bool>{true} : std::vector<bool>{});
    second->removeFromParentAndCleanup(true);
    EXPECT_EQ(gameui::screenCovers(), 0);
    EXPECT_EQ(calls, c.covers ? (std::vector<bool>{true, false}) : std::vector<bool>{});
  }
}

// A full-screen layer counts through a ScreenCover node; an extra end
// changes nothing.
TEST_F(WindowComponentTest, AScreenCoverNodeCountsFromEnteringTheStageToLeavingIt) {
  start(Device::Phone);
  std::vector<bool> calls;
  hooks_->coverScreen = [&calls](bool covered) { calls.push_back(covered); };
  Ref<VxNode> layer = VxNode::node();
  layer->addChild(gameui::ScreenCover::node().get());
  EXPECT_EQ(gameui::screenCovers(), 0);  // not on the stage yet
  scene_->addChild(layer);
  EXPECT_EQ(calls, std::vector<bool>{true});
  layer->removeFromParentAndCleanup(false);
  scene_->addChild(layer);
  layer->removeFromParentAndCleanup(true);
  gameui::endScreenCover();
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(gameui::screenCovers(), 0);
}
