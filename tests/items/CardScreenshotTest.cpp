// Pictures of a card grid and of the item detail box for a person to look
// at, on every device, with the application's images and the stand-in's
// sample icons: a grid of equipment, fates and stacks of several qualities,
// levels and counts (one card selected, one locked slot), then a piece's
// detail box over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "items/CardLayer.h"
#include "items/TextBox.h"
#include "items/cardDictionary.h"
#include "tests/items/CardsFixture.h"
#include "tests/items/itemIcons.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"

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

  void shoot(const std::string& name) {
    advance(0.1);
    clearScreen(0.16f, 0.12f, 0.08f, 1);
    scene_->visit();
    readScreen();
    EXPECT_TRUE(writeScreen(vxtest::testOutputDir() / "items" / name));
  }
};

TEST_F(CardScreenshotTest, CardGridAndDetailBoxOnEveryDevice) {
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    const Idiom idiom = each.idiom;
    const bool pad = idiom == Idiom::Pad;
    const std::string device = each.picture;
    SCOPED_TRACE(device);
    start(idiom, each.tall);
    auto grid = CardLayer::create();
    grid->setPosition(pad ? CGPoint{80, 120} : CGPoint{40, 50});
    scene_->addChild(grid);
    grid->setCapacity(20);
    grid->reload();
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

}  // namespace
