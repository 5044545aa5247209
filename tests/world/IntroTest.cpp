// The tutorial guide: steps only go forward from the saved step (at least 1),
// a finished step is saved and sent, the tip shows after its delay only with
// a window open (or inside its node), rows of another type show no bubble,
// logo steps only with the function bar open, the finger's drag on each
// device, the bubble's place and bob by direction, blocking mode, steps 26
// and 27, the unlock step, and pictures of a bubble on a HUD button.

#include "world/Intro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "app/GameResourceLoader.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxConfiguration.h"
#include "hud/GameUI.h"
#include "hud/MainMenu.h"
#include "platform/image/PngCodec.h"
#include "tests/data/WorldStoreTestSupport.h"
#include "tests/layout/BubbleRule.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/hud/SampleTown.h"
#include "tests/world/RolesFixture.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"
#include "world/WorldHooks.h"

namespace {

using platform::Dict;
using platform::Value;

// A targeted touch delegate below the tutorial that counts what reaches it.
class IntroTouchProbe : public VxLayer {
 public:
  static Ref<IntroTouchProbe> node() { return makeNode<IntroTouchProbe>(); }
  bool vxTouchBegan(VxTouch*, VxEvent*) override {
    ++began;
    return true;
  }
  int began = 0;
};

class IntroTest : public worldtest::RolesFixture {
 protected:
  // The target button: 80 x 40 at (300, 200) in a parent at (100, 50), so
  // at (400, 250) on the screen.
  static constexpr CGPoint kTargetOnScreen{400, 250};
  static constexpr CGSize kTargetSize{80, 40};

  void SetUp() override {
    bundleResources_ = true;
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    Intro::resetCurrenStep();
    auto row = [](int dir, int type, const char* content, Dict more = {}) {
      Dict r{{"dir", dir}, {"type", type}, {"force", 0}, {"islogo", 0}, {"content", content}};
      for (const auto& entry : more) r[entry.key()] = entry.value();
      return Value(r);
    };
    ASSERT_TRUE(GameDB::shared()->writeDB(
        Dict{{"3", row(1, 1, "三")},
             {"5", row(1, 1, "只能点这里", {{"force", 1}})},
             {"6", row(3, 1, "拖到这里", {{"dropPosition", "500:300"}, {"dropPositionIP", "600:200"}})},
             {"7", row(4, 1, "七")},
             {"8", row(2, 2, "", {{"dropPosition", "300:200"}, {"dropPositionIP", "600:400"}})},
             {"10", row(3, 1, "十", {{"dropPosition", "700:100"}, {"dropPositionIP", "600:200"}})},
             {"12", row(1, 1, "点开菜单", {{"islogo", 1}})},
             {"13", row(2, 1, "点这里跳过剧情")},
             {"26", row(1, 1, "二十六")},
             {"27", row(1, 1, "二十七")}},
        "intro"));
    start(Idiom::Pad);
  }

  void TearDown() override {
    Intro::stopAll();
    Intro::resetCurrenStep();
    GameUI::stopAll();
    GameLoading::stopAll();
    gameui::Window::stopAll();
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    target_ = nullptr;
    targetParent_ = nullptr;
    RolesFixture::TearDown();
  }

  // The player enters with this "introstep" (none: no attribute), on a
  // chapter (1) or not (2, of the test rows); what was sent before is
  // forgotten.
  void enterStep(std::optional<Value> step, int chapter = 2) {
    Intro::stopAll();
    Intro::resetCurrenStep();
    GameConfigure::shared().setStaticRows(worldtest::staticRows());
    Dict attributes;
    if (step) attributes[Intro::kStepKey] = *step;
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId).player("chapter", chapter).set(playerrecord::kClientAttributes, attributes);
    GameConfigure::shared().initPlayerData(record.build());
    socket_.writes.clear();
  }

  VxNode* target() {
    if (!target_) {
      targetParent_ = VxNode::node();
      targetParent_->setPosition(CGPoint{100, 50});
      scene_->addChild(targetParent_, 5);
      target_ = VxNode::node();
      target_->setContentSize(kTargetSize);
      target_->setPosition(CGPoint{300, 200});
      targetParent_->addChild(target_);
    }
    return target_.get();
  }

  static void openWindow() { gameui::Window::shared()->addChild(VxNode::node()); }
  static int savedStep() {
    return platform::intValue(GameConfigure::shared().getPlayerCliAttr(Intro::kStepKey));
  }
  // The "cliAttrSet" parameters sent since enterStep.
  std::vector<Value> cliAttrSets() const {
    std::vector<Value> out;
    for (const Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) == "cliAttrSet")
        out.push_back(platform::get(request, "d"));
    }
    return out;
  }
  bool onScene(const Intro* intro) const { return intro && intro->parent() == scene_.get(); }
  static void expectPoint(CGPoint actual, CGPoint expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
  }

  Ref<VxNode> targetParent_;
  Ref<VxNode> target_;
};

