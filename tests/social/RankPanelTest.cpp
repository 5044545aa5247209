// The rankings window against fake replies: each window type opens on its
// kind and asks for page 1; pages append under a "more" row that asks for
// the next page and keeps the list where it was scrolled, never past page
// 10; one page request at a time (tabs and the "more" row do nothing while
// one waits, and the selected tab never asks); an empty first page still
// gives a list of ten rows' height; the own-rank line and the column
// headers by kind, on the pad and on the phone; failures change nothing but
// the wait; leaving the window frees its request.

#include "social/RankPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/GameConnectionHelper.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "social/installSocialUiHooks.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/EveryDevice.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/MessageBox.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

class RankPanelTest : public vxtest::OverlayFixture {
 protected:
  RankPanelTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    GameConnection::share().dropReceiveData();
    GameConnection::share().setLinkSocket(&socket_);
  }

  void TearDown() override {
    if (window_) window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    gameui::ShowItem::stopAll();
    GameConnectionHelper::stopAll();
    GameConnection::share().setLinkSocket(nullptr);
    GameConnection::share().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  // The window of a window type (21 or 28) as the social folder makes it,
  // put on the scene as the window host puts it.
  RankPanel* open(int windowType, Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    for (const auto& [type, maker] : socialWindowMakers()) {
      if (type != windowType) continue;
      Ref<VxNode> made = maker();
      window_ = Ref<RankPanel>(dynamic_cast<RankPanel*>(made.get()));
    }
    if (!window_) {
      ADD_FAILURE() << "no rankings window for type " << windowType;
      return nullptr;
    }
    scene_->addChild(window_, 10, RankPanel::kWindowType);
    advance(0.1);
    return window_.get();
  }

  // The "rankEnter" requests written so far, their parameters.
  std::vector<Value> asked() const {
    std::vector<Value> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      const Value request = gamelinktest::writtenRequest(bytes);
      if (platform::stringValue(platform::get(request, "f")) == "rankEnter") {
        out.push_back(platform::get(request, "d"));
      }
    }
    return out;
  }
  static Value page(int t, int p) { return Value(Dict{{"t", t}, {"p", p}}); }

  // Answers the newest request that waits for a reply.
  void answer(const Value& reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if ((*it)->target() != nullptr) {
        GameConnection::share().socket(
            &socket_,
            gamelinktest::replyFrame(static_cast<std::uint16_t>((*it)->tag()), platform::toJson(reply)), 0);
        platform::RunLoop::main().runOnce();
        return;
      }
    }
    ADD_FAILURE() << "no request waits for a reply";
  }
  // A page of `count` rows ranked from `firstRank`, each with "CBE" (or an
  // "office" when given), "next" and, when `mineRank` > 0, "mine".
  static Value pageReply(int firstRank, int count, int next, int mineRank = 0, const char* office = nullptr) {
    List rows;
    for (int n = 0; n < count; ++n) {
      const int rank = firstRank + n;
      Dict row{{"pid", 5000 + rank},
               {"rid", 1 + rank % 6},
               {"r", rank},
               {"name", "玩家" + std::to_string(rank)},
               {"level", 70 - rank / 2}};
      if (office) {
        row["office"] = office;
      } else {
        row["CBE"] = 90000 - rank;
      }
      rows.push_back(row);
    }
    Dict data{{"ret", rows}, {"next", next}};
    if (mineRank > 0) data["mine"] = Dict{{"r", mineRank}, {"value", 1234}};
    return Value(Dict{{"s", 1}, {"f", "rankEnter"}, {"d", data}});
  }

  // The centre of a node in GL points.
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  // A tap the list panel takes as one: a press and a release on the spot.
  void tapOn(VxNode* node) {
    tap(centreOf(node));
    advance(0.6);  // the button's wait between taps
  }

  // The rows' first texts (their ranks), in list order.
  static std::vector<std::string> ranks(const RankPanel* window) {
    std::vector<std::string> out;
    for (const Ref<RankItem>& row : window->rankItems()) out.push_back(row->texts().at(0));
    return out;
  }

  gamelinktest::FakeSocket socket_;
  Ref<RankPanel> window_;
};

