// The VIP detail: thresholds and page texts read, the order the pages are
// built in, the message, amount and bar of each player state, turning to
// the next level when the level rises, and the gift links.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/support/VxArray.h"
#include "events/ExchangeDetail.h"
#include "net/GameConnection.h"
#include "tests/events/VipFixture.h"
#include "ui/InfoAlert.h"
#include "ui/StringSprite.h"
#include "ui/VxPanelPage.h"
#include "ui/localizedFormat.h"

namespace eventstest {
namespace {

TEST(ExchangeDetailReadTest, VipLevelsAndPageTextsReadEveryForm) {
  const ExchangeDetail::VipLevels levels = ExchangeDetail::parseVipLevels("0:0|100:1|500:2|2000:3");
  EXPECT_EQ(levels.maxLevel, 3);
  EXPECT_EQ(levels.thresholds, (std::map<std::int32_t, std::int64_t>{{0, 0}, {1, 100}, {2, 500}, {3, 2000}}));
  // Missing: no levels at all; an entry without its level counts but names
  // no threshold.
  EXPECT_EQ(ExchangeDetail::parseVipLevels("").maxLevel, -1);
  EXPECT_TRUE(ExchangeDetail::parseVipLevels("").thresholds.empty());
  const ExchangeDetail::VipLevels odd = ExchangeDetail::parseVipLevels("0:0|junk|300:2");
  EXPECT_EQ(odd.maxLevel, 2);
  EXPECT_EQ(odd.thresholds, (std::map<std::int32_t, std::int64_t>{{0, 0}, {2, 300}}));

  struct Case {
    const char* info;
    const char* title;
    const char* privileges;
    const char* gift;
  };
  for (const Case& c : {Case{"AZZZBZZZC", "A", "B", "C"}, Case{"AZZZB", "A", "B", ""}, Case{"A", "A", "", ""},
                        Case{"", "", "", ""}, Case{"ZZZZZZC", "", "", "C"}}) {
    SCOPED_TRACE(c.info);
    const ExchangeDetail::PageTexts texts = ExchangeDetail::splitPageTexts(c.info);
    EXPECT_EQ(texts.title, c.title);
    EXPECT_EQ(texts.privileges, c.privileges);
    EXPECT_EQ(texts.gift, c.gift);
  }
}

class ExchangeDetailTest : public VipFixture {};

TEST_F(ExchangeDetailTest, NextLevelFirstThenTheRestEveryFifthOfASecond) {
  setVipPlayer(3, 250);
  ExchangeDetail* detail = showDetail();
  EXPECT_EQ(detail->maxLevel(), 10);
  EXPECT_EQ(detail->currentLevel(), 3);
  EXPECT_EQ(detail->messageMarkup(), gameui::localizedFormat("exchange_full_money", {150LL, 4LL}));
  EXPECT_EQ(detail->amountMarkup(), "|250/400#FEF46F|");
  ASSERT_NE(detail->giftText(4), nullptr);
  EXPECT_EQ(*detail->giftText(4), "礼包4");
  ASSERT_NE(detail->vipContent(), nullptr);
  EXPECT_FLOAT_EQ(detail->vipContent()->contentSize().width, 478 * 10);
  EXPECT_FLOAT_EQ(detail->vipContent()->position().x, -detail->pageX(4));

  // Then 5 to 10 upwards and 3, 2, 1 downwards, one each 0.2 s.
  std::vector<std::int32_t> order;
  for (int tick = 0; tick < 12; ++tick) {
    const std::deque<std::int32_t> before = detail->pendingPages();
    advance(ExchangeDetail::kPageInterval);
    if (before.size() != detail->pendingPages().size()) order.push_back(before.front());
  }
  EXPECT_EQ(order, (std::vector<std::int32_t>{5, 6, 7, 8, 9, 10, 3, 2, 1}));
  EXPECT_TRUE(detail->pendingPages().empty());
  for (int level : {1, 2, 3, 5, 8, 10}) {
    ASSERT_NE(detail->giftText(level), nullptr) << level;
    EXPECT_EQ(*detail->giftText(level), "礼包" + std::to_string(level));
  }
  // No row: no gift. A row of one part: an empty gift.
  EXPECT_EQ(detail->giftText(7), nullptr);
  ASSERT_NE(detail->giftText(6), nullptr);
  EXPECT_EQ(*detail->giftText(6), "");
}

TEST_F(ExchangeDetailTest, BarMessageAndAmountFollowThePlayersState) {
  struct Case {
    const char* name;
    const char* levels;
    int vip;
    long long paid;
    bool shown;
    float fraction;  // of the bar's whole length
    const char* amount;
    bool forever;
  };
  for (const Case& c : {
           Case{"nothing paid", "0:0|100:1|200:2|300:3", 0, 0, false, 0, "|0/100#FEF46F|", false},
           Case{"part paid", "0:0|100:1|200:2|300:3", 1, 150, true, 0.75f, "|150/200#FEF46F|", false},
           Case{"past the threshold", "0:0|100:1|200:2|300:3", 1, 900, true, 1, "|900/200#FEF46F|", false},
           Case{"a sliver still shows", "0:0|100000:1", 0, 1, true, 4 / 371.5f, "|1/100000#FEF46F|", false},
           Case{"threshold 0", "0:0|0:1|200:2", 0, 0, true, 1, "|0/0#FEF46F|", false},
           Case{"next level without entry", "0:0|100:1|x|300:3", 1, 150, true, 1, "|150/0#FEF46F|", false},
           Case{"highest level", "0:0|100:1|200:2|300:3", 3, 240, true, 0.8f, "|240/300#FEF46F|", true},
       }) {
    SCOPED_TRACE(c.name);
    writeVipLevels(c.levels);
    setVipPlayer(c.vip, c.paid);
    ExchangeDetail* detail = showDetail();
    EXPECT_EQ(detail->barShown(), c.shown);
    EXPECT_NEAR(detail->barLength(), c.fraction * 371.5f, 0.01f);
    EXPECT_EQ(detail->amountMarkup(), c.amount);
    EXPECT_EQ(detail->messageMarkup() == gameui::localizedText("exchange_forever_vip"), c.forever);
    detail->removeFromParentAndCleanup(true);
  }
}

TEST_F(ExchangeDetailTest, ARisenLevelTurnsToTheNewNextPageAndNoRiseLeavesThePage) {
  setVipPlayer(3, 250);
  ExchangeDetail* detail = showDetail();
  VxNode* row = detail->vipContent();
  ASSERT_NE(row, nullptr);
  ASSERT_NE(detail->pages(), nullptr);
  const float atFour = -detail->pageX(4);
  EXPECT_FLOAT_EQ(row->position().x, atFour);

  // The player turns a page by hand; a refresh without a rise keeps it.
  detail->pages()->updateContentPosition(CGPoint{-detail->pageX(2), 0});
  raiseVip(3, 390);
  detail->updateDetail();
  EXPECT_FLOAT_EQ(row->position().x, -detail->pageX(2));
  EXPECT_EQ(detail->amountMarkup(), "|390/400#FEF46F|");

  // A record stored after the window's refresh (the top-up push) refreshes
  // the detail by itself; a change elsewhere in the record does not.
  raiseVip(5, 520);
  EXPECT_EQ(detail->currentLevel(), 5);
  EXPECT_EQ(detail->amountMarkup(), "|520/600#FEF46F|");
  VxNode* message = detail->getChildByTag(ExchangeDetail::kMessageTag);
  GameConfigure::shared().updatePlayerMoney(5);
  EXPECT_EQ(detail->getChildByTag(ExchangeDetail::kMessageTag), message);
  detail->updateDetail();
  EXPECT_EQ(detail->currentLevel(), 5);
  EXPECT_FLOAT_EQ(row->position().x, -detail->pageX(6));
  EXPECT_EQ(detail->messageMarkup(), gameui::localizedFormat("exchange_full_money", {80LL, 6LL}));
  // One page row, made once.
  EXPECT_EQ(detail->pages(), detail->getChildByTag(ExchangeDetail::kPagesTag));
}

TEST_F(ExchangeDetailTest, GiftLinksShowTheLevelsGiftAndNothingWithoutOne) {
  setVipPlayer(3, 250);
  ExchangeDetail* detail = showDetail();
  // Level 9 is not built yet: its link builds it and shows its gift.
  for (const char* level : {"4", "9"}) {
    SCOPED_TRACE(level);
    GameConnection::post(ExchangeDetail::kGiftLink, platform::Value(level));
    advance(0.1);
    ASSERT_EQ(onScene<gameui::InfoAlert>().size(), 1u);
    tap(CGPoint{5, 5});
    advance(0.1);
    EXPECT_TRUE(onScene<gameui::InfoAlert>().empty());
  }
  // Without a row, with an empty gift, beyond the levels or not a level.
  for (const char* level : {"7", "6", "11", "x"}) {
    SCOPED_TRACE(level);
    GameConnection::post(ExchangeDetail::kGiftLink, platform::Value(level));
    advance(0.1);
    EXPECT_TRUE(onScene<gameui::InfoAlert>().empty());
  }
  // Once the detail has left, a link is no longer its business.
  detail->removeFromParentAndCleanup(true);
  GameConnection::post(ExchangeDetail::kGiftLink, platform::Value("4"));
  advance(0.1);
  EXPECT_TRUE(onScene<gameui::InfoAlert>().empty());
}

// Every rich text of the detail, its page texts and their links too, keeps
// the pad's size on the pad; on a phone its letters take 11 points, so that
// the panel drawn at 0.85 on the smaller phone still shows them at 9.
TEST_F(ExchangeDetailTest, ThePhonesTextsKeepTheirLettersReadableInTheShrunkPanel) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    start(idiom);
    setVipPlayer(3, 250);
    Ref<ExchangeDetail> detail = ExchangeDetail::node();
    scene_->addChild(detail, 1);
    detail->updateDetail();
    GameConnection::post(ExchangeDetail::kGiftLink, platform::Value("4"));
    advance(0.1);
    std::vector<gameui::StringSprite*> texts;
    std::function<void(VxNode*)> walk = [&](VxNode* node) {
      if (auto* text = dynamic_cast<gameui::StringSprite*>(node)) texts.push_back(text);
      for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i)
        walk(static_cast<VxNode*>(node->children()->objectAtIndex(i)));
    };
    walk(scene_.get());
    // The message, the amount, the next page's title and privileges with
    // their link, the gift.
    ASSERT_GE(texts.size(), 5u);
    bool sawLink = false;
    for (gameui::StringSprite* text : texts) {
      ASSERT_FALSE(text->layout().glyphs.empty());
      for (const auto& glyph : text->layout().glyphs) {
        EXPECT_EQ(glyph.fontSize, pad ? 18 : 11) << glyph.glyph;
        if (!pad) {
          EXPECT_GE(glyph.fontSize * 0.85f, 9.0f);
        }
      }
      sawLink = sawLink || !text->layout().links.empty();
    }
    EXPECT_TRUE(sawLink) << "a page's gift link is among them";
    tap(CGPoint{5, 5});
    advance(0.1);
    detail->removeFromParentAndCleanup(true);
  }
}

TEST_F(ExchangeDetailTest, WithoutVipLevelsTheDetailShowsNoPages) {
  writeVipLevels("");
  setVipPlayer(2, 50);
  ExchangeDetail* detail = showDetail();
  EXPECT_EQ(detail->maxLevel(), -1);
  EXPECT_TRUE(detail->pendingPages().empty());
  EXPECT_EQ(detail->pages(), nullptr);
  EXPECT_EQ(detail->messageMarkup(), gameui::localizedText("exchange_forever_vip"));
  advance(1.0);
  detail->updateDetail();
  GameConnection::post(ExchangeDetail::kGiftLink, platform::Value("1"));
  EXPECT_TRUE(onScene<gameui::InfoAlert>().empty());
}

}  // namespace
}  // namespace eventstest
