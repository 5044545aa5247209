// The other guild viewer against fake replies: the guild's fields (members
// against its level's limit, "7/20"), another guild's introduction escaped
// before it becomes rich text, the member rows ("allyOtherMembers"), an
// empty list of the full view height, a failure that shows nothing more;
// the card claims every touch but its close buttons', and its request is
// dropped when it goes.

#include "guild/UnionViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "guild/UnionPanel.h"
#include "guild/unionDuty.h"
#include "tests/guild/DialogInWindow.h"
#include "tests/guild/GuildListFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "ui/RichTextLayout.h"
#include "ui/RuleButton.h"
#include "ui/localizedFormat.h"

namespace {

using guildlisttest::Dict;
using guildlisttest::List;
using guildlisttest::Value;

class UnionViewerTest : public guildlisttest::GuildListFixture {
 protected:
  UnionViewer* openViewer(const Value& entry, Idiom idiom = Idiom::Pad) {
    start(idiom);
    enter();
    UnionPanel::startOn(scene_.get());
    advance(0.1);
    UnionViewer* viewer = UnionViewer::show(entry);
    advance(0.1);
    return viewer;
  }

  static Value entry(const std::string& info = "我们是一个友好的公会") {
    Dict guild{{"aid", 42}, {"n", "青龙会"}, {"pn", "张三"}, {"lv", 1}, {"c", 7}, {"rank", 3}};
    if (!info.empty()) guild["info"] = info;
    return Value(guild);
  }
};

TEST_F(UnionViewerTest, TheGuildsFieldsShowWithItsMembersAgainstItsLevelsLimit) {
  UnionViewer* viewer = openViewer(entry());
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(UnionViewer::current(), viewer);
  EXPECT_EQ(viewer->nameLabel()->string(), "青龙会");
  EXPECT_EQ(viewer->leaderLabel()->string(), "张三");
  EXPECT_EQ(viewer->levelLabel()->string(), "1");
  EXPECT_EQ(viewer->membersLabel()->string(), "7/20");
  EXPECT_EQ(viewer->rankLabel()->string(), "3");
  ASSERT_EQ(sent("allyOtherMembers").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(platform::get(sent("allyOtherMembers")[0], "d"), "aid")), 42);
}

TEST_F(UnionViewerTest, AnotherGuildsIntroductionIsEscapedBeforeItBecomesRichText) {
  const std::string markup = "[c=ff0000]红[/c]<a>&\\n";
  for (const std::string& info : {markup, std::string()}) {
    SCOPED_TRACE(info);
    UnionViewer* viewer = openViewer(entry(info));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->introMarkup(),
              gameui::localizedFormat("union_viewer_intro", {gameui::markupEscape(info)}));
    ASSERT_NE(viewer->intro(), nullptr);
    UnionViewer::hide();
    advance(0.1);
    EXPECT_EQ(UnionViewer::current(), nullptr);
  }
}

// The introduction's letters take 11 points on a phone (9 as the smaller
// phone's window draws them); it stays above the member list's bar, in a
// scrolling band when it is too long for the band (the longest a guild may
// write, in wide letters).
TEST_F(UnionViewerTest, TheIntroductionReadsOnAPhoneAndStaysAboveTheMemberList) {
  struct Case {
    Idiom idiom;
    std::string info;
    bool scrolls;
  };
  const std::string sample = "同心协力，共创辉煌。每晚八点公会首领，准时参加！";
  const std::string widest(75, 'W');
  for (const Case& c : {Case{Idiom::Pad, sample, false}, Case{Idiom::Phone, sample, false},
                        Case{Idiom::Pad, widest, true}, Case{Idiom::Phone, widest, true}}) {
    const bool pad = c.idiom == Idiom::Pad;
    SCOPED_TRACE(testing::Message() << (pad ? "pad " : "phone ") << c.info);
    UnionViewer* viewer = openViewer(entry(c.info), c.idiom);
    ASSERT_NE(viewer, nullptr);
    gameui::StringSprite* intro = viewer->intro();
    ASSERT_NE(intro, nullptr);
    for (const auto& glyph : intro->layout().glyphs) EXPECT_EQ(glyph.fontSize, pad ? 16 : 11) << glyph.glyph;
    auto* band = dynamic_cast<VxPanel*>(viewer->getChildByTag(UnionViewer::kIntroPanelTag));
    EXPECT_EQ(band != nullptr, c.scrolls);
    if (band) {
      EXPECT_GE(band->position().y, UnionViewer::introFloor() - 0.01f);
      EXPECT_GT(intro->contentSize().height, band->contentSize().height) << "it scrolls";
    } else {
      EXPECT_EQ(intro->parent(), viewer);
      EXPECT_GE(intro->position().y - intro->contentSize().height, UnionViewer::introFloor() - 0.01f);
    }
    UnionViewer::hide();
    advance(0.1);
  }
}

