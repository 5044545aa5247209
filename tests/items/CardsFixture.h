#pragma once
// What the card grid and detail box tests share: a running scene on a pad or
// a phone with the UI test images and a fake icon loader, time on the
// virtual clock, touches at GL points, and the shared store reading static
// rows from tables the test writes ({"fate_level": {"12": {"5": row}}}).
// Card pictures are solid squares of 40 points (80 on a pad).

#include <cstdint>
#include <string>

#include "data/GameConfigure.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/ui/ResourceFixture.h"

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

  Value tables = Dict();
};

}  // namespace cardstest
