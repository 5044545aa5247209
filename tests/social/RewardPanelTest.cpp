// The reward window: its rows from the store's reward mails (order, places,
// minimum height, icons by kind with the fallback, the date, a taller row
// for a long description), collecting one by a tap, collecting all, and the
// row that comes back after a failed collection.

#include "social/RewardPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "social/installSocialUiHooks.h"
#include "platform/foundation/FileIO.h"
#include "platform/image/PngCodec.h"
#include "tests/social/MailFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Contrast.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/WindowContentBox.h"
#include "ui/MessageBox.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"

namespace {

using mailtest::List;
using mailtest::Value;

// The time zone of the process, set for the test and put back.
class RewardTimeZone {
 public:
  explicit RewardTimeZone(const char* zone) {
    if (const char* saved = std::getenv("TZ")) saved_ = saved;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~RewardTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  RewardTimeZone(const RewardTimeZone&) = delete;
  RewardTimeZone& operator=(const RewardTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

class RewardPanelTest : public mailtest::MailFixture {
 protected:
  void SetUp() override {
    MailFixture::SetUp();
    if (HasFatalFailure()) return;
    writeMailImages();
    gameui::Window::setPanelMakers(socialWindowMakers());
  }

  RewardPanel* openWindow(Idiom idiom, const List& mails, bool tall = false) {
    start(idiom, tall);
    enter({}, Value(mails));
    store().start();
    gameui::Window* host = gameui::Window::shared();
    if (!host->parent()) scene_->addChild(Ref<VxNode>(host));
    host->showWindow(RewardPanel::kWindowType, true);
    advance(0.5);
    return RewardPanel::shared();
  }
  std::vector<RewardItem*> rows(RewardPanel* panel) const {
    std::vector<RewardItem*> out;
    VxNode* content = panel->content();
    for (std::uint32_t i = 0; content && content->children() && i < content->children()->count(); ++i) {
      if (auto* row = dynamic_cast<RewardItem*>(content->children()->objectAtIndex(i))) out.push_back(row);
    }
    return out;
  }
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
};

TEST_F(RewardPanelTest, RowsStackFromTheTopOverAListOfAtLeastTheMinimumHeight) {
  struct Case {
    Idiom idiom;
    float width, minimum;
    std::vector<float> ys;
  };
  const Case cases[] = {
      {Idiom::Pad, 802.5f, 320, {250, 166, 82}},
      // A one-line description is 17 points high on a phone: its rows are
      // 19 + 17 + 5 = 41 points.
      {Idiom::Phone, 462, 200, {157, 109, 61}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idiom == Idiom::Pad ? "pad" : "phone");
    RewardPanel* panel = openWindow(c.idiom, List{reward(1, 3), message(2), reward(3, 1), reward(4, 7)});
    ASSERT_NE(panel, nullptr);
    const std::vector<RewardItem*> found = rows(panel);
    ASSERT_EQ(found.size(), 3u);
    std::vector<float> ys;
    std::vector<int> ids;
    for (RewardItem* row : found) {
      ys.push_back(row->position().y);
      ids.push_back(row->btnTag());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(ys, c.ys);
    // The descriptions' letters are at least 9 points as drawn, on the
    // narrow phone too, where the window is drawn smaller.
    for (RewardItem* row : found) {
      auto* text = dynamic_cast<gameui::StringSprite*>(row->getChildByTag(RewardItem::kContentTag));
      ASSERT_NE(text, nullptr);
      const float drawn =
          row->convertToWorldSpace(CGPoint{1, 0}).x - row->convertToWorldSpace(CGPoint{0, 0}).x;
      EXPECT_GE(static_cast<float>(text->fontSize()) * drawn, 9.0f) << "drawn at " << drawn;
    }
    EXPECT_FLOAT_EQ(panel->content()->contentSize().width, c.width);
    EXPECT_FLOAT_EQ(panel->content()->contentSize().height, c.minimum);
    // The collect buttons act on the open window at -57, tagged with the mail.
    for (RewardItem* row : found) {
      ASSERT_NE(row->btn(), nullptr);
      EXPECT_EQ(row->btn()->tag(), row->btnTag());
      EXPECT_EQ(row->btn()->priority(), -57);
    }
    gameui::Window::stopAll();
    GameMail::stopAll();
    advance(0.1);
  }
  // No reward mails: the empty list keeps its minimum height and says it is
  // empty in the middle of its view; a list with rows does not.
  RewardPanel* empty = openWindow(Idiom::Pad, List{message(1)});
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(rows(empty).empty());
  EXPECT_FLOAT_EQ(empty->content()->contentSize().height, 320);
  auto* none = dynamic_cast<VxLabelTTF*>(empty->content()->getChildByTag(RewardPanel::kEmptyTag));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->string(), gameui::localizedText("boss_rank_empty"));
  EXPECT_FLOAT_EQ(none->position().y, 160);
  gameui::Window::stopAll();
  GameMail::stopAll();
  advance(0.1);
  RewardPanel* one = openWindow(Idiom::Pad, List{reward(1, 3)});
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->content()->getChildByTag(RewardPanel::kEmptyTag), nullptr);
}

TEST_F(RewardPanelTest, ARowShowsItsKindsIconTitleDescriptionAndLocalDate) {
  RewardTimeZone zone("CST-8");
  List mails{reward(1, 3, 0, "战斗奖励"), reward(2, 7)};
  // 0:30 on 5 March 2014 in UTC+8.
  mails[0].as_object()["ct"] = 1393951800;
  RewardPanel* panel = openWindow(Idiom::Pad, mails);
  ASSERT_NE(panel, nullptr);
  const std::vector<RewardItem*> found = rows(panel);
  ASSERT_EQ(found.size(), 2u);
  RewardItem* row = found[0];
  EXPECT_EQ(row->date(), "2014-3-5");
  EXPECT_EQ(row->icon(), 3);
  EXPECT_EQ(row->title(), "奖励邮件");
  EXPECT_EQ(row->content(), "战斗奖励");
  auto* date = dynamic_cast<VxLabelTTF*>(row->getChildByTag(RewardItem::kDateTag));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->string(), "2014-3-5");
  // Kind 3 has its own icon (30 points); kind 7 has none and shows icon 1.
  ASSERT_NE(row->getChildByTag(RewardItem::kIconTag), nullptr);
  EXPECT_FLOAT_EQ(row->getChildByTag(RewardItem::kIconTag)->contentSize().width, 30);
  ASSERT_NE(found[1]->getChildByTag(RewardItem::kIconTag), nullptr);
  EXPECT_FLOAT_EQ(found[1]->getChildByTag(RewardItem::kIconTag)->contentSize().width, 20);
}

TEST_F(RewardPanelTest, ALongDescriptionMakesItsRowTallerAndThePartsMoveWithIt) {
  std::string longText;
  for (int i = 0; i < 160; ++i) longText += "奖";
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    RewardPanel* panel = openWindow(idiom, List{reward(1, 3, 0, longText), reward(2, 3)});
    ASSERT_NE(panel, nullptr);
    const std::vector<RewardItem*> found = rows(panel);
    ASSERT_EQ(found.size(), 2u);
    RewardItem* row = found[0];
    const float h = row->contentSize().height;
    EXPECT_GT(h, pad ? 70 : 35);
    EXPECT_FLOAT_EQ(found[1]->contentSize().height, pad ? 70 : 41) << "a one-line description";
    EXPECT_FLOAT_EQ(row->getChildByTag(RewardItem::kIconTag)->position().y, h / 2);
    EXPECT_FLOAT_EQ(row->getChildByTag(RewardItem::kTitleTag)->position().y, h - (pad ? 22 : 11));
    EXPECT_FLOAT_EQ(row->getChildByTag(RewardItem::kDateTag)->position().y, h - (pad ? 23 : 11.5f));
    EXPECT_FLOAT_EQ(row->btn()->position().y, h / 2);
    VxNode* back = row->getChildByTag(RewardItem::kBackgroundTag);
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->contentSize().height * back->scaleY(), h);
    // The text's top stays below the title.
    EXPECT_FLOAT_EQ(row->getChildByTag(RewardItem::kContentTag)->position().y, h - (pad ? 38 : 19));
    gameui::Window::stopAll();
    GameMail::stopAll();
    advance(0.1);
  }
}