// The podium of the picture at the lower right stands on the list's
// backdrop: the foot of the picture's ink is on the backdrop's bottom edge,
// neither below it on the window's rim nor floating over it, on every
// device.
TEST_F(RankPanelTest, ThePodiumStandsOnTheBackdropsBottomEdge) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    if (window_) window_->removeFromParentAndCleanup(true);
    RankPanel* window = open(21, device.idiom, device.tall);
    ASSERT_NE(window, nullptr);
    VxSprite* corner = window->corner();
    ASSERT_TRUE(corner && corner->texture() && window->backdrop());
    const VxTexture2D* texture = corner->texture();
    const VxTexture2D::InkBox* ink = texture->inkBox();
    ASSERT_NE(ink, nullptr);
    // Texel rows are counted from the top; the clear rows under the ink, in
    // the picture's points.
    const float pixelsHigh = texture->contentSizeInPixels().height;
    const float clear =
        (pixelsHigh - static_cast<float>(ink->y1)) * texture->contentSize().height / pixelsHigh;
    const float foot = corner->convertToWorldSpace(CGPoint{0, clear}).y;
    const float edge = window->backdrop()->convertToWorldSpace(CGPoint{0, 0}).y;
    // Within a point: the picture's soft edge.
    EXPECT_NEAR(foot, edge, 1.0f);
  }
}

// On the 480-point phone the window's frame, as wide as the screen, hides
// the view under it: its picture reaches the screen's top and bottom edges
// too (it left bare black bands above and below it). Elsewhere it keeps its
// picture's height.
TEST_F(RankPanelTest, OnTheNarrowPhoneTheFrameReachesTheScreensTopAndBottom) {
  for (const int type : {21, 28}) {
    for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
      SCOPED_TRACE(device.name);
      SCOPED_TRACE(type);
      if (window_) window_->removeFromParentAndCleanup(true);
      RankPanel* window = open(type, device.idiom, device.tall);
      ASSERT_NE(window, nullptr);
      VxSprite* frame = window->background();
      ASSERT_NE(frame, nullptr);
      const CGSize size = frame->contentSize();
      const CGPoint low = frame->convertToWorldSpace(CGPoint{0, 0});
      const CGPoint high = frame->convertToWorldSpace(CGPoint{size.width, size.height});
      const CGSize win = VxDirector::sharedDirector()->winSize();
      if (device.idiom != Idiom::Pad && !device.tall) {
        EXPECT_NEAR(low.x, 0, 0.5f);
        EXPECT_NEAR(high.x, win.width, 0.5f);
        EXPECT_NEAR(low.y, 0, 0.5f);
        EXPECT_NEAR(high.y, win.height, 0.5f);
      } else {
        EXPECT_NEAR(high.y - low.y, size.height * window->scale(), 0.5f) << "keeps its picture's height";
      }
    }
  }
}

TEST_F(RankPanelTest, EachWindowTypeOpensOnItsKindAndAsksForItsFirstPage) {
  // Window 21 asks for kind 0, which the server answers with the level
  // ranking: the level tab is the one highlighted, with its headers.
  struct Case {
    int windowType;
    int defaultType;
    int selectedTab;
    const char* rankHeader;
  };
  for (const Case& c : {Case{28, 3, 3, "rank_arena_rank"}, Case{21, 0, 1, "rank_level_rank"}}) {
    SCOPED_TRACE(c.windowType);
    socket_.writes.clear();
    RankPanel* window = open(c.windowType);
    ASSERT_NE(window, nullptr);
    // Both are counted as window 21.
    EXPECT_EQ(window->windowType(), RankPanel::kWindowType);
    EXPECT_EQ(window->defaultType(), c.defaultType);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0], page(c.defaultType, 1));
    EXPECT_TRUE(window->isSend());
    for (int kind : {1, 2, 3}) {
      ASSERT_NE(window->tab(kind), nullptr);
      EXPECT_EQ(window->tab(kind)->isSelected(), kind == c.selectedTab) << kind;
      EXPECT_EQ(window->tab(kind)->currentItemBg()->visible(), kind == c.selectedTab) << kind;
    }
    answer(pageReply(1, 3, 0, 7));
    EXPECT_FALSE(window->isSend());
    EXPECT_EQ(ranks(window), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(window->listRank()->string(), gameui::localizedText(c.rankHeader));
    EXPECT_EQ(window->rankLabel()->string(), "7");
    // The highlighted tab is the page shown: tapping it asks for nothing.
    socket_.writes.clear();
    window->selectedEvent(nullptr, window->tab(c.selectedTab));
    EXPECT_TRUE(asked().empty());
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    GameConnectionRequest::removeAll();
  }
}

