// The HUD's mail buttons: which mails get the three slots, where the buttons
// stand on the pad and the phone, a new button sliding in from the right, a
// layout dropping the buttons of mails that lost their slot, nothing on a
// chapter map, and what a tap opens.

#include "social/MailList.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/gameNotifications.h"
#include "social/MailViewer.h"
#include "social/RewardPanel.h"
#include "social/installSocialUiHooks.h"
#include "tests/social/MailFixture.h"
#include "ui/GameHooks.h"

namespace {

using mailtest::Dict;
using mailtest::List;
using mailtest::Value;

// Drives a real mail list on a running scene from two sides: the player record sets the mails it
// starts with, and pushes or removals through the store change them afterwards. showList() builds
// that chain and waits for the row to settle. The tests then read the row back through tags() and
// xs(), which follow the order of the list's buttons. The store and the list are shared state, so
// a test that shows a second list first takes the old one off the stage and stops the store.
class MailListTest : public mailtest::MailFixture {
 protected:
  void SetUp() override {
    MailFixture::SetUp();
    if (HasFatalFailure()) return;
    writeMailImages();
    // The hook reads arenaOpen_ at each call, so a test can open and close the arena between two
    // taps.
    hooks_->isArenaOpen = [this] { return arenaOpen_; };
  }
  void TearDown() override {
    // Lets go of the list before the base teardown stops the store it registers with.
    list_ = nullptr;
    MailFixture::TearDown();
  }

  // The list on the running scene of the device, over a store holding these
  // mails.
  MailList* showList(Idiom idiom, const List& mails) {
    // The order matters: start() comes before scene_ is used, and the record is entered before the
    // store starts, so the list finds its mails when it is asked to show them.
    start(idiom);
    enter({}, Value(mails));
    store().start();
    list_ = MailList::node();
    scene_->addChild(list_);
    list_->showMailList();
    advance(0.5);
    // The raw pointer stays good only while list_ holds the node; the next showList() replaces it.
    return list_.get();
  }

  // The buttons' mail ids and x positions, in the list's order.
  std::vector<int> tags() const {
    // A button's tag carries its mail's id.
    std::vector<int> out;
    for (const auto& button : list_->buttons()) out.push_back(button->tag());
    return out;
  }
  std::vector<float> xs() const {
    std::vector<float> out;
    for (const auto& button : list_->buttons()) out.push_back(button->position().x);
    return out;
  }

