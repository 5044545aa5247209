// The guild list against fake replies: pages of six with a "more" row while
// another may follow (a short or empty page ends the list, a failed one
// brings the row back for the same page); apply and view buttons by guild
// and "pin", a return button for a member; an application waits for its
// answer (toast and button gone, or the error); rows ignore a drag that ends
// on them; the create dialog checks the name before "allyCreate" goes as a
// dictionary, once at a time, and refuses pictographs; the dialog is modal;
// leaving the list hands its late replies to the reply applier.

#include "guild/UnionCreate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/vxVisitObserver.h"
#include "engine/nodes/VxLabelFX.h"
#include "guild/UnionCreateWin.h"
#include "guild/UnionPanel.h"
#include "tests/guild/GuildListFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using guildlisttest::Dict;
using guildlisttest::List;
using guildlisttest::Value;

// Drives the guild list and its create dialog on a test scene, with the network replaced by
// replies the tests feed in. openList sets up the device and the player, builds the list and puts
// it on the scene, so it comes before any other helper is of use. A test then taps or drags, reads
// the requests that went out, feeds an answer and checks the rows, buttons, toasts or the next
// request. Requests pile up in the fixture's socket across a whole test, so expected page lists
// include the earlier pages unless the writes were cleared.
class UnionCreateTest : public guildlisttest::GuildListFixture {
 protected:
  // A fatal failure in the base SetUp returns from that function only, so it is checked again here
  // before the hooks are touched. The replaced error text makes code 27 read "错误27", which lets
  // tests tell which code was shown.
  void SetUp() override {
    GuildListFixture::SetUp();
    if (HasFatalFailure()) return;
    hooks_->errorText = [](int code) { return "错误" + std::to_string(code); };
  }

  // The list on the scene, centred, for a player with or without a guild.
  UnionCreate* openList(const std::string& guild = {}, Idiom idiom = Idiom::Pad, bool tall = false) {
    // The player's guild has to be entered before the list is built: whether the top button
    // creates or returns, and whether rows get apply buttons, depends on it. The window size is
    // read after the device is started. On return page 1 has already been asked for.
    start(idiom, tall);
    enter(guild);
    list_ = UnionCreate::node();
    const CGSize win = gameui::windowSize();
    list_->setPosition(CGPoint{win.width / 2, win.height / 2});
    scene_->addChild(list_, 10);
    advance(0.1);
    return list_.get();
  }

  // `count` guild rows with ids from `firstId`; "pin" 1 on `applied`.
  static Value rows(int firstId, int count, int applied = 0) {
    // rows(7, 2) gives guilds 7 and 8. The tests number guilds from 1, so the default `applied` of
    // 0 marks none of them.
    List out;
    for (int n = 0; n < count; ++n) {
      const int id = firstId + n;
      out.push_back(Dict{{"rank", id},
                         {"n", "公会" + std::to_string(id)},
                         {"pn", "会长" + std::to_string(id)},
                         {"lv", 1 + id % 5},
                         {"c", 10 + id % 7},
                         {"aid", id},
                         {"pin", id == applied ? 1 : 0}});
    }
    return Value(out);
  }

  // Gives the "page" of each list request in the order sent, so a retry shows up as a repeated
  // number.
  std::vector<int> pagesAsked() const {
    std::vector<int> out;
    for (const Value& request : sent("allyAllyList")) {
      out.push_back(platform::intValue(platform::get(platform::get(request, "d"), "page")));
    }
    return out;
  }

  // Null both when no list was opened and when the list has no dialog, so tests use it to ask
  // whether the dialog is open.
  UnionCreateWin* dialog() const {
    return list_ ? dynamic_cast<UnionCreateWin*>(list_->getChildByTag(UnionCreate::kCreateDialogTag))
                 : nullptr;
  }

  // The create dialog with `typed` in its field and its create button
  // tapped.
  void typeAndCreate(const std::string& typed) {
    // A refused name leaves the dialog open, and its shade keeps taps from the list's top button,
    // so the dialog is opened only when there is none. The assertions below return from this
    // helper alone; callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    if (!dialog()) tapOn(list_->topButton());
    ASSERT_NE(dialog(), nullptr);
    ASSERT_NE(dialog()->inputField(), nullptr);
    dialog()->inputField()->setText(typed);
    tapOn(dialog()->createButton());
  }

