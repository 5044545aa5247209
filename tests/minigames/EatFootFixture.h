#pragma once
// What the food hall's tests share: the hall over the scene the game hooks
// name, three dishes stored out of id order, a player record of the test's
// ingots, tickets and buff, and the link writing to a fake socket.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "data/GameDB.h"
#include "minigames/EatFoot.h"
#include "tests/world/RolesFixture.h"
#include "ui/ShowItem.h"

namespace eatfoottest {

// The hall over the scene the game hooks name (the device started by the
// test), dishes 3, 1 and 2 stored in that order.
class EatFootFixture : public worldtest::RolesFixture {
 protected:
  EatFootFixture() { bundleResources_ = true; }

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConfigure::shared().setTime(1000000);
    writeDishes();
  }

  static void writeDishes() {
    platform::Dict dishes;
    dishes["3"] =
        platform::Dict{{"id", 3},   {"name", "清蒸鱼"},        {"info", "鱼"}, {"coin2", 50}, {"coin3", 80},
                       {"cost", 2}, {"buff", "ATK:50|HIT_P:5"}};
    dishes["1"] = platform::Dict{{"id", 1},    {"name", "阳春面"}, {"info", "面"},     {"coin2", 0},
                                 {"coin3", 0}, {"cost", 1},        {"buff", "ATK_P:5"}};
    dishes["2"] = platform::Dict{{"id", 2},    {"name", "红烧肉"}, {"info", "肉"},     {"coin2", 100},
                                 {"coin3", 0}, {"cost", 3},        {"buff", "HP_P:10"}};
    ASSERT_TRUE(GameDB::shared()->writeDB(dishes, "buff"));
  }

  void TearDown() override {
    EatFoot::hide();
    gameui::ShowItem::stopAll();
    GameLoading::urgentHide();
    RolesFixture::TearDown();
  }

  void enterHallRecord(std::int64_t coin2, std::int64_t coin3, std::int32_t tickets,
                       platform::List buff = {}) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId).player("rid", 1).player("name", "萧长风").player("coin1", 500);
    record.player("coin2", coin2).player("coin3", coin3);
    if (tickets > 0) record.item(1, EatFoot::kTicketItemId, tickets);
    record.set("buff", std::move(buff));
    GameConfigure::shared().initPlayerData(record.build());
  }

  EatFoot* openHall() {
    EatFoot::showViewer();
    EatFoot* hall = EatFoot::existing();
    EXPECT_NE(hall, nullptr);
    return hall;
  }

  static std::string labelText(VxNode* node) {
    auto* label = dynamic_cast<VxLabelFX*>(node);
    return label ? label->string() : std::string();
  }

  // The texts of the labels directly in `node`.
  static std::vector<std::string> labelsIn(VxNode* node) {
    std::vector<std::string> texts;
    if (!node || !node->children()) return texts;
    for (std::uint32_t i = 0; i < node->children()->count(); ++i)
      if (auto* label = dynamic_cast<VxLabelFX*>(node->children()->objectAtIndex(i)))
        texts.push_back(label->string());
    return texts;
  }

  std::vector<platform::Value> foodEats() const {
    std::vector<platform::Value> out;
    for (const platform::Value& request : sent())
      if (platform::stringValue(platform::get(request, "f")) == "foodEat")
        out.push_back(platform::get(request, "d"));
    return out;
  }

  static void press(EatFoot* hall, int tag) { hall->doPay(hall->getChildByTag(tag)); }
};

}  // namespace eatfoottest