TEST_F(IntroTest, StepsOnlyGoForwardFromTheStepReached) {
  enum class Op { Point, Finish };
  struct Case {
    const char* what;
    Op op;
    int step;
    int reached;     // the class's step afterwards
    int saved;       // "introstep" afterwards
    int sends;       // "cliAttrSet" requests
    bool tipBuilt;   // a bubble for the step
    bool layerKept;  // the shared layer is the one from before
  };
  const Case cases[] = {
      {"pointing behind", Op::Point, 3, 5, 5, 0, false, true},
      {"pointing ahead replaces", Op::Point, 7, 7, 7, 1, true, true},
      {"pointing at the step reached (hidden) builds it again", Op::Point, 5, 5, 5, 1, true, true},
      {"finishing behind", Op::Finish, 4, 5, 5, 0, false, true},
      {"finishing the step reached", Op::Finish, 5, 6, 6, 2, false, false},
      {"finishing ahead", Op::Finish, 7, 8, 8, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enterStep(Value(5));
    Intro* intro = Intro::share();
    if (c.op == Op::Point) {
      intro->runIntroTager(target(), c.step);
    } else {
      intro->removeCurrenTipsAndNextStep(c.step);
    }
    EXPECT_EQ(Intro::getCurrenStep(), c.reached);
    EXPECT_EQ(savedStep(), c.saved);
    EXPECT_EQ(cliAttrSets().size(), static_cast<std::size_t>(c.sends));
    EXPECT_EQ(Intro::existing() == intro, c.layerKept);
    if (c.layerKept) {
      EXPECT_EQ(intro->tips() != nullptr, c.tipBuilt);
      EXPECT_EQ(onScene(intro), c.op == Op::Point && c.tipBuilt);
    }
  }
}

TEST_F(IntroTest, ANewerStepReplacesATipOnScreenAndTheSameOrAnOlderOneDoesNot) {
  enterStep(Value(5));
  openWindow();
  Intro* intro = Intro::share();
  intro->runIntroTager(target(), 5);
  advance(0.75);
  ASSERT_TRUE(intro->visible());
  VxSprite* shown = intro->tips();
  ASSERT_NE(shown, nullptr);

  // The same step or an older one while the tip shows: nothing.
  for (const int step : {5, 3}) {
    intro->runIntroTager(target(), step);
    EXPECT_TRUE(intro->visible());
    EXPECT_EQ(intro->tips(), shown);
  }
  EXPECT_EQ(cliAttrSets().size(), 1u);
  EXPECT_TRUE(Intro::isIntroOpen());

  // A newer one hides it and builds its own, which shows after the delay.
  intro->runIntroTager(target(), 7);
  EXPECT_FALSE(intro->visible());
  ASSERT_NE(intro->tips(), nullptr);
  EXPECT_FALSE(intro->tips()->flipX()) << "the bubble of step 7 (to the left)";
  EXPECT_EQ(intro->tips()->parent(), intro);
  EXPECT_EQ(intro->children()->count(), 1u) << "only the new bubble";
  EXPECT_EQ(intro->content(), "七");
  advance(0.75);
  EXPECT_TRUE(intro->visible());
}

TEST_F(IntroTest, WithoutASavedStepTheTutorialStartsAtOne) {
  struct Case {
    std::optional<Value> saved;
    int reads;
  };
  const Case cases[] = {
      {std::nullopt, 1}, {Value(0), 1}, {Value(-4), 1}, {Value("abc"), 1}, {Value(4), 4}, {Value("9"), 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved ? platform::toJson(*c.saved) : std::string("absent"));
    enterStep(c.saved);
    EXPECT_EQ(Intro::getCurrenStep(), Intro::kUnreadStep);
    EXPECT_EQ(Intro::readCurrenStep(), c.reads);
  }
  // A request for step 0 is behind step 1: nothing is saved or sent.
  enterStep(std::nullopt);
  Intro::share()->runIntroTager(target(), 0);
  Intro::share()->removeCurrenTipsAndNextStep(0);
  EXPECT_TRUE(GameConfigure::shared().getPlayerCliAttr(Intro::kStepKey).is_null());
  EXPECT_TRUE(cliAttrSets().empty());
  EXPECT_EQ(Intro::getCurrenStep(), 1);
}

TEST_F(IntroTest, AFinishedStepIsSavedAndSentAndTheLayerGoes) {
  enterStep(Value(5));
  openWindow();
  Intro* intro = Intro::share();
  intro->runIntroTager(target(), 5);
  Ref<Intro> held(intro);
  ASSERT_TRUE(onScene(intro));
  socket_.writes.clear();

  intro->removeCurrenTipsAndNextStep(5);
  EXPECT_EQ(Intro::existing(), nullptr);
  EXPECT_EQ(held->parent(), nullptr);
  EXPECT_EQ(savedStep(), 6);
  // The record's own report of the attribute, then the finished step's.
  const std::vector<Value> sets = cliAttrSets();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(platform::toJson(sets[0]), R"({"key":"introstep","value":6})");
  EXPECT_EQ(platform::toJson(sets[1]), R"({"key":"introstep","value":"6"})");
  EXPECT_FALSE(held->isShowPending());

  // The step reached stays with the class; a new layer moves on from it.
  Intro::share()->removeCurrenTipsAndNextStep(16);
  EXPECT_EQ(Intro::getCurrenStep(), 17);
  Intro::share()->removeCurrenTipsAndNextStep(9);
  EXPECT_EQ(Intro::getCurrenStep(), 17);

  // Back one step: saved and sent, the layer goes.
  socket_.writes.clear();
  Intro::share()->runBackIntro();
  EXPECT_EQ(Intro::getCurrenStep(), 16);
  EXPECT_EQ(savedStep(), 16);
  EXPECT_EQ(cliAttrSets().size(), 2u);
}

TEST_F(IntroTest, AnInTargetStepPutsItsBubbleInTheNodeAndItsEndTakesItAway) {
  enterStep(Value(3));
  Intro* intro = Intro::share();
  // Without a target an in-target step cannot be finished.
  intro->removeInCurrenTipsAndNextStep(3);
  EXPECT_EQ(Intro::getCurrenStep(), 3);
  EXPECT_TRUE(cliAttrSets().empty());

  intro->runIntroInTager(target(), 7);
  EXPECT_TRUE(intro->isIntoNode());
  ASSERT_NE(intro->tips(), nullptr);
  EXPECT_EQ(intro->tips()->parent(), target());
  // Placed in the node's own space, to its left (direction 4).
  const float w = intro->tips()->contentSize().width;
  expectPoint(intro->tips()->position(), CGPoint{40 - 40 - w / 2, 20});
  // Asked again, the bubble is built again, not doubled.
  intro->runIntroInTager(target(), 7);
  EXPECT_EQ(target()->children()->count(), 1u);
  // It shows without a window.
  advance(0.75);
  EXPECT_TRUE(intro->visible());

  socket_.writes.clear();
  intro->removeInCurrenTipsAndNextStep(6);
  EXPECT_EQ(Intro::getCurrenStep(), 7);
  intro->removeInCurrenTipsAndNextStep(7);
  EXPECT_EQ(Intro::getCurrenStep(), 8);
  EXPECT_EQ(savedStep(), 8);
  EXPECT_EQ(cliAttrSets().size(), 2u);
  EXPECT_EQ(intro->tips(), nullptr);
  EXPECT_EQ(target()->children()->count(), 0u);
}

TEST_F(IntroTest, TheTipShowsAfterItsDelayOnlyWithAWindowOpen) {
  struct Case {
    const char* what;
    bool window;
    bool loading;
    double before, after;
    bool shows;
  };
  const Case cases[] = {
      {"a window open", true, false, 0.625, 0.71875, true},
      {"behind the loading screen", true, true, 1.46875, 1.53125, true},
      {"no window", false, false, 0.625, 2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enterStep(Value(3));
    if (c.window) openWindow();
    if (c.loading) GameLoading::show();
    Intro* intro = Intro::share();
    intro->runIntroTager(target(), 3);
    EXPECT_TRUE(intro->isShowPending());
    advance(c.before);
    EXPECT_FALSE(intro->visible());
    advance(c.after - c.before);
    EXPECT_EQ(intro->visible(), c.shows);
    EXPECT_FALSE(intro->isShowPending());
    GameLoading::stopAll();
    gameui::Window::stopAll();
  }
}

TEST_F(IntroTest, TheTipIsHiddenUnlessThePlayerIsOnAChapter) {
  // Chapter 1 starts a story part of the test rows (on a chapter); 2 does not.
  for (const auto& [chapter, hidden] : {std::pair{1, false}, std::pair{2, true}}) {
    SCOPED_TRACE(chapter);
    enterStep(Value(3), chapter);
    openWindow();
    Intro* intro = Intro::share();
    intro->runIntroTager(target(), 3);
    ASSERT_TRUE(intro->isShowPending());
    intro->hideCurrenTips();
    EXPECT_EQ(intro->isShowPending(), !hidden);
    intro->setVisible(true);
    intro->hideCurrenTips();
    EXPECT_EQ(intro->visible(), !hidden);
    gameui::Window::stopAll();
  }
}

TEST_F(IntroTest, ARowOfAnotherTypeShowsNoBubbleButTheLayerAndItsFinger) {
  enterStep(Value(8));
  openWindow();
  Intro* intro = Intro::share();
  intro->runIntroTager(target(), 8);
  EXPECT_EQ(intro->tips(), nullptr);
  ASSERT_NE(intro->finger(), nullptr);
  EXPECT_FALSE(intro->dropPos().has_value()) << "the drop position is used up by its step";
  advance(0.75);
  EXPECT_TRUE(intro->visible());
}

TEST_F(IntroTest, TheFingerDragsToTheDevicesDropPosition) {
  // Where the row's texts take the finger, per device and step.
  struct Case {
    const char* what;
    Dict row;
    int step;
    bool pad, tall;
    std::optional<CGPoint> drop;
  };
  const Dict both{{"dropPosition", "600:200"}, {"dropPositionIP", "600:200"}};
  const Case cases[] = {
      {"pad", both, 10, true, false, CGPoint{600, 200}},
      {"phone, halved", both, 10, false, false, CGPoint{300, 100}},
      {"4-inch phone, step 10", both, 10, false, true, CGPoint{340, 100}},
      {"4-inch phone, step 6", both, 6, false, true, CGPoint{340, 100}},
      {"4-inch phone, step 19", both, 19, false, true, CGPoint{340, 100}},
      {"4-inch phone, step 11", both, 11, false, true, CGPoint{300, 100}},
      {"the phone's own text", Dict{{"dropPosition", "1:1"}, {"dropPositionIP", "80:40"}}, 3, false, false,
       CGPoint{40, 20}},
      {"no pad text", Dict{{"dropPositionIP", "80:40"}}, 3, false, false, std::nullopt},
      {"an empty pad text", Dict{{"dropPosition", ""}, {"dropPositionIP", "80:40"}}, 3, false, false,
       std::nullopt},
      {"one number", Dict{{"dropPosition", "600"}}, 3, true, false, std::nullopt},
      {"not numbers", Dict{{"dropPosition", "a:b"}}, 3, true, false, std::nullopt},
      {"three parts", Dict{{"dropPosition", "1:2:3"}}, 3, true, false, std::nullopt},
      {"no phone text", Dict{{"dropPosition", "1:2"}}, 3, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<CGPoint> drop = Intro::dropPositionFor(Value(c.row), c.step, c.pad, c.tall);
    ASSERT_EQ(drop.has_value(), c.drop.has_value());
    if (drop) expectPoint(*drop, *c.drop);
  }

  // On a 4-inch phone the finger of step 10 starts at the target, reaches
  // (340, 100) after its wait and its move, and jumps back after a second
  // wait.
  HeadlessDirector::attachView(568, 320, 2, Idiom::Phone);
  VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile(Idiom::Phone, 2, true));
  enterStep(Value(10));
  openWindow();
  Intro* intro = Intro::share();
  intro->runIntroTager(target(), 10);
  VxSprite* finger = intro->finger();
  ASSERT_NE(finger, nullptr);
  EXPECT_FLOAT_EQ(finger->scale(), 0.5f);
  expectPoint(finger->anchorPoint(), CGPoint{0, 1});
  expectPoint(finger->position(), kTargetOnScreen);
  ASSERT_NE(intro->tips(), nullptr);
  EXPECT_FALSE(intro->tips()->visible()) << "the finger shows instead of the bubble";
  // Actions start on the frame after they are run.
  step();
  advance(2.0);
  expectPoint(finger->position(), CGPoint{340, 100});
  advance(1.0 + kStep);
  expectPoint(finger->position(), kTargetOnScreen);
}

TEST_F(IntroTest, TheBubbleSitsAndBobsByItsDirection) {
  const float X = kTargetOnScreen.x, Y = kTargetOnScreen.y, W = kTargetSize.width, H = kTargetSize.height;
  struct Case {
    int step;  // rows 3 (dir 1), 13 (dir 2), 6 without its drop (dir 3), 7 (dir 4)
    bool pad;
    const char* image;
    bool flipped;
    CGPoint (*place)(float X, float Y, float W, float H, float w);
    CGPoint bob;
  };
  const Case cases[] = {
      {3,
       true,
       Intro::kBubbleUpImage,
       false,
       [](float x, float y, float, float h, float) {
         return CGPoint{x, y - h - 30};
       },
       {0, 20}},
      {3,
       false,
       Intro::kBubbleUpImage,
       false,
       [](float x, float y, float, float h, float) {
         return CGPoint{x, y - h - 15};
       },
       {0, -10}},
      {13,
       true,
       Intro::kBubbleDownImage,
       false,
       [](float x, float y, float, float h, float) {
         return CGPoint{x - 30, y + h};
       },
       {0, -20}},
      {13,
       false,
       Intro::kBubbleDownImage,
       false,
       [](float x, float y, float, float h, float) {
         return CGPoint{x - 15, y + h};
       },
       {0, -10}},
      {6,
       true,
       Intro::kBubbleSideImage,
       true,
       [](float x, float y, float w0, float, float w) {
         return CGPoint{x + w0 / 2 + w / 2, y};
       },
       {20, 0}},
      {6,
       false,
       Intro::kBubbleSideImage,
       true,
       [](float x, float y, float, float, float w) {
         return CGPoint{x + w / 2 + 20, y};
       },
       {10, 0}},
      {7,
       true,
       Intro::kBubbleSideImage,
       false,
       [](float x, float y, float w0, float, float w) {
         return CGPoint{x - w0 / 2 - w / 2, y};
       },
       {-20, 0}},
      {7,
       false,
       Intro::kBubbleSideImage,
       false,
       [](float x, float y, float w0, float, float w) {
         return CGPoint{x - w0 / 2 - w / 2, y};
       },
       {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << (c.pad ? " pad" : " phone"));
    start(c.pad ? Idiom::Pad : Idiom::Phone);
    enterStep(Value(c.step));
    Intro* intro = Intro::share();
    intro->runIntroTager(target(), c.step);
    VxSprite* bubble = intro->tips();
    ASSERT_NE(bubble, nullptr);
    // The finger of row 6 hides the bubble; the place and bob are the same.
    EXPECT_EQ(bubble->flipX(), c.flipped);
    const Ref<VxSprite> picture = VxSprite::spriteWithFile(c.image);
    ASSERT_NE(picture, nullptr);
    const float w = bubble->contentSize().width;
    EXPECT_FLOAT_EQ(w, picture->contentSize().width);
    const CGPoint place = c.place(X, Y, W, H, w);
    expectPoint(bubble->position(), place);
    ASSERT_NE(bubble->children(), nullptr);
    auto* text = dynamic_cast<VxLabelTTF*>(bubble->children()->objectAtIndex(0));
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->scale(), c.pad ? 1.0f : 0.6f);
    // Half a second out, half a second back, for ever (from the frame after
    // the bubble was made).
    step();
    advance(0.5);
    expectPoint(bubble->position(), CGPoint{place.x + c.bob.x, place.y + c.bob.y});
    advance(0.5);
    expectPoint(bubble->position(), place);
    advance(0.5);
    expectPoint(bubble->position(), CGPoint{place.x + c.bob.x, place.y + c.bob.y});
    Intro::stopAll();
    target_->removeAllChildrenWithCleanup(true);
  }
}

TEST_F(IntroTest, ABubbleThatWouldStickOutPastAScreenEdgeSlidesAlongItBackOn) {
  // Targets at the screen's edges (the close button of a window in a
  // corner): the bubble keeps its side of the target and slides along the
  // edge until it lies wholly on the screen; it bobs as before. Above or
  // below the target its pointer moves along it and stays over the target,
  // at the bubble's edge facing the target.
  struct Case {
    int step;  // rows 3 (dir 1), 13 (dir 2), 7 (dir 4)
    bool pad;
    CGPoint at;  // the target's centre on the screen
    // The bubble's place from the screen's size and the bubble's.
    CGPoint (*place)(CGSize screen, CGSize bubble, CGPoint at);
  };
  const Case cases[] = {
      {3,
       true,
       {1000, 400},
       [](CGSize screen, CGSize bubble, CGPoint at) {
         return CGPoint{screen.width - bubble.width / 2, at.y - kTargetSize.height - 30};
       }},
      {13,
       false,
       {20, 100},
       [](CGSize, CGSize bubble, CGPoint at) {
         return CGPoint{bubble.width / 2, at.y + kTargetSize.height};
       }},
      {7,
       false,
       {460, 312},
       [](CGSize screen, CGSize bubble, CGPoint at) {
         return CGPoint{at.x - kTargetSize.width / 2 - bubble.width / 2, screen.height - bubble.height / 2};
       }},
      {7,
       true,
       {500, 4},
       [](CGSize, CGSize bubble, CGPoint at) {
         return CGPoint{at.x - kTargetSize.width / 2 - bubble.width / 2, bubble.height / 2};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << (c.pad ? " pad" : " phone"));
    start(c.pad ? Idiom::Pad : Idiom::Phone);
    enterStep(Value(c.step));
    target()->setPosition(CGPoint{c.at.x - 100, c.at.y - 50});
    Intro* intro = Intro::share();
    intro->runIntroTager(target(), c.step);
    VxSprite* bubble = intro->tips();
    ASSERT_NE(bubble, nullptr);
    const CGSize screen = gameui::windowSize();
    const CGSize size = bubble->contentSize();
    const CGPoint place = c.place(screen, size, c.at);
    expectPoint(bubble->position(), place);
    EXPECT_TRUE(place.x - size.width / 2 >= 0 && place.x + size.width / 2 <= screen.width &&
                place.y - size.height / 2 >= 0 && place.y + size.height / 2 <= screen.height);
    const CGPoint pointer = intro->tipsPointer();
    if (c.step == 7) {
      expectPoint(pointer, CGPoint{place.x + size.width / 2, place.y});
    } else {
      // As near the middle as the bubble's rounded corner lets it be.
      EXPECT_LT(std::abs(pointer.x - c.at.x), kTargetSize.width / 2 - 10) << "the pointer over the target";
      EXPECT_FLOAT_EQ(pointer.y, c.step == 3 ? place.y + size.height / 2 : place.y - size.height / 2);
    }
    step();
    advance(0.5);
    const CGPoint bobbed = bubble->position();
    EXPECT_TRUE(c.step == 7 ? bobbed.y == place.y && bobbed.x != place.x
                            : bobbed.x == place.x && bobbed.y != place.y)
        << "the bob goes across the edge";
    Intro::stopAll();
    target_->removeAllChildrenWithCleanup(true);
    target_->setPosition(CGPoint{300, 200});
  }
}

TEST_F(IntroTest, TheBubbleRuleJudgesWhatABubbleWithAMovedPointerDraws) {
  // Step 13's bubble over a target near the phone's left edge, slid along
  // it, is drawn in pieces with its pointer over the target. A button under
  // its body is hidden by it; one below the body beside the pointer, where
  // the whole picture's box would have reached, is not.
  start(Idiom::Phone);
  enterStep(Value(13));
  target()->setPosition(CGPoint{20 - 100, 100 - 50});
  Intro* intro = Intro::share();
  intro->runIntroTager(target(), 13);
  openWindow();
  advance(1.0);
  ASSERT_TRUE(intro->visible());
  ASSERT_NE(intro->tips(), nullptr);
  const CGPoint place = intro->tipsPlace();
  const CGSize size = intro->tips()->contentSize();
  ASSERT_GT(std::abs(intro->tipsPointer().x - place.x), 20) << "the pointer moved away from its own place";
  Ref<VxNode> holder = VxNode::node();
  scene_->addChild(holder, 1);
  Ref<VxSimpleButton> under = VxSimpleButton::spriteWithFile(Intro::kFingerImage);
  Ref<VxSimpleButton> beside = VxSimpleButton::spriteWithFile(Intro::kFingerImage);
  ASSERT_TRUE(under && beside);
  const CGSize button = under->contentSize();
  // Under the body's right half; below the body's lowest bob, right of the
  // pointer.
  const float bodyLow = place.y - size.height / 2 + 9 + intro->tipsBob().y;
  under->setPosition(CGPoint{place.x + size.width / 4, place.y + 5});
  beside->setPosition(CGPoint{place.x + size.width / 4, bodyLow - button.height / 2 - 1});
  holder->addChild(under);
  holder->addChild(beside);
  const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
  const std::vector<vxlayout::Finding> findings = vxlayout::judgeTutorialBubble(probe, {holder.get()});
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].kind, "bubble over control");
  const vxlayout::Box hidden = findings[0].box;
  EXPECT_GT(hidden.y1, place.y) << "the button under the body: " << findings[0].line();
  gameui::Window::stopAll();
}

TEST_F(IntroTest, ABubbleBesideAWindowsCloseButtonHidesNotItsRuleButtonOrCaption) {
  // Step 7's row puts its bubble left of its target; left of a window's
  // close button stands the window's rule button. On every device the
  // bubble goes where it hides neither that button nor the caption, still
  // beside the close button, wholly on the screen.
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    enterStep(Value(7));
    Ref<gameui::WindowComponent> window = gameui::WindowComponent::node();
    window->setWindowType(6);
    const CGSize screen = gameui::windowSize();
    window->setPosition(CGPoint{screen.width / 2, screen.height / 2});
    gameui::Window::shared()->addChild(window, 10, 6);
    ASSERT_NE(window->closeButton(), nullptr);
    ASSERT_NE(window->ruleButton(), nullptr);
    Intro* intro = Intro::share();
    intro->runIntroTager(window->closeButton(), 7);
    advance(1.2);
    ASSERT_TRUE(intro->visible());
    ASSERT_NE(intro->tips(), nullptr);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::vector<vxlayout::Finding> findings = vxlayout::judgeTutorialBubble(probe, {window.get()});
    for (const vxlayout::Finding& finding : findings) ADD_FAILURE() << finding.line();
    // Beside its target: the bubble's box at rest reaches to within its bob
    // of the close button's.
    VxSprite* bubble = intro->tips();
    const CGSize size = bubble->contentSize();
    const CGPoint rest = intro->tipsPlace();
    const CGPoint at = intro->point();
    const CGSize target = intro->size();
    const float reach = 25;
    EXPECT_LE(std::abs(rest.x - at.x), size.width / 2 + target.width / 2 + reach);
    EXPECT_LE(std::abs(rest.y - at.y), size.height / 2 + target.height / 2 + reach);
    EXPECT_TRUE(rest.x - size.width / 2 >= -1 && rest.x + size.width / 2 <= screen.width + 1 &&
                rest.y - size.height / 2 >= -1 && rest.y + size.height / 2 <= screen.height + 1);
    Intro::stopAll();
    gameui::Window::stopAll();
  }
}