TEST_F(RankPanelTest, MorePagesAppendBelowAndKeepTheListWhereItWasUpToTheTenthPage) {
  RankPanel* window = open(28);
  ASSERT_NE(window, nullptr);
  answer(pageReply(1, 10, 1, 4));
  ASSERT_NE(window->listPanel(), nullptr);
  ASSERT_NE(window->moreButton(), nullptr);
  EXPECT_TRUE(window->moreButton()->visible());
  EXPECT_EQ(window->currentPageCount(), 2);
  // The "more" row lies at the bottom of the list's content, the rows above.
  VxNode* content = window->listPanel()->getContent();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(window->moreButton()->parent(), content);
  EXPECT_EQ(window->moreButton()->position().y, 0);
  EXPECT_GT(window->rankItems().back()->position().y, window->moreButton()->contentSize().height);

  // Scrolled down by 30 points, then the next page: the list stays there.
  content->setPosition(CGPoint{0, content->position().y + 30});
  const float fromTop = content->contentSize().height + content->position().y -
                        window->listPanel()->content()->contentSize().height;
  EXPECT_FLOAT_EQ(fromTop, 30);
  window->loadWithType();
  ASSERT_EQ(asked().size(), 2u);
  EXPECT_EQ(asked()[1], page(3, 2));
  answer(pageReply(11, 10, 1));
  content = window->listPanel()->getContent();
  EXPECT_FLOAT_EQ(content->contentSize().height + content->position().y -
                      window->listPanel()->content()->contentSize().height,
                  30);
  EXPECT_EQ(window->rankItems().size(), 20u);
  EXPECT_EQ(ranks(window).at(10), "11");
  // The rows go down the list in order, each under the one before.
  for (std::size_t i = 1; i < window->rankItems().size(); ++i) {
    EXPECT_LT(window->rankItems()[i]->position().y, window->rankItems()[i - 1]->position().y);
  }

  // Pages 3 to 10: the tenth never shows the "more" row, whatever "next" says.
  for (int p = 3; p <= 10; ++p) {
    window->loadWithType();
    EXPECT_EQ(asked().back(), page(3, p));
    answer(pageReply(10 * p - 9, 10, 1));
    EXPECT_EQ(window->moreButton()->visible(), p < 10) << p;
  }
  EXPECT_EQ(window->rankItems().size(), 100u);
  EXPECT_EQ(window->currentPageCount(), 10);
  EXPECT_EQ(window->moreButton()->parent(), nullptr);
}

TEST_F(RankPanelTest, TheMoreRowAsksOnlyOnATapInsideTheList) {
  RankPanel* window = open(28);
  ASSERT_NE(window, nullptr);
  // Ten rows: the "more" row lies under them, below the list's view.
  answer(pageReply(1, 10, 1));
  VxSimpleButton* more = window->moreButton();
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(more->visible());
  VxPanel* list = window->listPanel();
  ASSERT_LT(centreOf(more).y, list->convertToWorldSpace(CGPoint{0, 0}).y);
  tapOn(more);
  EXPECT_EQ(asked().size(), 1u);

  // Scrolled into view, a tap asks for page 2.
  list->updateContentToBottom();
  tapOn(more);
  ASSERT_EQ(asked().size(), 2u);
  EXPECT_EQ(asked()[1], page(3, 2));
  answer(pageReply(11, 2, 1));
  more = window->moreButton();
  window->listPanel()->updateContentToBottom();
  // A drag that starts on it and ends on it sends nothing.
  const CGPoint on = centreOf(more);
  send(platform::TouchPhase::Began, on);
  send(platform::TouchPhase::Moved, CGPoint{on.x, on.y + 30});
  send(platform::TouchPhase::Moved, on);
  send(platform::TouchPhase::Ended, on);
  advance(2.0);
  EXPECT_EQ(asked().size(), 2u);
}