TEST_F(RewardPanelTest, CollectingOneRemovesItsRowAndTheBadgeCountsOneLess) {
  RewardPanel* panel = openWindow(Idiom::Phone, List{reward(1, 3), reward(2, 1)});
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(rows(panel).size(), 2u);
  tap(centreOf(rows(panel)[0]->btn()));
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1}));
  ASSERT_EQ(rows(panel).size(), 1u);
  EXPECT_EQ(rows(panel)[0]->btnTag(), 2);
  EXPECT_EQ(store().getCountByType(2), 1);

  // A failed collection brings the row back.
  answer(R"({"s":0,"m":"#ERROR 1"})");
  EXPECT_EQ(rows(panel).size(), 2u);
  EXPECT_EQ(rows(panel)[1]->btnTag(), 1);

  // A drag that ends on a button collects nothing.
  const CGPoint button = centreOf(rows(panel)[0]->btn());
  send(platform::TouchPhase::Began, CGPoint{button.x, button.y - 40});
  for (int dy = 30; dy >= 0; dy -= 10) {
    send(platform::TouchPhase::Moved, CGPoint{button.x, button.y - static_cast<float>(dy)});
  }
  send(platform::TouchPhase::Ended, button);
  advance(1.5);
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1}));
}

TEST_F(RewardPanelTest, CollectAllClosesTheWindowAndSendsTheRequestsInSequence) {
  RewardPanel* panel = openWindow(Idiom::Phone, List{reward(1, 3), message(9), reward(2, 1), reward(3, 5)});
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->getAllButton(), nullptr);
  EXPECT_EQ(panel->getAllButton()->priority(), -57);
  tap(centreOf(panel->getAllButton()));
  advance(0.5);
  EXPECT_EQ(RewardPanel::shared(), nullptr);
  EXPECT_EQ(gameui::Window::shared()->getChildByTag(RewardPanel::kWindowType), nullptr);
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1}));
  answer(R"({"s":1})");
  answer(R"({"s":1})");
  answer(R"({"s":1})");
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{9}));
}