TEST_F(UnionViewerTest, MemberRowsComeFromTheReplyAndAnEmptyListFillsTheView) {
  UnionViewer* viewer = openViewer(entry());
  ASSERT_TRUE(answer("allyOtherMembers",
                     success(Value(List{Dict{{"n", "张三"}, {"lv", 40}, {"duty", 1}, {"pvp", 12}},
                                        Dict{{"n", "李四"}, {"lv", 33}, {"duty", 9}, {"pvp", 0}}}))));
  ASSERT_NE(viewer->panel(), nullptr);
  ASSERT_EQ(viewer->memberTexts().size(), 2u);
  EXPECT_EQ(viewer->memberTexts()[0], (std::vector<std::string>{"张三", "40", unionDutyName(1), "12"}));
  EXPECT_EQ(viewer->memberTexts()[1], (std::vector<std::string>{"李四", "33", "", "0"}))
      << "duty 9 has no name";
  EXPECT_FLOAT_EQ(viewer->panel()->getContent()->contentSize().height, 234) << "nine rows";

  viewer->showMemberList(Value(List{}));
  ASSERT_NE(viewer->panel(), nullptr);
  EXPECT_FLOAT_EQ(viewer->panel()->getContent()->contentSize().height, 234) << "nine rows";
  EXPECT_TRUE(viewer->memberTexts().empty());
}

TEST_F(UnionViewerTest, AFailedMemberListShowsNothingMoreAndTheCardStays) {
  UnionViewer* viewer = openViewer(entry());
  ASSERT_TRUE(answer("allyOtherMembers", failure()));
  EXPECT_EQ(viewer->panel(), nullptr);
  EXPECT_EQ(UnionViewer::current(), viewer);
  EXPECT_TRUE(toasts().empty());
}

TEST_F(UnionViewerTest, TheCardTakesEveryTouchButItsCloseButtons) {
  start(Idiom::Pad);
  const Ref<vxtest::TouchCounterLayer> counter = addTouchCounter(1);
  UnionViewer* viewer = openViewer(entry());
  ASSERT_NE(viewer, nullptr);
  tap(CGPoint{10, 10});
  tap(centreOf(viewer->nameLabel()));
  advance(0.6);
  EXPECT_EQ(counter->touches, 0);
  EXPECT_EQ(UnionViewer::current(), viewer);
  tapOn(viewer->lowerCloseButton());
  EXPECT_EQ(UnionViewer::current(), nullptr);

  viewer = UnionViewer::show(entry());
  advance(0.1);
  ASSERT_NE(viewer, nullptr);
  tapOn(viewer->closeButton());
  EXPECT_EQ(UnionViewer::current(), nullptr);
  for (const auto& request : GameConnectionRequest::liveRequests()) {
    EXPECT_EQ(dynamic_cast<UnionViewer*>(request->target()), nullptr) << "a closed card's requests lose it";
  }
}

