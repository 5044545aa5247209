/*
 * Shows the damage ranking of a boss event, with a title, a limited number of player rows and the
 * player's own line. onEnter builds the frame once and sets the content size; updateRank and
 * updatePlayerHurt then fill in the data as it comes. Rows and lines are kept as tagged children,
 * and a later update looks them up and changes their text. Rows are placed from the content size,
 * so updateRank belongs after the panel has entered the stage.
 */
#include "dungeons/BossRank.h"

#include <fmt/format.h>
#include <algorithm>

#include "dungeons/BossInfo.h"
#include "dungeons/RankMember.h"
#include "dungeons/bossLabels.h"
#include "ui/RichTextLayout.h"
#include "ui/ScreenCover.h"
#include "ui/localizedFormat.h"

using gamedungeons::bossByDevice;

namespace {

constexpr float kRankTitleSize = 28;
constexpr _vxColor3B kRankTitleFill{255, 235, 123};
constexpr float kRankOwnLineSize = 16;
constexpr _vxColor3B kRankOwnLineFill{255, 235, 123};
constexpr float kRankEmptySize = 16;
constexpr _vxColor3B kRankEmptyFill{230, 220, 200};

}  // namespace

void BossRank::onEnter() {
  VxSprite::onEnter();
  // Unlike the boss panel, this one is not rebuilt on a second enter, so its rows and own line
  // survive leaving the stage.
  if (built_) return;
  built_ = true;
  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackgroundImage)) {
    const float scaleX = bossByDevice(1.4f, 1.2f);
    const float scaleY = 1.3f;
    background->setScaleX(scaleX);
    background->setScaleY(scaleY);
    const CGSize image = background->contentSize();
    // The panel takes the size of the scaled image: 200 by 100 with scales 1.4 and 1.3 becomes 280
    // by 130. Everything below is laid out in that size.
    setContentSize(CGSize{image.width * scaleX, image.height * scaleY});
    background->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
    // A panel over the map, as a window's frame: what lies over the view
    // (the horn banner) waits, and the HUD keeps its parts clear of it.
    background->addChild(gameui::HudShade::node());
    addChild(background);
  }
  const CGSize size = contentSize();
  for (const auto& [tag, y] : {std::pair{kTopLineTag, size.height - bossByDevice(32.5f, 65)},
                               std::pair{kBottomLineTag, bossByDevice(35, 70)}}) {
    Ref<VxSprite> line = VxSprite::spriteWithFile(kLineImage);
    if (!line) continue;
    // Stretches the line over the whole panel width, for example 5.6 times for a 50 wide image on
    // 280. The check avoids dividing by zero.
    if (line->contentSize().width > 0) line->setScaleX(size.width / line->contentSize().width);
    line->setPosition(CGPoint{size.width / 2, y});
    addChild(line, 10, tag);
  }
  if (Ref<VxLabelFX> title =
          gamedungeons::bossLabel(gameui::localizedText("boss_hurt_count"), kRankTitleSize, kRankTitleFill)) {
    title->setAnchorPoint(CGPoint{0.5f, 1});
    title->setPosition(CGPoint{size.width / 2, size.height - bossByDevice(10, 20)});
    addChild(title, 10);
  }
  showEmptyNote();
}

// Can be called repeatedly: it removes the note once rows exist and adds it at most once. Before
// the panel is built it adds nothing, and onEnter calls it again when the centre is known.
void BossRank::showEmptyNote() {
  if (rowCount() > 0) {
    removeChildByTag(kEmptyNoteTag, true);
    return;
  }
  if (!built_ || getChildByTag(kEmptyNoteTag)) return;
  Ref<VxLabelFX> note =
      gamedungeons::bossLabel(gameui::localizedText("boss_rank_empty"), kRankEmptySize, kRankEmptyFill);
  if (!note) return;
  note->setAnchorPoint(CGPoint{0.5f, 0.5f});
  note->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  addChild(note, 10, kEmptyNoteTag);
}