  // Stays set after the list is taken off the scene, until the next openList replaces it, so a
  // non-null value does not mean that a list is showing.
  Ref<UnionCreate> list_;
};

// Five and six rows stand on either side of the page size: five is short and ends the list, while
// six is full and says nothing about what follows.
TEST_F(UnionCreateTest, PagesOfSixKeepTheMoreRowAndAShortOrEmptyPageEndsTheList) {
  struct Case {
    const char* name;
    int firstPage;
    bool moreAfterFirst;
  };
  for (const Case& c : {Case{"five rows", 5, false}, Case{"six rows", 6, true}}) {
    SCOPED_TRACE(c.name);
    // Without this the second case would find the first case's request too and read {1, 1}.
    socket_.writes.clear();
    openList();
    EXPECT_EQ(pagesAsked(), std::vector<int>{1});
    ASSERT_TRUE(answer("allyAllyList", success(rows(1, c.firstPage))));
    EXPECT_EQ(list_->rows().size(), static_cast<std::size_t>(c.firstPage));
    EXPECT_EQ(list_->moreButton() != nullptr, c.moreAfterFirst);
    EXPECT_EQ(list_->tmpCount(), c.firstPage);
    if (c.moreAfterFirst) {
      tapOn(list_->moreButton());
      EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2}));
      EXPECT_EQ(list_->moreButton(), nullptr) << "the row goes while its page is asked for";
      // With exactly six guilds only the empty second page tells the list that it has ended;
      // tmpPage then reads -1 and the six rows stay.
      ASSERT_TRUE(answer("allyAllyList", success(Value(List{}))));
      EXPECT_EQ(list_->moreButton(), nullptr);
      EXPECT_EQ(list_->tmpPage(), -1);
      EXPECT_EQ(list_->rows().size(), 6u);
    }
    list_->removeFromParentAndCleanup(true);
  }
}

TEST_F(UnionCreateTest, RowsOfLaterPagesFollowTheEarlierOnesAndTheContentGrowsWithThem) {
  openList();
  ASSERT_TRUE(answer("allyAllyList", success(rows(1, 6))));
  const float pitch = 60;
  VxNode* content = list_->panel()->getContent();
  // Six rows and the more row take 7 * 60 = 420 points, less than the view's 430, so the content
  // is held at the view's height.
  EXPECT_FLOAT_EQ(content->contentSize().height, 430) << "seven rows' height is under the view's";
  // Taken in world coordinates before the content grows, so that a jump of the scroll position
  // would show in the comparison below.
  const CGPoint firstRow = centreOf(list_->rows()[0].get());
  tapOn(list_->moreButton());
  ASSERT_TRUE(answer("allyAllyList", success(rows(7, 6))));
  ASSERT_EQ(list_->rows().size(), 12u);
  EXPECT_FLOAT_EQ(centreOf(list_->rows()[0].get()).y, firstRow.y) << "the rows in view stay where they were";
  // 13 * 60 = 780 points, now above the view's height, so the rows decide it.
  EXPECT_FLOAT_EQ(content->contentSize().height, pitch * 13) << "twelve rows and the more row";
  for (std::size_t n = 0; n < list_->rows().size(); ++n) {
    // Rows hang downwards from y 0: the first at -3, the second at -63, the twelfth at -663.
    // Adding rows below therefore leaves the positions of earlier ones unchanged.
    EXPECT_FLOAT_EQ(list_->rows()[n]->position().y, -pitch * static_cast<float>(n) - 3) << n;
  }
  EXPECT_FLOAT_EQ(list_->moreButton()->position().y, -pitch * 12 - 3);
  ASSERT_EQ(list_->alls().size(), 12u);
  EXPECT_EQ(platform::intValue(platform::get(list_->alls()[11], "aid")), 12);
}

