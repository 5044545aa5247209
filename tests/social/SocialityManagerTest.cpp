// The relationship list view against the friends client's notifications:
// the layout of a first page and of the next, the "more" line, pulls that
// load a page and pulls that only snap back, rows inserted and removed,
// status colours and counts, the sex icons, taps that open the window's menu
// and drags that hide it, and a view that goes while the client lives on.

#include "social/SocialityManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/PngCodec.h"
#include "social/ChatPanel.h"
#include "social/installSocialUiHooks.h"
#include "tests/social/FriendsFixture.h"
#include "tests/support/Contrast.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "ui/localizedFormat.h"

namespace friendstest {
namespace {

// The window that shows the action menu, recording what the view asks.
class RecordingMenuHost : public VxNode, public SocialityMenuHost {
 public:
  static Ref<RecordingMenuHost> node() { return makeNode<RecordingMenuHost>(); }
  void hideAction() override { ++hides; }
  bool checkTouchAction(CGPoint point) override {
    checked.push_back(point);
    return menuUnderTap;
  }
  void setAction(CGPoint point, std::int32_t playerId, const std::string& name) override {
    shown.push_back({point, playerId, name});
  }
  bool coversList() const override { return menuShown; }

  struct Shown {
    CGPoint point;
    std::int32_t pid;
    std::string name;
  };
  int hides = 0;
  bool menuUnderTap = false;
  bool menuShown = false;
  std::vector<CGPoint> checked;
  std::vector<Shown> shown;
};

class SocialityManagerTest : public FriendsFixture {
 protected:
  SocialityCanvas* friendsList() const { return view_->friendCanvas(); }
  // The rows' pids from the top of the list down.
  static std::vector<std::int32_t> pidsTopDown(const SocialityCanvas* list) {
    std::vector<SocialityItem*> rows = list->rows();
    std::sort(rows.begin(), rows.end(),
              [](SocialityItem* a, SocialityItem* b) { return a->position().y > b->position().y; });
    std::vector<std::int32_t> out;
    for (SocialityItem* row : rows) out.push_back(row->pid());
    return out;
  }
  static std::vector<std::int32_t> ids(std::int32_t first, std::int32_t count) {
    std::vector<std::int32_t> out;
    for (std::int32_t id = first; id < first + count; ++id) out.push_back(id);
    return out;
  }
  // A row's lower edge in the view's space.
  float rowBottomInView(const SocialityCanvas* list, std::int32_t pid) const {
    return list->position().y + list->rowOf(pid)->position().y;
  }
};

TEST_F(SocialityManagerTest, AFullFirstPageLeavesARowForTheMoreLineAndAShortOneNone) {
  struct PageCase {
    Idiom idiom;
    std::int32_t members;
    float height;  // of the list
    float y;       // where the list rests
    bool more;
  };
  for (const PageCase& c :
       {PageCase{Idiom::Pad, 15, 368, -23, true}, PageCase{Idiom::Pad, 14, 345, 0, false},
        PageCase{Idiom::Phone, 15, 328, -164, true}, PageCase{Idiom::Phone, 7, 164, 0, false}}) {
    SCOPED_TRACE(testing::Message() << (c.idiom == Idiom::Pad ? "pad " : "phone ") << c.members);
    openView(c.idiom);
    loadPage(SocialHelper::kFriends, members(1, c.members));
    SocialityCanvas* list = friendsList();
    EXPECT_FLOAT_EQ(list->contentSize().height, c.height);
    EXPECT_FLOAT_EQ(list->position().y, c.y);
    EXPECT_EQ(list->moreLabel()->visible(), c.more);
    EXPECT_EQ(list->totalCount(), c.members);
    EXPECT_EQ(list->onlineCount(), c.members);
    const float rowH = SocialityManager::rowHeight();
    for (std::int32_t i = 1; i <= c.members; ++i) {
      EXPECT_FLOAT_EQ(list->rowOf(i)->position().y, c.height - static_cast<float>(i) * rowH) << i;
    }
    // The first rows fill the view from its top.
    EXPECT_FLOAT_EQ(rowBottomInView(list, 1), view_->contentSize().height - rowH);
    view_->removeFromParentAndCleanup(true);
    view_ = nullptr;
  }
}

TEST_F(SocialityManagerTest, TheNextPageContinuesBelowWhileTheRowsShownStayInPlace) {
  openView(Idiom::Pad);
  loadPage(SocialHelper::kFriends, members(1, 15));
  SocialityCanvas* list = friendsList();
  std::vector<float> before;
  for (std::int32_t id = 1; id <= 15; ++id) before.push_back(rowBottomInView(list, id));
  loadPage(SocialHelper::kFriends, members(16, 15));
  EXPECT_FLOAT_EQ(list->contentSize().height, 713);
  for (std::int32_t id = 1; id <= 15; ++id) EXPECT_FLOAT_EQ(rowBottomInView(list, id), before[id - 1]) << id;
  EXPECT_EQ(pidsTopDown(list), ids(1, 30));
  EXPECT_FLOAT_EQ(list->rowOf(30)->position().y, 23);
  EXPECT_TRUE(list->moreLabel()->visible());
  EXPECT_EQ(list->totalCount(), 30);
}

TEST_F(SocialityManagerTest, APullPastAFifthOfTheViewLoadsTheNextPageOnceAndAShorterOneOnlySnaps) {
  openView(Idiom::Pad);
  loadPage(SocialHelper::kFriends, members(1, 15));
  SocialityCanvas* list = friendsList();
  // The list rests at -23: up by 91 puts it at 68, not above 69.
  pull(10, 91);
  EXPECT_EQ(pagesAsked(SocialHelper::kFriends), (std::vector<int>{1}));
  EXPECT_FLOAT_EQ(list->position().y, 0);  // snapped to show the bottom
  EXPECT_FALSE(list->isLoading());

  // From 0, up by 70: past 69.
  pull(10, 70);
  EXPECT_EQ(pagesAsked(SocialHelper::kFriends), (std::vector<int>{1, 2}));
  EXPECT_TRUE(list->isLoading());
  EXPECT_EQ(list->moreLabel()->string(), gameui::localizedText("sociality_canvas_loading"));
  pull(10, 100);
  EXPECT_EQ(pagesAsked(SocialHelper::kFriends), (std::vector<int>{1, 2}));
  // No answer: the line hides five seconds after the pull.
  advance(SocialityCanvas::kLoadingHideDelay);
  EXPECT_FALSE(list->moreLabel()->visible());
  ASSERT_TRUE(answer("socialGetInfo", pageReply(members(16, 15)), SocialHelper::kFriends));
  EXPECT_FALSE(list->isLoading());
  EXPECT_TRUE(list->moreLabel()->visible());
  EXPECT_EQ(list->moreLabel()->string(), gameui::localizedText("sociality_canvas_more"));
}

TEST_F(SocialityManagerTest, ListsWithoutAMoreLineAndTheStrangersListNeverAskWhenPulled) {
  openView(Idiom::Pad);
  loadPage(SocialHelper::kFriends, members(1, 14));
  pull(10, 200);
  loadPage(SocialHelper::kStrangers, members(100, 15));
  view_->setCanvasWithType(SocialityManager::kOnlineCanvas);
  pull(10, 200);
  EXPECT_EQ(pagesAsked(SocialHelper::kFriends), (std::vector<int>{1}));
  EXPECT_EQ(pagesAsked(SocialHelper::kStrangers), (std::vector<int>{1}));
  // Pulled down past its top, the strangers list snaps back to its top.
  pull(200, -150);
  EXPECT_FLOAT_EQ(view_->onlineCanvas()->position().y, 0);
  EXPECT_FLOAT_EQ(view_->onlineCanvas()->contentSize().height, 345);
}

TEST_F(SocialityManagerTest, EachStrangersPageReplacesTheRows) {
  openView(Idiom::Pad, SocialityManager::kOnlineCanvas);
  loadPage(SocialHelper::kStrangers, members(100, 15));
  loadPage(SocialHelper::kStrangers, members(200, 3, 0));
  SocialityCanvas* list = view_->onlineCanvas();
  EXPECT_EQ(pidsTopDown(list), ids(200, 3));
  EXPECT_EQ(list->totalCount(), 3);
  EXPECT_EQ(list->onlineCount(), 0);
  EXPECT_FLOAT_EQ(list->rowOf(200)->position().y, 345 - 23);
  EXPECT_FALSE(list->moreLabel()->visible());
}

TEST_F(SocialityManagerTest, StatusColoursTheRowAndOnlyStatusOneCountsAsOnline) {
  openView(Idiom::Phone);
  loadPage(SocialHelper::kFriends, List{member(1, 0), member(2, 1), member(3, 2)});
  SocialityCanvas* list = friendsList();
  EXPECT_EQ(list->onlineCount(), 1);
  EXPECT_EQ(list->totalCount(), 3);
  struct ColourCase {
    std::int32_t pid;
    _vxColor3B name, level;
  };
  for (const ColourCase& c :
       {ColourCase{1, {200, 188, 156}, {200, 188, 156}}, ColourCase{2, {5, 173, 234}, {236, 228, 206}},
        ColourCase{3, {5, 173, 234}, {236, 228, 206}}}) {
    SocialityItem* row = list->rowOf(c.pid);
    ASSERT_NE(row, nullptr) << c.pid;
    EXPECT_EQ(row->nameLabel()->color(), c.name) << c.pid;
    EXPECT_EQ(row->levelLabel()->color(), c.level) << c.pid;
    EXPECT_EQ(row->levelLabel()->string(), "lv" + std::to_string(10 + c.pid)) << c.pid;
  }
}

// The rows' texts read at least 3:1 against what lies under them: the pad's
// dark backdrop, its gold highlight under a selected row, and the phone's
// pale page, where the dark backdrop's colours would fade into the paper.
TEST_F(SocialityManagerTest, RowTextsReadOnTheirGroundAndOverTheHighlight) {
  // The grounds as drawn: the pad's gold highlight, the phone's page and
  // its paler highlight.
  constexpr _vxColor3B kPadHighlight{160, 143, 103};
  constexpr _vxColor3B kPage{227, 209, 173};
  constexpr _vxColor3B kPhoneHighlight{237, 211, 151};
  struct GroundCase {
    const char* what;
    bool pale;
    bool selected;
    _vxColor3B ground;
  };
  openView(Idiom::Phone);
  loadPage(SocialHelper::kFriends, List{member(1, 0), member(2, 1)});
  for (const GroundCase& c : {GroundCase{"a selected row on the dark backdrop", false, true, kPadHighlight},
                              GroundCase{"a row on the pale page", true, false, kPage},
                              GroundCase{"a selected row on the pale page", true, true, kPhoneHighlight}}) {
    view_->setPaleGround(c.pale);
    for (std::int32_t pid : {1, 2}) {
      SocialityItem* row = friendsList()->rowOf(pid);
      ASSERT_NE(row, nullptr) << c.what;
      row->setIsSelected(c.selected);
      EXPECT_GE(vxtest::contrast(row->nameLabel()->color(), c.ground), 3.0) << c.what << ", row " << pid;
      EXPECT_GE(vxtest::contrast(row->levelLabel()->color(), c.ground), 3.0) << c.what << ", row " << pid;
    }
  }
  // Deselected on the dark backdrop, a row has its status colours again.
  view_->setPaleGround(false);
  SocialityItem* row = friendsList()->rowOf(1);
  row->setIsSelected(true);
  row->setIsSelected(false);
  EXPECT_EQ(row->nameLabel()->color(), (_vxColor3B{200, 188, 156}));
}

TEST_F(SocialityManagerTest, RolesTwoFourAndSixShowTheSecondIconAndEveryOtherTheFirst) {
  openView(Idiom::Pad);
  List rows;
  for (std::int32_t rid : {0, 1, 2, 3, 4, 5, 6, 9}) rows.push_back(member(rid + 1, 1, rid));
  loadPage(SocialHelper::kFriends, rows);
  for (std::int32_t rid : {0, 1, 2, 3, 4, 5, 6, 9}) {
    const bool second = rid == 2 || rid == 4 || rid == 6;
    EXPECT_EQ(SocialityItem::sexIconFile(rid),
              second ? "images/ui/common/sex2.png" : "images/ui/common/sex1.png");
    VxNode* icon = friendsList()->rowOf(rid + 1)->getChildByTag(SocialityItem::kSexTag);
    ASSERT_NE(icon, nullptr) << rid;
    EXPECT_FLOAT_EQ(icon->contentSize().width, 2.0f * (second ? kSexTwoSide : kSexOneSide)) << rid;
  }
}

TEST_F(SocialityManagerTest, ANewFriendIsTheTopRowAndTheListShowsItsTop) {
  openView(Idiom::Pad);
  loadPage(SocialHelper::kFriends, members(1, 15));
  pull(10, 40);  // to the bottom
  SocialityCanvas* list = friendsList();
  ASSERT_FLOAT_EQ(list->position().y, 0);
  helper().socialAction(40, SocialHelper::kAddFriend);
  ASSERT_TRUE(answer("socialAddFriend", memberReply(member(40, 0))));
  EXPECT_EQ(pidsTopDown(list).front(), 40);
  EXPECT_FLOAT_EQ(list->contentSize().height, 391);
  EXPECT_FLOAT_EQ(rowBottomInView(list, 40), 345 - 23);
  EXPECT_EQ(list->totalCount(), 16);
  EXPECT_EQ(list->onlineCount(), 15);

  // In a short list the rows move down under it.
  loadPage(SocialHelper::kBlacklist, members(60, 2));
  helper().socialAction(61, SocialHelper::kAddFriend);
  ASSERT_TRUE(answer("socialAddFriend", memberReply(member(61))));
  helper().socialAction(62, SocialHelper::kAddBlack);
  ASSERT_TRUE(answer("socialAddBlack", memberReply(member(62))));
  EXPECT_EQ(pidsTopDown(view_->blacklistCanvas()), (std::vector<std::int32_t>{62, 60}));
  EXPECT_FLOAT_EQ(view_->blacklistCanvas()->rowOf(62)->position().y, 345 - 23);
  EXPECT_FLOAT_EQ(view_->blacklistCanvas()->rowOf(60)->position().y, 345 - 46);
  EXPECT_EQ(pidsTopDown(list).front(), 61);
}

// A list says it is empty once its first page has come with no one, not while
// the page is on its way or the window's menu is over it, and no longer once a
// row stands in it; it stands in the view's middle.
TEST_F(SocialityManagerTest, AnEmptyListSaysSoOnlyWhenNothingIsOnItsWay) {
  openView(Idiom::Pad);
  VxLabelTTF* empty = view_->emptyLabel();
  ASSERT_NE(empty, nullptr);
  const auto drawn = [&] {
    scene_->visit();
    return empty->visible();
  };
  helper().socialRelationmembers(SocialHelper::kFriends);
  EXPECT_FALSE(drawn()) << "the page is on its way";
  ASSERT_TRUE(answer("socialGetInfo", pageReply(List{}), SocialHelper::kFriends));
  EXPECT_TRUE(drawn()) << "the list came empty";
  EXPECT_EQ(empty->string(), gameui::localizedText("boss_rank_empty"));
  // The window's menu over the list hides it.
  Ref<RecordingMenuHost> window = RecordingMenuHost::node();
  scene_->addChild(window);
  view_->setMenuHost(window.get());
  window->menuShown = true;
  EXPECT_FALSE(drawn()) << "under the window's menu";
  window->menuShown = false;
  EXPECT_TRUE(drawn()) << "the menu went";
  EXPECT_FLOAT_EQ(empty->position().x, 332.0f / 2);
  EXPECT_FLOAT_EQ(empty->position().y, 345.0f / 2);

  helper().socialAction(40, SocialHelper::kAddFriend);
  ASSERT_TRUE(answer("socialAddFriend", memberReply(member(40))));
  EXPECT_FALSE(drawn()) << "a friend was added";
  helper().socialAction(40, SocialHelper::kDelFriend);
  ASSERT_TRUE(answer("socialDelFriend", R"({"s":1})"));
  EXPECT_TRUE(drawn()) << "the only friend was deleted";

  // Each list is judged on its own: the blacklist shown has rows.
  loadPage(SocialHelper::kBlacklist, members(60, 2));
  view_->setCanvasWithType(SocialityManager::kBlacklistCanvas);
  EXPECT_FALSE(drawn()) << "the blacklist has rows";
  view_->setCanvasWithType(SocialityManager::kFriendCanvas);
  EXPECT_TRUE(drawn()) << "back on the empty friends list";
}

TEST_F(SocialityManagerTest, DeletingTheOnlyOnlineFriendLowersBothCountsAndAnUnknownIdNothing) {
  openView(Idiom::Pad);
  loadPage(SocialHelper::kFriends, List{member(1, 0), member(2, 1), member(3, 0)});
  SocialityCanvas* list = friendsList();
  helper().socialAction(9, SocialHelper::kDelFriend);
  ASSERT_TRUE(answer("socialDelFriend", R"({"s":1})"));
  list->deleteMember(Value(Dict{{"id", 9}}));
  list->deleteMember(Value());
  EXPECT_EQ(list->totalCount(), 3);
  helper().socialAction(2, SocialHelper::kDelFriend);
  ASSERT_TRUE(answer("socialDelFriend", R"({"s":1})"));
  EXPECT_EQ(list->totalCount(), 2);
  EXPECT_EQ(list->onlineCount(), 0);
  EXPECT_EQ(pidsTopDown(list), (std::vector<std::int32_t>{1, 3}));
  // The row under the removed one moved up into its place.
  EXPECT_FLOAT_EQ(list->rowOf(3)->position().y, 345 - 46);
}

TEST_F(SocialityManagerTest, ABlacklistedFriendMovesFromOneListToTheOther) {
  openView(Idiom::Pad);
  loadPage(SocialHelper::kFriends, members(1, 3));
  loadPage(SocialHelper::kBlacklist, members(8, 1));
  helper().socialAction(2, SocialHelper::kAddBlack);
  ASSERT_TRUE(answer("socialAddBlack", memberReply(member(2))));
  EXPECT_EQ(pidsTopDown(friendsList()), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(pidsTopDown(view_->blacklistCanvas()), (std::vector<std::int32_t>{2, 8}));
  helper().socialAction(8, SocialHelper::kAddFriend);
  ASSERT_TRUE(answer("socialAddFriend", memberReply(member(8))));
  EXPECT_EQ(pidsTopDown(friendsList()), (std::vector<std::int32_t>{8, 1, 3}));
  EXPECT_EQ(pidsTopDown(view_->blacklistCanvas()), (std::vector<std::int32_t>{2}));
}

TEST_F(SocialityManagerTest, ATapOnARowOpensTheWindowsMenuAndTouchesElsewhereHideIt) {
  openView(Idiom::Pad);
  Ref<RecordingMenuHost> window = RecordingMenuHost::node();
  window->setPosition(CGPoint{20, 10});
  scene_->addChild(window);
  view_->setMenuHost(window.get());
  loadPage(SocialHelper::kFriends, members(1, 3));
  SocialityCanvas* list = friendsList();
  const CGPoint onRowTwo = list->convertToWorldSpace(CGPoint{100, list->rowOf(2)->position().y + 10});
  tap(onRowTwo);
  ASSERT_EQ(window->shown.size(), 1u);
  EXPECT_EQ(window->shown[0].pid, 2);
  EXPECT_EQ(window->shown[0].name, "玩家2");
  EXPECT_FLOAT_EQ(window->shown[0].point.x, onRowTwo.x - 20);
  EXPECT_FLOAT_EQ(window->shown[0].point.y, onRowTwo.y - 10);
  EXPECT_TRUE(list->rowOf(2)->isSelected());

  // A tap on the shown menu is the menu's; the rows are deselected.
  window->menuUnderTap = true;
  tap(list->convertToWorldSpace(CGPoint{100, list->rowOf(3)->position().y + 10}));
  EXPECT_EQ(window->shown.size(), 1u);
  EXPECT_FALSE(list->rowOf(2)->isSelected());
  EXPECT_FALSE(list->rowOf(3)->isSelected());

  const int hides = window->hides;
  tap(inView(-5, 100));  // outside the view: not claimed
  pull(100, 10);
  EXPECT_GE(window->hides, hides + 3);
  EXPECT_EQ(window->shown.size(), 1u);

  // A hidden view takes no touches: they reach what lies under it.
  Ref<vxtest::TouchCounterLayer> under = addTouchCounter(5);
  view_->setVisible(false);
  tap(onRowTwo);
  EXPECT_EQ(under->touches, 1);
  EXPECT_EQ(window->shown.size(), 1u);
  view_->setVisible(true);
  tap(onRowTwo);
  EXPECT_EQ(under->touches, 1);

  // A window that has gone is asked nothing.
  window->removeFromParentAndCleanup(true);
  window = nullptr;
  tap(onRowTwo);
  EXPECT_TRUE(list->rowOf(2)->isSelected());
}

TEST_F(SocialityManagerTest, InTheChatWindowsFriendListATapOpensAPrivateChatAndNoMenu) {
  start(Idiom::Phone);
  gameui::Window::setPanelMakers(socialWindowMakers());
  view_ = SocialityManager::create(SocialityManager::friendListSize());
  view_->setIsFriendList(true);
  view_->setCanvasWithType(SocialityManager::kFriendCanvas);
  view_->setPosition(CGPoint{40, 40});
  Ref<RecordingMenuHost> window = RecordingMenuHost::node();
  scene_->addChild(window);
  view_->setMenuHost(window.get());
  scene_->addChild(view_, 10);
  advance(0.2);
  loadPage(SocialHelper::kFriends, List{member(5, 1, 2, "阿戊"), member(6)});
  SocialityCanvas* list = friendsList();
  tap(list->convertToWorldSpace(CGPoint{30, list->rowOf(5)->position().y + 8}));
  ChatPanel* chat = ChatPanel::getChatPanel();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->privateTargetName(), "阿戊");
  EXPECT_EQ(chat->privateTargetPid(), 5);
  EXPECT_TRUE(window->shown.empty());
  gameui::Window::clearPanelMakers();
}

TEST_F(SocialityManagerTest, EachViewResetsTheClientAndAViewThatWentHearsNothing) {
  openView(Idiom::Pad);
  loadPage(SocialHelper::kFriends, members(1, 15));
  EXPECT_EQ(SocialityManager::existing(), view_.get());
  EXPECT_EQ(SocialityManager::shared(), view_);

  // The chat window's friend list: its own view, which resets the client.
  Ref<SocialityManager> chatList = SocialityManager::create(SocialityManager::friendListSize());
  chatList->setIsFriendList(true);
  chatList->setCanvasWithType(SocialityManager::kFriendCanvas);
  EXPECT_TRUE(helper().friends().empty());
  EXPECT_EQ(SocialityManager::existing(), chatList.get());
  loadPage(SocialHelper::kFriends, members(1, 2));
  EXPECT_EQ(chatList->friendCanvas()->totalCount(), 2);
  EXPECT_EQ(pagesAsked(SocialHelper::kFriends), (std::vector<int>{1, 1}));

  chatList = nullptr;
  EXPECT_EQ(SocialityManager::existing(), nullptr);
  view_->removeFromParentAndCleanup(true);
  view_ = nullptr;
  loadPage(SocialHelper::kFriends, members(3, 2));
  helper().socialAction(9, SocialHelper::kAddFriend);
  ASSERT_TRUE(answer("socialAddFriend", memberReply(member(9))));

  Ref<SocialityManager> made = SocialityManager::shared();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->contentSize(), SocialityManager::friendsWindowSize());
  EXPECT_EQ(made->currentType(), -1);
  EXPECT_FALSE(made->friendCanvas()->visible());
  EXPECT_EQ(made->currentCanvas(), nullptr);
  made->setCanvasWithType(7);
  EXPECT_EQ(made->currentCanvas(), nullptr);
}

// The bundle's pictures on each device: a full first page with a selected
// row, drawn clipped to the view (the "more" line below it stays unseen).
class SocialityManagerDeviceTest : public SocialityManagerTest,
                                   public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  SocialityManagerDeviceTest() { bundleResources_ = true; }
};

