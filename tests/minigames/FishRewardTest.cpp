// The fish exchange window against fake replies: the fish in pages of twelve,
// higher qualities first; one fish at a time in the box slot; one box opened
// at a time, its glow held 1.5 s for each entry received; every reply ends
// the wait; a refusal leaves the fish in the slot; touches outside the page
// and during the opening choose nothing.

#include "minigames/FishReward.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/support/VxArray.h"
#include "minigames/FishItem.h"
#include "tests/minigames/FishRewardFixture.h"

namespace {

using fishrewardtest::FishRewardWindowFixture;

// Each case sets up the player record first and then opens the window, and taps go through the
// screen at a cell's centre, so touch handling is tested together with the choice it leads to.
class FishRewardTest : public FishRewardWindowFixture {
 protected:
  // The cells in child order: their tags (stack ids, 0 for empty ones).
  static std::vector<int> cellTags(const FishReward* window) {
    std::vector<int> tags;
    // A window without an item layer or children gives an empty list, so the caller's size check
    // fails instead of a null being followed.
    const VxArray* nodes = window->itemLayer() ? window->itemLayer()->children() : nullptr;
    for (std::uint32_t i = 0; nodes && i < nodes->count(); ++i) {
      if (auto* cell = dynamic_cast<FishItem*>(nodes->objectAtIndex(i))) tags.push_back(cell->tag());
    }
    return tags;
  }
  // Both shine nodes have to be visible; one lit alone counts as not glowing.
  static bool glowing(const FishReward* window) {
    return window->shineOver() && window->shineOver()->visible() && window->shineUnder()->visible();
  }
  // Taps the cell of the stack through the screen.
  void tapCell(FishReward* window, int stackId) {
    FishItem* cell = window->cellOf(stackId);
    // A fatal check in a helper returns from the helper only, so the calling test goes on to its
    // next expectation.
    ASSERT_NE(cell, nullptr);
    tap(centreOf(cell));
  }
};

TEST_F(FishRewardTest, FishSortByQualityThenItemIdAndFillWholePagesOfTwelve) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> stacks;  // id, iid, count
    // Holds only the leading cells, so a case need not spell out every empty one; a trailing 0
    // shows where the fish stop.
    std::vector<int> firstTags;              // the first cells' stack ids
    std::size_t cells;
  };
  std::vector<std::array<int, 3>> thirteen;
  for (int i = 0; i < 13; ++i) thirteen.push_back({100 + i, 900, 1});
  // In the third case item 345 has quality 3 and leads as stack 2. The rest have quality 1 and go
  // by falling item id: 900 (stack 4), 342 (stack 3), then the two stacks of 341, where 1 stays
  // before 5.
  const Case cases[] = {
      {"no fish: one page of empty cells", {}, {0}, 12},
      {"quality 2 item 40 before quality 1 item 900, ore left out",
       {{1, 900, 3}, {2, 40, 1}, {3, 9, 5}},
       {2, 1, 0},
       12},
      {"the quality first, then the higher item id; equal fish keep bag order",
       {{1, 341, 1}, {2, 345, 1}, {3, 342, 1}, {4, 900, 2}, {5, 341, 4}},
       {2, 4, 3, 1, 5},
       12},
      {"thirteen stacks: two pages, the second with one fish", thirteen, {100, 101}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    givePlayer(c.stacks);
    FishReward* window = openWindow<FishReward>();
    ASSERT_NE(window, nullptr);
    const std::vector<int> tags = cellTags(window);
    ASSERT_EQ(tags.size(), c.cells);
    // The size check above has to pass first, because the range built here reads as many tags as
    // the case lists.
    EXPECT_EQ(std::vector<int>(tags.begin(), tags.begin() + static_cast<long>(c.firstTags.size())),
              c.firstTags);
    if (c.cells == 24) {
      // Stacks 100 to 112 fill cells 0 to 12, so index 12 opens the second page and 24 - 13 = 11
      // cells stay empty.
      EXPECT_EQ(tags[12], 112) << "the second page starts with the thirteenth fish";
      EXPECT_EQ(std::count(tags.begin(), tags.end(), 0), 11);
      // The thirteenth cell is placed one page width to the right of the first.
      const FishItem* first = window->cellOf(100);
      const FishItem* thirteenth = window->cellOf(112);
      EXPECT_FLOAT_EQ(thirteenth->position().x - first->position().x, window->pageSize().width);
      EXPECT_FLOAT_EQ(thirteenth->position().y, first->position().y);
      EXPECT_FLOAT_EQ(window->itemLayer()->contentSize().width, 2 * window->pageSize().width);
    }
    EXPECT_EQ(window->boxState(), 0);
    EXPECT_FALSE(glowing(window));
    gameui::Window::shared()->removeAllWindows();
    advance(0.1);
  }
}