TEST_F(UnionCreateTest, AFrameDrawsTheRowsInsideTheViewOnly) {
  openList();
  ASSERT_TRUE(answer("allyAllyList", success(rows(1, 6))));
  tapOn(list_->moreButton());
  ASSERT_TRUE(answer("allyAllyList", success(rows(7, 6))));
  // With twelve rows the more row lies below the view, where taps do nothing, so it has to be
  // scrolled into view before it can be tapped.
  list_->panel()->updateContentToBottom();
  tapOn(list_->moreButton());
  ASSERT_TRUE(answer("allyAllyList", success(rows(13, 6))));
  list_->panel()->updateContentToTop();
  std::vector<VxNode*> visited;
  // The observer is handed each node the frame visits. The lambda captures nothing, since it is
  // passed along with a separate pointer, and it reaches `visited` through that pointer.
  vxSetVisitObserver(
      [](VxNode* node, void* seen) { static_cast<std::vector<VxNode*>*>(seen)->push_back(node); }, &visited);
  scene_->visit();
  // The observer must be taken off before `visited` goes out of scope, or a later frame would
  // write through a dangling pointer.
  vxSetVisitObserver(nullptr, nullptr);
  const auto drawn = [&](VxNode* row) {
    return std::find(visited.begin(), visited.end(), row) != visited.end();
  };
  // The view is 430 points tall, the rows 60 apart: rows 1 to 8 show (the
  // eighth in part), the others lie below it.
  for (std::size_t n = 0; n < list_->rows().size(); ++n) {
    // Seven rows fill 420 of the 430 points and the last 10 show the top of the eighth, so indexes
    // 0 to 7 are drawn and 8 to 17 are not.
    EXPECT_EQ(drawn(list_->rows()[n].get()), n < 8) << n + 1;
    EXPECT_TRUE(list_->rows()[n]->visible()) << "a row left out of a frame stays visible";
  }
  EXPECT_FALSE(drawn(list_->moreButton()));
}

// The note needs both conditions at once: no rows, and a page that ended the list. A failed or
// pending page proves nothing about how many guilds there are.
TEST_F(UnionCreateTest, OnlyAListThatEndedWithoutRowsSaysItIsEmpty) {
  struct Case {
    const char* name;
    std::vector<Value> replies;
    bool empty;
  };
  const Case cases[] = {
      {"an empty first page", {success(Value(List{}))}, true},
      {"a short first page", {success(rows(1, 3))}, false},
      {"a failed first page", {failure()}, false},
      {"waiting for the first page", {}, false},
      {"a failed page, then an empty one", {failure(), success(Value(List{}))}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openList();
    for (std::size_t n = 0; n < c.replies.size(); ++n) {
      // Each reply answers one request. The first goes out on opening; a later one needs a tap on
      // the more row, which a failed page has brought back.
      if (n > 0) tapOn(list_->moreButton());
      ASSERT_TRUE(answer("allyAllyList", c.replies[n]));
    }
    auto* note = dynamic_cast<VxLabelFX*>(list_->emptyNote());
    ASSERT_EQ(note != nullptr, c.empty);
    if (note) {
      EXPECT_EQ(note->string(), gameui::localizedText("boss_rank_empty"));
      EXPECT_NE(note->parent(), nullptr);
    }
    list_->removeFromParentAndCleanup(true);
  }
}

TEST_F(UnionCreateTest, RowsAndTheirButtonsStandClearOfTheScrollBar) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    openList({}, device.idiom, device.tall);
    // Guild 2 is marked as applied for, so rows with and without an apply button are both
    // measured.
    ASSERT_TRUE(answer("allyAllyList", success(rows(1, 6, 2))));
    // The bar shows along the view's right edge, 16 points wide.
    const float barLeft = list_->panel()->contentSize().width - 16;
    for (std::size_t n = 0; n < list_->rows().size(); ++n) {
      VxSprite* row = list_->rows()[n].get();
      EXPECT_LE(row->position().x + row->contentSize().width, barLeft) << n;
      for (VxSimpleButton* button : {list_->applyButton(static_cast<std::int32_t>(n) + 1),
                                     list_->viewButton(static_cast<std::int32_t>(n) + 1)}) {
        // The row already applied for has no apply button, so null is expected here.
        if (!button) continue;
        const CGRect box = button->boundingBox();
        EXPECT_GE(box.origin.x, 0) << n;
        EXPECT_LE(box.origin.x + box.size.width, row->contentSize().width) << n;
      }
    }
    list_->removeFromParentAndCleanup(true);
  }
}