TEST_F(IntroTest, ALogoStepShowsItsFireOnlyWhileTheFunctionBarIsOpen) {
  enterStep(Value(12));
  GameUI* hud = GameUI::shared();
  scene_->addChild(Ref<VxNode>(hud), 10);
  hud->displayUI();
  // On an early chapter the chat strip opens, folding the bar: unfold it.
  hud->unfoldMainMenu();
  ASSERT_TRUE(hud->isOpenMainMenu());
  Intro* intro = Intro::share();
  intro->runIntroTager(target(), 12);
  ASSERT_NE(intro->fire(), nullptr);
  EXPECT_EQ(intro->fire()->parent(), intro);
  expectPoint(intro->fire()->position(), kTargetOnScreen);
  EXPECT_NE(dynamic_cast<AnimationViewer*>(intro->fire()), nullptr);
  EXPECT_GT(intro->fire()->numberOfRunningActions(), 0u) << "the fire frames play";
  ASSERT_NE(intro->tips(), nullptr);
  // No window is needed: the open bar shows it.
  advance(0.75);
  EXPECT_TRUE(intro->visible());

  // With the bar folded the step hides and builds nothing.
  Intro::stopAll();
  enterStep(Value(12));
  hud->closeMainMenu();
  intro = Intro::share();
  intro->runIntroTager(target(), 12);
  EXPECT_EQ(intro->fire(), nullptr);
  EXPECT_EQ(intro->tips(), nullptr);
  EXPECT_FALSE(intro->isShowPending());
  openWindow();
  advance(2.0);
  EXPECT_FALSE(intro->visible());

  // Folded after the tip was built: the delayed show leaves it hidden.
  Intro::stopAll();
  enterStep(Value(12));
  hud->unfoldMainMenu();
  intro = Intro::share();
  intro->runIntroTager(target(), 12);
  hud->closeMainMenu();
  advance(0.75);
  EXPECT_FALSE(intro->visible());
}