TEST_F(FishRewardTest, ChoosingMovesOneFishBetweenTheCellsAndTheSlot) {
  givePlayer({{1, 40, 3}, {2, 900, 2}});
  FishReward* window = openWindow<FishReward>();
  ASSERT_NE(window, nullptr);
  tapCell(window, 1);
  // The slot remembers the stack's id, 1, and not the item id, 40.
  EXPECT_EQ(window->playerItemId(), 1);
  // One of the three fish now lies in the slot, so the cell counts 2 before anything has been
  // sent.
  EXPECT_EQ(window->cellOf(1)->count(), 2);
  EXPECT_EQ(window->boxState(), 1);
  EXPECT_TRUE(glowing(window));
  ASSERT_NE(window->getChildByTag(FishReward::kSlotIconTag), nullptr);

  tapCell(window, 1);
  EXPECT_EQ(window->cellOf(1)->count(), 2) << "the same cell again changes nothing";

  // Choosing another stack is a swap: stack 1 goes from 2 back to 3 while stack 2 drops from 2 to
  // 1.
  tapCell(window, 2);
  EXPECT_EQ(window->playerItemId(), 2);
  EXPECT_EQ(window->cellOf(1)->count(), 3) << "the fish goes back";
  EXPECT_EQ(window->cellOf(2)->count(), 1);

  // An empty cell chooses nothing.
  FishItem* empty = window->cellOf(0);
  // Empty cells carry tag 0, so looking up stack 0 finds one of them.
  ASSERT_NE(empty, nullptr);
  tap(centreOf(empty));
  EXPECT_EQ(window->playerItemId(), 2);
  EXPECT_EQ(window->cellOf(2)->count(), 1);
}

