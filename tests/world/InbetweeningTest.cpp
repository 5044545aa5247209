// The cut scene on the virtual clock: one at a time, skipped by a tap or its
// button only during its first two seconds, ending by itself at the fourth,
// calling back once; its touch priorities and the skip button's place on a
// pad and a phone.

#include "world/Inbetweening.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/core/VxTouchHandler.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/InbetweeningViewerContent.h"
#include "ui/VxSimpleButton.h"

namespace {

using vxtest::OverlayFixture;

// The owner of a cut scene: records when it is called back and removes the
// scene, as the quest effects do.
class CutSceneOwner : public platform::Object {
 public:
  explicit CutSceneOwner(platform::VirtualClock& clock) : clock_(clock) {}
  void ended() {
    calls.push_back(clock_.now());
    if (Inbetweening* scene = Inbetweening::current()) scene->removeFromParentAndCleanup(true);
  }
  std::vector<double> calls;

 private:
  platform::VirtualClock& clock_;
};

const platform::Value kPicture = platform::Dict{{"path", "cg1.png"}};

class InbetweeningTest : public OverlayFixture {
 protected:
  InbetweeningTest() { bundleResources_ = true; }
  void SetUp() override {
    OverlayFixture::SetUp();
    owner_ = make<CutSceneOwner>(clock_);
  }
  void TearDown() override {
    if (Inbetweening* scene = Inbetweening::current()) scene->removeFromParentAndCleanup(true);
    OverlayFixture::TearDown();
  }
  // A cut scene for the owner, shown on the scene; its start time.
  Inbetweening* show(bool withTarget = true) {
    auto cut = Inbetweening::createInbetweening(kPicture, withTarget ? owner_.get() : nullptr,
                                                VX_SEL(CutSceneOwner::ended));
    if (!cut) return nullptr;
    scene_->addChild(cut, Inbetweening::kZ, Inbetweening::kTag);
    start_ = now();
    return cut.get();
  }
  double since() const { return now() - start_; }

  Ref<CutSceneOwner> owner_;
  double start_ = 0;
};

TEST_F(InbetweeningTest, ATapOrTheSkipButtonEndsItOnlyDuringTheFirstTwoSeconds) {
  start(Idiom::Phone);
  struct Case {
    double skipAt;
    bool byButton;
    double endsAt;
  };
  const Case cases[] = {
      {0.5, false, 0.5}, {1.5, false, 1.5}, {1.5, true, 1.5},
      {2.5, false, 4.0}, {2.5, true, 4.0},  {3.5, false, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skip at " << c.skipAt
                                    << (c.byButton ? " by the button" : " by a tap"));
    owner_->calls.clear();
    Inbetweening* cut = show();
    ASSERT_NE(cut, nullptr);
    advance(c.skipAt);
    if (c.byButton) {
      ASSERT_NE(cut->skipButton(), nullptr);
      tap(cut->skipButton()->position());
    } else {
      tap(CGPoint{30, 200});
    }
    advance(5.0 - c.skipAt);
    ASSERT_EQ(owner_->calls.size(), 1u);
    // The clock's ticks start with the first frame after it is shown: its
    // own end comes one frame after the fourth second.
    const double endedAt = owner_->calls[0] - start_;
    EXPECT_GE(endedAt, c.endsAt - kStep / 2);
    EXPECT_LE(endedAt, c.endsAt + kStep * 1.5);
    EXPECT_EQ(Inbetweening::current(), nullptr);
  }
}

TEST_F(InbetweeningTest, OnlyOneAtATimeAndADescriptionIsNeeded) {
  start(Idiom::Pad);
  EXPECT_EQ(Inbetweening::createInbetweening(platform::Value(), owner_.get(), VX_SEL(CutSceneOwner::ended)),
            nullptr);
  EXPECT_EQ(
      Inbetweening::createInbetweening(platform::List{1, 2}, owner_.get(), VX_SEL(CutSceneOwner::ended)),
      nullptr);
  // One made and dropped without being shown blocks nothing.
  EXPECT_NE(Inbetweening::createInbetweening(kPicture, owner_.get(), VX_SEL(CutSceneOwner::ended)), nullptr);
  Inbetweening* cut = show();
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(Inbetweening::current(), cut);
  EXPECT_EQ(Inbetweening::createInbetweening(kPicture, owner_.get(), VX_SEL(CutSceneOwner::ended)), nullptr);
  // The picture at the centre, from the description.
  bool found = false;
  for (std::uint32_t i = 0; cut->children() && i < cut->children()->count(); ++i) {
    if (auto* shown = dynamic_cast<gameui::InbetweeningViewerContent*>(cut->children()->objectAtIndex(i))) {
      found = true;
      EXPECT_EQ(platform::stringValue(platform::get(shown->iKonInfo(), "path")), "cg1.png");
      EXPECT_EQ(shown->position().x, width_ / 2);
      EXPECT_EQ(shown->position().y, height_ / 2);
    }
  }
  EXPECT_TRUE(found);
  advance(4 + 2 * kStep);
  ASSERT_EQ(owner_->calls.size(), 1u);
  // Removed by its owner: a new one may come.
  Inbetweening* next = show();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->ikonInfo(), kPicture.get_object());
}