TEST_F(IntroTest, BlockingModeLetsOnlyTheTargetBeTouched) {
  Ref<IntroTouchProbe> probe = IntroTouchProbe::node();
  VxDirector::sharedDirector()->touchDispatcher()->addTargetedDelegate(probe.get(), 0, true);
  enterStep(Value(5));
  openWindow();
  Intro* intro = Intro::share();
  intro->runIntroTager(target(), 5);
  ASSERT_TRUE(intro->isForce());
  EXPECT_TRUE(intro->isBlocking());

  // Hidden (before its delay) it blocks nothing.
  tap(CGPoint{100, 100});
  EXPECT_EQ(probe->began, 1);
  advance(0.75);
  ASSERT_TRUE(intro->visible());

  const std::size_t toasts = gameui::ShowItem::queuedCount() + gameui::ShowItem::tipsOnScreen();
  struct Case {
    CGPoint at;
    bool reaches;
  };
  const Case cases[] = {
      {{100, 100}, false}, {kTargetOnScreen, true}, {{439, 269}, true},
      {{441, 250}, false}, {{400, 271}, false},
  };
  int expected = 1;
  int toasted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    tap(c.at);
    expected += c.reaches ? 1 : 0;
    toasted += c.reaches ? 0 : 1;
    EXPECT_EQ(probe->began, expected);
  }
  EXPECT_EQ(gameui::ShowItem::queuedCount() + gameui::ShowItem::tipsOnScreen(), toasts + toasted);

  // A function's unlock alert over the tip takes its tap: the next
  // function's alert after the one that pointed the tip is never locked out.
  {
    gameui::ScopedGameHooks hooks;
    hooks->isUnlockAlertShown = [] { return true; };
    tap(CGPoint{100, 100});
    EXPECT_EQ(probe->began, ++expected);
  }
  tap(CGPoint{100, 100});
  EXPECT_EQ(probe->began, expected) << "blocking again once the alert has gone";

  // Leaving the scene it lets go.
  Ref<Intro> left(intro);
  Intro::stopAll();
  EXPECT_FALSE(left->isBlocking());
  tap(CGPoint{100, 100});
  EXPECT_EQ(probe->began, expected + 1);
  VxDirector::sharedDirector()->touchDispatcher()->removeDelegate(probe.get());
}