// The column titles stand inside their bar with room above and below, the
// bar below the frame's rim and clear of the first row, on every device.
TEST_F(UnionCreateTest, TheColumnTitlesStandInsideTheirBar) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    openList({}, device.idiom, device.tall);
    ASSERT_TRUE(answer("allyAllyList", success(rows(1, 6))));
    // The second argument matches the pixels per point used for `room` below: one on the pad, two
    // on a phone.
    vxlayout::LayoutProbe probe(gameui::windowSize(), gameui::onPad() ? 1 : 2);
    probe.capture(scene_.get());
    VxSprite* bar = nullptr;
    VxSprite* frame = nullptr;
    std::vector<VxLabelFX*> titles;
    for (std::uint32_t i = 0; i < list_->content()->children()->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(list_->content()->children()->objectAtIndex(i));
      // Labels are tested before sprites, so a title can't be mistaken for the bar.
      if (auto* title = dynamic_cast<VxLabelFX*>(child)) {
        titles.push_back(title);
      } else if (auto* sprite = dynamic_cast<VxSprite*>(child)) {
        // The frame lies behind (z below 0); the bar is the first sprite over it.
        if (sprite->zOrder() < 0) {
          frame = sprite;
        } else if (!bar) {
          // Only the first match is kept, so this relies on the bar coming before other sprites of
          // z 0 or above among the content's children.
          bar = sprite;
        }
      }
    }
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(titles.size(), 6u);
    const vxlayout::Box band = probe.drawnBox(bar);
    const vxlayout::Box border = probe.drawnBox(frame);
    const float room = gameui::onPad() ? 3.0f : 1.5f;  // a phone point is two pixels
    for (VxLabelFX* title : titles) {
      SCOPED_TRACE(title->string());
      const vxlayout::Box text = probe.drawnBox(title);
      // y grows upwards in these boxes: y0 is the lower edge and y1 the upper one. The titles need
      // `room` at both.
      EXPECT_GE(text.y0, band.y0 + room);
      EXPECT_LE(text.y1, band.y1 - room);
      // Dark letters on the pale bar cast no darker shadow: a black one a
      // point and a half off smeared them into blots.
      const _vxColor4B fill = title->fillColor();
      const _vxColor4B shadow = title->shadowColor();
      // Brightness with green weighted most and blue least. A shadow passes if it is fully
      // transparent or at least as bright as the letters.
      const auto light = [](const _vxColor4B& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; };
      EXPECT_TRUE(shadow.a == 0 || light(shadow) >= light(fill))
          << "shadow " << int(shadow.r) << "," << int(shadow.g) << "," << int(shadow.b) << " alpha "
          << int(shadow.a);
    }
    // Below the frame's rim (2 points on a phone, 4 on the pad) with room
    // to spare, not standing on it.
    EXPECT_LE(band.y1, border.y1 - 2 * room) << "the bar on the frame's edge";
    const vxlayout::Box firstRow = probe.drawnBox(list_->rows().front().get());
    EXPECT_GE(band.y0, firstRow.y1);
    list_->removeFromParentAndCleanup(true);
  }
}

// A failure must not move the page number on, or the six guilds of page 2 would be skipped without
// a trace.
TEST_F(UnionCreateTest, AFailedPageBringsTheMoreRowBackForTheSamePage) {
  openList();
  ASSERT_TRUE(answer("allyAllyList", success(rows(1, 6))));
  tapOn(list_->moreButton());
  ASSERT_TRUE(answer("allyAllyList", failure()));
  ASSERT_NE(list_->moreButton(), nullptr);
  EXPECT_EQ(list_->rows().size(), 6u);
  tapOn(list_->moreButton());
  // Page 1, the failed page 2, then page 2 again.
  EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2, 2}));
  // Two rows are fewer than six, so this page also ends the list and no more row returns.
  ASSERT_TRUE(answer("allyAllyList", success(rows(7, 2))));
  EXPECT_EQ(list_->rows().size(), 8u);
  EXPECT_EQ(list_->moreButton(), nullptr);
}

// With no rows at all the more row is the only way to ask again, so it has to appear even on an
// otherwise bare list.
TEST_F(UnionCreateTest, AFailedFirstPageLeavesAMoreRowThatAsksForItAgain) {
  openList();
  ASSERT_TRUE(answer("allyAllyList", failure()));
  ASSERT_NE(list_->moreButton(), nullptr);
  tapOn(list_->moreButton());
  EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 1}));
  ASSERT_TRUE(answer("allyAllyList", success(rows(1, 3))));
  EXPECT_EQ(list_->rows().size(), 3u);
}

