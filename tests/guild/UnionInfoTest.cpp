// The guild information page: the duty buttons by duty and the "post"
// right; the experience bar (exp over the next level's, full with the exp
// alone at the top level, never "exp/0"; the least width at 0); the summary; leaving and
// disbanding: confirmed, one request at a time, success closing the window
// without a guild, failure an error with everything kept; a late reply
// after the page went is applied as the removal push is.

#include "guild/UnionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxSprite.h"
#include "guild/unionDuty.h"
#include "net/gameNotifications.h"
#include "platform/text/FontRasterizer.h"
#include "tests/guild/GuildWindowFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/LayoutSettled.h"
#include "tests/support/WorldBox.h"

namespace guildwindowtest {
namespace {

class UnionInfoTest : public GuildWindowFixture {
 protected:
  static std::vector<int> shownButtons(const UnionInfo* page) {
    std::vector<int> out;
    for (int tag = 1; tag <= 6; ++tag) {
      if (page->button(tag)) out.push_back(tag);
    }
    return out;
  }
  // The button's action, then the confirmation's OK.
  void confirmButton(UnionInfo* page, int tag) {
    page->unionInfoTapped(page->button(tag));
    advance(0.2);
    gameui::MessageAlert* alert = runningAlert();
    ASSERT_NE(alert, nullptr);
    tapAt(centreOf(alert->okButton()));
  }
};

TEST_F(UnionInfoTest, TheDutyButtonsFollowTheDutyAndThePostRight) {
  using U = UnionInfo;
  struct Case {
    int duty;
    bool post;
    std::vector<int> buttons;
  };
  const Case cases[] = {{1, true, {U::kDisbandButton, U::kNoticeButton, U::kBossTimeButton}},
                        {1, false, {U::kDisbandButton, U::kQuitButton}},
                        {2, true, {U::kQuitButton, U::kNoticeButton, U::kBossTimeButton}},
                        {6, false, {U::kQuitButton}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.duty) + (c.post ? " post" : ""));
    EXPECT_EQ(UnionInfo::dutyButtons(c.duty, c.post), c.buttons);
  }
  // On the page, by the rights table (duty 3 has no "post"), with the two
  // buttons everyone has.
  struct PageCase {
    int duty;
    std::vector<int> shown;
  };
  const PageCase pages[] = {{1, {1, 2, 4, 5, 6}}, {2, {1, 2, 3, 4, 5}}, {3, {3, 4, 5}}, {5, {3, 4, 5}}};
  for (const PageCase& c : pages) {
    SCOPED_TRACE(c.duty);
    UnionPanel* window = openWindow(Idiom::Pad, c.duty);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->unionInfo(), nullptr);
    EXPECT_EQ(shownButtons(window->unionInfo()), c.shown);
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

TEST_F(UnionInfoTest, TheBarIsExperienceOverTheNextLevelsAndFullAtTheTop) {
  struct Case {
    int exp, next;
    float ratio;
  };
  const Case ratios[] = {{100, 400, 0.25f}, {0, 400, 0}, {500, 400, 1.25f}, {20, 0, 1}, {0, 0, 1}};
  for (const Case& c : ratios) {
    SCOPED_TRACE(std::to_string(c.exp) + "/" + std::to_string(c.next));
    EXPECT_FLOAT_EQ(UnionInfo::experienceRatio(c.exp, c.next), c.ratio);
  }
  struct PageCase {
    int level, exp;
    const char* label;
    float padWidth;
  };
  // Level 1 towards 400, level 3 the top (no level 4 row).
  const PageCase pages[] = {{1, 100, "100/400", 251 * 0.25f},
                            {1, 0, "0/400", 4},
                            {1, 900, "900/400", 251},
                            {3, 20, "20", 251},
                            {3, 0, "0", 251}};
  for (const PageCase& c : pages) {
    SCOPED_TRACE(c.label);
    UnionPanel* window = openWindow(Idiom::Pad, 6, c.level, c.exp);
    ASSERT_NE(window, nullptr);
    UnionInfo* page = window->unionInfo();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->experienceLabel()->string(), c.label);
    EXPECT_FLOAT_EQ(page->barWidth(), c.padWidth);
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
  // The phone's bar: 150 full, 2 the least.
  UnionPanel* window = openWindow(Idiom::Phone, 6, 1, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_FLOAT_EQ(window->unionInfo()->barWidth(), 2);
  window->unionInfo()->setScroll(1);
  EXPECT_FLOAT_EQ(window->unionInfo()->barWidth(), 150);
}

TEST_F(UnionInfoTest, TheSummaryNamesTheGuildItsRankMembersLevelAndLeader) {
  UnionPanel* window = openWindow(Idiom::Pad, 6, 2);
  ASSERT_NE(window, nullptr);
  UnionInfo* page = window->unionInfo();
  ASSERT_NE(page, nullptr);
  const std::string summary = page->summaryLabel()->string();
  EXPECT_NE(summary.find("青云"), std::string::npos);
  EXPECT_NE(summary.find("12"), std::string::npos);
  EXPECT_NE(summary.find("25"), std::string::npos) << "the level's member maximum";
  EXPECT_EQ(summary.find("(?)"), std::string::npos) << "every value has its place";
  EXPECT_EQ(page->leaderLabel()->string(), "会长");
  EXPECT_EQ(page->noticeLabel()->string(), "旧公告");
}

// With the window's pictures, on a device: the leader's name starts past
// the summary's "leader:" words and below its first line, the summary's
// five lines end over the disband button, and the experience count lies on
// the summary's frame.
class UnionInfoPicturesTest : public UnionInfoTest {
 protected:
  UnionInfoPicturesTest() { bundleResources_ = true; }

  static CGSize measured(const VxLabelTTF& label, const std::string& text, float width = 0) {
    platform::TextStyle style;
    style.fontName = label.fontName();
    style.fontSize = label.fontSize();
    style.lineBreak = platform::LineBreakMode::WordWrap;
    const auto size = platform::FontRasterizer::shared().measure(text, style, {width, 0});
    return size ? CGSize{size->width, size->height} : CGSize{0, 0};
  }

  void expectTheSummaryClear(Idiom idiom) {
    UnionPanel* window = openWindow(idiom, kUnionLeaderDuty, 2);
    ASSERT_NE(window, nullptr);
    UnionInfo* page = window->unionInfo();
    ASSERT_NE(page, nullptr);
    const VxLabelTTF* summary = page->summaryLabel();
    const VxLabelTTF* leader = page->leaderLabel();
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(leader, nullptr);
    const std::string text = summary->string();
    const std::size_t firstEnd = text.find('\n');
    const std::size_t secondEnd = text.find('\n', firstEnd + 1);
    ASSERT_NE(secondEnd, std::string::npos);
    const CGSize first = measured(*summary, text.substr(0, firstEnd));
    const CGSize words = measured(*summary, text.substr(firstEnd + 1, secondEnd - firstEnd - 1));
    EXPECT_GE(leader->position().x, summary->position().x + words.width * summary->scaleX() - 0.5f);
    EXPECT_LE(leader->position().y, summary->position().y - first.height * summary->scaleY() + 0.5f);
    const float textEnd = summary->position().y -
                          measured(*summary, text, summary->dimensions().width).height * summary->scaleY();
    // The disband button stands under the lines (the others beside them).
    VxMenuItem* disband = page->button(UnionInfo::kDisbandButton);
    ASSERT_NE(disband, nullptr);
    const CGRect box = disband->boundingBox();
    EXPECT_LE(box.origin.y + box.size.height, textEnd);
    // The duty buttons stand wholly on the summary's frame, clear of its
    // 7-point rim.
    VxSprite* frame = nullptr;
    for (std::uint32_t i = 0; !frame && i < summary->parent()->children()->count(); ++i) {
      frame = dynamic_cast<VxSprite*>(summary->parent()->children()->objectAtIndex(i));
    }
    ASSERT_NE(frame, nullptr);
    const CGRect rim = vxtest::worldBox(frame);
    for (int tag : {UnionInfo::kNoticeButton, UnionInfo::kBossTimeButton, UnionInfo::kDisbandButton}) {
      SCOPED_TRACE(tag);
      VxMenuItem* item = page->button(tag);
      ASSERT_NE(item, nullptr);
      const CGRect b = vxtest::worldBox(item);
      EXPECT_GE(b.origin.x, rim.origin.x + 7);
      EXPECT_LE(b.origin.x + b.size.width, rim.origin.x + rim.size.width - 7);
      EXPECT_GE(b.origin.y, rim.origin.y + 7);
    }
    // The experience count reads inside the frame, by its bar: its digits
    // over the frame's lower edge (the label's box may pass it by the
    // font's descent and the shadow under the digits, a quarter of its
    // height).
    ASSERT_NE(page->experienceLabel(), nullptr);
    const CGRect count = vxtest::worldBox(page->experienceLabel());
    EXPECT_GE(count.origin.y + count.size.height / 4, rim.origin.y);
    EXPECT_GE(count.origin.x, rim.origin.x);
    EXPECT_LE(count.origin.x + count.size.width, rim.origin.x + rim.size.width);
    // Clear of the buttons over the bar.
    for (int tag : {UnionInfo::kNoticeButton, UnionInfo::kBossTimeButton, UnionInfo::kDisbandButton}) {
      SCOPED_TRACE(tag);
      const CGRect b = vxtest::worldBox(page->button(tag));
      EXPECT_FALSE(vxtest::overlap(count, b));
    }
  }
};

TEST_F(UnionInfoPicturesTest, TheLeaderAndTheButtonsClearTheSummaryOnAPad) {
  expectTheSummaryClear(Idiom::Pad);
}

TEST_F(UnionInfoPicturesTest, TheLeaderAndTheButtonsClearTheSummaryOnAPhone) {
  expectTheSummaryClear(Idiom::Phone);
}

// On every device the page is laid out before its first frame: drawing
// moves, scales or resizes nothing on it (the leader's name stays where it
// follows the summary's words).
class UnionInfoSettledTest : public UnionInfoPicturesTest,
                             public ::testing::WithParamInterface<vxtest::DeviceCase> {};

TEST_P(UnionInfoSettledTest, ThePagesLayoutIsFinalBeforeItIsDrawn) {
  UnionPanel* window = openWindow(GetParam().idiom, kUnionLeaderDuty, 2, 100, GetParam().tall);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->unionInfo(), nullptr);
  const std::vector<vxtest::NodeLayout> before = vxtest::layoutOf(window->unionInfo());
  director_->drawScene();
  director_->drawScene();
  EXPECT_EQ(vxtest::layoutChanges(before), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, UnionInfoSettledTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

TEST_F(UnionInfoTest, LeavingIsConfirmedSentOnceAndClosesTheWindowWithoutAGuild) {
  UnionPanel* window = openWindow(Idiom::Pad, 6);
  ASSERT_NE(window, nullptr);
  Ref<UnionInfo> page(window->unionInfo());
  ASSERT_NE(page->button(UnionInfo::kQuitButton), nullptr);

  page->unionInfoTapped(page->button(UnionInfo::kQuitButton));
  EXPECT_TRUE(sentOf("allyQuit").empty()) << "asked first";

  // A refusal: the error, everything kept.
  confirmButton(page.get(), UnionInfo::kQuitButton);
  page->doAllyQuit();
  EXPECT_EQ(sentOf("allyQuit").size(), 1u) << "one at a time";
  answer("allyQuit", failure("allyQuit", 5));
  EXPECT_NE(UnionPanel::instance(), nullptr);
  EXPECT_TRUE(playerAlly().is_object());
  EXPECT_FALSE(sceneLabelTexts().empty());

  // Accepted: the guild goes and the window closes.
  page->doAllyQuit();
  EXPECT_EQ(sentOf("allyQuit").size(), 2u);
  answer("allyQuit", success("allyQuit"));
  advance(0.5);
  EXPECT_TRUE(playerAlly().is_null());
  EXPECT_EQ(UnionPanel::instance(), nullptr);
}

TEST_F(UnionInfoTest, DisbandingToastsAndALateReplyIsAppliedAsTheRemovalPush) {
  UnionPanel* window = openWindow(Idiom::Phone, 1);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->unionInfo()->button(UnionInfo::kDisbandButton), nullptr);
  confirmButton(window->unionInfo(), UnionInfo::kDisbandButton);
  ASSERT_EQ(sentOf("allyDismiss").size(), 1u);
  answer("allyDismiss", success("allyDismiss"));
  advance(0.1);
  EXPECT_TRUE(playerAlly().is_null());
  EXPECT_EQ(UnionPanel::instance(), nullptr);

  // Again, the window closed before the reply: the reply applier removes the
  // guild and tells those who watch for a removal.
  window_ = nullptr;
  window = openWindow(Idiom::Phone, 1);
  ASSERT_NE(window, nullptr);
  window->unionInfo()->doAllyDismiss();
  int removals = 0;
  struct Watcher : platform::Object {
    int* count = nullptr;
    void onRemoved(const platform::Notification&) { ++*count; }
  };
  auto watcher = platform::make<Watcher>();
  watcher->count = &removals;
  GameConnection::addPost(kConnPost_KickApply_success, watcher.get(), VX_SEL(Watcher::onRemoved));
  window_->removeFromParentAndCleanup(true);
  window_ = nullptr;
  EXPECT_TRUE(playerAlly().is_object());
  answer("allyDismiss", success("allyDismiss"));
  EXPECT_TRUE(playerAlly().is_null());
  EXPECT_EQ(removals, 1);
  GameConnection::removePostTarget(watcher.get());
}

}  // namespace
}  // namespace guildwindowtest
