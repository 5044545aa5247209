// The tutorial's step rule: moving on past a step that is not behind the
// current one saves the next step as the client attribute "introstep" (sent
// with "cliAttrSet") and removes the layer; a step behind does nothing; a
// player without a saved step starts at step 1. The tip is hidden unless the
// player is on a chapter.

#include "world/Intro.h"

#include <gtest/gtest.h>

#include "tests/standins/StoreFixture.h"

namespace {

using platform::Dict;

class IntroTest : public standintest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Intro::resetCurrenStep();
  }
  void TearDown() override {
    Intro::stopAll();
    Intro::resetCurrenStep();
    StoreFixture::TearDown();
  }
  // The "cliAttrSet" requests sent so far, as {"key", "value"}.
  std::vector<platform::Value> attributeRequests() const {
    std::vector<platform::Value> out;
    for (const platform::Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) == "cliAttrSet")
        out.push_back(platform::get(request, "d"));
    }
    return out;
  }
};

TEST_F(IntroTest, ReadsTheSavedStepAndMovesOnOnlyFromAStepNotBehind) {
  enterShared(2, Dict{{Intro::kStepKey, 5}});
  Intro* intro = Intro::share();
  EXPECT_EQ(Intro::getCurrenStep(), Intro::kUnreadStep);
  EXPECT_EQ(Intro::readCurrenStep(), 5);
  EXPECT_FALSE(intro->visible());

  // Behind the current step: nothing is saved or sent, the layer stays.
  intro->removeCurrenTipsAndNextStep(4);
  EXPECT_EQ(Intro::existing(), intro);
  EXPECT_EQ(Intro::getCurrenStep(), 5);
  EXPECT_TRUE(attributeRequests().empty());

  // The current step itself: the next one is saved and sent, the layer goes.
  Ref<Intro> held(intro);
  Ref<VxNode> parent = VxNode::node();
  parent->addChild(held);
  intro->removeCurrenTipsAndNextStep(5);
  EXPECT_EQ(Intro::existing(), nullptr);
  EXPECT_EQ(held->parent(), nullptr);
  EXPECT_EQ(platform::intValue(shared().getPlayerCliAttr(Intro::kStepKey)), 6);
  // Saved (the record's own report) and sent as a finished step.
  ASSERT_EQ(attributeRequests().size(), 2u);
  for (const platform::Value& request : attributeRequests()) {
    EXPECT_EQ(platform::stringValue(platform::get(request, "key")), "introstep");
    EXPECT_EQ(platform::intValue(platform::get(request, "value")), 6);
  }

  // The step reached stays with the class; a step ahead jumps past it.
  EXPECT_EQ(Intro::getCurrenStep(), 6);
  Intro::share()->removeCurrenTipsAndNextStep(16);
  EXPECT_EQ(Intro::getCurrenStep(), 17);
  Intro::share()->removeCurrenTipsAndNextStep(9);
  EXPECT_EQ(Intro::getCurrenStep(), 17);
  EXPECT_EQ(attributeRequests().size(), 4u);
}

TEST_F(IntroTest, WithoutASavedStepTheTutorialStartsAtOne) {
  enterShared(2);
  EXPECT_EQ(Intro::readCurrenStep(), 1);
  Intro::share()->removeCurrenTipsAndNextStep(0);
  EXPECT_TRUE(shared().getPlayerCliAttr(Intro::kStepKey).is_null());
  EXPECT_TRUE(attributeRequests().empty());
}

TEST_F(IntroTest, TheTipIsHiddenUnlessThePlayerIsOnAChapter) {
  for (const auto& [chapter, hidden] : {std::pair{1, false}, std::pair{2, true}}) {
    SCOPED_TRACE(chapter);
    enterShared(chapter);
    Intro::stopAll();
    Intro* intro = Intro::share();
    intro->setVisible(true);
    intro->hideCurrenTips();
    EXPECT_EQ(intro->visible(), !hidden);
  }
}

}  // namespace