TEST_F(UnionCreateTest, ButtonsFollowThePlayersGuildAndTheRowsPin) {
  struct Case {
    const char* name;
    std::string guild;
    bool createButton;
  };
  for (const Case& c : {Case{"without a guild", "", true}, Case{"a member", "青龙会", false}}) {
    SCOPED_TRACE(c.name);
    openList(c.guild);
    // Guild 2 is marked as applied for, so one row differs from the others for a player without a
    // guild.
    ASSERT_TRUE(answer("allyAllyList", success(rows(1, 4, 2))));
    ASSERT_NE(list_->topButton(), nullptr);
    // The create and return buttons show different pictures.
    EXPECT_EQ(list_->topButton()->call().name().find("doCreate") != std::string::npos, c.createButton);
    if (!c.createButton) {
      // The return button works on the guild window, so one has to be running. Requests are
      // counted after it has started, which keeps those it sends by itself out of the comparison.
      UnionPanel::startOn(scene_.get());
      advance(0.1);
      const std::size_t asked = sent("allyOwn").size();
      tapOn(list_->topButton());
      EXPECT_EQ(sent("allyOwn").size(), asked + 1) << "the return button asks for the information face";
    }
    for (int id = 1; id <= 4; ++id) {
      // Without a guild, rows 1, 3 and 4 can be applied to and row 2 can't; a member can apply to
      // none.
      const bool apply = c.createButton && id != 2;
      EXPECT_EQ(list_->applyButton(id) != nullptr, apply) << id;
      ASSERT_NE(list_->viewButton(id), nullptr) << id;
      // The view button stands at 736 beside an apply button and moves to 710 when it has the
      // space to itself.
      EXPECT_FLOAT_EQ(list_->viewButton(id)->position().x, apply ? 736 : 710) << id;
    }
    list_->removeFromParentAndCleanup(true);
    // The return button's "allyOwn" is left unanswered, so waiting requests are dropped to keep
    // them from outliving their case.
    GameConnectionRequest::removeAll();
  }
}

TEST_F(UnionCreateTest, AnApplicationWaitsForItsAnswer) {
  openList();
  ASSERT_TRUE(answer("allyAllyList", success(rows(1, 3))));
  tapOn(list_->applyButton(2));
  ASSERT_EQ(sent("allyApply").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(platform::get(sent("allyApply")[0], "d"), "aid")), 2);
  EXPECT_TRUE(toasts().empty()) << "nothing is said before the answer";
  // A second tap while the first waits sends nothing more.
  tapOn(list_->applyButton(2));
  EXPECT_EQ(sent("allyApply").size(), 1u);

  // Only the successful answer removes the button; the view button then moves into the freed
  // space, as on a row built without one.
  ASSERT_TRUE(answer("allyApply", success(Value(Dict{}))));
  EXPECT_EQ(toasts(), std::vector<std::string>{gameui::localizedText("union_create_wait_check")});
  EXPECT_EQ(list_->applyButton(2), nullptr);
  EXPECT_FLOAT_EQ(list_->viewButton(2)->position().x, 710);

  // The first application has been answered, so this one goes out, and its refusal is shown as the
  // error text for 27.
  tapOn(list_->applyButton(3));
  ASSERT_TRUE(answer("allyApply", failure(27)));
  EXPECT_EQ(toasts().back(), "错误27");
  EXPECT_NE(list_->applyButton(3), nullptr) << "a refused application keeps its button";
}

// A row whose guild id is missing or not positive keeps its buttons, but
// they neither apply nor show a guild.
TEST_F(UnionCreateTest, ARowWithoutAGuildIdAppliesForNothingAndShowsNothing) {
  openList();
  // The viewer is shown with the guild window running. Starting the window here makes sure that a
  // missing viewer below comes from the row's id and not from a missing window.
  UnionPanel::startOn(scene_.get());
  List list = platform::listValue(rows(1, 3));
  Dict noId = platform::dictValue(list[1]);
  noId.erase("aid");
  list[1] = Value(noId);
  Dict negative = platform::dictValue(list[2]);
  negative["aid"] = -3;
  list[2] = Value(negative);
  ASSERT_TRUE(answer("allyAllyList", success(Value(list))));
  // A missing "aid" reads as 0 and the negative one is kept, so the buttons of these two rows are
  // found under the tags 0 and -3.
  for (int tag : {0, -3}) {
    SCOPED_TRACE(tag);
    ASSERT_NE(list_->applyButton(tag), nullptr);
    ASSERT_NE(list_->viewButton(tag), nullptr);
    tapOn(list_->applyButton(tag));
    tapOn(list_->viewButton(tag));
    EXPECT_TRUE(sent("allyApply").empty());
    EXPECT_EQ(UnionViewer::current(), nullptr);
  }
  // The row with an id still applies.
  tapOn(list_->applyButton(1));
  // Shows that the silence above came from the ids and not from a list that ignores every tap.
  EXPECT_EQ(sent("allyApply").size(), 1u);
}

