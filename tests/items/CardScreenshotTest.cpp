// Pictures of a card grid and of the item detail box for a person to look
// at, on every device, with the application's images and the stand-in's
// sample icons: a grid of equipment, fates and stacks of several qualities,
// levels and counts (one card selected, one locked slot), then a piece's
// detail box over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "items/CardLayer.h"
#include "items/TextBox.h"
#include "items/cardDictionary.h"
#include "items/itemIconLook.h"
#include "tests/items/CardsFixture.h"
#include "tests/items/itemIcons.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/WorldBox.h"

namespace {

using cardstest::Dict;

class CardScreenshotTest : public cardstest::CardsFixture {
 protected:
  CardScreenshotTest() { bundleResources_ = true; }

  void SetUp() override {
    CardsFixture::SetUp();
    if (HasFatalFailure()) return;
    // The sample icons, where the file utilities read them.
    itemstest::useSampleItemIcons(*hooks_, "sample-card-icons");
    tables.as_object()["setting"] =
        Dict{{"qcolors", "0:eee4d0|1:31b652|2:0694d8|3:ef04de|4:f74900|5:f70000"}};
    setRow("equip", 1001,
           Dict{{"name", "青铜盔"},
                {"sid", 7},
                {"part", 1},
                {"limit", 10},
                {"price", 80},
                {"HP", 50},
                {"MPS", 5}});
    setRow("eq_set", 7,
           Dict{{"quality", 3}, {"effect2", "MPS:5|MP:3"}, {"effect4", "HP:100"}, {"effect6", "ATK:30"}});
    setRow("eq_level", 1, Dict{{"HP", 30}, {"DEF", 4}}, 3);
    for (int level = 2; level <= 10; ++level) setRow("fate_level", 2, Dict{{"exp", 100 * level}}, level);
    datatest::PlayerRecordBuilder record;
    record.equipment(501, 1001, 3);
    GameConfigure::shared().initPlayerData(record.build());
  }

  // An empty grid of 20 slots where each device's pictures place it.
  Ref<CardLayer> emptyGrid(bool pad) {
    auto grid = CardLayer::create();
    grid->setPosition(pad ? CGPoint{80, 120} : CGPoint{40, 50});
    scene_->addChild(grid);
    grid->setCapacity(20);
    grid->reload();
    return grid;
  }

  void shoot(const std::string& name) {
    advance(0.1);
    clearScreen(0.16f, 0.12f, 0.08f, 1);
    scene_->visit();
    readScreen();
    const std::filesystem::path shot = vxtest::testOutputDir() / "items" / name;
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(writeScreen(shot));
  }
};

TEST_F(CardScreenshotTest, CardGridAndDetailBoxOnEveryDevice) {
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    const Idiom idiom = each.idiom;
    const bool pad = idiom == Idiom::Pad;
    const std::string device = each.picture;
    SCOPED_TRACE(device);
    start(idiom, each.tall);
    auto grid = emptyGrid(pad);
    const CardFields cards[] = {
        {kItemSystemTypeEquipment, 501, 1001, 3, 0, 1, 1, 3, true},
        {kItemSystemTypeEquipment, 502, 1002, 0, 0, 1, 1, 1, false},
        {kItemSystemTypeFate, 601, 2, 1, 450, 1, 1, 4, false},
        {kItemSystemTypeFate, 602, 1, 1, 0, 1, 1, 2, false},
        {kItemSystemTypeItem, 701, 101, 1, 0, 1, 35, 2, false},
        {kItemSystemTypeItem, 702, 102, 1, 0, 1, 1, 5, false},
        {kItemSystemTypeItem, 703, 103, 1, 0, 0, 120, 0, false},
    };
    for (const CardFields& card : cards) EXPECT_TRUE(grid->addItemWithDict(makeCardDict(card)));
    const std::vector<Card*> all = grid->getLayerItemArray();
    grid->cards()->setSelected(all[1]);
    // Page 0, row 3, column 2: list index 2 + 3 x (0 + 3 x 2).
    all[20]->setItemClose(true);
    shoot("card-grid-" + device + ".png");
    // A card of the first row, with its level label; a locked slot.
    EXPECT_NE(all[0]->getChildByTag(Card::kLevelTag), nullptr);
    EXPECT_TRUE(all[20]->itemClose());
    EXPECT_TRUE(grid->getChildByTag(CardLayer::kPageDotTag) != nullptr);

    auto box = TextBox::node();
    scene_->addChild(box, 5, 135);
    box->setMessageBoxWith(kItemSystemTypeEquipment, 501, 1);
    if (!pad) box->setScale(0.5f);
    // Centred: the box scales about its middle.
    const CGSize size = box->contentSize();
    box->setPosition(CGPoint{(static_cast<float>(width_) - size.width) / 2,
                             (static_cast<float>(height_) - size.height) / 2});
    shoot("detail-box-" + device + ".png");
    EXPECT_GT(box->messageBox()->children()->count(), 5u);
    scene_->removeAllChildrenWithCleanup(true);
  }
}

