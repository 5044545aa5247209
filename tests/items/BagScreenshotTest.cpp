// Pictures of the bag for a person to look at, on every device, with the
// application's images and the stand-in's sample icons: the "all" filter
// with pieces, fates and stacks of several qualities, levels and counts; the
// same in batch-sell mode with two slots selected; and the filter's list
// open above a second page.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "items/ItemCanvas.h"
#include "items/ItemManager.h"
#include "items/ItemSizer.h"
#include "items/ItemTrayContainer.h"
#include "tests/items/ItemsFixture.h"
#include "tests/items/itemIcons.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/WorldBox.h"

namespace itemstest {
namespace {

class BagScreenshotTest : public ItemsFixture {
 protected:
  BagScreenshotTest() { bundleResources_ = true; }

  void SetUp() override {
    ItemsFixture::SetUp();
    if (HasFatalFailure()) return;
    // The sample icons, where the file utilities read them.
    itemstest::useSampleItemIcons(*hooks_, "sample-bag-icons");
    Dict& t = tables().as_object();
    Dict& equip = t["equip"].as_object();
    for (int i = 0; i < 6; ++i) {
      equip[std::to_string(101 + i)] = Dict{{"id", 101 + i}, {"part", 1 + i}, {"sid", 7 + i % 3}, {"limit", 1}};
    }
    Dict& item = t["item"].as_object();
    item["101"] = Dict{{"id", 101}, {"type", 1}, {"quality", 2}};
    item["102"] = Dict{{"id", 102}, {"type", 2}, {"quality", 1}};
    item["201"] = Dict{{"id", 201}, {"type", 3}, {"quality", 5}};
    t["fate"].as_object()["1"] = Dict{{"id", 1}, {"quality", 3}};
    t["fate"].as_object()["2"] = Dict{{"id", 2}, {"quality", 5}};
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

  // How far (points) the filter button's name stands right of the inner edge
  // of the gold rim its picture draws along its left side, along the
  // name's middle row: the screen drawn with and without the name gives
  // its letters' first column, the picture's gold columns its rim.
  float nameClearOfRim(ItemSizer* sizer) {
    VxNode* name = sizer->label();
    if (!name) return 0;
    const CGRect box = vxtest::worldBox(name);
    const CGRect face = vxtest::worldBox(sizer);
    const float y = box.origin.y + box.size.height / 2;
    const float step = 1.0f / static_cast<float>(scale_);
    auto draw = [this] {
      clearScreen(0.16f, 0.12f, 0.08f, 1);
      scene_->visit();
      readScreen();
      return pixels_;
    };
    const std::vector<std::uint8_t> shown = draw();
    name->setVisible(false);
    const std::vector<std::uint8_t> hidden = draw();
    name->setVisible(true);
    const int w = viewWidth_ * scale_, h = viewHeight_ * scale_;
    auto pixel = [&](const std::vector<std::uint8_t>& from, float x, float yy) {
      return vxtest::pixelAt(from, w, static_cast<int>(x * static_cast<float>(scale_)),
                             h - 1 - static_cast<int>(yy * static_cast<float>(scale_)));
    };
    float rimInner = face.origin.x;
    for (float x = face.origin.x; x < face.origin.x + 12; x += step) {
      const vxtest::Rgba p = pixel(hidden, x, y);
      if (p.r > 150 && p.r > p.b + 60) rimInner = x + step;
    }
    for (float x = box.origin.x; x < box.origin.x + box.size.width; x += step) {
      for (float yy = box.origin.y; yy < box.origin.y + box.size.height; yy += step) {
        const vxtest::Rgba a = pixel(shown, x, yy), b = pixel(hidden, x, yy);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) return x - rimInner;
      }
    }
    return box.size.width;
  }
};

TEST_F(BagScreenshotTest, BagOnEveryDevice) {
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    const Idiom idiom = each.idiom;
    const bool pad = idiom == Idiom::Pad;
    const std::string device = each.picture;
    datatest::PlayerRecordBuilder builder = record(30, 1);
    for (int i = 0; i < 6; ++i) builder.equipment(500 + i, 101 + i, i * 3);
    builder.fate(601, 1, 2).fate(602, 2, 10).item(701, 101, 12).item(702, 102, 1).item(703, 201, 7);
    for (int i = 0; i < 8; ++i) builder.item(710 + i, 101, 100 + i);
    enter(builder);
    start(idiom, each.tall);
    Ref<ItemManager> bag = ItemManager::create(pad ? CGSize{276, 368} : CGSize{138, 184});
    bag->setPosition(pad ? CGPoint{567, 80} : CGPoint{283.5f, 40});
    scene_->addChild(bag, 10);
    bag->updateContainerWithType(0);
    Ref<ItemSizer> sizer = ItemSizer::node();
    sizer->setAnchorPoint(CGPoint{1, 0.5f});
    sizer->setPosition(pad ? CGPoint{567 + 276, 80 + 368 + 60} : CGPoint{283.5f + 138, 40 + 184 + 30});
    scene_->addChild(sizer, 2147483647);
    sizer->setSelectIndex(1);
    shoot("bag-" + device + ".png");
    // The filter's name keeps 3 points clear of its button's rim (on the pad
    // it stood a point from it).
    EXPECT_GE(nameClearOfRim(sizer.get()), 3.0f) << device;

    bag->openMarketModel(true);
    tap(centreOf(bag->canvas()->pageAt(0)->getChildByTag(0)));
    tap(centreOf(bag->canvas()->pageAt(0)->getChildByTag(4)));
    shoot("bag-sell-" + device + ".png");

    bag->openMarketModel(false);
    bag->canvas()->setFocusIndex(1);
    advance(1.1);
    tap(centreOf(sizer.get()));
    shoot("bag-filter-" + device + ".png");

    sizer->removeFromParentAndCleanup(true);
    bag->removeFromParentAndCleanup(true);
    PlayerDataHelper::stopAll();
  }
}

// A bag fuller than its pages (VIP 3: eight pages, 96 slots, of 110 stacks):
// the indicator's band says how many entries are not shown, beside its dots.
TEST_F(BagScreenshotTest, FullBagOnEveryDevice) {
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    const Idiom idiom = each.idiom;
    const bool pad = idiom == Idiom::Pad;
    datatest::PlayerRecordBuilder builder = record(30, 3);
    for (int i = 0; i < 110; ++i) builder.item(700 + i, 101 + i % 2, 1 + i);
    enter(builder);
    start(idiom, each.tall);
    Ref<ItemManager> bag = ItemManager::create(pad ? CGSize{276, 368} : CGSize{138, 184});
    bag->setPosition(pad ? CGPoint{567, 80} : CGPoint{283.5f, 40});
    scene_->addChild(bag, 10);
    bag->updateContainerWithType(0);
    EXPECT_EQ(bag->hiddenCount(), 14);
    shoot(std::string("bag-full-") + each.picture + ".png");
    bag->removeFromParentAndCleanup(true);
    PlayerDataHelper::stopAll();
  }
}

}  // namespace
}  // namespace itemstest