TEST_F(UnionCreateTest, RowButtonsActOnATapInsideTheListOnly) {
  openList();
  UnionPanel::startOn(scene_.get());
  ASSERT_TRUE(answer("allyAllyList", success(rows(1, 6))));
  tapOn(list_->moreButton());
  ASSERT_TRUE(answer("allyAllyList", success(rows(7, 6))));
  // A drag that ends on a button.
  for (VxNode* button : std::vector<VxNode*>{list_->applyButton(2), list_->viewButton(2)}) {
    // The centre is read anew for each button, after the list has sprung back, because a drag
    // moves the rows. Each drag starts one row pitch lower and is released right on the button.
    const CGPoint at = centreOf(button);
    dragOnto(CGPoint{at.x, at.y - 60}, at);
    advance(2);  // the list springs back to the top
  }
  // Rows scrolled below the view still lie under the screen's touches there:
  // the clip hides them, and a tap there is not the list's.
  VxPanel* scroller = list_->panel();
  // Turned into world coordinates so that it can be compared with the buttons' centres.
  const CGPoint viewBottom = scroller->convertToWorldSpace(CGPoint{0, 0});
  for (VxNode* button :
       std::vector<VxNode*>{list_->applyButton(12), list_->viewButton(12), list_->moreButton()}) {
    // Makes sure of the setup: were the button inside the view, the tap would rightly act and the
    // test would prove nothing about clipping.
    ASSERT_LT(centreOf(button).y, viewBottom.y) << "the button lies below the view";
    tapOn(button);
  }
  EXPECT_TRUE(sent("allyApply").empty());
  // Page 2 comes from the tap made while loading the rows. A 3 here would mean that the more row
  // took a tap below the view.
  EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2}));
  EXPECT_EQ(UnionViewer::current(), nullptr);
  // The same buttons act on a tap inside the view.
  scroller->updateContentToTop();
  const CGPoint viewTop = scroller->convertToWorldSpace(CGPoint{0, scroller->contentSize().height});
  // Both edges are checked so that the tap is certain to land inside the view.
  ASSERT_GT(centreOf(list_->applyButton(2)).y, viewBottom.y);
  ASSERT_LT(centreOf(list_->applyButton(2)).y, viewTop.y);
  tapOn(list_->applyButton(2));
  EXPECT_EQ(sent("allyApply").size(), 1u);
}

TEST_F(UnionCreateTest, AViewTapShowsThatGuildInTheViewer) {
  openList();
  UnionPanel::startOn(scene_.get());
  ASSERT_NE(UnionPanel::instance(), nullptr);
  ASSERT_TRUE(answer("allyAllyList", success(rows(1, 3))));
  tapOn(list_->viewButton(3));
  ASSERT_NE(UnionViewer::current(), nullptr);
  EXPECT_EQ(UnionViewer::current()->allyId(), 3);
  // No reply is fed between the tap and this check, so the name has to come from the row already
  // in the list.
  EXPECT_EQ(UnionViewer::current()->nameLabel()->string(), "公会3");
}

