#pragma once
// What the card grid and detail box tests share: a running scene on a pad or
// a phone with the UI test images and a fake icon loader, time on the
// virtual clock, touches at GL points, and the shared store reading static
// rows from tables the test writes ({"fate_level": {"12": {"5": row}}}).
// Card pictures are solid squares of 40 points (80 on a pad). A detail box's
// letters are judged against its edges by expectEveryLetterInsideTheBox.

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "engine/nodes/VxLabelTTF.h"
#include "items/ItemDetailBox.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/support/engine/TouchCounterLayer.h"
#include "tests/ui/ResourceFixture.h"
#include "ui/MessageBox.h"

namespace cardstest {

using platform::Dict;
using platform::List;
using platform::Value;

class CardsFixture : public vxtest::ResourceFixture {
 protected:
  static constexpr int kCardSide = 40;

  void SetUp() override {
    ResourceFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConfigure::StaticRows rows;
    const auto byId = [this](std::string_view table) {
      return [this, table](std::int64_t id) {
        return platform::get(platform::get(tables, table), std::to_string(id));
      };
    };
    const auto byGroup = [this](std::string_view table) {
      return [this, table](std::int64_t group, std::int64_t level) {
        return platform::get(platform::get(platform::get(tables, table), std::to_string(group)),
                             std::to_string(level));
      };
    };
    rows.item = byId("item");
    rows.equipment = byId("equip");
    rows.equipmentSet = byId("eq_set");
    rows.fate = byId("fate");
    rows.fateLevel = byGroup("fate_level");
    rows.equipmentLevel = byGroup("eq_level");
    rows.setting = [this](std::string_view key) {
      return platform::get(platform::get(tables, "setting"), key);
    };
    GameConfigure::shared().setStaticRows(std::move(rows));
  }
  void TearDown() override {
    if (scene_) scene_->removeAllChildrenWithCleanup(true);
    GameConfigure::stopAll();
    ResourceFixture::TearDown();
  }

  // The device, with the card pictures written for it.
  void startOn(Idiom idiom) {
    start(idiom);
    const bool pad = idiom == Idiom::Pad;
    const int side = pad ? 2 * kCardSide : kCardSide;
    const auto picture = [&](const std::string& name, vxtest::Rgba colour) {
      writeSolid(pad ? padName(name) : name, side, side, colour);
    };
    picture("images/ui/common/quatily0.png", {60, 60, 60, 255});
    picture("images/ui/common/qualityClose.png", {20, 20, 20, 255});
    picture("images/ui/wback/qualityClose.png", {20, 20, 21, 255});
    for (int quality = 0; quality <= 5; ++quality) {
      const auto q = static_cast<std::uint8_t>(quality * 40);
      picture("images/ui/common/quality" + std::to_string(quality) + ".png", {q, 100, 0, 255});
      picture("images/ui/common/quality" + std::to_string(quality) + "Select.png", {q, 200, 0, 255});
    }
    picture("images/ui/panel/pageItemSelect01.png", {0, 0, 100, 255});
    picture("images/ui/panel/pageItemSelect02.png", {0, 0, 200, 255});
  }

  // Sets `table`."group"."level" (or `table`."id" with level < 0) to the row.
  void setRow(const std::string& table, std::int64_t id, Value row, std::int64_t level = -1) {
    Dict& all = tables.as_object();
    if (!all.contains(table)) all[table] = Dict();
    Dict& rows = all[table].as_object();
    if (level < 0) {
      rows[std::to_string(id)] = std::move(row);
      return;
    }
    if (!rows.contains(std::to_string(id))) rows[std::to_string(id)] = Dict();
    rows[std::to_string(id)].as_object()[std::to_string(level)] = std::move(row);
  }

  // A counting layer behind what the test shows, at `priority`.
  Ref<vxtest::TouchCounterLayer> addBehind(int priority) {
    return vxtest::addTouchCounter(scene_.get(), priority);
  }