TEST_F(RankPanelTest, WhileAPageIsAskedForTabsAndTheMoreRowDoNothing) {
  RankPanel* window = open(21);
  ASSERT_NE(window, nullptr);
  // Kind 0's page waits: a tab tap sends nothing and selects nothing.
  tapOn(window->tab(2));
  EXPECT_EQ(asked().size(), 1u);
  EXPECT_FALSE(window->tab(2)->isSelected());
  answer(pageReply(1, 10, 1));

  // Now a tab asks for its first page and is selected.
  tapOn(window->tab(2));
  ASSERT_EQ(asked().size(), 2u);
  EXPECT_EQ(asked()[1], page(2, 1));
  EXPECT_TRUE(window->tab(2)->isSelected());
  EXPECT_TRUE(window->rankItems().empty());
  EXPECT_EQ(window->listPanel(), nullptr);
  // While it waits: another tab, the same tab, the "more" row's call.
  tapOn(window->tab(1));
  tapOn(window->tab(2));
  window->loadWithType();
  EXPECT_EQ(asked().size(), 2u);
  EXPECT_TRUE(window->tab(2)->isSelected());
  EXPECT_FALSE(window->tab(1)->isSelected());
  answer(pageReply(1, 5, 1, 9));

  // The selected tab never asks again.
  tapOn(window->tab(2));
  EXPECT_EQ(asked().size(), 2u);
  // The "more" row asks for page 2 of kind 2, then waits.
  tapOn(window->moreButton());
  tapOn(window->moreButton());
  ASSERT_EQ(asked().size(), 3u);
  EXPECT_EQ(asked()[2], page(2, 2));
}

TEST_F(RankPanelTest, AnEmptyFirstPageGivesAListTenRowsHighSizedByTheRowPicture) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    RankPanel* window = open(28, device.idiom, device.tall);
    ASSERT_NE(window, nullptr);
    answer(pageReply(1, 0, 0, 0));
    Ref<VxSprite> background = VxSprite::spriteWithFile(RankItem::kBackground);
    ASSERT_NE(background, nullptr) << "the row picture is missing";
    const CGSize row = background->contentSize();
    ASSERT_GT(row.height, 0);
    const float gap = gameui::onPad() ? 3.5f : 1.75f;
    VxPanel* list = window->listPanel();
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->content()->contentSize().width, row.width);
    EXPECT_FLOAT_EQ(list->content()->contentSize().height, 10 * row.height + 9 * gap);
    EXPECT_FLOAT_EQ(list->getContent()->contentSize().height, 10 * row.height + 9 * gap);
    EXPECT_FALSE(window->isSend());

    // Fewer than ten rows: the same view, the rows from its top.
    window->selectTag(1);
    answer(pageReply(1, 3, 0, 0, "剑客"));
    list = window->listPanel();
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->content()->contentSize().height, 10 * row.height + 9 * gap);
    const float top = list->getContent()->contentSize().height;
    EXPECT_FLOAT_EQ(window->rankItems()[0]->position().y, top - row.height);
    EXPECT_FLOAT_EQ(window->rankItems()[2]->position().y, top - 3 * row.height - 2 * gap);
    EXPECT_EQ(window->rankItems()[0]->texts().at(3), "剑客");
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    GameConnectionRequest::removeAll();
  }
}