TEST_F(UnionCreateTest, NamesAreCheckedBeforeAllyCreateGoesAsADictionary) {
  openList();
  struct Case {
    const char* name;
    std::string typed;
    const char* refusal;  // null: sent
    std::string sentName;
  };
  // Fifteen bytes pass and eighteen do not, so length is counted in bytes, not characters. The
  // thirteen W are within that length and fail on drawn width instead. Spaces are removed inside
  // the name as well as around it.
  const Case cases[] = {
      {"empty", "", "union_create_input_name", ""},
      {"spaces only", "   ", "union_create_input_name", ""},
      {"five 3-byte characters (15 bytes)", "青龙白虎会", nullptr, "青龙白虎会"},
      {"six 3-byte characters (18 bytes)", "青龙白虎朱雀", "union_create_name_over", ""},
      {"wider than 90 points", "WWWWWWWWWWWWW", "union_create_name_no_use", ""},
      {"a bar", "a|b", "union_create_name_no_use", ""},
      {"spaces removed", " 龙 会 ", nullptr, "龙会"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case expects exactly one toast, so those of the case before must be gone.
    clearToasts();
    ASSERT_NO_FATAL_FAILURE(typeAndCreate(c.typed));
    if (c.refusal) {
      EXPECT_EQ(toasts(), std::vector<std::string>{gameui::localizedText(c.refusal)});
      EXPECT_TRUE(sent("allyCreate").empty());
      EXPECT_NE(dialog(), nullptr) << "a refused name keeps the dialog";
      // The dialog stays open for the next case, whose name replaces the refused one in the field.
      continue;
    }
    ASSERT_EQ(sent("allyCreate").size(), 1u);
    const Value parameters = platform::get(sent("allyCreate")[0], "d");
    // Comparing the whole dictionary also catches an extra key, which reading "name" alone would
    // miss.
    EXPECT_EQ(platform::toJson(parameters), platform::toJson(Value(Dict{{"name", c.sentName}})));
    EXPECT_EQ(dialog(), nullptr);
    // The answer ends the wait; without it the list would open no dialog for the next name.
    // Clearing the writes lets each case count its requests from zero.
    ASSERT_TRUE(answer("allyCreate", failure()));
    socket_.writes.clear();
  }
  // Two W fit within the limit, so the thirteen above were refused for their total width and not
  // for the letter.
  EXPECT_LT(UnionCreateWin::nameWidth("WW"), UnionCreateWin::kNameWidth);
}

TEST_F(UnionCreateTest, OneAllyCreateAtATimeAndItsAnswerReachesThePlayerRecord) {
  openList();
  ASSERT_NO_FATAL_FAILURE(typeAndCreate("龙会"));
  ASSERT_EQ(sent("allyCreate").size(), 1u);
  // Sending the name has closed the dialog, so this tap would open a new one if the list were not
  // still waiting.
  tapOn(list_->topButton());
  EXPECT_EQ(dialog(), nullptr) << "no second dialog while the name waits";

  ASSERT_TRUE(answer("allyCreate", failure(8)));
  // A refused creation gives two toasts in this order: the text for the server's code, then the
  // general failure.
  EXPECT_EQ(toasts(), (std::vector<std::string>{"错误8", gameui::localizedText("union_create_fail")}));

  UnionPanel::startOn(scene_.get());
  advance(0.1);
  // Counted after the guild window has started, so that only the request caused by the new guild
  // makes the difference.
  const std::size_t asked = sent("allyOwn").size();
  ASSERT_NO_FATAL_FAILURE(typeAndCreate("虎会"));
  ASSERT_EQ(sent("allyCreate").size(), 2u);
  ASSERT_TRUE(answer("allyCreate", success(Value(Dict{{"coin1", 4321}}))));
  // The reply's values are merged into the player's record, as the changed "coin1" shows.
  EXPECT_EQ(platform::intValue(platform::get(Value(GameConfigure::shared().getPlayerInfo()), "coin1")), 4321);
  EXPECT_EQ(sent("allyOwn").size(), asked + 1) << "the guild window asks for the new guild";
  tapOn(list_->topButton());
  EXPECT_NE(dialog(), nullptr) << "the answer ends the wait";
}

TEST_F(UnionCreateTest, LeavingTheListHandsItsLateRepliesToTheReplyApplier) {
  openList();
  ASSERT_TRUE(answer("allyAllyList", success(rows(1, 3))));
  ASSERT_NO_FATAL_FAILURE(typeAndCreate("龙会"));
  // Two requests are now unanswered, the creation and this application, so both have the list to
  // let go of when it leaves.
  tapOn(list_->applyButton(1));
  list_->removeFromParentAndCleanup(true);
  for (const auto& request : GameConnectionRequest::liveRequests()) {
    // A request that still had the list as its target would call back into it after it left the
    // scene. A null target leaves the reply to be handled without it.
    EXPECT_EQ(request->target(), nullptr);
  }
}

// The create dialog's field stands on its input picture as drawn, on every
// device and with the window holding the list scaled to the phone's screen
// (on the 480-point phone the field stood off its picture's frame).
TEST_F(UnionCreateTest, TheNameFieldStandsOnItsInputPicture) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.profile);
    for (const float scale : {1.0f, 0.85f, 1.06f}) {
      SCOPED_TRACE(scale);
      // The loop body doesn't take its list down at the end, so the one from the previous scale or
      // device is removed here.
      if (list_) list_->removeFromParentAndCleanup(true);
      openList({}, device.idiom, device.tall);
      // Scaled before the dialog opens, so the field has to find its place under a parent that is
      // already scaled.
      list_->setScale(scale);
      ASSERT_TRUE(answer("allyAllyList", success(rows(1, 6))));
      tapOn(list_->topButton());
      ASSERT_NE(dialog(), nullptr);
      ASSERT_NE(dialog()->inputField(), nullptr);
      VxNode* input = dialog()->subContent()->getChildByTag(UnionCreateWin::kInputTag);
      ASSERT_NE(input, nullptr);
      // World boxes take the scale of the parents into account, so picture and field are compared
      // as they appear on the screen.
      const CGRect picture = vxtest::worldBox(input);
      const CGRect field = vxtest::worldBox(dialog()->inputField());
      constexpr float kSlack = 0.5f;
      EXPECT_GE(field.origin.x, picture.origin.x - kSlack);
      EXPECT_GE(field.origin.y, picture.origin.y - kSlack);
      EXPECT_LE(field.origin.x + field.size.width, picture.origin.x + picture.size.width + kSlack);
      EXPECT_LE(field.origin.y + field.size.height, picture.origin.y + picture.size.height + kSlack);
      // Lying inside the picture is not enough: a small field could sit in a corner of it, so the
      // centres must agree within a point too.
      EXPECT_NEAR(field.origin.x + field.size.width / 2, picture.origin.x + picture.size.width / 2, 1.0f);
      EXPECT_NEAR(field.origin.y + field.size.height / 2, picture.origin.y + picture.size.height / 2, 1.0f);
      dialog()->doCreateCancel(nullptr);
    }
  }
}