TEST_P(SocialityManagerDeviceTest, AFullPageDrawsInsideTheViewOnly) {
  const vxtest::DeviceCase& device = GetParam();
  openView(device.idiom, SocialityManager::kFriendCanvas, device.tall);
  List rows;
  for (std::int32_t id = 1; id <= 15; ++id) {
    rows.push_back(member(id, id % 3 == 0 ? 0 : 1, id % 7, id == 4 ? "很长很长的名字阿甲" : ""));
  }
  loadPage(SocialHelper::kFriends, rows);
  SocialityCanvas* list = friendsList();
  tap(list->convertToWorldSpace(CGPoint{60, list->rowOf(2)->position().y + 8}));
  ASSERT_TRUE(list->rowOf(2)->isSelected());
  ASSERT_TRUE(list->moreLabel()->visible());
  // Every name, the long one too, ends before its level.
  for (SocialityItem* row : list->rows()) {
    const CGRect name = row->nameLabel()->boundingBox();
    EXPECT_LT(name.origin.x + name.size.width, row->levelLabel()->boundingBox().origin.x) << row->name();
  }

  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  const auto folder = vxtest::testOutputDir() / "social";
  std::filesystem::create_directories(folder);
  const int w = viewWidth_ * scale_;
  const int h = viewHeight_ * scale_;
  const std::filesystem::path shot = folder / (std::string("friends-list-") + device.picture + ".png");
  vxtest::expectFinishedScreen(scene_.get(), shot);
  EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
  // The selected row's texts read on its highlight: at least 3:1 against
  // the highlight between the name and the level.
  {
    SocialityItem* selected = list->rowOf(2);
    const CGRect name = selected->nameLabel()->boundingBox();
    const CGPoint gap = selected->convertToWorldSpace(
        CGPoint{name.origin.x + name.size.width + 6, name.origin.y + name.size.height / 2});
    const vxtest::Rgba under = atPoint(gap.x, gap.y);
    for (VxLabelTTF* label : {selected->nameLabel(), selected->levelLabel()}) {
      EXPECT_GE(vxtest::contrast(label->color(), under), 3.0) << label->string();
    }
  }
  // The rows drew inside the view; under it, where the "more" line lies,
  // and above it nothing did.
  const CGSize size = view_->contentSize();
  int inside = 0;
  for (float x = 2; x < size.width - 2; x += 2) {
    for (float y = 2; y < size.height - 2; y += 2) {
      const CGPoint at = inView(x, y);
      const vxtest::Rgba pixel = atPoint(at.x, at.y);
      if (pixel.r + pixel.g + pixel.b > 0) ++inside;
    }
    for (float y : {-3.0f, -8.0f, -14.0f, size.height + 3}) {
      const CGPoint at = inView(x, y);
      const vxtest::Rgba pixel = atPoint(at.x, at.y);
      EXPECT_EQ(pixel.r + pixel.g + pixel.b, 0) << x << ", " << y;
    }
  }
  EXPECT_GT(inside, 100);
}

INSTANTIATE_TEST_SUITE_P(Devices, SocialityManagerDeviceTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace friendstest