// Collect-all has nothing to do on an empty list: it is dimmed and a tap on
// it neither closes the window nor sends anything; it sleeps when the last
// row is collected and wakes when a failed collection brings a row back.
TEST_F(RewardPanelTest, CollectAllSleepsWhileTheListIsEmpty) {
  RewardPanel* panel = openWindow(Idiom::Phone, List{message(9)});
  ASSERT_NE(panel, nullptr);
  VxSimpleButton* all = panel->getAllButton();
  ASSERT_NE(all, nullptr);
  EXPECT_FALSE(all->isEnabled());
  ASSERT_NE(all->invalidSprite(), nullptr);
  EXPECT_TRUE(all->invalidSprite()->visible());
  EXPECT_FALSE(all->normalSprite()->visible());
  tap(centreOf(all));
  advance(0.5);
  EXPECT_EQ(RewardPanel::shared(), panel) << "the window stays open";
  EXPECT_TRUE(receiveIds().empty());
}

TEST_F(RewardPanelTest, CollectAllWakesAndSleepsWithTheRows) {
  RewardPanel* panel = openWindow(Idiom::Phone, List{reward(1, 3)});
  ASSERT_NE(panel, nullptr);
  VxSimpleButton* all = panel->getAllButton();
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(all->isEnabled());
  EXPECT_TRUE(all->normalSprite()->visible());
  EXPECT_FALSE(all->invalidSprite()->visible());
  // The last row collected: nothing left to take, and a tap on the button
  // does nothing.
  ASSERT_EQ(rows(panel).size(), 1u);
  tap(centreOf(rows(panel)[0]->btn()));
  ASSERT_TRUE(rows(panel).empty());
  EXPECT_FALSE(all->isEnabled());
  EXPECT_TRUE(all->invalidSprite()->visible());
  tap(centreOf(all));
  advance(0.5);
  EXPECT_EQ(RewardPanel::shared(), panel);
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1}));
  // A failed collection brings the row back, and the button with it.
  answer(R"({"s":0,"m":"#ERROR 1"})");
  ASSERT_EQ(rows(panel).size(), 1u);
  EXPECT_TRUE(all->isEnabled());
}