// A stack's count is drawn inside its quality frame, within the frame's rim
// (its border and inner line), and inside the card, on every device: hung
// from the frame's top-right corner, "35" and "120" crossed the top rim and
// "120" reached the card's right edge. The letters are the pixels the count
// changes: the card drawn with and without it.
TEST_F(CardScreenshotTest, TheStackCountsLettersStandInsideTheFramesRim) {
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    SCOPED_TRACE(each.name);
    start(each.idiom, each.tall);
    auto grid = emptyGrid(each.idiom == Idiom::Pad);
    const CardFields cards[] = {
        {kItemSystemTypeItem, 701, 101, 1, 0, 1, 35, 2, false},
        {kItemSystemTypeItem, 703, 103, 1, 0, 0, 120, 0, false},
        {kItemSystemTypeItem, 704, 102, 1, 0, 0, 999, 5, false},
        {kItemSystemTypeEquipment, 501, 1001, 12, 0, 1, 99, 3, false},
    };
    for (const CardFields& card : cards) ASSERT_TRUE(grid->addItemWithDict(makeCardDict(card)));
    const std::vector<Card*> all = grid->getLayerItemArray();
    for (const CardFields& fields : cards) {
      SCOPED_TRACE(fields.count);
      const auto held =
          std::find_if(all.begin(), all.end(), [&](Card* c) { return c->getItemID() == fields.id; });
      ASSERT_NE(held, all.end());
      Card* card = *held;
      card->showDeferredPictures();
      VxNode* count = card->getChildByTag(Card::kCountTag);
      VxNode* frame = card->getChildByTag(Card::kQualityTag);
      ASSERT_TRUE(count && frame);
      const auto frameOf = [&](bool withCount) {
        count->setVisible(withCount);
        advance(0.1);
        clearScreen(0.16f, 0.12f, 0.08f, 1);
        scene_->visit();
        readScreen();
        return pixels_;
      };
      const std::vector<std::uint8_t> without = frameOf(false);
      const std::vector<std::uint8_t> with = frameOf(true);
      // The changed pixels' bounds, in world points.
      int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
      const int wide = width_ * scale_;
      for (std::size_t at = 0; at + 3 < with.size(); at += 4) {
        int change = 0;
        for (std::size_t c = 0; c < 3; ++c) change += std::abs(int{with[at + c]} - int{without[at + c]});
        if (change < 48) continue;
        const int x = static_cast<int>(at / 4) % wide;
        const int y = static_cast<int>(at / 4) / wide;
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
      ASSERT_GE(x1, 0) << "the count draws nothing";
      const float s = static_cast<float>(scale_);
      const CGRect f = vxtest::worldBox(frame);
      const CGRect c = vxtest::worldBox(card);
      const float rim = itemicon::frameRim(f.size.height);
      // The rows read from the top; GL's run from the bottom.
      const float left = x0 / s, right = x1 / s;
      const float top = static_cast<float>(height_) - y0 / s, bottom = static_cast<float>(height_) - y1 / s;
      EXPECT_GE(left, f.origin.x + rim);
      EXPECT_LE(right, f.origin.x + f.size.width - rim) << "past the frame's right rim";
      EXPECT_LE(top, f.origin.y + f.size.height - rim) << "over the frame's top rim";
      EXPECT_GE(bottom, f.origin.y + rim);
      EXPECT_LE(right, c.origin.x + c.size.width);
      // On the right and low, clear of the level in the top-left corner.
      EXPECT_GT(left, f.origin.x + f.size.width / 3);
      EXPECT_LT(top, f.origin.y + f.size.height / 2);
    }
    scene_->removeAllChildrenWithCleanup(true);
  }
}

// The levels and the counts read on every device by the layout check's
// rules: the letters stand out of the icons under them (the strokes as
// drawn, against the grid drawn without the texts), are large enough on a
// phone, and their dark rim does not run their strokes together. The green
// "+3" over the green helmet reads by its rim alone; the counts stand over
// the icons' lower parts.
TEST_F(CardScreenshotTest, TheLevelsAndCountsReadOverTheIcons) {
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    SCOPED_TRACE(each.name);
    const bool pad = each.idiom == Idiom::Pad;
    start(each.idiom, each.tall);
    auto grid = emptyGrid(pad);
    const CardFields cards[] = {
        {kItemSystemTypeEquipment, 501, 1001, 3, 0, 1, 1, 3, false},
        {kItemSystemTypeFate, 601, 2, 1, 450, 1, 1, 4, false},
        {kItemSystemTypeFate, 602, 1, 1, 0, 1, 1, 2, false},
        {kItemSystemTypeItem, 701, 101, 1, 0, 1, 35, 2, false},
        {kItemSystemTypeItem, 703, 103, 1, 0, 0, 120, 0, false},
    };
    for (const CardFields& card : cards) ASSERT_TRUE(grid->addItemWithDict(makeCardDict(card)));
    advance(0.1);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get(), 0.16f, 0.12f, 0.08f);
    const std::vector<std::uint8_t> shown = pixels_;
    // The same frame without the cards' texts.
    std::vector<VxLabelTTF*> texts;
    for (Card* card : grid->getLayerItemArray()) {
      for (int tag : {Card::kLevelTag, Card::kCountTag}) {
        if (auto* label = dynamic_cast<VxLabelTTF*>(card->getChildByTag(tag))) texts.push_back(label);
      }
    }
    ASSERT_EQ(texts.size(), 5u) << "three levels and two counts";
    for (VxLabelTTF* label : texts) label->setOpacity(0);
    clearScreen(0.16f, 0.12f, 0.08f, 1);
    scene_->visit();
    readScreen();
    const std::vector<std::uint8_t> ground = pixels_;
    for (VxLabelTTF* label : texts) label->setOpacity(255);
    for (const vxlayout::Finding& finding : probe.judgeReadable({grid.get()}, &shown, !pad, {}, &ground)) {
      ADD_FAILURE() << finding.line();
    }
    for (const vxlayout::Finding& finding : probe.judge({grid.get()})) {
      if (finding.kind == "blurred text" || finding.kind == "tiny text") ADD_FAILURE() << finding.line();
    }
    scene_->removeAllChildrenWithCleanup(true);
  }
}

}  // namespace
