// The tutorial's step rule: moving on past a step that is not behind the
// current one saves the next step as the client attribute "introstep" (sent
// with "cliAttrSet") and removes the layer; a step behind does nothing. The
// tip is hidden unless the player is on a chapter.

#include "world/Intro.h"

#include <gtest/gtest.h>

#include "tests/standins/StoreFixture.h"

namespace {

using platform::Dict;

class IntroTest : public standintest::StoreFixture {
 protected:
  void TearDown() override {
    Intro::stopAll();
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
  EXPECT_EQ(intro->currentStep(), 5);
  EXPECT_FALSE(intro->visible());

  // Behind the current step: nothing is saved or sent, the layer stays.
  intro->removeCurrenTipsAndNextStep(4);
  EXPECT_EQ(Intro::existing(), intro);
  EXPECT_EQ(intro->currentStep(), 5);
  EXPECT_TRUE(attributeRequests().empty());

  // The current step itself: the next one is saved and sent, the layer goes.
  Ref<Intro> held(intro);
  Ref<VxNode> parent = VxNode::node();
  parent->addChild(held);
  intro->removeCurrenTipsAndNextStep(5);
  EXPECT_EQ(Intro::existing(), nullptr);
  EXPECT_EQ(held->parent(), nullptr);
  EXPECT_EQ(platform::intValue(shared().getPlayerCliAttr(Intro::kStepKey)), 6);
  ASSERT_EQ(attributeRequests().size(), 1u);
  EXPECT_EQ(platform::stringValue(platform::get(attributeRequests()[0], "key")), "introstep");
  EXPECT_EQ(platform::intValue(platform::get(attributeRequests()[0], "value")), 6);

  // A new layer starts from the saved step; a step ahead jumps past it.
  EXPECT_EQ(Intro::share()->currentStep(), 6);
  Intro::share()->removeCurrenTipsAndNextStep(16);
  EXPECT_EQ(Intro::share()->currentStep(), 17);
  Intro::share()->removeCurrenTipsAndNextStep(9);
  EXPECT_EQ(Intro::share()->currentStep(), 17);
  EXPECT_EQ(attributeRequests().size(), 2u);
}

TEST_F(IntroTest, WithoutASavedStepTheTutorialStartsAtZero) {
  enterShared(2);
  EXPECT_EQ(Intro::share()->currentStep(), 0);
  Intro::share()->removeCurrenTipsAndNextStep(0);
  EXPECT_EQ(platform::intValue(shared().getPlayerCliAttr(Intro::kStepKey)), 1);
}

TEST_F(IntroTest, TheTipIsHiddenUnlessThePlayerIsOnAChapter) {
  for (const auto& [chapter, hidden] : {std::pair{1, false}, std::pair{2, true}}) {
    SCOPED_TRACE(chapter);
    enterShared(chapter);
    Intro::stopAll();
    Intro* intro = Intro::share();
    intro->tips()->setVisible(true);
    intro->hideCurrenTips();
    EXPECT_EQ(intro->tips()->visible(), !hidden);
  }
}

}  // namespace