TEST_F(RankPanelTest, TheOwnRankLineAndTheHeadersFollowTheKind) {
  struct Case {
    int kind;
    const char* rankTitle;
    const char* mineTitle;  // null: hidden
    const char* listRank;
    const char* listData;
  };
  const Case cases[] = {
      {1, "rank_my_rank", "rank_my_level", "rank_level_rank", "rank_office"},
      {2, "rank_my_rank", "rank_my_fight", "rank_fight_rank", "rank_fight"},
      {3, "rank_my_arena_rank", nullptr, "rank_arena_rank", "rank_count_fight"},
  };
  for (bool pad : {true, false}) {
    RankPanel* window = open(21, pad ? Idiom::Pad : Idiom::Phone);
    ASSERT_NE(window, nullptr);
    answer(pageReply(1, 1, 0));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.kind) + (pad ? " pad" : " phone"));
      window->selectTag(c.kind);
      // Selected: rank 0 and value 0 until the page says otherwise.
      EXPECT_EQ(window->rankLabel()->string(), "0");
      answer(pageReply(1, 2, 0, 37));
      EXPECT_EQ(window->rankTitle()->string(), gameui::localizedText(c.rankTitle));
      EXPECT_EQ(window->rankLabel()->string(), "37");
      EXPECT_TRUE(window->rankTitle()->visible());
      EXPECT_EQ(window->mineTitle()->visible(), c.mineTitle != nullptr);
      EXPECT_EQ(window->mineLabel()->visible(), c.mineTitle != nullptr);
      if (c.mineTitle) {
        EXPECT_EQ(window->mineTitle()->string(), gameui::localizedText(c.mineTitle));
        EXPECT_EQ(window->mineLabel()->string(), "1234");
      }
      EXPECT_EQ(window->listRank()->string(), gameui::localizedText(c.listRank));
      EXPECT_EQ(window->listData()->string(), gameui::localizedText(c.listData));
      // The own rank stands right of its title, clear of the value's title.
      const CGRect title = window->rankTitle()->boundingBox();
      const CGRect rank = window->rankLabel()->boundingBox();
      EXPECT_GE(rank.origin.x, title.origin.x + title.size.width);
      if (c.mineTitle) {
        EXPECT_LT(rank.origin.x + rank.size.width, window->mineTitle()->boundingBox().origin.x);
      }
    }
    // After the arena, the level kind puts the phone's titles back.
    window->selectTag(1);
    answer(pageReply(1, 2, 0, 37));
    EXPECT_EQ(window->rankTitle()->position().x, pad ? 211.0f : 105.5f);
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    GameConnectionRequest::removeAll();
  }
}

TEST_F(RankPanelTest, AFailedOrOddReplyOnlyEndsTheWait) {
  RankPanel* window = open(28);
  ASSERT_NE(window, nullptr);
  answer(pageReply(1, 10, 1, 4));
  ASSERT_EQ(window->rankItems().size(), 10u);
  VxPanel* list = window->listPanel();
  const std::vector<Value> failures = {
      Value(Dict{{"s", 0}, {"f", "rankEnter"}, {"m", 2}}),
      Value(Dict{{"s", 1}, {"f", "rankEnter"}}),
      Value(Dict{{"s", 1}, {"f", "rankEnter"}, {"d", List{1, 2}}}),
  };
  for (const Value& failure : failures) {
    SCOPED_TRACE(platform::toJson(failure));
    window->loadWithType();
    EXPECT_TRUE(window->isSend());
    answer(failure);
    EXPECT_FALSE(window->isSend());
    EXPECT_EQ(window->rankItems().size(), 10u);
    EXPECT_EQ(window->listPanel(), list);
    EXPECT_EQ(window->currentPageCount(), 2);
    EXPECT_EQ(window->rankLabel()->string(), "4");
  }
  // Rows that are no rows are passed over; a page without "mine" leaves the
  // line as it was; without "office" a row shows its "CBE".
  window->loadWithType();
  answer(
      Value(Dict{{"s", 1},
                 {"f", "rankEnter"},
                 {"d", Dict{{"ret", List{"x", 3, Dict{{"pid", 9}, {"r", 11}, {"name", "甲"}, {"CBE", 4321}}}},
                            {"next", 0}}}}));
  EXPECT_EQ(window->rankItems().size(), 11u);
  EXPECT_EQ(window->rankItems().back()->texts(), (std::vector<std::string>{"11", "甲", "0", "4321"}));
  EXPECT_EQ(window->rankItems().back()->tag(), 9);
  EXPECT_EQ(window->rankLabel()->string(), "4");
  EXPECT_FALSE(window->moreButton()->visible());
}

TEST_F(RankPanelTest, LeavingTheWindowFreesItsRequestAndALateReplyIsNotApplied) {
  RankPanel* window = open(28);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 1u);
  window_->removeFromParentAndCleanup(true);
  advance(0.1);
  EXPECT_EQ(GameConnectionRequest::liveRequests().at(0)->target(), nullptr);
  EXPECT_FALSE(window->isSend());
  EXPECT_TRUE(window->rankItems().empty());
  // The window itself goes before the reply comes.
  const auto tag = static_cast<std::uint16_t>(GameConnectionRequest::liveRequests().at(0)->tag());
  window_ = nullptr;
  GameConnection::share().socket(&socket_,
                                 gamelinktest::replyFrame(tag, platform::toJson(pageReply(1, 10, 1))), 0);
  platform::RunLoop::main().runOnce();
  advance(0.1);
}

}  // namespace