// A blocking step inside a window keeps the player out of the rest of the
// screen, never out of that window; a target that has gone blocks nothing.
TEST_F(IntroTest, BlockingModeKeepsTheTargetsWindowUsableAndLetsGoWhenTheTargetGoes) {
  Ref<IntroTouchProbe> probe = IntroTouchProbe::node();
  VxDirector::sharedDirector()->touchDispatcher()->addTargetedDelegate(probe.get(), 0, true);
  enterStep(Value(5));
  openWindow();
  Ref<gameui::WindowComponent> window = gameui::WindowComponent::node();
  window->setContentSize(CGSize{400, 300});
  scene_->addChild(window, 6);
  Ref<VxNode> button = VxNode::node();
  button->setContentSize(CGSize{60, 40});
  button->setPosition(CGPoint{100, 100});
  window->addChild(button);
  Intro* intro = Intro::share();
  intro->runIntroTager(button.get(), 5);
  advance(0.75);
  ASSERT_TRUE(intro->visible());
  ASSERT_TRUE(intro->isBlocking());

  struct Case {
    const char* what;
    CGPoint at;  // in the window's space
    bool reaches;
  };
  const Case cases[] = {
      {"the target", {100, 100}, true},        {"elsewhere in the window", {350, 250}, true},
      {"the window's corner", {0, 0}, true},   {"outside the window", {-40, 150}, false},
      {"above the window", {200, 340}, false},
  };
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tap(window->convertToWorldSpace(c.at));
    expected += c.reaches ? 1 : 0;
    EXPECT_EQ(probe->began, expected);
  }

  // The window's content changes and the target goes: nothing is blocked.
  button->removeFromParentAndCleanup(true);
  button = nullptr;
  tap(window->convertToWorldSpace(CGPoint{-40, 150}));
  EXPECT_EQ(probe->began, expected + 1);
  window->removeFromParentAndCleanup(true);
  VxDirector::sharedDirector()->touchDispatcher()->removeDelegate(probe.get());
}

