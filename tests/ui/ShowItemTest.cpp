#include "ui/ShowItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/OverlayFixture.h"
#include "ui/StringSprite.h"

namespace {

using gameui::ShowItem;
using gameui::StringSprite;

// What became of one toast, as watched step by step.
struct Watched {
  Ref<StringSprite> node;
  std::string text;
  std::optional<std::string> color;  // read while it runs: dropped on exit
  double started = 0;
  double ended = -1;  // when it left the scene
  CGPoint start{};
  float highest = 0;
  float lastX = 0;
};

class ShowItemTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    ShowItem::removeAllTips();
    ShowItem::stopAll();
  }
  void TearDown() override {
    ShowItem::removeAllTips();
    ShowItem::stopAll();
    OverlayFixture::TearDown();
  }

  // Notes the toasts on the scene: new ones, their positions, those gone.
  void watch() {
    for (StringSprite* toast : onScene<StringSprite>()) {
      auto found = std::find_if(watched_.begin(), watched_.end(),
                                [toast](const Watched& w) { return w.node.get() == toast; });
      if (found == watched_.end()) {
        Watched w;
        w.node = toast;
        w.text = toast->contentStr().value_or("");
        w.color = toast->colorStr();
        w.started = now();
        w.start = w.node->position();
        w.highest = w.start.y;
        watched_.push_back(w);
        found = std::prev(watched_.end());
      }
      found->highest = std::max(found->highest, toast->position().y);
      found->lastX = toast->position().x;
    }
    for (Watched& w : watched_) {
      if (w.ended < 0 && !w.node->parent()) w.ended = now();
    }
  }
  // advance, watching after every step.
  void run(double seconds) {
    for (double t = 0; t + kStep / 2 < seconds; t += kStep) {
      step();
      watch();
    }
  }
  const Watched* toast(const std::string& text) const {
    for (const Watched& w : watched_) {
      if (w.text == text) return &w;
    }
    return nullptr;
  }

  std::vector<Watched> watched_;
};

TEST_F(ShowItemTest, SevenTextsRiseToFiveHeightsThenStartANewBurst) {
  start(Idiom::Pad);
  const double t0 = now();
  for (const char* text : {"t1", "t2", "t3", "t4", "t5", "t6", "t7"}) ShowItem::showItemAct(text);
  watch();
  EXPECT_EQ(onScene<StringSprite>().size(), 5u);
  EXPECT_EQ(ShowItem::queuedCount(), 2u);
  EXPECT_TRUE(ShowItem::tipsFull());
  run(11.0);

  struct Expected {
    const char* text;
    int slot;
    float drift;
  };
  const Expected expected[] = {
      {"t1", 1, -20}, {"t2", 2, 20},  {"t3", 3, -20}, {"t4", 4, 20},
      {"t5", 5, -20}, {"t6", 1, -20}, {"t7", 2, 20},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.text);
    const Watched* w = toast(e.text);
    ASSERT_NE(w, nullptr);
    // From the middle of the screen, 50 points up; the rich text's sizes.
    EXPECT_EQ(w->start.x, 512);
    EXPECT_EQ(w->start.y, 384 + 50);
    EXPECT_EQ(w->node->zOrder(), ShowItem::kZ);
    EXPECT_EQ(w->node->fontSize(), 20);
    EXPECT_EQ(w->node->rowHeight(), 22);
    EXPECT_EQ(w->color, std::optional<std::string>("ffff00"));
    EXPECT_TRUE(w->node->isDouble());
    // The first slot under the horn banner's bar (its middle at 0.8 of the
    // height, 16.5 points above its lower edge), each next one a band of 28
    // points and a gap of 6 lower.
    EXPECT_FLOAT_EQ(w->highest, 768 * 0.8f - 34 - 34 * static_cast<float>(e.slot - 1));
    // Odd slots drift left, even ones right, by up to 20 points.
    const float drift = w->lastX - w->start.x;
    EXPECT_GT(drift * e.drift, 0) << drift;
    EXPECT_LE(std::fabs(drift), 20.0f);
    // Five seconds on screen.
    EXPECT_NEAR(w->ended - w->started, 5.0, 2 * kStep);
  }
  for (const char* text : {"t1", "t2", "t3", "t4", "t5"}) EXPECT_EQ(toast(text)->started, t0);
  const Watched* fifth = toast("t5");
  const Watched* sixth = toast("t6");
  const Watched* seventh = toast("t7");
  EXPECT_GE(sixth->started, fifth->ended);
  EXPECT_LE(sixth->started, fifth->ended + 0.5);
  EXPECT_NEAR(seventh->started - sixth->started, 0.5, kStep / 2);
  EXPECT_EQ(ShowItem::queuedCount(), 0u);
}

