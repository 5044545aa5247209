#pragma once
// What the recruitment tests share: the formation tests' director, store,
// link and helpers, the role, item, skill and setting rows below, and the
// recruitment window put on the scene.
//
// Rows: hero groups of seven indices. Group one (indices 1-7, shown from
// level 1): ordinary heroes 31-36, hero 32 named with a ":" inside, and the
// hidden hero 37 ("lv:20|rid:32|vip:5|max:40"), read first (the list reads
// the largest ids first). Group two (indices 8-14, shown from level 30): 21-26
// (22 from level 40, 24 waits for quest 77, 25 names quest 0 and needs no
// seal) and the hidden hero 27 ("tid:77:<text>|lv:99"). Role 1 (index 0) is
// the player's own; 5 (index 0) is never listed. Other heroes 20001-20009.
// Every hero recruited here takes three seals of item 501; "rolesMax" 4.

#include <cstdint>
#include <string>

#include "heroes/RecruitHideRoleInfo.h"
#include "heroes/RecruitPanel.h"
#include "heroes/RecruitRoleDetail.h"
#include "heroes/RecruitRoleInfo.h"
#include "heroes/RecruitRoleList.h"
#include "tests/heroes/PhalanxFixture.h"

namespace recruittest {

using phalanxtest::Dict;
using phalanxtest::List;
using phalanxtest::Value;

inline constexpr std::int32_t kSeal = 501;
inline constexpr const char* kColonName = "关:平";

class RecruitFixture : public phalanxtest::PhalanxFixture {
 protected:
  void SetUp() override {
    // The window's pictures are the bundle's.
    bundleResources_ = true;
    PhalanxFixture::SetUp();
    if (HasFatalFailure()) return;
    writeRecruitTables(true);
  }

  void TearDown() override {
    closeRecruit();
    PhalanxFixture::TearDown();
  }

  static Dict roleRow(std::int32_t id, std::int32_t index, const char* name, Dict extra = {}) {
    Dict row{{"id", id},   {"index", index}, {"name", name},     {"disLV", 1},        {"invLV", 1},
             {"invs", ""}, {"quality", 2},   {"office", "剑客"}, {"job", "近战"},     {"sk2", 100},
             {"type", 1},  {"useId", kSeal}, {"useNum", 3},      {"info", "来历不明"}};
    for (const auto& entry : extra) row[entry.key()] = entry.value();
    return row;
  }

  static void writeRecruitTables(bool withOthers) {
    GameDB& db = *GameDB::shared();
    Dict roles;
    auto add = [&](Dict row) { roles[std::to_string(platform::intValue(row["id"]))] = row; };
    add(roleRow(1, 0, "主角"));
    add(roleRow(5, 0, "过客"));
    const char* groupOne[] = {"甲", kColonName, "丙", "丁", "戊", "己"};
    for (int k = 0; k < 6; ++k) add(roleRow(31 + k, 1 + k, groupOne[k]));
    add(roleRow(37, 7, "隐士", Dict{{"invs", "lv:20|rid:32|vip:5|max:40"}}));
    add(roleRow(21, 8, "无刃", Dict{{"disLV", 30}}));
    add(roleRow(22, 9, "高阶", Dict{{"invLV", 40}}));
    add(roleRow(23, 10, "离队"));
    add(roleRow(24, 11, "待命", Dict{{"invs", "tid:77"}}));
    add(roleRow(25, 12, "免印", Dict{{"invs", "tid:0"}, {"useNum", 0}}));
    add(roleRow(26, 13, "寻常"));
    add(roleRow(27, 14, "山王", Dict{{"invs", "tid:77:击败山贼|lv:99"}}));
    if (withOthers) {
      for (int j = 0; j < 9; ++j) add(roleRow(20001 + j, 0, "外援", Dict{{"info", "远方来客"}}));
    }
    ASSERT_TRUE(db.writeDB(roles, "role"));
    ASSERT_TRUE(db.writeDB(Dict{{"501", Dict{{"id", kSeal}, {"name", "虎印"}, {"type", 3}}}}, "item"));
    ASSERT_TRUE(db.writeDB(Dict{{"100", Dict{{"id", 100}, {"name", "横扫"}, {"info", "扫"}}}}, "skill"));
    ASSERT_TRUE(db.writeDB(Dict{{"recruitType", "1:猛将|2:谋士"}, {"rolesMax", 4}}, "setting"));
  }

  // Player 7 at a level: the own role 1 and heroes 21 and 32 in the team
  // (three of four), heroes 23 and 20002 out of it; `seals` seals.
  static datatest::PlayerRecordBuilder recruitRecord(int level, int seals = 1, int vip = 0) {
    datatest::PlayerRecordBuilder builder(7);
    builder.player("level", level).player("rid", 1).player("vip", vip);
    builder.hero(1, 1).hero(2, 21).hero(3, 23, false).hero(4, 32).hero(5, 20002, false);
    if (seals > 0) builder.item(9, kSeal, seals);
    return builder;
  }

  RecruitPanel* openRecruit(Idiom idiom, const datatest::PlayerRecordBuilder& builder) {
    start(idiom, tallPhone_);
    store().initPlayerData(builder.build());
    recruit_ = RecruitPanel::node();
    recruit_->setWindowType(RecruitPanel::kWindowType);
    scene_->addChild(recruit_, 10, RecruitPanel::kWindowType);
    advance(0.1);
    return recruit_.get();
  }
  void closeRecruit() {
    if (recruit_) recruit_->removeFromParentAndCleanup(true);
    recruit_ = nullptr;
  }
  RecruitRoleList* list() const { return recruit_ ? recruit_->recruitRoleList() : nullptr; }
  RecruitRoleDetail* detail() const { return recruit_ ? recruit_->recruitRoleDetail() : nullptr; }
  RecruitRoleInfo* card(std::int32_t roleId) const { return list() ? list()->cardOf(roleId) : nullptr; }

  // The GL point of a card's picture (above its badge), or of its badge.
  CGPoint cardPoint(std::int32_t roleId) const { return cardAt(roleId, 0.6f); }
  CGPoint badgePoint(std::int32_t roleId) const { return cardAt(roleId, 0.05f); }
  CGPoint cardAt(std::int32_t roleId, float heightShare) const {
    RecruitRoleInfo* c = card(roleId);
    if (!c) {
      ADD_FAILURE() << "no card for " << roleId;
      return {};
    }
    const CGSize size = c->contentSize();
    return c->convertToWorldSpace(CGPoint{size.width / 2, size.height * heightShare});
  }

  Ref<RecruitPanel> recruit_;
};

}  // namespace recruittest