  Ref<MailList> list_;
  bool arenaOpen_ = false;
};

TEST_F(MailListTest, ThreeSlotsGoToTheFightRewardTheOtherRewardAndTheFirstMessages) {
  struct Case {
    const char* name;
    List mails;
    std::vector<int> tags;
  };
  // In the first case mail 5 leads although mail 3 comes earlier in the record, so the slot
  // decides the order. The two rewards take two slots and leave one for message 1; messages 2, 4
  // and 6 get none. In the fourth case kinds 4 and 6 compete for one slot, which goes to the
  // earlier mail, and the third slot stays empty.
  const Case cases[] = {
      {"fight, other, four messages",
       List{message(1), message(2), reward(3, 5), message(4), reward(5, 2), message(6)},
       {5, 3, 1}},
      {"five messages", List{message(1), message(2), message(3), message(4), message(5)}, {1, 2, 3}},
      // Kind 9 is neither kind of reward: only the reward window lists it.
      {"a reward of neither kind", List{reward(1, 9), message(2)}, {2}},
      {"two rewards of one kind", List{reward(1, 4), reward(2, 6), message(3)}, {1, 3}},
      {"nothing", List{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showList(Idiom::Pad, c.mails);
    EXPECT_EQ(tags(), c.tags);
    list_->removeFromParentAndCleanup(true);
    // The next case needs a store started afresh from its own record.
    GameMail::stopAll();
  }
}

TEST_F(MailListTest, APushOfTwoMessagesAndATypeThreeMailShowsTwoButtons) {
  MailList* list = showList(Idiom::Pad, List{});
  GameConnection::post(kConnPost_MailPush,
                       Value(Dict{{"mail", List{message(1), Value(Dict{{"id", 2}, {"t", 3}}), message(3)}}}));
  advance(0.5);
  EXPECT_EQ(tags(), (std::vector<int>{1, 3}));
  EXPECT_EQ(list->content()->children()->count(), 2u);
  // Two buttons 60 apart round the middle of the 180 wide content: 90 - 30 and 90 + 30.
  EXPECT_EQ(xs(), (std::vector<float>{60, 120}));
}

TEST_F(MailListTest, ButtonsStandInARowCentredInTheirContent) {
  // Pad: content 180 x 60 at (-90, 0), spacing 60, row at 30.
  MailList* list = showList(Idiom::Pad, List{message(1), message(2), message(3)});
  ASSERT_NE(list->content(), nullptr);
  EXPECT_FLOAT_EQ(list->contentSize().width, 720);
  EXPECT_FLOAT_EQ(list->content()->contentSize().width, 180);
  EXPECT_FLOAT_EQ(list->content()->position().x, -90);
  EXPECT_FLOAT_EQ(list->content()->position().y, 0);
  // The middle button stands at 180 / 2 = 90, the others one spacing of 60 to either side.
  EXPECT_EQ(xs(), (std::vector<float>{30, 90, 150}));
  for (const auto& button : list->buttons()) {
    EXPECT_FLOAT_EQ(button->position().y, 30);
    EXPECT_FLOAT_EQ(button->scale(), 1);
  }
  list->removeFromParentAndCleanup(true);
  GameMail::stopAll();

  // Phone: content 90 x 30 at (-45, -15), spacing 39, row at 19, buttons
  // scaled 1.3.
  list = showList(Idiom::Phone, List{message(1), message(2)});
  EXPECT_FLOAT_EQ(list->content()->position().x, -45);
  EXPECT_FLOAT_EQ(list->content()->position().y, -15);
  // Half of 90 is 45, and half a spacing to either side gives 25.5 and 64.5; the expected places
  // are the whole numbers below.
  EXPECT_EQ(xs(), (std::vector<float>{25, 64}));
  for (const auto& button : list->buttons()) {
    EXPECT_FLOAT_EQ(button->position().y, 19);
    EXPECT_FLOAT_EQ(button->scale(), 1.3f);
  }
  GameConnection::post(kConnPost_MailPush, Value(Dict{{"mail", List{message(3)}}}));
  advance(0.5);
  // With three buttons the middle one is at 45 and the others 39 away, so the two old buttons move
  // over to make room.
  EXPECT_EQ(xs(), (std::vector<float>{6, 45, 84}));
}

TEST_F(MailListTest, OnAPhoneTheRowRisesOverTheUnfoldedBarAndComesBackDown) {
  struct Case {
    Idiom idiom;
    float low, high;
  };
  // A phone's row stands low, where the unfolded function bar lies: it rises
  // 54 points over it. A pad's row stands over the bar already.
  const Case cases[] = {{Idiom::Phone, -15, 39}, {Idiom::Pad, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idiom == Idiom::Pad ? "pad" : "phone");
    MailList* list = showList(c.idiom, List{message(1), message(2)});
    ASSERT_NE(list->content(), nullptr);
    MailColumn* column = list;
    column->moveTop();
    advance(MailList::kMoveSeconds + 0.05);
    EXPECT_FLOAT_EQ(list->content()->position().y, c.high);
    column->moveTop();
    advance(MailList::kMoveSeconds + 0.05);
    // A second rise added to the first would put the phone's row at 39 + 54 = 93.
    EXPECT_FLOAT_EQ(list->content()->position().y, c.high) << "raised once however often asked";
    // A layout while raised keeps the row up.
    GameConnection::post(kConnPost_MailPush, Value(Dict{{"mail", List{message(3)}}}));
    advance(0.5);
    EXPECT_FLOAT_EQ(list->content()->position().y, c.high);
    column->moveDown();
    advance(MailList::kMoveSeconds + 0.05);
    EXPECT_FLOAT_EQ(list->content()->position().y, c.low);
    list->removeFromParentAndCleanup(true);
    GameMail::stopAll();
  }
}

TEST_F(MailListTest, DeletingTheFirstOfFiveMessagesSlidesTheFourthInFromTheRight) {
  MailList* list = showList(Idiom::Pad, List{message(1), message(2), message(3), message(4), message(5)});
  ASSERT_EQ(tags(), (std::vector<int>{1, 2, 3}));
  ASSERT_TRUE(MailList::hasLaidOut());
  store().removeMailById(1);
  // No time passes between the removal and this check: the store's change lays the row out at
  // once, which lets the next lines catch the new button at its starting place.
  ASSERT_EQ(tags(), (std::vector<int>{2, 3, 4}));
  VxSimpleButton* fourth = list->buttons()[2].get();
  EXPECT_FLOAT_EQ(fourth->position().x, 180 + 60) << "a new button starts right of the row";
  // Part of the way through the slide the button must be strictly between its start at 240 and its
  // place at 150.
  advance(0.125);
  EXPECT_GT(fourth->position().x, 150);
  EXPECT_LT(fourth->position().x, 240);
  advance(0.25);
  EXPECT_EQ(xs(), (std::vector<float>{30, 90, 150}));
  EXPECT_EQ(list->content()->children()->count(), 3u) << "the deleted mail's button left the screen";
}

TEST_F(MailListTest, ARewardOverThreeMessagesKeepsThreeButtons) {
  MailList* list = showList(Idiom::Pad, List{message(1), message(2), message(3)});
  GameConnection::post(kConnPost_MailPush, Value(Dict{{"mail", List{reward(7, 1)}}}));
  advance(0.5);
  // Buttons that keep their slot stay in front and the new one joins at the end, unlike a first
  // layout, where the rewards lead.
  EXPECT_EQ(tags(), (std::vector<int>{1, 2, 7})) << "the third message lost its slot to the reward";
  EXPECT_EQ(list->content()->children()->count(), 3u);
  EXPECT_EQ(xs(), (std::vector<float>{30, 90, 150}));
  GameConnection::post(kConnPost_MailPush, Value(Dict{{"mail", List{reward(8, 3)}}}));
  advance(0.5);
  // Kinds 1 and 3 fill different reward slots, so both rewards stay and only one message does.
  EXPECT_EQ(tags(), (std::vector<int>{1, 7, 8}));
  EXPECT_EQ(list->content()->children()->count(), 3u);
}

TEST_F(MailListTest, OnAChapterMapTheRowIsLeftAsItWas) {
  showList(Idiom::Pad, List{message(1)});
  GameConfigure::StaticRows rows;
  // Only chapter 2 has a row, and the player is moved there below.
  rows.chapter = [](std::int64_t id) { return id == 2 ? Value(Dict{{"id", 2}, {"start", 1}}) : Value(); };
  GameConfigure::shared().setStaticRows(rows);
  GameConfigure::shared().updatePlayerInfo(gamelinktest::json(R"({"id":7,"chapter":2})"));
  ASSERT_TRUE(GameConfigure::shared().isPlayerOnChapter());
  GameConnection::post(kConnPost_MailPush, Value(Dict{{"mail", List{reward(2, 1)}}}));
  advance(0.5);
  // Off a chapter map the pushed reward would have got a button too.
  EXPECT_EQ(tags(), (std::vector<int>{1}));
  EXPECT_EQ(xs(), (std::vector<float>{90}));
}

TEST_F(MailListTest, ATapOpensTheReaderOrTheRewardWindowWhenNothingElseIsOpen) {
  gameui::Window::setPanelMakers(socialWindowMakers());
  MailList* list = showList(Idiom::Pad, List{message(1), reward(2, 3)});
  ASSERT_EQ(tags(), (std::vector<int>{2, 1}));
  gameui::Window* host = gameui::Window::shared();
  scene_->addChild(Ref<VxNode>(host));

  // The arena open: nothing.
  arenaOpen_ = true;
  // Button 1 is the message and button 0 the reward, as the tags above show.
  list->doSelect(list->buttons()[1].get());
  advance(0.5);
  EXPECT_FALSE(host->isHasWindow());
  arenaOpen_ = false;

  list->doSelect(list->buttons()[1].get());
  advance(0.5);
  EXPECT_NE(host->getChildByTag(MailViewer::kWindowType), nullptr);
  EXPECT_EQ(MailViewer::mailId(), 1);
  // With a window open a tap does nothing.
  list->doSelect(list->buttons()[0].get());
  advance(0.5);
  // The reader is still open, so the reward's tap is refused; the same tap succeeds once the
  // windows are gone.
  EXPECT_EQ(host->getChildByTag(RewardPanel::kWindowType), nullptr);
  host->removeAllWindows();
  advance(0.5);

  list->doSelect(list->buttons()[0].get());
  advance(0.5);
  EXPECT_NE(host->getChildByTag(RewardPanel::kWindowType), nullptr);
  EXPECT_NE(RewardPanel::shared(), nullptr);
}

TEST_F(MailListTest, TheListRegistersWithTheStoreAndTheHudWhileOnTheStage) {
  MailList* list = showList(Idiom::Pad, List{message(1)});
  EXPECT_EQ(store().targetList(), list);
  EXPECT_EQ(MailColumn::shared(), list);
  EXPECT_EQ(MailList::shared(), list);
  list->removeFromParentAndCleanup(true);
  EXPECT_EQ(store().targetList(), nullptr);
  EXPECT_EQ(MailColumn::shared(), nullptr);
  EXPECT_EQ(MailList::shared(), nullptr);
  // The store's changes no longer reach the list that left.
  store().removeMailById(1);
  // list_ still keeps the node alive here, so its buttons can be read after it left the stage.
  EXPECT_EQ(tags(), std::vector<int>{});
  // A list that goes without leaving the stage is not reached either.
  list_ = MailList::node();
  scene_->addChild(list_);
  ASSERT_EQ(store().targetList(), list_.get());
  // Without cleanup the node is only detached; dropping list_ next releases it, and the
  // registration must be gone by then.
  list_->removeFromParentAndCleanup(false);
  list_ = nullptr;
  EXPECT_EQ(store().targetList(), nullptr);
  // The push itself is the check: a store still holding the old pointer would call into a
  // destroyed list.
  GameConnection::post(kConnPost_MailPush, Value(Dict{{"mail", List{message(3)}}}));
}

}  // namespace