TEST_F(UnionCreateTest, TheCreateDialogIsModalAndRefusesPictographs) {
  openList();
  const Ref<vxtest::TouchCounterLayer> counter = addTouchCounter(1);
  ASSERT_TRUE(answer("allyAllyList", success(rows(1, 6))));
  tapOn(list_->topButton());
  ASSERT_NE(dialog(), nullptr);
  // Read after the dialog has opened, since the tap that opened it may have been counted.
  const int before = counter->touches;
  // One tap lands on a working button of the list and the next in the screen's corner; the dialog
  // has to take both.
  tapOn(list_->moreButton());
  tap(CGPoint{5, 5});
  EXPECT_EQ(counter->touches, before);
  EXPECT_EQ(pagesAsked(), std::vector<int>{1}) << "the list behind takes no tap";

  struct Case {
    const char* name;
    std::string replacement;
    bool accepted;
  };
  // The verdict depends on the leading bytes and the length together: F0 9F is refused in a 4-byte
  // replacement but passes in one of 11 bytes, and E2 is refused after "1" but passes after ";".
  const Case cases[] = {
      {"F0 9F face", "\xF0\x9F\x98\x80", false},
      {"F0 A0 (a rare character)", "\xF0\xA0\x80\x80", true},
      {"E2 80 punctuation", "\xE2\x80\xA6", false},
      {"E2 9F", "\xE2\x9F\xA0", true},
      {"\"1\" then E2", "1\xE2\x83\xA3", false},
      {"\";\" then E2", ";\xE2\x83\xA3", true},
      {"a deletion", "", true},
      {"11 bytes starting F0 9F",
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
       "abc",
       true},
      {"one digit", "1", true},
  };
  for (const Case& c : cases) {
    // Asks the dialog's own check directly, so no text has to be typed and each replacement is
    // judged by itself.
    EXPECT_EQ(dialog()->textField(dialog()->inputField(), NSRange{}, c.replacement), c.accepted) << c.name;
  }
  // A node's own flag is not enough, because a hidden parent hides its children too, so the whole
  // chain up to the root is checked.
  const auto shown = [](VxNode* node) {
    for (; node; node = node->parent()) {
      if (!node->visible()) return false;
    }
    return true;
  };
  // The list stays in sight under the dialog (in the guild window, under
  // its shade).
  EXPECT_TRUE(shown(list_->topButton())) << "the list shows under the dialog";
  EXPECT_TRUE(shown(list_->moreButton()));
  EXPECT_TRUE(shown(dialog()->cancelButton()));
  tapOn(dialog()->cancelButton());
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(shown(list_->topButton())) << "and comes back with the dialog gone";
  EXPECT_TRUE(shown(list_->moreButton()));
}

}  // namespace