  // The static rows the detail boxes read: items 41 and 42, fates 12 and 13
  // with their levels and 37 with a description, equipment 3001 of set 7
  // and 3002 of a set without a row, part 1's strengthening level 3, and
  // the "qcolors" setting; texts carry the markup's separators.
  void writeDetailRows() {
    tables.as_object()["setting"] = Dict{{"qcolors", "0:ffffff|1:00ff00|2:0099ff|3:cc00ff|4:ff8800"}};
    setRow("item", 41, Dict{{"name", "铁矿*石"}, {"quality", 2}, {"info", "打造#装备|用^"}, {"price", 15}});
    setRow("item", 42, Dict{{"name", "神石"}, {"quality", 5}, {"info", "稀有"}, {"price", 1}});
    setRow("fate", 12, Dict{{"name", "天罡"}, {"quality", 3}, {"info", "星"}, {"price", 200}});
    setRow("fate", 13, Dict{{"name", "地煞"}, {"quality", 1}, {"price", 20}});
    setRow("fate", 37, Dict{{"name", "北斗"}, {"quality", 4}, {"info", "指*引"}, {"price", 300}});
    setRow("fate_level", 12, Dict{{"exp", 0}, {"ATK", 10}, {"HIT", 1.5}}, 1);
    setRow("fate_level", 12, Dict{{"exp", 100}, {"ATK", 20}, {"HIT", 2}}, 2);
    setRow("fate_level", 12, Dict{{"exp", 1000}, {"ATK", 100}}, 10);
    setRow("fate_level", 13, Dict{{"exp", 0}}, 1);
    setRow("fate_level", 13, Dict{{"exp", 50}}, 2);
    setRow("fate_level", 37, Dict{{"exp", 0}, {"DEF", 3}}, 1);
    setRow("equip", 3001,
           Dict{{"name", "青铜*盔"},
                {"sid", 7},
                {"part", 1},
                {"limit", 10},
                {"price", 80},
                {"HP", 50},
                {"MPS", 5},
                {"MP", 0}});
    setRow("equip", 3002, Dict{{"name", "布鞋"}, {"sid", 99}, {"part", 3}, {"limit", 1}, {"price", 5}});
    setRow("eq_set", 7,
           Dict{{"quality", 4}, {"effect2", "MPS:5|MP:3"}, {"effect4", "HP:100#"}, {"effect6", ""}});
    setRow("eq_level", 1, Dict{{"HP", 30}, {"DEF", 4}}, 3);
  }

  // The detail boxes' bag, made the player's: items 701 (three of 41), 702
  // (`count` of 42, not tradable) and 703 (no row); fates 601 to 606 (12 at
  // levels 1 and 10 with 50 and 1234 experience, 13 and 37 at level 1, 12
  // at levels 0 and 11); equipment 501 to 504 (3001 at levels 0 and 3,
  // 3002, and one without a row). `more` adds to it before it is built.
  void startDetailRecord(std::int32_t count,
                         const std::function<void(datatest::PlayerRecordBuilder&)>& more = {}) {
    datatest::PlayerRecordBuilder record;
    record.item(701, 41, 3).item(702, 42, count).item(703, 99, 1);
    record.fate(601, 12, 1)
        .fate(602, 12, 10)
        .fate(603, 13, 1)
        .fate(604, 37, 1)
        .fate(605, 12, 0)
        .fate(606, 12, 11);
    record.equipment(501, 3001, 0).equipment(502, 3001, 3).equipment(503, 3002, 0).equipment(504, 9999, 0);
    if (more) more(record);
    Dict built = record.build();
    for (Value& fate : built[playerrecord::kBag].as_object()[playerrecord::bag::kFates].as_array()) {
      const int id = platform::intValue(fate.at("id"));
      fate.as_object()["exp"] = id == 601 ? 50 : id == 602 ? 1234 : 0;
    }
    built[playerrecord::kBag].as_object()[playerrecord::bag::kItems].as_array()[1].as_object()["isTrade"] = 0;
    GameConfigure::shared().initPlayerData(built);
  }

  Value tables = Dict();
};

// Every text of a detail box's message stands inside the box, a point
// clear of its edges (a phone's name rose over the top edge once).
inline void expectEveryLetterInsideTheBox(ItemDetailBox& detail) {
  const CGSize size = detail.contentSize();
  const CGPoint at = detail.messageBox()->position();
  VxArray* labels = detail.messageBox()->children();
  ASSERT_NE(labels, nullptr);
  for (std::uint32_t i = 0; i < labels->count(); ++i) {
    auto* label = dynamic_cast<VxLabelTTF*>(labels->objectAtIndex(i));
    if (!label || label->string().empty()) continue;
    SCOPED_TRACE(label->string());
    const CGPoint low{at.x + label->position().x, at.y + label->position().y};
    EXPECT_GE(low.x, 1);
    EXPECT_GE(low.y, 1);
    EXPECT_LE(low.x + label->dimensions().width, size.width - 1);
    EXPECT_LE(low.y + label->dimensions().height, size.height - 1) << "over the top edge";
  }
}

}  // namespace cardstest