TEST_F(InbetweeningTest, TheCallbackRunsOnceWhenASkipAndTheEndMeet) {
  start(Idiom::Phone);
  // The owner that does not remove it: the scene stays, ended once.
  auto keeper = make<CutSceneOwner>(clock_);
  auto cut = Inbetweening::createInbetweening(kPicture, keeper.get(), VX_SEL(CutSceneOwner::ended));
  ASSERT_NE(cut, nullptr);
  scene_->addChild(cut, Inbetweening::kZ, Inbetweening::kTag);
  // The clock's end and a skip in the same moment, and the end again later.
  advance(1.5);
  cut->endInbetweening();
  cut->skipInbetweening(nullptr);
  tap(CGPoint{30, 30});
  advance(5.0);
  cut->endInbetweening();
  EXPECT_EQ(keeper->calls.size(), 1u);
  EXPECT_TRUE(cut->isEnd());
  EXPECT_EQ(cut->target(), nullptr);
  EXPECT_FALSE(static_cast<bool>(cut->call()));
  // Stopped clock: the time no longer moves.
  EXPECT_EQ(cut->timeLong(), 1);
}

TEST_F(InbetweeningTest, WithoutATargetItNeverCallsBackAndStaysUntilRemoved) {
  start(Idiom::Phone);
  Inbetweening* cut = show(false);
  ASSERT_NE(cut, nullptr);
  tap(CGPoint{30, 30});
  advance(6.0);
  EXPECT_TRUE(owner_->calls.empty());
  EXPECT_FALSE(cut->isEnd());
  EXPECT_EQ(cut->parent(), scene_.get());
  EXPECT_EQ(Inbetweening::current(), cut);
}

TEST_F(InbetweeningTest, ItClaimsEveryTouchAtMinus255WithTheSkipButtonAtMinus50) {
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    Ref<vxtest::TouchCounterLayer> below = addTouchCounter();
    Inbetweening* cut = show(false);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(scene_->getChildByTag(Inbetweening::kTag), cut);
    VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher();
    tap(CGPoint{30, 30});  // lets the dispatcher take in the handlers added
    Ref<VxTouchHandler> handler = touches->findHandler(cut);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->priority(), -255);
    VxSimpleButton* skip = cut->skipButton();
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->priority(), -50);
    EXPECT_EQ(skip->zOrder(), 10);
    EXPECT_EQ(skip->position().x, width_ / 2);
    EXPECT_EQ(skip->position().y, idiom == Idiom::Pad ? 100 : 50);
    EXPECT_GT(skip->contentSize().width, 0);
    tap(CGPoint{width_ / 2, height_ / 2});
    EXPECT_EQ(below->touches, 0);
    cut->removeFromParentAndCleanup(true);
    below->removeFromParentAndCleanup(true);
  }
}

}  // namespace