TEST_F(ShowItemTest, APhoneBurstRisesToItsOwnHeights) {
  start(Idiom::Phone);
  for (const char* text : {"p1", "p2", "p3", "p4", "p5"}) ShowItem::showItemAct(text);
  watch();
  run(5.5);
  // Under the horn banner's bar (its middle at 0.75 of the height, 10
  // points above its lower edge), a band of 18 points and a gap of 4 each;
  // the lowest still above where they start.
  const float rests[] = {219, 197, 175, 153, 131};
  const char* texts[] = {"p1", "p2", "p3", "p4", "p5"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(texts[i]);
    const Watched* w = toast(texts[i]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->start.x, 240);
    EXPECT_EQ(w->start.y, 160 - 32);
    // Given in pad points, halved on the phone.
    EXPECT_EQ(w->node->fontSize(), 12);
    EXPECT_EQ(w->node->rowHeight(), 14);
    EXPECT_NEAR(w->highest, rests[i], 0.01f);
    const float drift = w->lastX - w->start.x;
    EXPECT_GT(drift * (i % 2 == 0 ? -1 : 1), 0) << drift;
    EXPECT_LE(std::fabs(drift), 10.0f);
    EXPECT_GE(w->ended, 0);
  }
  // Fewer than five: the count fell while the last still faded, so the next
  // text starts a new burst at once, at the first height.
  EXPECT_EQ(ShowItem::tipsSlot(), 0);
  ShowItem::showItemAct("p6");
  watch();
  EXPECT_EQ(ShowItem::tipsSlot(), 1);
  ASSERT_NE(toast("p6"), nullptr);
  run(1.5);
  EXPECT_NEAR(toast("p6")->highest, rests[0], 0.01f);
}

TEST_F(ShowItemTest, ATextAskedForWhileTheGameIsBusyStartsAfterwardsOnItsOwn) {
  start(Idiom::Pad);
  bool fighting = false, talking = false, loading = false;
  hooks_->isFighting = [&] { return fighting; };
  hooks_->isQuestTalking = [&] { return talking; };
  hooks_->isLoadingShowing = [&] { return loading; };
  struct Case {
    const char* what;
    bool* flag;
  };
  const Case cases[] = {{"battle", &fighting}, {"dialogue", &talking}, {"loading", &loading}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *c.flag = true;
    const std::string text = std::string("during ") + c.what;
    ShowItem::showItemAct(text);
    run(3.0);
    EXPECT_EQ(toast(text), nullptr);
    EXPECT_EQ(ShowItem::queuedCount(), 1u);
    EXPECT_EQ(ShowItem::tipsSlot(), 0);
    // Still looked at again while it waits.
    EXPECT_TRUE(ShowItem::isPlayPending());

    *c.flag = false;
    const double over = now();
    run(0.5);
    const Watched* w = toast(text);
    ASSERT_NE(w, nullptr) << "started without another text";
    EXPECT_LE(w->started - over, 0.5);
    EXPECT_EQ(ShowItem::queuedCount(), 0u);
    run(6.0);
  }
  // Nothing waiting: nothing is looked at again.
  EXPECT_FALSE(ShowItem::isPlayPending());
}