TEST_F(FishRewardTest, OneBoxAtATimeAndTheOpenedBoxGlowsOneAndAHalfSecondsAnEntry) {
  struct Case {
    const char* name;
    // The data object alone; the test wraps it in a successful useItem reply.
    const char* d;
    double held;
  };
  // Two coin entries and one item make 3 x 1.5 = 4.5 s. An empty item list adds no entry, yet the
  // glow still lasts the 1.5 s minimum.
  const Case cases[] = {
      {"three entries: 4.5 s", R"({"coin1":1500,"coin2":55,"item":[{"id":2,"iid":900,"count":1}]})", 4.5},
      {"one entry: 1.5 s", R"({"coin1":1500})", 1.5},
      {"no entry: 1.5 s", R"({"item":[]})", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    givePlayer({{1, 40, 2}});
    FishReward* window = openWindow<FishReward>();
    ASSERT_NE(window, nullptr);
    tapCell(window, 1);
    window->openBox();
    window->openBox();
    const std::vector<platform::Value> asked = sentOf("useItem");
    ASSERT_EQ(asked.size(), 1u) << "a second press while the box opens sends nothing";
    // The request names the stack to open from, not the kind of fish.
    EXPECT_EQ(platform::intValue(platform::get(asked[0], "id")), 1);
    EXPECT_TRUE(window->lockUse());

    answer("useItem", std::string(R"({"s":1,"f":"useItem","d":)") + c.d + "}");
    EXPECT_EQ(window->boxState(), 2);
    EXPECT_TRUE(glowing(window));
    EXPECT_EQ(window->playerItemId(), 0) << "the spent fish leaves the slot";
    EXPECT_EQ(window->getChildByTag(FishReward::kSlotIconTag), nullptr);
    // Looks 0.1 s before and 0.1 s after the expected end, so a hold that is too short or too long
    // fails.
    advance(c.held - 0.1);
    EXPECT_EQ(window->boxState(), 2);
    EXPECT_TRUE(window->lockUse());
    advance(0.2);
    EXPECT_EQ(window->boxState(), 0);
    EXPECT_FALSE(window->lockUse());
    EXPECT_FALSE(glowing(window));
    gameui::Window::shared()->removeAllWindows();
    advance(0.1);
    // The requests are counted over everything the socket has written, so one left here would make
    // the next case see two.
    socket_.writes.clear();
  }
}

TEST_F(FishRewardTest, TheLastFishOfAStackEmptiesItsCellAndTheRecordFollows) {
  givePlayer({{1, 40, 1}, {2, 900, 2}});
  FishReward* window = openWindow<FishReward>();
  tapCell(window, 1);
  window->openBox();
  answer("useItem", R"({"s":1,"f":"useItem","d":{"coin1":1300,"item":[],"delIids":[1]}})");
  EXPECT_EQ(window->cellOf(1), nullptr) << "the emptied cell has no stack";
  // The reply carries the new total: 1300 replaces the starting 1000 and is not added to it.
  EXPECT_EQ(playerInt("coin1"), 1300);
  // One coin entry holds the box for 1.5 s; the wait has to outlast that before another fish can
  // be chosen.
  advance(1.6);
  // Choosing another stack afterwards gives nothing back to the spent one.
  tapCell(window, 2);
  EXPECT_EQ(window->cellOf(2)->count(), 1);
  EXPECT_EQ(window->playerItemId(), 2);
}

TEST_F(FishRewardTest, EveryReplyEndsTheWaitAndARefusalKeepsTheFishReady) {
  struct Case {
    const char* name;
    const char* reply;
    std::vector<std::string> toasts;
  };
  // The refusal's code 217 becomes "error 217" through the fixture's error text hook.
  const Case cases[] = {
      {"refused", R"({"s":0,"f":"useItem","m":"217"})", {"error 217"}},
      {"a success without data", R"({"s":1,"f":"useItem"})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    givePlayer({{1, 40, 2}, {2, 900, 2}});
    FishReward* window = openWindow<FishReward>();
    tapCell(window, 1);
    window->openBox();
    // Touches during the opening choose nothing.
    tapCell(window, 2);
    EXPECT_EQ(window->playerItemId(), 1);
    answer("useItem", c.reply);
    EXPECT_EQ(toastTexts(), c.toasts);
    EXPECT_FALSE(window->lockUse());
    EXPECT_EQ(window->boxState(), 1);
    EXPECT_EQ(window->playerItemId(), 1);
    // Still 1 of 2: the fish in the slot was neither spent nor handed back to its cell.
    EXPECT_EQ(window->cellOf(1)->count(), 1);
    EXPECT_EQ(playerInt("coin1"), 1000);
    window->openBox();
    // Counts the refused or empty first try and the new one.
    EXPECT_EQ(sentOf("useItem").size(), 2u) << "the box can be tried again";
    tapCell(window, 2);
    gameui::Window::shared()->removeAllWindows();
    advance(0.5);
    // A toast left over from the refusal would break the next case, which expects none.
    clearToasts();
    socket_.writes.clear();
  }
}

TEST_F(FishRewardTest, TouchesOutsideTheVisiblePageChooseNothing) {
  std::vector<std::array<int, 3>> stacks;
  for (int i = 0; i < 13; ++i) stacks.push_back({100 + i, 900, 1});
  givePlayer(stacks);
  FishReward* window = openWindow<FishReward>();
  // The thirteenth cell lies on the second page, right of the view.
  tapCell(window, 112);
  EXPECT_EQ(window->playerItemId(), 0);
  // Left of the list: the box slot area.
  tap(window->convertToWorldSpace(CGPoint{100, 300}));
  EXPECT_EQ(window->playerItemId(), 0);
  // A tap on a visible cell does choose, which shows that the zeros above come from where the
  // touches fell.
  tapCell(window, 100);
  EXPECT_EQ(window->playerItemId(), 100);
}

TEST_F(FishRewardTest, ClosingLetsGoOfTheOpeningAndItsReplyStillReachesTheRecord) {
  // Started before the request goes out, so it is already running when the reply comes in with the
  // window gone.
  GameConnectionHelper::shared().start();
  givePlayer({{1, 40, 2}});
  FishReward* window = openWindow<FishReward>();
  tapCell(window, 1);
  window->openBox();
  gameui::Window::shared()->removeAllWindows();
  advance(0.5);
  // The request may stay alive after closing, but it must no longer point at a target.
  EXPECT_FALSE(waitsWithTarget());
  answer("useItem", R"({"s":1,"f":"useItem","d":{"coin1":1800,"item":[{"id":1,"iid":40,"count":1}]}})");
  EXPECT_EQ(playerInt("coin1"), 1800);
}

}  // namespace