// A drag step whose window knows where the drag goes: the finger moves from
// the target to that node's place, whatever the row says, and the same
// step asked again points anew.
TEST_F(IntroTest, ADragStepsFingerGoesToTheNodeItIsGivenAndTheSameStepPointsAnew) {
  enterStep(Value(10));
  openWindow();
  Ref<VxNode> drop = VxNode::node();
  drop->setPosition(CGPoint{150, 120});
  targetParent_ = nullptr;
  VxNode* from = target();
  targetParent_->addChild(drop);
  Intro* intro = Intro::share();
  intro->runIntroDrag(from, drop.get(), 10);
  VxSprite* finger = intro->finger();
  ASSERT_NE(finger, nullptr);
  expectPoint(finger->position(), kTargetOnScreen);
  step();
  advance(2.0);
  expectPoint(finger->position(), CGPoint{250, 170});  // (150, 120) in a parent at (100, 50)
  advance(0.75);
  ASSERT_TRUE(intro->visible());

  // The content moves: asked again for its own step, it points at the new place.
  from->setPosition(CGPoint{200, 100});
  intro->runIntroDrag(from, drop.get(), 10);
  ASSERT_NE(intro->finger(), nullptr);
  expectPoint(intro->finger()->position(), CGPoint{300, 150});
  EXPECT_EQ(Intro::readCurrenStep(), 10);
  // An older step is ignored.
  intro->runIntroDrag(from, drop.get(), 9);
  expectPoint(intro->finger()->position(), CGPoint{300, 150});
}