// The card stands over the face it was opened from, which stays in sight
// under a shade over the window's field (a card alone in an empty window
// reads as a page left blank); the window's own buttons (which the modal
// card would leave without touches) hide while it shows, and come back when
// it goes, but for what was hidden before.
TEST_F(UnionViewerTest, TheCardShadesTheFaceAndHidesTheWindowButtonsUntilItGoes) {
  start(Idiom::Pad);
  enter();
  UnionPanel::startOn(scene_.get());
  advance(0.1);
  UnionPanel* window = UnionPanel::instance();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->closeButton(), nullptr);
  Ref<VxNode> hiddenBefore = VxNode::node();
  hiddenBefore->setVisible(false);
  window->content()->addChild(hiddenBefore);
  Ref<VxNode> shownPart = VxNode::node();
  window->content()->addChild(shownPart);

  for (int round = 0; round < 2; ++round) {
    UnionViewer* viewer = UnionViewer::show(entry());
    advance(0.1);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->visible());
    EXPECT_TRUE(window->content()->visible()) << "round " << round;
    EXPECT_TRUE(shownPart->visible());
    EXPECT_FALSE(window->closeButton()->visible());
    if (window->ruleButton()) {
      EXPECT_FALSE(window->ruleButton()->visible());
    }
    EXPECT_TRUE(window->background() == nullptr || window->background()->visible()) << "the frame stays";
    // The shade: drawn first of the card's parts, over the window's field
    // inside its rim, dark enough to set the card off and light enough to
    // let the page read through.
    auto* shade = dynamic_cast<VxLayerColor*>(guildwindowtest::shadeOf(viewer));
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->zOrder(), UnionDialogCover::kShadeZ);
    EXPECT_GT(shade->displayedOpacity(), 60);
    EXPECT_LT(shade->displayedOpacity(), 128);
    const CGRect field = vxtest::worldBox(window->background());
    const CGRect shaded = vxtest::worldBox(shade);
    EXPECT_NEAR(shaded.origin.x, field.origin.x + UnionDialogCover::kPadRim, 1);
    EXPECT_NEAR(shaded.origin.y, field.origin.y + UnionDialogCover::kPadRim, 1);
    EXPECT_NEAR(shaded.size.width, field.size.width - 2 * UnionDialogCover::kPadRim, 1);
    EXPECT_NEAR(shaded.size.height, field.size.height - 2 * UnionDialogCover::kPadRim, 1);
    tapOn(round == 0 ? viewer->lowerCloseButton() : viewer->closeButton());
    advance(0.1);
    EXPECT_EQ(UnionViewer::current(), nullptr);
    EXPECT_TRUE(window->content()->visible());
    EXPECT_TRUE(window->closeButton()->visible());
    EXPECT_TRUE(shownPart->visible());
    EXPECT_FALSE(hiddenBefore->visible()) << "what was hidden before stays hidden";
  }
}

// On every device the card stands on the window's face, clear of its bottom
// border by at least its own frame's edge (a card sitting on the border
// reads as cut), with its fields and member list inside its frame.
TEST_F(UnionViewerTest, TheCardStandsClearOfTheWindowsBorderWithItsFieldsInside) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    enter();
    UnionPanel::startOn(scene_.get());
    advance(0.1);
    UnionViewer* viewer = UnionViewer::show(entry());
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(answer("allyOtherMembers",
                       success(Value(List{Dict{{"n", "张三"}, {"lv", 40}, {"duty", 1}, {"pvp", 12}}}))));
    advance(0.5);
    const CGRect frame = guildwindowtest::dialogFrameBox(viewer);
    ASSERT_GT(frame.size.height, 0);
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const float border =
        guildwindowtest::borderTopUnder(frame.origin.x - 12, frame.origin.y + frame.size.height / 2,
                                        [this](float x, float y) { return atPoint(x, y); });
    const float edge = device.idiom == Idiom::Pad ? 8 : 4;
    EXPECT_GE(frame.origin.y, border + edge) << "the border's top at " << border;
    for (VxNode* field :
         {static_cast<VxNode*>(viewer->nameLabel()), static_cast<VxNode*>(viewer->rankLabel()),
          static_cast<VxNode*>(viewer->intro()), viewer->getChildByTag(UnionViewer::kPanelTag)}) {
      ASSERT_NE(field, nullptr);
      const CGRect f = vxtest::worldBox(field);
      EXPECT_GE(f.origin.x, frame.origin.x);
      EXPECT_GE(f.origin.y, frame.origin.y);
      EXPECT_LE(f.origin.x + f.size.width, frame.origin.x + frame.size.width);
      EXPECT_LE(f.origin.y + f.size.height, frame.origin.y + frame.size.height);
    }
    UnionViewer::hide();
    if (UnionPanel* window = UnionPanel::instance()) window->removeFromParentAndCleanup(true);
    advance(0.1);
  }
}

}  // namespace
