// The guild boss time setting over the real guild window, against fake
// replies: the current setting shown (the chosen day, the time, the days
// gone this week hidden, the next-setting text while the event has run);
// refused and malformed replies leaving the defaults; a day and a time
// chosen by taps and sent as "t:<day>-HH-MM", and nothing sent before both
// are chosen; one label per weekday button however often days are chosen;
// the list of times rebuilt by the time box and closed by a choice; the
// replies' toasts with the panel left open; a second panel replacing the
// first, and the close button.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dungeons/DungeonsGuildLink.h"
#include "dungeons/UnionBossSetting.h"
#include "engine/input/VxLayerColor.h"
#include "platform/foundation/WeakRef.h"
#include "tests/guild/GuildWindowFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "ui/localizedFormat.h"

namespace guildwindowtest {
namespace {

class UnionBossSettingTest : public GuildWindowFixture {
 protected:
  void SetUp() override {
    GuildWindowFixture::SetUp();
    savedLink_ = gamedungeons::guildLink();
    gamedungeons::guildLink().guildWindow = [this]() -> VxNode* { return window_.get(); };
  }
  void TearDown() override {
    UnionBossSetting::hide();
    gamedungeons::guildLink() = savedLink_;
    GuildWindowFixture::TearDown();
  }
  // The panel over the guild window of a leader, before its reply.
  UnionBossSetting* openSetting(Idiom idiom = Idiom::Pad, bool tall = false) {
    if (!openWindow(idiom, 1, 1, 100, tall)) return nullptr;
    UnionBossSetting::show();
    advance(0.1);
    return UnionBossSetting::current();
  }
  static std::string textOf(VxNode* node) {
    auto* text = dynamic_cast<gameui::StringSprite*>(node);
    return text && text->contentStr() ? *text->contentStr() : std::string("(none)");
  }
  static std::string dayLabelOf(UnionBossSetting* panel, int day) {
    VxSimpleButton* button = panel->dayButton(day);
    return button ? textOf(button->getChildByTag(UnionBossSetting::kDayLabelTag)) : std::string("(none)");
  }
  static std::string colourOf(VxNode* node) {
    auto* text = dynamic_cast<gameui::StringSprite*>(node);
    return text && text->colorStr() ? *text->colorStr() : std::string();
  }
  void tapNode(VxNode* node) {
    ASSERT_NE(node, nullptr);
    const CGSize size = node->contentSize();
    tap(node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
    advance(0.6);
  }

  gamedungeons::GuildLink savedLink_;
};

TEST_F(UnionBossSettingTest, TheReplyShowsTheSettingAndHidesTheDaysGone) {
  struct Case {
    const char* what;
    int isfight;
    bool hidesTwo;
    const char* openKey;
  };
  const Case cases[] = {{"not yet run this week", 0, true, "union_boss_set_open"},
                        {"already run", 1, false, "union_boss_next_set_open"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnionBossSetting* panel = openSetting();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), window_.get());
    EXPECT_EQ(panel->zOrder(), UnionBossSetting::kZ);
    ASSERT_EQ(sentOf("allyGetBossTime").size(), 1u);
    answer("allyGetBossTime",
           Value(Dict{{"s", 1}, {"d", Dict{{"t", "3-20-30"}, {"isfight", c.isfight}, {"w", 2}}}}));
    EXPECT_EQ(panel->wdStr(), "2");
    EXPECT_EQ(panel->tStr(), "20:30");
    EXPECT_EQ(textOf(panel->weekDayStr()), UnionBossSetting::dayText(2));
    EXPECT_EQ(textOf(panel->timeStr()), "20:30");
    EXPECT_TRUE(panel->dayButton(2)->selected());
    EXPECT_EQ(colourOf(panel->dayButton(2)->getChildByTag(UnionBossSetting::kDayLabelTag)), "ffff00");
    for (int day = 0; day < UnionBossSetting::kDays; ++day) {
      EXPECT_EQ(panel->dayButton(day)->visible(), !(c.hidesTwo && day < 2)) << day;
    }
    EXPECT_EQ(panel->currenWD(), c.isfight == 0 ? 2 : -1);
    EXPECT_EQ(textOf(panel->bg()->getChildByTag(UnionBossSetting::kOpenTextTag)),
              gameui::localizedText(c.openKey));
    UnionBossSetting::hide();
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    socket_.writes.clear();
  }
}

// The weekday radios' labels stand on the dialog's mid-brown ground (its
// picture's colour there): the days not chosen read on it as well as the
// chosen day's gold does.
TEST_F(UnionBossSettingTest, TheWeekdayLabelsReadOnTheDialogsGround) {
  UnionBossSetting* panel = openSetting();
  ASSERT_NE(panel, nullptr);
  answer("allyGetBossTime", Value(Dict{{"s", 1}, {"d", Dict{{"t", "3-20-30"}, {"isfight", 1}, {"w", 2}}}}));
  const std::uint8_t ground[3] = {150, 118, 68};
  for (int day = 0; day < UnionBossSetting::kDays; ++day) {
    SCOPED_TRACE(day);
    const std::string colour = colourOf(panel->dayButton(day)->getChildByTag(UnionBossSetting::kDayLabelTag));
    ASSERT_EQ(colour.size(), 6u);
    const auto channel = [&colour](std::size_t at) {
      return static_cast<std::uint8_t>(std::stoi(colour.substr(at, 2), nullptr, 16));
    };
    const std::uint8_t text[3] = {channel(0), channel(2), channel(4)};
    EXPECT_GE(vxlayout::contrastRatio(text, ground), 3.5f) << colour;
  }
}

// The days the reply hides leave no holes: those still shown move up to fill
// the grid's cells in order from the first, whatever number is gone.
TEST_F(UnionBossSettingTest, TheDaysLeftFillTheGridFromItsFirstCell) {
  for (int gone : {0, 2, 4, 6}) {
    SCOPED_TRACE(gone);
    UnionBossSetting* panel = openSetting();
    ASSERT_NE(panel, nullptr);
    answer("allyGetBossTime",
           Value(Dict{{"s", 1}, {"d", Dict{{"t", "7-20-30"}, {"isfight", 0}, {"w", gone}}}}));
    int cell = 0;
    for (int day = 0; day < UnionBossSetting::kDays; ++day) {
      VxSimpleButton* button = panel->dayButton(day);
      ASSERT_NE(button, nullptr);
      if (!button->visible()) continue;
      const CGPoint want = UnionBossSetting::dayCell(cell++);
      EXPECT_FLOAT_EQ(button->position().x, want.x) << day;
      EXPECT_FLOAT_EQ(button->position().y, want.y) << day;
    }
    EXPECT_EQ(cell, UnionBossSetting::kDays - gone);
    // The first cell is the upper row's left end; all seven days stand four
    // above three.
    EXPECT_LT(UnionBossSetting::dayCell(0).x, UnionBossSetting::dayCell(1).x);
    EXPECT_FLOAT_EQ(UnionBossSetting::dayCell(4).x, UnionBossSetting::dayCell(0).x);
    EXPECT_GT(UnionBossSetting::dayCell(0).y, UnionBossSetting::dayCell(4).y);
    UnionBossSetting::hide();
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    socket_.writes.clear();
  }
}

// The open list of times is banded row by row, its chosen time in the
// choice's gold on a lighter band (it was one flat box of white times).
TEST_F(UnionBossSettingTest, TheTimeListBandsItsRowsAndMarksTheChosenTime) {
  UnionBossSetting* panel = openSetting();
  ASSERT_NE(panel, nullptr);
  answer("allyGetBossTime", Value(Dict{{"s", 1}, {"d", Dict{{"t", "3-20-30"}, {"isfight", 1}, {"w", 0}}}}));
  panel->openSelectTime();
  advance(0.2);
  VxNode* list = panel->timeBtnBg();
  ASSERT_NE(list, nullptr);
  std::vector<std::string> bands;
  for (int i = 0; i < UnionBossSetting::kTimes; ++i) {
    auto* band = dynamic_cast<VxLayerColor*>(list->getChildByTag(UnionBossSetting::kFirstTimeBandTag + i));
    ASSERT_NE(band, nullptr) << i;
    EXPECT_GE(band->opacity(), 230) << i;
    const _vxColor3B c = band->color();
    bands.push_back(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
    // The band lies behind its time.
    VxNode* time = list->getChildByTag(UnionBossSetting::kFirstTimeTag + i);
    ASSERT_NE(time, nullptr);
    const float middle = time->boundingBox().origin.y + time->boundingBox().size.height / 2;
    EXPECT_GE(middle, band->position().y) << i;
    EXPECT_LE(middle, band->position().y + band->contentSize().height) << i;
  }
  const int chosen = 4;  // 20:30
  ASSERT_EQ(UnionBossSetting::startTime(chosen), "20:30");
  for (int i = 0; i + 1 < UnionBossSetting::kTimes; ++i) {
    EXPECT_NE(bands[static_cast<std::size_t>(i)], bands[static_cast<std::size_t>(i + 1)]) << "rows " << i;
  }
  for (int i = 0; i < UnionBossSetting::kTimes; ++i) {
    if (i != chosen) {
      EXPECT_NE(bands[static_cast<std::size_t>(i)], bands[chosen]) << i;
    }
    auto* time = dynamic_cast<VxSimpleButton*>(list->getChildByTag(UnionBossSetting::kFirstTimeTag + i));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(colourOf(time->normalSprite()), i == chosen ? "ffeb7b" : "ffffff")
        << UnionBossSetting::startTime(i);
  }
}

TEST_F(UnionBossSettingTest, RefusedOrMalformedRepliesLeaveTheDefaults) {
  struct Case {
    const char* what;
    Value reply;
    const char* day;
    const char* time;
  };
  const Case cases[] = {
      {"refused", Value(Dict{{"s", 0}, {"m", 4}}), "", ""},
      {"day 0", Value(Dict{{"s", 1}, {"d", Dict{{"t", "0-20-30"}, {"isfight", 1}}}}), "", "20:30"},
      {"day 9", Value(Dict{{"s", 1}, {"d", Dict{{"t", "9-12-00"}, {"isfight", 1}}}}), "", "12:00"},
      {"no time", Value(Dict{{"s", 1}, {"d", Dict{{"t", "4"}, {"isfight", 1}}}}), "3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnionBossSetting* panel = openSetting();
    ASSERT_NE(panel, nullptr);
    answer("allyGetBossTime", c.reply);
    EXPECT_EQ(panel->wdStr(), c.day);
    EXPECT_EQ(panel->tStr(), c.time);
    EXPECT_EQ(textOf(panel->timeStr()), std::string(c.time).empty() ? "01:23" : c.time);
    for (int day = 0; day < UnionBossSetting::kDays; ++day) {
      EXPECT_TRUE(panel->dayButton(day)->visible());
      EXPECT_EQ(panel->dayButton(day)->selected(), std::to_string(day) == c.day);
    }
    // A half setting is never sent.
    panel->btnOk(nullptr);
    EXPECT_TRUE(sentOf("allySetBossTime").empty());
    UnionBossSetting::hide();
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

TEST_F(UnionBossSettingTest, FridayAtHalfPastOneChosenByTapsIsSent) {
  UnionBossSetting* panel = openSetting(Idiom::Phone);
  ASSERT_NE(panel, nullptr);
  answer("allyGetBossTime", Value(Dict{{"s", 0}}));
  tapNode(panel->okButton());
  EXPECT_TRUE(sentOf("allySetBossTime").empty()) << "no day and no time yet";

  // Choosing days again and again keeps one label on each button.
  for (int day : {0, 6, 4, 4, 1, 4}) tapNode(panel->dayButton(day));
  EXPECT_EQ(panel->wdStr(), "4");
  for (int day = 0; day < UnionBossSetting::kDays; ++day) {
    int labels = 0;
    VxArray* children = panel->dayButton(day)->children();
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
      labels += child && child->tag() == UnionBossSetting::kDayLabelTag ? 1 : 0;
    }
    EXPECT_EQ(labels, 1) << day;
    EXPECT_EQ(panel->dayButton(day)->selected(), day == 4);
    EXPECT_EQ(dayLabelOf(panel, day), UnionBossSetting::dayText(day));
  }
  tapNode(panel->okButton());
  EXPECT_TRUE(sentOf("allySetBossTime").empty()) << "a day without a time";

  // The time box opens the list, twice gives one list; a time closes it.
  tapNode(panel->timeBoxButton());
  platform::WeakRef<VxNode> first(panel->timeBtnBg());
  ASSERT_FALSE(first.expired());
  tapNode(panel->timeBoxButton());
  ASSERT_NE(panel->timeBtnBg(), nullptr);
  EXPECT_TRUE(first.expired());
  int lists = 0;
  VxArray* children = panel->bg()->children();
  for (std::uint32_t i = 0; children && i < children->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
    lists += child && child->tag() == UnionBossSetting::kTimeListTag ? 1 : 0;
  }
  EXPECT_EQ(lists, 1);
  // The list holds its times on an opaque ground, inside the panel.
  VxNode* list = panel->timeBtnBg();
  const CGSize listSize = list->contentSize();
  bool grounded = false;
  for (std::uint32_t i = 0; list->children() && i < list->children()->count(); ++i) {
    auto* ground = dynamic_cast<VxLayerColor*>(list->children()->objectAtIndex(i));
    if (ground && ground->opacity() >= 230 && ground->contentSize().width >= listSize.width &&
        ground->contentSize().height >= listSize.height) {
      grounded = true;
    }
  }
  EXPECT_TRUE(grounded) << "an opaque ground under the times";
  for (int i = 0; i < UnionBossSetting::kTimes; ++i) {
    VxNode* time = list->getChildByTag(UnionBossSetting::kFirstTimeTag + i);
    ASSERT_NE(time, nullptr);
    const CGRect box = time->boundingBox();
    EXPECT_GE(box.origin.y, 0) << i;
    EXPECT_LE(box.origin.y + box.size.height, listSize.height) << i;
  }
  const CGRect listBox = list->boundingBox();
  EXPECT_GE(listBox.origin.y, 0);
  EXPECT_LE(listBox.origin.y + listBox.size.height, panel->bg()->contentSize().height);
  tapNode(panel->timeBtnBg()->getChildByTag(UnionBossSetting::kFirstTimeTag + 2));
  EXPECT_EQ(panel->timeBtnBg(), nullptr);
  EXPECT_EQ(panel->bg()->getChildByTag(UnionBossSetting::kTimeListTag), nullptr);
  EXPECT_EQ(panel->tStr(), "13:30");
  EXPECT_EQ(textOf(panel->timeStr()), "13:30");

  tapNode(panel->okButton());
  tapNode(panel->okButton());
  const std::vector<Value> sets = sentOf("allySetBossTime");
  ASSERT_EQ(sets.size(), 1u) << "one setting waits for its reply at a time";
  EXPECT_EQ(sets[0], Value(Dict{{"t", "5-13-30"}}));

  // Either reply toasts, and the panel stays.
  answer("allySetBossTime", Value(Dict{{"s", 1}}));
  advance(0.1);
  tapNode(panel->okButton());
  answer("allySetBossTime", Value(Dict{{"s", 0}, {"m", 9}}));
  advance(0.5);
  EXPECT_TRUE(toasted(gameui::localizedText("union_boss_set_ok")));
  EXPECT_TRUE(toasted(gameui::localizedText("union_boss_set_fail")));
  EXPECT_EQ(UnionBossSetting::current(), panel);
}

TEST_F(UnionBossSettingTest, TheCloseButtonRemovesThePanelAndAShowReplacesIt) {
  platform::WeakRef<UnionBossSetting> panel(openSetting(Idiom::Pad));
  ASSERT_FALSE(panel.expired());
  UnionBossSetting::show();
  advance(0.1);
  ASSERT_NE(UnionBossSetting::current(), nullptr);
  EXPECT_TRUE(panel.expired()) << "the panel shown before is replaced, not kept";
  EXPECT_EQ(sentOf("allyGetBossTime").size(), 2u) << "each panel asks as it opens";
  tapNode(UnionBossSetting::current()->closeButton());
  EXPECT_EQ(UnionBossSetting::current(), nullptr);
}

}  // namespace
}  // namespace guildwindowtest