TEST_F(ShowItemTest, AnEmptyTextChangesNothing) {
  start(Idiom::Pad);
  ShowItem::showItemAct("");
  EXPECT_EQ(ShowItem::queuedCount(), 0u);
  EXPECT_FALSE(ShowItem::isPlayPending());
  EXPECT_TRUE(onScene<StringSprite>().empty());

  for (const char* text : {"a", "b", "c", "d", "e", "f"}) ShowItem::showItemAct(text);
  const int slot = ShowItem::tipsSlot(), onScreen = ShowItem::tipsOnScreen();
  const bool full = ShowItem::tipsFull(), pending = ShowItem::isPlayPending();
  const std::size_t queued = ShowItem::queuedCount();
  ShowItem::showItemAct("");
  EXPECT_EQ(ShowItem::tipsSlot(), slot);
  EXPECT_EQ(ShowItem::tipsOnScreen(), onScreen);
  EXPECT_EQ(ShowItem::tipsFull(), full);
  EXPECT_EQ(ShowItem::isPlayPending(), pending);
  EXPECT_EQ(ShowItem::queuedCount(), queued);
  EXPECT_EQ(onScene<StringSprite>().size(), 5u);

  // An error code without a text is an empty text; one with a text shows it.
  hooks_->errorText = [](int code) { return code == 7 ? std::string("no such hero") : std::string(); };
  ShowItem::removeAllTips();
  ShowItem::showErrorAct(8);
  EXPECT_EQ(ShowItem::queuedCount(), 0u);
  ShowItem::showErrorAct(platform::Value("7"));
  EXPECT_EQ(ShowItem::queuedCount(), 1u);
}

TEST_F(ShowItemTest, RemovingTheWaitingTextsLeavesTheToastsOnScreen) {
  start(Idiom::Pad);
  for (const char* text : {"r1", "r2", "r3", "r4", "r5", "r6", "r7"}) ShowItem::showItemAct(text);
  watch();
  ShowItem::removeAllTips();
  EXPECT_EQ(ShowItem::queuedCount(), 0u);
  EXPECT_EQ(onScene<StringSprite>().size(), 5u);
  run(7.0);
  for (const char* text : {"r1", "r2", "r3", "r4", "r5"}) {
    SCOPED_TRACE(text);
    ASSERT_NE(toast(text), nullptr);
    EXPECT_NEAR(toast(text)->ended - toast(text)->started, 5.0, 2 * kStep);
  }
  EXPECT_EQ(toast("r6"), nullptr);
  EXPECT_EQ(toast("r7"), nullptr);
  EXPECT_TRUE(onScene<StringSprite>().empty());

  // The queue is made again by the next text.
  ShowItem::showItemAct("r8");
  EXPECT_EQ(onScene<StringSprite>().size(), 1u);
}

TEST_F(ShowItemTest, StopAllClearsTheCountersAndTheRecheckButKeepsTheQueue) {
  start(Idiom::Pad);
  for (const char* text : {"s1", "s2", "s3", "s4", "s5", "s6", "s7"}) ShowItem::showItemAct(text);
  ShowItem::stopAll();
  EXPECT_EQ(ShowItem::tipsSlot(), 0);
  EXPECT_EQ(ShowItem::tipsOnScreen(), 0);
  EXPECT_FALSE(ShowItem::tipsFull());
  EXPECT_FALSE(ShowItem::isPlayPending());
  EXPECT_EQ(ShowItem::queuedCount(), 2u);
  run(1.0);
  EXPECT_EQ(ShowItem::queuedCount(), 2u);  // nothing plays them until asked
  ShowItem::PlayAct();
  EXPECT_EQ(ShowItem::queuedCount(), 1u);
  EXPECT_EQ(ShowItem::tipsSlot(), 1);
}

}  // namespace