TEST_F(IntroTest, StepTwentySixIsFinishedOnlyAfterItsTaskAndTwentySevenMovesOn) {
  struct Case {
    const char* what;
    int reached;
    bool task;
    int finish;
    int after;
  };
  const Case cases[] = {
      {"26 reached without its task", 26, false, 26, 26},
      {"27 before 26", 25, false, 27, 25},
      {"26 before it is reached", 25, false, 26, 25},
      {"27 from 26", 26, false, 27, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enterStep(Value(c.reached));
    Intro* intro = Intro::share();
    intro->removeCurrenTipsAndNextStep(c.finish);
    EXPECT_EQ(Intro::getCurrenStep(), c.after);
    EXPECT_EQ(Intro::existing() == intro, c.after == c.reached);
  }

  // Pointing at 27 from 26 moves on.
  enterStep(Value(26));
  Intro::share()->runIntroTager(target(), 27);
  EXPECT_EQ(Intro::getCurrenStep(), 27);

  // The task points 26 at the fixed point; then 26 can be finished.
  enterStep(Value(25));
  Intro* intro = Intro::share();
  intro->runIntroTask(25);
  EXPECT_EQ(Intro::readCurrenStep(), 25);
  EXPECT_FALSE(onScene(intro));
  intro->runIntroTask(26);
  EXPECT_EQ(Intro::getCurrenStep(), 26);
  expectPoint(intro->point(), Intro::kFixedPoint);
  EXPECT_FLOAT_EQ(intro->size().width, 121);
  EXPECT_TRUE(onScene(intro));
  ASSERT_NE(intro->tips(), nullptr);
  socket_.writes.clear();
  intro->removeCurrenTipsAndNextStep(26);
  EXPECT_EQ(Intro::getCurrenStep(), 27);
  EXPECT_EQ(savedStep(), 27);
  EXPECT_EQ(cliAttrSets().size(), 2u);
  EXPECT_EQ(Intro::existing(), nullptr);
}

TEST_F(IntroTest, UnlockingTheStrengtheningButtonPointsAtItASecondLater) {
  enterStep(Value(12));
  GameUI* hud = GameUI::shared();
  scene_->addChild(Ref<VxNode>(hud), 10);
  hud->displayUI();
  hud->unfoldMainMenu();
  hud->addMenuItem(MainMenu::kStrengthening);
  VxSimpleButton* button = hud->mainMenu()->getButtonWithTag(MainMenu::kStrengthening);
  ASSERT_NE(button, nullptr);

  Intro* intro = Intro::share();
  ASSERT_EQ(Intro::readCurrenStep(), 12);
  intro->runIntroUnLockTask(13);
  intro->runIntroUnLockTask(14);
  advance(0.96875);
  EXPECT_EQ(Intro::getCurrenStep(), 12);
  advance(0.0625);
  EXPECT_EQ(Intro::getCurrenStep(), 13);
  EXPECT_EQ(intro->currenTager(), button);

  // Ended before the second: nothing.
  enterStep(Value(12));
  Intro::share()->runIntroUnLockTask(14);
  Intro::stopAll();
  advance(2.0);
  EXPECT_EQ(Intro::getCurrenStep(), Intro::kUnreadStep);
}

// Pictures of a bubble pointing at a HUD button on every device, for a person
// to look at: the sample world's step 13, which points at the strengthening
// button once it opens, on the HUD of the world's first role in its town;
// the bubble hides none of the function bar's other buttons.
TEST_F(IntroTest, HeadlessScreenshotsOfABubbleOnAHudButton) {
  ASSERT_TRUE(vxtest::storeSampleRecords({"intro"}));
  // The role heads come from the bundle through the resource folders.
  hooks_->resourcePath = [](int type, const std::string& name) {
    return GameResourceLoader::getFilePathByType(type, name);
  };
  const auto folder = vxtest::testOutputDir() / "intro";
  std::filesystem::create_directories(folder);
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    const bool pad = device.idiom == Idiom::Pad;
    start(device.idiom, device.tall);
    enterStep(Value(13));
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", hudtest::kSampleRoleId)
        .player("name", "云中君")
        .player("level", 12)
        .player("chapter", 2)
        .set(playerrecord::kClientAttributes, Dict{{Intro::kStepKey, 13}});
    GameConfigure::shared().initPlayerData(record.build());
    ASSERT_TRUE(hudtest::standOnSampleTown());
    GameUI* hud = GameUI::shared();
    scene_->addChild(Ref<VxNode>(hud), 10);
    hud->displayUI();
    hud->unfoldMainMenu();
    hud->addMenuItem(MainMenu::kStrengthening);
    VxSimpleButton* button = hud->mainMenu()->getButtonWithTag(MainMenu::kStrengthening);
    ASSERT_NE(button, nullptr);
    openWindow();
    Intro* intro = Intro::share();
    intro->runIntroTager(button, 13);
    advance(1.0);
    ASSERT_TRUE(intro->visible());
    hudtest::expectPortraitAndPlaceName(*hud);
    // Slid clear of its neighbours, the bubble still points at the button.
    const CGPoint buttonAt = button->parent()->convertToWorldSpace(button->position());
    EXPECT_NEAR(intro->tipsPointer().x, buttonAt.x, 0.5);
    {
      // The bubble hides none of the function bar's other buttons.
      const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
      for (const vxlayout::Finding& finding : vxlayout::judgeTutorialBubble(probe, {hud})) {
        ADD_FAILURE() << finding.line();
      }
    }
    clearScreen(0.2f, 0.3f, 0.2f, 1);
    scene_->visit();
    readScreen();
    const int w = viewWidth_ * scale_;
    const int h = viewHeight_ * scale_;
    const std::filesystem::path shot = folder / ("bubble-" + std::string(device.picture) + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
    // The bubble's middle is its light field, not the cleared background.
    const CGPoint middle = intro->tips()->position();
    const vxtest::Rgba inside = atPoint(middle.x, middle.y + (pad ? 12 : 6));
    EXPECT_GT(inside.r, 200);
    Intro::stopAll();
    GameUI::stopAll();
    gameui::Window::stopAll();
  }
}

}  // namespace