// The sleeping button is its own picture dimmed; its words (the picture's
// lightest pixels) still read on its body (the most common colour) at 3:1,
// with the pad's picture and the phone's.
TEST(RewardPanelIdleButton, TheDimmedWordsStillReadOnTheButton) {
  for (const char* file : {"images/ui/mail/btn-getall-1.png", "images/ui/mail/btn-getall-1-ipad.png"}) {
    SCOPED_TRACE(file);
    const auto bytes = platform::readFileLimited(vxtest::resourcesDir() / file, 1 << 20);
    ASSERT_TRUE(bytes.has_value());
    const auto image =
        platform::decodePng(platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(image.has_value());
    const _vxColor3B tint = RewardPanel::kIdleButtonColor;
    const auto dimmed = [&](const std::uint8_t* p) {
      return vxtest::luminance(p[0] * tint.r / 255, p[1] * tint.g / 255, p[2] * tint.b / 255);
    };
    std::map<std::uint32_t, int> counts;
    double lightest = 0;
    for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4) {
      const std::uint8_t* p = &image->rgba[i];
      if (p[3] != 255) continue;
      ++counts[static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]];
      lightest = std::max(lightest, dimmed(p));
    }
    ASSERT_FALSE(counts.empty());
    const auto body = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(body->first >> 16),
                                 static_cast<std::uint8_t>(body->first >> 8), static_cast<std::uint8_t>(body->first)};
    EXPECT_GE(vxtest::luminanceContrast(lightest, dimmed(rgb)), 3.0);
  }
}

// On every device the box stands in the middle of the frame, and the column
// headings in the middle of their bar (on the phones they stood on its upper
// edge).
TEST_F(RewardPanelTest, TheBoxAndItsHeadingsStandInTheMiddle) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    RewardPanel* panel = openWindow(device.idiom, List{reward(1, 3)}, device.tall);
    ASSERT_NE(panel, nullptr);
    vxtest::expectContentCentredInFrame(*panel, vxtest::childrenOfType<gameui::MessageBox>(*panel));
    gameui::MessageBox* box = nullptr;
    for (std::uint32_t i = 0; panel->children() && i < panel->children()->count(); ++i) {
      if (auto* found = dynamic_cast<gameui::MessageBox*>(panel->children()->objectAtIndex(i))) box = found;
    }
    ASSERT_NE(box, nullptr);
    VxSprite* bar = nullptr;
    std::vector<VxLabelTTF*> headings;
    for (std::uint32_t i = 0; box->children() && i < box->children()->count(); ++i) {
      auto* child = box->children()->objectAtIndex(i);
      if (auto* sprite = dynamic_cast<VxSprite*>(child); sprite && !dynamic_cast<VxLabelTTF*>(child))
        bar = sprite;
      if (auto* label = dynamic_cast<VxLabelTTF*>(child)) {
        for (const char* key : {"reward_gift_name", "reward_date", "reward_operate"}) {
          if (label->string() == gameui::localizedText(key)) headings.push_back(label);
        }
      }
    }
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(headings.size(), 3u);
    const CGRect band = vxtest::worldBox(bar);
    for (VxLabelTTF* heading : headings) {
      SCOPED_TRACE(heading->string());
      const CGRect text = vxtest::worldBox(heading);
      EXPECT_NEAR(text.origin.y + text.size.height / 2, band.origin.y + band.size.height / 2, 1.5f);
    }
    gameui::Window::shared()->removeAllWindows();
    advance(0.5);
  }
}

}  // namespace