std::string BossRank::getRankString(int index) {
  static constexpr const char* kKeys[] = {"boss_rank_first", "boss_rank_second", "boss_rank_third",
                                          "boss_rank_fourthly", "boss_rank_fifthly"};
  // The index counts from 0. One outside the key table gives an empty place text instead of
  // reading past the array.
  if (index < 0 || index >= static_cast<int>(std::size(kKeys))) return "";
  return gameui::localizedText(kKeys[index]);
}

void BossRank::updateRank(const platform::Value& names, const platform::Value& hurts, float hpBase) {
  const platform::List& nameList = platform::listValue(names);
  const platform::List& hurtList = platform::listValue(hurts);
  // The lists are paired by position, so the shorter one decides: 5 names with 3 damage values
  // give at most 3 rows.
  const std::size_t rows =
      nameList.empty() || hurtList.empty()
          ? 0
          : std::min({nameList.size(), hurtList.size(), static_cast<std::size_t>(kMaxRows)});
  // Rows past the new count go; those that stay take their new text in
  // place, so that the parts that did not change are not drawn again.
  for (int i = static_cast<int>(rows); i < kMaxRows; ++i) removeChildByTag(kFirstRowTag + i, true);
  const CGSize size = contentSize();
  const float rowHeight = bossByDevice(12, 24);
  const float top = size.height - bossByDevice(40, 80);
  // Each text has the form place|name|percent, with 1234 of 10000 shown as 12.34%.
  for (std::size_t i = 0; i < rows; ++i) {
    const int index = static_cast<int>(i);
    // Names come from other players: kept out of the row's own separators.
    const std::string text = fmt::format("{}|{}|{:.2f}%", getRankString(index),
                                         gameui::markupEscape(platform::stringValue(nameList[i])),
                                         bossDamagePercent(platform::doubleValue(hurtList[i]), hpBase));
    // A kept row needs no new position, because its place depends only on its index.
    if (auto* kept = dynamic_cast<RankMember*>(getChildByTag(kFirstRowTag + index))) {
      kept->setDes(text);
      continue;
    }
    Ref<RankMember> row = RankMember::memberWithDimension(CGSize{size.width, rowHeight}, text);
    if (!row) continue;
    row->setAnchorPoint(CGPoint{0.5f, 1});
    // The anchor is the row's top edge, so with a height of 12 the third row starts 24 below the
    // first.
    row->setPosition(CGPoint{size.width / 2, top - rowHeight * static_cast<float>(i)});
    addChild(row, 5, kFirstRowTag + index);
  }
  showEmptyNote();
}

// Counts the rows actually on the panel, so a row that could not be created does not hide the
// empty note.
int BossRank::rowCount() const {
  int n = 0;
  for (int i = 0; i < kMaxRows; ++i) n += getChildByTag(kFirstRowTag + i) ? 1 : 0;
  return n;
}

// The ratio is a fraction, not a percentage: 0.125 is passed on as 12.5. The damage loses its
// decimals in the cast.
void BossRank::updatePlayerHurt(float ratio, float hurt) {
  const std::string text = gameui::localizedFormat(
      "boss_my_hurt", {static_cast<long long>(hurt), static_cast<double>(ratio) * 100, std::string("%")});
  if (auto* line = dynamic_cast<VxLabelFX*>(getChildByTag(kOwnLineTag))) {
    gamedungeons::setBossLabelText(line, text);
    return;
  }
  Ref<VxLabelFX> line = gamedungeons::bossLabel(text, kRankOwnLineSize, kRankOwnLineFill);
  if (!line) return;
  // Anchored at its left edge, so a longer text grows to the right. The position uses no panel
  // size, so the line can be created before onEnter.
  line->setAnchorPoint(CGPoint{0, 0.5f});
  line->setPosition(CGPoint{bossByDevice(4, 8), bossByDevice(25, 50)});
  addChild(line, 1, kOwnLineTag);
}
